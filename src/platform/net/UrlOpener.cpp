/*
 * Opens addresses through SDL unless another opener is installed. Current looks up the installed
 * pointer on each call, so a change applies from the next call.
 */
#include "platform/net/UrlOpener.h"

#include <SDL.h>

namespace sf {

namespace {

class SystemUrlOpener : public UrlOpener {
public:
    bool Open(std::string_view url, std::string& error) override {
        const std::string address(url);
        if (SDL_OpenURL(address.c_str()) == 0) return true;
        error = SDL_GetError();
        return false;
    }
};

UrlOpener*& Installed() {
    static UrlOpener* installed = nullptr;
    return installed;
}

}  // namespace

UrlOpener& UrlOpener::Current() {
    static SystemUrlOpener system;
    return Installed() ? *Installed() : system;
}

// Ownership stays with the caller: opener must outlive its installation.
UrlOpener* UrlOpener::Install(UrlOpener* opener) {
    UrlOpener* previous = Installed();
    Installed() = opener;
    return previous;
}

}  // namespace sf
