#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"

namespace sf::test {

// Owns an engine, steps fixed 1/60 s frames and captures log lines.
class EngineTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.f / 60;

    EngineTest() {
        previousSink_ = Log::SetSink([this](LogLevel level, std::string_view line) {
            if (level != LogLevel::Info) logLines.emplace_back(line);
        });
    }
    ~EngineTest() override { Log::SetSink(previousSink_); }
    // The engine goes first, so that shut-down callbacks still find the test's own state.
    void TearDown() override { engineStorage_.reset(); }

    Scene& scene() { return engine.activeScene(); }
    void Frames(int n) { engine.StepFrames(n, kFrame); }
    // Steps frames until `done` holds (at most `limit`); returns how many were stepped.
    template <class F>
    int FramesUntil(F done, int limit = 10000) {
        int n = 0;
        while (!done() && n < limit) {
            engine.Step(kFrame);
            ++n;
        }
        return n;
    }
    bool LoggedContaining(std::string_view part) const {
        for (const auto& line : logLines) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }

    std::vector<std::string> logLines;  // warnings and errors

private:
    Log::Sink previousSink_;
    std::optional<Engine> engineStorage_{std::in_place};

protected:
    Engine& engine = *engineStorage_;
};

// Appends "<label>:<callback>" to a shared list for every lifecycle callback.
class Recorder : public ComponentOf<Recorder> {
public:
    Recorder(std::vector<std::string>* events, std::string label, int order = 0)
        : events_(events), label_(std::move(label)), order_(order) {}

    int ExecutionOrder() const override { return order_; }
    int updates = 0;

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override {
        ++updates;
        Note("Update");
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* what) {
        if (events_) events_->push_back(label_ + ":" + what);
    }
    std::vector<std::string>* events_;
    std::string label_;
    int order_;
};

}  // namespace sf::test
