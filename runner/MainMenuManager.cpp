/*
 * Turns menu clicks into stored skin choices and keeps the tick marks in step with them.
 * SelectRing and SelectHardle look the id up in a constant table, write two preferences and then
 * call the matching tick method, which reads the stored value back and hands it to showTick().
 * onStart() runs the same two refreshes, so the marks show an earlier choice as soon as the menu
 * starts. The preferences are the only link between choosing and ticking.
 */
#include "runner/MainMenuManager.h"

#include <iterator>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/UIImage.h"
#include "shell/PrefsKeys.h"
#include "shell/SoundManager.h"

namespace {

struct RingSkin {
    const char* id;
    int index;  // "playerIndex" and "lastPlayerIndex"
};
constexpr RingSkin kRings[] = {{"ring1", 1}, {"ring2", 2}, {"ring3", 3}, {"ring4", 4}};

// The two numbers count different things and must not be swapped: "hair" stores 3 as its hurdle
// set but 1 as its tick position. The popup is a pointer to a member, so this constant table can
// name a clip without a sound manager existing yet.
struct HurdleSkin {
    const char* id;
    int hurdleIndex;      // child number of the hurdle set in a level
    int lastHurdleIndex;  // tick position in the menu
    engine::AudioClip* SoundManager::*popup;  // null: the cube sound the sound manager's scene gave
};
constexpr HurdleSkin kHurdles[] = {{"hair", 3, 1, &SoundManager::hairPopup},
                                   {"spring", 2, 2, &SoundManager::springPopup},
                                   {"triangle", 1, 3, &SoundManager::paramidPopup},
                                   {"candy", 4, 4, nullptr}};
// Also the upper bound for a valid tick position, so a new row here needs a matching object in
// hurdlesTickImages.
constexpr int kHurdleCount = static_cast<int>(std::size(kHurdles));

}  // namespace

void MainMenuManager::describe(engine::TypeBuilder<MainMenuManager>& b) {
    b.name("MainMenuManager")
        .field("ringsTickImages", &MainMenuManager::ringsTickImages)
        .field("hurdlesTickImages", &MainMenuManager::hurdlesTickImages)
        .op("OnClickBtnPlay", &MainMenuManager::OnClickBtnPlay).switchesTo("SelectionLevel")
        .op("OnClickShowPanel", &MainMenuManager::OnClickShowPanel)
        .op("OnClickHidePanel", &MainMenuManager::OnClickHidePanel)
        .op("SelectRing", &MainMenuManager::SelectRing)
        .op("SelectHardle", &MainMenuManager::SelectHardle)
        .op("SetRingTicks", &MainMenuManager::SetRingTicks)
        .op("SetHurdleTicks", &MainMenuManager::SetHurdleTicks);
}

void MainMenuManager::onStart() {
    SoundManager* sound = SoundManager::instance.get();
    // The empty test guards the access to BG[0]; without a manager or a track the menu still goes
    // on to set its ticks.
    if (sound && !sound->BG.empty()) sound->ChangeBackgroundMusic(sound->BG[0]);
    else engine::Log::warning("MainMenuManager: no sound manager with BG[0]; the music stays");
    SetRingTicks();
    SetHurdleTicks();
}

void MainMenuManager::OnClickBtnPlay() {
    engine().loadScene("SelectionLevel");
    SoundManager::playClick();
}

// The click sounds even when no panel is given.
void MainMenuManager::OnClickShowPanel(engine::GameObject* panel) {
    SoundManager::playClick();
    if (panel) panel->setActive(true);
}

void MainMenuManager::OnClickHidePanel(engine::GameObject* panel) {
    SoundManager::playClick();
    if (panel) panel->setActive(false);
}

// An unknown id writes nothing, and the refresh at the end then shows the stored choice again.
void MainMenuManager::SelectRing(std::string id) {
    for (const RingSkin& ring : kRings) {
        if (id != ring.id) continue;
        engine().prefs().setInt(PrefsKeys::playerIndex, ring.index);
        engine().prefs().setInt(PrefsKeys::lastPlayerIndex, ring.index);
        break;
    }
    SetRingTicks();
}

void MainMenuManager::SelectHardle(std::string id) {
    engine::Log::info("SelectHardle" + id);
    for (const HurdleSkin& hurdle : kHurdles) {
        if (id != hurdle.id) continue;
        engine().prefs().setInt(PrefsKeys::hurdleIndex, hurdle.hurdleIndex);
        engine().prefs().setInt(PrefsKeys::lastHurdleIndex, hurdle.lastHurdleIndex);
        // The clip is read from the live manager at the moment of the choice. The preferences are
        // already written by now, so a missing manager costs only the sound change, not the
        // choice.
        if (SoundManager* sound = SoundManager::instance.get())
            sound->popup = hurdle.popup ? sound->*hurdle.popup : sound->scenePopup();
        else engine::Log::warning("MainMenuManager: no sound manager; the cube sound stays");
        break;
    }
    SetHurdleTicks();
}

// Reads the stored position instead of taking the chosen one as an argument, so the same method
// serves start-up and a fresh choice.
void MainMenuManager::SetRingTicks() {
    const int k = engine().prefs().getInt(PrefsKeys::lastPlayerIndex);
    engine::Log::info("lastPlayerIndex-->" + std::to_string(k));
    showTick(ringsTickImages, "ringsTickImages", k, 4);
}

void MainMenuManager::SetHurdleTicks() {
    const int k = engine().prefs().getInt(PrefsKeys::lastHurdleIndex);
    engine::Log::info("lastHurdleIndex-->" + std::to_string(k));
    showTick(hurdlesTickImages, "hurdlesTickImages", k, kHurdleCount);
}

void MainMenuManager::showTick(const std::vector<engine::GameObject*>& ticks, const char* field, int k, int count) {
    // A value outside the range returns before the loop and leaves the marks as they are; it does
    // not hide them.
    if (k < 1 || k > count) return;
    engine::Log::info(std::to_string(k));
    for (int i = 0; i < count; ++i) {
        // A list that is too short, an empty entry, a missing child and a missing image all end as
        // a null image. That gives one warning for the slot, and the loop goes on so that the
        // other marks are still set.
        engine::GameObject* holder = static_cast<size_t>(i) < ticks.size() ? ticks[static_cast<size_t>(i)] : nullptr;
        engine::GameObject* tick = holder ? holder->child(3) : nullptr;
        engine::UIImage* image = tick ? tick->getComponent<engine::UIImage>() : nullptr;
        if (!image) {
            engine::Log::warning("MainMenuManager on \"" + gameObject()->path() + "\": no tick image at " + field +
                                 "[" + std::to_string(i) + "] child 3");
            continue;
        }
        // K counts from 1 and the list from 0: for k = 3 the image at index 2 is enabled and the
        // other three are disabled.
        image->setEnabled(i == k - 1);
    }
}
