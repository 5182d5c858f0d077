/*
 * Runs the level selection screen, from the lock badges to the switch into a level. A click enters
 * OnClickLoadLevel(), which picks the music and hands the name to ShowInter(); that starts the
 * LoadingOverlay sequence with requestInterstitial() as its callback. The preference switchAd
 * decides which of two ad packages is asked, and being stored, it carries the alternation from one
 * visit to the next.
 */
#include "runner/SelectionLevelManager.h"

#include <algorithm>

#include "ads/ADMobCalling.h"
#include "ads/AdsHandler.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "shell/LoadingOverlay.h"
#include "shell/PrefsKeys.h"
#include "shell/SoundManager.h"

namespace {

// The level whose music BG[i] is, for the levels that have their own track: "CusLevel_1"
// plays BG[0] (the menu's), up to "CusLevel_12" with BG[11]. Other levels keep the music.
int musicIndexOf(const std::string& levelName) {
    // Compares whole names, so "CusLevel_12" gives 11 and not the 0 of "CusLevel_1"; "CusLevel_13"
    // gives -1.
    for (int i = 0; i < 12; ++i)
        if (levelName == "CusLevel_" + std::to_string(i + 1)) return i;
    return -1;
}

}  // namespace

void SelectionLevelManager::describe(engine::TypeBuilder<SelectionLevelManager>& b) {
    b.name("SelectionLevelManager")
        .field("items", &SelectionLevelManager::items)
        .op("OnClickLoadLevel", &SelectionLevelManager::OnClickLoadLevel).switchesToArgument()
        .op("ShowInter", &SelectionLevelManager::ShowInter).switchesToArgument()
        .op("OnClickShowPanel", &SelectionLevelManager::OnClickShowPanel)
        .op("OnClickHidePanel", &SelectionLevelManager::OnClickHidePanel);
}

void SelectionLevelManager::onStart() {
    const int unlocked = engine().prefs().getInt(PrefsKeys::levelUnlockedIndex);
    // Clamped while still signed, since a negative value cast to size_t would become huge. With 15
    // items, a stored 5 opens items 0 to 4, a stored 20 opens all 15 and a negative one opens
    // none.
    const size_t n = static_cast<size_t>(std::clamp(unlocked, 0, static_cast<int>(items.size())));
    for (size_t i = 0; i < n; ++i) {
        // An empty entry and an item without a badge are treated alike: a warning, and the loop
        // goes on to the next item.
        engine::GameObject* badge = items[i] ? items[i]->findChild("BtnLock") : nullptr;
        if (!badge) {
            engine::Log::warning("SelectionLevelManager on \"" + gameObject()->path() + "\": items[" +
                                 std::to_string(i) + "] has no \"BtnLock\"");
            continue;
        }
        badge->setActive(false);
    }
}


void SelectionLevelManager::OnClickLoadLevel(std::string levelNum) {
    SoundManager::playClick();
    engine::Log::info(levelNum);
    if (levelNum == "CusLevel_3") engine::Log::info(levelNum);
    // Nothing in this block can stop the level from loading: a missing manager or a BG list that
    // is too short gives a warning, and the call below still follows.
    if (const int music = musicIndexOf(levelNum); music >= 0) {
        SoundManager* sound = SoundManager::instance.get();
        if (!sound) engine::Log::warning("SelectionLevelManager: no sound manager; the music stays");
        else if (static_cast<size_t>(music) >= sound->BG.size())
            engine::Log::warning("SelectionLevelManager: the sound manager has no BG[" + std::to_string(music) +
                                 "]; the music stays");
        else sound->ChangeBackgroundMusic(sound->BG[static_cast<size_t>(music)]);
    }
    ShowInter(std::move(levelNum));
}

// Also bound as an operation of its own; called directly, it switches the scene without the click
// sound or a change of music. The callback captures this, so the component must still exist when
// the overlay calls it.
void SelectionLevelManager::ShowInter(std::string levelName) {
    startSequence("ShowInter",
                  LoadingOverlay::switchScene(engine(), [this] { requestInterstitial(); }, std::move(levelName)));
}

void SelectionLevelManager::requestInterstitial() {
    engine::PrefsStore& prefs = engine().prefs();
    // 0 asks AdsHandler and stores 1; 1 asks ADMobCalling and stores 0. Any other value asks for
    // no ad and stays as it is.
    switch (prefs.getInt(PrefsKeys::switchAd)) {
    case 0:
        AdsHandler::Instance()->ShowIntestitial();
        prefs.setInt(PrefsKeys::switchAd, 1);
        break;
    case 1: {
        // The alternation moves on even when the loader is missing, so the next switch
        // goes back to the mediation package instead of asking a missing object again.
        engine::GameObject* handler = engine().find("AdMobHandler");
        ADMobCalling* admob = handler ? handler->getComponent<ADMobCalling>() : nullptr;
        if (admob) admob->ShowInterstitial();
        else engine::Log::warning("SelectionLevelManager: no ADMobCalling on \"AdMobHandler\"; no interstitial");
        prefs.setInt(PrefsKeys::switchAd, 0);
        break;
    }
    default:
        break;
    }
}

// The click sounds first and does not depend on a panel being given.
void SelectionLevelManager::OnClickShowPanel(engine::GameObject* panel) {
    SoundManager::playClick();
    if (panel) panel->setActive(true);
}

void SelectionLevelManager::OnClickHidePanel(engine::GameObject* panel) {
    SoundManager::playClick();
    if (panel) panel->setActive(false);
}
