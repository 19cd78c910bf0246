/*
 * Checks how templates are copied and how the pool reuses those copies. The fixture builds a
 * template whose Squad points at its own child, at a sibling component and at an object outside.
 * Spawn makes a copy or takes a parked one, and Recycle deactivates it and parks it for the next
 * Spawn of the same template. The tests compare a copy with the template to see which values and
 * pointers came along.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "EngineFixture.h"

namespace sf::test {
namespace {

using ::testing::ElementsAre;

// Plain data, as spawners fill it.
class Stats : public ComponentOf<Stats, Component> {
public:
    float hp = 10;
    std::vector<int> priorities;
};

// Holds references that must follow the copy: its own child, a sibling component, and an outside object.
class Squad : public ComponentOf<Squad> {
public:
    Transform* soldierParent = nullptr;
    Stats* stats = nullptr;
    GameObject* field = nullptr;
    int enables = 0;
    // Runs downwards: after one OnDisable it is -1, which is the value the recycling test expects.
    int disables = 0;

    // A copied pointer still refers to the template's objects. Map turns it into the matching
    // object of the copy, and returns it unchanged if it lies outside the copied hierarchy.
    void RemapReferences(const CloneMap& map) override {
        soldierParent = map.Map(soldierParent);
        stats = map.Map(stats);
        field = map.Map(field);
    }

protected:
    void OnEnable() override { ++enables; }
    void OnDisable() override { --disables; }
};

// A derived behaviour, copied through its own ComponentOf.
class Unit : public Behaviour {
public:
    int kind = 0;
};
class Archer : public ComponentOf<Archer, Unit> {
public:
    float range = 5;
};

class PoolTest : public EngineTest {
protected:
    PoolTest() {
        prefab = scene().CreateTemplate("squad");
        prefab->tag = "Squad";
        prefab->layer = 3;
        // Created under the template, so it belongs to it and is copied along with it.
        GameObject* soldiers = scene().CreateGameObject("soldiers", &prefab->transform());
        soldiers->transform().localPosition = {0, 1, 0};
        stats = prefab->AddComponent<Stats>();
        squad = prefab->AddComponent<Squad>();
        squad->soldierParent = &soldiers->transform();
        squad->stats = stats;
        field = scene().CreateGameObject("field");
        squad->field = field;
    }
    GameObject* prefab;
    // These pointers refer to the template's components. A test has to fetch a copy's own with
    // GetComponent.
    Stats* stats;
    Squad* squad;
    GameObject* field;
    ObjectPool& pool = ObjectPool::Instance();
    std::vector<std::string> events;
};

TEST_F(PoolTest, CopyCarriesTheTemplatesCurrentValuesAndRemapsReferences) {
    Frames(1);
    // Differs from the default of 10, so the copy cannot pass by being freshly constructed.
    stats->hp = 42;  // set after start-up, as the game fills templates
    stats->priorities = {3, 1};

    GameObject* copy = pool.Spawn(*prefab, &field->transform());
    ASSERT_NE(copy, prefab);
    EXPECT_FALSE(copy->isTemplate());
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_EQ(copy->tag, "Squad");
    EXPECT_EQ(copy->layer, 3);
    auto* copiedStats = copy->GetComponent<Stats>();
    EXPECT_EQ(copiedStats->hp, 42);
    EXPECT_THAT(copiedStats->priorities, ElementsAre(3, 1));

    auto* copiedSquad = copy->GetComponent<Squad>();
    ASSERT_EQ(copy->transform().childCount(), 1);
    EXPECT_EQ(copiedSquad->soldierParent, copy->transform().GetChild(0));
    EXPECT_EQ(copiedSquad->soldierParent->localPosition, Vector3(0, 1, 0));
    EXPECT_EQ(copiedSquad->stats, copiedStats);
    EXPECT_EQ(copiedSquad->field, field);                              // outside the copy: unchanged
    EXPECT_EQ(squad->soldierParent, prefab->transform().GetChild(0));  // the template is untouched
}

TEST_F(PoolTest, RecycledObjectIsReusedWithCallbacksEachTime) {
    GameObject* first = pool.Spawn(*prefab, Vector3{1, 0, 2}, Quaternion::identity(), &field->transform());
    auto* s = first->GetComponent<Squad>();
    // The template's callbacks never run, so its counter is still 0 when copied and this 1 is the
    // copy's own.
    EXPECT_EQ(s->enables, 1);
    EXPECT_TRUE(pool.IsSpawned(*first));

    pool.Recycle(*first);
    EXPECT_FALSE(first->activeInHierarchy());
    EXPECT_FALSE(pool.IsSpawned(*first));
    EXPECT_EQ(s->disables, -1);
    pool.Recycle(*first);  // twice is harmless
    EXPECT_EQ(pool.parkedCount(*prefab), 1u);

    // The pointer was remapped when the copy was made, so this changes the copy's Stats and not
    // the template's.
    s->stats->hp = 1;  // a reused copy keeps what its last life left
    // Moves the parent to tell local from world space: local x 3 under a parent at 10 gives world
    // x 13.
    field->transform().localPosition = {10, 0, 0};
    GameObject* second = pool.Spawn(*prefab, Vector3{3, 0, 4}, Quaternion::identity(), &field->transform());
    EXPECT_EQ(second, first);
    EXPECT_EQ(s->enables, 2);
    EXPECT_EQ(s->stats->hp, 1);
    EXPECT_EQ(second->transform().parent(), &field->transform());
    EXPECT_EQ(second->transform().localPosition, Vector3(3, 0, 4));  // local to the parent
    EXPECT_EQ(second->transform().position(), Vector3(13, 0, 4));
    EXPECT_EQ(pool.parkedCount(*prefab), 0u);
}

TEST_F(PoolTest, SpawnByComponentReturnsTheCopysComponent) {
    // Given a component, the pool copies its whole object and returns the matching component of
    // the copy. No parent is named, so the copy lands in the active scene.
    Squad* copy = pool.Spawn(*squad);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, squad);
    EXPECT_EQ(&copy->gameObject().scene(), &engine.activeScene());
    EXPECT_EQ(copy->soldierParent->parent(), &copy->transform());
}

TEST_F(PoolTest, RecyclingSomethingNotSpawnedOnlyDeactivates) {
    pool.Recycle(*field);
    EXPECT_FALSE(field->activeSelf());
    EXPECT_EQ(field->transform().parent(), nullptr);
    EXPECT_TRUE(LoggedContaining("not spawned by the pool"));
}

TEST_F(PoolTest, RoutinesStopOnRecycle) {
    GameObject* copy = pool.Spawn(*prefab);
    auto* s = copy->GetComponent<Squad>();
    bool finished = false;
    // The closure is a temporary that dies with this statement, so the flag is passed as a
    // parameter, which the coroutine keeps in its own frame. A capture would dangle after the
    // first wait.
    CoroutineHandle h = s->StartCoroutine([](bool* done) -> Coroutine {
        co_await WaitForSeconds{0.1f};
        *done = true;
    }(&finished));
    pool.Recycle(*copy);
    EXPECT_FALSE(s->IsRunning(h));
    // 0.1 s is 6 frames, so a routine that had survived would have finished by now.
    Frames(20);
    EXPECT_FALSE(finished);
}

TEST_F(PoolTest, UnloadingTheSceneForgetsParkedObjects) {
    Scene& level = engine.CreateScene("level");
    GameObject* parent = level.CreateGameObject("troops");
    pool.Recycle(*pool.Spawn(*prefab, &parent->transform()));
    EXPECT_EQ(pool.parkedCount(*prefab), 1u);
    // The parked copy goes with its scene. If the pool still listed it, the next Spawn would hand
    // out a destroyed object.
    engine.UnloadScene(level);
    EXPECT_EQ(pool.parkedCount(*prefab), 0u);
    GameObject* fresh = pool.Spawn(*prefab);
    EXPECT_EQ(&fresh->scene(), &scene());
}

TEST_F(PoolTest, InstantiatedHierarchyComesToLifeAsAWhole) {
    GameObject* proto = scene().CreateTemplate("proto");
    GameObject* child = scene().CreateGameObject("child", &proto->transform());
    GameObject* off = scene().CreateGameObject("off", &proto->transform());
    off->SetActive(false);
    proto->AddComponent<Recorder>(&events, "root");
    child->AddComponent<Recorder>(&events, "child");
    off->AddComponent<Recorder>(&events, "off");

    GameObject* copy = Instantiate(*proto, Vector3{5, 0, 0}, Quaternion::Euler(0, 90, 0));
    // The template's recorders stay silent, so these entries come from the copy. The inactive part
    // gets no Awake.
    EXPECT_THAT(events, ElementsAre("root:Awake", "root:OnEnable", "child:Awake", "child:OnEnable"));
    EXPECT_FALSE(copy->transform().Find("off")->gameObject().activeSelf());
    EXPECT_TRUE(Vector3::Approximately(copy->transform().position(), {5, 0, 0}));
    // A turn of 90 degrees about y takes forward from z to x. The comparison is approximate
    // because of rounding in the rotation.
    EXPECT_TRUE(Vector3::Approximately(copy->transform().forward(), {1, 0, 0}));
}

TEST_F(PoolTest, DerivedBehaviourCopiesBaseAndOwnFields) {
    GameObject* proto = scene().CreateTemplate("archer");
    auto* archer = proto->AddComponent<Archer>();
    archer->kind = 4;
    archer->range = 9;
    archer->SetEnabled(false);
    // Looked up by the base type, yet the object found is a full Archer, which makes the cast
    // below valid.
    auto* copy = Instantiate(*proto)->GetComponent<Unit>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->kind, 4);
    EXPECT_EQ(static_cast<Archer*>(copy)->range, 9);
    EXPECT_FALSE(copy->enabled());
}

}  // namespace
}  // namespace sf::test
