#include "army/ArmyFixture.h"
#include "army/BarrackCards.h"
#include "army/CardRoll.h"
#include "army/DropRules.h"

#include <functional>

namespace sf::testing {
namespace {

// Each of the game's multi-key steps is one commit: with the commit failing, none of the step's keys
// reaches the file (the game goes on with it in memory), and the next write saves all of it.
class StepCommitTest : public ArmyFixture {
protected:
    // Every saved key with its value, as a second reader of the file sees it.
    Json OnDisk() const {
        SaveStores reader(dir.path(), kKey);
        Json all = Json::object();
        for (const SavedEntry& entry : reader.Entries())
            all[entry.key + (entry.isProtected ? " (protected)" : "")] = entry.value;
        return all;
    }
};

TEST_F(StepCommitTest, AFailedCommitKeepsNoneOfTheStepAndTheNextWriteSavesItAll) {
    struct Step {
        const char* name;
        std::vector<std::string> arrangement;
        int rollsMade;
        std::function<void(GameController&)> run;
    };
    const Step steps[] = {
        {"a roll pays, counts and adds its card",
         {"1_0_1_-1_0"},
         0,
         [](GameController& c) { EXPECT_EQ(CardRoll::RollACard(c).status, CardRoll::Status::Rolled); }},
        {"a carousel offer",
         {"1_0_1_3_0"},
         5,
         [](GameController& c) { EXPECT_EQ(CardRoll::RollOffer(c, 1).status, CardRoll::Status::Rolled); }},
        {"a barrack merge",
         {"1_0_1_-1_0", "2_0_1_-1_0", "3_1_2_-1_0", "4_1_2_-1_0", "5_2_1_3_0"},
         0,
         [](GameController& c) { EXPECT_EQ(BarrackCards::OnMergeSoldier(c).made.size(), 2u); }},
        {"a recall",
         {"1_0_1_3_0", "2_1_1_4_0", "3_2_1_5_0"},
         0,
         [](GameController& c) { EXPECT_EQ(BarrackCards::OnRecallSoldier(c).size(), 2u); }},
        {"a merge drop",
         {"1_0_1_3_0", "2_0_1_4_0"},
         0,
         [this](GameController& c) {
             EXPECT_EQ(DropRules::Drop(c, Bag(1), DropTarget::OnCell(4)).outcome, DropOutcome::Merge);
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        Restart();
        controller->SetGold(50000);
        controller->SetAmountRollCard(step.rollsMade);
        Arrange(step.arrangement);
        const Json before = OnDisk();

        stores->database().FailNextWrites(1);
        step.run(*controller);
        EXPECT_EQ(OnDisk(), before);
        const std::vector<std::string> inMemory = Current();
        const int gold = controller->Gold();

        controller->SetRate(1);  // any later write carries the step along
        EXPECT_EQ(Saved(), inMemory);
        EXPECT_EQ(OnDisk()["Gold (protected)"], gold);
        EXPECT_FALSE(stores->database().HasUnsavedChanges());
    }
}

TEST_F(StepCommitTest, TheFirstPlayDefaultsCommitTogether) {
    stores->database().FailNextWrites(1);
    Boot();
    EXPECT_EQ(OnDisk(), Json::object());
    EXPECT_EQ(controller->Gold(), 2400);

    // A run that stops here starts over as a first play; one that goes on saves the whole set-up.
    controller->SetRate(1);
    const Json saved = OnDisk();
    EXPECT_EQ(saved["IsFirstPlay"], 1);
    EXPECT_EQ(saved["Gold (protected)"], 2400);
    EXPECT_EQ(saved["DisposeSolider"], Json::array({"0_0_1_3_0"}));
    EXPECT_EQ(saved["Music (protected)"], 1);
}

}  // namespace
}  // namespace sf::testing
