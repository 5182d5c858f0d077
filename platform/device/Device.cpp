#include "platform/device/Device.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>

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
    // xdg-open gets the address as its only argument; no shell sees it.
    pid_t pid;
    char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        Log::warning("Could not start xdg-open to open a link");
        return false;
    }
    return true;  // the child is reaped by SIGCHLD handling of the front end or at exit
}

}  // namespace engine
