/*
 * Checks the arithmetic behind the screens without loading a game: which level opens the campaign
 * strip, what a loss or a win pays, and which pace event a win reports. The rules are static
 * functions fed with plain numbers. The pay tests share one list of 99 entries where entry i holds
 * 100 * (i + 1), so an expected amount tells which entry was read.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ui/LoseGameUI.h"
#include "ui/UIManager.h"
#include "ui/WingameUI.h"

namespace sf {
namespace {

TEST(LevelStripTest, ShowsTheBlockOfLevelsThatHoldsTheCurrentOne) {
    struct Case {
        int amount, level, first;
    };
    for (const Case c :
         {Case{5, 1, 1}, Case{5, 4, 1}, Case{5, 5, 1}, Case{5, 6, 6}, Case{5, 10, 6}, Case{5, 11, 11},
          Case{5, 100, 96}, Case{5, 101, 101}, Case{1, 7, 7}, Case{7, 14, 8}, Case{7, 15, 15}}) {
        // The expected values fit (level - 1) / amount * amount + 1 in whole division: level 14
        // with 7 boxes gives 13 / 7 = 1, so 8. A multiple of the amount closes its block.
        EXPECT_EQ(UIManager::FirstLevelOfStrip(c.level, c.amount), c.first)
            << c.amount << " boxes, level " << c.level;
    }
}

const std::vector<int> kWinGold = [] {
    std::vector<int> gold;
    for (int i = 0; i < 99; ++i) gold.push_back(100 * (i + 1));
    return gold;
}();

TEST(LosePayTest, IsTheKilledShareOfTheBaseRoundedHalfToEven) {
    struct Case {
        int maxEnemy, alive, base, pay;
    };
    // The ties show the rounding: 1 of 4 killed on base 2 is 0.5 and pays 0, while 3 of 4 is 1.5
    // and pays 2.
    for (const Case c : {Case{40, 20, 300, 150}, Case{40, 40, 300, 0}, Case{40, 0, 300, 300},
                         Case{4, 3, 2, 0}, Case{4, 1, 2, 2}, Case{8, 3, 5, 3}, Case{3, 2, 3, 1},
                         // An army of none killed nothing (it used to divide 0 by 0).
                         Case{0, 0, 300, 0}, Case{10, 12, 300, 0}}) {
        EXPECT_EQ(LoseGameUI::RewardForLoss(c.maxEnemy, c.alive, c.base), c.pay)
            << c.maxEnemy - c.alive << " of " << c.maxEnemy << " killed, base " << c.base;
    }
}

TEST(LosePayTest, BaseIsThePreviousLevelsWinGold) {
    EXPECT_EQ(LoseGameUI::BaseForLoss(kWinGold, 7), 600);     // entry 5
    EXPECT_EQ(LoseGameUI::BaseForLoss(kWinGold, 100), 9900);  // entry 98
    // Level 1 has no level before it: the first entry, not the one before the list.
    EXPECT_EQ(LoseGameUI::BaseForLoss(kWinGold, 1), 100);
    EXPECT_EQ(LoseGameUI::BaseForLoss({}, 5), 0);
    for (int i = 0; i < 50; ++i) {
        const int drawn = LoseGameUI::BaseForLoss(kWinGold, 101 + i);
        EXPECT_GE(drawn, 6300);
        EXPECT_LE(drawn, 6499);
    }
}

TEST(WinPayTest, PaysTheEntryOfTheLevelWon) {
    EXPECT_EQ(WingameUI::GoldForWin(kWinGold, 2), 100);     // won level 1
    EXPECT_EQ(WingameUI::GoldForWin(kWinGold, 100), 9900);  // won level 99
    for (int i = 0; i < 50; ++i) {
        // Level 100 lies past the 99 entries, so the amount is drawn and only its range can be
        // checked.
        const int drawn = WingameUI::GoldForWin(kWinGold, 101);  // won level 100
        EXPECT_GE(drawn, 6300);
        EXPECT_LE(drawn, 6499);
    }
}

TEST(WinPayTest, ReportsThePaceAfterEveryTenthLevel) {
    struct Case {
        int levelPlay;
        float seconds;
        const char* event;
    };
    // The argument is the level to play next, so 11 reports level 10, while 10 reports nothing
    // because level 9 was won.
    for (const Case c :
         {Case{11, 700, "Difficult_10_M"}, Case{21, 599, "Difficult_20_E"}, Case{31, 1200, "Difficult_30_H"},
          Case{12, 700, ""}, Case{1, 700, ""}, Case{10, 700, ""}}) {
        EXPECT_EQ(WingameUI::PaceEvent(c.levelPlay, c.seconds), c.event) << c.levelPlay << " " << c.seconds;
    }
}

}  // namespace
}  // namespace sf
