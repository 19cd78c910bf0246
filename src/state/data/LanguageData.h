#pragma once

#include <string>
#include <vector>

#include "state/data/Enums.h"

namespace sf {

// Every interface text of one language, in the data file's field order.
struct ContentLanguage {
    std::string level;
    std::string barrack;
    std::string fight;
    std::string rollCard;
    std::string prev;
    std::string noticeAutoPlay;
    std::string noticexSpeed;
    std::string noticeRecall;
    std::string noticeMerge;
    std::string hp;
    std::string atkDamage;
    std::string atkSpeed;
    std::string armor;
    std::string amount;
    std::string unlock;
    std::string troopGuide;
    std::string troops;
    std::string troopToBeFound;
    std::string recall;
    std::string merge;
    std::string ok;
    std::string openAgain;
    std::string youhavegot;
    std::string cancel;
    std::string probability;
    std::string common;
    std::string rare;
    std::string epic;
    std::string legend;
    std::string reward;
    std::string next;
    std::string rematch;
    std::string power;
    std::string titleLoseGame;    // carried, read by nothing
    std::string levelUpTroop;     // carried, read by nothing
    std::string rollMoreSoldier;  // carried, read by nothing
    std::string youhaveunlocked;
    std::string textUnlock;
    std::string notification;
    std::string noticeSaveRecovered;  // followed on its own line by the name the damaged save was kept under
    std::string tutDropSoldier;
    std::string tutRollCard;
    std::string tutMergeSoldier;
    std::string setting;
    std::string shop;
    std::string music;
    std::string sound;
    std::string language;
    std::string on;
    std::string off;
};

struct Language {
    TypeLanguage typeLanguage = TypeLanguage::English;
    ContentLanguage contentLanguages;
};

// The interface texts: entry n is language n (English, Russian, German); `typeLanguage` is not consulted.
struct ScriptableObjectLanguage {
    std::vector<Language> listLanguages;
};

}  // namespace sf
