// The authored tween component: settings from scene data, autoplay and named operations.
#include <string>
#include <vector>

#include "platform/render/SpriteRenderer.h"
#include "platform/tween/TweenAnimation.h"
#include "tests/platform/tween/TweenTestUtil.h"

using namespace engine;
using tweentest::TweenFixture;

namespace {

// Runs an authored TweenAnimation in a stepped engine and checks the moved value after counted
// frames. Settings go in through the component's reflected fields, as scene data would set them,
// or directly into its members. They are written after the component is added and still count,
// because the tween is built no earlier than the first stepped frame. At 60 frames a second, a
// linear move of 10 covers 5 in 30 frames, which is where the expected numbers come from.
FieldValue text(const char* t) {
    FieldValue v;
    v.kind = FieldValue::Kind::String;
    v.text = t;
    return v;
}

// Keeps the frame number of each completion message, so a test can check both how often and
// exactly when a tween ended. The message finds the method through the op name registered in
// describe().
struct Listener : Behaviour {
    std::vector<int64_t> arrivals;
    void Arrived() { arrivals.push_back(engine().time().frameCount()); }
    static void describe(TypeBuilder<Listener>& b) { b.name("TweenTestListener").op("Arrived", &Listener::Arrived); }
};

class TweenAnimationTest : public TweenFixture {
protected:
    // A linear one-second move along X to 10, as a level would author it.
    TweenAnimation* authored(GameObject* o, bool autoplay = true) {
        // The duration is not set here, so the one second the tests count on is the component's
        // default.
        auto* a = o->addComponent<TweenAnimation>();
        set(a, "property", text("localMoveX"));
        set(a, "ease", text("Linear"));
        a->endValue = {10, 0, 0};
        a->autoplay = autoplay;
        return a;
    }
    static std::string set(TweenAnimation* a, const char* field, const FieldValue& v) {
        const FieldInfo* f = a->type().field(field);
        EXPECT_NE(f, nullptr) << field;
        // A missing field returns a non-empty text, so callers that compare the result with ""
        // fail as well.
        return f ? f->set(*a, v) : "no field";
    }
};

TEST_F(TweenAnimationTest, AutoplayStartsInTheFirstFrameAndNamedMessagesControlIt) {
    GameObject* o = e.createObject("camera");
    authored(o);
    auto* listener = o->addComponent<Listener>();
    o->getComponent<TweenAnimation>()->completeMessage = "Arrived";
    frames(30);
    EXPECT_NEAR(x(o), 5, 1e-3f);
    EXPECT_TRUE(e.sendMessage(o, "Pause"));
    frames(20);
    EXPECT_NEAR(x(o), 5, 1e-3f);
    EXPECT_TRUE(e.sendMessage(o, "Play"));
    // 30 frames before the pause and 29 after it make 59 of the 60 needed; the 20 paused frames do
    // not count.
    frames(29);
    EXPECT_TRUE(listener->arrivals.empty());
    frames(1);
    // 30 + 20 + 30 frames: the move ends in frame 80.
    EXPECT_EQ(listener->arrivals, std::vector<int64_t>{80});
    EXPECT_EQ(x(o), 10.f);

    // Ended, it can still be rewound and restarted by name.
    EXPECT_TRUE(e.sendMessage(o, "Rewind"));
    EXPECT_EQ(x(o), 0.f);
    // Rewinding also leaves the tween stopped, so ten frames later the object is still at the
    // start.
    frames(10);
    EXPECT_EQ(x(o), 0.f);
    EXPECT_TRUE(e.sendMessage(o, "Restart"));
    frames(15);
    EXPECT_NEAR(x(o), 2.5f, 1e-3f);
    // Restarting in mid-run drops the 15 frames already played. The second arrival is therefore
    // due at 80 + 10 + 15 + 60 = 165.
    EXPECT_TRUE(e.sendMessage(o, "Restart"));
    frames(60);
    EXPECT_EQ(listener->arrivals, (std::vector<int64_t>{80, 165}));
    // Play on a tween that has ended runs it once more, which gives the third arrival.
    EXPECT_TRUE(e.sendMessage(o, "Play"));
    frames(60);
    EXPECT_EQ(listener->arrivals.size(), 3u);
    EXPECT_EQ(Log::count(LogLevel::Error), 0u);
}

TEST_F(TweenAnimationTest, WithoutAutoplayItWaitsForPlay) {
    GameObject* o = e.createObject("o");
    auto* a = authored(o, false);
    frames(30);
    EXPECT_EQ(x(o), 0.f);
    EXPECT_FALSE(a->tween().isActive());
    // Pause and Rewind arrive before there is a tween, and must not hold back the Play that
    // follows.
    e.sendMessage(o, "Pause");
    e.sendMessage(o, "Rewind");
    e.sendMessage(o, "Play");
    frames(30);
    EXPECT_NEAR(x(o), 5, 1e-3f);
}

TEST_F(TweenAnimationTest, SceneSettingsReachTheTween) {
    GameObject* o = e.createObject("o");
    o->setLocalPosition({1, 0, 0});
    auto* a = authored(o);
    EXPECT_EQ(set(a, "loopType", text("Yoyo")), "");
    // Loops count single legs: with Yoyo, two loops are one way out and one way back.
    a->loops = 2;
    // Relative to the start at 1, the end value 10 means a target of 11.
    a->relative = true;
    a->delay = 0.5f;
    a->idIsInt = true;
    a->intId = 7;
    a->id = "7";
    frames(30);
    EXPECT_NEAR(x(o), 1, 1e-4f);
    frames(30);
    EXPECT_NEAR(x(o), 6, 1e-3f);
    // The text id "7" and the number 7 are different ids; idIsInt picks the number, so the text
    // finds no tween.
    EXPECT_EQ(tw.pause("7"), 0);
    EXPECT_EQ(tw.pause(7), 1);
    tw.play(7);
    // The delay is used up and half a leg is done: 30 frames reach 11, and 15 more come back by
    // 2.5 to 8.5.
    frames(45);
    EXPECT_NEAR(x(o), 8.5f, 1e-3f);  // on the way back
    frames(45);
    EXPECT_EQ(x(o), 1.f);
}

TEST_F(TweenAnimationTest, NamedSettingsRefuseUnknownNames) {
    GameObject* o = e.createObject("o");
    auto* a = authored(o, false);
    struct Case {
        const char* field;
        FieldValue value;
        const char* errorPart;  // empty: accepted
    };
    FieldValue number;
    number.kind = FieldValue::Kind::Float;
    number.number = 2;
    const Case cases[] = {
        {"ease", text("OutBounce"), ""},
        {"ease", text("outquad"), "unknown name \"outquad\""},
        {"ease", number, "expected one of Linear, InQuad, OutQuad"},
        {"loopType", text("Incremental"), ""},
        {"loopType", text("PingPong"), "Restart, Yoyo, Incremental"},
        {"rotateMode", text("LocalAxisAdd"), ""},
        {"rotateMode", text("Sideways"), "Shortest"},
        {"property", text("imageFill"), ""},
        {"property", text("localmove"), "localMove"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.value.text);
        std::string err = set(a, c.field, c.value);
        if (*c.errorPart == 0) EXPECT_EQ(err, "");
        else EXPECT_NE(err.find(c.errorPart), std::string::npos) << err;
    }
    // Each field was also offered a bad value after its good one, so these checks show that a
    // refused name leaves the last accepted value in place.
    EXPECT_EQ(a->ease, Ease::OutBounce);
    EXPECT_EQ(a->loopType, LoopType::Incremental);
    EXPECT_EQ(a->rotateMode, RotateMode::LocalAxisAdd);
    EXPECT_EQ(a->property, AnimatedProperty::ImageFill);
}

TEST_F(TweenAnimationTest, SpritePropertiesNeedASpriteOnTheObject) {
    GameObject* bare = e.createObject("bare");
    auto* a = authored(bare);
    set(a, "property", text("spriteFade"));
    GameObject* drawn = e.createObject("drawn");
    auto* sprite = drawn->addComponent<SpriteRenderer>();
    auto* b = authored(drawn);
    set(b, "property", text("spriteFade"));
    b->endColor = {1, 1, 1, 0};
    frames(60);
    EXPECT_EQ(sprite->color.a, 0.f);
    // One error over 60 frames: the failed start is reported once, not in each frame.
    EXPECT_EQ(Log::count(LogLevel::Error), 1u);
    EXPECT_TRUE(Log::contains("\"bare\""));
    EXPECT_TRUE(Log::contains("SpriteRenderer"));
}

TEST_F(TweenAnimationTest, CloneGetsItsOwnTweenAndDestroyingEndsIt) {
    GameObject* original = e.createObject("original");
    authored(original);
    frames(15);
    GameObject* clone = e.instantiate(*original);
    frames(15);
    e.sendMessage(original, "Pause");
    const float clonePos = x(clone);
    frames(15);
    EXPECT_NE(x(clone), clonePos);
    e.destroy(clone);
    frames(1);
    // The original's tween is paused yet still counted, so only the clone's has gone.
    EXPECT_EQ(tw.runningCount(), 1u);
    // Only the component is destroyed here; the object stays, and the tween must end all the same.
    e.destroy(original->getComponent<TweenAnimation>());
    frames(1);
    EXPECT_EQ(tw.runningCount(), 0u);
}

// A UI element is placed by its anchored position: an authored local move moves that.
TEST_F(TweenAnimationTest, LocalMoveOnAUIElementMovesItsAnchoredPosition) {
    GameObject* o = e.createObject("arrow");
    auto* rect = o->addComponent<RectTransform>();
    rect->anchoredPosition = {0, -80};
    auto* a = authored(o);
    set(a, "property", text("localMoveY"));
    a->endValue = {0, 50, 0};
    a->relative = true;
    frames(30);
    // From -80 by a relative 50 the end is -30, and half of the way is -55.
    EXPECT_NEAR(rect->anchoredPosition.y, -55, 1e-3f);
    frames(30);
    EXPECT_NEAR(rect->anchoredPosition.y, -30, 1e-3f);
    EXPECT_EQ(rect->anchoredPosition.x, 0.f);
}

}  // namespace
