// The packet pour: the four pour styles, TESTMODE, the home after the pour, the gate over
// every handler, the last packet and the message sent as a drop is accepted.
#include <algorithm>
#include <string>

#include "KitchenFixture.h"
#include "masks/DragPacket.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"

using namespace kitchen;

namespace {

// The packet rests at home (2, 2, 0) and starts itself; it pours from (0, -0.5, 0) for
// 1 s: tilt done at 1.0 s, pour until 2.0 s, tilted back and handing over at 2.5 s.
// EXTRA adds fields; "turn" there replaces the default (a key is given once).
std::string packetScene(const std::string& extra) {
    std::string turn = extra.find("\"turn\"") == std::string::npos ? R"("turn": "AmIFirst", )" : "";
    // EXTRA is spliced in straight after the last default field, so unless it is empty it has to
    // begin with a comma. "Art" has to stay the first child, since sprite() reads child 0, and
    // "Shadow" starts inactive so that a test can see it being shown.
    return R"({"name": "Milk", "position": [0, -2, 0], "scale": [0.1, 0.1, 0.1]},
      {"name": "Batter", "position": [0, -2, 0]},
      {"name": "Drops", "components": [{"type": "ParticleSystem", "rate": 10}]},
      {"name": "Packet", "position": [2, 2, 0], "components": [
        {"type": "BoxCollider2D", "size": [1, 1]},
        {"type": "DragPacket", "oldPos": [2, 2, 0], "area": {"ref": "Bowl"}, "targetRotation": [0, 0, -90],
         "targetPosition": [0, -0.5, 0], "targetScale": [0.5, 0.5, 0.5], "targetMaterial": {"ref": "Milk"},
         "targetMaterialScale": [1, 1, 1], "targetMaterialScaleTime": 1, "targetMaterialPos": [0, -1.8, 0],
         "nextTool": {"ref": "Next"}, "nextToolEvent": "InitiateObject",
         "bowlMaterial": {"ref": "Batter"}, "bowlMaterialMove": [0, -1.5, 0], )" + turn + R"(
         "toolSprite": ["frameA", "frameB", "frameC"], "particles": {"ref": "Drops"}, "audioClip": "pour",
         "oldPosNew": [3, 0, 0])" + extra + R"(}],
       "children": [{"name": "Art", "components": [{"type": "SpriteRenderer", "sprite": "egg"}]},
                    {"name": "Parent", "children": [{"name": "Shadow", "active": false}]}]})";
}

// One packet scene per test; packet and tool stay null until loadPacket() has run.
class DragPacketTest : public KitchenTest {
protected:
    // The closing frame lets the scene run once before any press, so a packet with the default
    // "turn" has opened its own gate by the time a test drops it.
    void loadPacket(const std::string& extra = "") {
        ASSERT_TRUE(load(packetScene(extra)));
        packet = find("Packet");
        tool = packet->getComponent<DragPacket>();
        frame();
    }
    // Drops on the bowl's centre and takes the release frame as the first 1/60 s of the timeline,
    // so the times given to advanceTo() count from the release, not from the press two frames
    // earlier.
    void pourNow() {
        dropAt(packet, {0, -2, 0});
        mark();
    }
    // Returns a reference to the renderer's live field; a value to compare later has to be copied.
    const std::string& sprite() { return packet->child(0)->getComponent<SpriteRenderer>()->sprite; }
    void checkTestMode(bool testMode);
    GameObject* packet = nullptr;
    DragPacket* tool = nullptr;
};

// Samples one step after each quarter second of the pour: 1.0, 1.25, 1.5 and 1.75 s. Three sprites
// give A, B, C, and the fourth sample shows the cycle wrapping to frameA.
TEST_F(DragPacketTest, Type1CyclesTheSpritesUntilThePourEnds) {
    loadPacket(R"(, "Type": "Type1")");
    pourNow();
    advanceTo(1.0f - kStep);
    EXPECT_EQ(sprite(), "egg");
    const char* expected[] = {"frameA", "frameB", "frameC", "frameA"};
    for (int i = 0; i < 4; ++i) {
        advanceTo(1.0f + 0.25f * i + kStep);
        EXPECT_EQ(sprite(), expected[i]) << i;
    }
    advanceTo(2.0f + kStep);
    // A copy, because comparing the live reference with itself after the flight home would prove
    // nothing.
    const std::string last = sprite();
    advanceTo(3.0f);
    EXPECT_EQ(sprite(), last);
    EXPECT_TRUE(near(packet->localPosition(), {2, 2, 0}));
}

