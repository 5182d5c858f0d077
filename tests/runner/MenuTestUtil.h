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
#include "tests/support/SoundScene.h"
#include "tests/support/TestKit.h"

namespace menutest {

constexpr float kStep = 1.f / 60;

using testkit::advance;

using testkit::countLines;

// The run's sound manager, from a start-up scene entered first as a run does, with the clips
// the menus use.
struct Sound {
    SoundManager* manager = nullptr;
    engine::AudioSource* efx = nullptr;
    engine::AudioSource* music = nullptr;
    engine::AudioClip* click = nullptr;
    std::vector<engine::AudioClip*> bg;

    void create(engine::Engine& e) {
        click = e.assets().addClip(e.audio(), "click", 0.3f);
        std::string bgNames;
        for (int i = 0; i < 12; ++i) {
            const std::string name = "bg" + std::to_string(i);
            bg.push_back(e.assets().addClip(e.audio(), name, 30));
            bgNames += (i ? ", \"" : "\"") + name + "\"";
        }
        for (const char* popup : {"popup", "hairPopup", "springPopup", "paramidPopup"})
            e.assets().addClip(e.audio(), popup, 0.2f);
        manager = soundscene::start(e, R"(, "click": "click", "BG": [)" + bgNames + R"(], "popup": "popup",
            "hairPopup": "hairPopup", "springPopup": "springPopup", "paramidPopup": "paramidPopup")");
        ASSERT_NE(manager, nullptr);
        efx = manager->efxSource;
        music = manager->musicSource;
    }
};

}  // namespace menutest
