#pragma once
// Shared game state that is not stored: the names of items locked behind rewarded videos.
// One instance per process, made on first use.
#include <memory>
#include <string>
#include <vector>

class GameManager {
public:
    static GameManager& Instance();

    // Each item name is added once, by the rewarded unlock.
    std::vector<std::string> itemsLocked;

    // Resets the activity keys to their start values; no screen calls it.
    void ResetGameManager();
    void SetGameManager();

    // Drops the instance, so the next Instance() starts empty again.
    static void resetForTests();

private:
    GameManager() = default;
    static std::unique_ptr<GameManager> instance;
};
