#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/PhysicsRegistry.h"
#include "platform/physics/Rigidbody.h"

namespace sf {

PhysicsWorld* PhysicsWorld::current_ = nullptr;

namespace {

constexpr float kSlop = 0.005f;          // penetration left alone, so resting contacts stay found
constexpr float kCorrection = 0.4f;      // share of the remaining penetration removed per step
constexpr float kContactOffset = 0.01f;  // contacts are made this far before the surfaces meet

struct StaticShape {
    WorldShape shape;
    float bound;
    int layer;
    float bounciness;
    float friction;
};

struct Contact {
    Vector3 point;
    Vector3 normal;   // from the static shape towards the body
    float depth = 0;  // penetration; negative for a gap still to close
    float bounciness = 0;
    float friction = 0;
    Vector3 r;             // from the body's centre to the point
    float normalMass = 0;  // inverse effective mass along the normal
    float target = 0;      // wanted normal speed after the solve
    float normalImpulse = 0;
    Vector3 frictionImpulse;
};

inline Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Dot(Vector3 a, Vector3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The motion of one dynamic body during a step. The rotation does not change while contacts are
// solved, so the world inverse inertia is worked out once as a matrix.
struct BodyState {
    Vector3 position;
    Quaternion rotation;
    Vector3 velocity;
    Vector3 angularVelocity;
    float inverseMass = 0;
    Vector3 inverseInertiaRows[3];  // world inverse inertia, row by row

    void SetInverseInertia(Vector3 bodyAxes) {
        // R * diag * R^T, built from the rotated unit axes.
        Vector3 axes[3] = {rotation * Vector3::right(), rotation * Vector3::up(),
                           rotation * Vector3::forward()};
        for (int row = 0; row < 3; ++row) {
            Vector3 r;
            for (int col = 0; col < 3; ++col) {
                float sum = 0;
                for (int k = 0; k < 3; ++k) sum += axes[k][row] * bodyAxes[k] * axes[k][col];
                r[col] = sum;
            }
            inverseInertiaRows[row] = r;
        }
    }
    Vector3 InverseInertiaTimes(Vector3 v) const {
        return {Dot(inverseInertiaRows[0], v), Dot(inverseInertiaRows[1], v), Dot(inverseInertiaRows[2], v)};
    }
    Vector3 PointVelocity(Vector3 r) const { return velocity + Cross(angularVelocity, r); }
    void ApplyImpulse(Vector3 impulse, Vector3 r) {
        velocity += impulse * inverseMass;
        angularVelocity += InverseInertiaTimes(Cross(r, impulse));
    }
    // Inverse of the effective mass along `direction` at offset r from the centre.
    float InverseMassAlong(Vector3 direction, Vector3 r) const {
        return inverseMass + Dot(direction, Cross(InverseInertiaTimes(Cross(r, direction)), r));
    }
};

Vector3 SafeInverse(Vector3 v) {
    auto inv = [](float f) { return f > 1e-12f ? 1.f / f : 0.f; };
    return {inv(v.x), inv(v.y), inv(v.z)};
}

void AddContact(std::vector<Contact>& out, const StaticShape& s, float bounciness, float friction,
                Vector3 point, Vector3 normal, float depth) {
    Contact c;
    c.point = point;
    c.normal = normal;
    c.depth = depth;
    c.bounciness = (bounciness + s.bounciness) * 0.5f;
    c.friction = (friction + s.friction) * 0.5f;
    out.push_back(c);
}

// A point of the body (a box corner) against a static shape.
void PointContact(std::vector<Contact>& out, const StaticShape& s, float bounciness, float friction,
                  Vector3 p, float margin) {
    Vector3 q, n;
    float depth = 0;
    if (s.shape.PointQuery(p, q, n, depth)) {
        AddContact(out, s, bounciness, friction, p, n, depth);
        return;
    }
    float gap = (p - q).magnitude();
    if (gap < margin && gap > 1e-7f) AddContact(out, s, bounciness, friction, p, (p - q) / gap, -gap);
}

void SphereContact(std::vector<Contact>& out, const StaticShape& s, float bounciness, float friction,
                   const WorldShape& sphere, float margin) {
    Vector3 c = sphere.center;
    Vector3 q = s.shape.ClosestPoint(c);
    Vector3 off = c - q;
    float length = off.magnitude();
    Vector3 n;
    float depth = 0;
    if (length < 1e-6f) {
        s.shape.NearestExit(c, n, depth);  // centre inside the static shape
        depth += sphere.radius;
    } else {
        n = off / length;
        depth = sphere.radius - length;
        if (depth <= -margin) return;
    }
    AddContact(out, s, bounciness, friction, c - n * sphere.radius, n, depth);
}

// The statics by the ground (x, z) they cover, so that a body looks only at those near it: each
// static sits in every cell its bounding sphere reaches. A query lists, in the order of `statics`,
// every static the plain walk would find within reach, and more; the big ones and any whose place
// is not a number are always listed.
class StaticGrid {
public:
    void Build(const std::vector<StaticShape>& statics);
    // Indexes into the statics, ascending, of those that may lie within `reach` plus their own
    // bound of `center`; false when the walk over all of them must be taken instead.
    bool Near(Vector3 center, float reach, std::vector<int>& out) const;

private:
    static constexpr float kBig = 4;  // statics wider than this are always listed
    static constexpr int kMaxCellsASide = 128;
    // A little over a distance, for the rounding of the distances the walk compares.
    static float Padded(float distance) { return distance * 1.0001f + 1e-3f; }
    // Clamped before the conversion, so that no place (a huge reach, not a number) overflows it.
    static int CellOf(float offset, float cell, int cells) {
        const float c = offset / cell;
        if (!(c > 0)) return 0;
        return c >= static_cast<float>(cells - 1) ? cells - 1 : static_cast<int>(c);
    }
    int CellX(float x) const { return CellOf(x - minX_, cell_, columns_); }
    int CellZ(float z) const { return CellOf(z - minZ_, cell_, rows_); }
    // Calls visit(cell) for the cells within `r` of `center` on the ground.
    template <class Visit>
    void ForCells(Vector3 center, float r, Visit visit) const {
        const int x0 = CellX(center.x - r), x1 = CellX(center.x + r);
        const int z0 = CellZ(center.z - r), z1 = CellZ(center.z + r);
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x) visit(static_cast<std::size_t>(z * columns_ + x));
        }
    }

