/*
 * Checks the static helpers of GamePlayProcess: a shuffle that draws on the global Random state,
 * and a name search below a Transform. The shuffle tests seed Random first, so their statistical
 * limits give the same result on each run. The search test builds a small object tree in an
 * Engine's active scene and compares returned Transform pointers, so it can tell objects with
 * equal names apart.
 */
#include "state/GamePlayProcess.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/engine/Engine.h"

namespace sf {
namespace {

TEST(GamePlayProcessTest, ShortListsStayAndDrawNothing) {
    Random::InitState(7);
    // The generator state is copied before the calls, so the last check shows that lists of zero
    // or one element use up no random numbers.
    const RandomSource before = Random::Source();
    std::vector<int> empty;
    std::vector<int> one = {4};
    GamePlayProcess::Shuffle(empty);
    GamePlayProcess::Shuffle(one);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(one, std::vector<int>{4});
    EXPECT_TRUE(Random::Source() == before);
}

TEST(GamePlayProcessTest, ShuffleIsUniform) {
    Random::InitState(11);
    int swapped = 0;
    const int trials = 4000;
    for (int i = 0; i < trials; ++i) {
        std::vector<int> pair = {0, 1};
        GamePlayProcess::Shuffle(pair);
        // The first element is 1 after a swap and 0 otherwise, so the sum counts swaps.
        swapped += pair[0];
    }
    // The standard deviation of this share is about 0.008 for 4000 trials, so 0.03 leaves nearly
    // four of them.
    EXPECT_NEAR(swapped / double(trials), 0.5, 0.03);

    // Each of the six orders of three comes up about a sixth of the time.
    std::map<std::vector<int>, int> seen;
    for (int i = 0; i < 6000; ++i) {
        std::vector<int> three = {0, 1, 2};
        GamePlayProcess::Shuffle(three);
        ++seen[three];
    }
    ASSERT_EQ(seen.size(), 6u);
    for (const auto& [order, count] : seen) EXPECT_NEAR(count, 1000, 120);
}

TEST(GamePlayProcessTest, ChildSearchIsDepthFirstExactAndSkipsInactive) {
    Engine engine;
    Scene& scene = engine.activeScene();
    GameObject* root = scene.CreateGameObject("weaponparent");
    GameObject* body = scene.CreateGameObject("body", &root->transform());
    GameObject* hand = scene.CreateGameObject("hand", &body->transform());
    GameObject* deep = scene.CreateGameObject("weaponparent", &hand->transform());
    GameObject* later = scene.CreateGameObject("weaponparent", &root->transform());
    GameObject* hidden = scene.CreateGameObject("bow", &root->transform());
    hidden->SetActive(false);
    // Differs from the searched name by case alone.
    scene.CreateGameObject("WeaponParent", &root->transform());

    struct Case {
        Transform* target;
        const char* name;
        Transform* expected;
    };
    const Case cases[] = {
        {&root->transform(), "weaponparent", &root->transform()},  // the target itself
        {&body->transform(), "weaponparent", &deep->transform()},  // first depth-first wins over `later`
        {&root->transform(), "bow", nullptr},                      // inactive objects are not searched
        {&body->transform(), "WEAPONPARENT", nullptr},             // names match exactly
        {&later->transform(), "hand", nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GamePlayProcess::GetChildGameObject(*c.target, c.name), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace sf
