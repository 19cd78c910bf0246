/*
 * Works out where on the screen an object could be touched, and searches the loaded scenes by name
 * on that basis. Find and Named both bring the interface layout up to date, then walk the scenes
 * and put the candidates through the visibility tests. Those tests read the canvases, the camera
 * and the screen size at the moment of the call, so an answer holds only until something moves.
 */
#include "app/VisibleObjects.h"

#include <set>

#include "platform/camera/Camera.h"
#include "platform/camera/Screen.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace sf {

namespace {

bool IsLower(char c) {
    return c >= 'a' && c <= 'z';
}

bool IsIdentifierChar(char c) {
    return IsLower(c) || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsIdentifier(std::string_view text) {
    if (text.empty() || (text[0] >= '0' && text[0] <= '9')) return false;
    for (char c : text) {
        if (!IsIdentifierChar(c)) return false;
    }
    return true;
}

std::vector<Scene*> LoadedScenes() {
    Engine& engine = Engine::Current();
    std::vector<Scene*> scenes = {&engine.persistentScene()};
    // The active scene may be the persistent one itself; listing it twice would visit its objects
    // twice.
    if (&engine.activeScene() != scenes.front()) scenes.push_back(&engine.activeScene());
    return scenes;
}

// Depth-first over the active objects; `visit` returns true to stop.
template <class F>
bool Walk(GameObject& object, F& visit) {
    // Ends this branch only: nothing below an inactive object is active in the hierarchy, and the
    // walk goes on with its siblings.
    if (!object.activeInHierarchy()) return false;
    if (visit(object)) return true;
    for (Transform* child : object.transform().children()) {
        if (Walk(child->gameObject(), visit)) return true;
    }
    return false;
}

// One visitor is passed by reference down each walk, so its state carries over between roots; a
// true result ends the whole search.
template <class F>
void WalkScenes(F visit) {
    for (Scene* scene : LoadedScenes()) {
        for (GameObject* root : scene->roots()) {
            if (Walk(*root, visit)) return;
        }
    }
}

// Disabled graphics count as transparent ones do. An object with no graphics of its own gives
// false, so a bare container can still be visible.
bool OwnGraphicsTransparent(const GameObject& object) {
    bool any = false;
    for (const auto& c : object.components()) {
        const auto* g = dynamic_cast<const Graphic*>(c.get());
        if (!g) continue;
        any = true;
        if (g->isActiveAndEnabled() && (g->color * g->tint).a > 0) return false;
    }
    if (!any) return false;
    for (const Transform* child : object.transform().children()) {
        if (child->gameObject().activeInHierarchy()) return false;
    }
    return true;
}

std::optional<Vector2> InterfacePoint(const GameObject& object, const RectTransform& rect) {
    const Canvas* canvas = rect.rootCanvas();
    if (!canvas || !canvas->isActiveAndEnabled()) return std::nullopt;
    if (CanvasGroup::EffectOn(object).alpha <= 0 || OwnGraphicsTransparent(object)) return std::nullopt;
    Rect area = rect.worldRect();
    Rect clip;
    if (RectMask2D::ClipFor(object, clip)) area = Rect::Intersect(area, clip);
    // The touch point is the centre of what is left: a rectangle from x = -100 to 200 keeps 0 to
    // 200 and is touched at x = 100, not at 50.
    area = Rect::Intersect(area, Rect(0, 0, static_cast<float>(Screen::width()),
                                      static_cast<float>(Screen::height())));
    if (area.width <= 0 || area.height <= 0) return std::nullopt;
    return area.center();
}

std::optional<Vector2> WorldPoint(const GameObject& object) {
    const Camera* camera = Camera::main();
    if (!camera) return std::nullopt;
    const Vector3 p = camera->WorldToScreenPoint(object.transform().position());
    // Depth has to be tested as well as x and y, since a point behind the camera can still project
    // inside the screen.
    if (p.z < camera->nearClipPlane) return std::nullopt;
    if (p.x < 0 || p.y < 0 || p.x > static_cast<float>(Screen::width()) ||
        p.y > static_cast<float>(Screen::height()))
        return std::nullopt;
    return Vector2(p.x, p.y);
}

}  // namespace

// Leaves the layout as it is: a caller that has just changed the interface needs
// UiSystem::UpdateLayout first, as Find does.
std::optional<Vector2> VisibleObjects::TouchPoint(const GameObject& object) {
    if (!object.activeInHierarchy()) return std::nullopt;
    if (const auto* rect = object.GetComponent<RectTransform>()) return InterfacePoint(object, *rect);
    return WorldPoint(object);
}

GameObject* VisibleObjects::Find(std::string_view name) {
    UiSystem::UpdateLayout();
    GameObject* found = nullptr;
    WalkScenes([&](GameObject& o) {
        // A hidden object with the right name does not end the search; a later visible one of that
        // name is still found.
        if (o.name != name || !TouchPoint(o)) return false;
        found = &o;
        return true;
    });
    return found;
}

bool VisibleObjects::IsScriptName(std::string_view name) {
    // Only the first dot splits the name, so "A.b.c" fails on the dot left in its second half, and
    // ".b" or "A." on an empty half.
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) return !name.empty() && IsLower(name[0]) && IsIdentifier(name);
    return IsIdentifier(name.substr(0, dot)) && IsIdentifier(name.substr(dot + 1));
}

std::vector<GameObject*> VisibleObjects::Named() {
    UiSystem::UpdateLayout();
    std::vector<GameObject*> named;
    std::set<std::string, std::less<>> seen;
    WalkScenes([&](GameObject& o) {
        const auto* rect = o.GetComponent<RectTransform>();
        // A name is marked as seen only once a visible object bears it, so a hidden namesake
        // earlier in the scene does not shut out a visible one.
        if (rect && IsScriptName(o.name) && !seen.count(o.name) && InterfacePoint(o, *rect)) {
            seen.insert(o.name);
            named.push_back(&o);
        }
        return false;
    });
    return named;
}

std::string VisibleObjects::NamedList() {
    std::string list;
    for (const GameObject* o : Named()) list += (list.empty() ? "" : ", ") + o->name;
    return list.empty() ? "nothing" : list;
}

}  // namespace sf
