#pragma once

#include <vector>

#include "platform/engine/ComponentOf.h"
#include "platform/engine/FreshOnCopy.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace sf {

// Small camera-facing quads thrown out from the object's position: dust, sparks, explosions,
// conversion glows. Simulated on scaled game time in the object's Update (a paused game freezes
// them), drawn instanced by the render world. Copies start empty.
class ParticleSystem : public ComponentOf<ParticleSystem> {
public:
    // --- Settings (the effect's look) ---
    float duration = 1;            // seconds of emission per Play
    bool loop = false;             // emit again after `duration`
    bool playOnAwake = true;       // Play when the object becomes active
    int burst = 10;                // particles at the start of each round
    float rate = 0;                // further particles per second while emitting
    float startLifetime = 0.6f;    // seconds
    float startSpeed = 3;          // world units per second, outwards
    float spread = 1;              // 0: straight up, 1: all directions of a sphere
    float startSize = 0.3f;        // world units
    float endSize = 0;             // size at the end of life (linear)
    Color startColor = Color::white();
    Color endColor = Color::clear();  // colour at the end of life (linear)
    float gravity = 0;             // world units / s^2 downwards
    float shapeRadius = 0;         // particles start anywhere inside this sphere
    bool worldSpace = true;        // false: particles follow the object
    int maxParticles = 1000;       // emission past this many living particles is dropped

    void Play();
    // Stops emitting; living particles fade out.
    void Stop();
    // Removes every living particle.
    void Clear();
    bool isPlaying() const { return state_.value.emitting || !state_.value.particles.empty(); }

    struct Particle {
        Vector3 position;
        Vector3 velocity;
        float age = 0;
        float lifetime = 1;
    };
    const std::vector<Particle>& particles() const { return state_.value.particles; }
    // Size and colour of a particle now.
    float SizeOf(const Particle& p) const;
    Color ColorOf(const Particle& p) const;

    ParticleSystem() = default;
    ParticleSystem(const ParticleSystem& other) = default;  // settings only

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Emit(int count);

    // What a copy (the pool, Instantiate) does not inherit: it starts with no particles, idle.
    struct State {
        std::vector<Particle> particles;
        bool emitting = false;
        float elapsed = 0;   // in the current round
        float emitDebt = 0;  // fractional particles owed by `rate`
    };
    FreshOnCopy<State> state_;
};

}  // namespace sf
