/*
 * Lays out interface objects for tests by the rectangle they should cover. A test makes a canvas,
 * takes its root with RootOf and hangs children on it through Place or PlaceImage, so a nested
 * object's rectangle is given relative to its parent's corner.
 */
#pragma once

#include <string>

#include "platform/camera/Screen.h"
#include "platform/engine/EngineFixture.h"
#include "platform/input/InputInjector.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace sf::test {

// An engine with a 1080 x 1920 screen (restored afterwards) and helpers that build interface
// objects placed by their bottom-left corner in canvas units.
class UiTest : public EngineTest {
protected:
    // The initialisers read the old size before the body replaces it, which lets the destructor
    // put it back.
    UiTest() : oldWidth_(Screen::width()), oldHeight_(Screen::height()) { Screen::SetSize(1080, 1920); }
    ~UiTest() override { Screen::SetSize(oldWidth_, oldHeight_); }

    Canvas* MakeCanvas(int sortingOrder = 0, float match = 0) {
        GameObject* go = scene().CreateGameObject("Canvas");
        go->AddComponent<RectTransform>();
        go->AddComponent<CanvasScaler>()->matchWidthOrHeight = match;
        Canvas* canvas = go->AddComponent<Canvas>();
        canvas->sortingOrder = sortingOrder;
        return canvas;
    }
    EventSystem* MakeEventSystem() {
        return scene().CreateGameObject("EventSystem")->AddComponent<EventSystem>();
    }
    // A fixed-size object anchored at the parent's bottom-left corner.
    static RectTransform* Place(const std::string& name, RectTransform* parent, Rect r) {
        RectTransform* rt = UiSystem::CreateObject(name, parent)->GetComponent<RectTransform>();
        // With equal anchors nothing stretches, so sizeDelta is the size itself; with the pivot at
        // zero too, anchoredPosition runs from corner to corner. A rectangle at (10, 20) sized 100
        // x 50 covers x 10 to 110 and y 20 to 70.
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->pivot = {0, 0};
        rt->anchoredPosition = r.min();
        rt->sizeDelta = r.size();
        return rt;
    }
    static Image* PlaceImage(const std::string& name, RectTransform* parent, Rect r) {
        return Place(name, parent, r)->gameObject().AddComponent<Image>();
    }
    static RectTransform* RootOf(Canvas* canvas) { return canvas->rectTransform(); }

    InputInjector inject;

private:
    int oldWidth_, oldHeight_;
};

}  // namespace sf::test
