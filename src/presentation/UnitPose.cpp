/*
 * Works out a figure's pose from an animator state name and a normalized time, using formulas
 * instead of stored key frames. LateUpdate hands the animator's state to Pose, which picks a
 * shape, sets the parts back to rest and lets one of the shape functions write turns and offsets
 * through a Poser. The motions are put together from a sine wave, a smooth ramp and a
 * rise-hold-fall curve. Pose remembers its last inputs and returns early when they repeat, so
 * anything else that changes the renderer's pose must also clear that record, as OnEnable does.
 */
#include "presentation/UnitPose.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "platform/animation/Animator.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/GameObject.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Model.h"
#include "platform/render/ModelRenderer.h"

namespace sf {

namespace {

constexpr float kTau = 6.28318531f;

// Takes whole cycles, not radians: Wave(0.25) is the peak 1, Wave(0.5) is 0 and Wave(0.75) is -1.
float Wave(float cycle) {
    return std::sin(kTau * cycle);
}
// Uses floor, so a negative time wraps upwards too: Frac(-0.25) is 0.75.
float Frac(float t) {
    return t - std::floor(t);
}

// 0 before `from`, 1 after `to`, smooth between.
float Ramp(float t, float from, float to) {
    // The two bounds must differ, since their distance is the divisor. For Ramp(0.1, 0, 0.4), x is
    // 0.25 and the result is 0.0625 * 2.5 = 0.156.
    const float x = std::clamp((t - from) / (to - from), 0.0f, 1.0f);
    return x * x * (3 - 2 * x);
}

// Rises over [a, b], holds to c, falls back by d.
float Hold(float t, float a, float b, float c, float d) {
    // b and c may be equal, which gives a single peak with no plateau; a and b, and likewise c and
    // d, must differ because each pair goes to Ramp.
    return Ramp(t, a, b) * (1 - Ramp(t, c, d));
}

// Writes rotations and offsets on top of the rest pose; part -1 is ignored.
class Poser {
public:
    // Keeps a reference to the caller's vector, so a Poser must not outlive the pose it writes to.
    explicit Poser(std::vector<ModelRenderer::PartPose>& pose) : pose_(pose) {}

    // A limb hanging down moves its far end forward (+z) by positive degrees.
    void Swing(int part, float degrees) { Lean(part, -degrees); }
    // An upright part leans its top forward by positive degrees.
    void Lean(int part, float degrees) { Turn(part, Turning(degrees, kRight)); }
    void Yaw(int part, float degrees) { Turn(part, Turning(degrees, kUp)); }
    void Roll(int part, float degrees) { Turn(part, Turning(degrees, kForward)); }
    void Move(int part, Vector3 offset) {
        if (part >= 0) pose_[static_cast<size_t>(part)].offset += offset;
    }
    // Scale is replaced, while offsets and turns add up over several calls.
    void Squash(int part, Vector3 scale) {
        if (part >= 0) pose_[static_cast<size_t>(part)].scale = scale;
    }

private:
    enum Axis { kRight, kUp, kForward };

    void Turn(int part, Quaternion q) {
        if (part < 0) return;
        auto& entry = pose_[static_cast<size_t>(part)];
        // The new turn is multiplied on the right, so turns of one part about different axes give
        // different results in a different order.
        entry.rotation = entry.rotation * q;
    }

    // Limbs swing in pairs by the same angle or its opposite: each angle's sine and cosine once.
    // The turn by -a is the turn by a with its axis part negated, bit for bit (sine is odd, cosine
    // even), for every finite angle.
    Quaternion Turning(float degrees, Axis axis) {
        // Comparing bits instead of values keeps 0 and -0 apart and lets a NaN match itself.
        const std::uint32_t bits = std::bit_cast<std::uint32_t>(degrees);
        for (int i = 0; i < turns_; ++i) {
            const Known& k = known_[i];
            if (k.axis != axis) continue;
            if (k.bits == bits) return k.turn;
            // Flipping the sign bit gives the opposite angle. In a run with s = 1 the left leg
            // stores a turn of -35 degrees, and the right leg's 35 is answered by negating x, y
            // and z.
            if (k.bits == (bits ^ 0x80000000u) && std::isfinite(degrees)) {
                return {-k.turn.x, -k.turn.y, -k.turn.z, k.turn.w};
            }
        }
        const Quaternion turn = Remembered(bits, degrees, axis);
        // Once the eight places are taken, further angles are still answered but no longer noted
        // here.
        if (turns_ < kKnown) known_[turns_++] = {bits, axis, turn};
        return turn;
    }