    float cell_ = 2, minX_ = 0, minZ_ = 0;
    int columns_ = 0, rows_ = 0;
    std::vector<int> start_, items_, always_, fill_;
    std::vector<unsigned char> gridded_;  // per static: 1 when it sits in cells
};

bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

void StaticGrid::Build(const std::vector<StaticShape>& statics) {
    always_.clear();
    items_.clear();
    gridded_.assign(statics.size(), 0);
    bool any = false;
    float maxX = 0, maxZ = 0;
    for (std::size_t i = 0; i < statics.size(); ++i) {
        const StaticShape& s = statics[i];
        if (!Finite(s.shape.center) || !std::isfinite(s.bound) || s.bound > kBig) {
            always_.push_back(static_cast<int>(i));
            continue;
        }
        gridded_[i] = 1;
        const Vector3 c = s.shape.center;
        if (!any) {
            minX_ = maxX = c.x;
            minZ_ = maxZ = c.z;
            any = true;
        }
        minX_ = std::min(minX_, c.x);
        maxX = std::max(maxX, c.x);
        minZ_ = std::min(minZ_, c.z);
        maxZ = std::max(maxZ, c.z);
    }
    const float fit = static_cast<float>(kMaxCellsASide - 1);
    cell_ = std::max({1.0f, (maxX - minX_) / fit, (maxZ - minZ_) / fit});
    columns_ = any ? std::min(kMaxCellsASide, static_cast<int>((maxX - minX_) / cell_) + 1) : 1;
    rows_ = any ? std::min(kMaxCellsASide, static_cast<int>((maxZ - minZ_) / cell_) + 1) : 1;
    const std::size_t cells = static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
    // Cells past the edges clamp to the edge ones, for the statics and the queries alike.
    start_.assign(cells + 1, 0);
    for (std::size_t i = 0; i < statics.size(); ++i) {
        if (gridded_[i]) ForCells(statics[i].shape.center, Padded(statics[i].bound), [&](std::size_t c) { ++start_[c + 1]; });
    }
    for (std::size_t c = 0; c < cells; ++c) start_[c + 1] += start_[c];
    items_.resize(static_cast<std::size_t>(start_[cells]));
    fill_.assign(start_.begin(), start_.end() - 1);
    for (std::size_t i = 0; i < statics.size(); ++i) {
        if (!gridded_[i]) continue;
        ForCells(statics[i].shape.center, Padded(statics[i].bound),
                 [&](std::size_t c) { items_[static_cast<std::size_t>(fill_[c]++)] = static_cast<int>(i); });
    }
}

bool StaticGrid::Near(Vector3 center, float reach, std::vector<int>& out) const {
    const float r = Padded(reach);
    if (!Finite(center) || !std::isfinite(r)) return false;
    out.assign(always_.begin(), always_.end());
    ForCells(center, r, [&](std::size_t cell) {
        out.insert(out.end(), items_.begin() + start_[cell], items_.begin() + start_[cell + 1]);
    });
    // A static spread over several cells comes once.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return true;
}

// Contacts of one collider of a body with the statics: all of them, or those `near` lists.
void FindContacts(std::vector<Contact>& out, const Collider& c, const WorldShape& shape,
                  const std::vector<StaticShape>& statics, const PhysicsWorld& world, float margin,
                  const std::vector<int>* near) {
    float bound = shape.BoundingRadius();
    Vector3 corners[8];
    if (shape.kind == WorldShape::Kind::Box) shape.Corners(corners);
    const std::size_t count = near ? near->size() : statics.size();
    for (std::size_t k = 0; k < count; ++k) {
        const StaticShape& s = statics[near ? static_cast<std::size_t>((*near)[k]) : k];
        if (world.GetIgnoreLayerCollision(c.gameObject().layer, s.layer)) continue;
        float reach = bound + s.bound + margin;
        if ((shape.center - s.shape.center).sqrMagnitude() > reach * reach) continue;
        if (shape.kind == WorldShape::Kind::Sphere) {
            SphereContact(out, s, c.bounciness, c.friction, shape, margin);
        } else {
            for (Vector3 p : corners) PointContact(out, s, c.bounciness, c.friction, p, margin);
        }
    }
}

// A body's contacts: [first, last) of the step's list.
struct ContactRun {
    BodyState* body;
    std::size_t first, last;
};
constexpr std::size_t kGroup = 4;  // bodies solved side by side

#if defined(__SSE2__)
// The solve is most of a step with coins on the field. Each lane does the scalar code's
// operations in its order, so the results are the same bits; lane 3 is unused.
namespace lanes {

inline __m128 Load(Vector3 v) {
    return _mm_setr_ps(v.x, v.y, v.z, 0.f);
}
inline Vector3 Store(__m128 v) {
    alignas(16) float f[4];
    _mm_store_ps(f, v);
    return {f[0], f[1], f[2]};
}
inline __m128 Cross(__m128 a, __m128 b) {
    const __m128 ayzx = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 0, 2, 1));
    const __m128 azxy = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 1, 0, 2));
    const __m128 byzx = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 0, 2, 1));
    const __m128 bzxy = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 1, 0, 2));
    return _mm_sub_ps(_mm_mul_ps(ayzx, bzxy), _mm_mul_ps(azxy, byzx));
}
// (x + y) + z, as the scalar sum runs.
inline float Dot(__m128 a, __m128 b) {
    const __m128 m = _mm_mul_ps(a, b);
    const __m128 xy = _mm_add_ss(m, _mm_shuffle_ps(m, m, _MM_SHUFFLE(1, 1, 1, 1)));
    return _mm_cvtss_f32(_mm_add_ss(xy, _mm_shuffle_ps(m, m, _MM_SHUFFLE(2, 2, 2, 2))));
}
inline __m128 Times(__m128 v, float s) {
    return _mm_mul_ps(v, _mm_set1_ps(s));
}

