#include "presentation/ShowFps.h"

#include <algorithm>
#include <cstdio>

#include "platform/camera/Screen.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace sf {

std::string ShowFps::FormatText(float smoothedSeconds) {
    // Before the first frame there is no rate to show.
    const double fps = smoothedSeconds > 0 ? 1.0 / smoothedSeconds : 0.0;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f ms (%.0f fps)", smoothedSeconds * 1000.0, fps);
    return buffer;
}

void ShowFps::Awake() {
    Engine::Current().targetFrameRate = 60;
}

void ShowFps::Update() {
    deltaTime += (Time::unscaledDeltaTime() - deltaTime) * 0.1f;
}

void ShowFps::LateUpdate() {
    UpdateLabel();
}

void ShowFps::UpdateLabel() {
    if (!label) return;
    // Laid out in screen pixels whatever the canvas scale: a strip s pixels high along the top.
    const int size = FontSize(Screen::height());
    const Canvas* canvas = label->canvas();
    const float scale = canvas ? canvas->scaleFactor() : 1.f;
    RectTransform* rect = label->rectTransform();
    if (rect) {
        rect->anchorMin = Vector2(0, 1);
        rect->anchorMax = Vector2(1, 1);
        rect->pivot = Vector2(0, 1);
        rect->anchoredPosition = Vector2::zero();
        rect->sizeDelta = Vector2(0, static_cast<float>(size) / scale);
    }
    label->fontSize = std::max(1, static_cast<int>(static_cast<float>(size) / scale));
    label->alignment = TextAnchor::UpperLeft;
    label->horizontalOverflow = HorizontalWrapMode::Overflow;
    // The strip is exactly one font size high; a line is a little taller.
    label->verticalOverflow = VerticalWrapMode::Overflow;
    label->color = Color::red();
    label->text = text();
}

void ShowFps::RemapReferences(const CloneMap& map) {
    label = map.Map(label);
}

}  // namespace sf
