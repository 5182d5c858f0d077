#pragma once
// The simulated ads mediation package: one instance per process. It keeps the user's
// consent under its own key in the preferences store; the game never reads that key.
#include <string>

namespace engine {

class PrefsStore;

class AdsMediation {
public:
    static AdsMediation& instance();

    // Records the user's consent to personalised ads (the consent screen grants it).
    void setUserConsent(bool granted);
    bool userConsent() const;

    static constexpr const char* kConsentKey = "AdsMediation.UserConsent";
};

}  // namespace engine
