#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace sf {

// Runs another program to its end and catches what it printed: the door through which the game
// starts worker processes. Safe to use from several threads at once (each on its own object).
class ChildProcess {
public:
    struct Result {
        bool started = false;  // false: the program could not be started (`error` says why)
        int status = -1;       // exit status; -1 when it was ended by a signal
        std::string out;       // its standard output
        std::string error;
    };

    // Runs `program` with `args` (not including the program's own name), its standard input empty,
    // its standard error appended to `errFile` (or dropped when empty), and waits for it.
    static Result Run(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const std::filesystem::path& errFile = {});

    // The running program's own executable.
    static std::filesystem::path SelfPath();
};

}  // namespace sf
