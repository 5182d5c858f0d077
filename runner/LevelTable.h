#pragma once
// The runner levels as one table, levels.json in the scene folder: for each level its number,
// its travel speed and what the level generator lays out (target, hurdles, cube runs,
// finish). The level scenes are written from it and the game reads each level's speed from
// it, so a speed is changed in one place.
//
// The game reads "levels" (a list, levels 1, 2, ... in order) and each level's "level" and
// "speed" (distance along the track per second, above 0); the other keys are the generator's.
#include <map>
#include <optional>
#include <string>
#include <string_view>

class LevelTable {
public:
    // Reads PATH. A missing or broken file, or a level without a good number or speed, returns
    // false with ERROR naming the file, the level and the key.
    bool load(const std::string& path, std::string& error);
    // The travel speed of the level scene SCENE ("CusLevel_3"); nothing for any other scene.
    std::optional<float> speed(std::string_view scene) const;
    size_t size() const { return speeds_.size(); }

    // The table the game plays with, read from the scene folder at start-up. Empty until
    // then, so no scene travels.
    static const LevelTable& current();
    static void install(LevelTable table);
    // Loads DIR/levels.json and installs it; false with ERROR as load() gives it.
    static bool installFrom(const std::string& dir, std::string& error);

private:
    std::map<std::string, float, std::less<>> speeds_;  // by scene name
};
