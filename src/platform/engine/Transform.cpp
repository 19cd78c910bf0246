#include "platform/engine/Transform.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/core/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"

namespace sf {

namespace {

// Component-wise division; a zero scale axis maps to 0 instead of infinity. A unit axis (the usual
// case) gives the same bits without a division.
float DivideAxis(float v, float scale) {
    if (scale == 1) return v;
    return scale != 0 ? v / scale : 0;
}
Vector3 DivideScale(Vector3 v, Vector3 scale) {
    return {DivideAxis(v.x, scale.x), DivideAxis(v.y, scale.y), DivideAxis(v.z, scale.z)};
}

}  // namespace

// --- World values ---

Vector3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vector3 worldPosition) {
    localPosition = parent_ ? parent_->InverseTransformPoint(worldPosition) : worldPosition;
}

#if defined(__SSE2__)
// parent * q for every level up the chain, lane by lane with the scalar product's operations in
// its order (a - b taken as a + -b, which gives the same bits), as TransformPoint does.
Quaternion Transform::rotation() const {
    __m128 q = _mm_loadu_ps(&localRotation.x);
    const __m128 negateW = _mm_castsi128_ps(_mm_set_epi32(static_cast<int>(0x80000000u), 0, 0, 0));
    for (const Transform* p = parent_; p; p = p->parent_) {
        const __m128 a = _mm_loadu_ps(&p->localRotation.x);
        const __m128 first = _mm_mul_ps(_mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 3, 3, 3)), q);
        const __m128 second = _mm_xor_ps(
            _mm_mul_ps(_mm_shuffle_ps(a, a, _MM_SHUFFLE(0, 2, 1, 0)), _mm_shuffle_ps(q, q, _MM_SHUFFLE(0, 3, 3, 3))),
            negateW);
        const __m128 third = _mm_xor_ps(
            _mm_mul_ps(_mm_shuffle_ps(a, a, _MM_SHUFFLE(1, 0, 2, 1)), _mm_shuffle_ps(q, q, _MM_SHUFFLE(1, 1, 0, 2))),
            negateW);
        const __m128 fourth =
            _mm_mul_ps(_mm_shuffle_ps(a, a, _MM_SHUFFLE(2, 1, 0, 2)), _mm_shuffle_ps(q, q, _MM_SHUFFLE(2, 0, 2, 1)));
        q = _mm_sub_ps(_mm_add_ps(_mm_add_ps(first, second), third), fourth);
    }
    alignas(16) float out[4];
    _mm_store_ps(out, q);
    return {out[0], out[1], out[2], out[3]};
}
#else
Quaternion Transform::rotation() const {
    Quaternion q = localRotation;
    for (const Transform* p = parent_; p; p = p->parent_) q = p->localRotation * q;
    return q;
}
#endif

void Transform::SetRotation(Quaternion worldRotation) {
    localRotation = parent_ ? Quaternion::Inverse(parent_->rotation()) * worldRotation : worldRotation;
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale;
    for (const Transform* p = parent_; p; p = p->parent_) s = Vector3::Scale(p->localScale, s);
    return s;
}

void Transform::SetForward(Vector3 direction) {
    if (direction.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(direction, Vector3::up()));
}

#if defined(__SSE2__)
// Every soldier's place is asked several times a frame, each a walk up the chain. The walk does
// per component exactly the operations of Quaternion * Vector3 and Vector3::Scale, in the same
// order (lane by lane, without fused operations), so the bits are those of the plain formula.
namespace {

__m128 Load(Vector3 v) {
    return _mm_set_ps(0.f, v.z, v.y, v.x);
}
// No turn and a unit scale, bit for bit (the fourth lanes: w of the turn, and the cleared lane).
bool ShiftOnly(const Transform& t) {
    const __m128i noTurn = _mm_set_epi32(0x3f800000, 0, 0, 0);
    const __m128i unitScale = _mm_set_epi32(0, 0x3f800000, 0x3f800000, 0x3f800000);
    const __m128i xyz = _mm_set_epi32(0, -1, -1, -1);
    const __m128i turn = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&t.localRotation.x));
    const __m128i scale = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&t.localScale.x)), xyz);
    return _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi32(turn, noTurn), _mm_cmpeq_epi32(scale, unitScale))) ==
           0xffff;
}
bool AnyNegativeZero(__m128 v) {
    const __m128i negativeZero = _mm_set1_epi32(static_cast<int>(0x80000000u));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_castps_si128(v), negativeZero)) != 0;
}
bool Finite(__m128 v) {
    const __m128i exponent = _mm_set1_epi32(0x7f800000);
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(_mm_castps_si128(v), exponent), exponent)) == 0;
}
__m128 Cross(__m128 a, __m128 b) {
    const __m128 aYzx = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 0, 2, 1));
    const __m128 aZxy = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 1, 0, 2));
    const __m128 bYzx = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 0, 2, 1));
    const __m128 bZxy = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 1, 0, 2));
    return _mm_sub_ps(_mm_mul_ps(aYzx, bZxy), _mm_mul_ps(aZxy, bYzx));
}

}  // namespace