struct Body {
    __m128 velocity;
    __m128 angularVelocity;
    float inverseMass;
    __m128 columns[3];  // of the world inverse inertia: lane i of column k is row i's entry k

    explicit Body(const BodyState& b)
        : velocity(Load(b.velocity)), angularVelocity(Load(b.angularVelocity)), inverseMass(b.inverseMass) {
        const Vector3* rows = b.inverseInertiaRows;
        for (int k = 0; k < 3; ++k) columns[k] = _mm_setr_ps(rows[0][k], rows[1][k], rows[2][k], 0.f);
    }
    // Row i: (row.x * v.x + row.y * v.y) + row.z * v.z.
    __m128 InverseInertiaTimes(__m128 v) const {
        const __m128 x = _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 0, 0, 0));
        const __m128 y = _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1));
        const __m128 z = _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 2, 2));
        return _mm_add_ps(_mm_add_ps(_mm_mul_ps(columns[0], x), _mm_mul_ps(columns[1], y)),
                          _mm_mul_ps(columns[2], z));
    }
    __m128 PointVelocity(__m128 r) const { return _mm_add_ps(velocity, Cross(angularVelocity, r)); }
    void ApplyImpulse(__m128 impulse, __m128 r) {
        velocity = _mm_add_ps(velocity, Times(impulse, inverseMass));
        angularVelocity = _mm_add_ps(angularVelocity, InverseInertiaTimes(Cross(r, impulse)));
    }
    float InverseMassAlong(__m128 direction, __m128 r) const {
        return inverseMass + Dot(direction, Cross(InverseInertiaTimes(Cross(r, direction)), r));
    }
};

