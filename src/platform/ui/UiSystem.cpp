/*
 * Walks the object tree under each root canvas and turns it into screen-space triangles or a
 * sorted list of hits. Both results start with a layout pass, then use one recursive visitor that
 * hands rect, transform, alpha, clip and raycast state down from parent to child. A single draw
 * index counts through all canvases, so hits can be ordered the way the graphics are drawn. No
 * state is kept between calls: each call works it out again from the components.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <functional>

#include "platform/engine/Engine.h"
#include "platform/render/DrawList2D.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Shadow.h"

namespace sf {
namespace {

// What a graphic inherits from the objects above it.
struct NodeState {
    Rect rect;          // own space
    Affine2D toScreen;  // own space -> screen pixels
    float alpha = 1;    // canvas groups
    bool blocksRaycasts = true;
    bool clipped = false;  // masks above
    Rect clip;             // screen pixels
    float pixelScale = 1;  // root canvas scale
    int sortingOrder = 0;
};

using GraphicVisitor = std::function<void(Graphic&, const NodeState&, int drawIndex)>;

// Works on its own copy of the parent's state, so what one object changes reaches its descendants
// but not its siblings. drawIndex is a reference and keeps counting through the whole walk.
void Visit(GameObject& object, const NodeState& parent, bool isRoot, Canvas& canvas, int& drawIndex,
           const GraphicVisitor& visit) {
    if (!object.activeInHierarchy()) return;
    // One pass over the components, without the allocations of GetComponents: this runs for every
    // interface object on every hit test and every frame.
    const RectTransform* rt = nullptr;
    bool hasGraphic = false;
    NodeState s = parent;
    bool maskHere = false;
    for (const auto& c : object.components()) {
        Component* comp = c.get();
        if (!rt) rt = dynamic_cast<const RectTransform*>(comp);
        if (auto* g = dynamic_cast<CanvasGroup*>(comp); g && g->enabled()) {
            // Drops the inherited values before this group's own are applied: under a parent alpha
            // of 0.5, an own alpha of 0.8 gives 0.8 here instead of 0.4.
            if (g->ignoreParentGroups) {
                s.alpha = 1;
                s.blocksRaycasts = true;
            }
            s.alpha *= g->alpha;
            // Once false, this stays false for everything below, until a group with
            // ignoreParentGroups resets it.
            s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
        } else if (auto* m = dynamic_cast<RectMask2D*>(comp); m && m->enabled()) {
            maskHere = true;
        } else if (!hasGraphic && dynamic_cast<Graphic*>(comp)) {
            hasGraphic = true;
        }
    }
    if (!rt) return;  // not an interface object: nothing below is laid out
    if (isRoot) {
        s.toScreen = rt->LocalToScreen();
        s.rect = rt->rect();
    } else {
        // A child's rect and matrix depend on the parent's finished rect, so the parent must be
        // resolved before the recursion.
        s.rect = rt->RectFor(parent.rect.size());
        s.toScreen = parent.toScreen * rt->LocalMatrix(parent.rect);
    }
    if (maskHere) {
        // Clips are upright screen rectangles, so a rotated mask clips to the box around its four
        // corners: a 100 by 100 square turned by 45 degrees clips to about 141 by 141.
        Vector2 c[4] = {s.toScreen.Apply(s.rect.min()), s.toScreen.Apply({s.rect.x, s.rect.yMax()}),
                        s.toScreen.Apply(s.rect.max()), s.toScreen.Apply({s.rect.xMax(), s.rect.y})};
        Vector2 mn = c[0], mx = c[0];
        for (Vector2 p : c) {
            mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
            mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
        }
        Rect r = Rect::MinMax(mn, mx);
        // A nested mask can only narrow the clip it inherits.
        s.clip = s.clipped ? Rect::Intersect(s.clip, r) : r;
        s.clipped = true;
    }
    // Graphics wait for a second loop because a group or mask listed after them on the same object
    // must still affect them.
    if (hasGraphic) {
        for (const auto& c : object.components()) {
            auto* g = dynamic_cast<Graphic*>(c.get());
            if (g && g->isActiveAndEnabled()) visit(*g, s, drawIndex++);
        }
    }
    // Children come after the object's own graphics, so they get higher indexes and draw on top.
    for (Transform* child : object.transform().children()) {
        Visit(child->gameObject(), s, false, canvas, drawIndex, visit);
    }
}

// The counter lives outside the canvas loop, so a later canvas continues the numbering of the one
// before.
void VisitAll(const GraphicVisitor& visit) {
    int drawIndex = 0;
    for (Canvas* canvas : Canvas::RootCanvasesInDrawOrder()) {
        NodeState root;
        root.pixelScale = canvas->scaleFactor();
        root.sortingOrder = canvas->sortingOrder;
        Visit(canvas->gameObject(), root, true, *canvas, drawIndex, visit);
    }
}

// Goes children first, so the fitters below have run by the time a parent's fitter does.
void FitPostOrder(GameObject& object) {
    if (!object.activeInHierarchy()) return;
    for (Transform* child : object.transform().children()) FitPostOrder(child->gameObject());
    for (const auto& c : object.components()) {
        if (auto* f = dynamic_cast<ContentSizeFitter*>(c.get()); f && f->enabled()) f->Fit();
    }
}

// Goes parents first, the reverse of the fitting pass, so a nested group lays out its children
// after the groups above it have run.
void LayoutPreOrder(GameObject& object) {
    if (!object.activeInHierarchy()) return;
    for (const auto& c : object.components()) {
        if (auto* g = dynamic_cast<LayoutGroup*>(c.get()); g && g->enabled()) g->SetLayout();
    }
    for (Transform* child : object.transform().children()) LayoutPreOrder(child->gameObject());
}

// The offset is added before the transform, so it is in the graphic's own units and scales and
// rotates with it.
void Emit(DrawList2D& out, const UiMesh& mesh, const Affine2D& toScreen, Vector2 offset, Color color,
          const DrawList2D::ClipRect& clip) {
    for (const auto& batch : mesh.batches) {
        const auto& v = batch.vertices;
        // Stops at the last full triangle: 7 vertices give two triangles and the seventh is left
        // out.
        for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
            Vertex2D tri[3];
            for (int k = 0; k < 3; ++k) {
                tri[k] = v[i + static_cast<std::size_t>(k)];
                tri[k].position = toScreen.Apply(tri[k].position + offset);
                tri[k].color = tri[k].color * color;
            }
            out.AddTriangle(tri[0], tri[1], tri[2], batch.texture, clip);
        }
    }
}

}  // namespace

void UiSystem::UpdateLayout() {
    for (Canvas* canvas : Canvas::RootCanvasesInDrawOrder()) {
        // Fitters run before layout groups within a canvas, so the groups start from the fitted
        // sizes.
        FitPostOrder(canvas->gameObject());
        LayoutPreOrder(canvas->gameObject());
    }
}

void UiSystem::BuildDrawList(DrawList2D& out) {
    UpdateLayout();
    // One mesh is reused for all graphics to save allocations, so it has to be cleared before each
    // fill.
    UiMesh mesh;
    VisitAll([&](Graphic& g, const NodeState& s, int) {
        Color color = g.color * g.tint;
        color.a *= s.alpha;
        // Returning skips this graphic and its shadows only; the walk still goes on to its
        // children.
        if (color.a <= 0) return;
        DrawList2D::ClipRect clip;
        if (s.clipped) {
            if (s.clip.width <= 0 || s.clip.height <= 0) return;
            clip = {s.clip.x, s.clip.y, s.clip.width, s.clip.height};
        }
        mesh.Clear();
        g.PopulateMesh(mesh, s.rect, s.pixelScale);
        if (mesh.empty()) return;
        // Shadows reuse the graphic's mesh and are added before it, so they lie beneath it.
        for (Shadow* shadow : g.GetComponents<Shadow>()) {
            if (!shadow->enabled()) continue;
            Color sc = shadow->effectColor;
            // A shadow alpha of 0.5 on a graphic whose final alpha is 0.4 comes out as 0.2.
            if (shadow->useGraphicAlpha) sc.a *= color.a;
            for (int i = 0; i < shadow->copyCount(); ++i)
                Emit(out, mesh, s.toScreen, shadow->copyOffset(i), sc, clip);
        }
        Emit(out, mesh, s.toScreen, {}, color, clip);
    });
}

std::vector<RaycastResult> UiSystem::RaycastAll(Vector2 screenPoint) {
    UpdateLayout();
    std::vector<RaycastResult> hits;
    VisitAll([&](Graphic& g, const NodeState& s, int drawIndex) {
        // Alpha is not tested in this pass, unlike in drawing.
        if (!g.raycastTarget || !s.blocksRaycasts) return;
        if (s.clipped && !s.clip.Contains(screenPoint)) return;
        Affine2D toLocal;
        // A transform without an inverse, such as a scale of zero, has no local point to test, so
        // it takes no hit.
        if (!s.toScreen.Inverse(toLocal)) return;
        Vector2 local = toLocal.Apply(screenPoint);
        // The cheap rect test comes first; HitAt then has the last word on points inside it.
        if (!s.rect.Contains(local) || !g.HitAt(local, s.rect)) return;
        hits.push_back({&g, &g.gameObject(), s.sortingOrder, drawIndex});
    });
    // Drawn last = on top; canvases were visited in drawing order.
    std::sort(hits.begin(), hits.end(),
              [](const RaycastResult& a, const RaycastResult& b) { return a.depth > b.depth; });
    return hits;
}

GameObject* UiSystem::CreateObject(std::string name, RectTransform* parent, Scene* scene) {
    // The parent's scene wins over the scene argument, and the active scene is asked for only when
    // both are null.
    Scene& target = parent ? parent->gameObject().scene() : scene ? *scene : Engine::Current().activeScene();
    GameObject* object = target.CreateGameObject(std::move(name), parent ? &parent->transform() : nullptr);
    object->AddComponent<RectTransform>();
    return object;
}

}  // namespace sf
