#pragma once
// Shared by the menu tests: the fixed step and the run's sound manager.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "ads/AdsHandler.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "shell/CoinsManager.h"
#include "shell/SoundManager.h"
#include "tests/support/TestKit.h"

namespace menutest {

constexpr float kStep = 1.f / 60;

using testkit::advance;

using testkit::countLines;

// The run's sound manager, persistent as in the start-up scene, with the clips the menus use.
struct Sound {
    SoundManager* manager = nullptr;
    engine::AudioSource* efx = nullptr;
    engine::AudioSource* music = nullptr;
    engine::AudioClip* click = nullptr;
    std::vector<engine::AudioClip*> bg;

    void create(engine::Engine& e) {
        engine::Engine::CreationBatch batch(e);
        engine::GameObject* o = e.createObject("SoundManager");
        manager = o->addComponent<SoundManager>();
        efx = e.createObject("Efx", o)->addComponent<engine::AudioSource>();
        music = e.createObject("Music", o)->addComponent<engine::AudioSource>();
        manager->efxSource = efx;
        manager->musicSource = music;
        click = e.audio().addClip("click", 0.3f);
        manager->click = click;
        for (int i = 0; i < 12; ++i) bg.push_back(e.audio().addClip("bg" + std::to_string(i), 30));
        manager->BG = bg;
        manager->popup = e.audio().addClip("popup", 0.2f);
        manager->hairPopup = e.audio().addClip("hairPopup", 0.2f);
        manager->springPopup = e.audio().addClip("springPopup", 0.2f);
        manager->paramidPopup = e.audio().addClip("paramidPopup", 0.2f);
    }
};

}  // namespace menutest
