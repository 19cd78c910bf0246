/*
 * Tests how a language manager copies the texts of the chosen language into its labels and string
 * fields. Two tables pair a target with its German value and the batch that writes it, and a
 * helper compares the manager with both as frames pass. The language comes from the fixture's game
 * controller, reached through a static pointer, so a test sets it there before it starts a fill.
 * Other tests cover unset labels, saved languages outside the list, copied managers and which
 * manager holds the static instance.
 */
#include "presentation/LanguageManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/EngineFixture.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "state/GameController.h"
#include "state/data/LanguageDataLoader.h"

namespace sf::test {
namespace {

// Each text reads "<language>:<key>", so a wrong source field or language shows in the value.
ScriptableObjectLanguage TaggedTexts() {
    ScriptableObjectLanguage asset;
    // The order fixes the indices the tests use: language 0 is "en", 1 is "ru" and 2 is "de".
    for (const char* tag : {"en", "ru", "de"}) {
        Language language;
        for (const ContentLanguageField& field : LanguageDataLoader::Fields()) {
            // Writes through the member pointer of the loader's own field table, so a field listed
            // there gets a text without being named here. For the key "shop" in the third language
            // the value is "de:shop".
            language.contentLanguages.*field.member = std::string(tag) + ":" + field.key;
        }
        asset.listLanguages.push_back(language);
    }
    return asset;
}

// One label the manager writes, held as a pointer to member so that the same table serves any
// manager. The batch runs from 1 to 3, and a label must stay empty until its batch has run.
struct LabelTarget {
    Text* LanguageManager::*label;
    const char* name;
    std::string value;  // for "de"
    int batch;
};
// The same for targets that are plain strings on the manager, which need no label object to be
// filled.
struct StringTarget {
    std::string LanguageManager::*field;
    const char* name;
    std::string value;
    int batch;
};

using M = LanguageManager;
// Several labels share one source text, so names and keys differ: onMusic and onSound both read
// "de:on", and nextWin, nextLose and nextBtn all read "de:next". The power label alone carries a
// prefix, "x3 ". A label added to the manager needs a row here with the batch that writes it, or
// these tests will not notice it.
const LabelTarget kLabels[] = {
    {&M::setting, "setting", "de:setting", 1},
    {&M::shop, "shop", "de:shop", 1},
    {&M::music, "music", "de:music", 1},
    {&M::sound, "sound", "de:sound", 1},
    {&M::language, "language", "de:language", 1},
    {&M::onMusic, "onMusic", "de:on", 1},
    {&M::onSound, "onSound", "de:on", 1},
    {&M::offMusic, "offMusic", "de:off", 1},
    {&M::offSound, "offSound", "de:off", 1},
    {&M::barrackBtn, "barrackBtn", "de:barrack", 1},
    {&M::fight, "fight", "de:fight", 1},
    {&M::rollCard, "rollCard", "de:rollCard", 1},
    {&M::troopGuideHome, "troopGuideHome", "de:troopGuide", 1},
    {&M::recall, "recall", "de:recall", 2},
    {&M::merge, "merge", "de:merge", 2},
    {&M::barrackTitle, "barrackTitle", "de:barrack", 2},
    {&M::okBtnRollCard, "okBtnRollCard", "de:ok", 2},
    {&M::openAgain, "openAgain", "de:openAgain", 2},
    {&M::youhavegot, "youhavegot", "de:youhavegot", 2},
    {&M::cancel, "cancel", "de:cancel", 2},
    {&M::probability, "probability", "de:probability", 2},
    {&M::reward, "reward", "de:reward", 2},
    {&M::rewardLose, "rewardLose", "de:reward", 2},
    {&M::nextWin, "nextWin", "de:next", 2},
    {&M::nextLose, "nextLose", "de:next", 2},
    {&M::rematch, "rematch", "de:rematch", 2},
    {&M::power, "power", "x3 de:power", 2},
    {&M::youhaveunlocked, "youhaveunlocked", "de:youhaveunlocked", 3},
    {&M::textUnlock, "textUnlock", "de:textUnlock", 3},
    {&M::notification, "notification", "de:notification", 3},
    {&M::okBtnUnlock, "okBtnUnlock", "de:ok", 3},
    {&M::okBtnNotification, "okBtnNotification", "de:ok", 3},
    {&M::tutDropSoldier, "tutDropSoldier", "de:tutDropSoldier", 3},
    {&M::tutRollCard, "tutRollCard", "de:tutRollCard", 3},
    {&M::tutMergeSoldier, "tutMergeSoldier", "de:tutMergeSoldier", 3},
    {&M::shopTxt, "shopTxt", "de:shop", 3},
    {&M::troops, "troops", "de:troops", 3},
    {&M::troopToBeFound, "troopToBeFound", "de:troopToBeFound", 3},
    {&M::troopGuide, "troopGuide", "de:troopGuide", 3},
    {&M::nextBtn, "nextBtn", "de:next", 3},
    {&M::prevBtn, "prevBtn", "de:prev", 3},
};
const StringTarget kStrings[] = {
    {&M::level, "level", "de:level", 1},
    {&M::common, "common", "de:common", 2},
    {&M::rare, "rare", "de:rare", 2},
    {&M::epic, "epic", "de:epic", 2},
    {&M::legend, "legend", "de:legend", 2},
    {&M::noticeAutoPlay, "noticeAutoPlay", "de:noticeAutoPlay", 3},
    {&M::noticeXSpeed, "noticeXSpeed", "de:noticexSpeed", 3},
    {&M::noticeRecall, "noticeRecall", "de:noticeRecall", 3},
    {&M::noticeMerge, "noticeMerge", "de:noticeMerge", 3},
    {&M::unlockSoldier, "unlockSoldier", "de:unlock", 3},
    {&M::hp, "hp", "de:hp", 3},
    {&M::atkDamage, "atkDamage", "de:atkDamage", 3},
    {&M::atkSpeed, "atkSpeed", "de:atkSpeed", 3},
    {&M::armor, "armor", "de:armor", 3},
    {&M::amount, "amount", "de:amount", 3},
};

class LanguageManagerTest : public EngineTest {
protected:
    // The static pointer refers to a member of this fixture, so the destructor must clear it
    // before that member goes away.
    LanguageManagerTest() { GameController::instance = &controller; }
    ~LanguageManagerTest() override { GameController::instance = nullptr; }
    void TearDown() override {
        EngineTest::TearDown();
        // Checked after the base class has torn down, so a manager that left its static pointer
        // set would fail here instead of disturbing the next test.
        EXPECT_EQ(LanguageManager::instance, nullptr);
    }

