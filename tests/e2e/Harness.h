#pragma once
// End-to-end harness: runs the real pelvano binary as a child process (headless, a script
// written to a fresh temporary folder, a fresh data folder) and hands back its exit status
// and everything it printed and logged.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>
#include "tests/support/TestKit.h"

extern char** environ;

namespace e2e {

inline const std::string kPelvano = PELVANO_BINARY_DIR "/pelvano";

// What a test runs as the game: the binary, or the command PELVANO_E2E_COMMAND names in its
// place, which takes the same arguments (scripts/web/pelvano-web runs the web build).
inline const std::string& pelvanoCommand() {
    static const std::string command = [] {
        const char* c = std::getenv("PELVANO_E2E_COMMAND");
        return std::string(c && *c ? c : kPelvano.c_str());
    }();
    return command;
}
inline const std::string kPrefsSet = PELVANO_BINARY_DIR "/tests/prefs_set";

// Generous: a debug build under the sanitizers draws slowly. Never a measure of speed.
constexpr int kTimeoutSeconds = 300;

// Script lines for a switch that shows an interstitial on its way (a level's Next or Replay):
// the ad shows 0.1 s in, its close button 1.5 s after, and the scene opens 1.4 s after it closes.
inline const std::string kThroughInterstitial =
    "wait 0.2\n"
    "expect active AdsOverlay/AdInterstitial true\n"
    "wait 1.5\n"
    "tap AdsOverlay/AdInterstitial/Card/AdClose\n"
    "wait 1.6\n";

struct Result {
    int status = -1;       // exit status; -1 when the child died of a signal or ran out of time
    int signal = 0;
    bool timedOut = false;
    std::string out, err;
    std::string log;  // the debug log the run left in its data folder (Game runs)

    // For failure messages: how it ended, what it printed and what it logged.
    std::string report() const {
        std::string s = timedOut ? "timed out" : signal ? "killed by signal " + std::to_string(signal)
                                                        : "exit status " + std::to_string(status);
        return s + "\n--- stdout ---\n" + out + "--- stderr ---\n" + err + "--- pelvano.log ---\n" + log;
    }
};

// Runs ARGV[0] with ARGV in CWD (when given) and waits for it, at most TIMEOUT seconds.
inline Result runProcess(const std::vector<std::string>& argv, const std::string& cwd = "",
                         int timeoutSeconds = kTimeoutSeconds) {
    Result r;
    int outPipe[2], errPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC) != 0) return r;
    if (::pipe2(errPipe, O_CLOEXEC) != 0) {
        ::close(outPipe[0]);
        ::close(outPipe[1]);
        return r;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    int spawned = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    if (spawned != 0) {
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        r.err = "cannot start " + argv[0] + ": " + std::strerror(spawned) + "\n";
        return r;
    }

    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&r.out, &r.err};
    int open = 2;
    while (open > 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            r.timedOut = true;
            ::kill(pid, SIGKILL);
            break;
        }
        int n = ::poll(fds, 2, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (n < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[4096];
            ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (auto& f : fds)
        if (f.fd >= 0) ::close(f.fd);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) r.status = WEXITSTATUS(status);
    else if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
    if (r.timedOut) r.status = -1;
    return r;
}

// The name of build number N in the game's scene list ("" when the list cannot be read).
inline std::string sceneName(size_t n) {
    std::ifstream in(PELVANO_SOURCE_DIR "/scenes/scenes.json");
    auto list = nlohmann::json::parse(in, nullptr, false);
    if (list.is_discarded() || !list.is_object() || !list.contains("scenes") || !list["scenes"].is_array() ||
        list["scenes"].size() <= n)
        return "";
    const auto& entry = list["scenes"][n];
    if (entry.is_string()) return entry.get<std::string>();
    return entry.is_object() && entry.contains("name") && entry["name"].is_string() ? entry["name"].get<std::string>()
                                                                                      : "";
}

using TempDir = testkit::TempDir;

// The game in a temporary folder: scripts are written there and pelvano starts there, so
// relative screenshot paths land there too. Every run shares the data folder DIR/data
// unless a test passes its own.
class Game {
public:
    Game() : dataDir_(dir_.file("data")) {}

    const TempDir& dir() const { return dir_; }
    const std::string& dataDir() const { return dataDir_; }

    // pelvano --headless --data-dir DATA --script SCRIPT EXTRA...
    Result script(std::string_view text, const std::vector<std::string>& extra = {}) {
        std::string file = dir_.write("run" + std::to_string(++runs_) + ".script", text);
        std::vector<std::string> argv = {pelvanoCommand(), "--headless", "--data-dir", dataDir_, "--script", file};
        argv.insert(argv.end(), extra.begin(), extra.end());
        return runLogged(argv);
    }

    // pelvano ARGS..., nothing added.
    Result run(const std::vector<std::string>& args) {
        std::vector<std::string> argv = {pelvanoCommand()};
        argv.insert(argv.end(), args.begin(), args.end());
        return runLogged(argv);
    }

    // The debug log of the last run in the data folder.
    std::string logFile() const { return dataDir_ + "/pelvano.log"; }

    // Stores KEY in the data folder as the game would (see tests/helpers/prefs_set.cpp).
    Result storeInt(const std::string& key, int value) {
        return runProcess({kPrefsSet, dataDir_, "int", key, std::to_string(value)});
    }

private:
    // Runs ARGV in the folder and hands back, with what it printed, the log it wrote into
    // the data folder (none left from an earlier run).
    Result runLogged(const std::vector<std::string>& argv) {
        std::error_code ec;
        std::filesystem::remove(logFile(), ec);
        Result r = runProcess(argv, dir_.path());
        if (std::filesystem::is_regular_file(logFile(), ec)) {
            std::ifstream in(logFile(), std::ios::binary);
            r.log.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return r;
    }

    TempDir dir_;
    std::string dataDir_;
    int runs_ = 0;
};

}  // namespace e2e
