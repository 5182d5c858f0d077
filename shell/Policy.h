#pragma once
// The consent scene: the publisher's privacy-policy and terms links, the let's-play
// button that records consent and moves on to the main menu, and the no-thanks button
// beside it that moves on with consent not given (or taken back, when the settings card
// brought the player here again): one tap either way.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/time/Sequence.h"

class Policy : public engine::Behaviour {
public:
    void PrivacyPolicy();
    void TermsAndCondition();
    void LetsPlay();
    void NoThanks();

    static void describe(engine::TypeBuilder<Policy>& b);

    // Settings that hold the two addresses.
    static constexpr const char* kPrivacyPolicyLink = "links.privacyPolicy";
    static constexpr const char* kTermsLink = "links.terms";

private:
    engine::Task consent();
    void toMainMenu();
    void openSetting(const char* key);

    // Set by the scene.
    int MainMenuSceneNumber = 1;
    std::string MainMenuSceneName = "MainMenu";
    bool CallSceneWithName = true;
};
