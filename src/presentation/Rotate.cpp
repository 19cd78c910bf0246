#include "presentation/Rotate.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace sf {

void Rotate::Start() {
    angle = transform().eulerAngles();
}

void Rotate::Update() {
    // Kept in our own field: reading the angles back from the rotation would fold them.
    angle.y += kDegreesPerSecond * Time::deltaTime();
    transform().SetEulerAngles(angle);
}

}  // namespace sf
