/*
 * Keeps the trail as a queue with the oldest point at the front. Each LateUpdate first drops
 * expired points from the front, then may append the current position at the back.
 */
#include "platform/render/TrailRenderer.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/render/RenderWorld.h"

namespace sf {

void TrailRenderer::Clear() {
    points_.value.clear();
}

void TrailRenderer::OnEnable() {
    // A pooled object coming back must not draw a streak from where it was last.
    points_.value.clear();
    RenderWorld::Add(RenderWorld::trails(), this);
}

void TrailRenderer::OnDisable() {
    RenderWorld::Remove(RenderWorld::trails(), this);
    points_.value.clear();
}

void TrailRenderer::LateUpdate() {
    float now = Time::time();
    while (!points_.value.empty() && now - points_.value.front().born > time) points_.value.pop_front();
    Vector3 position = transform().position();
    // Distance is measured from the last recorded point, so slow movement adds up: at 0.04 a
    // frame, the default 0.1 is reached on the third. An emptied queue takes a point at once.
    if (points_.value.empty() || Vector3::Distance(points_.value.back().position, position) >= minVertexDistance) {
        points_.value.push_back({position, now});
    }
}

}  // namespace sf
