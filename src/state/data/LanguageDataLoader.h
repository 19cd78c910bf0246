#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "state/data/DataError.h"
#include "state/data/LanguageData.h"

namespace sf {

// One text of a language record: its key in the data file and where it is kept.
struct ContentLanguageField {
    const char* key;
    std::string ContentLanguage::*member;
};

// Reads and checks `assetRoot/data/Language.json`: {"listLanguages": [three records]}, English,
// Russian, German in that order, every text present and non-blank. Returns nothing when anything is
// wrong; every problem found is appended to `errors`.
class LanguageDataLoader {
public:
    static std::optional<ScriptableObjectLanguage> Load(const std::filesystem::path& assetRoot,
                                                        std::vector<DataError>& errors);
    // The same on text in hand.
    static std::optional<ScriptableObjectLanguage> Parse(std::string_view text,
                                                         std::vector<DataError>& errors);

    // Every text of a record, in declared order.
    static std::span<const ContentLanguageField> Fields();

    static constexpr const char* kLanguageFile = "data/Language.json";
    static constexpr int kLanguageCount = 3;
};

}  // namespace sf
