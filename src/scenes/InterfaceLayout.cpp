/*
 * Reads the interface layout from a JSON asset into an InterfaceLayout, checking each value on the
 * way. Load fetches the text and Parse turns it into an object, then passes one layout and one
 * error list through the four Read functions. They use Record to look up a section and its keys,
 * and a bad value is reported without stopping the rest, so one run lists the problems of all
 * sections. The caller gets a layout only if this parse added no error.
 */
#include "scenes/InterfaceLayout.h"

#include <cmath>
#include <cstdio>

#include "platform/core/Json.h"
#include "state/data/JsonRecordReader.h"

namespace sf {

namespace {

// The position of a name is its index in layout.stateLevel, so the order here decides which colour
// each state gets.
constexpr const char* kStateNames[3] = {"none", "playing", "complete"};

// One record (a top-level object) of the file; every problem names the record and the key.
class Record {
public:
    // A section that is missing or is not an object is reported once, here. object_ then stays
    // null and the later reads return quietly, without an error for every key. The record points
    // into root and the error list, so both must outlive it.
    Record(const Json& root, const char* name, std::vector<DataError>& errors)
        : name_(name), errors_(errors) {
        if (!root.contains(name)) {
            Fail("", "is missing");
        } else if (!root[name].is_object()) {
            Fail("", "must be an object");
        } else {
            object_ = &root[name];
        }
    }

    // As with the other readers, `out` is written only after all checks pass; a failed read leaves
    // its previous value.
    void Int(const char* key, int& out, int min) {
        const Json* value = Member(key);
        if (!value) return;
        std::optional<int> number = JsonRecordReader::ToInt(*value);
        if (!number) return Fail(key, "must be a whole number");
        if (*number < min) return Fail(key, "must be at least " + std::to_string(min));
        out = *number;
    }

    void Positive(const char* key, float& out) {
        const Json* value = Member(key);
        if (!value) return;
        std::optional<float> number = JsonRecordReader::ToFloat(*value);
        if (!number) return Fail(key, "must be a number");
        // Written as a negated comparison so that a NaN is refused too.
        if (!(*number > 0)) return Fail(key, "must be above 0");
        out = *number;
    }

    void Point(const char* key, Vector2& out) { Pair(key, out, false); }
    void Size(const char* key, Vector2& out) { Pair(key, out, true); }

    void Colour(const char* key, Color& out) {
        const Json* value = Member(key);
        if (!value) return;
        // A value that is not a string takes the same path as a malformed colour, so both give the
        // same message.
        std::optional<Color> colour =
            value->is_string() ? InterfaceLayoutLoader::ParseColor(value->get<std::string>()) : std::nullopt;
        if (!colour) return Fail(key, "must be a colour \"#rrggbb\" or \"#rrggbbaa\"");
        out = *colour;
    }

    bool ok() const { return object_ != nullptr; }

    void Fail(const std::string& key, std::string problem) {
        errors_.push_back({InterfaceLayoutLoader::kFile, name_, key, std::move(problem)});
    }

private:
    // Returns null both for an absent section and for an absent key, but reports only the key; the
    // section was reported by the constructor.
    const Json* Member(const char* key) {
        if (!object_) return nullptr;
        if (!object_->contains(key)) {
            Fail(key, "is missing");
            return nullptr;
        }
        return &(*object_)[key];
    }

    void Pair(const char* key, Vector2& out, bool positive) {
        const Json* value = Member(key);
        if (!value) return;
        std::optional<float> x, y;
        // With the wrong type or length, x and y stay empty and fall into the error below, the
        // same as an element that is not a number.
        if (value->is_array() && value->size() == 2) {
            x = JsonRecordReader::ToFloat((*value)[0]);
            y = JsonRecordReader::ToFloat((*value)[1]);
        }
        if (!x || !y) return Fail(key, "must be two numbers [x, y]");
        if (positive && (*x <= 0 || *y <= 0)) return Fail(key, "must be two numbers above 0");
        out = Vector2(*x, *y);
    }

