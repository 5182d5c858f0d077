#pragma once
// Settings: texts by dotted key ("links.privacyPolicy"), read from a JSON file of objects
// and strings. Addresses, ids and keys of the publisher and the ad networks live here, not
// in code, and are never written to the log.
#include <map>
#include <string>
#include <string_view>

namespace engine {

class Settings {
public:
    // Reads PATH; a missing file leaves the settings empty and returns true with a warning
    // in the log. A broken file returns false with ERROR naming the file and the fault.
    bool load(const std::string& path, std::string& error);
    std::string get(std::string_view key, std::string_view fallback = "") const;
    bool has(std::string_view key) const;
    void set(std::string key, std::string value) { values_[std::move(key)] = std::move(value); }

private:
    std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace engine
