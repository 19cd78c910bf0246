/*
 * Loads the interface texts of the three languages from one JSON file and accepts them only as a
 * complete set. The text is parsed to a root object whose list is walked record by record; each
 * record has its language name checked, then its nested content object is read by a loop over a
 * table of keys and member pointers. Errors gather in one shared list while a flag travels back
 * up, so a single run can report faults from several records before the result is dropped.
 */
#include "state/data/LanguageDataLoader.h"

#include <array>
#include <utility>

#include "platform/core/Json.h"
#include "state/data/JsonRecordReader.h"

namespace sf {
namespace {

using C = ContentLanguage;

// Pairs each JSON key with the member that receives it, so that reading and Fields() share one
// list. When a text is added, raise the size and add the row together: with only the size raised,
// the last entry would hold a null key and a null member.
constexpr std::array<ContentLanguageField, 50> kFields{{
    {"level", &C::level},
    {"barrack", &C::barrack},
    {"fight", &C::fight},
    {"rollCard", &C::rollCard},
    {"prev", &C::prev},
    {"noticeAutoPlay", &C::noticeAutoPlay},
    {"noticexSpeed", &C::noticexSpeed},
    {"noticeRecall", &C::noticeRecall},
    {"noticeMerge", &C::noticeMerge},
    {"hp", &C::hp},
    {"atkDamage", &C::atkDamage},
    {"atkSpeed", &C::atkSpeed},
    {"armor", &C::armor},
    {"amount", &C::amount},
    {"unlock", &C::unlock},
    {"troopGuide", &C::troopGuide},
    {"troops", &C::troops},
    {"troopToBeFound", &C::troopToBeFound},
    {"recall", &C::recall},
    {"merge", &C::merge},
    {"ok", &C::ok},
    {"openAgain", &C::openAgain},
    {"youhavegot", &C::youhavegot},
    {"cancel", &C::cancel},
    {"probability", &C::probability},
    {"common", &C::common},
    {"rare", &C::rare},
    {"epic", &C::epic},
    {"legend", &C::legend},
    {"reward", &C::reward},
    {"next", &C::next},
    {"rematch", &C::rematch},
    {"power", &C::power},
    {"titleLoseGame", &C::titleLoseGame},
    {"levelUpTroop", &C::levelUpTroop},
    {"rollMoreSoldier", &C::rollMoreSoldier},
    {"youhaveunlocked", &C::youhaveunlocked},
    {"textUnlock", &C::textUnlock},
    {"notification", &C::notification},
    {"noticeSaveRecovered", &C::noticeSaveRecovered},
    {"tutDropSoldier", &C::tutDropSoldier},
    {"tutRollCard", &C::tutRollCard},
    {"tutMergeSoldier", &C::tutMergeSoldier},
    {"setting", &C::setting},
    {"shop", &C::shop},
    {"music", &C::music},
    {"sound", &C::sound},
    {"language", &C::language},
    {"on", &C::on},
    {"off", &C::off},
}};

// A text added to the record needs its row above.
static_assert(sizeof(ContentLanguage) == kFields.size() * sizeof(std::string));

constexpr const char* kLanguageNames = "English, Russian or German";

// An empty text counts as blank too, because the search finds nothing in it.
bool Blank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// A blank text would leave a label empty on screen, which reads as a bug to the player.
bool ReadContent(const Json& object, const std::string& record, ContentLanguage& out,
                 std::vector<DataError>& errors) {
    JsonRecordReader reader(object, LanguageDataLoader::kLanguageFile, record, errors);
    bool ok = true;
    for (const ContentLanguageField& field : kFields) {
        // Binds straight to the caller's record, so a record that fails may be left partly filled;
        // ReadRoot then discards it.
        std::string& text = out.*field.member;
        if (!reader.String(field.key, text)) {
            ok = false;
        } else if (Blank(text)) {
            // Fail returns false, and nothing in the loop sets ok back to true, so one blank text
            // fails the record while the remaining keys are still checked.
            ok = reader.Fail(field.key, "empty");
        }
    }
    return ok;
}

// The list is indexed by the language number, so a record out of place would show the wrong language.
bool ReadLanguage(const Json& object, int index, Language& out, std::vector<DataError>& errors) {
    const std::string record = "entry " + std::to_string(index);
    JsonRecordReader reader(object, LanguageDataLoader::kLanguageFile, record, errors);
    bool ok = reader.Enum("typeLanguage", out.typeLanguage, ParseTypeLanguage, kLanguageNames);
    // Compared only when the name was understood; otherwise typeLanguage still holds its default
    // and could add a misleading second error. The second record, index 1, must carry the language
    // numbered 1.
    if (ok && static_cast<int>(out.typeLanguage) != index) {
        ok =
            reader.Fail("typeLanguage", std::string("must be ") + ToString(static_cast<TypeLanguage>(index)) +
                                            " (the records go English, Russian, German)");
    }
    const Json* content = reader.Object("contentLanguages");
    if (!content) return false;
    // ReadContent stands before "&& ok" so that the texts are checked even when the language name
    // was wrong.
    return ReadContent(*content, record + " contentLanguages", out.contentLanguages, errors) && ok;
}

std::optional<ScriptableObjectLanguage> ReadRoot(const Json& root, std::vector<DataError>& errors) {
    JsonRecordReader file(root, LanguageDataLoader::kLanguageFile, "", errors);
    const Json* list = file.Array("listLanguages");
    if (!list) return std::nullopt;
    bool ok = true;
    // A wrong count does not stop the reading: with two records both are still checked, with five
    // the first three, and the load fails afterwards.
    if (list->size() != LanguageDataLoader::kLanguageCount) {
        ok = file.Fail("listLanguages", "holds " + std::to_string(list->size()) +
                                            " records, expected 3 (English, Russian, German)");
    }
    ScriptableObjectLanguage asset;
    for (std::size_t i = 0; i < list->size() && i < LanguageDataLoader::kLanguageCount; ++i) {
        Language language;
        // The call comes first in the && so that a faulty record does not keep the later ones from
        // being checked.
        ok = ReadLanguage((*list)[i], static_cast<int>(i), language, errors) && ok;
        asset.listLanguages.push_back(std::move(language));
    }
    if (!ok) return std::nullopt;
    return asset;
}

}  // namespace

std::optional<ScriptableObjectLanguage> LanguageDataLoader::Load(const std::filesystem::path& assetRoot,
                                                                 std::vector<DataError>& errors) {
    std::optional<std::string> text = JsonRecordReader::ReadAssetText(assetRoot, kLanguageFile, errors);
    // ReadAssetText has already reported the problem, so nothing is added here.
    if (!text) return std::nullopt;
    return Parse(*text, errors);
}

std::optional<ScriptableObjectLanguage> LanguageDataLoader::Parse(std::string_view text,
                                                                  std::vector<DataError>& errors) {
    // root owns the JSON tree that the readers point into. The texts in the result are copies, so
    // the tree may go when this function returns.
    std::optional<Json> root = JsonRecordReader::ParseObject(text, kLanguageFile, errors);
    if (!root) return std::nullopt;
    return ReadRoot(*root, errors);
}

// The table has static lifetime, so a caller may keep the span.
std::span<const ContentLanguageField> LanguageDataLoader::Fields() {
    return kFields;
}

}  // namespace sf
