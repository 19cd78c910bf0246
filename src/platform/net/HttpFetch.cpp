/*
 * Performs one blocking libcurl transfer per call, gathering the answer in the result's body
 * through a write callback. The address is checked before curl is touched, and the outcome stays
 * Error unless the transfer times out or succeeds.
 */
#include "platform/net/HttpFetch.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace sf {

namespace {

// Only the address is lowered, so scheme must be given in lower case.
bool HasScheme(std::string_view url, std::string_view scheme) {
    if (url.size() < scheme.size()) return false;
    return std::equal(scheme.begin(), scheme.end(), url.begin(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// Curl may call this many times per transfer; returning any other number than the bytes received
// would abort it.
size_t Append(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// Once per process, before the first transfer: curl's global set-up is not thread-safe.
void InitialiseOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

bool HttpFetch::IsWebAddress(std::string_view url) {
    return HasScheme(url, "http://") || HasScheme(url, "https://");
}

bool HttpFetch::IsFetchable(std::string_view url) {
    return IsWebAddress(url) || HasScheme(url, "file://");
}

FetchResult HttpFetch::Get(std::string_view url, double timeoutSeconds) {
    FetchResult result;
    if (!IsFetchable(url)) {
        result.error = "only http, https and file addresses are fetched";
        return result;
    }
    InitialiseOnce();
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = "the transfer could not be set up";
        return result;
    }
    // Curl needs a terminated string, which a string_view does not promise.
    const std::string address(url);
    // At least 1, because curl takes 0 as no timeout: 2.5 s gives 2500, 0.0004 s gives 1 instead
    // of 0.
    const long millis = std::max(1L, static_cast<long>(timeoutSeconds * 1000));
    char message[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,file");
    // Leaves out file, so a web server cannot redirect the fetch to a local file.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, millis);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, millis);
    // Worker threads must not be woken by signals for the timeout.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Append);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &result.body);
    const CURLcode code = curl_easy_perform(curl);
    // Must be read before the cleanup frees the handle.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    curl_easy_cleanup(curl);

    if (code == CURLE_OPERATION_TIMEDOUT) {
        result.outcome = FetchResult::Outcome::Timeout;
        result.error = "no answer within " + std::to_string(millis) + " ms";
    } else if (code != CURLE_OK) {
        // The buffer starts empty, so a failure without a detailed message falls back to curl's
        // general text.
        result.error = message[0] ? message : curl_easy_strerror(code);
    } else if (result.status >= 400) {
        result.error = "the server answered " + std::to_string(result.status);
    } else {
        result.outcome = FetchResult::Outcome::Success;
        return result;
    }
    // A failed transfer may have left a partial body or an error page; the status is kept.
    result.body.clear();
    return result;
}

}  // namespace sf
