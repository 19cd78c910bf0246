/*
 * Moves an object along a sine-shaped path with one coroutine per jump, then gives it back to the
 * pool. Jump resets the shared progress and starts the routine, which adds a share of the flight
 * time each frame and places the object through PositionOf and Place, so interface and world
 * objects use the same path.
 */
#include "ui/JumpObject.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Time.h"
#include "platform/ui/RectTransform.h"

namespace sf {

void JumpObject::Jump(Vector3 destination, float maxHeight, float time) {
    // Two routines would both advance jumpProgress, and the first to finish would recycle the
    // object under the other.
    if (activeJumpCoroutine) StopCoroutine(activeJumpCoroutine);
    // Every jump flies the whole path; a coin back from the pool would otherwise keep its old progress.
    jumpProgress = 0;
    activeJumpCoroutine = StartCoroutine(JumpCoroutine(destination, maxHeight, time));
}

Coroutine JumpObject::JumpCoroutine(Vector3 destination, float maxHeight, float time) {
    Transform& tf = transform();
    Vector3 start = PositionOf(tf);
    while (jumpProgress <= 1) {
        // A zero time lands at once instead of dividing by zero.
        jumpProgress += time > 0 ? Time::deltaTime() / time : 2;
        // The offset goes to x and y alike, so the path bows sideways as well as up: with
        // maxHeight 100 it is about 71 at progress 0.25 and 100 at 0.5. Past 1 the sine turns
        // negative, and max holds the offset at 0.
        float h = std::max(0.0f, std::sin(std::numbers::pi_v<float> * jumpProgress) * maxHeight);
        float t = std::clamp(jumpProgress, 0.0f, 1.0f);
        Place(tf, start + (destination - start) * t + Vector3(h, h, 0));
        co_await NextFrame{};
    }
    Place(tf, destination);
    // Cleared before recycling, so the next Jump on a reused object does not try to stop a
    // finished routine.
    activeJumpCoroutine = {};
    ObjectPool::Instance().Recycle(gameObject());
}

Vector3 JumpObject::PositionOf(Transform& tf) {
    if (auto* rect = tf.gameObject().GetComponent<RectTransform>()) {
        Vector2 p = rect->position();
        return {p.x, p.y, tf.position().z};
    }
    return tf.position();
}

void JumpObject::Place(Transform& tf, Vector3 position) {
    if (auto* rect = tf.gameObject().GetComponent<RectTransform>()) {
        rect->SetPosition(Vector2(position.x, position.y));
    } else {
        tf.SetPosition(position);
    }
}

}  // namespace sf