// The fields of one level read as four lanes at once. A Vector3 field is followed by more of the
// transform (the rotation after the position, the owner after the scale), so the fourth lane is
// read from inside the object and cleared; the point's fourth lane stays zero throughout.
//
// Most levels above a soldier only shift (no turn, unit scale): for a finite point the formula then
// comes to the point plus the offset, bit for bit, unless an offset axis is -0 (the turn's signed
// zeros would then show), so such a level is one addition.
Vector3 Transform::TransformPoint(Vector3 localPoint) const {
    __m128 p = Load(localPoint);
    const __m128 two = _mm_set1_ps(2.0f);
    const __m128 xyz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
    for (const Transform* t = this; t; t = t->parent_) {
        const __m128 offset = _mm_and_ps(_mm_loadu_ps(&t->localPosition.x), xyz);
        if (ShiftOnly(*t) && Finite(p) && !AnyNegativeZero(offset)) {
            p = _mm_add_ps(p, offset);
            continue;
        }
        const __m128 q = _mm_loadu_ps(&t->localRotation.x);  // u = its x, y, z; w in the fourth lane
        const __m128 scale = _mm_and_ps(_mm_loadu_ps(&t->localScale.x), xyz);
        const __m128 v = _mm_mul_ps(scale, p);
        const __m128 turn = _mm_mul_ps(Cross(q, v), two);
        const __m128 w = _mm_shuffle_ps(q, q, _MM_SHUFFLE(3, 3, 3, 3));
        const __m128 turned = _mm_add_ps(_mm_add_ps(v, _mm_mul_ps(turn, w)), Cross(q, turn));
        p = _mm_add_ps(turned, offset);
    }
    alignas(16) float out[4];
    _mm_store_ps(out, p);
    return {out[0], out[1], out[2]};
}
#else
Vector3 Transform::TransformPoint(Vector3 localPoint) const {
    Vector3 p = localPoint;
    for (const Transform* t = this; t; t = t->parent_) {
        p = t->localRotation * Vector3::Scale(t->localScale, p) + t->localPosition;
    }
    return p;
}
#endif

#if defined(__SSE2__)
// Down the chain from the root, each level as DivideScale(Inverse(turn) * (p - offset), scale), lane
// by lane as TransformPoint; a zero scale axis gives 0, any other divides (by 1 exactly).
Vector3 Transform::InverseTransformPoint(Vector3 worldPoint) const {
    constexpr int kMaxDepth = 32;
    const Transform* chain[kMaxDepth];
    int depth = 0;
    for (const Transform* t = this; t; t = t->parent_) {
        if (depth == kMaxDepth) {
            const Vector3 p = parent_->InverseTransformPoint(worldPoint);
            return DivideScale(Quaternion::Inverse(localRotation) * (p - localPosition), localScale);
        }
        chain[depth++] = t;
    }
    __m128 p = Load(worldPoint);
    const __m128 two = _mm_set1_ps(2.0f);
    const __m128 xyz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
    const __m128 oneW = _mm_set_ps(1.f, 0.f, 0.f, 0.f);
    const __m128 zero = _mm_setzero_ps();
    for (int i = depth - 1; i >= 0; --i) {
        const Transform* t = chain[i];
        const __m128 v = _mm_sub_ps(p, _mm_and_ps(_mm_loadu_ps(&t->localPosition.x), xyz));
        if (ShiftOnly(*t) && Finite(v)) {
            // The inverse turn (-0, -0, -0, 1) only adds signed zeros: an axis that is not zero keeps
            // its value and a zero one comes out +0, just as adding +0 leaves them.
            p = _mm_add_ps(v, _mm_setzero_ps());
            continue;
        }
        const Quaternion inverse = Quaternion::Inverse(t->localRotation);
        const __m128 q = _mm_loadu_ps(&inverse.x);
        const __m128 scale = _mm_or_ps(_mm_and_ps(_mm_loadu_ps(&t->localScale.x), xyz), oneW);
        const __m128 turn = _mm_mul_ps(Cross(q, v), two);
        const __m128 w = _mm_shuffle_ps(q, q, _MM_SHUFFLE(3, 3, 3, 3));
        const __m128 turned = _mm_add_ps(_mm_add_ps(v, _mm_mul_ps(turn, w)), Cross(q, turn));
        p = _mm_and_ps(_mm_div_ps(turned, scale), _mm_cmpneq_ps(scale, zero));
    }
    alignas(16) float out[4];
    _mm_store_ps(out, p);
    return {out[0], out[1], out[2]};
}
#else
Vector3 Transform::InverseTransformPoint(Vector3 worldPoint) const {
    Vector3 p = parent_ ? parent_->InverseTransformPoint(worldPoint) : worldPoint;
    return DivideScale(Quaternion::Inverse(localRotation) * (p - localPosition), localScale);
}
#endif

