// The entrance and slide behaviours: where each element is pushed, when and where it comes
// back, the `empty` direction, and the in and out positions of the bars and buttons.
#include <string>

#include "app/GameTypes.h"
#include "tests/platform/ui/UITestUtil.h"
#include "tests/support/SceneText.h"
#include "ui/BtnInOutManager.h"
#include "ui/HelperPreTween.h"
#include "ui/HelperPreTweenSprites.h"
#include "ui/HorizonBarManager.h"

using namespace uitest;

namespace {

// A UI element NAME whose centre sits at CENTER in canvas units (pixels on the fixture's
// canvas), 100 x 100, with COMPONENTS (JSON objects, comma-separated) after its rectangle.
std::string element(const std::string& name, Vector2 center, const std::string& components) {
    // Both anchors sit at the canvas's corner [0, 0], so anchoredPosition is CENTER itself and
    // does not depend on the canvas's size. COMPONENTS must not be empty, as a comma already
    // stands before it.
    return R"({"name": ")" + name + R"(", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
        "anchoredPosition": [)" + std::to_string(center.x) + ", " + std::to_string(center.y) +
           R"(], "sizeDelta": [100, 100]}, )" + components + "]}";
}

// A 720 x 1280 screen at 60 frames a second.
class SlideTweensTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerGameTypes();
        Log::clear();
        // With the fixed step set, each e.step(0) in these tests lasts 1/60 s, so the times below
        // can be counted in frames.
        e.time().setFixedStep(1.f / 60);
        e.setScreenSize(720, 1280);
    }
    // Enters a scene of a canvas holding the UI elements UI, and the objects WORLD beside it
    // (JSON objects, comma-separated, each after a comma).
    void load(const std::string& ui, const std::string& world = "") {
        // UI may be empty, which leaves a canvas with no children. WORLD is pasted right after the
        // canvas object, hence the comma it has to begin with.
        ASSERT_TRUE(scenetext::load(e, scenetext::objects(R"([{"name": "Canvas", "components": [{"type": "Canvas"},
            {"type": "RectTransform"}], "children": [)" + ui + "]}" + world + "]")));
    }
    void advance(float seconds) {
        // Rounds to whole frames: 0.25 s is 15 frames and 0.45 s is 27.
        for (long i = std::lround(seconds * 60); i > 0; --i) e.step(0);
    }
    RectTransform* rectOf(GameObject* o) { return o->getComponent<RectTransform>(); }
    static bool near(Vector3 a, Vector3 b) { return approximately(a, b, 1e-3f); }
    Engine e;
};

struct PreTweenCase {
    bool isMoveRight;
    float delay;
};

// Adds a parameter to the shared fixture, so these cases use the same load() and advance() as the
// plain tests.
class HelperPreTweenCases : public SlideTweensTest, public ::testing::WithParamInterface<PreTweenCase> {};

