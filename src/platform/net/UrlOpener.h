#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sf {

// Opens an address in the system's browser or store app. The game installs its own opener in tests
// (RecordingUrlOpener) so that nothing is opened.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // False (and the reason) when the system could not open it.
    virtual bool Open(std::string_view url, std::string& error) = 0;

    // The installed opener; the system's when none is installed.
    static UrlOpener& Current();
    // Installs `opener` (null: the system's again) and returns the previous one.
    static UrlOpener* Install(UrlOpener* opener);
};

// Keeps the addresses it is asked to open and opens nothing.
class RecordingUrlOpener : public UrlOpener {
public:
    bool Open(std::string_view url, std::string&) override {
        opened.emplace_back(url);
        return true;
    }
    std::vector<std::string> opened;
};

}  // namespace sf
