#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Random.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/render/RenderWorld.h"

namespace sf {

ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : ComponentOf<ParticleSystem>(other),
      duration(other.duration),
      loop(other.loop),
      playOnAwake(other.playOnAwake),
      burst(other.burst),
      rate(other.rate),
      startLifetime(other.startLifetime),
      startSpeed(other.startSpeed),
      spread(other.spread),
      startSize(other.startSize),
      endSize(other.endSize),
      startColor(other.startColor),
      endColor(other.endColor),
      gravity(other.gravity),
      shapeRadius(other.shapeRadius),
      worldSpace(other.worldSpace),
      maxParticles(other.maxParticles) {}

void ParticleSystem::Play() {
    emitting_ = true;
    elapsed_ = 0;
    emitDebt_ = 0;
    Emit(burst);
}

void ParticleSystem::Stop() {
    emitting_ = false;
}

void ParticleSystem::Clear() {
    particles_.clear();
}

float ParticleSystem::SizeOf(const Particle& p) const {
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
    emitting_ = false;
    particles_.clear();
}

void ParticleSystem::Emit(int count) {
    count = std::min(count, maxParticles - static_cast<int>(particles_.size()));
    if (count <= 0) return;
    RandomSource& random = Random::Source();
    Vector3 origin = worldSpace ? transform().position() : Vector3::zero();
    float s = std::clamp(spread, 0.0f, 1.0f);
    for (int i = 0; i < count; ++i) {
        Particle p;
        p.position = origin + random.InsideUnitSphere() * shapeRadius;
        Vector3 direction = Vector3::up() * (1 - s) + random.OnUnitSphere() * s;
        direction = direction.sqrMagnitude() < 1e-8f ? Vector3::up() : direction.normalized();
        p.velocity = direction * startSpeed;
        p.lifetime = startLifetime;
        particles_.push_back(p);
    }
}

void ParticleSystem::Update() {
    float dt = Time::deltaTime();
    if (dt <= 0) return;  // a paused game keeps its sparks where they are
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!emitting_) return;
    elapsed_ += dt;
    float emitFor = std::min(elapsed_, duration) - std::min(elapsed_ - dt, duration);
    if (rate > 0 && emitFor > 0) {
        emitDebt_ += rate * emitFor;
        int whole = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(whole);
        Emit(whole);
    }
    if (elapsed_ >= duration) {
        if (loop && duration > 0) {
            elapsed_ = std::fmod(elapsed_, duration);
            Emit(burst);
        } else {
            emitting_ = false;
        }
    }
}

}  // namespace sf
