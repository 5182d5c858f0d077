// What tweens write: transforms, rotations in each mode, punch, jump, sprite and image
// properties and plain floats.
#include <algorithm>
#include <functional>
#include <vector>

#include "platform/render/SpriteRenderer.h"
#include "platform/render/UIImage.h"
#include "tests/platform/tween/TweenTestUtil.h"

using namespace engine;
using tweentest::TweenFixture;

namespace {

// Starts tweens straight on the manager, steps the engine by whole frames and compares what was
// written with values worked out by hand. A linear one-second tween takes 60 frames, so frame 30
// is half the way and frame 15 a quarter. Values on the way are compared with a tolerance, while
// most end values must match exactly. Gauge holds a bare float, for tweens that write through a
// pointer instead of to a known property.
struct Gauge : Component {
    float level = 2;
};

class TweenTargetTest : public TweenFixture {};

// Each case starts a linear 1 s tween and reads back four numbers of what it moves.
TEST_F(TweenTargetTest, EveryPropertyGoesHalfWayAndEndsOnItsEndValue) {
    // BEFORE is read after the tween has started but before a frame has run, so it also shows that
    // starting alone changes nothing. HALF belongs to frame 30 and END to frame 60. The three
    // lists must be as long as what READ returns.
    struct Case {
        const char* name;
        std::function<void(GameObject*)> start;
        std::function<std::vector<float>(GameObject*)> read;
        std::vector<float> before, half, end;
    };
    const TweenSettings linear{.ease = Ease::Linear};
    auto pos = [](GameObject* o) {
        Vector3 p = o->localPosition();
        return std::vector<float>{p.x, p.y, p.z};
    };
    auto sprite = [](GameObject* o) {
        auto* r = o->getComponent<SpriteRenderer>();
        return std::vector<float>{r->color.r, r->color.g, r->color.b, r->color.a, r->size.x, r->size.y};
    };
    auto image = [](GameObject* o) {
        auto* i = o->getComponent<UIImage>();
        return std::vector<float>{i->color.r, i->color.g, i->color.b, i->color.a, i->fillAmount};
    };
    Case cases[] = {
        {"move (world, under a moved parent)",
         [&](GameObject* o) { tw.move(o, {10, 2, 0}, 1, linear); },
         [](GameObject* o) {
             // The fourth number is the local X. Under the parent at 5, a world X of 7.5 is a
             // local 2.5, which tells a world move from a local one.
             Vector3 p = o->position();
             return std::vector<float>{p.x, p.y, p.z, o->localPosition().x};
         },
         {5, 0, 0, 0}, {7.5f, 1, 0, 2.5f}, {10, 2, 0, 5}},
        {"localMove", [&](GameObject* o) { tw.localMove(o, {2, 4, 6}, 1, linear); }, pos, {0, 0, 0}, {1, 2, 3}, {2, 4, 6}},
        {"localMoveX keeps Y and Z",
         [&](GameObject* o) {
             // Y and Z start away from zero, so a tween that wrote the whole vector would show.
             o->setLocalPosition({0, 3, 4});
             tw.localMoveX(o, 8, 1, linear);
         },
         pos, {0, 3, 4}, {4, 3, 4}, {8, 3, 4}},
        {"localMoveY keeps X and Z",
         [&](GameObject* o) {
             o->setLocalPosition({1, 0, 4});
             tw.localMoveY(o, -8, 1, linear);
         },
         pos, {1, 0, 4}, {1, -4, 4}, {1, -8, 4}},
        {"localScale", [&](GameObject* o) { tw.localScale(o, {3, 1, 0}, 1, linear); },
         [](GameObject* o) {
             Vector3 s = o->localScale();
             return std::vector<float>{s.x, s.y, s.z};
         },
         {1, 1, 1}, {2, 1, 0.5f}, {3, 1, 0}},
        {"sprite colour",
         [&](GameObject* o) { tw.color(o->addComponent<SpriteRenderer>(), {0, 0.5f, 1, 0}, 1, linear); },
         sprite, {1, 1, 1, 1, 1, 1}, {0.5f, 0.75f, 1, 0.5f, 1, 1}, {0, 0.5f, 1, 0, 1, 1}},
        {"sprite fade keeps the tint",
         [&](GameObject* o) {
             // A red tint instead of the default white shows whether the fade touches any channel
             // but alpha.
             auto* r = o->addComponent<SpriteRenderer>();
             r->color = {1, 0, 0, 1};
             tw.fade(r, 0, 1, linear);
         },
         sprite, {1, 0, 0, 1, 1, 1}, {1, 0, 0, 0.5f, 1, 1}, {1, 0, 0, 0, 1, 1}},
        {"sprite size",
         [&](GameObject* o) { tw.size(o->addComponent<SpriteRenderer>(), {3, 0}, 1, linear); },
         sprite, {1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 2, 0.5f}, {1, 1, 1, 1, 3, 0}},
        {"image colour",
         [&](GameObject* o) { tw.color(o->addComponent<UIImage>(), {0, 0, 0, 0.5f}, 1, linear); },
         image, {1, 1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 0.75f, 1}, {0, 0, 0, 0.5f, 1}},
        {"image fade",
         [&](GameObject* o) { tw.fade(o->addComponent<UIImage>(), 0.2f, 1, linear); },
         image, {1, 1, 1, 1, 1}, {1, 1, 1, 0.6f, 1}, {1, 1, 1, 0.2f, 1}},
        {"float field (image fill)",
         [&](GameObject* o) {
             auto* i = o->addComponent<UIImage>();
             // The float is passed by address together with the component that holds it, as the
             // tween writes to that memory in later frames.
             tw.value(i, &i->fillAmount, 0, 1, linear);
         },
         image, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 0.5f}, {1, 1, 1, 1, 0}},
    };
    GameObject* parent = e.createObject("parent");
    // The offset must be in place before the cases run: the world move starts from it, at X 5. The
    // local cases are not affected by it.
    parent->setLocalPosition({5, 0, 0});
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* o = e.createObject(c.name, parent);
        c.start(o);
        auto expectNear = [&](const std::vector<float>& want) {
            std::vector<float> got = c.read(o);
            // A fatal check leaves only this lambda. That is enough to keep the loop below from
            // indexing past the shorter list.
            ASSERT_EQ(got.size(), want.size());
            for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-5f) << "value " << i;
        };
        expectNear(c.before);
        frames(30);
        expectNear(c.half);
        frames(30);
        expectNear(c.end);
    }
}