Vector3 Transform::InverseTransformDirection(Vector3 worldDirection) const {
    return Quaternion::Inverse(rotation()) * worldDirection;
}

void Transform::Translate(Vector3 translation, Space relativeTo) {
    const Vector3 move = relativeTo == Space::Self ? TransformDirection(translation) : translation;
    SetPosition(position() + move);
}

void Transform::Rotate(Vector3 eulerDegrees, Space relativeTo) {
    const Quaternion turn = Quaternion::Euler(eulerDegrees);
    if (relativeTo == Space::Self) {
        localRotation = localRotation * turn;
    } else {
        SetRotation(turn * rotation());
    }
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
    const Vector3 direction = worldPoint - position();
    if (direction.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(direction, worldUp));
}

// --- Hierarchy ---

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

std::vector<Transform*>& Transform::SiblingList() const {
    return parent_ ? parent_->children_ : gameObject_->scene().roots_;
}

void Transform::Unlink() {
    auto& list = SiblingList();
    // Searched from the back: the pool takes its most recently parked (last) child first.
    auto it = std::find(list.rbegin(), list.rend(), this);
    if (it != list.rend()) list.erase(std::next(it).base());
    parent_ = nullptr;
}

void Transform::LinkUnder(Transform* newParent) {
    parent_ = newParent;
    gameObject_->structureStamp_ = GameObject::NewStamp();
    SiblingList().push_back(this);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent) {
        if (&newParent->gameObject().scene() != &gameObject().scene()) {
            Log::Error("SetParent: '" + gameObject().name + "' cannot move under '" +
                       newParent->gameObject().name + "', which is in another scene");
            return;
        }
        if (newParent->IsChildOf(*this)) {
            Log::Error("SetParent: '" + gameObject().name + "' cannot move under its own descendant '" +
                       newParent->gameObject().name + "'");
            return;
        }
    }
    const Vector3 worldPosition = position();
    const Quaternion worldRotation = rotation();
    const Vector3 worldScale = lossyScale();
    Unlink();
    LinkUnder(newParent);
    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        localScale = parent_ ? DivideScale(worldScale, parent_->lossyScale()) : worldScale;
    }
    gameObject_->RefreshActive();
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    const auto& list = SiblingList();
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto& list = SiblingList();
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(static_cast<int>(SiblingList().size()));
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &ancestor) return true;
    }
    return false;
}

Transform* Transform::Find(std::string_view path) const {
    if (path.empty()) return nullptr;
    const Transform* at = this;
    while (true) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (const Transform* child : at->children_) {
            if (child->gameObject().name == part) {
                next = child;
                break;
            }
        }
        if (!next) return nullptr;
        if (slash == std::string_view::npos) return const_cast<Transform*>(next);
        at = next;
        path.remove_prefix(slash + 1);
    }
}

Transform* Transform::FindDescendant(std::string_view name) const {
    for (Transform* child : children_) {
        if (child->gameObject().name == name) return child;
        if (Transform* found = child->FindDescendant(name)) return found;
    }
    return nullptr;
}

}  // namespace sf
