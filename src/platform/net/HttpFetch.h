#pragma once

#include <string>
#include <string_view>

namespace sf {

// What one fetch of an address brought back.
struct FetchResult {
    enum class Outcome { Success, Error, Timeout };
    Outcome outcome = Outcome::Error;
    long status = 0;    // the HTTP status (0 for file addresses and failures)
    std::string body;   // the whole answer on success
    std::string error;  // why it failed, one line
};

// Fetches http, https and file addresses, blocking, with a whole-transfer timeout. Any other
// address is refused without touching the network, and redirects may only lead to http or https.
// An HTTP status of 400 and above counts as an error. Safe to call from any thread.
class HttpFetch {
public:
    static FetchResult Get(std::string_view url, double timeoutSeconds);
    // The address starts with http://, https:// or file:// (scheme in any case).
    static bool IsFetchable(std::string_view url);
    // The address starts with http:// or https:// (scheme in any case).
    static bool IsWebAddress(std::string_view url);
};

}  // namespace sf
