// The native process as host: threads, a frame loop of its own, links opened by a program.
#include "platform/device/Host.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

#include "platform/core/Log.h"

extern char** environ;

namespace engine::host {

bool threads() { return true; }

bool pacesFrames() { return false; }

bool openLink(const std::string& opener, const std::string& url, std::string& error) {
    pid_t pid;
    std::string program = opener;
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    if (int err = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ); err != 0) {
        error = std::strerror(err);
        return false;
    }
    // A thread waits for the child, so it is reaped the moment it ends, however long the
    // opener runs; no signal handler is needed and other children of the process are left
    // to whoever started them.
    try {
        std::thread([pid] {
            while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error& e) {
        Log::warning(std::string("Could not wait for the link opener (it stays a zombie until the game ends): ") +
                     e.what());
    }
    return true;
}

int runFrames(std::function<std::optional<int>()> turn) {
    for (;;)
        if (std::optional<int> status = turn()) return *status;
}

int renameNoReplace(const std::string& from, const std::string& to) {
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
}

void fileWritten(const std::string&) {}

}  // namespace engine::host
