/*
 * Requests one interstitial at a time from the AdMob SDK and shows it when asked. The start hook
 * initialises the SDK and sends the first request; a later show call either displays the loaded ad
 * or replaces it with a new request. Both paths share the `interstitial` pointer. The event
 * handlers write log lines and change no state, so no event decides what happens next.
 */
#include "ads/ADMobCalling.h"

#include <exception>

#include "platform/ads/Ads.h"
#include "platform/core/Engine.h"
#include "ads/Guarded.h"
#include "platform/core/Log.h"

void ADMobCalling::onStart() {
    // Initialisation and the first request are guarded separately, so a failure here is logged and
    // the request is still made.
    guarded("From AdMob initialize ", [&] { engine::AdMob::instance().initialize(engine::AdMob::instance().appId()); });
    RequestInterstitial();
}

void ADMobCalling::RequestInterstitial() {
    guarded("From AdMob RequestInterstitial ", [&] {
        interstitial = engine::AdMobInterstitial::create(engine::AdMob::instance().interstitialAdUnitId());
        // Owned by this behaviour, so a dropped ad's late events never reach a destroyed one.
        using Handler = void (ADMobCalling::*)(engine::AdMobInterstitial&, const engine::AdEventArgs&);
        auto bind = [this](Handler h) {
            return [this, h](engine::AdMobInterstitial& sender, const engine::AdEventArgs& args) { (this->*h)(sender, args); };
        };
        // The handlers are attached before load(), so an event raised while loading already finds
        // its receiver.
        interstitial->onAdLoaded.add(bind(&ADMobCalling::HandleOnAdLoaded), this);
        interstitial->onAdFailedToLoad.add(bind(&ADMobCalling::HandleOnAdFailedToLoad), this);
        interstitial->onAdOpening.add(bind(&ADMobCalling::HandleOnAdOpened), this);
        interstitial->onAdClosed.add(bind(&ADMobCalling::HandleOnAdClosed), this);
        interstitial->onAdLeavingApplication.add(bind(&ADMobCalling::HandleOnAdLeavingApplication), this);
        interstitial->load(engine::AdRequest::defaults());
    });
}

void ADMobCalling::ShowInterstitial() {
    // The pointer is still empty if the first create() raised, so it is tested before isLoaded().
    if (interstitial && interstitial->isLoaded()) guarded("From AdMob ShowInterstitial ", [&] { interstitial->show(); });
    else RequestInterstitial();
}

void ADMobCalling::HandleOnAdLoaded(engine::AdMobInterstitial&, const engine::AdEventArgs&) {
    engine::Log::info("HandleAdLoaded event received");
}

void ADMobCalling::HandleOnAdFailedToLoad(engine::AdMobInterstitial&, const engine::AdEventArgs& args) {
    engine::Log::info("HandleFailedToReceiveAd event received with message: " + args.message);
}

void ADMobCalling::HandleOnAdOpened(engine::AdMobInterstitial&, const engine::AdEventArgs&) {
    engine::Log::info("HandleAdOpened event received");
}

void ADMobCalling::HandleOnAdClosed(engine::AdMobInterstitial&, const engine::AdEventArgs&) {
    engine::Log::info("HandleAdClosed event received");
}

void ADMobCalling::HandleOnAdLeavingApplication(engine::AdMobInterstitial&, const engine::AdEventArgs&) {
    engine::Log::info("HandleAdLeavingApplication event received");
}
