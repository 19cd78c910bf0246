#pragma once

#include <filesystem>

#include "services/ServiceOptions.h"

namespace sf {

class PlayerPrefs;
class Scene;
class Settings;
class TextResources;
class TestAdvertNetwork;

// What the services are built from.
struct ServicesSetup {
    const Settings& settings;      // assets/settings.json
    ServiceOptions options;        // the command line's changes
    std::filesystem::path saveDir;  // analytics.jsonl goes here
    const TextResources* texts = nullptr;
    PlayerPrefs* prefs = nullptr;
};

// Builds the service objects in `scene` (the persistent one): ServiceController with its advert
// controller, community and review children, the gateway BridgeController over the advert
// controller, and the test network's advert canvas. Sets the network's reachability.
// `ads.provider` ("test" or "none") picks the advert network unless --ads asks for the test one.
void BuildServices(Scene& scene, const ServicesSetup& setup);

}  // namespace sf
