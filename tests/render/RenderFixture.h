#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/camera/Camera.h"
#include "platform/camera/Screen.h"
#include "platform/engine/Engine.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/RenderEnvironment.h"
#include "platform/render/Renderer.h"

namespace sf::testing {

// One hidden offscreen context for the whole binary (making one costs more than most tests), a fresh
// engine and a default environment per test.
class RenderTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 96;
    static constexpr int kHeight = 128;

    static void SetUpTestSuite() {
        if (context_) return;
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        context_ = GraphicsContext::Create(GraphicsContext::Options::Hidden(kWidth, kHeight), contextError_)
                       .release();
        if (context_) renderer_ = new Renderer(*context_);
        // Closed before the sanitizer's leak check runs at exit (handlers run in reverse order), so
        // the driver's worker threads are gone when it stops the world.
        std::atexit(CloseContext);
    }

    static void CloseContext() {
        if (context_) context_->MakeCurrent();
        delete renderer_;
        delete context_;
        renderer_ = nullptr;
        context_ = nullptr;
    }

    void SetUp() override {
        if (!context_) {
            // CI machines have a software driver, so there a missing context is a fault, not a skip.
            if (RequireContext()) GTEST_FAIL() << "no OpenGL context (CI is set): " << contextError_;
            GTEST_SKIP() << "no OpenGL context: " << contextError_;
        }
        context_->MakeCurrent();
        RenderEnvironment::Current() = RenderEnvironment{};
        Screen::SetSize(kWidth, kHeight);
        engine_ = std::make_unique<Engine>();
    }

    void TearDown() override { engine_.reset(); }

    // A set CI variable (any value but empty) asks for real drawing.
    static bool RequireContext() {
        const char* ci = std::getenv("CI");
        return ci && *ci;
    }
    // Derived SetUps go on only when the context is there.
    bool Ready() const { return !IsSkipped() && !HasFatalFailure(); }

    Scene& scene() { return engine_->activeScene(); }
    Renderer& renderer() { return *renderer_; }

    // A camera at `position` looking at `target`.
    Camera* MakeCamera(Vector3 position, Vector3 target) {
        GameObject* object = scene().CreateGameObject("camera");
        object->transform().SetPosition(position);
        object->transform().LookAt(target);
        return object->AddComponent<Camera>();
    }

    Bitmap Render(const Camera* camera, const DrawList2D* overlay = nullptr) {
        return renderer().RenderToBitmap(camera, kWidth, kHeight, overlay);
    }

    static inline GraphicsContext* context_ = nullptr;  // one for the whole test binary
    static inline Renderer* renderer_ = nullptr;
    static inline std::string contextError_;
    std::unique_ptr<Engine> engine_;
};

}  // namespace sf::testing
