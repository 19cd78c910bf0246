#include "presentation/ScrollTexture.h"

#include "platform/engine/CloneMap.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/render/MeshRenderer.h"

namespace sf {

void ScrollTexture::Start() {
    rend = GetComponent<MeshRenderer>();
}

void ScrollTexture::Update() {
    if (!rend) return;
    // From the absolute time rather than summed steps, so the offset never drifts.
    const float t = Time::time();
    rend->material.textureOffset = Vector2(t * scrollX, t * scrollY);
}

void ScrollTexture::RemapReferences(const CloneMap& map) {
    rend = map.Map(rend);
}

}  // namespace sf
