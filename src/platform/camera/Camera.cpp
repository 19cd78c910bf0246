/*
 * Converts points and rays between world space, viewport fractions and pixels, and keeps the list
 * of enabled cameras that main() searches. The screen methods only scale by the pixel size and
 * hand over to the viewport ones, or the reverse. Nothing is cached: transform, field of view and
 * Screen size are read on every call, so results follow changes at once.
 */
#include "platform/camera/Camera.h"

#include <algorithm>

#include "platform/camera/Screen.h"
#include "platform/engine/GameObject.h"
#include "platform/math/Mathf.h"

namespace sf {

std::vector<Camera*> Camera::enabled_;

void Camera::OnEnable() {
    enabled_.push_back(this);
}

void Camera::OnDisable() {
    // Removing keeps the others in order, so the front is still the earliest enabled, which main()
    // falls back on.
    enabled_.erase(std::remove(enabled_.begin(), enabled_.end(), this), enabled_.end());
}

Camera* Camera::main() {
    for (Camera* c : enabled_) {
        if (c->CompareTag("MainCamera")) return c;
    }
    return enabled_.empty() ? nullptr : enabled_.front();
}

float Camera::aspect() const {
    return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
}
int Camera::pixelWidth() const {
    return Screen::width();
}
int Camera::pixelHeight() const {
    return Screen::height();
}

Vector3 Camera::ViewDirection(float viewportX, float viewportY) const {
    // Half the vertical angle gives the slope at the top edge: at 60 degrees, viewport (0.5, 1)
    // yields about (0, 0.577, 1).
    float tanHalf = Mathf::Tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    return {(viewportX * 2 - 1) * tanHalf * aspect(), (viewportY * 2 - 1) * tanHalf, 1};
}

Ray Camera::ViewportPointToRay(Vector3 viewportPoint) const {
    const Transform& t = transform();
    Vector3 view = ViewDirection(viewportPoint.x, viewportPoint.y);
    Quaternion rotation = t.rotation();
    // The view vector has z = 1, so scaling it by nearClipPlane lands exactly on the near plane.
    // Only the direction is normalised.
    return {t.position() + rotation * (view * nearClipPlane), (rotation * view).normalized()};
}

Ray Camera::ScreenPointToRay(Vector3 screenPoint) const {
    return ViewportPointToRay({screenPoint.x / pixelWidth(), screenPoint.y / pixelHeight(), 0});
}

Vector3 Camera::WorldToViewportPoint(Vector3 worldPoint) const {
    const Transform& t = transform();
    Vector3 local = Quaternion::Inverse(t.rotation()) * (worldPoint - t.position());
    float tanHalf = Mathf::Tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    // A point in the camera's own plane has no projection; keep it finite.
    float depth = Mathf::Abs(local.z) < 1e-6f ? (local.z < 0 ? -1e-6f : 1e-6f) : local.z;
    float ndcX = local.x / (depth * tanHalf * aspect());
    float ndcY = local.y / (depth * tanHalf);
    // Returns the true z, not the adjusted depth, so callers can test its sign; behind the camera,
    // x and y come out mirrored.
    return {(ndcX + 1) * 0.5f, (ndcY + 1) * 0.5f, local.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 worldPoint) const {
    Vector3 v = WorldToViewportPoint(worldPoint);
    return {v.x * pixelWidth(), v.y * pixelHeight(), v.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewportPoint) const {
    const Transform& t = transform();
    // z is depth along the forward axis, not length along the ray, which matches what
    // WorldToViewportPoint returns.
    return t.position() + t.rotation() * (ViewDirection(viewportPoint.x, viewportPoint.y) * viewportPoint.z);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screenPoint) const {
    return ViewportToWorldPoint({screenPoint.x / pixelWidth(), screenPoint.y / pixelHeight(), screenPoint.z});
}

}  // namespace sf
