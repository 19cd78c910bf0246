/*
 * Checks how the language code and the save folder are derived from environment variables. Both
 * tests change the variables of the running process through Environment, call the function under
 * test, and rely on the destructor to restore what was there. Each language case sets or clears
 * all four variables, so the locale of the machine running the tests has no influence.
 */
#include "platform/system/Device.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>
#include <optional>
#include <string>

namespace sf {
namespace {

// Sets environment variables for one test and puts the old values back.
class Environment {
public:
    ~Environment() {
        for (const auto& [name, value] : saved_) {
            // An empty optional means the variable did not exist, so it is removed again rather
            // than left as an empty string.
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }

    // A null value removes the variable, which is different from setting it to "".
    void Set(const std::string& name, const char* value) {
        // Only the first change of a name records the old value. XDG_DATA_HOME is set three times
        // in one test, and a later record would restore the test's own value.
        if (!saved_.count(name)) {
            const char* old = getenv(name.c_str());
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) {
            setenv(name.c_str(), value, 1);
        } else {
            unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST(Device, LanguageFollowsTheLocaleVariablesInOrder) {
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* language;
        const char* code;
    };
    // An empty LC_ALL is passed over, so LC_MESSAGES gives "ru"; an LC_ALL of "C" is not, and
    // gives "en" although LANG names Russian.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, nullptr, "en"},
        {nullptr, nullptr, "ru_RU.UTF-8", nullptr, "ru"},
        {nullptr, nullptr, "de_DE@euro", nullptr, "de"},
        {nullptr, nullptr, "DE", nullptr, "de"},
        {nullptr, nullptr, "pt-BR", nullptr, "pt"},
        {nullptr, nullptr, "C.UTF-8", "ru", "en"},
        {nullptr, nullptr, "POSIX", nullptr, "en"},
        {nullptr, nullptr, "english", nullptr, "en"},
        {"de_DE.UTF-8", "ru_RU.UTF-8", "fr_FR.UTF-8", nullptr, "de"},
        {"", "ru_RU.UTF-8", "fr_FR.UTF-8", nullptr, "ru"},
        {nullptr, nullptr, "", "ru:en", "ru"},
        {nullptr, nullptr, nullptr, "C", "en"},
        {"C", nullptr, "ru_RU.UTF-8", nullptr, "en"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
                     << (c.lang ? c.lang : "-") << " " << (c.language ? c.language : "-"));
        Environment env;
        env.Set("LC_ALL", c.lcAll);
        env.Set("LC_MESSAGES", c.lcMessages);
        env.Set("LANG", c.lang);
        env.Set("LANGUAGE", c.language);
        EXPECT_EQ(SystemLanguageCode(), c.code);
    }
}

TEST(Device, SaveDirFollowsXdgThenHome) {
    Environment env;
    env.Set("XDG_DATA_HOME", "/data/home");
    env.Set("HOME", "/home/player");
    EXPECT_EQ(DefaultSaveDir(), std::filesystem::path("/data/home/squadforge"));
    env.Set("XDG_DATA_HOME", "relative/ignored");
    EXPECT_EQ(DefaultSaveDir(), std::filesystem::path("/home/player/.local/share/squadforge"));
    env.Set("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(DefaultSaveDir(), std::filesystem::path("/home/player/.local/share/squadforge"));
    // With neither variable set, the folder falls back to the current directory.
    env.Set("HOME", nullptr);
    EXPECT_EQ(DefaultSaveDir(), std::filesystem::current_path() / ".squadforge");
}

}  // namespace
}  // namespace sf