TEST_P(HelperPreTweenCases, PushedASideThenJumpsBackInOneArcAfterTheDelay) {
    const PreTweenCase c = GetParam();
    load(element("Title", {100, 200}, R"({"type": "HelperPreTween", "isMoveRight": )" +
                                          std::string(c.isMoveRight ? "true" : "false") +
                                          R"(, "delay": )" + std::to_string(c.delay) + "}"));
    GameObject* o = e.find("Canvas/Title");
    // The element's home x of 100, moved by 1000 to the right or the left.
    const float side = c.isMoveRight ? 1100 : -900;
    e.step(0);
    // Without a delay the way back may already have begun in the first frame, so the place aside
    // is checked only when there is one.
    if (c.delay > 0) {
        EXPECT_NEAR(rectOf(o)->anchoredPosition.x, side, 1e-3f);
        // For a delay of 1 s this is 58 frames, 59 with the one above, so the check falls one
        // frame short of the delay's 60.
        advance(c.delay - 2.f / 60);
        EXPECT_NEAR(rectOf(o)->anchoredPosition.x, side, 1e-3f) << "still aside just before the delay ends";
        EXPECT_NEAR(rectOf(o)->anchoredPosition.y, 200, 1e-3f);
    }
    // The height is sampled each frame because the arc's top lies between frames whose number the
    // test does not fix. From y 200 an arc of 500 peaks near 700, which the upper bound of 710
    // just admits.
    float highest = 200;
    for (int i = 0; i < 58; ++i) {
        e.step(0);
        highest = std::max(highest, rectOf(o)->anchoredPosition.y);
    }
    EXPECT_GT(highest, 500) << "an arc 500 high";
    EXPECT_LT(highest, 710);
    // Six more frames: the element must be home by frame 123 with the 1 s delay, and by frame 65
    // with none.
    advance(0.1f);
    EXPECT_NEAR(rectOf(o)->anchoredPosition.x, 100, 1e-3f);
    EXPECT_NEAR(rectOf(o)->anchoredPosition.y, 200, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(, HelperPreTweenCases,
                         ::testing::Values(PreTweenCase{true, 1}, PreTweenCase{false, 1}, PreTweenCase{false, 0}),
                         [](const auto& info) {
                             // Gives RightAfterDelay, LeftAfterDelay and LeftAtOnce. A further
                             // case needs another side and delay pairing, or its name would repeat
                             // one of these.
                             return std::string(info.param.isMoveRight ? "Right" : "Left") +
                                    (info.param.delay == 0 ? "AtOnce" : "AfterDelay");
                         });

// A direction and the offset from home it should give in the first frame.
struct SpritesCase {
    HelperPreTweenSprites::Direction direction;
    Vector3 push;
};

class HelperPreTweenSpritesCases : public SlideTweensTest, public ::testing::WithParamInterface<SpritesCase> {};

TEST_P(HelperPreTweenSpritesCases, PushedFiftyUnitsThenSlidesBackOverItsTime) {
    const SpritesCase c = GetParam();
    // The direction is written with enumName, so the scene's text follows the enum's own names.
    load("", R"(, {"name": "Tray", "position": [1, 2, 3], "components": [{"type": "HelperPreTweenSprites", "direction": ")" +
                 std::string(engine::enumName(c.direction)) + R"(", "delay": 0.5, "time": 0.5}]})");
    GameObject* o = e.find("Tray");
    const Vector3 home{1, 2, 3};
    e.step(0);
    EXPECT_TRUE(near(o->localPosition(), home + c.push));
    // 27 frames, 28 in all, just inside the delay's 30. The next 18 reach frame 46, midway in the
    // slide from 30 to 60, and the last 18 reach frame 64, past its end.
    advance(0.45f);
    EXPECT_TRUE(near(o->localPosition(), home + c.push)) << "waits out its delay";
    advance(0.3f);
    // The `empty` direction pushes by nothing, so home and the pushed place are the same point and
    // this check could not hold.
    if (c.push != Vector3{}) {
        EXPECT_FALSE(near(o->localPosition(), home + c.push)) << "on its way back";
    }
    advance(0.3f);
    EXPECT_TRUE(near(o->localPosition(), home));
}

INSTANTIATE_TEST_SUITE_P(, HelperPreTweenSpritesCases,
                         ::testing::Values(SpritesCase{HelperPreTweenSprites::Direction::right, {50, 0, 0}},
                                           SpritesCase{HelperPreTweenSprites::Direction::left, {-50, 0, 0}},
                                           SpritesCase{HelperPreTweenSprites::Direction::up, {0, 50, 0}},
                                           SpritesCase{HelperPreTweenSprites::Direction::down, {0, -50, 0}},
                                           SpritesCase{HelperPreTweenSprites::Direction::empty, {0, 0, 0}}),
                         [](const auto& info) { return std::string(engine::enumName(info.param.direction)); });

