/*
 * Tests the poses that UnitPose computes for a unit from an animation state and a time. The
 * fixture builds a template with a model of bare joints, an animator and a pose component, then
 * works on an instance of it. Most checks call Apply with a hand-made state and read the part
 * rotations back as directions, with y up and z forward. One test runs the engine instead, to
 * cover the path from the animator through the frame update and the reuse of a pooled unit.
 */
#include "presentation/UnitPose.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/animation/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/render/ModelRenderer.h"

namespace sf {
namespace {

// A bare foot figure: joints only, hanging limbs pointing down.
std::shared_ptr<const Model> FootFigure() {
    auto model = std::make_shared<Model>();
    // The parent is an index into the parts added so far, and -1 marks the root. The order of the
    // calls below therefore matters: body is part 3, which head and both arms name as their
    // parent.
    auto add = [&](const char* name, int parent, Vector3 at) {
        ModelPart part;
        part.name = name;
        part.parent = parent;
        part.position = at;
        model->parts.push_back(part);
    };
    add("root", -1, {});
    add("legL", 0, {-0.07f, 0.36f, 0});
    add("legR", 0, {0.07f, 0.36f, 0});
    add("body", 0, {0, 0.36f, 0});
    add("head", 3, {0, 0.3f, 0});
    add("armL", 3, {-0.17f, 0.28f, 0});
    add("armR", 3, {0.17f, 0.28f, 0});
    return model;
}

std::shared_ptr<const AnimatorController> Controller() {
    auto controller = std::make_shared<AnimatorController>();
    // The controller has states but no transitions, so nothing uses up the trigger once it is set.
    // The respawn test needs that to see it being cleared.
    controller->parameters.push_back({"Attack", AnimatorParameterType::Trigger, false});
    AnimatorLayer layer;
    for (const char* name : {"Idle", "Run", "Attack", "Win", "Lose"})
        layer.states.push_back({name, 1, true, 1});
    controller->layers.push_back(layer);
    return controller;
}

class UnitPoseTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* figure = engine.activeScene().CreateTemplate("Figure");
        auto* renderer = figure->AddComponent<ModelRenderer>();
        renderer->model = FootFigure();
        figure->AddComponent<Animator>(Controller());
        // The rig is looked up from the model, so the model has to be on the renderer first.
        figure->AddComponent<UnitPose>()->rig = PoseRig::Find(*renderer->model);
        unit = engine.Instantiate(*figure);
        pose = unit->GetComponent<UnitPose>();
        // Pinned to one value, so the poses depend only on the state and time a test passes in.
        pose->phase = 0;
        renderer_ = unit->GetComponent<ModelRenderer>();
    }

    // Where a hanging limb's far end points after the pose.
    Vector3 Limb(const char* part) const {
        // Uses the part's own rotation without its parents'. A limb at rest gives (0, -1, 0), a
        // raised one has a positive y, and one stretched forward has z near 1.
        return renderer_->pose[static_cast<size_t>(renderer_->model->Find(part))].rotation * Vector3::down();
    }
    Vector3 Up(const char* part) const {
        return renderer_->pose[static_cast<size_t>(renderer_->model->Find(part))].rotation * Vector3::up();
    }
    // Fills in the state by hand and applies it directly, so a test can pick any moment without
    // stepping the animator.
    void Show(const char* state, float time, PoseStrike strike = PoseStrike::Swing) {
        pose->strike = strike;
        AnimatorStateInfo info;
        info.name = state;
        info.normalizedTime = time;
        pose->Apply(info);
    }

    Engine engine;
    GameObject* unit = nullptr;
    UnitPose* pose = nullptr;
    ModelRenderer* renderer_ = nullptr;
};

TEST_F(UnitPoseTest, RunningSwingsTheLegsAgainstEachOtherIdleBarely) {
    float runStride = 0;
    float idleStride = 0;
    // Samples the whole cycle and keeps the largest swing, so the test does not depend on when the
    // stride peaks. The limits of 0.4 and 0.05 are leg angles of about 24 and 3 degrees.
    for (float t = 0; t < 1; t += 0.05f) {
        Show("Run", t);
        const float left = Limb("legL").z;
        const float right = Limb("legR").z;
        EXPECT_NEAR(left, -right, 1e-4f) << t;
        runStride = std::max(runStride, std::fabs(left));
        Show("Idle", t);
        idleStride = std::max(idleStride, std::fabs(Limb("legL").z));
    }
    EXPECT_GT(runStride, 0.4f);
    EXPECT_LT(idleStride, 0.05f);
}

