/*
 * Creates the single instance on first request and rewrites a fixed set of activity keys in the
 * store. The reset leaves itemsLocked as it is.
 */
#include "shell/GameManager.h"

#include "platform/core/Engine.h"
#include "platform/prefs/PrefsStore.h"
#include "shell/PrefsKeys.h"

std::unique_ptr<GameManager> GameManager::instance;

GameManager& GameManager::Instance() {
    // The constructor is private, so std::make_unique could not call it.
    if (!instance) instance.reset(new GameManager());
    return *instance;
}

void GameManager::ResetGameManager() {
    engine::PrefsStore& prefs = engine::Engine::current().prefs();
    prefs.setInt(PrefsKeys::TotalCount, 0);
    // These keys hold the text "false", while the shape keys below hold the int 0.
    for (auto key : PrefsKeys::PuzzleNums) prefs.setString(key, "false");
    for (auto key : PrefsKeys::ShapesDone) prefs.setInt(key, 0);
    prefs.setInt(PrefsKeys::textHintsSurpriseOpenManager, 0);
    prefs.setInt(PrefsKeys::ActivityScenePlayFirstTime, 0);
}

void GameManager::SetGameManager() {}

void GameManager::resetForTests() { instance.reset(); }
