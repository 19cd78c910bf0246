#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "platform/engine/EngineFixture.h"
#include "platform/navigation/CrowdAgent.h"
#include "platform/navigation/NavObstacle.h"
#include "platform/navigation/PathService.h"
#include "platform/navigation/Seeker.h"

namespace sf::test {

// What a seeker's callback saw.
struct Answer {
    int calls = 0;
    bool error = false;
    std::vector<Vector3> points;
    Vector3 startPoint;
    int frame = -1;
    std::thread::id thread;
};

inline std::function<void(Path&)> Record(Answer& answer) {
    return [&answer](Path& p) {
        ++answer.calls;
        answer.error = p.error;
        answer.points = p.vectorPath;
        answer.startPoint = p.startPoint;
        answer.frame = Time::frameCount();
        answer.thread = std::this_thread::get_id();
    };
}

// Steps a body toward a goal the way a soldier does: target in Update, then apply the movement.
class Walker : public ComponentOf<Walker> {
public:
    CrowdAgent* agent = nullptr;
    Vector3 goal;
    float speed = 3;

protected:
    void Update() override {
        agent->SetTarget(goal, speed, speed);
        transform().SetPosition(transform().position() + agent->CalculateMovementDelta(Time::deltaTime()));
    }
};

inline Walker* AddWalker(Scene& scene, Vector3 from, Vector3 goal, float radius = 0.25f) {
    GameObject* o = scene.CreateGameObject("Walker");
    o->transform().SetPosition(from);
    auto* agent = o->AddComponent<CrowdAgent>();
    agent->radius = radius;
    auto* walker = o->AddComponent<Walker>();
    walker->agent = agent;
    walker->goal = goal;
    return walker;
}

// A 20 x 40 field around the origin with its path service; the scan starts on the first frame.
class NavigationTest : public EngineTest {
protected:
    // The scan runs on a worker thread while frames go by; this is far more than it needs.
    static constexpr int kScanFrameCap = 20'000'000;

    NavigationTest() {
        service = scene().CreateGameObject("PathService")->AddComponent<PathService>();
        seeker = scene().CreateGameObject("Seeker")->AddComponent<Seeker>();
    }

    void WaitForScan() {
        FramesUntil([this] { return service->canPlayGame && !service->isScanning(); }, kScanFrameCap);
        ASSERT_TRUE(service->canPlayGame);
    }

    GameObject* AddBox(Vector3 center, Vector3 size) {
        GameObject* o = scene().CreateGameObject("Box");
        o->transform().SetPosition(center);
        o->AddComponent<NavObstacle>()->size = size;
        return o;
    }

    // Asks for a path and steps frames until the answer comes.
    Answer Ask(Vector3 from, Vector3 to) {
        Answer answer;
        seeker->StartPath(from, to, Record(answer));
        FramesUntil([&] { return answer.calls > 0; }, 60);
        return answer;
    }

    PathService* service = nullptr;
    Seeker* seeker = nullptr;
};

}  // namespace sf::test
