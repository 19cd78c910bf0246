#pragma once

#include "platform/engine/ComponentOf.h"

namespace sf {

// Returns an effect object to the pool a fixed time after each spawn.
class ParticleDestroy : public ComponentOf<ParticleDestroy> {
public:
    ParticleDestroy();

    float timeLife = 1;

protected:
    void OnEnable() override;

private:
    void Recycle();
};

}  // namespace sf