struct SolverContact {
    __m128 r;
    __m128 normal;
    __m128 frictionImpulse;
    float normalMass;
    float target;
    float normalImpulse;
    float friction;
};

void SolveNormal(Body& b, SolverContact& c) {
    if (c.normalMass <= 0) return;
    float vn = Dot(b.PointVelocity(c.r), c.normal);
    float total = std::max(c.normalImpulse + (c.target - vn) / c.normalMass, 0.f);
    float delta = total - c.normalImpulse;
    c.normalImpulse = total;
    b.ApplyImpulse(Times(c.normal, delta), c.r);
}

void SolveFriction(Body& b, SolverContact& c) {
    __m128 v = b.PointVelocity(c.r);
    __m128 tangential = _mm_sub_ps(v, Times(c.normal, Dot(v, c.normal)));
    float speed = std::sqrt(Dot(tangential, tangential));
    if (speed < 1e-7f) return;
    __m128 t = _mm_div_ps(tangential, _mm_set1_ps(speed));
    float k = b.InverseMassAlong(t, c.r);
    if (k <= 0) return;
    // Vector3::ClampMagnitude, step for step.
    __m128 total = _mm_sub_ps(c.frictionImpulse, Times(t, speed / k));
    const float maxLength = c.friction * c.normalImpulse;
    const float sqrLength = Dot(total, total);
    if (sqrLength > maxLength * maxLength) {
        const float length = std::sqrt(sqrLength);
        const __m128 unit =
            length > Vector3::kNormalizeMin ? _mm_div_ps(total, _mm_set1_ps(length)) : _mm_setzero_ps();
        total = Times(unit, maxLength);
    }
    __m128 delta = _mm_sub_ps(total, c.frictionImpulse);
    c.frictionImpulse = total;
    b.ApplyImpulse(delta, c.r);
}

}  // namespace lanes

// Solves up to kGroup bodies side by side. Each body's solve runs through its own contacts in their
// order, as alone; the bodies never touch each other, so interleaving them only lets the processor
// overlap their chains of dependent operations, which alone leave it mostly waiting.
void SolveGroup(const ContactRun* runs, std::size_t count, const std::vector<Contact>& contacts, int iterations,
                std::vector<lanes::SolverContact>& solved) {
    solved.clear();
    std::size_t longest = 0;
    for (std::size_t j = 0; j < count; ++j) {
        for (std::size_t k = runs[j].first; k < runs[j].last; ++k) {
            const Contact& c = contacts[k];
            solved.push_back({lanes::Load(c.r), lanes::Load(c.normal), lanes::Load(c.frictionImpulse), c.normalMass,
                              c.target, c.normalImpulse, c.friction});
        }
        longest = std::max(longest, runs[j].last - runs[j].first);
    }
    lanes::Body bodies[kGroup] = {lanes::Body(*runs[0].body), lanes::Body(*runs[count > 1 ? 1 : 0].body),
                                  lanes::Body(*runs[count > 2 ? 2 : 0].body), lanes::Body(*runs[count > 3 ? 3 : 0].body)};
    lanes::SolverContact* own[kGroup];
    std::size_t sizes[kGroup];
    for (std::size_t j = 0, at = 0; j < count; ++j) {
        own[j] = solved.data() + at;
        sizes[j] = runs[j].last - runs[j].first;
        at += sizes[j];
    }
    for (int i = 0; i < iterations; ++i) {
        for (std::size_t k = 0; k < longest; ++k) {
            for (std::size_t j = 0; j < count; ++j) {
                if (k >= sizes[j]) continue;
                lanes::SolveNormal(bodies[j], own[j][k]);
                lanes::SolveFriction(bodies[j], own[j][k]);
            }
        }
    }
    for (std::size_t j = 0; j < count; ++j) {
        runs[j].body->velocity = lanes::Store(bodies[j].velocity);
        runs[j].body->angularVelocity = lanes::Store(bodies[j].angularVelocity);
    }
}
#else
void SolveNormal(BodyState& b, Contact& c) {
    if (c.normalMass <= 0) return;
    float vn = Dot(b.PointVelocity(c.r), c.normal);
    float total = std::max(c.normalImpulse + (c.target - vn) / c.normalMass, 0.f);
    float delta = total - c.normalImpulse;
    c.normalImpulse = total;
    b.ApplyImpulse(c.normal * delta, c.r);
}