TEST_F(TweenTargetTest, RotationModesTakeTheirOwnWay) {
    struct Case {
        const char* name;
        RotateMode mode;
        Vector3 startEuler, end;
        int frame;
        Quaternion expected;
    };
    // Must stay the same rotation as the startEuler of the tilted cases, since their expected
    // values and the world-axis comparison are built on it.
    const Quaternion tilted = Quaternion::euler(0, 90, 0);
    // The frame gives the share of the turn: 720 degrees make 180 after 15 of 60 frames and 276
    // after 23. For Shortest, 270 is the same end as -90, so half-way is -45. For LocalAxisAdd the
    // added turn is multiplied on the right of the start rotation, which makes it a turn about the
    // object's own axes.
    const Case cases[] = {
        {"shortest goes back 90 rather than on 270", RotateMode::Shortest, {}, {0, 270, 0}, 30,
         Quaternion::euler(0, -45, 0)},
        {"shortest ends on the end rotation", RotateMode::Shortest, {}, {0, 270, 0}, 60, Quaternion::euler(0, 270, 0)},
        {"shortest: 720 is no turn at all", RotateMode::Shortest, {}, {0, 0, 720}, 15, Quaternion::identity()},
        {"literal 720: half a turn a quarter of the way", RotateMode::Literal, {}, {0, 0, 720}, 15,
         Quaternion::euler(0, 0, 180)},
        {"literal 720: 276 after 23 frames", RotateMode::Literal, {}, {0, 0, 720}, 23, Quaternion::euler(0, 0, 276)},
        {"literal 270 goes the long way", RotateMode::Literal, {}, {0, 270, 0}, 30, Quaternion::euler(0, 135, 0)},
        {"local axis add turns about the object's own X", RotateMode::LocalAxisAdd, {0, 90, 0}, {90, 0, 0}, 30,
         tilted * Quaternion::euler(45, 0, 0)},
        {"local axis add ends turned by the angles", RotateMode::LocalAxisAdd, {0, 90, 0}, {90, 0, 0}, 60,
         tilted * Quaternion::euler(90, 0, 0)},
        {"local axis add can turn twice", RotateMode::LocalAxisAdd, {}, {0, 0, 720}, 45, Quaternion::euler(0, 0, 180)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* o = e.createObject(c.name);
        o->setLocalEulerAngles(c.startEuler);
        tw.localRotate(o, c.end, 1, c.mode, {.ease = Ease::Linear});
        frames(c.frame);
        EXPECT_LT(angle(o->localRotation(), c.expected), 0.05f);
        // Against the world-axis turn, which differs for the local-axis cases.
        if (c.mode == RotateMode::LocalAxisAdd && c.startEuler != Vector3{}) {
            // The same angles multiplied on the left turn about the world's axes. The results must
            // be clearly apart, or the case would pass with either order. Without a start rotation
            // the two orders agree, so those cases are left out.
            EXPECT_GT(angle(o->localRotation(), Quaternion::euler(c.end * (c.frame / 60.f)) * tilted), 10.f);
        }
    }
}

TEST_F(TweenTargetTest, LiteralRotationTurnsThroughEveryAngle) {
    GameObject* o = e.createObject("o");
    tw.localRotate(o, {0, 0, 720}, 1, RotateMode::Literal, {.ease = Ease::Linear});
    float turned = 0;
    Quaternion last = o->localRotation();
    for (int i = 0; i < 60; ++i) {
        frames(1);
        // Each frame turns 720 / 60 = 12 degrees, far below a half turn, so the angle between
        // neighbouring frames is the real step. Comparing only start and end would show no turn at
        // all.
        turned += angle(last, o->localRotation());
        last = o->localRotation();
    }
    EXPECT_NEAR(turned, 720, 0.5f);
}

TEST_F(TweenTargetTest, PunchSwingsAroundTheStartAndEndsExactlyThere) {
    struct Case {
        float elasticity;
        bool goesBelowStart;
    };
    for (const Case& c : {Case{1, true}, Case{0, false}}) {
        SCOPED_TRACE(c.elasticity);
        GameObject* o = e.createObject("o");
        // A start that differs per axis and is not 1 on X shows that the punch is added to the
        // scale found at the start.
        const Vector3 start{1.5f, 2, 1};
        o->setLocalScale(start);
        tw.punchScale(o, {1, 1, 0}, 1, 5, c.elasticity, {.ease = Ease::Linear});
        float high = 0, low = 0;
        // Stops one frame before the end, so that the final frame can be checked for an exact
        // return.
        for (int i = 0; i < 59; ++i) {
            frames(1);
            float d = o->localScale().x - start.x;
            high = std::max(high, d);
            low = std::min(low, d);
            // The punch is zero on Z, so this axis may not drift even by rounding.
            EXPECT_EQ(o->localScale().z, start.z);
        }
        EXPECT_GT(high, 0.5f);
        if (c.goesBelowStart) EXPECT_LT(low, -0.3f);
        else EXPECT_GE(low, -1e-6f);
        frames(1);
        EXPECT_EQ(o->localScale(), start);
        EXPECT_EQ(tw.runningCount(), 0u);
    }
}

// The punch passes through its points: out to the whole punch, VIBRATO swings to alternate
// sides each smaller by the same step (those back past the start ELASTICITY times as far),
// and back, over VIBRATO + 2 legs of equal time, each eased in and out (half-way through a
// leg, half-way between its points). Vibrato 0 swells once and settles back: the drag
// tools' hint pulse, a whole 0.1 at its middle.
TEST_F(TweenTargetTest, PunchPassesThroughThePointsOfItsDefinition) {
    // Vibrato 0 makes two legs of 24 frames. Frame 6 is a quarter into the first, where the easing
    // gives (1 - cos 45°) / 2 = 0.1464. Vibrato 2 makes four legs of 12 frames with points at 1,
    // -2/3 times the elasticity, 1/3 and 0. With elasticity 0.5 the second point is -0.3333, and
    // frame 18, half-way there from 1, gives 0.3333.
    struct Case {
        int vibrato;
        float elasticity;
        std::vector<std::pair<int, float>> frameShare;  // over 48 frames (0.8 s)
    } cases[] = {
        {0, 0, {{6, 0.1464f}, {12, 0.5f}, {24, 1}, {36, 0.5f}, {47, 0.0043f}}},
        {0, 1, {{12, 0.5f}, {24, 1}}},
        {2, 0.5f, {{12, 1}, {18, 0.3333f}, {24, -0.3333f}, {36, 0.3333f}, {42, 0.1667f}}},
        {2, 0, {{12, 1}, {24, 0}, {30, 0.1667f}, {36, 0.3333f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.vibrato) + " " + std::to_string(c.elasticity));
        GameObject* o = e.createObject("o");
        o->setLocalScale({1, 1, 1});
        tw.punchScale(o, {0.1f, 0.1f, 0.1f}, 0.8f, c.vibrato, c.elasticity, {.ease = Ease::Linear});
        int frame = 0;
        for (auto [at, share] : c.frameShare) {
            // The frames in the table count from the start of the tween and must rise, because
            // only the difference to the previous one is stepped.
            frames(at - frame);
            frame = at;
            EXPECT_NEAR(o->localScale().x, 1 + 0.1f * share, 2e-4f) << "frame " << at;
        }
        // Runs whatever is left of the 48 frames, so each case ends its tween however far its
        // table goes.
        frames(48 - frame);
        EXPECT_EQ(o->localScale(), Vector3(1, 1, 1));
    }
}

TEST_F(TweenTargetTest, JumpHopsOnTheWayAndLandsExactlyOnTheEnd) {
    GameObject* o = e.createObject("o");
    o->setLocalPosition({0, 1, 0});
    const Vector3 end{10, 3, -2};
    // Two hops of height 2 in one second, so each takes 30 frames: they peak at frames 15 and 45
    // and touch the path at frame 30.
    tw.localJump(o, end, 2, 2, 1, {.ease = Ease::Linear});
    struct Sample {
        int frame;
        Vector3 expected;
    };
    // Halfway up the path and at the top of each hop.
    const Sample samples[] = {{15, {2.5f, 1.5f + 2, -0.5f}}, {30, {5, 2, -1}}, {45, {7.5f, 2.5f + 2, -1.5f}}};
    int at = 0;
    for (const auto& s : samples) {
        frames(s.frame - at);
        at = s.frame;
        EXPECT_TRUE(approximately(o->localPosition(), s.expected)) << "frame " << s.frame;
    }
    frames(60 - at);
    EXPECT_EQ(o->localPosition(), end);
}

TEST_F(TweenTargetTest, RelativeEndsAddToTheStart) {
    GameObject* o = e.createObject("o");
    o->setLocalPosition({1, 2, 3});
    o->setLocalEulerAngles({0, 30, 0});
    auto* g = o->addComponent<Gauge>();
    // No ease is given, so only the ends are checked; values on the way would depend on the
    // default ease.
    tw.localMove(o, {1, 1, 1}, 1, {.relative = true});
    tw.localRotate(o, {0, 60, 0}, 1, RotateMode::Shortest, {.relative = true});
    tw.value(g, &g->level, 3, 1, {.relative = true});
    frames(60);
    EXPECT_EQ(o->localPosition(), (Vector3{2, 3, 4}));
    // 30 degrees at the start and 60 added make 90. It is compared as an angle, since rounding
    // keeps two quaternions from matching exactly.
    EXPECT_LT(angle(o->localRotation(), Quaternion::euler(0, 90, 0)), 0.05f);
    EXPECT_EQ(g->level, 5.f);
}

TEST_F(TweenTargetTest, TwoTweensOnOnePropertyBothRunAndTheNewerWinsWhileItRuns) {
    GameObject* o = e.createObject("o");
    std::vector<std::string> done;
    tw.localMoveX(o, 10, 1, {.ease = Ease::Linear}).onComplete([&] { done.push_back("older"); });
    frames(15);
    EXPECT_NEAR(x(o), 2.5f, 1e-3f);
    // Starts from 2.5, where the older tween has brought the object, and ends in frame 45, before
    // the older one does.
    tw.localMoveX(o, -10, 0.5f, {.ease = Ease::Linear}).onComplete([&] { done.push_back("newer"); });
    frames(15);
    // Both tweens write X in this frame. The older alone would give 5, so a negative value shows
    // that the newer one's write comes last.
    EXPECT_LT(x(o), 0.f);
    frames(15);
    EXPECT_EQ(x(o), -10.f);
    EXPECT_EQ(done, std::vector<std::string>{"newer"});
    frames(5);
    // The older one was never cancelled: it goes on along its own way.
    EXPECT_NEAR(x(o), 50 / 6.f, 1e-3f);
    frames(10);
    EXPECT_EQ(x(o), 10.f);
    EXPECT_EQ(done, (std::vector<std::string>{"newer", "older"}));
}

TEST_F(TweenTargetTest, MissingTargetsAreRefusedWithAnError) {
    EXPECT_FALSE(tw.localMove(nullptr, {1, 1, 1}, 1).isActive());
    // The cast picks the sprite overload; a bare nullptr would fit the image overload as well.
    EXPECT_FALSE(tw.fade(static_cast<SpriteRenderer*>(nullptr), 0, 1).isActive());
    GameObject* o = e.createObject("o");
    // Here the component exists and the float's address is missing, which is refused in the same
    // way.
    EXPECT_FALSE(tw.value(o->addComponent<Gauge>(), nullptr, 1, 1).isActive());
    // One error for each of the three calls, and none of them leaves a tween behind.
    EXPECT_EQ(Log::count(LogLevel::Error), 3u);
    EXPECT_EQ(tw.runningCount(), 0u);
}

}  // namespace

namespace {

TEST_F(TweenTargetTest, UIAnchoredPositionsMoveOnBothAxesOneAxisOrByJumps) {
    GameObject* o = e.createObject("rect");
    auto* rect = o->addComponent<RectTransform>();
    rect->anchoredPosition = {100, 200};
    tw.anchorPos(rect, {300, 400}, 1, {.ease = Ease::Linear});
    frames(30);
    EXPECT_TRUE(approximately(rect->anchoredPosition.x, 200) && approximately(rect->anchoredPosition.y, 300));
    frames(30);
    EXPECT_EQ(rect->anchoredPosition, (Vector2{300, 400}));

    tw.anchorPosX(rect, 0, 1, {.ease = Ease::Linear});
    // Runs together with the X tween on the same vector. Each may write only its own axis, or one
    // would undo the other. Y needs 30 frames and X 60, so at the first check Y has arrived while
    // X is half-way from 300 to 0.
    tw.anchorPosY(rect, 1000, 0.5f, {.ease = Ease::Linear});
    frames(30);
    EXPECT_TRUE(approximately(rect->anchoredPosition.x, 150));
    EXPECT_EQ(rect->anchoredPosition.y, 1000);
    frames(30);
    EXPECT_EQ(rect->anchoredPosition, (Vector2{0, 1000}));

    // Both ends have Y 1000, so the rise to 1050 at frame 30 comes from the hop alone.
    tw.anchorJump(rect, {100, 1000}, 50, 1, 1, {.ease = Ease::Linear});
    frames(30);
    EXPECT_TRUE(approximately(rect->anchoredPosition.x, 50));
    EXPECT_TRUE(approximately(rect->anchoredPosition.y, 1050));  // the top of the one hop
    frames(30);
    EXPECT_EQ(rect->anchoredPosition, (Vector2{100, 1000}));
}

}  // namespace
