/*
 * Pins down which callbacks a component gets, and in which order, while objects are activated,
 * moved, disabled, destroyed or unloaded. Recorders write labelled entries into one list, and Take
 * returns and empties it, so each check sees just what happened since the one before. A bare Take
 * discards set-up noise. Frames are 1/60 s against a fixed step of 0.02 s, so whether FixedUpdate
 * appears depends on how many frames have already run in the test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "EngineFixture.h"

namespace sf::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class LifecycleTest : public EngineTest {
protected:
    std::vector<std::string> events;
    // Events since the last call.
    std::vector<std::string> Take() { return std::exchange(events, {}); }
};

TEST_F(LifecycleTest, CallbacksRunInLifecycleOrder) {
    GameObject* go = scene().CreateGameObject("unit");
    go->AddComponent<Recorder>(&events, "a");
    EXPECT_THAT(Take(), ElementsAre("a:Awake", "a:OnEnable"));

    Frames(1);  // 1/60 s: not yet a 0.02 s fixed step
    EXPECT_THAT(Take(), ElementsAre("a:Start", "a:Update", "a:LateUpdate"));
    // The accumulator now holds 2/60 = 0.033 s, enough for one fixed step, with 0.013 s left over.
    Frames(1);
    EXPECT_THAT(Take(), ElementsAre("a:FixedUpdate", "a:Update", "a:LateUpdate"));

    go->SetActive(false);
    EXPECT_THAT(Take(), ElementsAre("a:OnDisable"));
    Frames(1);
    EXPECT_THAT(Take(), IsEmpty());
    go->SetActive(true);  // no second Awake or Start
    EXPECT_THAT(Take(), ElementsAre("a:OnEnable"));

    // Outside a frame the unload happens at once, so the callbacks are there without another step.
    engine.UnloadScene(scene());
    EXPECT_THAT(Take(), ElementsAre("a:OnDisable", "a:OnDestroy"));
}

TEST_F(LifecycleTest, HierarchyComesToLifeParentFirst) {
    GameObject* parent = scene().CreateGameObject("parent");
    parent->SetActive(false);
    GameObject* child = scene().CreateGameObject("child", &parent->transform());
    parent->AddComponent<Recorder>(&events, "p1");
    parent->AddComponent<Recorder>(&events, "p2");
    child->AddComponent<Recorder>(&events, "c");
    EXPECT_THAT(Take(), IsEmpty());  // nothing awakes on an inactive object
    // activeSelf is the object's own flag, while activeInHierarchy also needs its parents to be
    // active.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());

    parent->SetActive(true);
    // Each component gets Awake and OnEnable together before the next one starts. The parent's
    // components go first, in the order they were added, then the child's.
    EXPECT_THAT(Take(),
                ElementsAre("p1:Awake", "p1:OnEnable", "p2:Awake", "p2:OnEnable", "c:Awake", "c:OnEnable"));

    parent->SetActive(false);
    // Deactivation walks the hierarchy in the same order, not in reverse.
    EXPECT_THAT(Take(), ElementsAre("p1:OnDisable", "p2:OnDisable", "c:OnDisable"));
}

TEST_F(LifecycleTest, ReparentingFollowsTheNewParentsActiveState) {
    GameObject* holder = scene().CreateGameObject("holder");
    holder->SetActive(false);
    GameObject* field = scene().CreateGameObject("field");
    GameObject* unit = scene().CreateGameObject("unit", &field->transform());
    unit->AddComponent<Recorder>(&events, "u");
    Take();

    // The unit's own flag stays on. Moving it under an inactive holder is enough to disable it,
    // and moving it back enables it with no second Awake.
    unit->transform().SetParent(&holder->transform());
    EXPECT_FALSE(unit->activeInHierarchy());
    EXPECT_THAT(Take(), ElementsAre("u:OnDisable"));
    unit->transform().SetParent(&field->transform());
    EXPECT_TRUE(unit->activeInHierarchy());
    EXPECT_THAT(Take(), ElementsAre("u:OnEnable"));
}

TEST_F(LifecycleTest, DisabledBehaviourKeepsItsStartUntilEnabled) {
    GameObject* go = scene().CreateGameObject("unit");
    auto* r = go->AddComponent<Recorder>(&events, "a");
    // Disabled before any frame has run, so Start is still owed when it is enabled again.
    r->SetEnabled(false);
    Take();
    Frames(3);
    EXPECT_THAT(Take(), ElementsAre());
    EXPECT_FALSE(r->isActiveAndEnabled());

    r->SetEnabled(true);
    EXPECT_THAT(Take(), ElementsAre("a:OnEnable"));
    // After three frames 0.01 s is left in the accumulator, and this frame brings it to 0.027 s,
    // so one fixed step runs. Start still comes before it.
    Frames(1);
    EXPECT_THAT(Take(), ElementsAre("a:Start", "a:FixedUpdate", "a:Update", "a:LateUpdate"));
}

TEST_F(LifecycleTest, AwakeOnInactiveObjectWaitsForActivationAndDisabledOnesGetNoOnEnable) {
    GameObject* go = scene().CreateGameObject("unit");
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>(&events, "a");
    r->SetEnabled(false);
    go->SetActive(true);
    // Awake depends on the object being active and not on the enabled flag. OnEnable needs both.
    EXPECT_THAT(Take(), ElementsAre("a:Awake"));
}

TEST_F(LifecycleTest, UpdateFollowsExecutionOrderThenFirstEnable) {
    GameObject* go = scene().CreateGameObject("unit");
    // Added first but with the highest order, so it must come out last. The lower the number, the
    // earlier the Update.
    auto* late = go->AddComponent<Recorder>(&events, "late", 5);
    go->AddComponent<Recorder>(&events, "early", -1);
    go->AddComponent<Recorder>(&events, "zeroA", 0);
    go->AddComponent<Recorder>(&events, "zeroB", 0);
    auto* other = scene().CreateGameObject("other");
    auto* zeroC = other->AddComponent<Recorder>(&events, "zeroC", 0);
    // Re-enabling keeps the place of the first enable.
    zeroC->SetEnabled(false);
    zeroC->SetEnabled(true);
    late->SetEnabled(false);
    late->SetEnabled(true);
    Frames(1);
    std::vector<std::string> updates;
    for (const auto& e : Take()) {
        // The colon matters: without it, LateUpdate and FixedUpdate entries would match as well.
        if (e.ends_with(":Update")) updates.push_back(e);
    }
    EXPECT_THAT(updates,
                ElementsAre("early:Update", "zeroA:Update", "zeroB:Update", "zeroC:Update", "late:Update"));
}

// Changes its neighbours while the Update pass runs.
class Meddler : public ComponentOf<Meddler> {
public:
    Behaviour* disableDuringUpdate = nullptr;
    std::vector<std::string>* events = nullptr;
    GameObject* spawned = nullptr;

protected:
    void Update() override {
        if (disableDuringUpdate) disableDuringUpdate->SetEnabled(false);
        // Cleared so that the neighbour is disabled once and not again in later frames.
        disableDuringUpdate = nullptr;
        // The pointer also marks that the object exists, so one is made in the first Update and
        // none afterwards.
        if (!spawned) {
            spawned = gameObject().scene().CreateGameObject("spawned");
            spawned->AddComponent<Recorder>(events, "new");
        }
    }
};

TEST_F(LifecycleTest, ChangesDuringUpdatePassTakeEffectSafely) {
    GameObject* go = scene().CreateGameObject("unit");
    // Added before the victim, so its Update comes first in the pass and the victim is disabled
    // before its turn.
    auto* meddler = go->AddComponent<Meddler>();
    meddler->events = &events;
    auto* victim = go->AddComponent<Recorder>(&events, "victim");
    meddler->disableDuringUpdate = victim;
    Take();

    Frames(1);
    // The victim is skipped the moment it is disabled; the new one waits for the next frame.
    EXPECT_THAT(Take(), ElementsAre("victim:Start", "victim:OnDisable", "new:Awake", "new:OnEnable"));
    Frames(1);
    EXPECT_THAT(Take(), ElementsAre("new:Start", "new:FixedUpdate", "new:Update", "new:LateUpdate"));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrame) {
    // Writes a plain line without a label, which shows where in the Update pass the request was
    // made.
    struct SelfDestroyer : ComponentOf<SelfDestroyer> {
        std::vector<std::string>* events = nullptr;
        void Update() override {
            events->push_back("destroy asked");
            Destroy(gameObject());
        }
    };
    GameObject* go = scene().CreateGameObject("unit");
    GameObject* child = scene().CreateGameObject("child", &go->transform());
    go->AddComponent<SelfDestroyer>()->events = &events;
    go->AddComponent<Recorder>(&events, "a");
    child->AddComponent<Recorder>(&events, "c");
    Take();
    // Taken with both objects in the scene. Destroying the parent takes the child along, hence the
    // 2 below.
    const std::size_t before = scene().objectCount();

    Frames(1);
    // The object still finishes its Update and LateUpdate. At the end OnDisable runs through the
    // whole hierarchy before the first OnDestroy.
    EXPECT_THAT(Take(),
                ElementsAre("a:Start", "c:Start", "destroy asked", "a:Update", "c:Update", "a:LateUpdate",
                            "c:LateUpdate", "a:OnDisable", "c:OnDisable", "a:OnDestroy", "c:OnDestroy"));
    EXPECT_EQ(scene().objectCount(), before - 2);
    Frames(2);
    EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(LifecycleTest, TemplateComponentsNeverRun) {
    GameObject* prefab = scene().CreateTemplate("prefab");
    // Parenting under a template is enough to make this object part of it, so its component stays
    // silent too.
    GameObject* part = scene().CreateGameObject("part", &prefab->transform());
    prefab->AddComponent<Recorder>(&events, "t");
    part->AddComponent<Recorder>(&events, "tc");
    prefab->SetActive(true);  // a template stays a prototype
    Frames(2);
    EXPECT_THAT(Take(), IsEmpty());
    EXPECT_TRUE(prefab->isTemplate());
    EXPECT_TRUE(part->isTemplate());
    EXPECT_FALSE(part->activeInHierarchy());
}

TEST_F(LifecycleTest, UnloadKeepsPersistentObjectsAndStopsTheRest) {
    Scene& level = engine.CreateScene("level");
    engine.SetActiveScene(level);
    GameObject* keeper = level.CreateGameObject("controller");
    keeper->AddComponent<Recorder>(&events, "keep");
    // Moves the keeper into the persistent scene, which is why unloading its first home leaves it
    // alone.
    engine.DontDestroyOnLoad(*keeper);
    GameObject* unit = level.CreateGameObject("unit");
    unit->AddComponent<Recorder>(&events, "unit");
    // Drops the Awake and OnEnable entries. No frame has run yet, so both Starts are still to
    // come.
    Take();

    engine.UnloadScene(level);
    EXPECT_THAT(Take(), ElementsAre("unit:OnDisable", "unit:OnDestroy"));
    EXPECT_EQ(engine.FindScene("level"), nullptr);
    EXPECT_EQ(&keeper->scene(), &engine.persistentScene());
    // With the active scene gone another one takes its place, and it must not be the persistent
    // one.
    EXPECT_NE(&engine.activeScene(), &engine.persistentScene());
    Frames(1);
    EXPECT_THAT(Take(), ElementsAre("keep:Start", "keep:Update", "keep:LateUpdate"));
}

TEST_F(LifecycleTest, UnloadAskedDuringAFrameWaitsForItsEnd) {
    struct Unloader : ComponentOf<Unloader> {
        std::vector<std::string>* events = nullptr;
        void Update() override {
            // Asked for from inside the scene's own callback. Unloading at once would free this
            // component while its Update still runs, so the scene stays until the frame ends.
            Engine::Current().UnloadScene(gameObject().scene());
            events->push_back("unload asked");
        }
    };
    Scene& level = engine.CreateScene("level");
    GameObject* go = level.CreateGameObject("unit");
    go->AddComponent<Unloader>()->events = &events;
    go->AddComponent<Recorder>(&events, "a");
    Take();
    Frames(1);
    EXPECT_THAT(Take(), ElementsAre("a:Start", "unload asked", "a:Update", "a:LateUpdate", "a:OnDisable",
                                    "a:OnDestroy"));
    EXPECT_EQ(engine.FindScene("level"), nullptr);
}

TEST_F(LifecycleTest, SceneQueries) {
    GameObject* a = scene().CreateGameObject("a");
    // The inactive match sits under the first root, so a search that did not skip it would return
    // it before the visible one.
    GameObject* hidden = scene().CreateGameObject("target", &a->transform());
    hidden->SetActive(false);
    GameObject* b = scene().CreateGameObject("b");
    GameObject* shown = scene().CreateGameObject("target", &b->transform());
    // A Recorder with a null list records nothing, so it serves here as a plain component to
    // search for.
    auto* rec = shown->AddComponent<Recorder>(nullptr, "r");
    hidden->AddComponent<Recorder>(nullptr, "h");

    EXPECT_EQ(scene().Find("target"), shown);  // inactive objects are skipped
    EXPECT_EQ(scene().FindObjectOfType<Recorder>(), rec);
    EXPECT_EQ(scene().roots(), (std::vector<GameObject*>{a, b}));
    EXPECT_EQ(a->GetComponentInChildren<Recorder>(), nullptr);
    // The argument includes inactive objects in the search.
    EXPECT_NE(a->GetComponentInChildren<Recorder>(true), nullptr);
    // The search starts at the object itself, not at its parent.
    EXPECT_EQ(shown->GetComponentInParent<Recorder>(), rec);
}

// Callbacks declared in a base between Behaviour and the ComponentOf class, or privately, still run.
class Walker : public Behaviour {
public:
    int updates = 0;
    int lateUpdates = 0;

protected:
    void Update() override { ++updates; }
};
// The second template argument is the base class, so Runner inherits Update from Walker and adds
// its own LateUpdate.
class Runner : public ComponentOf<Runner, Walker> {
private:
    void LateUpdate() override { ++lateUpdates; }
};

TEST_F(LifecycleTest, CallbacksOverriddenInABaseOrPrivatelyStillRun) {
    auto* runner = scene().CreateGameObject("runner")->AddComponent<Runner>();
    Frames(2);
    EXPECT_EQ(runner->updates, 2);
    EXPECT_EQ(runner->lateUpdates, 2);
}

// A plain TEST, since the fixture owns an engine already and the first one here would then throw.
TEST(EngineLifetime, OnlyOneEngineAtATime) {
    Engine first;
    EXPECT_THROW(Engine second, std::logic_error);
    // The failed construction must leave the first engine as the current one.
    EXPECT_EQ(&Engine::Current(), &first);
}

}  // namespace
}  // namespace sf::test
