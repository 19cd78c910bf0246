#pragma once

#include <optional>
#include <string>

namespace sf {

// What the command line changes about the services (`--ads`, `--offline`).
struct ServiceOptions {
    std::optional<std::string> ads;  // "fill", "empty" or "fail:N": the test network, filling so
    bool offline = false;            // the device reports no network, whatever the settings say
};

}  // namespace sf
