/*
 * Builds the validators that judge option text and runs the parse that reports their verdicts. A
 * validator returns an empty string to pass a text or the reason to refuse it, and leaves the text
 * itself unchanged. The numeric rules sit in CheckWholeNumber and CheckNumber, which the factories
 * wrap in lambdas holding copies of the limits, since they run later, during the parse. Parse
 * turns the outcome into an exit status, or into nothing when the command should go ahead.
 */
#include "app/OptionChecks.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <sstream>

namespace sf {

namespace {

std::string Refused(const std::string& text, const std::string& allowed) {
    return "\"" + text + "\" is not allowed: give " + allowed;
}

// The stream's default format drops trailing zeros: 300 shows as "300", where std::to_string would
// give "300.000000".
std::string Shown(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

// Empty text, signs and spaces all fail.
bool AllDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// "from 1 to 2147483647", "from -5 to 5".
std::string WholeRange(long long min, unsigned long long max) {
    return "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
}

// The deepest command the parse had reached, as typed: "sim", "prefs set".
std::string CommandPath(const CLI::App& app) {
    // Each name is added with a space before it, so "prefs set" comes back as " prefs set" and can
    // be put straight after the program's name. It stays empty when no subcommand was reached.
    std::string path;
    const CLI::App* at = &app;
    while (true) {
        const auto parsed = at->get_subcommands();
        if (parsed.empty()) return path;
        at = parsed.front();
        path += " " + at->get_name();
    }
}

// The library's words, but for a missing value, which it describes by its type names.
std::string Plain(const CLI::ParseError& e) {
    const std::string what = e.what();
    // The leading dash limits this to options; a positional argument keeps the library's words.
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) && what.rfind("-", 0) == 0 &&
        what.find(" missing") != std::string::npos) {
        // Cuts at the first colon: "--level: 1 required INT missing" becomes "--level: no value
        // given after it".
        return what.substr(0, what.find(':')) + ": no value given after it";
    }
    return what;
}

}  // namespace

std::string OptionChecks::CheckWholeNumber(const std::string& text, long long min, unsigned long long max) {
    const std::string allowed = WholeRange(min, max);
    std::string_view digits = text;
    const bool negative = !digits.empty() && digits.front() == '-';
    // Just one sign is dropped, so "+5" passes while "+-5" still holds a sign and fails the digit
    // test.
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
    if (!AllDigits(digits)) return Refused(text, allowed);
    if (negative) {
        // Parsed with its sign, so the most negative number fits.
        long long value = 0;
        const char* end = text.data() + text.size();
        auto [rest, problem] = std::from_chars(text.data(), end, value);
        if (problem != std::errc() || rest != end || value < min) return Refused(text, allowed);
        if (value >= 0 && static_cast<unsigned long long>(value) > max) return Refused(text, allowed);
        return {};
    }
    unsigned long long value = 0;
    const char* end = digits.data() + digits.size();
    // Only digits are left here, so the parse can fail only on a number too large for 64 bits.
    auto [rest, problem] = std::from_chars(digits.data(), end, value);
    if (problem != std::errc() || rest != end || value > max) return Refused(text, allowed);
    // The cast needs a positive min, as a negative one would turn into a huge unsigned number. A
    // min of 0 or less needs no test, because value cannot be below 0.
    if (min > 0 && value < static_cast<unsigned long long>(min)) return Refused(text, allowed);
    return {};
}

std::string OptionChecks::CheckNumber(const std::string& text, double min, bool minIncluded, double max) {
    std::string allowed =
        minIncluded ? "a number of " + Shown(min) + " or more" : "a number above " + Shown(min);
    // The limit is named only when it is tighter than a float's own.
    if (max < kFloatMax) allowed += ", up to " + Shown(max);
    if (text.empty()) return Refused(text, allowed);
    char* end = nullptr;
    // strtod reports overflow through errno and does not clear it on success, so a value left from
    // an earlier call would refuse a good number.
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    // Also refuses nan, inf and what a float cannot hold.
    const bool number = end == text.c_str() + text.size() && errno == 0 && std::isfinite(value) &&
                        std::fabs(value) <= kFloatMax;
    // With min 0 not included, "0" is refused and "0.5" passes.
    if (!number || value < min || (!minIncluded && value == min) || value > max)
        return Refused(text, allowed);
    return {};
}

