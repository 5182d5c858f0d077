#pragma once
// A real engine stepped at a fixed 1/60 s, for tween tests.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/tween/TweenManager.h"
#include "tests/support/TestKit.h"

namespace tweentest {

constexpr float kStep = 1.f / 60;

class TweenFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::clear();
        e.time().setFixedStep(kStep);
    }
    void frames(int n) { testkit::frames(e, n); }
    int64_t frame() { return e.time().frameCount(); }
    static float x(const engine::GameObject* o) { return o->localPosition().x; }

    engine::Engine e;
    engine::TweenManager& tw = e.tweens();
};

}  // namespace tweentest
