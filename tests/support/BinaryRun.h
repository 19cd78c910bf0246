#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace sf::testing {

// What one run of the built binary printed and how it ended.
struct BinaryRun {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string ShellQuote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

inline std::string ReadWholeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the built `squadforge` with `args` through `env ENVIRONMENT` (words such as "-u DISPLAY
// LANG=C"), no input, its output caught in files under `scratch`.
inline BinaryRun RunSquadforge(const std::vector<std::string>& args, const std::string& environment,
                               const std::filesystem::path& scratch) {
    std::string command = "env " + environment + " " + ShellQuote(SQUADFORGE_BINARY);
    for (const std::string& arg : args) command += " " + ShellQuote(arg);
    const auto out = scratch / "out.txt";
    const auto err = scratch / "err.txt";
    command += " >" + ShellQuote(out.string()) + " 2>" + ShellQuote(err.string()) + " </dev/null";
    const int raw = std::system(command.c_str());
    return BinaryRun{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadWholeFile(out), ReadWholeFile(err)};
}

}  // namespace sf::testing
