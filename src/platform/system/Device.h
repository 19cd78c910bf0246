#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace sf {

// The lower-case language code of the user's locale ("ru", "de", "en"...). While SDL runs, its first
// preferred locale decides; otherwise the first of LC_ALL, LC_MESSAGES and LANG that is set, and when
// none is, the first entry of LANGUAGE. "C", "POSIX", nothing at all or an unreadable value give "en".
std::string SystemLanguageCode();

// The language code of one locale name ("de_DE.UTF-8" -> "de"); "en" when it names none.
std::string LanguageCodeOfLocale(std::string_view locale);

// Where the game keeps its save: $XDG_DATA_HOME/squadforge, else ~/.local/share/squadforge,
// else ./.squadforge when HOME is not set. The folder is not created here.
std::filesystem::path DefaultSaveDir();

}  // namespace sf