void SolveFriction(BodyState& b, Contact& c) {
    Vector3 v = b.PointVelocity(c.r);
    Vector3 tangential = v - c.normal * Dot(v, c.normal);
    float speed = tangential.magnitude();
    if (speed < 1e-7f) return;
    Vector3 t = tangential / speed;
    float k = b.InverseMassAlong(t, c.r);
    if (k <= 0) return;
    Vector3 total =
        Vector3::ClampMagnitude(c.frictionImpulse - t * (speed / k), c.friction * c.normalImpulse);
    Vector3 delta = total - c.frictionImpulse;
    c.frictionImpulse = total;
    b.ApplyImpulse(delta, c.r);
}

struct SolverContactUnused {};

void SolveGroup(const ContactRun* runs, std::size_t count, std::vector<Contact>& contacts, int iterations,
                std::vector<SolverContactUnused>&) {
    for (std::size_t j = 0; j < count; ++j) {
        for (int i = 0; i < iterations; ++i) {
            for (std::size_t k = runs[j].first; k < runs[j].last; ++k) {
                SolveNormal(*runs[j].body, contacts[k]);
                SolveFriction(*runs[j].body, contacts[k]);
            }
        }
    }
}
#endif

Quaternion Integrate(Quaternion q, Vector3 w, float dt) {
    Quaternion spin(w.x * dt * 0.5f, w.y * dt * 0.5f, w.z * dt * 0.5f, 0);
    Quaternion d = spin * q;
    return Quaternion(q.x + d.x, q.y + d.y, q.z + d.z, q.w + d.w).normalized();
}

bool IsDynamic(const Rigidbody* body) {
    return body && !body->isKinematic && body->isActiveAndEnabled();
}

// Numbers the steps of every world in the run, for the marks on the colliders of moving bodies.
std::uint64_t lastStep = 0;

// Every collider but triggers and those of the moving bodies (marked with this step).
void GatherStatics(std::vector<StaticShape>& statics, std::uint64_t step) {
    statics.clear();
    for (Collider* c : PhysicsRegistry::colliders()) {
        if (c->isTrigger || PhysicsRegistry::MarkedMoving(*c, step)) continue;
        WorldShape shape = c->worldShape();
        statics.push_back({shape, shape.BoundingRadius(), c->gameObject().layer, c->bounciness, c->friction});
    }
}

}  // namespace

struct PhysicsWorld::Scratch {
    std::vector<Rigidbody*> dynamic;
    std::vector<StaticShape> statics;
    StaticGrid grid;
    std::vector<int> near;
    std::vector<Contact> contacts;
#if defined(__SSE2__)
    std::vector<lanes::SolverContact> solved;
#else
    std::vector<SolverContactUnused> solved;
#endif
    std::vector<BodyState> states;            // of each dynamic body, during the step
    std::vector<std::size_t> contactStart;    // where each body's contacts start, and one past the last
    std::vector<const Transform*> movingPlaces;  // the dynamic bodies' transforms, sorted
    std::vector<ContactRun> runs;
    std::vector<Collider*> colliders;  // under the body being looked at
    std::vector<Collider*> own;        // the colliders each body steps with, body after body
    std::vector<std::size_t> ownStart;  // where each body's run in `own` starts, and one past the last
};

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(&engine), scratch_(std::make_unique<Scratch>()) {
    if (current_) throw std::logic_error("PhysicsWorld: a world already exists for this engine");
    current_ = this;
    hookId_ = engine.AddFrameHook(FramePhase::FixedStep,
                                  [this] { Simulate(static_cast<float>(engine_->clock().fixedDeltaTime)); });
}

