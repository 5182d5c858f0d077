#include "platform/core/Settings.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace engine {

bool Settings::load(const std::string& path, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        Log::warning("No settings file at " + path + "; links and ad settings are empty");
        return true;
    }
    std::ifstream in(path);
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(in);
    } catch (const nlohmann::json::parse_error& e) {
        error = path + ": " + e.what();
        return false;
    }
    if (!doc.is_object()) {
        error = path + ": expected an object of settings";
        return false;
    }
    std::string bad;
    std::function<void(const nlohmann::json&, const std::string&)> walk = [&](const nlohmann::json& j,
                                                                               const std::string& prefix) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            std::string key = prefix.empty() ? it.key() : prefix + "." + it.key();
            if (it->is_object()) walk(*it, key);
            else if (it->is_string()) values_[key] = it->get<std::string>();
            else if (it->is_number() || it->is_boolean()) values_[key] = it->dump();
            else if (bad.empty()) bad = key;
        }
    };
    walk(doc, "");
    if (!bad.empty()) {
        error = path + ": setting \"" + bad + "\" must be a text, a number, true/false or an object";
        return false;
    }
    return true;
}

std::string Settings::get(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? std::string(fallback) : it->second;
}

bool Settings::has(std::string_view key) const { return values_.find(key) != values_.end(); }

}  // namespace engine
