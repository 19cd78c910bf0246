/*
 * Follows text from UTF-8 bytes through line breaking and best fit to glyph vertices and atlas
 * pixels, and checks what font loading reports on failure. The label tests load the fonts, make a
 * canvas, set fields on a Text and then query its layout, size or mesh; a changed field has to
 * show in the next query. Line ranges index decoded code points, so the tests decode the string
 * themselves before looking into a line. The decoder and font library tests need no canvas.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "UiFixture.h"
#include "platform/core/Settings.h"
#include "platform/render/Bitmap.h"
#include "platform/ui/Font.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/Text.h"
#include "platform/ui/Utf8.h"

namespace sf::test {
namespace {

class TextTest : public UiTest {
protected:
    void SetUp() override {
        std::string error;
        // Being fatal, this keeps a test body from running without fonts or a canvas.
        ASSERT_TRUE(FontLibrary::Load(nullptr, error)) << error;
        canvas = MakeCanvas();
    }
    Text* MakeText(const std::string& s, Rect r, int size) {
        Text* t = Place("Label", RootOf(canvas), r)->gameObject().AddComponent<Text>();
        t->text = s;
        t->fontSize = size;
        return t;
    }
    Canvas* canvas = nullptr;
};

const char* const kLongTexts[] = {
    // Russian and Ukrainian interface strings, a German one with long compounds, and a word too long
    // for any line.
    "Соберите отряды одного вида и уровня, чтобы объединить их в более сильный отряд следующего уровня.",
    "Їжак з'їв щільний ґрунт: перевірте літери Є, І, Ї та Ґ у кожному рядку.",
    "Die Verstärkungen erscheinen an der Flagge; Kampfgeschwindigkeitserhöhung ist ab Stufe zwanzig "
    "freigeschaltet. Größe, Übung, Äpfel.",
    "Неперевершенийнайдовшийрядокбезжоднихпробілівякиймаєрозірватисяміжлітерами",
};

TEST_F(TextTest, LongCyrillicAndGermanStringsWrapInsideTheRectWithEveryGlyph) {
    auto font = FontLibrary::Get(FontStyle::Normal);
    auto bold = FontLibrary::Get(FontStyle::Bold);
    for (const char* s : kLongTexts) {
        for (FontStyle style : {FontStyle::Normal, FontStyle::Bold}) {
            Text* t = MakeText(s, {0, 0, 400, 2000}, 40);
            t->fontStyle = style;
            // Cyrillic letters take two bytes each in UTF-8, so the line ranges would point at the
            // wrong places in s itself.
            std::u32string cps = Utf8::Decode(s);
            for (char32_t c : cps) {
                EXPECT_TRUE(t->activeFont()->HasGlyph(c)) << "U+" << std::hex << static_cast<int>(c);
            }
            const TextLayout& layout = t->CurrentLayout();
            EXPECT_GT(layout.lines.size(), 1u) << s;
            std::size_t letters = 0;
            for (const auto& line : layout.lines) {
                EXPECT_LE(line.width, 400) << s;
                // Adds one for each code point that is not a space. "ab cd" split into "ab" and
                // "cd" gives 4 out of 4, while a letter lost or repeated at a break would change
                // the sum.
                for (std::size_t i = line.begin; i < line.end; ++i) letters += cps[i] != U' ';
            }
            // Breaking only drops spaces.
            EXPECT_EQ(letters, static_cast<std::size_t>(std::count_if(cps.begin(), cps.end(),
                                                                      [](char32_t c) { return c != U' '; })));
            UiMesh mesh;
            t->PopulateMesh(mesh, t->rectTransform()->rect(), 1);
            EXPECT_FALSE(mesh.empty());
        }
    }
    // Were both styles the same font, the style loop above would test one font twice.
    EXPECT_NE(font, bold);
}

TEST_F(TextTest, WrapsAtSpacesAndKeepsWordsWhole) {
    Text* t = MakeText("alpha beta gamma delta", {0, 0, 10, 500}, 30);
    // The width is measured from the text instead of fixed, so the test holds whatever the font's
    // metrics are. The 10 given to MakeText is only a starting value.
    t->rectTransform()->sizeDelta.x = t->preferredWidth() * 0.6f;  // room for about two words
    const auto& layout = t->CurrentLayout();
    std::u32string cps = Utf8::Decode(t->text);
    ASSERT_GE(layout.lines.size(), 2u);
    for (const auto& line : layout.lines) {
        // Every break falls on a space: a line neither starts nor ends inside a word.
        EXPECT_TRUE(line.begin == 0 || cps[line.begin - 1] == U' ');
        EXPECT_TRUE(line.end == cps.size() || cps[line.end] == U' ');
    }
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    EXPECT_EQ(t->CurrentLayout().lines.size(), 1u);
}

TEST_F(TextTest, TruncateDropsLinesBelowTheRectAndBestFitShrinks) {
    Text* t = MakeText(kLongTexts[0], {0, 0, 400, 100}, 40);
    const auto& truncated = t->CurrentLayout();
    // Half a unit of slack over the rect's height of 100.
    EXPECT_LE(truncated.height(), 100.5f);
    EXPECT_GE(truncated.lines.size(), 1u);
    t->verticalOverflow = VerticalWrapMode::Overflow;
    std::size_t all = t->CurrentLayout().lines.size();
    // Shows that the text really is too tall at size 40, so truncation and best fit both have
    // something to do.
    EXPECT_GT(all, 2u);

    t->verticalOverflow = VerticalWrapMode::Truncate;
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 8;
    t->resizeTextMaxSize = 40;
    int fitted = t->currentFontSize();
    EXPECT_LT(fitted, 40);
    EXPECT_GE(fitted, 8);
    // Everything fits at the chosen size: nothing was cut.
    Text* whole = MakeText(kLongTexts[0], {0, 0, 400, 100}, fitted);
    // With Overflow no line may be dropped, so the height is that of the whole text. Under
    // Truncate the check below would pass even if lines were missing.
    whole->verticalOverflow = VerticalWrapMode::Overflow;
    EXPECT_LE(whole->CurrentLayout().height(), 100.5f);
}

TEST_F(TextTest, AlignmentPlacesTheBlockAndGlyphsFollowTheirMetrics) {
    Text* t = MakeText("Hg", {0, 0, 600, 300}, 50);
    t->alignment = TextAnchor::MiddleCenter;
    UiMesh mesh;
    t->PopulateMesh(mesh, t->rectTransform()->rect(), 1);
    ASSERT_EQ(mesh.batches.size(), 1u);
    const auto& v = mesh.batches[0].vertices;
    // Six vertices per glyph: 0 to 5 belong to H and 6 to 11 to g. Within each glyph the first
    // vertex is the lower left corner and the third the upper right one.
    ASSERT_EQ(v.size(), 12u);
    auto font = t->activeFont();
    const Font::GlyphInfo& h = font->GetGlyphInfo(U'H', 50);
    const Font::GlyphInfo& g = font->GetGlyphInfo(U'g', 50);
    // Glyph boxes match the font's metrics: H sits on the baseline, g hangs below it.
    float baseline = v[0].position.y - static_cast<float>(font->GetGlyphImage(U'H', 50).offsetY);
    // The baseline is worked back from the bottom of H and the offset of its glyph image; one
    // pixel of tolerance covers rounding between image and metrics. Both glyphs are then measured
    // from that one line.
    EXPECT_NEAR(v[0].position.y, baseline + static_cast<float>(h.minY), 1.f);
    EXPECT_NEAR(v[2].position.y, baseline + static_cast<float>(h.maxY), 1.f);
    EXPECT_NEAR(v[6].position.y, baseline + static_cast<float>(g.minY), 1.f);
    EXPECT_NEAR(v[8].position.y, baseline + static_cast<float>(g.maxY), 1.f);
    // Centred: as much room left of the text as right of it.
    float left = v[0].position.x, right = v[8].position.x;
    EXPECT_NEAR(left - 0, 600 - right, 6.f);
    // The atlas holds the glyphs as white with coverage in alpha.
    auto page = font->page(50, 0);
    const Font::GlyphImage& hi = font->GetGlyphImage(U'H', 50);
    // One pixel in from the left edge at half height lands on the left stem of H, which is solid.
    // Red has to be exactly 1, as coverage may not darken the colour.
    EXPECT_GT(page->GetPixel(hi.x + 1, hi.y + hi.height / 2).a, 0.5f);
    EXPECT_EQ(page->GetPixel(hi.x + 1, hi.y + hi.height / 2).r, 1.f);
}

TEST_F(TextTest, LabelsRasteriseAtScreenResolution) {
    Screen::SetSize(270, 480);  // a quarter-size window: 40-unit text is drawn from 10 px glyphs
    Text* t = MakeText("Бой", {0, 0, 400, 100}, 40);
    EXPECT_EQ(t->CurrentLayout().pixelSize, 10);
    // The first window gives 40 * 270 / 1080 = 10. This one has the full width and extra height,
    // and the size has to be 40, so the added height does not enlarge the glyphs.
    Screen::SetSize(1080, 2340);
    EXPECT_EQ(t->CurrentLayout().pixelSize, 40);
}

TEST_F(TextTest, ChangingTheTextRelaysItOut) {
    Text* t = MakeText("Play", {0, 0, 600, 100}, 40);
    int before = t->CurrentLayout().width();
    // Nothing is called to announce the change; assigning the field has to be enough for the next
    // query.
    t->text = "Играть дальше";  // a language switch
    EXPECT_GT(t->CurrentLayout().width(), before);
}

TEST(Utf8Test, BrokenSequencesBecomeReplacementMarks) {
    struct Case {
        std::string bytes;
        std::u32string expected;
    };
    // A broken sequence yields one mark, not one per byte: C0 AF is two bytes and ED A0 80 three,
    // yet each gives a single U+FFFD. The literal with the stray byte is split because b is a hex
    // digit and would otherwise be read as part of the \x80 escape.
    const Case cases[] = {
        {"Zoë Ж", U"Zoë Ж"},
        {"a\x80"
         "b",
         U"a\uFFFDb"},                          // stray continuation byte
        {"\xC0\xAF", U"\uFFFD"},                // overlong '/'
        {"\xED\xA0\x80", U"\uFFFD"},            // surrogate
        {"\xE2\x82", U"\uFFFD"},                // cut off at the end
        {"\xF0\x9F\x98\x80!", U"\U0001F600!"},  // four bytes
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8::Decode(c.bytes), c.expected);
    EXPECT_EQ(Utf8::Encode(U"Größe Їжак"), "Größe Їжак");
}

TEST(FontLibraryTest, MissingFontNamesTheSettingAndThePackage) {
    std::string error;
    // The message has to name the setting to change, the package to install and the path that was
    // tried.
    EXPECT_FALSE(FontLibrary::LoadFiles("/nonexistent/Regular.ttf", FontLibrary::kBoldPath, error));
    EXPECT_NE(error.find("\"fonts.regular\""), std::string::npos) << error;
    EXPECT_NE(error.find("fonts-dejavu-core"), std::string::npos) << error;
    EXPECT_NE(error.find("/nonexistent/Regular.ttf"), std::string::npos) << error;

    error.clear();
    // The regular path is good here, so the error has to single out the bold one.
    EXPECT_FALSE(
        FontLibrary::LoadFiles(FontLibrary::kRegularPath, SQUADFORGE_ASSET_DIR "/settings.json", error));
    EXPECT_NE(error.find("\"fonts.bold\""), std::string::npos) << error;  // there, but no font

    // A set path that is missing falls back to the standard one.
    Settings settings(Json{{"fonts", {{"regular", "/nonexistent/x.ttf"}}}});
    error.clear();
    // LoadFiles fails on a missing path, whereas Load goes on to the standard font. The path check
    // below proves which file was taken.
    EXPECT_TRUE(FontLibrary::Load(&settings, error)) << error;
    EXPECT_EQ(FontLibrary::Get(FontStyle::Normal)->path(), FontLibrary::kRegularPath);
}

}  // namespace
}  // namespace sf::test
