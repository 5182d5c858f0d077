#pragma once
// The consent scene: the publisher's privacy-policy and terms links, and the let's-play
// button that records consent and moves on to the main menu.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/time/Sequence.h"

class Policy : public engine::Behaviour {
public:
    void PrivacyPolicy();
    void TermsAndCondition();
    void LetsPlay();

    static void describe(engine::TypeBuilder<Policy>& b);

    // Settings that hold the two addresses.
    static constexpr const char* kPrivacyPolicyLink = "links.privacyPolicy";
    static constexpr const char* kTermsLink = "links.terms";

private:
    engine::Task consent();
    void openSetting(const char* key);

    // Set by the scene.
    int MainMenuSceneNumber = 1;
    std::string MainMenuSceneName = "MainMenu";
    bool CallSceneWithName = true;
};
