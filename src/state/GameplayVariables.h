/*
 * String constants for the keys of saved values, gathered here so that code writing a value and
 * code reading it can share one spelling. Being inline constexpr, they can be included from many
 * source files without clashing definitions.
 */
#pragma once

// Names of the saved keys. They are part of the save format: never rename one.
namespace sf::GameplayVariables {

inline constexpr const char* music = "Music";
inline constexpr const char* soundfx = "SoundFx";
inline constexpr const char* vibration = "Vibration";
inline constexpr const char* language = "Language";
// Starts in lower case, as xSpeed does, unlike the other keys; evening out the capitals would
// count as a rename.
inline constexpr const char* autoPlay = "autoPlay";
inline constexpr const char* levelPlay = "LevelPlay";
inline constexpr const char* xSpeed = "xSpeed";
inline constexpr const char* gold = "Gold";
inline constexpr const char* amountRollCard = "AmountRollCard";
inline constexpr const char* isFirstPlay = "IsFirstPlay";
inline constexpr const char* disposeSolider = "DisposeSolider";
inline constexpr const char* activeUnlockSoldier = "ActiveUnlockSoldier";
inline constexpr const char* activeTutorial = "ActiveTutorial";
inline constexpr const char* soldierRollNext = "SoldierRollNext";
inline constexpr const char* haveRate = "HaveRate";
inline constexpr const char* nextLevelID = "NextLevelID";
inline constexpr const char* difficultDegree = "DifficultDegree";
inline constexpr const char* levelSetData = "LevelSetData";
inline constexpr const char* levelSpeed = "LevelSpeed";

}  // namespace sf::GameplayVariables
