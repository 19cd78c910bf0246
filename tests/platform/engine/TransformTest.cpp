/*
 * Exercises the transform hierarchy: how local position, rotation and scale combine into world
 * values, how parents and sibling order change, and how paths are searched. The tests build small
 * trees in the fixture's scene, set the local values, then compare what the world getters and
 * setters give with hand-worked numbers. Most comparisons allow a small tolerance, but the last
 * test walks the parent chain itself and demands identical bits. Objects link upwards through
 * parent() and downwards through children(), and reparenting has to keep both sides in step.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <limits>
#include <cstdint>
#include <functional>
#include <random>

#include "EngineFixture.h"

namespace sf::test {
namespace {

using ::testing::ElementsAre;

class TransformTest : public EngineTest {
protected:
    // A null parent puts the object at the root of the fixture's scene. Names need not be unique,
    // so tests hold on to the returned reference instead of looking the object up again.
    Transform& Make(const char* name, Transform* parent = nullptr) {
        return scene().CreateGameObject(name, parent)->transform();
    }
    // Reads the children in sibling order, so one ElementsAre check covers both who is in the list
    // and where.
    static std::vector<std::string> Names(const Transform& t) {
        std::vector<std::string> names;
        for (const Transform* c : t.children()) names.push_back(c->gameObject().name);
        return names;
    }
};

// A failure is reported at the line in this helper, not at the caller, so both vectors are
// printed, and loops add a SCOPED_TRACE to tell which case failed.
void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_TRUE(Vector3::Approximately(actual, expected, 1e-4f))
        << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs (" << expected.x << ", "
        << expected.y << ", " << expected.z << ")";
}

// One parent setup and one child offset, with the world position they must produce. The parent's
// scales are non-zero on every axis, because the test also runs the case backwards and a flattened
// axis could not be recovered.
struct ChainCase {
    const char* name;
    Vector3 parentPosition;
    Vector3 parentEuler;
    Vector3 parentScale;
    Vector3 childLocal;
    Vector3 expectedWorld;
};

// Scale applies first, then the turn, then the offset. In the last case (0, 0, 1) is scaled to (0,
// 0, 2), turned by 90 about y to (2, 0, 0) and moved by 10 to (12, 0, 0).
TEST_F(TransformTest, WorldValuesGoThroughTheParentChain) {
    const ChainCase cases[] = {
        {"moved", {1, 2, 3}, {0, 0, 0}, {1, 1, 1}, {1, 0, 0}, {2, 2, 3}},
        {"turned 90 about y", {0, 0, 0}, {0, 90, 0}, {1, 1, 1}, {0, 0, 1}, {1, 0, 0}},
        {"scaled", {0, 0, 0}, {0, 0, 0}, {2, 3, 4}, {1, 1, 1}, {2, 3, 4}},
        {"all three", {10, 0, 0}, {0, 90, 0}, {2, 2, 2}, {0, 0, 1}, {12, 0, 0}},
    };
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one scene, so a fresh chain is made each time and nothing carries over
        // from the previous parent. The extra root above the parent makes the walk go through two
        // ancestors.
        Transform& root = Make("root");
        Transform& parent = Make("parent", &root);
        Transform& child = Make("child", &parent);
        root.localPosition = {0, 0, 0};
        parent.localPosition = c.parentPosition;
        parent.SetLocalEulerAngles(c.parentEuler);
        parent.localScale = c.parentScale;
        child.localPosition = c.childLocal;
        ExpectNear(child.position(), c.expectedWorld);
        ExpectNear(child.InverseTransformPoint(child.position()), {0, 0, 0});
        ExpectNear(parent.InverseTransformPoint(c.expectedWorld), c.childLocal);

        // Setting the world position round-trips through the chain.
        child.SetPosition({7, 8, 9});
        ExpectNear(child.position(), {7, 8, 9});
    }
}

TEST_F(TransformTest, WorldRotationComposesAndCanBeSet) {
    Transform& parent = Make("parent");
    Transform& child = Make("child", &parent);
    parent.SetLocalEulerAngles({0, 90, 0});
    child.SetLocalEulerAngles({0, 45, 0});
    ExpectNear(child.eulerAngles(), {0, 135, 0});
    ExpectNear(child.forward(), Quaternion::Euler(0, 135, 0) * Vector3::forward());

    // Setting a world rotation has to cancel the parent's yaw of 90, which leaves a local yaw of
    // -90. Euler angles are reported from 0 up to 360, hence 270.
    child.SetRotation(Quaternion::identity());
    ExpectNear(child.forward(), {0, 0, 1});
    ExpectNear(child.localEulerAngles(), {0, 270, 0});

    child.LookAt(child.position() + Vector3{1, 0, 0});
    ExpectNear(child.forward(), {1, 0, 0});
    child.SetForward({0, 0, -1});
    ExpectNear(child.forward(), {0, 0, -1});
}

TEST_F(TransformTest, TranslateAndRotateInSelfOrWorldSpace) {
    Transform& t = Make("t");
    t.SetEulerAngles({0, 90, 0});  // forward is world +x
    // Without a space argument the step is taken along the object's own axes, so local +z becomes
    // world +x here.
    t.Translate({0, 0, 1});
    ExpectNear(t.position(), {1, 0, 0});
    t.Translate({0, 0, 1}, Space::World);
    ExpectNear(t.position(), {1, 0, 1});

    t.Rotate({0, 90, 0});
    ExpectNear(t.forward(), {0, 0, -1});
    t.SetRotation(Quaternion::Euler(90, 0, 0));  // forward is world down
    t.Rotate({0, 90, 0}, Space::World);          // about world up: still down
    ExpectNear(t.forward(), {0, -1, 0});
}

TEST_F(TransformTest, SetParentKeepsWorldValuesUnlessAskedNotTo) {
    Transform& parent = Make("parent");
    parent.localPosition = {5, 0, 0};
    parent.SetLocalEulerAngles({0, 90, 0});
    parent.localScale = {2, 2, 2};
    Transform& kept = Make("kept");
    kept.localPosition = {1, 2, 3};
    kept.SetEulerAngles({0, 30, 0});
    Transform& local = Make("local");
    local.localPosition = {1, 2, 3};

    // By default the world values stay and the local ones are recomputed. The parent scales by 2
    // evenly, so a world scale of 1 can still be expressed below it.
    kept.SetParent(&parent);
    ExpectNear(kept.position(), {1, 2, 3});
    ExpectNear(kept.eulerAngles(), {0, 30, 0});
    ExpectNear(kept.lossyScale(), {1, 1, 1});

    // With false the local values stay and the object jumps in the world: (1, 2, 3) is scaled to
    // (2, 4, 6), turned to (6, 4, -2) and moved to (11, 4, -2).
    local.SetParent(&parent, false);
    EXPECT_EQ(local.localPosition, Vector3(1, 2, 3));
    ExpectNear(local.position(), parent.TransformPoint({1, 2, 3}));

    // At the root, local and world values are the same, so the local position must come back to
    // where it started.
    kept.SetParent(nullptr);
    ExpectNear(kept.localPosition, {1, 2, 3});
    EXPECT_EQ(kept.parent(), nullptr);
}

TEST_F(TransformTest, ChildrenKeepTheirOrder) {
    Transform& parent = Make("parent");
    Make("a", &parent);
    Transform& b = Make("b", &parent);
    Make("c", &parent);
    EXPECT_THAT(Names(parent), ElementsAre("a", "b", "c"));
    EXPECT_EQ(b.GetSiblingIndex(), 1);

    b.SetAsFirstSibling();
    EXPECT_THAT(Names(parent), ElementsAre("b", "a", "c"));
    b.SetAsLastSibling();
    EXPECT_THAT(Names(parent), ElementsAre("a", "c", "b"));
    // The index counts places in the resulting list: from a, c, b, moving b to 1 puts it before c.
    b.SetSiblingIndex(1);
    EXPECT_THAT(Names(parent), ElementsAre("a", "b", "c"));
    EXPECT_EQ(parent.GetChild(2)->gameObject().name, "c");
    EXPECT_EQ(parent.GetChild(3), nullptr);

    Transform& other = Make("other");
    // Changing parents must also take the child out of the old list and close the gap, not just
    // add it to the new one.
    b.SetParent(&other);
    EXPECT_THAT(Names(parent), ElementsAre("a", "c"));
    EXPECT_EQ(other.childCount(), 1);
}

// Two objects are called target, at different depths, so the result shows which search order was
// used. Find walks one level of direct children per path part, while FindDescendant searches whole
// subtrees.
TEST_F(TransformTest, FindByPathAndDescendantDepthFirst) {
    Transform& root = Make("root");
    Transform& a = Make("a", &root);
    Transform& deep = Make("target", &Make("x", &a));
    Transform& b = Make("b", &root);
    Make("target", &b);
    a.gameObject().SetActive(false);  // inactive objects are still found

    EXPECT_EQ(root.Find("a/x/target"), &deep);
    EXPECT_EQ(root.Find("b"), &b);
    EXPECT_EQ(root.Find("target"), nullptr);  // only direct children
    EXPECT_EQ(root.Find("a/missing"), nullptr);
    EXPECT_EQ(root.Find(""), nullptr);
    EXPECT_EQ(root.FindDescendant("target"), &deep);  // a's subtree comes before b
    EXPECT_EQ(root.FindDescendant("root"), nullptr);  // not itself
}

TEST_F(TransformTest, BadParentsAreRefused) {
    Transform& parent = Make("parent");
    Transform& child = Make("child", &parent);
    Scene& other = engine.CreateScene("other");
    Transform& stranger = other.CreateGameObject("stranger")->transform();

    parent.SetParent(&child);  // would make a loop
    EXPECT_EQ(parent.parent(), nullptr);
    child.SetParent(&stranger);  // another scene
    EXPECT_EQ(child.parent(), &parent);
    // A refused call leaves the old parent in place and logs one line, so two refusals give two
    // lines.
    EXPECT_EQ(logLines.size(), 2u);
}

// World points, local points and turns must keep the exact bits of the plain formulas, whatever the chain holds: a change
// here moves every soldier and with it every battle. Checked against the formula walked in the
// test, over random chains with turns, mirrored and zero scales, signed zeros and infinite points.
TEST_F(TransformTest, WorldPointsAndTurnsGiveTheBitsOfThePlainFormulas) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> coord(-50, 50);
    std::uniform_real_distribution<float> angle(-180, 180);
    const float scales[] = {1, 1, 1, 2.5f, -1, 0, 0.3f};
    const float zeros[] = {0.f, -0.f};
    // Walks from the transform up to the root, scaling, turning and offsetting at each level.
    // Float arithmetic rounds after each operation, so regrouping these steps could change the
    // last bits.
    auto plain = [](const Transform& t, Vector3 p) {
        for (const Transform* at = &t; at; at = at->parent()) {
            p = at->localRotation * Vector3::Scale(at->localScale, p) + at->localPosition;
        }
        return p;
    };
    // Root first: divide by each scale axis (a zero one gives 0) after undoing the turn and offset.
    std::function<Vector3(const Transform&, Vector3)> plainInverse = [&](const Transform& t, Vector3 p) {
        if (t.parent()) p = plainInverse(*t.parent(), p);
        const Vector3 v = Quaternion::Inverse(t.localRotation) * (p - t.localPosition);
        auto divide = [](float a, float s) { return s != 0 ? a / s : 0.f; };
        return Vector3{divide(v.x, t.localScale.x), divide(v.y, t.localScale.y), divide(v.z, t.localScale.z)};
    };
    // Compares bit patterns because == on floats treats 0 and -0 as equal and a NaN as unequal to
    // itself, and an infinite point times a zero scale gives a NaN.
    auto bits = [](Vector3 v) {
        return std::array<std::uint32_t, 3>{std::bit_cast<std::uint32_t>(v.x), std::bit_cast<std::uint32_t>(v.y),
                                            std::bit_cast<std::uint32_t>(v.z)};
    };
    for (int chain = 0; chain < 200; ++chain) {
        Transform* t = nullptr;
        // Depths run from 1 to 5, so a lone root is covered as well as long chains.
        const int depth = 1 + chain % 5;
        for (int level = 0; level < depth; ++level) {
            t = &Make("level", t);
            // Kind 0 has a signed-zero offset and 1 a random one, both without turn or scale; 2
            // adds a turn, and 3 a turn and a scale. Plain levels thus get mixed with full ones in
            // the same chain.
            const int kind = static_cast<int>(rng() % 4);
            t->localPosition = kind == 0 ? Vector3{zeros[rng() % 2], zeros[rng() % 2], zeros[rng() % 2]}
                                         : Vector3{coord(rng), coord(rng), coord(rng)};
            if (kind >= 2) t->localRotation = Quaternion::Euler({angle(rng), angle(rng), angle(rng)});
            if (kind == 3) t->localScale = {scales[rng() % 7], scales[rng() % 7], scales[rng() % 7]};
        }
        const float inf = std::numeric_limits<float>::infinity();
        const Vector3 points[] = {{},
                                  {-0.f, 0, -0.f},
                                  {0, -3, -0.f},
                                  {-0.f, 2, 0},
                                  {4, -0.f, -0.f},
                                  {-1, 0, 5},
                                  {coord(rng), coord(rng), coord(rng)},
                                  {inf, 2, -inf}};
        for (Vector3 p : points) {
            EXPECT_EQ(bits(t->TransformPoint(p)), bits(plain(*t, p))) << "chain " << chain;
            // A root has no parent to map its position through, so this check applies from the
            // second level down.
            if (t->parent()) {
                EXPECT_EQ(bits(t->position()), bits(plain(*t->parent(), t->localPosition)));
            }
            EXPECT_EQ(bits(t->InverseTransformPoint(p)), bits(plainInverse(*t, p))) << "chain " << chain;
        }
        // Starts with the innermost turn and multiplies each ancestor on from the left. Quaternion
        // products in floats depend on the grouping, so the same order is needed to get the same
        // bits.
        Quaternion turn = t->localRotation;
        for (const Transform* at = t->parent(); at; at = at->parent()) turn = at->localRotation * turn;
        const Quaternion got = t->rotation();
        EXPECT_EQ((std::array<std::uint32_t, 4>{std::bit_cast<std::uint32_t>(got.x), std::bit_cast<std::uint32_t>(got.y),
                                                std::bit_cast<std::uint32_t>(got.z), std::bit_cast<std::uint32_t>(got.w)}),
                  (std::array<std::uint32_t, 4>{std::bit_cast<std::uint32_t>(turn.x), std::bit_cast<std::uint32_t>(turn.y),
                                                std::bit_cast<std::uint32_t>(turn.z), std::bit_cast<std::uint32_t>(turn.w)}))
            << "chain " << chain;
    }
}

}  // namespace
}  // namespace sf::test