TEST_F(SlideTweensTest, CalledAgainLaterTheEntranceStaysWhereTheElementIs) {
    load("", R"(, {"name": "Tray", "components": [{"type": "HelperPreTweenSprites", "direction": "right", "delay": 0, "time": 0.2}]})");
    GameObject* o = e.find("Tray");
    auto* t = o->getComponent<HelperPreTweenSprites>();
    advance(0.5f);
    // The entrance of 0.2 s (12 frames) is over after the 30 frames above. Moving the tray before
    // the second call shows whether it uses the present place or goes back to the first one.
    o->setLocalPosition({4, 0, 0});
    t->MoveFromToOrignalPos();
    advance(0.5f);
    EXPECT_TRUE(near(o->localPosition(), {4, 0, 0}));
}

TEST_F(SlideTweensTest, BarsSlideAlongYOrXAndOnlyUIBarsLogTheirIn) {
    const std::string bar = R"({"type": "HorizonBarManager", "barInY": 50, "barOutY": -50, "barInX": 10, "barOutX": -10})";
    load(element("Panel", {300, 100}, R"({"type": "UIImage"}, )" + bar),
         R"(, {"name": "Shelf", "position": [1, 2, 3], "components": [)" + bar + "]}");
    GameObject* ui = e.find("Canvas/Panel");
    GameObject* world = e.find("Shelf");
    // A UI bar moves by its anchored position, which has no depth, and a world bar by its local
    // position; this reads both as one kind of vector.
    auto pos = [&](GameObject* o) {
        Vector2 a = rectOf(ui)->anchoredPosition;
        return o == ui ? Vector3{a.x, a.y, 0} : o->localPosition();
    };
    struct Step {
        const char* op;
        Vector3 ui, world;
    };
    // The steps build on each other and must stay in this order: each changes one axis and keeps
    // what the last one left, so y is still 50 after SetInX.
    const Step steps[] = {{"SetIn", {300, 50, 0}, {1, 50, 3}},
                          {"SetInX", {10, 50, 0}, {10, 50, 3}},
                          {"SetOut", {10, -50, 0}, {10, -50, 3}},
                          {"SetOutX", {-10, -50, 0}, {-10, -50, 3}}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.op);
        // Cleared at each step so that the line count below belongs to this message alone.
        Log::clear();
        for (GameObject* o : {ui, world}) e.sendMessage(o, s.op);
        advance(0.25f);
        EXPECT_FALSE(near(pos(ui), s.ui)) << "takes half a second";
        advance(0.25f);
        EXPECT_TRUE(near(pos(ui), s.ui));
        EXPECT_TRUE(near(pos(world), s.world));
        // True for SetInX as well. Both bars get the message, yet one line is expected, so a line
        // from the world bar would make the count 2.
        const bool in = std::string_view(s.op).starts_with("SetIn");
        EXPECT_EQ(Log::contains("SetIn") ? 1 : 0, in ? 1 : 0);
        EXPECT_EQ(Log::lines().size(), in ? 1u : 0u) << "once, for the UI bar";
    }
}

TEST_F(SlideTweensTest, ButtonsSlideBetweenTheirInAndOutPlaces) {
    load("", R"(, {"name": "Camera button", "components": [
                   {"type": "BtnInOutManager", "BtnInPos": [2, -5, 0], "BtnOutPos": [9, -5, 0]}]})");
    GameObject* o = e.find("Camera button");
    auto* b = o->getComponent<BtnInOutManager>();
    b->BtnInn();
    advance(0.25f);
    // Halfway through the half second, x should be between 0.4 and 1.6 on its way to 2; the wide
    // margin leaves room for easing.
    EXPECT_NEAR(o->localPosition().x, 1, 0.6f);
    advance(0.25f);
    EXPECT_TRUE(near(o->localPosition(), {2, -5, 0}));
    b->BtnOut();
    advance(0.5f);
    EXPECT_TRUE(near(o->localPosition(), {9, -5, 0}));
}

}  // namespace