// Counts hops from the height alone, frame by frame, over the pour's one second.
TEST_F(DragPacketTest, Type2HopsThreeTimesAcrossThePour) {
    loadPacket(R"(, "Type": "Type2")");
    pourNow();
    advanceTo(1.0f + kStep);
    int landings = 0;
    float top = -10, previous = packet->localPosition().y;
    bool rising = true;
    // The same clock and tolerance as advanceTo(), written out because the height is needed at
    // each single frame.
    while ((Receiver::frame - markFrame) * kStep < 2.0f - 1e-4f) {
        frame();
        float y = packet->localPosition().y;
        top = std::max(top, y);
        // The flag lets a hop count once: the first falling frame clears it, and only a rise of
        // more than 0.2 units within one frame sets it again, which the slow frames near a hop's
        // top cannot do.
        if (rising && y < previous) rising = false;
        if (!rising && y > previous + 0.2f) {  // back at the start of the next hop
            ++landings;
            rising = true;
        }
        previous = y;
    }
    EXPECT_EQ(landings, 2);  // three hops, two restarts between them
    // The pour position is at y -0.5, so the top has to pass 0.4, at least 0.9 above it.
    EXPECT_GT(top, -0.5f + 0.9f);
    EXPECT_TRUE(near(packet->localPosition(), {0, 0, 0}, 0.02f));  // the last hop's relative end
    advanceTo(3.0f + kStep);
    EXPECT_TRUE(near(packet->localPosition(), {2, 2, 0}));
}

// Halfway through the pour the batter has to lie strictly between its start at -2 and its end at
// -1.5; no exact height is asked for, so the easing stays free.
TEST_F(DragPacketTest, Type3MovesTheBowlMaterialWithThePour) {
    loadPacket(R"(, "Type": "Type3")");
    pourNow();
    advanceTo(1.5f);
    float y = find("Batter")->localPosition().y;
    EXPECT_GT(y, -2);
    EXPECT_LT(y, -1.5f);
    advanceTo(2.0f + kStep);
    EXPECT_TRUE(near(find("Batter")->localPosition(), {0, -1.5f, 0}));
}

// This style has no flight home: at 4.0 s, well after the hand-over, the packet is still at the
// pour position and scale, with only its tilt undone. The batter keeps its place although the
// scene names it as bowl material.
TEST_F(DragPacketTest, NoneStaysAtItsPourPositionAndScaleAndStillHandsOver) {
    loadPacket(R"(, "Type": "None")");
    pourNow();
    advanceTo(1.0f + kStep);
    EXPECT_TRUE(near(packet->localScale(), {0.5f, 0.5f, 0.5f}));
    advanceTo(2.5f - 3 * kStep);
    EXPECT_EQ(next()->calls, 0);
    advanceTo(2.5f + kStep);
    EXPECT_EQ(next()->calls, 1);
    advanceTo(4.0f);
    EXPECT_TRUE(near(packet->localPosition(), {0, -0.5f, 0}));
    EXPECT_TRUE(near(packet->localScale(), {0.5f, 0.5f, 0.5f}));
    EXPECT_TRUE(near(packet->localRotation().eulerAngles(), {0, 0, 0}, 0.05f));
    EXPECT_TRUE(near(find("Batter")->localPosition(), {0, -2, 0}));
}

// Follows one pour from release to home, checking just before and just after the steps that
// matter: flight done at 0.5 s, up event at 1.0 s, hand-over at 2.5 s, home at 3.0 s.
TEST_F(DragPacketTest, PourTimelineGrowsTheMaterialAndHandsOverAtTwoAndAHalfSeconds) {
    loadPacket(R"(, "Type": "Type1")");
    int ups = 0;
    tool->addActionUpEvent([&] { ++ups; });
    pourNow();
    EXPECT_EQ(ups, 0);  // not on release
    // An accepted drop closes the gate at once, so the packet cannot be grabbed during its pour.
    EXPECT_FALSE(tool->IsDragWork);
    advanceTo(0.5f + kStep);
    EXPECT_TRUE(near(packet->localPosition(), {0, -0.5f, 0}));
    advanceTo(1.0f - 2 * kStep);
    EXPECT_EQ(ups, 0);
    advanceTo(1.0f + kStep);
    EXPECT_EQ(ups, 1);  // as the pour starts
    // The target tilt of -90 degrees reads back as 270.
    EXPECT_TRUE(near(packet->localRotation().eulerAngles(), {0, 0, 270}, 0.05f));
    advanceTo(2.0f + kStep);
    EXPECT_TRUE(near(find("Milk")->localScale(), {1, 1, 1}));
    advanceTo(2.5f - 3 * kStep);
    EXPECT_EQ(next()->calls, 0);
    advanceTo(2.5f + kStep);
    EXPECT_EQ(next()->calls, 1);
    advanceTo(3.0f + kStep);
    EXPECT_TRUE(near(packet->localPosition(), {2, 2, 0}));
    EXPECT_FALSE(tool->IsDragWork);  // finished
}

// With the flag set the milk moves from y -2 to -1.8 and keeps its starting scale of 0.1; the
// target scale in the scene is ignored.
TEST_F(DragPacketTest, MovingMaterialGoesToItsPositionInsteadOfGrowing) {
    loadPacket(R"(, "Type": "None", "isTrgtMatMove": true)");
    pourNow();
    advanceTo(2.0f + kStep);
    EXPECT_TRUE(near(find("Milk")->localPosition(), {0, -1.8f, 0}));
    EXPECT_TRUE(near(find("Milk")->localScale(), {0.1f, 0.1f, 0.1f}));
}

