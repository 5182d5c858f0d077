#pragma once
// A small runner level written as scene data: the level manager with its panels and counter, the
// wallet, the sound manager, the main camera with its tween, and a ring with its zones and
// collector. Trigger contacts are delivered by calling the hooks, as the physics step does.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/GameTypes.h"
#include "masks/DetermineIsMouseMoving.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/UIText.h"
#include "platform/tween/TweenAnimation.h"
#include "runner/LevelTable.h"
#include "runner/PlayerController.h"
#include "runner/PlayerLimitCollider.h"
#include "runner/cusLevel1Manager.h"
#include "runner/cusPlayerColliderController.h"
#include "runner/playerTweenControllder.h"
#include "shell/CoinsManager.h"
#include "shell/SoundManager.h"
#include "tests/support/SceneText.h"
#include "tests/support/TestKit.h"

namespace leveltest {

constexpr float kStep = 1.f / 60;

// Counts the named messages a burst sends: "explode" to cubes, "Explode" to the breakable ring.
class BurstProbe : public engine::Behaviour {
public:
    int explodes = 0;
    int meshExplodes = 0;
    void explode() { ++explodes; }
    void Explode() { ++meshExplodes; }
    static void describe(engine::TypeBuilder<BurstProbe>& b) {
        b.name("BurstProbe").op("explode", &BurstProbe::explode).op("Explode", &BurstProbe::Explode);
    }
};

using testkit::advance;

struct Level {
    cusLevel1Manager* manager = nullptr;
    engine::GameObject* ring = nullptr;
    PlayerController* control = nullptr;
    PlayerLimitCollider* top = nullptr;
    PlayerLimitCollider* bottom = nullptr;
    PlayerLimitCollider* front = nullptr;
    cusPlayerColliderController* collector = nullptr;
    BurstProbe* breakable = nullptr;
    engine::GameObject* winningPanel = nullptr;
    engine::GameObject* losingPanel = nullptr;
    engine::GameObject* progressCanvas = nullptr;
    engine::GameObject* hintCanvas = nullptr;
    engine::GameObject* upArrow = nullptr;
    engine::GameObject* downArrow = nullptr;
    engine::UIText* counter = nullptr;
    engine::TweenAnimation* cameraTween = nullptr;
    SoundManager* sound = nullptr;
    engine::AudioClip* popup = nullptr;
    engine::AudioClip* yeahKids = nullptr;
    engine::AudioClip* playerdestroy = nullptr;
};

// One engine per world, so table cases start from nothing.
class World {
public:
    // Each world is a run of its own: it starts, and leaves, as a fresh process.
    World() {
        resetProcessStatics();
        registerGameTypes();
        engine::Registry::add<BurstProbe>();
        // The game's own level table: the levels travel at the speeds the game plays.
        std::string error;
        EXPECT_TRUE(LevelTable::installFrom(PELVANO_SOURCE_DIR "/scenes", error)) << error;
        e.time().setFixedStep(kStep);
        lv.popup = e.assets().addClip(e.audio(), "popup", 0.2f);
        lv.yeahKids = e.assets().addClip(e.audio(), "yeahKids", 1);
        lv.playerdestroy = e.assets().addClip(e.audio(), "playerdestroy", 0.5f);
    }
    ~World() { resetProcessStatics(); }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The level as scene data: the sound manager with its effect channel, the camera with its
    // tween, the coin counter, the ring with its zones and collector, the level manager and
    // the panels it shows.
    static std::string levelScene(int target) {
        return R"x({"objects": [
          {"name": "SoundManager", "components": [{"type": "SoundManager", "efxSource": {"ref": "./Efx"},
             "popup": "popup", "yeahKids": "yeahKids", "playerdestroy": "playerdestroy"}],
           "children": [{"name": "Efx", "components": [{"type": "AudioSource"}]}]},
          {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"},
            {"type": "TweenAnimation", "property": "localMoveX", "endValue": [50, 0, 0], "duration": 100, "autoplay": false,
             "id": "MainCamera"}]},
          {"name": "LocalCoinsCanvas", "components": [{"type": "CoinsManager"}], "children": [
            {"name": "Panel", "children": [{"name": "Parent", "children": [{"name": "Container", "children": [
              {"name": "Text (TMP)", "components": [{"type": "UIText"}]}]}]}]}]},
          {"name": "HintCanvas"},
          {"name": "WinningParticles"},
          {"name": "Ring", "scale": [0.15, 0.15, 0.15], "components": [
             {"type": "PlayerController", "minSize": 0.05, "maxSize": 0.3}, {"type": "playerTweenControllder"}],
           "children": [
            {"name": "Visible"},
            {"name": "Breakable", "components": [{"type": "MeshRenderer", "enabled": false}, {"type": "BurstProbe"}]},
            {"name": "Zones", "children": [
              {"name": "TopCol", "components": [{"type": "PlayerLimitCollider"}]},
              {"name": "BottomCol", "components": [{"type": "PlayerLimitCollider"}]},
              {"name": "FrontCol", "components": [{"type": "PlayerLimitCollider"}]}]},
            {"name": "Collector", "components": [{"type": "cusPlayerColliderController"}]}]},
          {"name": "cusLevel1Manager", "components": [{"type": "cusLevel1Manager", "player": {"ref": "Ring"},
             "levelTargetScore": )x" + std::to_string(target) + R"x(, "winningPanel": {"ref": "WinningPanel"},
             "losingPanel": {"ref": "LosingPanel"}, "progressCanvas": {"ref": "ProgressCanvas"},
             "upArrow": {"ref": "UpArrow"}, "downArrow": {"ref": "DownArrow"}}]},
          {"name": "WinningPanel", "active": false, "children": [{"name": "TxtCoins", "components": [{"type": "UIText"}]}]},
          {"name": "LosingPanel", "active": false, "children": [{"name": "TxtCoins", "components": [{"type": "UIText"}]}]},
          {"name": "ProgressCanvas"},
          {"name": "UpArrow"},
          {"name": "DownArrow", "active": false}]})x";
    }

    // Loads the level as the scene named SCENE; the first frame runs on the first step.
    void openLevel(const std::string& scene, int target = 3) {
        ASSERT_TRUE(scenetext::load(e, levelScene(target), {}, scene));
        Level& l = lv;
        l.sound = e.find("SoundManager")->getComponent<SoundManager>();
        l.cameraTween = e.find("Main Camera")->getComponent<engine::TweenAnimation>();
        l.counter = e.find("LocalCoinsCanvas/Panel/Parent/Container/Text (TMP)")->getComponent<engine::UIText>();
        l.hintCanvas = e.find("HintCanvas");
        l.ring = e.find("Ring");
        l.control = l.ring->getComponent<PlayerController>();
        l.breakable = l.ring->findChild("Breakable")->getComponent<BurstProbe>();
        l.top = l.ring->findChild("Zones/TopCol")->getComponent<PlayerLimitCollider>();
        l.bottom = l.ring->findChild("Zones/BottomCol")->getComponent<PlayerLimitCollider>();
        l.front = l.ring->findChild("Zones/FrontCol")->getComponent<PlayerLimitCollider>();
        l.collector = l.ring->findChild("Collector")->getComponent<cusPlayerColliderController>();
        l.manager = e.find("cusLevel1Manager")->getComponent<cusLevel1Manager>();
        l.winningPanel = l.manager->winningPanel;
        l.losingPanel = l.manager->losingPanel;
        l.progressCanvas = e.find("ProgressCanvas");
        l.upArrow = e.find("UpArrow");
        l.downArrow = l.manager->downArrow;
    }

    // Something the ring's triggers can meet; its collider is switched off so only the
    // hooks called by the test deliver contacts.
    engine::Collider* thing(const std::string& name) {
        engine::GameObject* o = e.createObject(name);
        o->setPosition({1000.f + 10.f * static_cast<float>(things_++), 1000, 0});
        auto* c = o->addComponent<engine::BoxCollider>();
        c->isTrigger = true;
        c->setEnabled(false);
        return c;
    }
    engine::Collider* cube(const std::string& name = "Cube") {
        engine::Collider* c = thing(name);
        c->gameObject()->addComponent<BurstProbe>();
        return c;
    }

    // The finish ring meeting the ring's collector.
    void reachFinish() {
        if (!finish_) {
            finish_ = e.createObject("EndingRing(Clone)")->addComponent<cusPlayerColliderController>();
            collectorCollider_ = thing("Collector");
        }
        finish_->onTriggerEnter(collectorCollider_);
    }

    void collect(int cubes) {
        for (int i = 0; i < cubes; ++i) lv.collector->onTriggerEnter(cube(i == 0 ? "Cube" : "Cube " + std::to_string(i)));
    }

    size_t logCount(const std::string& line) const {
        size_t n = 0;
        for (const auto& l : engine::Log::lines())
            if (l.text == line) ++n;
        return n;
    }

    engine::Engine e;
    Level lv;

private:
    int things_ = 0;
    cusPlayerColliderController* finish_ = nullptr;
    engine::Collider* collectorCollider_ = nullptr;
};

}  // namespace leveltest
