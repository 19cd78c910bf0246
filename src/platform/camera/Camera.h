#pragma once

#include <vector>

#include "platform/math/Ray.h"
#include "platform/engine/ComponentOf.h"
#include "platform/math/Vector3.h"

namespace sf {

// A perspective camera at its transform (position and rotation; scale is ignored), looking along
// its forward (+z). Screen points are pixels from the bottom-left corner of the Screen, with z the
// distance along the view direction in world units; viewport points are the same in 0..1.
class Camera : public ComponentOf<Camera> {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;

    // The enabled camera on an active object tagged "MainCamera", else the first enabled camera,
    // else nullptr.
    static Camera* main();

    // Width over height of the Screen.
    float aspect() const;
    int pixelWidth() const;
    int pixelHeight() const;

    // From the near plane through the screen point (its z is ignored).
    Ray ScreenPointToRay(Vector3 screenPoint) const;
    Ray ViewportPointToRay(Vector3 viewportPoint) const;
    // z of the result: distance in front of the camera (negative behind it).
    Vector3 WorldToScreenPoint(Vector3 worldPoint) const;
    Vector3 WorldToViewportPoint(Vector3 worldPoint) const;
    // The point at the given distance (z) in front of the camera.
    Vector3 ScreenToWorldPoint(Vector3 screenPoint) const;
    Vector3 ViewportToWorldPoint(Vector3 viewportPoint) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // The view-space direction (z = 1) through a viewport point.
    Vector3 ViewDirection(float viewportX, float viewportY) const;

    static std::vector<Camera*> enabled_;  // in the order enabled
};

}  // namespace sf
