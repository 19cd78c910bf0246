#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/engine/ComponentOf.h"
#include "platform/engine/FreshOnCopy.h"
#include "platform/render/Material.h"

namespace sf {

class Animator;
class ModelRenderer;
struct AnimatorStateInfo;
struct Model;

// How a figure stands and moves.
enum class PoseBody { Foot, Mounted, Machine };
// How it strikes.
enum class PoseStrike { Swing, Thrust, Draw, Shoot, Cast, Charge, Stomp, Fling, Recoil };

// Indexes of the parts the pose code moves; -1 where the model has none. Found once per model.
struct PoseRig {
    int root = -1;  // part 0: the whole figure (falls, jumps, rocks)
    int body = -1;
    int head = -1;
    int armL = -1;
    int armR = -1;
    int legL = -1;
    int legR = -1;
    int mount = -1;                                // a rider's horse or beast
    std::array<int, 4> mountLegs{-1, -1, -1, -1};  // front left, front right, back left, back right
    int arm = -1;                                  // a machine's throwing arm or bow
    int staff = -1;                                // kept upright while its arm is raised
    bool staffInLeft = false;
    std::array<int, 4> wheels{-1, -1, -1, -1};

    static PoseRig Find(const Model& model);
    bool operator==(const PoseRig&) const = default;
};

// Moves a soldier's figure procedurally from its animator's current state and normalized time, and
// shows its side's colours. Sits beside the ModelRenderer and the Animator.
class UnitPose : public ComponentOf<UnitPose> {
public:
    PoseBody bodyKind = PoseBody::Foot;
    PoseStrike strike = PoseStrike::Swing;
    PoseRig rig;
    std::array<Material, 2> sideMaterials;  // by TypePlayer: Player1, Player2
    float phase = 0;  // 0..1 into the looping clips; drawn anew at each spawn so a crowd is not in lockstep

    // Gives the renderer the material of the side (0 Player1, 1 Player2; others ignored).
    void SetMaterial(int typePlayer);
    // Writes the renderer's pose for a state; LateUpdate feeds it the animator's layer 0.
    void Apply(const AnimatorStateInfo& state);

    void RemapReferences(const CloneMap& map) override;
    bool Presentational() const override { return true; }

protected:
    // A spawn from the pool starts from the rest pose and forgets a strike queued in its last life.
    void OnEnable() override;
    void LateUpdate() override;

private:
    enum class Shape { Idle, Run, Strike, Win, Lose };
    // What the renderer's pose was last worked out from; the same again leaves it as it is.
    struct Shown {
        const Model* model;
        Shape shape;
        std::uint32_t at;  // bits of the cycle or strike time the pose was made for
        PoseBody body;
        PoseStrike strike;
        PoseRig rig;
        bool operator==(const Shown&) const = default;
    };

    void Pose(std::string_view state, float normalizedTime);

    ModelRenderer* renderer_ = nullptr;
    Animator* animator_ = nullptr;
    FreshOnCopy<std::optional<Shown>> shown_;
};

}  // namespace sf
