/*
 * Pins how cells of the 7 by 7 grid are numbered: which indices the static starter check accepts,
 * and which IDs GenerateUnit writes on a hierarchy of row objects holding cell objects.
 */
#include "army/GroundController.h"

#include <gtest/gtest.h>

#include <string>

#include "army/GroundUnit.h"
#include "platform/engine/Engine.h"

namespace sf {
namespace {

TEST(GroundControllerTest, StarterBlockIsTheCentreOfTheFirstThreeRows) {
    std::vector<int> usable;
    for (int i = 0; i < GroundController::kCells; ++i) {
        if (GroundController::IsStarterCell(i)) usable.push_back(i);
    }
    // An index is row * 7 + column, so columns 2 to 4 of rows 0, 1 and 2 give 2-4, 9-11 and 16-18.
    EXPECT_EQ(usable, (std::vector<int>{2, 3, 4, 9, 10, 11, 16, 17, 18}));
    EXPECT_FALSE(GroundController::IsStarterCell(-1));
}

TEST(GroundControllerTest, GenerateUnitNumbersRowByRow) {
    Engine engine;
    Scene& scene = engine.activeScene();
    GameObject* root = scene.CreateGameObject("Grid");
    auto* grid = root->AddComponent<GroundController>();
    std::vector<GroundUnit*> cells;
    for (int row = 0; row < 7; ++row) {
        GameObject* rowObject = scene.CreateGameObject("Row" + std::to_string(row), &root->transform());
        for (int column = 0; column < 7; ++column) {
            cells.push_back(
                scene.CreateGameObject("Cell", &rowObject->transform())->AddComponent<GroundUnit>());
            // No index is negative, so a cell that GenerateUnit passes over keeps -5 and fails the
            // check below.
            cells.back()->ID = -5;
        }
    }
    grid->GenerateUnit();
    for (size_t i = 0; i < cells.size(); ++i) EXPECT_EQ(cells[i]->ID, static_cast<int>(i));
    EXPECT_EQ(cells.back()->ID, 48);
}

}  // namespace
}  // namespace sf