    // Many angles stay put from frame to frame and figure to figure (a runner's lean, a fallen
    // soldier): the turns worked out lately, by angle and axis, on this thread.
    static Quaternion Remembered(std::uint32_t bits, float degrees, Axis axis) {
        struct Slot {
            bool used = false;
            std::uint32_t bits = 0;
            Axis axis = kRight;
            Quaternion turn;
        };
        thread_local Slot slots[64];
        // The shift keeps the top 6 bits of the product, an index from 0 to 63. The axis is 0, 1
        // or 2 and changes only the lowest two bits, so the index stays inside the table.
        Slot& slot = slots[((bits * 2654435761u) >> 26) ^ static_cast<std::uint32_t>(axis)];
        if (slot.used && slot.bits == bits && slot.axis == axis) return slot.turn;
        static const Vector3 kAxes[] = {Vector3::right(), Vector3::up(), Vector3::forward()};
        // Two keys that share a slot simply push each other out; the comparison above makes sure
        // that a turn is never returned for the wrong angle or axis.
        slot = {true, bits, axis, Quaternion::AngleAxis(degrees, kAxes[axis])};
        return slot.turn;
    }

    struct Known {
        std::uint32_t bits;
        Axis axis;
        Quaternion turn;
    };
    static constexpr int kKnown = 8;
    std::vector<ModelRenderer::PartPose>& pose_;
    // Only the first turns_ entries are filled in, and only those are read.
    Known known_[kKnown];
    int turns_ = 0;
};

void PoseIdle(Poser& p, const UnitPose& u, float c) {
    const PoseRig& r = u.rig;
    const float breath = Wave(c);
    p.Move(r.body, Vector3(0, 0.006f * breath, 0));
    p.Swing(r.armL, 3 * breath);
    p.Swing(r.armR, -3 * breath);
    // The head goes at half speed: over c from 0 to 1 this is half a sine, 0 up to 1 and back to
    // 0, so there is no jump when the cycle wraps.
    p.Lean(r.head, 2 * Wave(c * 0.5f));
    if (u.bodyKind == PoseBody::Mounted) p.Lean(r.mount, 1.2f * breath);
}

void PoseRun(Poser& p, const UnitPose& u, float c) {
    const PoseRig& r = u.rig;
    const float s = Wave(c);
    // This goes from 1 at c = 0 to 0 at c = 0.5 and back to 1. Without the absolute value it would
    // end at -1 and the figure would jump at the wrap.
    const float bob = std::fabs(Wave(c * 0.5f + 0.25f));
    switch (u.bodyKind) {
        case PoseBody::Foot:
            // Each leg moves with the opposite arm: at s = 1 the left leg and the right arm are
            // both forward.
            p.Swing(r.legL, 35 * s);
            p.Swing(r.legR, -35 * s);
            p.Swing(r.armL, -30 * s);
            p.Swing(r.armR, 30 * s);
            p.Lean(r.body, 8);
            p.Move(r.root, Vector3(0, 0.035f * bob, 0));
            break;
        case PoseBody::Mounted:
            // Diagonal pairs together: a trot.
            p.Swing(r.mountLegs[0], 32 * s);
            p.Swing(r.mountLegs[3], 32 * s);
            p.Swing(r.mountLegs[1], -32 * s);
            p.Swing(r.mountLegs[2], -32 * s);
            p.Move(r.mount, Vector3(0, 0.04f * bob, 0));
            // A quarter cycle ahead of the legs, so the mount leans most when the legs pass
            // through their middle position.
            p.Lean(r.mount, 4 * Wave(c + 0.25f));
            p.Lean(r.head, 3 * s);
            p.Swing(r.armL, 10 * s);
            break;
        case PoseBody::Machine:
            // One full turn per cycle, so the wrap from 1 back to 0 lands on the same wheel
            // position.
            for (int wheel : r.wheels) p.Lean(wheel, 360 * c);
            p.Roll(r.root, 1.5f * s);
            break;
    }
}

// Expects t from 0 to 1 over one strike; Pose clamps it before the call.
void PoseStrikeMove(Poser& p, const UnitPose& u, float t) {
    const PoseRig& r = u.rig;
    switch (u.strike) {
        // The arm's angle climbs to 160 degrees at t = 0.4, drops to 20 at 0.55, rests there until
        // 0.7 and is back at 0 at the end.
        case PoseStrike::Swing: {
            // Raise over the head, cut down, come back.
            const float angle = 160 * Ramp(t, 0, 0.4f) - 140 * Ramp(t, 0.4f, 0.55f) - 20 * Ramp(t, 0.7f, 1);
            p.Swing(r.armR, angle);
            p.Yaw(r.body, -15 * Ramp(t, 0, 0.4f) + 15 * Ramp(t, 0.4f, 0.6f));
            p.Swing(r.armL, 20 * Hold(t, 0, 0.3f, 0.7f, 1));
            break;
        }
        case PoseStrike::Thrust:
            // The shaft rests angled forward; dropping the arm a little levels it for the lunge.
            p.Swing(r.armR, -18 * Hold(t, 0, 0.25f, 0.75f, 1));
            p.Move(r.armR,
                   Vector3(0, 0, -0.08f * Ramp(t, 0, 0.35f) + 0.2f * Hold(t, 0.35f, 0.5f, 0.65f, 0.9f)));
            p.Lean(r.body, 10 * Hold(t, 0.35f, 0.5f, 0.65f, 0.9f));
            break;
        // Both arms are level from t = 0.2 to 0.8, which leaves time inside that span to finish
        // the pull at 0.55 and the release at 0.6.
        case PoseStrike::Draw: {
            const float aim = Hold(t, 0, 0.2f, 0.8f, 1);
            p.Swing(r.armL, 90 * aim);
            p.Swing(r.armR, 90 * aim);
            // Pull the string back, let go at once.
            p.Move(r.armR, Vector3(0, 0, -0.12f * Ramp(t, 0.15f, 0.55f) * (1 - Ramp(t, 0.55f, 0.6f))));
            break;
        }
        case PoseStrike::Shoot: {
            const float aim = Hold(t, 0, 0.2f, 0.8f, 1);
            // Rise and fall meet at t = 0.5, so the kick is a single peak; there the arms stand at
            // 35 + 15 = 50 degrees.
            const float kick = Hold(t, 0.45f, 0.5f, 0.5f, 0.75f);
            // Shot from the hip: the stock comes level, the kick lifts it.
            p.Swing(r.armL, 35 * aim + 15 * kick);
            p.Swing(r.armR, 35 * aim + 15 * kick);
            p.Move(r.body, Vector3(0, 0, -0.04f * kick));
            break;
        }
        case PoseStrike::Cast: {
            // Raise and push overlap between 0.45 and 0.6, so the arms pass from overhead to
            // straight ahead without dropping in between. At t = 0.6 raise is 0 and push is 1,
            // which leaves a lift of 90 degrees.
            const float raise = Hold(t, 0, 0.35f, 0.5f, 0.6f);
            const float push = Hold(t, 0.45f, 0.55f, 0.75f, 1);
            const float lift = 150 * raise + 90 * push;
            p.Swing(r.armL, lift);
            p.Swing(r.armR, lift);
            // The opposite turn cancels that of the arm holding the staff. Both arms take the same
            // lift here, so it does not matter which one that is.
            p.Swing(r.staff, -lift);
            p.Lean(r.body, -8 * raise + 10 * push);
            break;
        }
        case PoseStrike::Charge: {
            const float lunge = Hold(t, 0.3f, 0.5f, 0.6f, 0.9f);
            p.Swing(r.armR, -8 * Hold(t, 0, 0.25f, 0.75f, 1));
            p.Move(r.root, Vector3(0, 0, 0.18f * lunge));
            p.Lean(r.mount, 6 * lunge);
            break;
        }
        case PoseStrike::Stomp: {
            // Rear up on the hind legs, slam down.
            const float rear = Ramp(t, 0, 0.4f) * (1 - Ramp(t, 0.45f, 0.6f));
            p.Lean(r.mount, -22 * rear);
            // Only legs 0 and 1, the front pair, are swung; the hind legs get no turn of their
            // own.
            p.Swing(r.mountLegs[0], 30 * rear);
            p.Swing(r.mountLegs[1], 30 * rear);
            p.Swing(r.armR, 120 * Hold(t, 0.1f, 0.4f, 0.5f, 0.8f));
            break;
        }
        case PoseStrike::Fling: {
            // The arm swings over to the front, then winds back slowly.
            p.Lean(r.arm, 110 * Ramp(t, 0.3f, 0.45f) * (1 - Ramp(t, 0.55f, 1)));
            // The frame rocks back by up to 4 degrees just after the arm reaches the end of its
            // throw at t = 0.45.
            p.Lean(r.root, -4 * Hold(t, 0.42f, 0.48f, 0.5f, 0.8f));
            break;
        }
        case PoseStrike::Recoil: {
            const float kick = Hold(t, 0.45f, 0.5f, 0.5f, 0.9f);
            p.Move(r.root, Vector3(0, 0, -0.08f * kick));
            // The part narrows to 0.88 of its width by t = 0.45 and springs back by 0.5, the
            // moment at which the kick peaks.
            p.Squash(r.arm, Vector3(1 - 0.12f * Ramp(t, 0, 0.45f) * (1 - Ramp(t, 0.45f, 0.5f)), 1, 1));
            p.Lean(r.root, -3 * kick);
            break;
        }
    }
}

void PoseWin(Poser& p, const UnitPose& u, float c) {
    const PoseRig& r = u.rig;
    // The negative half of the wave is cut off, so the figure is in the air for the first half of
    // each cycle and on the ground for the second.
    const float jump = std::max(0.0f, Wave(c));
    switch (u.bodyKind) {
        case PoseBody::Foot:
        case PoseBody::Mounted:
            p.Swing(r.armL, 165 + 10 * Wave(c * 2));
            p.Swing(r.armR, 165 - 10 * Wave(c * 2));
            // Cancels the turn of the arm that holds the staff. The arms wave in opposition, 175
            // against 155 degrees at the extremes, so using the wrong arm's angle would tilt the
            // staff by up to 20 degrees.
            p.Swing(r.staff, -(r.staffInLeft ? 165 + 10 * Wave(c * 2) : 165 - 10 * Wave(c * 2)));
            if (u.bodyKind == PoseBody::Foot) {
                p.Move(r.root, Vector3(0, 0.16f * jump, 0));
                p.Swing(r.legL, -15 * jump);
                p.Swing(r.legR, -15 * jump);
            } else {
                p.Lean(r.mount, -12 * jump);
            }
            break;
        case PoseBody::Machine:
            p.Move(r.root, Vector3(0, 0.05f * jump, 0));
            break;
    }
}

void PoseLose(Poser& p, const UnitPose& u, float t) {
    const PoseRig& r = u.rig;
    // The fall is complete at t = 0.6; from there on the figure lies still, also after the clip
    // has ended, because Pose clamps t to 1.
    const float fall = Ramp(t, 0, 0.6f);
    switch (u.bodyKind) {
        case PoseBody::Foot:
            // Slump, then topple backwards onto the ground.
            p.Lean(r.head, 25 * Ramp(t, 0, 0.3f));
            p.Lean(r.root, -85 * fall);
            p.Swing(r.armL, 60 * fall);
            p.Swing(r.armR, 60 * fall);
            break;
        case PoseBody::Mounted:
            p.Roll(r.root, 80 * fall);
            p.Swing(r.armL, 90 * fall);
            p.Swing(r.armR, 90 * fall);
            break;
        case PoseBody::Machine:
            p.Roll(r.root, 14 * fall);
            p.Move(r.root, Vector3(0, -0.06f * fall, 0));
            p.Lean(r.arm, -25 * fall);
            break;
    }
}

}  // namespace

// A model with no parts gives a rig of -1 throughout, which the Poser ignores.
PoseRig PoseRig::Find(const Model& model) {
    PoseRig rig;
    if (model.parts.empty()) return rig;
    rig.root = 0;
    rig.body = model.Find("body");
    rig.head = model.Find("head");
    rig.armL = model.Find("armL");
    rig.armR = model.Find("armR");
    rig.legL = model.Find("legL");
    rig.legR = model.Find("legR");
    rig.mount = model.Find("mount");
    // The order of the names fixes the indexes that the pose code relies on: the trot pairs leg 0
    // with 3 and 1 with 2.
    const char* legs[] = {"mountLegFL", "mountLegFR", "mountLegBL", "mountLegBR"};
    const char* wheels[] = {"wheelFL", "wheelFR", "wheelBL", "wheelBR"};
    for (size_t i = 0; i < 4; ++i) {
        rig.mountLegs[i] = model.Find(legs[i]);
        rig.wheels[i] = model.Find(wheels[i]);
    }
    rig.arm = model.Find("arm");
    rig.staff = model.Find("staff");
    rig.staffInLeft =
        rig.staff >= 0 && rig.armL >= 0 && model.parts[static_cast<size_t>(rig.staff)].parent == rig.armL;
    return rig;
}

void UnitPose::SetMaterial(int typePlayer) {
    if (typePlayer < 0 || typePlayer > 1) return;
    // Falls back to a lookup, so the side can be set before OnEnable has found the renderer.
    ModelRenderer* renderer = renderer_ != nullptr ? renderer_ : GetComponent<ModelRenderer>();
    if (renderer != nullptr) renderer->material = sideMaterials[static_cast<size_t>(typePlayer)];
}

void UnitPose::Apply(const AnimatorStateInfo& state) {
    Pose(state.name, state.normalizedTime);
}

// State names other than the four tested below are shown as idle. Nothing is written when there is
// no renderer or it has no model.
void UnitPose::Pose(std::string_view state, float t) {
    if (renderer_ == nullptr) renderer_ = GetComponent<ModelRenderer>();
    if (renderer_ == nullptr || !renderer_->model) return;
    const float once = std::clamp(t, 0.0f, 1.0f);
    // The record holds the model, body kind, strike and rig beside the time, so a change to one of
    // these also forces a new pose.
    Shown shown{renderer_->model.get(), Shape::Idle, 0, bodyKind, strike, rig};
    if (state == "Run") {
        shown.shape = Shape::Run;
    } else if (state == "Attack") {
        shown.shape = Shape::Strike;
    } else if (state == "Win") {
        shown.shape = Shape::Win;
    } else if (state == "Lose") {
        shown.shape = Shape::Lose;
    }
    const bool oneShot = shown.shape == Shape::Strike || shown.shape == Shape::Lose;
    // Strikes and falls stop at their end, the others loop. With t = 2.7 and phase 0.618, a run is
    // posed at 0.318, while an attack is posed at 1. The phase is left out of one-shots so that
    // they start at their beginning.
    shown.at = std::bit_cast<std::uint32_t>(oneShot ? once : Frac(t + phase));
    auto& pose = renderer_->pose;
    const size_t parts = renderer_->model->parts.size();
    // The same state at the same time again (a finished strike or fall, a paused battle): the
    // pose stands as it was worked out.
    if (shown_.value && *shown_.value == shown && pose.size() == parts) return;
    // The Poser adds to what is already there, so the parts must go back to rest first or the
    // turns would pile up from frame to frame.
    if (pose.size() != parts) {
        pose.assign(parts, {});
    } else {
        std::fill(pose.begin(), pose.end(), ModelRenderer::PartPose{});
    }
    Poser poser(pose);
    const float at = std::bit_cast<float>(shown.at);
    switch (shown.shape) {
        case Shape::Run:
            PoseRun(poser, *this, at);
            break;
        case Shape::Strike:
            PoseStrikeMove(poser, *this, at);
            break;
        case Shape::Win:
            PoseWin(poser, *this, at);
            break;
        case Shape::Lose:
            PoseLose(poser, *this, at);
            break;
        case Shape::Idle:
            PoseIdle(poser, *this, at);
            break;
    }
    shown_.value = shown;
}

void UnitPose::RemapReferences(const CloneMap& map) {
    renderer_ = map.Map(renderer_);
    animator_ = map.Map(animator_);
}

void UnitPose::OnEnable() {
    static unsigned spawned = 0;
    // Steps by the golden ratio's fraction: the first spawns get 0, 0.618, 0.236 and 0.854, so
    // neighbours in spawn order are well apart.
    phase = Frac(static_cast<float>(spawned++) * 0.618034f);
    renderer_ = GetComponent<ModelRenderer>();
    animator_ = GetComponent<Animator>();
    // Must go together with ResetPose: with the old record kept, a matching state and time would
    // return early and leave the figure at rest.
    shown_.value.reset();
    if (renderer_ != nullptr) renderer_->ResetPose();
    const AnimatorController* controller = animator_ != nullptr ? animator_->controller() : nullptr;
    if (controller == nullptr) return;
    for (const AnimatorParameter& parameter : controller->parameters) {
        // Only triggers are cleared; parameters of other types keep their values.
        if (parameter.type == AnimatorParameterType::Trigger) animator_->ResetTrigger(parameter.name);
    }
}

void UnitPose::LateUpdate() {
    if (animator_ == nullptr || renderer_ == nullptr) return;
    Pose(animator_->CurrentStateName(0), animator_->CurrentNormalizedTime(0));
}

}  // namespace sf
