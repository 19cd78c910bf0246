#include "units/weapons/ParticleDestroy.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"

namespace sf {

ParticleDestroy::ParticleDestroy() {
    RegisterMethod("Recycle", &ParticleDestroy::Recycle);
}

void ParticleDestroy::OnEnable() {
    // A call left from an earlier life would cut this one short.
    CancelInvoke("Recycle");
    Invoke("Recycle", timeLife);
}

void ParticleDestroy::Recycle() {
    ObjectPool::Instance().Recycle(gameObject());
}

}  // namespace sf
