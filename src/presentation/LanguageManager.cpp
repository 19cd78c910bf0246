/*
 * Fills panel labels and shared strings with the texts of the player's current language. SetText
 * starts a coroutine that writes three batches, asking Content() for the record before each one,
 * so no pointer into the language asset is held across a wait. Awake and OnDestroy keep the static
 * instance through which other screens reach the strings. A copied manager gets its label pointers
 * redirected by RemapReferences.
 */
#include "presentation/LanguageManager.h"

#include <initializer_list>

#include "platform/engine/CloneMap.h"
#include "platform/ui/Text.h"
#include "state/GameController.h"

namespace sf {
namespace {

constexpr float kBatchGap = 0.1f;  // seconds of game time between the batches

void Write(Text* label, const std::string& value) {
    if (label) label->text = value;
}

}  // namespace

LanguageManager* LanguageManager::instance = nullptr;

// A second manager does not replace the first. Once the registered one is destroyed, instance
// stays null until another manager's Awake runs.
void LanguageManager::Awake() {
    if (instance == nullptr) instance = this;
}

// The comparison keeps the end of an unregistered manager from clearing the pointer to the
// registered one.
void LanguageManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

// Does not stop a fill that is still waiting. Both then read whichever language is current at each
// batch, so the older one cannot bring back the previous language.
void LanguageManager::SetText() {
    StartCoroutine(CoroutineSetText());
}

const ContentLanguage* LanguageManager::Content() const {
    if (!scriptableLanguage || !GameController::instance) return nullptr;
    // A negative language value would turn into a huge index here, so the one bound check below
    // covers both ends: with two languages, 0 and 1 pass, while 2 and -1 give null.
    const auto index = static_cast<std::size_t>(GameController::instance->Language());
    if (index >= scriptableLanguage->listLanguages.size()) return nullptr;
    return &scriptableLanguage->listLanguages[index].contentLanguages;
}

// The record is looked up again after each wait: the language may change between batches.
Coroutine LanguageManager::CoroutineSetText() {
    // A null record skips only this batch; the coroutine still waits and looks again, so later
    // batches can be filled even when this one was not.
    if (const ContentLanguage* c = Content()) {
        level = c->level;
        Write(setting, c->setting);
        Write(shop, c->shop);
        Write(music, c->music);
        Write(sound, c->sound);
        Write(language, c->language);
        Write(onMusic, c->on);
        Write(onSound, c->on);
        Write(offMusic, c->off);
        Write(offSound, c->off);
        Write(barrackBtn, c->barrack);
        Write(fight, c->fight);
        Write(rollCard, c->rollCard);
        Write(troopGuideHome, c->troopGuide);
    }
    // The barrack button has its new text by now, while the title, fed by the same entry, changes
    // only after this wait.
    co_await WaitForSeconds{kBatchGap};
    if (const ContentLanguage* c = Content()) {
        // These strings have no label of their own to refresh: a text another screen built from
        // the old value stays until that screen builds it again.
        common = c->common;
        rare = c->rare;
        epic = c->epic;
        legend = c->legend;
        Write(recall, c->recall);
        Write(merge, c->merge);
        Write(barrackTitle, c->barrack);
        Write(okBtnRollCard, c->ok);
        Write(openAgain, c->openAgain);
        Write(youhavegot, c->youhavegot);
        Write(cancel, c->cancel);
        Write(probability, c->probability);
        Write(reward, c->reward);
        Write(rewardLose, c->reward);
        Write(nextWin, c->next);
        Write(nextLose, c->next);
        Write(rematch, c->rematch);
        // The multiplier is fixed text in front of the translated word: an entry of "Power" shows
        // as "x3 Power".
        Write(power, "x3 " + c->power);
    }
    co_await WaitForSeconds{kBatchGap};
    if (const ContentLanguage* c = Content()) {
        noticeAutoPlay = c->noticeAutoPlay;
        noticeRecall = c->noticeRecall;
        noticeMerge = c->noticeMerge;
        noticeXSpeed = c->noticexSpeed;
        unlockSoldier = c->unlock;
        hp = c->hp;
        atkDamage = c->atkDamage;
        atkSpeed = c->atkSpeed;
        armor = c->armor;
        amount = c->amount;
        Write(youhaveunlocked, c->youhaveunlocked);
        Write(textUnlock, c->textUnlock);
        Write(notification, c->notification);
        Write(okBtnUnlock, c->ok);
        Write(okBtnNotification, c->ok);
        Write(tutDropSoldier, c->tutDropSoldier);
        Write(tutRollCard, c->tutRollCard);
        Write(tutMergeSoldier, c->tutMergeSoldier);
        Write(shopTxt, c->shop);
        Write(troops, c->troops);
        Write(troopToBeFound, c->troopToBeFound);
        Write(troopGuide, c->troopGuide);
        Write(nextBtn, c->next);
        Write(prevBtn, c->prev);
    }
}

// scriptableLanguage is left alone because the asset belongs to the game's content, not to the
// copied objects.
void LanguageManager::RemapReferences(const CloneMap& map) {
    using M = LanguageManager;
    // Lists each Text* member of the class. A new label must be added here as well, or a copied
    // manager would keep the original's pointer and write to that label.
    static constexpr Text* M::*kLabels[] = {&M::barrackBtn,
                                            &M::fight,
                                            &M::rollCard,
                                            &M::troopGuideHome,
                                            &M::recall,
                                            &M::merge,
                                            &M::barrackTitle,
                                            &M::okBtnRollCard,
                                            &M::openAgain,
                                            &M::youhavegot,
                                            &M::cancel,
                                            &M::probability,
                                            &M::reward,
                                            &M::nextWin,
                                            &M::nextLose,
                                            &M::rematch,
                                            &M::power,
                                            &M::rewardLose,
                                            &M::youhaveunlocked,
                                            &M::textUnlock,
                                            &M::okBtnUnlock,
                                            &M::notification,
                                            &M::okBtnNotification,
                                            &M::tutDropSoldier,
                                            &M::tutRollCard,
                                            &M::tutMergeSoldier,
                                            &M::setting,
                                            &M::shop,
                                            &M::music,
                                            &M::onMusic,
                                            &M::offMusic,
                                            &M::sound,
                                            &M::onSound,
                                            &M::offSound,
                                            &M::language,
                                            &M::shopTxt,
                                            &M::troops,
                                            &M::troopGuide,
                                            &M::troopToBeFound,
                                            &M::nextBtn,
                                            &M::prevBtn};
    for (Text* M::*label : kLabels) this->*label = map.Map(this->*label);
}

}  // namespace sf
