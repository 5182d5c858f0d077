#pragma once
// Shared set-up for the ad behaviour tests: a fresh engine at 60 frames a second and quick
// simulated networks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>

#include "ads/AdsHandler.h"
#include "app/GameTypes.h"
#include "platform/ads/Ads.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "shell/GameManager.h"
#include "shell/SoundManager.h"
#include "tests/support/SceneText.h"
#include "tests/support/TestKit.h"

namespace adstest {

constexpr float kStep = 1.f / 60;

using testkit::advance;

using testkit::countLines;

class AdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerGameTypes();
        engine::Log::clear();
        quick(e);
    }

    // Networks that load in 0.25 s, closable interstitials after 0.2 s, 0.5 s videos, and
    // no frequency cap between interstitials.
    static void quick(engine::Engine& en) {
        en.time().setFixedStep(kStep);
        for (const char* n : {"admob", "applovin", "chartboost", "engineads"})
            en.settings().set(std::string("ads.") + n + ".loadDelay", "0.25");
        en.settings().set("ads.closeDelay", "0.2");
        en.settings().set("ads.rewardedLength", "0.5");
        en.settings().set("ads.interstitialGap", "0");
    }
    void TearDown() override {
        engine::Log::clear();
    }

    // Enters a scene of one dispatcher with FIELDS (JSON members after its type, such as
    // `"TestMode": true`) into EN, and returns it (before its first frame).
    static AdsHandler* loadDispatcher(engine::Engine& en, const std::string& fields = "") {
        const auto before = en.findObjectsOfType<AdsHandler>(true);
        const std::string text = R"({"objects": [{"name": "AdsHandler", "components": [{"type": "AdsHandler")" +
                                 (fields.empty() ? "" : ", " + fields) + "}]}]}";
        if (!scenetext::load(en, text)) return nullptr;
        for (AdsHandler* a : en.findObjectsOfType<AdsHandler>(true))
            if (std::find(before.begin(), before.end(), a) == before.end()) return a;
        ADD_FAILURE() << "no new dispatcher";
        return nullptr;
    }

    // The start-up scene's dispatcher, after its first frame.
    AdsHandler* startDispatcher(const std::string& fields = "") {
        AdsHandler* ads = loadDispatcher(e, fields);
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