CLI::Validator OptionChecks::WholeNumber(long long min, unsigned long long max) {
    return CLI::Validator([min, max](std::string& text) { return CheckWholeNumber(text, min, max); },
                          "WHOLE " + std::to_string(min) + ".." + std::to_string(max));
}

CLI::Validator OptionChecks::PositiveWholeNumber() {
    return WholeNumber(1, static_cast<unsigned long long>(std::numeric_limits<int>::max()));
}

CLI::Validator OptionChecks::Seed() {
    return WholeNumber(0, std::numeric_limits<std::uint64_t>::max());
}

CLI::Validator OptionChecks::Number(double min, bool minIncluded, double max) {
    return CLI::Validator(
        [min, minIncluded, max](std::string& text) { return CheckNumber(text, min, minIncluded, max); },
        (minIncluded ? ">=" : ">") + Shown(min));
}

CLI::Validator OptionChecks::ExistingFile() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            // The overloads taking an error code return false on failure instead of throwing out
            // of the parse.
            std::error_code ignored;
            if (std::filesystem::is_regular_file(text, ignored)) return {};
            if (std::filesystem::exists(text, ignored))
                return "\"" + text + "\" is not a file: give a file's path";
            return "\"" + text + "\" does not exist: give an existing file's path";
        },
        "FILE");
}

CLI::Validator OptionChecks::OneOf(std::initializer_list<const char*> choices) {
    std::vector<std::string> names(choices.begin(), choices.end());
    std::string listed;
    for (size_t i = 0; i < names.size(); ++i) {
        // Three names join as "sensible, careful or lazy", two as "a or b", and a single one
        // stands alone.
        listed += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    }
    return CLI::Validator(
        [names, listed](std::string& text) -> std::string {
            for (const std::string& name : names) {
                if (text == name) return {};
            }
            return Refused(text, listed);
        },
        "{" + listed + "}");
}

CLI::Validator OptionChecks::ImageSize(int minSide, int maxSide) {
    return CLI::Validator(
        [minSide, maxSide](std::string& text) -> std::string {
            const std::string allowed = "WIDTHxHEIGHT in pixels, each side from " + std::to_string(minSide) +
                                        " to " + std::to_string(maxSide) + " (e.g. 540x960)";
            const size_t x = text.find('x');
            if (x == std::string::npos) return Refused(text, allowed);
            const std::string width = text.substr(0, x);
            // The split is at the first x, so "1x2x3" leaves "2x3" as the height, which the digit
            // test refuses.
            const std::string height = text.substr(x + 1);
            const auto max = static_cast<unsigned long long>(maxSide);
            // The digit test is needed besides the range check, which would let "+540" through.
            if (!AllDigits(width) || !AllDigits(height) || !CheckWholeNumber(width, minSide, max).empty() ||
                !CheckWholeNumber(height, minSide, max).empty()) {
                return Refused(text, allowed);
            }
            return {};
        },
        "WxH");
}

std::optional<int> OptionChecks::Parse(CLI::App& app, int argc, const char* const* argv, std::ostream& out,
                                       std::ostream& err) {
    // Help and version requests are ParseErrors too, and the first matching handler wins, so
    // theirs must stand before the general one or they would be reported as refused arguments.
    try {
        app.parse(argc, argv);
        return std::nullopt;
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e, out, err);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e, out, err);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e, out, err);
    } catch (const CLI::ParseError& e) {
        const std::string command = app.get_name() + CommandPath(app);
        err << command << ": " << Plain(e) << '\n' << "see: " << command << " --help\n";
        return kBadArgument;
    }
}

}  // namespace sf
