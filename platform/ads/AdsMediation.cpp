#include "platform/ads/AdsMediation.h"

#include "platform/core/Engine.h"
#include "platform/prefs/PrefsStore.h"

namespace engine {

AdsMediation& AdsMediation::instance() {
    static AdsMediation mediation;
    return mediation;
}

void AdsMediation::setUserConsent(bool granted) {
    Engine::current().prefs().setInt(kConsentKey, granted ? 1 : 0);
}

bool AdsMediation::userConsent() const { return Engine::current().prefs().getInt(kConsentKey) == 1; }

}  // namespace engine
