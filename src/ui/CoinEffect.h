#pragma once

#include "platform/engine/ComponentOf.h"
#include "platform/math/Vector3.h"

namespace sf {

class Rigidbody;
class Transform;

// The coin a killed enemy soldier drops on the field: thrown up spinning, it bounces on the ground
// and goes back to the pool after a while. Decoration only; it pays nothing.
class CoinEffect : public ComponentOf<CoinEffect> {
public:
    static constexpr float kLifetime = 5;  // seconds on the field

    CoinEffect();

    // Joins the battle's coins, becomes a dynamic body and takes forceAdd as an impulse and
    // torqueAdd as a relative impulse torque.
    void OnStartCampaign(Vector3 forceAdd, Vector3 torqueAdd);
    // Leaves the battle's coins and goes back to the pool.
    void RecycleCoinCampaign();

    Transform* cacheTransform = nullptr;
    Rigidbody* cacheRigidbody = nullptr;

    void RemapReferences(const CloneMap& map) override;

protected:
    void Awake() override;
};

}  // namespace sf
