#pragma once
// A real engine at 60 frames a second with the ads settings tests start from: every
// network loads in 1 s and always fills, unless a test says otherwise.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ads/Ads.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/render/UIText.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/TestKit.h"

namespace adstest {

using namespace engine;

// Records what the AppLovin SDK tells its listener.
struct EventListener : Behaviour {
    std::vector<std::string> events;
    void onAppLovinEventReceived(std::string ev) { events.push_back(std::move(ev)); }
    static void describe(TypeBuilder<EventListener>& b) {
        b.name("AdsTestEventListener").op("onAppLovinEventReceived", &EventListener::onAppLovinEventReceived);
    }
};

class AdsFixture : public ::testing::Test {
public:
    AdsFixture() {
        Log::clear();
        e.time().setFixedStep(1.f / 60);
        e.random().seed(7);
        for (const char* n : {"admob", "applovin", "chartboost", "engineads"})
            e.settings().set(std::string("ads.") + n + ".loadDelay", "1");
        e.settings().set("ads.mediation.order", "Admob,AppLovin,Chartboost,EngineAds");
        e.settings().set("ads.interstitialGap", "0");  // the cap has a test of its own
    }

    void run(double seconds) { testkit::advance(e, static_cast<float>(seconds)); }

    // Inactive objects included.
    GameObject* overlay(const std::string& path) {
        GameObject* root = e.find("AdsOverlay");
        return root ? root->findChild(path) : nullptr;
    }

    void tap(Vector2 at) {
        e.input().setPointerPosition(at);
        e.input().setButton(0, true);
        e.step(0);
        e.input().setButton(0, false);
        e.step(0);
    }
    // Taps the centre of the object at PATH; false when it is not there.
    bool tapObject(const std::string& path) {
        GameObject* o = e.find(path);
        if (!o) return false;
        tap(o->getComponent<RectTransform>()->screenRect().center());
        return true;
    }

    Engine e;
};

}  // namespace adstest
