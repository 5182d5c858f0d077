// Timers on the game clock: a one-shot on both sides of its time, repeating ones (with
// several intervals in one frame), owners that are destroyed or inactive, time scale 0,
// cancelling by handle and by owner (from inside an action too), timers registered by an
// action, and the flicker that ends itself after 5 s.
#include <gtest/gtest.h>

#include <vector>

#include "bench/AllocationCounter.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/time/Timers.h"
#include "tests/support/TestKit.h"

using namespace engine;

namespace {

// Steps of 1/64 s add up exactly.
constexpr float kStep = 1.f / 64;

class TimerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        e.time().setFixedStep(kStep);
        owner = e.createObject("Light");
    }
    void frames(int n) { testkit::frames(e, n, kStep); }

    Engine e;
    Timers& timers = e.timers();
    GameObject* owner = nullptr;
    int fired = 0;
};

TEST_F(TimerFixture, AOneShotFiresOnceInTheFrameThatReachesItsTime) {
    TimerHandle h = timers.after(owner, 0.5f, [this] { ++fired; });
    frames(31);  // 0.5 - 1/64
    EXPECT_EQ(fired, 0);
    EXPECT_FLOAT_EQ(timers.remaining(h), 1.f / 64);
    frames(1);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(timers.isActive(h));
    frames(64);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(timers.activeCount(), 0u);
}

TEST_F(TimerFixture, ARepeatingTimerFiresEveryIntervalAndCatchesUpOnLongFrames) {
    std::vector<int64_t> at;
    timers.every(owner, 0.25f, [&] { at.push_back(e.time().frameCount()); });
    frames(64);
    EXPECT_EQ(at, (std::vector<int64_t>{16, 32, 48, 64}));
    e.time().setFixedStep(0.6f);
    e.step(0.6f);  // passes two intervals and part of a third
    EXPECT_EQ(at.size(), 6u);
    e.time().setFixedStep(0.15f);
    e.step(0.15f);  // the third is due 0.1 s into this frame
    EXPECT_EQ(at.size(), 7u);
}

TEST_F(TimerFixture, TimeScaleZeroHoldsEveryTimer) {
    TimerHandle h = timers.after(owner, 0.25f, [this] { ++fired; });
    frames(8);
    e.time().setTimeScale(0);
    frames(100);
    EXPECT_EQ(fired, 0);
    EXPECT_FLOAT_EQ(timers.remaining(h), 0.125f);
    e.time().setTimeScale(1);
    frames(8);
    EXPECT_EQ(fired, 1);
}

TEST_F(TimerFixture, ADestroyedOwnerEndsItsTimersWithoutFiring) {
    GameObject* child = e.createObject("Bulb", owner);
    auto* comp = child->addComponent<Behaviour>();
    TimerHandle byObject = timers.every(owner, 0.25f, [this] { ++fired; });
    TimerHandle byComponent = timers.after(comp, 0.25f, [this] { ++fired; });
    TimerHandle free = timers.after(nullptr, 0.25f, [this] { fired += 100; });
    e.destroy(owner);
    frames(32);
    EXPECT_EQ(fired, 100);  // only the timer without an owner
    EXPECT_FALSE(timers.isActive(byObject));
    EXPECT_FALSE(timers.isActive(byComponent));
    EXPECT_FALSE(timers.isActive(free));
}

TEST_F(TimerFixture, AnInactiveOwnersTimersWaitWithoutCounting) {
    GameObject* child = e.createObject("Bulb", owner);
    auto* comp = child->addComponent<Behaviour>();
    TimerHandle h = timers.after(comp, 0.25f, [this] { ++fired; });
    frames(8);
    owner->setActive(false);
    frames(64);
    EXPECT_EQ(fired, 0);
    EXPECT_FLOAT_EQ(timers.remaining(h), 0.125f);
    owner->setActive(true);
    comp->setEnabled(false);  // the component's own switch does not matter
    frames(7);
    EXPECT_EQ(fired, 0);
    frames(1);
    EXPECT_EQ(fired, 1);
}

TEST_F(TimerFixture, CancellingByHandleOrOwnerAtAnyMoment) {
    GameObject* other = e.createObject("Other");
    TimerHandle a = timers.every(owner, 0.25f, [this] { ++fired; });
    timers.every(owner, 0.25f, [this] { ++fired; });
    TimerHandle kept = timers.every(other, 0.25f, [this] { fired += 100; });
    timers.cancel(a);
    timers.cancel(a);  // a second time: ignored
    frames(16);
    EXPECT_EQ(fired, 101);
    timers.cancelAll(owner);
    frames(16);
    EXPECT_EQ(fired, 201);

    // An action that cancels its own timer, and one that starts another: the new one
    // counts from the next frame.
    TimerHandle self;
    self = timers.every(owner, 0.25f, [&] {
        timers.cancel(self);
        timers.after(owner, 1.f / 64, [this] { fired += 10; });
    });
    timers.cancel(kept);
    fired = 0;
    frames(16);
    EXPECT_FALSE(timers.isActive(self));
    EXPECT_EQ(fired, 0);
    frames(1);
    EXPECT_EQ(fired, 10);
    frames(32);
    EXPECT_EQ(fired, 10);
}

TEST_F(TimerFixture, OnceWarmTheyAllocateNothingPerFrame) {
    std::vector<TimerHandle> oneShots;
    for (int i = 0; i < 64; ++i) timers.every(owner, 0.05f * static_cast<float>(i % 4 + 1), [this, i] { fired += i; });
    auto rearm = [&] {
        for (int i = 0; i < 32; ++i) oneShots.push_back(timers.after(owner, 1.f / 32, [this] { ++fired; }));
    };
    rearm();
    frames(4);
    oneShots.clear();
    const uint64_t before = bench::allocationCount();
    for (int frame = 0; frame < 120; ++frame) {
        e.step(kStep);
        if (frame % 8 == 0) {
            rearm();  // the ended one-shots' slots serve again
            oneShots.clear();
        }
    }
    EXPECT_EQ(bench::allocationCount(), before);
    EXPECT_GT(fired, 0);
}

// The blue oven light: a new intensity ten times a second, and after 5 s its behaviour is
// destroyed, which ends the flicker.
struct Flicker : Behaviour {
    int* changes = nullptr;
    void onStart() override {
        engine().timers().every(this, 0.1f, [this] { ++*changes; });
        engine().timers().after(this, 5, [this] { engine().destroy(this); });
    }
};

TEST(Timers, AFlickerThatDestroysItselfStopsFlickering) {
    Engine e;
    e.time().setFixedStep(1.f / 60);
    int changes = 0;
    auto* f = e.createObject("BlueLight")->addComponent<Flicker>();
    f->changes = &changes;
    Ref<Flicker> alive(f);
    while (alive && e.time().frameCount() < 400) e.step(1.f / 60);
    EXPECT_EQ(e.time().frameCount(), 301);  // started in frame 1, gone at the end of frame 301
    EXPECT_EQ(changes, 50);
    e.step(1.f / 60);  // the repeating timer finds its owner gone
    EXPECT_EQ(changes, 50);
    EXPECT_EQ(e.timers().activeCount(), 0u);
}

}  // namespace
