/*
 * Turns each event into one line of JSON holding game time, UTC wall time and the name, then
 * appends it to the log file, which is opened and closed within the call.
 */
#include "services/AnalyticsLog.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>

#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"

namespace sf {

namespace {

std::string WallClock() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    const size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    // strftime has no field for milliseconds, so they go in after its text, padded to three
    // digits: 7 becomes ".007Z".
    std::snprintf(text + length, sizeof text - length, ".%03dZ", static_cast<int>(millis));
    return text;
}

}  // namespace

void AnalyticsLog::LogEvent(std::string_view name) {
    Log::Info("Analytics event: " + std::string(name));
    const double gameTime = Engine::Exists() ? Time::timeAsDouble() : 0;
    // Written by hand to keep the members in this order.
    const std::string line = "{\"t\": " + Json(gameTime).dump() + ", \"wall\": \"" + WallClock() +
                             "\", \"event\": " + Json(std::string(name)).dump(-1, ' ', false, Json::error_handler_t::replace) + "}\n";
    std::ofstream out(file_, std::ios::app | std::ios::binary);
    out << line;
    out.flush();
    // Tested after the flush, when a failed open or write shows in the stream; the flag then holds
    // back further warnings.
    if (!out && !failed_) {
        failed_ = true;
        Log::Warning("analytics: cannot write " + file_.string());
    }
}

}  // namespace sf
