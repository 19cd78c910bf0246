#include "platform/render/TrailRenderer.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/render/RenderWorld.h"

namespace sf {

TrailRenderer::TrailRenderer(const TrailRenderer& other)
    : ComponentOf<TrailRenderer>(other),
      time(other.time),
      startWidth(other.startWidth),
      endWidth(other.endWidth),
      startColor(other.startColor),
      endColor(other.endColor),
      minVertexDistance(other.minVertexDistance) {}

void TrailRenderer::Clear() {
    points_.clear();
}

void TrailRenderer::OnEnable() {
    // A pooled object coming back must not draw a streak from where it was last.
    points_.clear();
    RenderWorld::Add(RenderWorld::trails(), this);
}

void TrailRenderer::OnDisable() {
    RenderWorld::Remove(RenderWorld::trails(), this);
    points_.clear();
}

void TrailRenderer::LateUpdate() {
    float now = Time::time();
    while (!points_.empty() && now - points_.front().born > time) points_.pop_front();
    Vector3 position = transform().position();
    if (points_.empty() || Vector3::Distance(points_.back().position, position) >= minVertexDistance) {
        points_.push_back({position, now});
    }
}

}  // namespace sf