TEST_F(UnitPoseTest, StrikesMoveTheArmsTheRightWay) {
    // The swing raises the sword arm overhead before the cut.
    Show("Attack", 0.4f, PoseStrike::Swing);
    // A y above 0.5 means the arm points more than 30 degrees above the horizontal.
    EXPECT_GT(Limb("armR").y, 0.5f);
    // An archer holds the bow out in front, an arm that points forward.
    Show("Attack", 0.5f, PoseStrike::Draw);
    // A z above 0.95 keeps the arm within about 18 degrees of straight ahead.
    EXPECT_GT(Limb("armL").z, 0.95f);
    // A mage lifts both hands.
    Show("Attack", 0.4f, PoseStrike::Cast);
    EXPECT_GT(Limb("armL").y, 0.5f);
    EXPECT_GT(Limb("armR").y, 0.5f);
    // Every strike of a foot figure moves something between its start and its middle.
    for (PoseStrike strike : {PoseStrike::Swing, PoseStrike::Thrust, PoseStrike::Draw, PoseStrike::Shoot,
                              PoseStrike::Cast, PoseStrike::Charge, PoseStrike::Stomp}) {
        Show("Attack", 0, strike);
        // A copy, not a reference, because the next Show overwrites the renderer's pose.
        const auto start = renderer_->pose;
        Show("Attack", 0.45f, strike);
        bool moved = false;
        for (size_t i = 0; i < start.size(); ++i) {
            moved = moved || start[i].rotation != renderer_->pose[i].rotation ||
                    (start[i].offset - renderer_->pose[i].offset).magnitude() > 1e-4f;
        }
        EXPECT_TRUE(moved) << static_cast<int>(strike);
    }
}

TEST_F(UnitPoseTest, WinJumpsWithArmsUpAndLoseFallsBackwards) {
    Show("Win", 0.25f);
    EXPECT_GT(Limb("armL").y, 0.8f);
    // Part 0 is the root, so its offset lifts the whole figure.
    EXPECT_GT(renderer_->pose[0].offset.y, 0.1f);
    // A time of 3 lies far past the end of the fall, where the figure must still be lying down.
    Show("Lose", 3);
    const Vector3 up = Up("root");
    EXPECT_LT(up.y, 0.2f) << "lying down";
    EXPECT_LT(up.z, -0.9f) << "on its back";
    // The same moment for another body is a pose of its own.
    pose->bodyKind = PoseBody::Mounted;
    Show("Lose", 3);
    EXPECT_LT(Up("root").x, -0.9f) << "a rider falls sideways";
}

// Deactivating and activating stands for a trip through the pool. The pose must be back at rest
// and the pending trigger gone before any frame runs, and the next frame must then apply the
// animator's state again.
TEST_F(UnitPoseTest, LateUpdateFollowsTheAnimatorAndARespawnStartsAtRest) {
    auto* animator = unit->GetComponent<Animator>();
    animator->Play("Lose", 0, 1);
    animator->SetTrigger("Attack");
    engine.StepFrames(2);
    // The helpers index the pose by part, so its size is asserted before they are used.
    ASSERT_EQ(renderer_->pose.size(), renderer_->model->parts.size());
    EXPECT_LT(Up("root").y, 0.2f);

    // Back to the pool and out again.
    unit->SetActive(false);
    unit->SetActive(true);
    for (const ModelRenderer::PartPose& part : renderer_->pose) {
        EXPECT_EQ(part.rotation, Quaternion::identity());
        EXPECT_EQ(part.offset, Vector3::zero());
    }
    EXPECT_FALSE(animator->IsTriggerSet("Attack")) << "last life's strike is forgotten";
    // Still in its finished fall, the figure lies down again instead of keeping the rest pose.
    engine.StepFrames(1);
    EXPECT_LT(Up("root").y, 0.2f);
}

TEST_F(UnitPoseTest, SetMaterialPicksTheSide) {
    pose->sideMaterials[0].color = Color::blue();
    pose->sideMaterials[1].color = Color::red();
    pose->SetMaterial(1);
    EXPECT_EQ(renderer_->material.color, Color::red());
    pose->SetMaterial(0);
    EXPECT_EQ(renderer_->material.color, Color::blue());
    // No material was set up for side 7. The colour stays blue, as it was before the call.
    pose->SetMaterial(7);
    EXPECT_EQ(renderer_->material.color, Color::blue());
}

}  // namespace
}  // namespace sf
