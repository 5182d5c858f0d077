#pragma once
// A small runner level built in code: the level manager with its panels and counter, the
// wallet, the sound manager, the main camera with its tween, and a ring with its zones and
// collector. Trigger contacts are delivered by calling the hooks, as the physics step does.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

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

inline void resetStatics() {
    CoinsManager::resetForTests();
    SoundManager::resetForTests();
    DetermineIsMouseMoving::resetForTests();
    engine::Log::clear();
}

inline void advance(engine::Engine& e, float seconds) {
    int frames = static_cast<int>(std::lround(seconds / kStep));
    for (int i = 0; i < frames; ++i) e.step(0);
}

inline engine::UIText* addText(engine::Engine& e, engine::GameObject* parent, const char* name) {
    return e.createObject(name, parent)->addComponent<engine::UIText>();
}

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
    World() {
        resetStatics();
        // The game's own level table: the levels travel at the speeds the game plays.
        std::string error;
        EXPECT_TRUE(LevelTable::installFrom(PELVANO_SOURCE_DIR "/scenes", error)) << error;
        e.time().setFixedStep(kStep);
        lv.popup = e.audio().addClip("popup", 0.2f);
        lv.yeahKids = e.audio().addClip("yeahKids", 1);
        lv.playerdestroy = e.audio().addClip("playerdestroy", 0.5f);
    }
    ~World() { resetStatics(); }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    void buildLevel(int target) {
        Level& l = lv;
        auto* sm = e.createObject("SoundManager")->addComponent<SoundManager>();
        sm->efxSource = e.createObject("Efx", sm->gameObject())->addComponent<engine::AudioSource>();
        sm->popup = l.popup;
        sm->yeahKids = l.yeahKids;
        sm->playerdestroy = l.playerdestroy;
        l.sound = sm;

        engine::GameObject* cam = e.createObject("Main Camera");
        cam->setTag("MainCamera");
        cam->addComponent<engine::Camera>();
        l.cameraTween = cam->addComponent<engine::TweenAnimation>();
        l.cameraTween->property = engine::AnimatedProperty::LocalMoveX;
        l.cameraTween->endValue = {50, 0, 0};
        l.cameraTween->duration = 100;
        l.cameraTween->autoplay = false;
        l.cameraTween->id = "MainCamera";

        engine::GameObject* coins = e.createObject("LocalCoinsCanvas");
        engine::GameObject* o = coins;
        for (const char* part : {"Panel", "Parent", "Container"}) o = e.createObject(part, o);
        l.counter = addText(e, o, "Text (TMP)");
        coins->addComponent<CoinsManager>();

        l.hintCanvas = e.createObject("HintCanvas");
        e.createObject("WinningParticles");

        l.ring = e.createObject("Ring");
        l.control = l.ring->addComponent<PlayerController>();
        l.control->minSize = 0.05f;
        l.control->maxSize = 0.3f;
        l.ring->setLocalScale({0.15f, 0.15f, 0.15f});
        l.ring->addComponent<playerTweenControllder>();
        e.createObject("Visible", l.ring);
        engine::GameObject* breakable = e.createObject("Breakable", l.ring);
        breakable->addComponent<engine::MeshRenderer>()->setEnabled(false);
        l.breakable = breakable->addComponent<BurstProbe>();
        engine::GameObject* zones = e.createObject("Zones", l.ring);
        l.top = e.createObject("TopCol", zones)->addComponent<PlayerLimitCollider>();
        l.bottom = e.createObject("BottomCol", zones)->addComponent<PlayerLimitCollider>();
        l.front = e.createObject("FrontCol", zones)->addComponent<PlayerLimitCollider>();
        l.collector = e.createObject("Collector", l.ring)->addComponent<cusPlayerColliderController>();

        engine::GameObject* mo = e.createObject("cusLevel1Manager");
        l.manager = mo->addComponent<cusLevel1Manager>();
        l.manager->player = l.ring;
        l.manager->levelTargetScore = target;
        l.winningPanel = e.createObject("WinningPanel");
        addText(e, l.winningPanel, "TxtCoins");
        l.winningPanel->setActive(false);
        l.losingPanel = e.createObject("LosingPanel");
        addText(e, l.losingPanel, "TxtCoins");
        l.losingPanel->setActive(false);
        l.progressCanvas = e.createObject("ProgressCanvas");
        l.upArrow = e.createObject("UpArrow");
        l.downArrow = e.createObject("DownArrow");
        l.downArrow->setActive(false);
        l.manager->winningPanel = l.winningPanel;
        l.manager->losingPanel = l.losingPanel;
        l.manager->progressCanvas = l.progressCanvas;
        l.manager->upArrow = l.upArrow;
        l.manager->downArrow = l.downArrow;
    }

    // Loads SCENE holding the level; the first frame runs on the first step.
    void openLevel(const std::string& scene, int target = 3) {
        e.addScene(scene, [this, target](engine::Engine&) { buildLevel(target); });
        ASSERT_TRUE(e.loadSceneNow(scene));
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
