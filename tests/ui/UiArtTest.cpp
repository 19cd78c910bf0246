/*
 * Drives UiArt over folders of SVG drawings with an optional ui.json that sets borders and
 * oversampling. Start comes first and refuses a bad folder or ui.json through its error list; Get
 * hands out sprites by name, Rescale redraws them, and Wait returns the problems found in single
 * drawings. The fixture tests write tiny drawings into a temporary folder, while the last test
 * runs over the shipped ones. Log lines are caught by swapping the log sink for a short stretch.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/Bitmap.h"
#include "platform/ui/UiArt.h"

namespace sf {
namespace {

namespace fs = std::filesystem;

// A folder of its own per test, removed afterwards.
class UiArtTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep parallel runs apart; what an earlier run with the
        // same name left behind is removed first.
        folder = fs::temp_directory_path() /
                 ("squadforge_uiart_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    // The stream is a temporary, so the file is flushed and closed by the end of the statement,
    // before UiArt reads it.
    void Write(const std::string& name, const std::string& text) { std::ofstream(folder / name) << text; }
    // A square of that many view-box units, filled.
    void WriteBox(const std::string& name, int side) {
        const std::string s = std::to_string(side);
        // The extension is added here because UiArt knows a drawing by its bare name.
        Write(name + ".svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + s + "\" height=\"" + s +
                                 "\"><rect width=\"" + s + "\" height=\"" + s + "\" fill=\"#3A8EE6\"/></svg>");
    }
    fs::path folder;
};

TEST_F(UiArtTest, RasterisesAtTheScaleKeepsBordersInStepAndSwapsPicturesInPlace) {
    WriteBox("panel", 64);
    WriteBox("coin", 32);
    Write("ui.json", R"({"panel": {"border": {"left": 16, "bottom": 8, "right": 16, "top": 12}},
                         "coin": {"oversample": 2}})");
    UiArt art;
    std::vector<std::string> errors;
    ASSERT_TRUE(art.Start(folder, 0.5f, errors)) << errors.front();
    // Sorted by name, although panel was written first.
    EXPECT_EQ(art.names(), (std::vector<std::string>{"coin", "panel"}));

    // At scale 0.5 the panel is 64 * 0.5 = 32 pixels wide and its borders 16, 8 and 12 become 8, 4
    // and 6. The coin is 32 * 0.5 * 2 = 32 pixels wide. Get is called without Wait and still has
    // to return the finished picture.
    std::shared_ptr<const Sprite> panel = art.Get("panel");
    std::shared_ptr<const Sprite> coin = art.Get("coin");
    EXPECT_EQ(panel->texture->width, 32);
    EXPECT_EQ(panel->border.left, 8);
    EXPECT_EQ(panel->border.bottom, 4);
    EXPECT_EQ(panel->border.top, 6);
    EXPECT_EQ(panel->nativeSize(), Vector2(64, 64));  // one view-box unit is one canvas unit
    EXPECT_EQ(coin->texture->width, 32);              // oversampled twice
    EXPECT_EQ(coin->nativeSize(), Vector2(32, 32));
    // The picture is the drawing's colour, not the white stand-in.
    EXPECT_EQ(panel->texture->GetPixel(16, 16), Color::FromBytes(0x3A, 0x8E, 0xE6, 255));

    art.Rescale(2);
    EXPECT_TRUE(art.Wait().empty());
    // The pointers fetched before Rescale are used for the checks below, so whoever holds a sprite
    // sees the new size without asking again: 64 * 2 = 128 for the panel, 32 * 2 * 2 = 128 for the
    // coin.
    EXPECT_EQ(art.Get("panel"), panel);  // same object, new picture
    EXPECT_EQ(panel->texture->width, 128);
    EXPECT_EQ(panel->border.left, 32);
    EXPECT_EQ(panel->border.top, 24);
    EXPECT_EQ(panel->nativeSize(), Vector2(64, 64));
    EXPECT_EQ(coin->texture->width, 128);
    EXPECT_GT(art.lastBatchMilliseconds(), 0);
}

TEST_F(UiArtTest, AnUnknownNameGivesAWhiteSpriteAndLogsOnce) {
    WriteBox("coin", 16);
    UiArt art;
    std::vector<std::string> errors;
    ASSERT_TRUE(art.Start(folder, 1, errors));
    std::vector<std::string> lines;
    // The sink holds a reference to lines, so the old one goes back before the first ASSERT, which
    // could leave the function early.
    Log::Sink old = Log::SetSink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
    auto first = art.Get("coni");
    auto second = art.Get("coni");
    Log::SetSink(old);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"coni\""), std::string::npos) << lines[0];
    // The repeated request gives the same white sprite, and Has shows that asking did not add the
    // name.
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->texture->GetPixel(1, 1), Color::white());
    EXPECT_FALSE(art.Has("coni"));
}

TEST_F(UiArtTest, ABrokenDrawingIsReportedByFileAndLeftWhite) {
    WriteBox("coin", 16);
    Write("gear.svg", "<svg width=\"16\" height=\"16\"><path d=\"M0 0 L16 16\"/>");  // cut off
    Write("ui.json", R"({"coin": {"border": 9}})");                                   // 9 + 9 > 16
    UiArt art;
    std::vector<std::string> errors;
    // Start succeeds although both drawings have faults: those belong to single drawings and come
    // out of Wait, unlike faults in the structure of ui.json.
    ASSERT_TRUE(art.Start(folder, 1, errors));
    std::vector<std::string> lines;
    Log::Sink old = Log::SetSink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
    std::vector<std::string> problems = art.Wait();
    Log::SetSink(old);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(lines.size(), 2u);
    // Problems come in name order, coin before gear, so fixed indexes work.
    EXPECT_NE(problems[0].find("coin.svg: border"), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find("gear.svg"), std::string::npos) << problems[1];
    EXPECT_EQ(art.Get("gear")->texture->GetPixel(1, 1), Color::white());
}

TEST_F(UiArtTest, RejectsABadBordersFileNamingRecordAndField) {
    WriteBox("panel", 64);
    // The expected text runs from file to record to field, so a message leads to the exact spot.
    // For the JSON that is cut off only the file name is checked. A border may be one number or an
    // object, but an object with just the left side is refused.
    struct Case {
        const char* json;
        const char* expected;
    } cases[] = {
        {R"({"pannel": {"border": 8}})", "ui.json: pannel: name: no pannel.svg"},
        {R"({"panel": {"border": -1}})", "ui.json: panel: border: "},
        {R"({"panel": {"border": {"left": 8}}})", "ui.json: panel: border: "},
        {R"({"panel": {"oversample": 9}})", "ui.json: panel: oversample: "},
        {R"({"panel": {"boarder": 8}})", "ui.json: panel: boarder: unknown field"},
        {R"({"panel": 8})", "ui.json: panel: must be an object"},
        {R"([1, 2])", "ui.json: must be an object"},
        {R"({"panel": )", "ui.json"},
    };
    for (const Case& c : cases) {
        Write("ui.json", c.json);
        // A new object for each row, so nothing from a refused Start carries over.
        UiArt art;
        std::vector<std::string> errors;
        EXPECT_FALSE(art.Start(folder, 1, errors)) << c.json;
        // Exactly one error per fault, and fatal because errors[0] is read next.
        ASSERT_EQ(errors.size(), 1u) << c.json;
        EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0];
    }
    UiArt art;
    std::vector<std::string> errors;
    EXPECT_FALSE(art.Start(folder / "missing", 1, errors));
    EXPECT_FALSE(art.Start(folder, 0, errors));
}

// Every name the screens ask for is drawn, parses, and has something opaque in it.
TEST(UiArtAssets, EveryShippedDrawingParsesAndTheScreensNamesExist) {
    // A minimum, not the full list: further drawings in the folder are allowed, and the loop over
    // names() checks them too.
    const char* const required[] = {
        "coin", "star_small", "star_large", "lock", "hand", "gear", "pause", "play", "speed_x1",
        "speed_x15", "auto_off", "auto_on", "reinforce", "barrack", "troop_guide", "roll", "merge",
        "recall", "close", "back", "music", "sound", "language", "shop", "tower", "tick",
        "avatar_user", "avatar_enemy", "killed", "panel", "btn_green", "btn_green_pressed", "btn_blue",
        "btn_blue_pressed", "btn_red", "btn_red_pressed", "btn_grey", "btn_round", "btn_round_pressed",
        "level_box", "level_glow", "bubble", "bubble_tail", "shadow", "ring", "ring_track",
        "card_frame", "card_green", "card_blue", "card_violet", "card_yellow",
    };
    const fs::path folder = fs::path(SQUADFORGE_ASSET_DIR) / "ui";
    for (float scale : {0.5f, 1.0f}) {
        UiArt art;
        std::vector<std::string> errors;
        const auto started = std::chrono::steady_clock::now();
        ASSERT_TRUE(art.Start(folder, scale, errors)) << errors.front();
        std::vector<std::string> problems = art.Wait();
        std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - started;
        // Not fatal, so one run lists all the broken drawings.
        for (const std::string& p : problems) ADD_FAILURE() << p;
        // The time covers Start and Wait together and is only printed; no limit is enforced.
        std::cout << "ui art: " << art.names().size() << " drawings at scale " << scale << " in " << took.count()
                  << " ms\n";
        for (const char* name : required) EXPECT_TRUE(art.Has(name)) << name;
        for (const std::string& name : art.names()) {
            auto sprite = art.Get(name);
            const Bitmap& b = *sprite->texture;
            bool opaque = false;
            // Starts at 3 and steps by 4 to read only the alpha bytes, and stops at the first one
            // that is high enough. At 70 % alpha is about 178, which still passes 150.
            for (std::size_t i = 3; i < b.rgba.size() && !opaque; i += 4) opaque = b.rgba[i] > 150;  // the disabled button is 70 %
            // These three names may be faint all over, so they are excused from the opacity check.
            EXPECT_TRUE(opaque || name == "shadow" || name == "level_glow" || name == "ring_track") << name;
        }
    }
}

}  // namespace
}  // namespace sf
