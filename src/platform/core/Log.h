#pragma once

#include <functional>
#include <string_view>

namespace sf {

enum class LogLevel { Info, Warning, Error };

// The engine's log. Lines go to standard error unless a sink takes them (tests capture lines this way).
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view line);
    static void Warning(std::string_view line);
    static void Error(std::string_view line);

    // Replaces the output; an empty sink restores standard error. Returns the previous sink.
    static Sink SetSink(Sink sink);

private:
    static void Write(LogLevel level, std::string_view line);
};

}  // namespace sf
