#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/EngineFixture.h"
#include "platform/loading/SceneLoader.h"
#include "platform/math/Mathf.h"

namespace sf::test {
namespace {

using ::testing::ElementsAre;
using ::testing::FloatEq;

// The loading screen's routine: shows the progress until the path scan is done, then 100 % and
// lets the loaded scene in. It goes with the loading scene, so what it shows is kept outside.
class LoadingScreen : public ComponentOf<LoadingScreen> {
public:
    std::vector<int>* shown = nullptr;  // the percentage on screen, per frame
    const bool* scanned = nullptr;

    void Begin() {
        StartCoroutine([](LoadingScreen* self) -> Coroutine {
            AsyncOperation* op = SceneLoader::Instance().LoadSceneAsync(1);
            op->allowSceneActivation = false;
            while (!op->isDone()) {
                float p = op->progress();
                int percent = Mathf::RoundToInt(p * 100);
                if (p >= 0.9f && *self->scanned) {
                    percent = 100;
                    op->allowSceneActivation = true;
                }
                self->shown->push_back(percent);
                co_await NextFrame{};
            }
        }(this));
    }
};

class SceneLoaderTest : public EngineTest {
protected:
    std::vector<std::string> events;

    // Three steps; the game's objects are staged, one logger object is made at the root.
    SceneRecipe GameRecipe() {
        SceneRecipe r{"Game", {}};
        r.steps.push_back([this](Scene& s, Transform& staging) {
            s.CreateGameObject("a", &staging)->AddComponent<Recorder>(&events, "a");
        });
        r.steps.push_back([this](Scene& s, Transform& staging) {
            GameObject* b = s.CreateGameObject("b", &staging);
            b->AddComponent<Recorder>(&events, "b");
            b->SetActive(false);  // authored inactive: stays so
        });
        r.steps.push_back([this](Scene& s, Transform& staging) {
            s.CreateGameObject("c", &staging)->AddComponent<Recorder>(&events, "c");
        });
        return r;
    }
};

TEST_F(SceneLoaderTest, HeldBackLoadStopsAtNinetyPercentUntilAllowed) {
    Scene& loading = scene();
    AsyncOperation* op = SceneLoader::Instance().LoadSceneAsync(GameRecipe());
    op->allowSceneActivation = false;

    std::vector<float> progress;
    for (int i = 0; i < 6; ++i) {
        Frames(1);
        progress.push_back(op->progress());
    }
    EXPECT_THAT(progress, ElementsAre(FloatEq(0.3f), FloatEq(0.6f), 0.9f, 0.9f, 0.9f, 0.9f));
    EXPECT_FALSE(op->isDone());
    EXPECT_TRUE(events.empty());  // staged objects are still asleep
    EXPECT_EQ(&engine.activeScene(), &loading);

    op->allowSceneActivation = true;
    Frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(engine.activeScene().name(), "Game");
    EXPECT_EQ(engine.FindScene("Main"), nullptr);  // the loading scene went at the frame's end
    EXPECT_THAT(events, ElementsAre("a:Awake", "a:OnEnable", "c:Awake", "c:OnEnable"));
    Scene& game = engine.activeScene();
    EXPECT_NE(game.Find("a"), nullptr);
    EXPECT_EQ(game.rootCount(), 3);  // a, b (inactive) and c; the staging root is gone
}

TEST_F(SceneLoaderTest, FastLoadShowsNinetyUntilTheScanEndsThenHundred) {
    SceneLoader::Instance().RegisterScene(1, GameRecipe());
    std::vector<int> shown;
    bool scanned = false;
    auto* screen = scene().CreateGameObject("loading")->AddComponent<LoadingScreen>();
    screen->shown = &shown;
    screen->scanned = &scanned;
    screen->Begin();
    Frames(6);
    scanned = true;
    Frames(3);

    EXPECT_THAT(shown, ElementsAre(0, 30, 60, 90, 90, 90, 90, 100));
    EXPECT_EQ(engine.activeScene().name(), "Game");
    EXPECT_NE(engine.activeScene().Find("c"), nullptr);
}

TEST_F(SceneLoaderTest, UnknownBuildIndexFailsLoudly) {
    EXPECT_EQ(SceneLoader::Instance().LoadSceneAsync(7), nullptr);
    EXPECT_TRUE(LoggedContaining("build index 7"));
}

}  // namespace
}  // namespace sf::test
