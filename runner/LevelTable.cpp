/*
 * Reads the levels' speeds from a JSON file and keeps one table for the whole program, looked up
 * by scene name. load() fills a local map and replaces speeds_ only after the last level has
 * passed, so a failure leaves the earlier speeds in place. installFrom() likewise loads into a
 * fresh table and installs it only on success. No lock is taken, so install() must not run while
 * another thread reads.
 */
#include "runner/LevelTable.h"

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/core/JsonFile.h"

namespace {

// Fifteen levels of a few hundred numbers each.
constexpr engine::JsonLimits kLimits{size_t(1) << 20, 16};

// Empty until the first install(), so speed() finds no scene before then.
LevelTable& installed() {
    static LevelTable table;
    return table;
}

}  // namespace

bool LevelTable::load(const std::string& path, std::string& error) {
    std::string problem;
    const std::filesystem::path file(path);
    auto text = engine::readFileInFolder(file.parent_path().string(), file.filename().string(), kLimits.maxBytes, problem);
    if (!text) {
        error = path + ": " + problem;
        return false;
    }
    std::vector<std::string> problems;
    auto doc = engine::parseJsonText(*text, kLimits, problems);
    if (!doc) {
        error = path + ": ";
        for (size_t i = 0; i < problems.size(); ++i) error += (i ? "; " : "") + problems[i];
        return false;
    }
    if (!doc->is_object() || !doc->contains("levels") || !(*doc)["levels"].is_array()) {
        error = path + ": expected an object with a list \"levels\"";
        return false;
    }
    std::map<std::string, float, std::less<>> speeds;
    int expected = 1;
    for (const auto& level : (*doc)["levels"]) {
        const std::string where = path + ": level " + std::to_string(expected) + ": ";
        if (!level.is_object()) {
            error = where + "expected an object";
            return false;
        }
        auto number = level.find("level");
        // Gaps, duplicates and reordering all fail here: a 3 in second place is refused because 2
        // is expected.
        if (number == level.end() || !number->is_number_integer() || number->get<long long>() != expected) {
            error = where + "\"level\" must be " + std::to_string(expected) + " (the levels are listed in order from 1)";
            return false;
        }
        auto speed = level.find("speed");
        // The type is tested before get(), which would throw on a string. 1000 passes, 0 does not.
        if (speed == level.end() || !speed->is_number() || !std::isfinite(speed->get<double>()) ||
            speed->get<double>() <= 0 || speed->get<double>() > 1000) {
            error = where + "\"speed\" must be a number above 0 (distance per second), at most 1000";
            return false;
        }
        // The seventh level is stored as "CusLevel_7", which the scene's name must match exactly.
        speeds["CusLevel_" + std::to_string(expected)] = speed->get<float>();
        ++expected;
    }
    // An empty list also gets here and leaves the table with no speeds.
    speeds_ = std::move(speeds);
    return true;
}

std::optional<float> LevelTable::speed(std::string_view scene) const {
    auto it = speeds_.find(scene);
    if (it == speeds_.end()) return std::nullopt;
    return it->second;
}

const LevelTable& LevelTable::current() { return installed(); }

void LevelTable::install(LevelTable table) { installed() = std::move(table); }

bool LevelTable::installFrom(const std::string& dir, std::string& error) {
    LevelTable table;
    if (!table.load(dir + "/levels.json", error)) return false;
    install(std::move(table));
    return true;
}
