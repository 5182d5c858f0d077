#pragma once
// AdMob interstitials straight from the AdMob SDK, without the mediation package. It lives
// on the object "AdMobHandler", which the level selection asks on every other level start.
//
// One ad object at a time: loading after a request, loaded once the SDK says so, spent
// once shown or once its load failed. ShowInterstitial shows a loaded ad and otherwise only
// starts a fresh request, dropping the old object (the SDK still delivers its events).
// Nothing is reloaded after a close or a failure, and the game is not paused for the ad.
//
// The app id and the ad-unit id are the SDK's settings (ads.admob.appId, ads.admob.interstitialId).
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace engine {
class AdMobInterstitial;
struct AdEventArgs;
}  // namespace engine

class ADMobCalling : public engine::Behaviour {
public:
    ADMobCalling() = default;
    // A copy starts with no ad of its own.
    ADMobCalling(const ADMobCalling& o) : engine::Behaviour(o) {}

    void onStart() override;

    void RequestInterstitial();
    void ShowInterstitial();

    void HandleOnAdLoaded(engine::AdMobInterstitial& sender, const engine::AdEventArgs& args);
    void HandleOnAdFailedToLoad(engine::AdMobInterstitial& sender, const engine::AdEventArgs& args);
    void HandleOnAdOpened(engine::AdMobInterstitial& sender, const engine::AdEventArgs& args);
    void HandleOnAdClosed(engine::AdMobInterstitial& sender, const engine::AdEventArgs& args);
    void HandleOnAdLeavingApplication(engine::AdMobInterstitial& sender, const engine::AdEventArgs& args);

    // The ad object of the latest request (null before the first).
    const engine::AdMobInterstitial* currentAd() const { return interstitial.get(); }

    static void describe(engine::TypeBuilder<ADMobCalling>& b) {
        b.name("ADMobCalling")
            .op("RequestInterstitial", &ADMobCalling::RequestInterstitial)
            .op("ShowInterstitial", &ADMobCalling::ShowInterstitial);
    }

private:
    std::shared_ptr<engine::AdMobInterstitial> interstitial;
};
