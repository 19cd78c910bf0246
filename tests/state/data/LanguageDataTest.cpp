/*
 * Tests the loading of the game's texts in English, Russian and German, and the quality of the
 * shipped texts themselves. Loading is checked on the real file, and error reporting on edited
 * copies that are turned back into text and parsed, so nothing on disk changes. The last test
 * walks through all languages and text fields, compares them with English and asks the fonts for
 * each character. It relies on the record order that the first tests confirm, with English at
 * index 0.
 */
#include "state/data/LanguageDataLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Json.h"
#include "platform/ui/Font.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/Utf8.h"

namespace sf {
namespace {

const std::filesystem::path kAssets = SQUADFORGE_ASSET_DIR;

// Parses the file anew on each call, so callers can edit the result. The file must exist and be
// valid JSON, because the result is dereferenced unchecked.
Json ShippedJson() {
    return *ReadJsonFile(kAssets / LanguageDataLoader::kLanguageFile);
}

// Turns errors into plain strings, so whole lists can be compared and printed at once.
std::vector<std::string> Lines(const std::vector<DataError>& errors) {
    std::vector<std::string> lines;
    for (const DataError& e : errors) lines.push_back(e.ToString());
    return lines;
}

TEST(LanguageData, TheShippedFileLoadsInLanguageOrder) {
    std::vector<DataError> errors;
    std::optional<ScriptableObjectLanguage> asset = LanguageDataLoader::Load(kAssets, errors);
    // Fatal, because the lines below dereference the result.
    ASSERT_TRUE(asset) << ::testing::PrintToString(Lines(errors));
    EXPECT_TRUE(errors.empty());
    ASSERT_EQ(asset->listLanguages.size(), 3u);
    EXPECT_EQ(asset->listLanguages[2].typeLanguage, TypeLanguage::German);
    EXPECT_EQ(asset->listLanguages[0].contentLanguages.fight, "Fight!");
    EXPECT_EQ(asset->listLanguages[2].contentLanguages.next, "Weiter");
}

TEST(LanguageData, FaultsAreRejectedNamingRecordAndField) {
    struct Case {
        const char* what;
        std::function<void(Json&)> edit;
        std::string expected;
    };
    const std::string file = "data/Language.json: ";
    // The expected text is the complete error line. Indexes count from 0, so "entry 1" is the
    // Russian record.
    const Case cases[] = {
        {"a record missing", [](Json& j) { j["listLanguages"].erase(2); },
         file + "listLanguages: holds 2 records, expected 3 (English, Russian, German)"},
        {"a record too many", [](Json& j) { j["listLanguages"].push_back(j["listLanguages"][0]); },
         file + "listLanguages: holds 4 records, expected 3 (English, Russian, German)"},
        {"an empty text", [](Json& j) { j["listLanguages"][1]["contentLanguages"]["fight"] = ""; },
         file + "entry 1 contentLanguages: fight: empty"},
        {"a blank text", [](Json& j) { j["listLanguages"][2]["contentLanguages"]["off"] = "  "; },
         file + "entry 2 contentLanguages: off: empty"},
        {"a missing text", [](Json& j) { j["listLanguages"][0]["contentLanguages"].erase("power"); },
         file + "entry 0 contentLanguages: power: missing"},
        {"a text of the wrong type", [](Json& j) { j["listLanguages"][2]["contentLanguages"]["hp"] = 5; },
         file + "entry 2 contentLanguages: hp: must be a string, found whole number"},
        {"records out of order", [](Json& j) { j["listLanguages"][1]["typeLanguage"] = "German"; },
         file + "entry 1: typeLanguage: must be Russian (the records go English, Russian, German)"},
        {"an unknown language", [](Json& j) { j["listLanguages"][0]["typeLanguage"] = "French"; },
         file + "entry 0: typeLanguage: unknown name \"French\" (expected English, Russian or German)"},
        {"no text object", [](Json& j) { j["listLanguages"][0].erase("contentLanguages"); },
         file + "entry 0: contentLanguages: missing"},
        {"no list", [](Json& j) { j.erase("listLanguages"); }, file + "listLanguages: missing"},
    };
    for (const Case& c : cases) {
        // Starts from a fresh copy, so the edits of earlier cases do not add up.
        Json json = ShippedJson();
        c.edit(json);
        std::vector<DataError> errors;
        EXPECT_FALSE(LanguageDataLoader::Parse(json.dump(), errors)) << c.what;
        // Compares the whole list, so a second error from the same fault fails the case too.
        EXPECT_EQ(Lines(errors), std::vector<std::string>{c.expected}) << c.what;
    }
}

// Texts that are truly the same word in that language; everything else must be translated.
const std::set<std::pair<TypeLanguage, std::string>> kSameAsEnglish = {
    {TypeLanguage::German, "ok"},    // "OK"
    {TypeLanguage::German, "shop"},  // "Shop" is what German games write
};

bool IsCyrillic(char32_t c) {
    // The range of the Unicode block named Cyrillic.
    return c >= 0x400 && c <= 0x4FF;
}
bool IsLatinLetter(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

TEST(LanguageData, EveryTextIsTranslatedAndDrawableWithTheShippedFonts) {
    std::vector<DataError> errors;
    std::optional<ScriptableObjectLanguage> asset = LanguageDataLoader::Load(kAssets, errors);
    ASSERT_TRUE(asset);
    std::string fontError;
    // Must succeed before the glyph checks below, which fetch fonts from the library.
    ASSERT_TRUE(FontLibrary::Load(nullptr, fontError)) << fontError;
    const ContentLanguage& english = asset->listLanguages[0].contentLanguages;
    for (const Language& language : asset->listLanguages) {
        const auto type = language.typeLanguage;
        for (const ContentLanguageField& field : LanguageDataLoader::Fields()) {
            // The field list holds a pointer to member for each text, so one loop reaches them all
            // without naming them.
            const std::string& text = language.contentLanguages.*field.member;
            const std::u32string cps = Utf8::Decode(text);
            if (type != TypeLanguage::English) {
                // Works in both directions: a text equal to English must be listed as an
                // exception, and a listed exception must really be equal. An entry left behind
                // after a text changes therefore fails as well.
                EXPECT_EQ(text == english.*field.member, kSameAsEnglish.contains({type, field.key}))
                    << ToString(type) << " " << field.key << ": " << text;
            }
            if (type == TypeLanguage::Russian) {
                // One Cyrillic letter is enough here, so digits and punctuation are fine. The next
                // check rules out Latin letters, which catches half-translated texts and
                // look-alike letters.
                EXPECT_TRUE(std::any_of(cps.begin(), cps.end(), IsCyrillic)) << field.key << ": " << text;
                EXPECT_FALSE(std::any_of(cps.begin(), cps.end(), IsLatinLetter)) << field.key << ": " << text;
            }
            // Both styles are checked, since a glyph present in one font may be absent from the
            // other.
            for (FontStyle style : {FontStyle::Normal, FontStyle::Bold}) {
                for (char32_t c : cps)
                    EXPECT_TRUE(FontLibrary::Get(style)->HasGlyph(c)) << field.key << ": " << text;
            }
        }
        // The bubbles name the levels the buttons unlock at.
        EXPECT_NE(language.contentLanguages.noticeAutoPlay.find('5'), std::string::npos) << ToString(type);
        // Looks for the digits alone, so the wording around them is free. If an unlock level
        // changes, the texts and these numbers have to change together.
        EXPECT_NE(language.contentLanguages.noticexSpeed.find("20"), std::string::npos) << ToString(type);
    }
}

}  // namespace
}  // namespace sf
