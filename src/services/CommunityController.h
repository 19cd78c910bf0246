#pragma once

#include <string>
#include <string_view>

#include "platform/engine/ComponentOf.h"

namespace sf {

// Opens the game's store page and the makers' pages in the system's browser. Only http and https
// addresses are opened; an empty or other address is logged and nothing opens.
class CommunityController : public ComponentOf<CommunityController> {
public:
    // Addresses, settings of the build (set by the scene).
    std::string url;            // the game's store page
    std::string developerPage;  // the makers' page in the store
    std::string socialPage1, socialPage2;
    std::string website;

    void RateGame();
    void OpenStoreGame();
    void OpenFacebook();
    void OpenInstagram();
    void OpenMoreGames();
    void VisitGame();
    void ShareGame() {}

    // True when the address was handed to the system.
    static bool OpenPage(std::string_view address);
};

}  // namespace sf
