#pragma once
// Shared set-up for the ad behaviour tests: a fresh engine at 60 frames a second and quick
// simulated networks.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <string_view>

#include "ads/AdsHandler.h"
#include "platform/ads/Ads.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "shell/GameManager.h"
#include "shell/SoundManager.h"
#include "tests/support/TestKit.h"

namespace adstest {

constexpr float kStep = 1.f / 60;

using testkit::advance;

using testkit::countLines;

class AdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::clear();
        quick(e);
    }

    // Networks that load in 0.25 s, closable interstitials after 0.2 s, 0.5 s videos.
    static void quick(engine::Engine& en) {
        en.time().setFixedStep(kStep);
        for (const char* n : {"admob", "applovin", "chartboost", "engineads"})
            en.settings().set(std::string("ads.") + n + ".loadDelay", "0.25");
        en.settings().set("ads.closeDelay", "0.2");
        en.settings().set("ads.rewardedLength", "0.5");
    }
    void TearDown() override {
        engine::Log::clear();
    }

    // The start-up scene's dispatcher, after its first frame.
    AdsHandler* startDispatcher(const std::function<void(AdsHandler&)>& fields = {}) {
        GameObject* o = e.createObject("AdsHandler");
        auto* ads = o->addComponent<AdsHandler>();
        if (fields) fields(*ads);
        e.step(0);
        return ads;
    }

    // Steps until PRED holds, at most SECONDS; true when it did.
    bool stepUntil(const std::function<bool()>& pred, float seconds = 3) {
        for (int i = 0; i < std::lround(seconds / kStep) && !pred(); ++i) e.step(0);
        return pred();
    }

    // Waits past the close delay and closes the ad on screen as the player would.
    bool closeAd() {
        advance(e, 0.6f);
        return e.ads().closeShownAd();
    }

    using GameObject = engine::GameObject;
    engine::Engine e;
};

}  // namespace adstest
