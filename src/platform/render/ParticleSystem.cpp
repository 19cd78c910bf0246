/*
 * Simulates particles on the CPU. OnEnable lists the system and may start it; Update ages, moves
 * and removes particles before it emits new ones, and bursts and the steady rate both go through
 * Emit. The renderer reads the living particles and asks SizeOf and ColorOf for their present
 * look.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Random.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/render/RenderWorld.h"

namespace sf {

void ParticleSystem::Play() {
    state_.value.emitting = true;
    state_.value.elapsed = 0;
    state_.value.emitDebt = 0;
    Emit(burst);
}

void ParticleSystem::Stop() {
    state_.value.emitting = false;
}

void ParticleSystem::Clear() {
    state_.value.particles.clear();
}

float ParticleSystem::SizeOf(const Particle& p) const {
    // A particle without a lifetime counts as finished, which also avoids dividing by zero.
    float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
    return startSize + (endSize - startSize) * t;
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
    return Color::LerpUnclamped(startColor, endColor, t);
}

void ParticleSystem::OnEnable() {
    RenderWorld::Add(RenderWorld::particles(), this);
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    RenderWorld::Remove(RenderWorld::particles(), this);
    state_.value.emitting = false;
    state_.value.particles.clear();
}

void ParticleSystem::Emit(int count) {
    // The room left is negative if maxParticles was lowered meanwhile; then nothing is emitted.
    count = std::min(count, maxParticles - static_cast<int>(state_.value.particles.size()));
    if (count <= 0) return;
    RandomSource& random = Random::Source();
    Vector3 origin = worldSpace ? transform().position() : Vector3::zero();
    float s = std::clamp(spread, 0.0f, 1.0f);
    for (int i = 0; i < count; ++i) {
        Particle p;
        p.position = origin + random.InsideUnitSphere() * shapeRadius;
        Vector3 direction = Vector3::up() * (1 - s) + random.OnUnitSphere() * s;
        // At spread 0.5 a draw straight down cancels the upward share, and a zero vector has no
        // direction.
        direction = direction.sqrMagnitude() < 1e-8f ? Vector3::up() : direction.normalized();
        p.velocity = direction * startSpeed;
        p.lifetime = startLifetime;
        state_.value.particles.push_back(p);
    }
}

void ParticleSystem::Update() {
    float dt = Time::deltaTime();
    if (dt <= 0) return;  // a paused game keeps its sparks where they are
    // Unseen, the particles only age: how many live, and so the random draws of later emissions,
    // stay as in a shown run.
    const bool moved = !Engine::Current().skipPresentation();
    for (Particle& p : state_.value.particles) {
        p.age += dt;
        if (!moved) continue;
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(state_.value.particles, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!state_.value.emitting) return;
    state_.value.elapsed += dt;
    // Only the part of the step inside the round counts: elapsed going from 0.9 to 1.1 with
    // duration 1 gives 0.1.
    float emitFor = std::min(state_.value.elapsed, duration) - std::min(state_.value.elapsed - dt, duration);
    if (rate > 0 && emitFor > 0) {
        state_.value.emitDebt += rate * emitFor;
        // The fraction waits for later frames: rate 10 over 0.25 s owes 2.5, emits 2 and keeps
        // 0.5.
        int whole = static_cast<int>(state_.value.emitDebt);
        state_.value.emitDebt -= static_cast<float>(whole);
        Emit(whole);
    }
    if (state_.value.elapsed >= duration) {
        if (loop && duration > 0) {
            // The overshoot carries over: 1.1 with duration 1 becomes 0.1.
            state_.value.elapsed = std::fmod(state_.value.elapsed, duration);
            Emit(burst);
        } else {
            state_.value.emitting = false;
        }
    }
}

}  // namespace sf
