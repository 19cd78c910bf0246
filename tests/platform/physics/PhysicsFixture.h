#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace sf::test {

// An engine with its physics world, and quick builders for collider objects.
class PhysicsTest : public ::testing::Test {
public:
    static constexpr float kStep = 0.02f;  // the engine's fixed step

    // The world goes before the engine, as the composition tears down.
    void TearDown() override {
        world.reset();
        engine.reset();
    }

    Scene& scene() { return engine->activeScene(); }

    BoxCollider* Box(const std::string& name, Vector3 position, Vector3 size = {1, 1, 1}, int layer = 0) {
        GameObject* o = scene().CreateGameObject(name);
        o->layer = layer;
        o->transform().SetPosition(position);
        auto* box = o->AddComponent<BoxCollider>();
        box->size = size;
        return box;
    }
    SphereCollider* Sphere(const std::string& name, Vector3 position, float radius = 0.5f, int layer = 0) {
        GameObject* o = scene().CreateGameObject(name);
        o->layer = layer;
        o->transform().SetPosition(position);
        auto* sphere = o->AddComponent<SphereCollider>();
        sphere->radius = radius;
        return sphere;
    }
    // A wide ground slab whose top face is at y = 0.
    BoxCollider* Ground(int layer = 0) { return Box("ground", {0, -1, 0}, {40, 2, 40}, layer); }

    void Steps(int n) {
        for (int i = 0; i < n; ++i) world->Simulate(kStep);
    }

    std::optional<Engine> engine{std::in_place};
    std::optional<PhysicsWorld> world{std::in_place, *engine};
};

}  // namespace sf::test