    // A manager with a label for every target (or none).
    LanguageManager* NewManager(bool withLabels) {
        GameObject* root = UiSystem::CreateObject("Canvas", nullptr);
        auto* m = root->AddComponent<LanguageManager>();
        m->scriptableLanguage = &texts;
        if (withLabels) {
            // Labels become children of the manager's own canvas object. The copy test relies on
            // this, because it expects the copied labels to sit under the copied canvas.
            for (const LabelTarget& t : kLabels) {
                (m->*t.label) =
                    UiSystem::CreateObject(t.name, root->GetComponent<RectTransform>())->AddComponent<Text>();
            }
        }
        return m;
    }

    // Which targets hold their German value: a batch's targets all or none, never a mix.
    void ExpectWrittenUpTo(const LanguageManager& m, int lastBatch, const char* when) {
        // Later batches are compared with the empty string, so a text written too early fails just
        // as a missing one does.
        for (const LabelTarget& t : kLabels) {
            EXPECT_EQ((m.*t.label)->text, t.batch <= lastBatch ? t.value : "") << t.name << " " << when;
        }
        for (const StringTarget& t : kStrings) {
            EXPECT_EQ(m.*t.field, t.batch <= lastBatch ? t.value : "") << t.name << " " << when;
        }
    }

    ScriptableObjectLanguage texts = TaggedTexts();
    GameController controller;
};

// At 60 frames a second a tenth of a second is 6 frames, so the second batch is due around frame 6
// and the third around frame 12. The checks at 5, 7, 11 and 13 frames stand one frame to either
// side, which keeps float rounding of the waits from deciding the result.
TEST_F(LanguageManagerTest, FillsInThreeBatchesATenthOfASecondApart) {
    controller.language = 2;
    LanguageManager* m = NewManager(true);
    EXPECT_EQ(LanguageManager::instance, m);
    m->StartCoroutine(m->CoroutineSetText());
    ExpectWrittenUpTo(*m, 1, "at once");
    Frames(5);
    ExpectWrittenUpTo(*m, 1, "after 5 frames");
    Frames(2);
    ExpectWrittenUpTo(*m, 2, "after 7 frames");
    Frames(4);
    ExpectWrittenUpTo(*m, 2, "after 11 frames");
    Frames(2);
    ExpectWrittenUpTo(*m, 3, "after 13 frames");
}

// The language is read anew for each batch, not once per fill. The fight label belongs to batch 1
// and is already English when the setting changes, while power belongs to batch 2 and comes out
// German. A second SetText rewrites the first batch at once.
TEST_F(LanguageManagerTest, ALanguageChangedMidFillReachesTheLaterBatches) {
    controller.language = 0;
    LanguageManager* m = NewManager(true);
    m->SetText();
    controller.language = 2;
    Frames(13);
    EXPECT_EQ(m->fight->text, "en:fight");
    EXPECT_EQ(m->power->text, "x3 de:power");
    m->SetText();
    EXPECT_EQ(m->fight->text, "de:fight");
}

TEST_F(LanguageManagerTest, UnsetLabelsAreSkippedAndTheStringsStillFill) {
    controller.language = 1;
    LanguageManager* m = NewManager(false);
    m->SetText();
    Frames(13);
    // The level is in batch 1 and the amount in batch 3, so a null label in between has not ended
    // the fill early.
    EXPECT_EQ(m->level, "ru:level");
    EXPECT_EQ(m->amount, "ru:amount");
}

TEST_F(LanguageManagerTest, ASavedLanguageOutsideTheListReadsClamped) {
    // The valid indices are 0 to 2. The value 3 is the first one past the end, and it reads the
    // last language just as 7 does.
    const std::pair<int, const char*> cases[] = {{7, "de:level"}, {-1, "en:level"}, {3, "de:level"}};
    LanguageManager* m = NewManager(false);
    for (const auto& [saved, expected] : cases) {
        controller.language = saved;
        EXPECT_EQ(controller.Language(), saved < 0 ? 0 : 2) << saved;
        // No frames need to pass, since the level is written in the first batch, during the call
        // itself.
        m->SetText();
        EXPECT_EQ(m->level, expected) << saved;
    }
}

// Instantiating must redirect the label pointers to the copied children. If they still pointed at
// the original's labels, a fill on the copy would write into the wrong canvas.
TEST_F(LanguageManagerTest, ACopyWritesIntoItsOwnLabels) {
    LanguageManager* original = NewManager(true);
    LanguageManager* copy = engine.Instantiate(original->gameObject())->GetComponent<LanguageManager>();
    for (const LabelTarget& t : kLabels) {
        Text* label = copy->*t.label;
        ASSERT_NE(label, nullptr) << t.name;
        EXPECT_NE(label, original->*t.label) << t.name;
        EXPECT_EQ(&label->transform().parent()->gameObject(), &copy->gameObject()) << t.name;
    }
}

// The second manager neither replaces the first nor steps in after it: once the first is destroyed
// the pointer is null, although the second still exists.
TEST_F(LanguageManagerTest, OnlyTheFirstManagerIsTheInstance) {
    LanguageManager* first = NewManager(false);
    NewManager(false);
    EXPECT_EQ(LanguageManager::instance, first);
    engine.Destroy(first->gameObject());
    Frames(1);
    EXPECT_EQ(LanguageManager::instance, nullptr);
}

}  // namespace
}  // namespace sf::test
