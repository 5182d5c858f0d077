/*
 * Opens external links: openURL lets isWebAddress judge the address, records it, and only with
 * opening switched on passes it to the host, whose failure becomes a warning and a false result.
 */
#include "platform/device/Device.h"

#include <cctype>

#include "platform/core/Log.h"
#include "platform/device/Host.h"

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
    // Recorded before the start is tried, so a link whose opener fails is listed too.
    opened_.push_back(url);
    if (!opensLinks_) return true;
    std::string error;
    if (!host::openLink(opener_, url, error)) {
        Log::warning("Could not start " + opener_ + " to open a link: " + error);
        return false;
    }
    return true;
}

}  // namespace engine
