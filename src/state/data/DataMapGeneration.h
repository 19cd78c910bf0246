#pragma once

#include <vector>

namespace sf {

// Parameters of generated levels beyond the campaign.
struct DataMapGeneration {
    int levelStart = 0;            // the generation step is LevelPlay - levelStart
    float difficultDegree = 0.0f;  // difficulty per five steps, used on steps divisible by 5
    float degreeGrowth = 0.0f;     // difficulty per step, used on the other steps
    float growthConstant = 0.0f;   // kept for the designers; nothing reads it
    std::vector<int> levelRandom;  // 0-based campaign record indexes a generated level draws from
};

}  // namespace sf