void DragPacketTest::checkTestMode(bool testMode) {
    // The sound manager has to exist before the scene is loaded.
    AudioSource* efx = makeSound();
    loadPacket(std::string(R"(, "Type": "Type1", "TESTMODE": )") + (testMode ? "true" : "false"));
    auto* drops = find("Drops")->getComponent<ParticleSystem>();
    pourNow();
    // The middle of the pour, which runs from 1.0 to 2.0 s.
    advanceTo(1.5f);
    EXPECT_EQ(drops->isEmitting(), !testMode);
    EXPECT_EQ(efx->isPlaying(), !testMode);
    EXPECT_EQ(efx->clip == pour, !testMode);
    advanceTo(2.0f + kStep);
    EXPECT_FALSE(drops->isEmitting());
    EXPECT_FALSE(efx->isPlaying());
    advanceTo(3.0f + kStep);
    // The hand-over does not depend on the mode.
    EXPECT_EQ(next()->calls, 1);
}

TEST_F(DragPacketTest, PourPlaysParticlesAndSound) { checkTestMode(false); }
TEST_F(DragPacketTest, TestModePoursWithoutParticlesOrSound) { checkTestMode(true); }

TEST_F(DragPacketTest, NewPosIsHomeAfterThePourButNotAfterAFailedDrop) {
    loadPacket(R"(, "Type": "Type1", "comPosition": "newPos")");
    press(packet);
    hold({-3, 3, 0});
    EXPECT_TRUE(near(packet->position(), {-3, 3, 15}));
    release({-3, 3, 0});
    // A refused drop leaves the gate open, which is what lets the second drop below pour.
    EXPECT_TRUE(tool->IsDragWork);
    // Longer than the half-second flight, so the packet is at rest at oldPos before it is pressed
    // again.
    advance(0.6f);
    EXPECT_TRUE(near(packet->localPosition(), {2, 2, 0}));
    pourNow();
    advanceTo(3.0f + kStep);
    EXPECT_TRUE(near(packet->localPosition(), {3, 0, 0}));
}

// "Middle" does not start itself, so the gate stays closed until InitiateObject arrives. The
// hidden cursor serves as a probe: a press that passes the gate makes it visible.
TEST_F(DragPacketTest, ClosedGateIgnoresEveryHandler) {
    loadPacket(R"(, "turn": "Middle")");
    int events = 0;
    tool->addActionDownEvent([&] { ++events; });
    tool->addActionMoveEvent([&] { ++events; });
    tool->addActionUpEvent([&] { ++events; });
    e.input().setCursorVisible(false);
    dropAt(packet, {0, -2, 0});
    advance(1.5f);
    EXPECT_EQ(events, 0);
    EXPECT_FALSE(e.input().cursorVisible());
    EXPECT_TRUE(near(packet->position(), {2, 2, 0}));
    EXPECT_FALSE(packet->findChild("Parent/Shadow")->activeSelf());

    e.sendMessage(packet, "InitiateObject");
    EXPECT_TRUE(tool->IsDragWork);
    EXPECT_TRUE(packet->findChild("Parent/Shadow")->activeSelf());  // shown with the pulse
    press(packet);
    EXPECT_FALSE(packet->findChild("Parent/Shadow")->activeSelf());
    EXPECT_TRUE(e.input().cursorVisible());
    // Only the press has passed the gate so far; no drag frame or release followed it.
    EXPECT_EQ(events, 1);
}

// nextTool is still set in the scene, so it is the turn alone that holds the message back. 3.5 s
// is a full second after the usual hand-over.
TEST_F(DragPacketTest, LastPacketPoursAndSendsNothing) {
    loadPacket(R"(, "Type": "Type1", "turn": "AmILast")");
    EXPECT_FALSE(tool->IsDragWork);  // only AmIFirst starts itself
    e.sendMessage(packet, "InitiateObject");
    pourNow();
    advanceTo(3.5f);
    EXPECT_EQ(next()->calls, 0);
    EXPECT_TRUE(near(packet->localPosition(), {2, 2, 0}));
}

TEST_F(DragPacketTest, MessageJustBeforeTheFlightGoesOncePerAcceptedDrop) {
    loadPacket(R"(, "EventJustBeforeDrag": true, "justBeforeDrag_EventObj": {"ref": "Next"},
                   "justBeforeDrag_EventName": "ResetCount")");
    dropAt(packet, {-3, 3, 0});  // refused: nothing sent
    EXPECT_EQ(next()->calls, 0);
    advance(0.6f);
    dropAt(packet, {0, -2, 0});
    // Both messages raise the same counter, but the hand-over is not due for 2.5 s, so this call
    // can only be ResetCount.
    EXPECT_EQ(next()->calls, 1);
    EXPECT_FALSE(near(packet->localPosition(), {0, -0.5f, 0}));  // before the flight
}

// The receiver and message name are given without the flag, and they alone send nothing.
TEST_F(DragPacketTest, NoMessageJustBeforeTheFlightUnlessAskedFor) {
    loadPacket(R"(, "justBeforeDrag_EventObj": {"ref": "Next"}, "justBeforeDrag_EventName": "ResetCount")");
    dropAt(packet, {0, -2, 0});
    EXPECT_EQ(next()->calls, 0);
}

}  // namespace
