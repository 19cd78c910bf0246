/*
 * Starts a program with posix_spawn, collects its standard output through a pipe and waits for it
 * to end. Run prepares the child's three standard streams, starts it, reads until the pipe closes
 * and only then takes the exit status; a failure to start comes back in the result instead of as
 * an exception.
 */
#include "platform/system/ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace sf {

namespace {

std::string Reason(const char* what, int code) { return std::string(what) + ": " + std::strerror(code); }

}  // namespace

ChildProcess::Result ChildProcess::Run(const std::filesystem::path& program,
                                       const std::vector<std::string>& args,
                                       const std::filesystem::path& errFile) {
    Result result;
    int pipeEnds[2];
    // Close-on-exec, so a child started at the same time by another thread does not hold our end open.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        result.error = Reason("pipe", errno);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // The copy made as descriptor 1 does not carry close-on-exec, so it survives into the program
    // while both original ends close there.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    const std::string errPath = errFile.empty() ? std::string("/dev/null") : errFile.string();
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);

    const std::string path = program.string();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its own write end, or the read loop below would never see the end of
    // the output.
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        result.error = Reason(path.c_str(), spawned);
        return result;
    }
    result.started = true;
    char buffer[4096];
    // Reading comes before waiting: a child that fills the pipe blocks until someone drains it, so
    // waiting first could leave both stuck.
    while (true) {
        const ssize_t n = read(pipeEnds[0], buffer, sizeof buffer);
        if (n > 0) {
            result.out.append(buffer, static_cast<size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    close(pipeEnds[0]);
    int raw = 0;
    while (waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
    }
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return result;
}

std::filesystem::path ChildProcess::SelfPath() {
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : self;
}

}  // namespace sf