PhysicsWorld::~PhysicsWorld() {
    // The engine may already be gone when the composition tears down in the other order.
    if (Engine::Exists() && &Engine::Current() == engine_) engine_->RemoveFrameHook(hookId_);
    current_ = nullptr;
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= LayerMask::kLayerCount || b < 0 || b >= LayerMask::kLayerCount) return;
    auto bitA = 1u << a, bitB = 1u << b;
    auto ia = static_cast<std::size_t>(a), ib = static_cast<std::size_t>(b);
    if (ignore) {
        ignoredLayers_[ia] |= bitB;
        ignoredLayers_[ib] |= bitA;
    } else {
        ignoredLayers_[ia] &= ~bitB;
        ignoredLayers_[ib] &= ~bitA;
    }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a >= LayerMask::kLayerCount || b < 0 || b >= LayerMask::kLayerCount) return false;
    return (ignoredLayers_[static_cast<std::size_t>(a)] & (1u << b)) != 0;
}

void PhysicsWorld::GatherOwnColliders(std::uint64_t step) {
    std::vector<Collider*>& own = scratch_->own;
    own.clear();
    scratch_->ownStart.clear();
    for (Rigidbody* body : scratch_->dynamic) {
        scratch_->ownStart.push_back(own.size());
        PhysicsRegistry::CollidersUnder(body->gameObject(), scratch_->colliders);
        const bool dynamicBody = IsDynamic(body);
        for (Collider* c : scratch_->colliders) {
            if (!c->isActiveAndEnabled() || c->attachedRigidbody() != body) continue;
            if (dynamicBody) PhysicsRegistry::MarkMoving(*c, step);
            if (!c->isTrigger) own.push_back(c);
        }
    }
    scratch_->ownStart.push_back(own.size());
}

void PhysicsWorld::Simulate(float dt) {
    if (!(dt > 0)) return;
    // The lists live on between steps, so a step allocates nothing once they have grown.
    std::vector<Rigidbody*>& dynamic = scratch_->dynamic;
    std::vector<StaticShape>& statics = scratch_->statics;
    std::vector<Contact>& contacts = scratch_->contacts;
    dynamic.clear();
    for (Rigidbody* b : PhysicsRegistry::bodies()) {
        if (!b->isKinematic) dynamic.push_back(b);
    }
    if (dynamic.empty()) return;
    const std::uint64_t step = ++lastStep;
    GatherOwnColliders(step);
    // Shots in flight have no collider: with no body to touch them, the statics are not needed.
    const bool touching = !scratch_->own.empty();
    if (touching) {
        GatherStatics(statics, step);
    } else {
        statics.clear();
    }
    // With a few bodies among many statics, a body looks only at the statics near it.
    const bool gridded = touching && dynamic.size() >= 3 && statics.size() >= 64;
    if (gridded) scratch_->grid.Build(statics);

    // A body inside another moves with it, so it must see the other's step first: bodies then
    // step one after the other. Otherwise each body's contacts are found before any body moves
    // (the statics do not move, and no body touches another) and their solves run side by side.
    std::vector<BodyState>& states = scratch_->states;
    std::vector<std::size_t>& contactStart = scratch_->contactStart;
    states.resize(dynamic.size());
    contactStart.assign(dynamic.size() + 1, 0);
    contacts.clear();
    if (!BodiesNested()) {
        for (std::size_t i = 0; i < dynamic.size(); ++i) BeginBody(i, dt, gridded);
        contactStart.back() = contacts.size();
        SolveBodies(0, dynamic.size());
        for (std::size_t i = 0; i < dynamic.size(); ++i) FinishBody(i, dt);
        return;
    }
    for (std::size_t i = 0; i < dynamic.size(); ++i) {
        BeginBody(i, dt, gridded);
        contactStart[i + 1] = contacts.size();
        SolveBodies(i, i + 1);
        FinishBody(i, dt);
    }
}

bool PhysicsWorld::BodiesNested() {
    std::vector<const Transform*>& places = scratch_->movingPlaces;
    places.clear();
    for (Rigidbody* body : scratch_->dynamic) places.push_back(&body->transform());
    std::sort(places.begin(), places.end());
    for (const Transform* place : places) {
        for (const Transform* up = place->parent(); up != nullptr; up = up->parent()) {
            if (std::binary_search(places.begin(), places.end(), up)) return true;
        }
    }
    return false;
}

