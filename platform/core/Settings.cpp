/*
 * Turns a JSON tree of settings into a flat map from dotted key to text and answers lookups from
 * that map. Settings::load checks the file, its syntax and its top-level shape in turn, returning
 * with an error at the first stage that fails, and only then walks the tree into values_. Lookups
 * read the same map, which load adds to without clearing, so a key loaded twice keeps the later
 * value.
 */
#include "platform/core/Settings.h"

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/core/JsonFile.h"
#include "platform/core/Log.h"

namespace engine {

// A settings file is a few kilobytes of short texts in a few levels of objects.
constexpr JsonLimits kLimits{size_t(1) << 20, 64};

bool Settings::load(const std::string& path, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        Log::warning("No settings file at " + path + "; links and ad settings are empty");
        return true;
    }
    std::string problem;
    const std::filesystem::path file(path);
    auto text = readFileInFolder(file.parent_path().string(), file.filename().string(), kLimits.maxBytes, problem);
    if (!text) {
        error = path + ": " + problem;
        return false;
    }
    std::vector<std::string> problems;
    auto parsed = parseJsonText(*text, kLimits, problems);
    if (!parsed) {
        error = path + ": ";
        for (size_t i = 0; i < problems.size(); ++i) error += (i ? "; " : "") + problems[i];
        return false;
    }
    const nlohmann::json& doc = *parsed;
    if (!doc.is_object()) {
        error = path + ": expected an object of settings";
        return false;
    }
    std::string bad;
    std::function<void(const nlohmann::json&, const std::string&)> walk = [&](const nlohmann::json& j,
                                                                               const std::string& prefix) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            // With prefix "links", the member "help" is stored as "links.help". Numbers and
            // booleans keep their JSON spelling, so true becomes the text "true".
            std::string key = prefix.empty() ? it.key() : prefix + "." + it.key();
            if (it->is_object()) walk(*it, key);
            else if (it->is_string()) values_[key] = it->get<std::string>();
            else if (it->is_number() || it->is_boolean()) values_[key] = it->dump();
            else if (bad.empty()) bad = key.size() > 64 ? key.substr(0, 61) + "..." : key;
        }
    };
    walk(doc, "");
    // A null or a list has no text form here. The walk goes on past it, and the message names the
    // first one met.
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
