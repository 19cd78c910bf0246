#pragma once

#include <filesystem>
#include <string_view>

namespace sf {

// The game's analytics: one JSON line per event, {"t": game seconds, "wall": ISO time, "event": name},
// appended to a file in the save folder (analytics.jsonl). Main thread only.
class AnalyticsLog {
public:
    static constexpr const char* kFileName = "analytics.jsonl";
    // The standard event logged when the app opens.
    static constexpr const char* kAppOpen = "app_open";

    explicit AnalyticsLog(std::filesystem::path file) : file_(std::move(file)) {}

    // Appends the event; a file that cannot be written is reported once in the log.
    void LogEvent(std::string_view name);
    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
    bool failed_ = false;
};

}  // namespace sf
