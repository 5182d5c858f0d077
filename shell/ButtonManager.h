#pragma once
// The generic buttons of menus and end-of-level panels: rate the app, open the cake-making
// activities, replay, back to the main menu, load a named scene.
//
// The slow routes run the overlay switch: the loading overlay fades in over 0.1 s, an
// interstitial is asked for 0.1 s later, the overlay starts a 1.4 s fade-out 0.4 s after
// that, and the scene switches 1 s later, while the fade is still running. The waits are
// fixed: nothing waits for the ad or learns whether one was shown. Repeated taps run
// side by side, each with its own overlay; the first to finish switches the scene.
//
// On its first frame, a stored int "BtnGallery" of 1 activates child 1 of the child "Panel"
// (the gallery button); otherwise that button keeps the state the scene gives it.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/time/Sequence.h"

class ButtonManager : public engine::Behaviour {
public:
    // Setting that holds the app's store page.
    static constexpr const char* kStorePageLink = "links.rateUs";

    void onStart() override;

    void OnClickRateUs();
    void OnClickLoadGalleryScene();
    void OnClickReplay();
    void OnClickGoToMainMenu();
    void OnClickLoadScene(std::string sceneName);
    // Overlay switch to "MorvelActivities" with an interstitial of the mediation package.
    void ShowInter();
    // Overlay switch to "MainMenu" with an interstitial of the engine ad network.
    void ShowInter2();

    static void describe(engine::TypeBuilder<ButtonManager>& b);

private:
};
