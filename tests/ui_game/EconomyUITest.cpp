/*
 * Checks that a change of gold reaches the controller and the save inside the AddGold call, while
 * the number on screen catches up over the following frames. The tests therefore read the saved
 * total first, let frames pass, and then read the text. They also cover a hidden display, two
 * counts that overlap, and the notice behind the gold button.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GoldFixture.h"
#include "platform/engine/Time.h"

namespace sf::test {
namespace {

struct CountCase {
    int start, add;
    bool isSound;
    std::vector<int> shown;  // the numbers the display shows in turn
};

TEST_F(GoldTest, SavedGoldChangesAtOnceAndTheDisplayCountsInSteps) {
    // A change of ten or more counts in ten steps of a tenth, cut toward zero, and the last step
    // lands on the exact total: 25 goes up by 2 as far as 18, then jumps to 25. Smaller changes go
    // one by one.
    const CountCase cases[] = {
        {250, -100, false, {240, 230, 220, 210, 200, 190, 180, 170, 160, 150}},
        {0, 25, true, {2, 4, 6, 8, 10, 12, 14, 16, 18, 25}},
        {-3, -25, false, {-5, -7, -9, -11, -13, -15, -17, -19, -21, -28}},
        {100, 7, true, {101, 102, 103, 104, 105, 106, 107}},
        {100, -5, false, {99, 98, 97, 96, 95}},
        {100, 0, true, {}},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.add);
        controller.SetGold(c.start);
        // A marker instead of a number shows that adding 0 leaves the text alone, and keeps
        // std::stoi away from it.
        economy->goldTxt->text = "unchanged";
        backend.Clear();
        goldGained = 0;

        const float called = Time::time();
        economy->AddGold(c.add, c.isSound);
        EXPECT_EQ(controller.Gold(), c.start + c.add);
        EXPECT_EQ(SavedGold(), c.start + c.add);
        EXPECT_EQ(GoldSounds(), c.isSound ? 1 : 0);
        EXPECT_EQ(goldGained, c.add > 0 ? 1 : 0);  // the roll button follows gains only

        std::vector<int> seen;
        float last = called;
        for (int frame = 0; frame < 30; ++frame) {
            Frames(1);
            if (Shown() != "unchanged" && (seen.empty() || std::to_string(seen.back()) != Shown())) {
                seen.push_back(std::stoi(Shown()));
                last = Time::time();
            }
        }
        EXPECT_EQ(seen, c.shown);
        // At most 0.02 s per step, give or take a frame.
        EXPECT_LE(last - called, 0.02f * static_cast<float>(c.shown.size()) + kFrame);
        EXPECT_EQ(GoldSounds(), c.isSound ? 1 : 0);
    }
}

TEST_F(GoldTest, AHiddenDisplayStillSavesAndShowsTheNewTotal) {
    economy->gameObject().SetActive(false);
    economy->AddGold(40, false);
    EXPECT_EQ(SavedGold(), 290);
    EXPECT_EQ(Shown(), "290");
    economy->gameObject().SetActive(true);
    Seconds(0.5f);
    EXPECT_EQ(Shown(), "290");
    EXPECT_TRUE(logLines.empty()) << logLines.front();

    // The routine started directly changes the gold inside the start call.
    economy->StartCoroutine(economy->EffectGoldMoneyPanel(-90, false));
    EXPECT_EQ(SavedGold(), 200);
    Seconds(0.5f);
    EXPECT_EQ(Shown(), "200");
}

TEST_F(GoldTest, OverlappingAdditionsKeepTheSavedTotalRight) {
    economy->AddGold(100, false);
    Seconds(0.1f);
    // The first count is still running here. The total must be 250 + 100 - 30 = 320, whichever
    // count writes last.
    economy->AddGold(-30, false);
    EXPECT_EQ(SavedGold(), 320);
    Seconds(0.5f);
    EXPECT_EQ(Shown(), "320");
}

TEST_F(GoldTest, GoldButtonSaysTheShopIsComingSoon) {
    economy->PressedAddGold();
    EXPECT_TRUE(notice->gameObject().activeSelf());
    EXPECT_EQ(notice->noticeTxt->text, "Shop comming soon");
    EXPECT_EQ(notice->eTypeNotice, eTypeNotice::None);
    EXPECT_EQ(EconomyUI::Instance(), economy);
}

}  // namespace
}  // namespace sf::test
