#include "platform/device/Device.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

#include "platform/core/Log.h"

extern char** environ;

namespace engine {

bool Device::isWebAddress(const std::string& url) {
    auto startsWith = [&](const char* p) {
        size_t n = std::char_traits<char>::length(p);
        if (url.size() <= n) return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
        return true;
    };
    if (!startsWith("http://") && !startsWith("https://")) return false;
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;  // no spaces or controls
    return true;
}

bool Device::openURL(const std::string& url) {
    if (!isWebAddress(url)) {
        Log::error("Refused to open a link that is not an http or https address");
        return false;
    }
    opened_.push_back(url);
    if (!opensLinks_) return true;
    // The opener gets the address as its only argument; no shell sees it.
    pid_t pid;
    char* argv[] = {opener_.data(), const_cast<char*>(url.c_str()), nullptr};
    if (int err = posix_spawnp(&pid, opener_.c_str(), nullptr, nullptr, argv, environ); err != 0) {
        Log::warning("Could not start " + opener_ + " to open a link: " + std::strerror(err));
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

}  // namespace engine
