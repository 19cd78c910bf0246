#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>

namespace CLI {
class App;
class Validator;
}  // namespace CLI

namespace sf {

// The checks every command puts on its option values, and the parse that turns a refused value
// into one plain line: the option, the value and what is allowed, e.g.
//   squadforge sim: --level: "0" is not allowed: give a whole number from 1 to 2147483647
// Checks run on the text before it is converted, so a value that passes always converts.
struct OptionChecks {
    static CLI::Validator WholeNumber(long long min, unsigned long long max);
    static CLI::Validator PositiveWholeNumber();  // 1 to the largest int
    static CLI::Validator Seed();                 // 0 to the largest 64-bit unsigned number
    // A finite number above `min` (or from `min` when `minIncluded`) up to `max`, which at most is
    // what a float holds.
    static CLI::Validator Number(double min, bool minIncluded, double max = kFloatMax);
    static CLI::Validator ExistingFile();
    static CLI::Validator OneOf(std::initializer_list<const char*> choices);
    // WIDTHxHEIGHT in pixels, each side from `minSide` to `maxSide`.
    static CLI::Validator ImageSize(int minSide, int maxSide);

    // The reason `text` is refused, or empty when it passes: the testable half of WholeNumber.
    static std::string CheckWholeNumber(const std::string& text, long long min, unsigned long long max);
    static std::string CheckNumber(const std::string& text, double min, bool minIncluded,
                                   double max = kFloatMax);

    // Parses the command line. Nothing when the command is to run; otherwise the exit status: 0
    // after --help or --version (printed to `out`), 2 after a refused argument (one line to `err`).
    static std::optional<int> Parse(CLI::App& app, int argc, const char* const* argv, std::ostream& out,
                                    std::ostream& err);

    static constexpr int kBadArgument = 2;
    static constexpr double kFloatMax = 3.4028234663852886e38;
};

}  // namespace sf