    std::string name_;
    std::vector<DataError>& errors_;
    const Json* object_ = nullptr;
};

void ReadShell(const Json& root, InterfaceLayout& layout, std::vector<DataError>& errors) {
    Record shell(root, "shell", errors);
    shell.Int("amountLevelObj", layout.amountLevelObj, 1);
    shell.Positive("timeAutoSpawn", layout.timeAutoSpawn);
    Record states(root, "stateLevel", errors);
    for (int i = 0; i < 3; ++i) states.Colour(kStateNames[i], layout.stateLevel[static_cast<size_t>(i)]);
}

void ReadCoins(const Json& root, InterfaceLayout& layout, std::vector<DataError>& errors) {
    Record coins(root, "coinScatter", errors);
    // The corners are compared only if reading them added no error, so a bad point does not cause
    // a second, misleading message. A botLeft x of 300 with a topRight x of 200 is reported under
    // topRight.
    const size_t before = errors.size();
    coins.Point("botLeft", layout.coinBotLeft);
    coins.Point("topRight", layout.coinTopRight);
    if (errors.size() == before &&
        (layout.coinBotLeft.x > layout.coinTopRight.x || layout.coinBotLeft.y > layout.coinTopRight.y))
        coins.Fail("topRight", "must lie above and to the right of botLeft");
}

void ReadColours(const Json& root, InterfaceLayout::Palette& c, std::vector<DataError>& errors) {
    Record colours(root, "colors", errors);
    colours.Colour("backdrop", c.backdrop);
    colours.Colour("panel", c.panel);
    colours.Colour("panelBorder", c.panelBorder);
    colours.Colour("primary", c.primary);
    colours.Colour("primaryEdge", c.primaryEdge);
    colours.Colour("secondary", c.secondary);
    colours.Colour("secondaryEdge", c.secondaryEdge);
    colours.Colour("danger", c.danger);
    colours.Colour("dangerEdge", c.dangerEdge);
    colours.Colour("disabled", c.disabled);
    colours.Colour("gold", c.gold);
    colours.Colour("outline", c.outline);
    colours.Colour("text", c.text);
    colours.Colour("bar", c.bar);
}

void ReadSizes(const Json& root, InterfaceLayout::Sizes& s, std::vector<DataError>& errors) {
    Record sizes(root, "sizes", errors);
    sizes.Positive("margin", s.margin);
    sizes.Positive("topBarHeight", s.topBarHeight);
    sizes.Positive("levelBox", s.levelBox);
    sizes.Positive("levelBoxCurrent", s.levelBoxCurrent);
    sizes.Positive("levelGap", s.levelGap);
    sizes.Size("fightButton", s.fightButton);
    sizes.Size("sideButton", s.sideButton);
    sizes.Positive("roundButton", s.roundButton);
    sizes.Positive("bottomBarHeight", s.bottomBarHeight);
    sizes.Size("goldDisplay", s.goldDisplay);
    sizes.Size("counter", s.counter);
    sizes.Positive("avatar", s.avatar);
    sizes.Positive("battleButton", s.battleButton);
    sizes.Size("endPanel", s.endPanel);
    sizes.Size("pausePanel", s.pausePanel);
    sizes.Size("noticeBubble", s.noticeBubble);
    sizes.Size("adsAddButton", s.adsAddButton);
}

// Returns 0 to 15, or -1 for a character that is no hex digit, which ParseColor uses to reject the
// text.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<Color> InterfaceLayoutLoader::ParseColor(const std::string& text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    // Alpha starts at 255, so the six-digit form gives an opaque colour.
    int bytes[4] = {0, 0, 0, 255};
    // Takes two digits a step, skipping the '#'. For "#ff8000" the steps i = 0, 2, 4 give 255, 128
    // and 0; i = 6 ends the loop. The length check above ensures that i + 2 stays inside the text.
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        const int high = HexDigit(text[i + 1]);
        const int low = HexDigit(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes[i / 2] = high * 16 + low;
    }
    return Color::FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
}

std::optional<InterfaceLayout> InterfaceLayoutLoader::Parse(const std::string& text,
                                                            std::vector<DataError>& errors) {
    std::optional<Json> root = JsonRecordReader::ParseObject(text, kFile, errors);
    if (!root) return std::nullopt;
    // The list may already hold errors from other files, so success is judged by growth since this
    // point, not by the list being empty.
    const size_t before = errors.size();
    InterfaceLayout layout;
    ReadShell(*root, layout, errors);
    ReadCoins(*root, layout, errors);
    ReadColours(*root, layout.colors, errors);
    ReadSizes(*root, layout.sizes, errors);
    if (errors.size() != before) return std::nullopt;
    return layout;
}

std::optional<InterfaceLayout> InterfaceLayoutLoader::Load(const std::filesystem::path& assetRoot,
                                                           std::vector<DataError>& errors) {
    std::optional<std::string> text = JsonRecordReader::ReadAssetText(assetRoot, kFile, errors);
    if (!text) return std::nullopt;
    return Parse(*text, errors);
}

}  // namespace sf
