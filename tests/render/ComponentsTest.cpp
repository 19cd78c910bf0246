/*
 * Tests the particle system, the trail and the model renderer's pose as plain simulation, by
 * stepping an engine and reading their state. The steps have fixed lengths, so particle counts,
 * ages and trail points can be worked out in advance. The particle system starts by itself when
 * its object is enabled, so tests that change its settings afterwards call Play again to see them
 * take effect.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/render/ModelRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"

namespace sf {
namespace {

// These run without any window: the components work the same in a headless simulation.
class RenderComponents : public ::testing::Test {
protected:
    Engine engine;
    Scene& scene() { return engine.activeScene(); }
};

TEST_F(RenderComponents, ParticleBurstLivesItsLifetimeAndFreezesWhenPaused) {
    GameObject* object = scene().CreateGameObject("fx");
    object->transform().localPosition = {1, 2, 3};
    auto* fx = object->AddComponent<ParticleSystem>();
    fx->burst = 12;
    fx->startLifetime = 0.5f;
    fx->startSpeed = 2;
    fx->duration = 0.3f;
    ASSERT_EQ(fx->particles().size(), 10u);  // played on enable with the default burst
    // Removes the 10 particles of the automatic start, which would otherwise be counted with the
    // new burst of 12.
    fx->Clear();
    fx->Play();
    ASSERT_EQ(fx->particles().size(), 12u);
    EXPECT_TRUE(fx->isPlaying());

    engine.Step(0.1f);
    // A copy, so that the positions and ages can be compared after the pause. At speed 2 a
    // particle has moved about 0.2 after this step.
    auto before = fx->particles();
    ASSERT_EQ(before.size(), 12u);
    EXPECT_GT(Vector3::Distance(before[0].position, {1, 2, 3}), 0.1f);

    Time::SetTimeScale(0);
    engine.StepFrames(10, 0.1f);
    ASSERT_EQ(fx->particles().size(), 12u);
    EXPECT_EQ(fx->particles()[0].position, before[0].position);
    EXPECT_EQ(fx->particles()[0].age, before[0].age);

    Time::SetTimeScale(1);
    // Together with the first step this makes 0.6 s of game time, more than the lifetime of 0.5
    // and the duration of 0.3, so the particles are gone and the system has stopped.
    engine.StepFrames(5, 0.1f);
    EXPECT_TRUE(fx->particles().empty());
    EXPECT_FALSE(fx->isPlaying());
}

TEST_F(RenderComponents, ParticleRateAndLoopKeepEmittingUnderTheCap) {
    auto* fx = scene().CreateGameObject("fx")->AddComponent<ParticleSystem>();
    fx->Clear();
    fx->burst = 0;
    fx->rate = 100;
    fx->duration = 1;
    // Longer than the whole test, so no particle expires and the count shows emission alone.
    fx->startLifetime = 10;
    fx->Play();
    engine.StepFrames(50, 0.01f);  // half the round
    // 100 a second for 0.5 s gives 50. The tolerance of one allows for rounding in the summed
    // steps.
    EXPECT_NEAR(static_cast<int>(fx->particles().size()), 50, 1);
    engine.StepFrames(100, 0.01f);  // past the end, not looping
    // 1.5 s have passed, but emission ended after the duration of 1 s, so the count stops at 100
    // and not 150.
    EXPECT_NEAR(static_cast<int>(fx->particles().size()), 100, 1);

    fx->loop = true;
    fx->maxParticles = 120;
    fx->Play();
    // Three more seconds would add 300 particles, but the limit holds the total at 120 while the
    // looping system keeps playing.
    engine.StepFrames(300, 0.01f);
    EXPECT_EQ(fx->particles().size(), 120u);
    EXPECT_TRUE(fx->isPlaying());
}

TEST_F(RenderComponents, ParticleCopiesAndPooledReturnsStartFresh) {
    GameObject* object = scene().CreateGameObject("fx");
    auto* fx = object->AddComponent<ParticleSystem>();
    fx->burst = 5;
    fx->Play();
    // A copy takes the settings but not the live particles, so it begins empty.
    ParticleSystem copy(*fx);
    EXPECT_TRUE(copy.particles().empty());
    EXPECT_EQ(copy.burst, 5);

    object->SetActive(false);
    EXPECT_TRUE(fx->particles().empty());
    object->SetActive(true);
    // Exactly one burst: enabling starts the effect again and nothing from before is left.
    EXPECT_EQ(fx->particles().size(), 5u);
}

TEST_F(RenderComponents, TrailForgetsOldPointsAndClears) {
    GameObject* object = scene().CreateGameObject("shot");
    auto* trail = object->AddComponent<TrailRenderer>();
    trail->time = 0.3f;
    for (int i = 0; i < 60; ++i) {
        object->transform().localPosition = {static_cast<float>(i), 0, 0};
        engine.Step(1.f / 60);
    }
    const auto& points = trail->points();
    ASSERT_FALSE(points.empty());
    // 0.3 s is 18 frames, so of the 60 positions visited only about that many may remain. The
    // limit of 20 leaves a little room.
    EXPECT_LE(points.size(), 20u);
    // Points are kept oldest first, so checking the front covers the age of the whole trail.
    EXPECT_GE(points.front().born, Time::time() - 0.3f - 1e-4f);
    EXPECT_EQ(points.back().position, (Vector3{59, 0, 0}));

    // Standing still adds no points.
    auto count = points.size();
    engine.Step(1.f / 60);
    EXPECT_LE(trail->points().size(), count);

    trail->Clear();
    EXPECT_TRUE(trail->points().empty());
}

TEST_F(RenderComponents, ResetPoseSizesThePoseToTheModel) {
    auto model = std::make_shared<Model>();
    model->parts.resize(3);
    model->parts[2].name = "head";
    auto* figure = scene().CreateGameObject("figure")->AddComponent<ModelRenderer>();
    figure->model = model;
    // The pose starts with the wrong size and a shifted first part, so the reset has to both
    // resize it and clear old values.
    figure->pose.resize(1);
    figure->pose[0].offset = {1, 0, 0};
    figure->ResetPose();
    ASSERT_EQ(figure->pose.size(), 3u);
    EXPECT_EQ(figure->pose[0].offset, Vector3::zero());
    EXPECT_EQ(model->Find("head"), 2);
    // An unknown name gives -1, so a caller must check the result before using it as an index.
    EXPECT_EQ(model->Find("tail"), -1);
}

}  // namespace
}  // namespace sf
