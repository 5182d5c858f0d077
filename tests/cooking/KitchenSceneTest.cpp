// The kitchen's own scene (scenes/MorvelActivities.json), loaded as the game loads it, its
// later stations called in directly: the cream and the icing count only what they lay on
// the cake, the berries count once let go on it, a bite needs cake left.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "masks/PeelingCompleteCheck.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/data/SceneData.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/PointerDriver.h"
#include "tests/support/RealGame.h"
#include "tests/support/TestKit.h"

namespace {

using engine::GameObject;
using engine::Vector2;

class KitchenScene : public ::testing::Test {
protected:
    void SetUp() override {
        realgame::load(e, data);
        e.time().setFixedStep(testkit::kStep);
        e.setScreenSize(720, 1280);
        ASSERT_TRUE(e.loadSceneNow("MorvelActivities"));
        testkit::frames(e, 2);
    }
    // A station called as its hand-over calls it, given the time to come on stage.
    void call(const char* path) {
        e.sendMessage(find(path), "InitiateObject");
        testkit::advance(e, 1);
    }
    GameObject* find(const char* path) {
        GameObject* o = realgame::at(e, path);  // active or not
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    // The kitchen's world point on the screen (100 pixels a unit, the origin at its centre).
    static Vector2 screen(float x, float y) { return {360 + 100 * x, 640 + 100 * y}; }
    void press(float x, float y) { pointer::press(e, screen(x, y)); }
    void hold(float x, float y) { pointer::hold(e, screen(x, y)); }
    void release(float x, float y) { pointer::release(e, screen(x, y)); }
    // The finger in small circles about (X, Y) for FRAMES frames, from a press to a release.
    void scribble(float x, float y, float radius, int frames) {
        press(x, y);
        for (int i = 0; i < frames; ++i) {
            const float a = 0.37f * static_cast<float>(i), r = radius * (0.3f + 0.7f * std::fabs(std::sin(0.05f * i)));
            hold(x + r * std::cos(a), y + r * std::sin(a));
        }
        release(x, y);
    }
    static size_t logCount(const std::string& line) {
        size_t n = 0;
        for (const auto& l : engine::Log::lines()) n += l.text == line;
        return n;
    }
    size_t childCount(const char* path) { return find(path)->childCount(); }

    engine::Engine e;
    engine::GameData data;
};

// The cake's top: an ellipse 3.4 x 0.92 about (0, -1.29).
constexpr float kTopY = -1.29f;

// The cream: rubbing the chef lays nothing, a corner rubbed for ten seconds does not finish,
// most of the top does; the bag's coming shows the cream over the whole top. The icing:
// working one spot, or the chef, does not finish it; once round the edge does.
TEST_F(KitchenScene, CreamAndIcingCountOnlyWhatTheyLayOnTheCake) {
    call("CreamStation");
    ASSERT_TRUE(find("CreamStation/CreamRub")->activeSelf());
    scribble(-2.3f, -4.4f, 0.5f, 120);  // the chef
    EXPECT_EQ(childCount("CreamStation/CreamMasks"), 0u);
    scribble(-1.3f, kTopY, 0.3f, 600);  // the top's left end
    EXPECT_LE(childCount("CreamStation/CreamMasks"), 15u);
    EXPECT_TRUE(find("CreamStation/CreamRub")->activeSelf());
    EXPECT_FALSE(find("CreamStation/CreamDone")->activeSelf());
    // Rows over the rest of the top finish it.
    press(-1.5f, kTopY);
    for (int row = 0; row < 5; ++row)
        for (int i = 0; i <= 40; ++i) {
            const float y = kTopY - 0.3f + 0.15f * row, half = 1.6f * std::sqrt(1 - std::pow((y - kTopY) / 0.46f, 2.f));
            const float t = static_cast<float>(i) / 40;
            hold(row % 2 ? half - 2 * half * t : -half + 2 * half * t, y);
        }
    release(0, kTopY);
    EXPECT_EQ(logCount("Masking Complted"), 1u);
    EXPECT_FALSE(find("CreamStation/CreamRub")->activeSelf());
    EXPECT_TRUE(find("CreamStation/CreamDone")->activeSelf());

    // The bag's nozzle (its origin) comes to (0, 0.4); held 1.0 above it.
    testkit::advance(e, 1);
    press(0, 1.4f);
    for (int i = 0; i < 300; ++i) hold(0.1f * std::cos(0.4f * i), kTopY + 1 + 0.05f * std::sin(0.4f * i));
    for (int i = 0; i < 120; ++i) hold(-2.3f + 0.4f * std::cos(0.4f * i), -3.5f + 0.4f * std::sin(0.4f * i));
    EXPECT_LE(childCount("CreamStation/IcingMasks"), 4u);
    EXPECT_EQ(logCount("CreamStation/Berries comes on stage"), 0u);
    for (int i = 0; i <= 100; ++i) {
        const float a = -1.5707963f + 6.2831853f * static_cast<float>(i) / 100;
        hold(1.6f * std::cos(a), kTopY + 0.4f * std::sin(a) + 1);
    }
    release(0, 0);
    EXPECT_EQ(logCount("CreamStation/Berries comes on stage"), 1u);
}

// The spatula still held as its hand-over brings the cream: the spatula is let go (it leaves
// with its corner), the cream's cake comes only once the corner has gone, and the finger
// going on over the new cake lays no cream.
TEST_F(KitchenScene, APressHeldAcrossAHandOverReachesNoToolOfTheNextStation) {
    call("ChocolateStation");
    call("ChocolateStation/Spatula");
    const engine::Vector3 spatula = find("ChocolateStation/Spatula")->position();
    press(spatula.x, spatula.y);
    for (int i = 1; i <= 10; ++i) hold(spatula.x - 0.1f * i, spatula.y);
    e.sendMessage(find("CreamStation"), "InitiateObject");
    EXPECT_EQ(realgame::at(e, "CreamStation")->position().x, 8.f);  // waits for the corner to leave
    for (int i = 0; i < 120; ++i) hold(-1 + 0.02f * i, kTopY);
    EXPECT_GT(find("ChocolateStation")->position().x, 7.9f);
    EXPECT_EQ(find("CreamStation")->position().x, 0.f);
    EXPECT_EQ(childCount("CreamStation/CreamMasks"), 0u);
    release(0, kTopY);
    // The next press rubs.
    press(-1, kTopY);
    for (int i = 0; i < 20; ++i) hold(-1 + 0.05f * i, kTopY);
    release(0, kTopY);
    EXPECT_GT(childCount("CreamStation/CreamMasks"), 3u);
}

// A half dragged over the cake and back into its dish counts nothing; three let go on the
// cake bring the toppings.
TEST_F(KitchenScene, BerriesCountWhenLetGoOnTheCake) {
    call("CreamStation");
    find("CreamStation/CreamRub")->setActive(false);
    call("CreamStation/Berries");
    auto* check = find("CreamStation/BerrySpot")->getComponent<PeelingCompleteCheck>();
    ASSERT_NE(check, nullptr);
    auto drag = [&](const char* half, std::initializer_list<std::pair<float, float>> path) {
        const engine::Vector3 at = find(half)->position();
        press(at.x, at.y);
        std::pair<float, float> from{at.x, at.y};
        for (auto to : path)
            for (int i = 1; i <= 20; ++i) {
                const float t = static_cast<float>(i) / 20;
                hold(from.first + (to.first - from.first) * t, from.second + (to.second - from.second) * t);
            }
        release(path.end()[-1].first, path.end()[-1].second);
        testkit::frames(e, 3);
    };
    const engine::Vector3 dish = find("CreamStation/Berries/Half (1)")->position();
    drag("CreamStation/Berries/Half (1)", {{0, kTopY}, {dish.x, dish.y}});
    EXPECT_EQ(check->collisionCount, 0);
    const float spots[] = {-0.8f, 0, 0.8f};
    for (int k = 0; k < 3; ++k) {
        const std::string half = "CreamStation/Berries/Half (" + std::to_string(k + 1) + ")";
        drag(half.c_str(), {{spots[k], kTopY + 0.1f}});
        EXPECT_EQ(check->collisionCount, k + 1);
    }
    EXPECT_EQ(logCount("ToppingStation comes on stage"), 1u);
}

// A tap where the cupcake is already eaten takes no bite; the taste ends with the cupcake gone.
TEST_F(KitchenScene, ABiteNeedsCakeLeft) {
    call("TasteStation");
    const Vector2 taps[] = {{340, 530}, {345, 528}, {338, 535}, {420, 470}, {424, 474}};
    const size_t bites[] = {1, 1, 1, 2, 2};
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        pointer::press(e, taps[k]);
        pointer::release(e, taps[k]);
        EXPECT_EQ(childCount("TasteStation/Bites"), bites[k]);
    }
    EXPECT_EQ(logCount("2"), 1u);
    EXPECT_FALSE(find("TasteStation/AllEaten")->activeSelf());
    // Five more bites elsewhere: the seventh ends the taste, and what is left goes with it.
    const Vector2 more[] = {{300, 470}, {360, 470}, {330, 420}, {400, 420}, {380, 530}};
    for (const Vector2& at : more) {
        pointer::press(e, at);
        pointer::release(e, at);
    }
    EXPECT_EQ(childCount("TasteStation/Bites"), 7u);
    EXPECT_EQ(logCount("PlateStation comes on stage"), 1u);
    EXPECT_TRUE(find("TasteStation/AllEaten")->activeSelf());
}

// A hand shows the first-time player what to do where the tool has no hint of its own, and
// goes at the first press on the tool (or, on the plate, anywhere); the toppings bar comes
// with a tab open.
TEST_F(KitchenScene, HintsShowWhereAPlayerWouldGuess) {
    auto shown = [&](const char* hand) {
        return find(hand)->getComponent<engine::SpriteRenderer>()->color.a > 0.5f;
    };
    testkit::advance(e, 1);
    EXPECT_TRUE(shown("ToolHand"));  // the egg
    const engine::Vector3 egg = find("Egg")->position();
    press(egg.x, egg.y);
    release(egg.x, egg.y);
    testkit::advance(e, 1);
    EXPECT_FALSE(shown("ToolHand"));
    call("Sugar");
    testkit::advance(e, 1);
    EXPECT_TRUE(shown("ToolHand"));  // and each container
    call("FondantStation");
    testkit::advance(e, 0.5f);
    EXPECT_TRUE(shown("PinHand"));
    call("ChocolateStation");
    testkit::advance(e, 1);
    EXPECT_TRUE(shown("BurnerHand"));
    call("PlateStation");
    testkit::advance(e, 1);
    EXPECT_TRUE(shown("PlateHand"));
    press(0, 2.2f);
    release(0, 2.2f);
    testkit::advance(e, 1);
    EXPECT_FALSE(shown("PlateHand"));
    call("ToppingStation");
    testkit::advance(e, 1);
    EXPECT_EQ(find("ToppingCanvas/Bar/FruitPanel")->getComponent<engine::RectTransform>()->anchoredPosition.x, 0.f);
}

// Where the tools wait and work: in view, off the window and the clock (resting on the
// kitchen's surfaces), the jug's third pour inside the screen; and nothing of the oven's
// counter front left to cut the cakes that come after it.
TEST_F(KitchenScene, NothingCutOffOrFloating) {
    struct Box {
        float x0, y0, x1, y1;
        bool meets(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    };
    const Box window{-1.85f, 1.8f, 1.85f, 5.7f}, clock{2.35f, 0.05f, 3.25f, 0.95f};
    auto tilt = [](const GameObject* o) {
        return std::fabs(std::remainder(o->rotation().eulerAngles().z, 360.f));
    };
    auto drawn = [&](const char* path) {
        GameObject* o = find(path);
        auto* r = o->getComponent<engine::SpriteRenderer>();
        if (!r) r = o->findChild("Picture")->getComponent<engine::SpriteRenderer>();
        const engine::Vector3 at = r->gameObject()->position(), scale = r->gameObject()->lossyScale();
        // Turned, a box's reach is its half diagonal.
        const bool turned = tilt(r->gameObject()) > 1;
        const float hx = turned ? std::hypot(r->size.x * scale.x, r->size.y * scale.y) / 2 : r->size.x * scale.x / 2;
        const float hy = turned ? hx : r->size.y * scale.y / 2;
        return Box{at.x - hx, at.y - hy, at.x + hx, at.y + hy};
    };
    struct Tool {
        const char* station;
        const char* tool;
    } tools[] = {{"FlourStation", "FlourStation/Spoon"},   {"TinStation", "Jug"},
                 {"FondantStation", "FondantStation/Knife"}, {"ChocolateStation", "ChocolateStation/Spatula"}};
    for (const Tool& t : tools) {
        SCOPED_TRACE(t.tool);
        call(t.station);
        if (std::string(t.tool) == "ChocolateStation/Spatula") call(t.tool);
        testkit::advance(e, 1.5f);  // the stations before leave, the tool comes after its station
        const Box b = drawn(t.tool);
        EXPECT_GE(b.x0, -3.6f);
        EXPECT_LE(b.x1, 3.6f);
        EXPECT_FALSE(b.meets(window));
        EXPECT_FALSE(b.meets(clock));
    }
    // The third pour, the jug tilted over the right tin.
    const engine::Vector3 jug = find("Jug")->position();
    press(jug.x, jug.y);
    const engine::Vector3 tin = find("TinStation/Tin3")->position();
    for (int i = 1; i <= 20; ++i) hold(jug.x + (tin.x - jug.x) * i / 20.f, jug.y + (tin.y - jug.y) * i / 20.f);
    release(tin.x, tin.y);
    float right = 0;
    int tilted = 0;
    for (int i = 0; i < 240; ++i) {
        testkit::frames(e, 1);
        if (tilt(find("Jug")) < 1) continue;  // before the pour, and flying off after it
        ++tilted;
        right = std::max(right, drawn("Jug").x1);
    }
    EXPECT_GT(tilted, 30);
    EXPECT_LE(right, 3.6f);
    call("CreamStation");
    EXPECT_GE(find("OvenStation/CounterFront")->position().x, 7.f);
}

// The seven toppings' landing spots (their pictures' feet, about the top's middle) lie on
// the top, spread over most of its width, each clear of the others.
TEST(KitchenSceneData, ToppingsSpreadOverTheTop) {
    std::ifstream in(PELVANO_SOURCE_DIR "/scenes/templates/Topping.json");
    const nlohmann::json topping = nlohmann::json::parse(in);
    std::vector<std::pair<float, float>> spots;
    for (const auto& c : topping["object"]["components"])
        if (c["type"] == "FallToSpot")
            for (const auto& p : c["spots"]) spots.emplace_back(p[0].get<float>(), p[1].get<float>());
    ASSERT_EQ(spots.size(), 7u);
    float left = 0, right = 0;
    for (size_t i = 0; i < spots.size(); ++i) {
        const auto [x, y] = spots[i];
        SCOPED_TRACE(i);
        EXPECT_LT(std::pow(x / 1.7f, 2.f) + std::pow(y / 0.46f, 2.f), 1.f) << "on the top";
        left = std::min(left, x);
        right = std::max(right, x);
        for (size_t j = 0; j < i; ++j)
            EXPECT_GE(std::hypot(x - spots[j].first, y - spots[j].second), 0.55f) << "clear of spot " << j;
    }
    EXPECT_GE(right - left, 2.4f);
}

}  // namespace
