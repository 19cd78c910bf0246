/*
 * Bundles the design records into one value, which the loader fills and the content check passes
 * on. Kinds, level rows and templates sit in separate lists matched by position, so their order
 * must agree.
 */
#pragma once

#include "state/data/DataGold.h"
#include "state/data/ScriptableDataLevel.h"
#include "state/data/ScriptableDataProbabilityRollCard.h"
#include "state/data/ScriptableDataUpgradeSoldier.h"
#include "state/data/ScriptableInfoGeneralSoldier.h"
#include "state/data/SoldierTemplateSettings.h"

namespace sf {

// Every design asset the game controller holds, loaded together.
struct DesignData {
    ScriptableInfoGeneralSoldier infoGeneralSoldier;
    ScriptableDataUpgradeSoldier dataUpgradeSoldier;
    ScriptableDataLevel dataLevelCampaign;
    ScriptableDataGoldRollCard dataGoldRoll;
    ScriptableGoldWinLevel goldWinLevel;
    ScriptableDataProbabilityRollCard dataProbabilityRollCard;
    SoldierTemplateSettings soldierTemplates;
};

}  // namespace sf
