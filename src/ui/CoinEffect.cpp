#include "ui/CoinEffect.h"

#include "battle/Manager.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/physics/Rigidbody.h"

namespace sf {

CoinEffect::CoinEffect() {
    RegisterMethod("RecycleCoinCampaign", &CoinEffect::RecycleCoinCampaign);
}

void CoinEffect::Awake() {
    cacheTransform = &transform();
    cacheRigidbody = GetComponent<Rigidbody>();
}

void CoinEffect::OnStartCampaign(Vector3 forceAdd, Vector3 torqueAdd) {
    if (Manager* manager = Manager::instance) manager->AddCoinToContainer(&gameObject());
    transform().localScale = Vector3::one();
    // Nothing in a battle reads a coin: a run nobody sees leaves it lying where it fell, so the
    // physics step has no body to throw about.
    const bool seen = !(Engine::Exists() && Engine::Current().skipPresentation());
    if (cacheRigidbody != nullptr && seen) {
        cacheRigidbody->isKinematic = false;
        cacheRigidbody->AddForce(forceAdd, ForceMode::Impulse);
        cacheRigidbody->AddRelativeTorque(torqueAdd, ForceMode::Impulse);
    }
    // A call left from an earlier life would cut this one short.
    CancelInvoke("RecycleCoinCampaign");
    Invoke("RecycleCoinCampaign", kLifetime);
}

void CoinEffect::RecycleCoinCampaign() {
    if (Manager* manager = Manager::instance) manager->RemoveCoinFromContainer(&gameObject());
    ObjectPool::Instance().Recycle(gameObject());
}

void CoinEffect::RemapReferences(const CloneMap& map) {
    cacheTransform = cacheTransform ? map.Map(cacheTransform) : nullptr;
    cacheRigidbody = map.Map(cacheRigidbody);
}

}  // namespace sf
