/*
 * Checks the small record types behind the design data: the starting values of a new card, the
 * enum names used in data files, and the text form of an error. No files are read.
 */
#include <gtest/gtest.h>

#include "state/data/DataError.h"
#include "state/data/Enums.h"
#include "state/data/ScriptableDataLevel.h"

namespace sf {
namespace {

TEST(DesignRecords, NewCardWaitsInTheBarrack) {
    DisposeSolider card(5, 2, 1);
    EXPECT_EQ(card.idDisposeSolider, 5);
    EXPECT_EQ(card.idSolider, 2);
    EXPECT_EQ(card.levelSolider, 1);
    // Position -1 means the card is on no grid cell; the cells themselves start at 0.
    EXPECT_EQ(card.position, -1);
    EXPECT_EQ(card.isLock, 0);
}

// Data files write enum values by name; every value must read back as itself.
template <typename E, typename Parse>
void ExpectNamesRoundTrip(int count, Parse parse) {
    // Relies on enum values running from 0 without gaps. The count is passed by hand, so a newly
    // added value goes untested until its count is raised.
    for (int i = 0; i < count; ++i) {
        const auto value = static_cast<E>(i);
        EXPECT_EQ(parse(ToString(value)), value) << ToString(value);
    }
    EXPECT_FALSE(parse("green").has_value());  // names are exact
    EXPECT_FALSE(parse("").has_value());
}

TEST(DesignRecords, EnumNamesRoundTrip) {
    ExpectNamesRoundTrip<ColorSoldier>(4, ParseColorSoldier);
    ExpectNamesRoundTrip<TypePriorityAttack>(13, ParseTypePriorityAttack);
    ExpectNamesRoundTrip<Role>(4, ParseRole);
    ExpectNamesRoundTrip<RangeAttack>(2, ParseRangeAttack);
    ExpectNamesRoundTrip<StateGame>(3, ParseStateGame);
    ExpectNamesRoundTrip<TypeLanguage>(3, ParseTypeLanguage);
    EXPECT_EQ(ParseTypePriorityAttack("RangedCavalry"), TypePriorityAttack::RangedCavalry);
    // Pins the number as well as the name: 12 is the last of the 13 values.
    EXPECT_EQ(static_cast<int>(TypePriorityAttack::RangedCavalry), 12);
}

TEST(DesignRecords, ErrorLineLeavesOutEmptyParts) {
    // Parts are joined by a colon and a blank; an empty part drops out together with its
    // separator.
    EXPECT_EQ((DataError{"data/Soldiers.json", "kind 3 \"Archer\"", "hp", "missing"}).ToString(),
              "data/Soldiers.json: kind 3 \"Archer\": hp: missing");
    EXPECT_EQ((DataError{"data/Economy.json", "", "", "missing file"}).ToString(),
              "data/Economy.json: missing file");
}

}  // namespace
}  // namespace sf
