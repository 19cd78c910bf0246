/*
 * Writes a Python script into a scratch directory, runs it in a forked child and learns its port
 * from a file the child leaves there. The constructor returns only once that file exists, and the
 * script writes it after binding its socket, so an address from Url() can be used at once. The
 * destructor stops the child and reaps it.
 */
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "support/BinaryRun.h"

namespace sf::test {

// A small HTTP server on 127.0.0.1 (Python's http.server), on a free port, for as long as the
// object lives. Routes: /good, /broken (not a configuration), /slow (answers after 5 s), /late
// (a good configuration after 0.3 s); anything else is 404.
class LocalHttpServer {
public:
    explicit LocalHttpServer(const std::filesystem::path& scratch) {
        const auto script = scratch / "config_server.py";
        const auto portFile = scratch / "port";
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before the child starts.
        std::ofstream(script) << kScript;
        pid_ = fork();
        if (pid_ == 0) {
            execlp("python3", "python3", script.c_str(), portFile.c_str(), static_cast<char*>(nullptr));
            // Reached only when execlp fails. _exit skips the destructors and buffer flushes that
            // belong to the parent; the parent notices when the port file has not appeared by its
            // deadline.
            _exit(127);
        }
        if (pid_ < 0) throw std::runtime_error("cannot start the test server");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The script renames a finished temporary file to this name, so a file that exists already
        // holds the whole number for stoi.
        while (!std::filesystem::exists(portFile)) {
            if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("the test server did not start");
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        port_ = std::stoi(testing::ReadWholeFile(portFile));
    }
    ~LocalHttpServer() {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    // A copy would signal and reap the same child a second time.
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    static constexpr const char* kScript = R"PY(
import http.server, os, sys, time
GOOD = b'{"mobile_ads_android": "{\\"LevelAllowADS\\": 5, \\"timeIntersitialDefault\\": 60, \\"firstTime\\": 1}"}'
ROUTES = {"/good": GOOD, "/late": GOOD, "/slow": GOOD,
          "/broken": b'{"mobile_ads_android": "{\\"LevelAllowADS\\": \\"five\\"}"}'}
DELAYS = {"/slow": 5, "/late": 0.3}
class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        time.sleep(DELAYS.get(self.path, 0))
        body = ROUTES.get(self.path)
        if body is None:
            self.send_response(404)
            self.end_headers()
            return
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
with open(sys.argv[1] + ".tmp", "w") as f:
    f.write(str(server.server_address[1]))
os.rename(sys.argv[1] + ".tmp", sys.argv[1])
server.serve_forever()
)PY";

    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace sf::test
