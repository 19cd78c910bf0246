// The fetched remote configuration: the document the fetch brings, read as the service controller
// reads it (the configuration under its member, as JSON text or an object), and the configuration
// text itself.
#include "fuzz/targets/FuzzInput.h"
#include "fuzz/targets/FuzzTargets.h"
#include "platform/core/Json.h"
#include "services/FileData.h"

namespace sf::fuzz {

namespace {

constexpr const char* kMember = "mobile_ads_android";

bool Same(const FileData& a, const FileData& b) {
    if (a.LevelAllowADS != b.LevelAllowADS || a.timeIntersitialDefault != b.timeIntersitialDefault ||
        a.firstTime != b.firstTime || a.countries.size() != b.countries.size())
        return false;
    for (std::size_t i = 0; i < a.countries.size(); ++i) {
        const Country& x = a.countries[i];
        const Country& y = b.countries[i];
        if (x.code != y.code || x.banner != y.banner || x.inter != y.inter || x.reward != y.reward ||
            x.native != y.native)
            return false;
    }
    return true;
}

// What was read, written back as the server would send it; reading that again gives the same.
Json AsDocument(const FileData& data) {
    Json config = {{"LevelAllowADS", data.LevelAllowADS},
                   {"timeIntersitialDefault", data.timeIntersitialDefault},
                   {"firstTime", data.firstTime},
                   {"countries", Json::array()}};
    for (const Country& c : data.countries) {
        config["countries"].push_back({{"code", c.code},
                                       {"banner", c.banner},
                                       {"inter", c.inter},
                                       {"reward", c.reward},
                                       {"native", c.native}});
    }
    return {{kMember, config.dump()}};
}

void CheckRead(const std::optional<FileData>& read, const std::string& error) {
    if (!read) {
        Check(!error.empty(), "a configuration refused without a reason");
        return;
    }
    std::string again;
    // Strings the input holds may be invalid UTF-8, which the writer refuses; those are not round-tripped.
    std::string document;
    try {
        document = AsDocument(*read).dump();
    } catch (const std::exception&) {
        return;
    }
    std::optional<FileData> reread = FileData::ReadFetched(document, kMember, again);
    Check(reread.has_value(), "an accepted configuration, written back, is refused: " + again);
    Check(Same(*read, *reread), "an accepted configuration does not read back the same");
}

}  // namespace

void FuzzRemoteConfig(std::span<const std::uint8_t> data) {
    const std::string_view text = AsText(data);
    std::string error;
    CheckRead(FileData::ReadFetched(text, kMember, error), error);
    error.clear();
    CheckRead(FileData::Read(text, error), error);
}

}  // namespace sf::fuzz
