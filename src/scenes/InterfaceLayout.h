#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "state/data/DataError.h"

namespace sf {

// The interface's editor values, read from data/Interface.json: the shell's numbers, the level-state
// colours, the coin scatter rectangle, the palette and the sizes of the screens (reference pixels of
// the 1080 x 1920 canvas).
struct InterfaceLayout {
    struct Palette {
        Color backdrop{0, 0, 0, 0.5f};
        Color panel{0.118f, 0.165f, 0.29f, 0.92f};
        Color panelBorder{0.2f, 0.275f, 0.478f, 1};
        Color primary{0.298f, 0.769f, 0.353f, 1};
        Color primaryEdge{0.18f, 0.62f, 0.243f, 1};
        Color secondary{0.227f, 0.557f, 0.902f, 1};
        Color secondaryEdge{0.15f, 0.4f, 0.7f, 1};
        Color danger{0.898f, 0.282f, 0.302f, 1};
        Color dangerEdge{0.7f, 0.18f, 0.2f, 1};
        Color disabled{0.541f, 0.576f, 0.651f, 0.7f};
        Color gold{1, 0.784f, 0.239f, 1};
        Color outline{0.059f, 0.082f, 0.149f, 1};
        Color text{1, 1, 1, 1};
        Color bar{0.118f, 0.165f, 0.29f, 0.75f};
    };
    struct Sizes {
        float margin = 48;
        float topBarHeight = 200;
        float levelBox = 110;
        float levelBoxCurrent = 140;
        float levelGap = 24;
        Vector2 fightButton{420, 190};
        Vector2 sideButton{280, 170};
        float roundButton = 130;
        float bottomBarHeight = 260;
        Vector2 goldDisplay{330, 100};
        Vector2 counter{300, 110};
        float avatar = 110;
        float battleButton = 150;
        Vector2 endPanel{880, 1000};
        Vector2 pausePanel{760, 560};
        Vector2 noticeBubble{520, 130};
        Vector2 adsAddButton{300, 120};
    };

    int amountLevelObj = 5;
    float timeAutoSpawn = 5;
    std::array<Color, 3> stateLevel{};  // by eStateLevelUI: None, Playing, Complete
    // Where the coins scatter, offsets from the canvas centre in reference pixels.
    Vector2 coinBotLeft{-250, -150};
    Vector2 coinTopRight{250, 150};
    Palette colors;
    Sizes sizes;
};

class InterfaceLayoutLoader {
public:
    static constexpr const char* kFile = "data/Interface.json";

    // Nothing (and a line per problem) when the file is missing or any value is wrong.
    static std::optional<InterfaceLayout> Load(const std::filesystem::path& assetRoot,
                                               std::vector<DataError>& errors);
    // From the file's text; the file name in errors is kFile.
    static std::optional<InterfaceLayout> Parse(const std::string& text, std::vector<DataError>& errors);
    // "#rrggbb" or "#rrggbbaa".
    static std::optional<Color> ParseColor(const std::string& text);
};

}  // namespace sf
