#pragma once
// The ads service the engine owns (Engine::ads()): the state of the mediation package, one
// adapter of each listed network (AdNetwork.h), their load timers, and the test ads drawn
// over the game. It runs in real time, so ads keep working while the game is frozen at
// time scale 0.
//
// A shown ad is a persistent canvas "AdsOverlay" (sortingOrder kOverlayOrder) whose
// full-screen backdrop takes all input. While it is up the game stands still
// (Engine::Hold::FullScreenAd): no game time, hooks or sound, and the pointer and the back
// key reach only the ad (back closes it once its close button shows). Objects tests and scripts can address:
//   AdsOverlay/AdInterstitial/Card/AdClose   the "×" of an interstitial (after closeDelay)
//   AdsOverlay/AdRewarded/Card/AdSkip        skip a rewarded video (result Skipped)
//   AdsOverlay/AdRewarded/Card/AdClose       after the countdown (result Finished)
//   AdsOverlay/<ad>/Card/Personalisation     "Personalised ad" only with the user's consent
//   AdsBanner/AdBanner                       the banner strip
//   AdsDebug/AdsDebugText                    the mediation package's debug text
//
// Settings (ads.*; values are texts, numbers included):
//   ads.closeDelay       real seconds before an interstitial's close button shows  "1.5"
//   ads.rewardedLength   real seconds of a rewarded video's countdown              "5"
//   ads.interstitialGap  game seconds after an interstitial shows in which no
//                        network has one to show (their frequency cap)             "45"
//   (both at most kLongestAdSeconds)
//   ads.<network>.loadDelay / fillRate / fail                                      "2" / "1" / ""
// An id or key missing from the settings falls back to a built-in test value with a
// warning (which never carries the value).
#include <memory>
#include <string>
#include <string_view>

#include "platform/ads/AdTypes.h"

namespace engine {

class Engine;
class GameObject;

class AdsSystem {
public:
    explicit AdsSystem(Engine& engine);
    ~AdsSystem();
    AdsSystem(const AdsSystem&) = delete;
    AdsSystem& operator=(const AdsSystem&) = delete;

    static constexpr int kOverlayOrder = 30000;

    // Advances load timers and the ad on screen by real seconds (Engine::update).
    void update(float realSeconds);

    // An ads setting, or TEST_VALUE with a warning naming the key when it is missing.
    std::string setting(std::string_view key, std::string_view testValue);
    // A number setting of 0 or more: FALLBACK (with a warning) for anything else, MOST for a
    // larger one.
    float numberSetting(std::string_view key, float fallback, float most = 1e9f) const;
    // The longest a test ad's countdown or close delay runs, in seconds.
    static constexpr float kLongestAdSeconds = 600;
    // The setting ads.<network>.fail names CALL.
    bool shouldFail(std::string_view network, std::string_view call) const;

    // Within ads.interstitialGap seconds of game time (which stands still behind an ad)
    // after an interstitial of any network showed: every network then reports none
    // available and shows none, as real networks cap how often a player sees one.
    bool interstitialCapped() const;

    // The ad on screen, if any.
    bool adShowing() const;
    // Which network's ad is on screen ("" when none).
    std::string showingNetwork() const;
    // Whether the ad on screen is personalised: only when the mediation package holds the
    // user's consent as it is shown.
    bool showingPersonalised() const;
    // Closes the ad on screen as the player would (close button, or skip for a video
    // still counting down); false when none is up or it cannot be closed yet.
    bool closeShownAd();
    bool skipShownAd();

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