// Forces and drag, then the body's contacts, appended to the step's list and made ready to solve.
void PhysicsWorld::BeginBody(std::size_t i, float dt, bool gridded) {
    Rigidbody* body = scratch_->dynamic[i];
    std::vector<Contact>& contacts = scratch_->contacts;
    scratch_->contactStart[i] = contacts.size();
    const std::size_t first = scratch_->ownStart[i], last = scratch_->ownStart[i + 1];
    Transform& t = body->transform();
    BodyState& b = scratch_->states[i];
    b = BodyState();
    b.position = t.position();
    b.rotation = t.rotation();
    b.velocity = body->velocity;
    b.angularVelocity = body->angularVelocity;
    b.inverseMass = body->inverseMass();
    // The first collider's shape gives the inertia; the body does not move before its contacts.
    WorldShape firstShape;
    if (first < last) firstShape = scratch_->own[first]->worldShape();
    b.SetInverseInertia(SafeInverse(body->InertiaOf(first < last ? &firstShape : nullptr)));

    b.velocity += (body->useGravity ? gravity : Vector3::zero()) * dt + body->force_ * (b.inverseMass * dt);
    b.angularVelocity += b.InverseInertiaTimes(body->torque_) * dt;
    b.velocity *= std::max(0.f, 1 - body->drag * dt);
    b.angularVelocity *= std::max(0.f, 1 - body->angularDrag * dt);
    body->force_ = body->torque_ = Vector3::zero();

    const std::size_t begin = contacts.size();
    float margin = b.velocity.magnitude() * dt + kContactOffset;
    for (std::size_t k = first; k < last; ++k) {
        const Collider* c = scratch_->own[k];
        const WorldShape shape = k == first ? firstShape : c->worldShape();
        const bool near =
            gridded && scratch_->grid.Near(shape.center, shape.BoundingRadius() + margin, scratch_->near);
        FindContacts(contacts, *c, shape, scratch_->statics, *this, margin, near ? &scratch_->near : nullptr);
    }

    for (std::size_t k = begin; k < contacts.size(); ++k) {
        Contact& c = contacts[k];
        c.r = c.point - b.position;
        c.normalMass = b.InverseMassAlong(c.normal, c.r);
        float vn = Dot(b.PointVelocity(c.r), c.normal);
        bool reaches = c.depth >= 0 || vn * dt < c.depth;
        if (reaches && vn < -bounceThreshold) {
            c.target = -c.bounciness * vn;
        } else if (c.depth < 0) {
            c.target = c.depth / dt;  // may close the gap, no more
        }
    }
}

// The contacts of bodies [from, to), in groups of bodies that have some.
void PhysicsWorld::SolveBodies(std::size_t from, std::size_t to) {
    std::vector<ContactRun>& runs = scratch_->runs;
    runs.clear();
    for (std::size_t i = from; i < to; ++i) {
        const std::size_t first = scratch_->contactStart[i], last = scratch_->contactStart[i + 1];
        if (first < last) runs.push_back({&scratch_->states[i], first, last});
    }
    for (std::size_t g = 0; g < runs.size(); g += kGroup) {
        SolveGroup(runs.data() + g, std::min(kGroup, runs.size() - g), scratch_->contacts, solverIterations,
                   scratch_->solved);
    }
}

// Spin clamped, penetration pushed out, then the new place, turn and motion.
void PhysicsWorld::FinishBody(std::size_t i, float dt) {
    Rigidbody* body = scratch_->dynamic[i];
    BodyState& b = scratch_->states[i];
    Transform& t = body->transform();
    b.angularVelocity = Vector3::ClampMagnitude(b.angularVelocity, body->maxAngularVelocity);
    Vector3 push;
    for (std::size_t k = scratch_->contactStart[i]; k < scratch_->contactStart[i + 1]; ++k) {
        const Contact& c = scratch_->contacts[k];
        float wanted = (c.depth - kSlop) * kCorrection;
        float already = Vector3::Dot(push, c.normal);
        if (wanted > already) push += c.normal * (wanted - already);
    }
    t.SetPosition(b.position + b.velocity * dt + push);
    t.SetRotation(Integrate(b.rotation, b.angularVelocity, dt));
    body->velocity = b.velocity;
    body->angularVelocity = b.angularVelocity;
}

}  // namespace sf
