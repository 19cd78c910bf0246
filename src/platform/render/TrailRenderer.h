#pragma once

#include <deque>

#include "platform/engine/ComponentOf.h"
#include "platform/engine/FreshOnCopy.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace sf {

// A ribbon following the object: the streak behind line shots and arrows. Records the world
// position every frame (LateUpdate) and forgets points older than `time` seconds of game time.
// The ribbon faces the camera; width and colour run from start (newest) to end (oldest).
class TrailRenderer : public ComponentOf<TrailRenderer> {
public:
    float time = 0.3f;
    float startWidth = 0.15f;
    float endWidth = 0;
    Color startColor = Color::white();
    Color endColor = Color::clear();
    float minVertexDistance = 0.1f;  // a new point only after moving this far

    // Forgets the ribbon (a pooled shot starting a new flight).
    void Clear();

    struct Point {
        Vector3 position;
        float born = 0;  // game time
    };
    const std::deque<Point>& points() const { return points_.value; }

    TrailRenderer() = default;
    TrailRenderer(const TrailRenderer& other) = default;  // settings only

    // Nobody sees a ribbon in a run that skips presentation.
    bool Presentational() const override { return true; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    FreshOnCopy<std::deque<Point>> points_;  // a copy starts without a streak
};

}  // namespace sf
