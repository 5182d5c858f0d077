// Named messages through the registry, and object look-ups.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

using namespace engine;

namespace {

// Sends named messages to objects and checks which component methods run and with what argument,
// then covers finding objects, moving them between parents and turning Euler angles into
// rotations. A component offers methods by listing them in describe(); sendMessage looks the name
// up there, and the receivers note each call so that a test can compare it. Failed deliveries show
// up in the shared log, which the fixture clears before each test so that error counts are exact.
struct Receiver : Behaviour {
    std::vector<std::string> got;
    void Ping() { got.push_back("Ping"); }
    void Count(int n) { got.push_back("Count " + std::to_string(n)); }
    void Scale(float f) { got.push_back("Scale " + std::to_string(f)); }
    void Say(std::string s) { got.push_back("Say " + s); }
    void Take(GameObject* o) { got.push_back(std::string("Take ") + (o ? o->name() : "null")); }
    static void describe(TypeBuilder<Receiver>& b) {
        b.name("Receiver").op("Ping", &Receiver::Ping).op("Count", &Receiver::Count).op("Scale", &Receiver::Scale)
            .op("Say", &Receiver::Say).op("Take", &Receiver::Take);
    }
};

// Offers Ping alone, so beside a Receiver it shows that a message goes to more than one component,
// and alone on an object it gives one that lacks a given operation.
struct Other : Behaviour {
    int pings = 0;
    void Ping() { ++pings; }
    static void describe(TypeBuilder<Other>& b) { b.name("Other").op("Ping", &Other::Ping); }
};

class MessageTest : public ::testing::Test {
protected:
    void SetUp() override { Log::clear(); }
    Engine e;
};

TEST_F(MessageTest, CallsTheOperationOnEveryComponentOfTheObjectWithItsArgument) {
    GameObject* o = e.createObject("o");
    auto* r = o->addComponent<Receiver>();
    auto* other = o->addComponent<Other>();
    GameObject* arg = e.createObject("arg");
    struct Case {
        const char* name;
        MessageArg arg;
        std::string expect;
    };
    // The 0.5 reaches Scale as a float, and to_string prints it with six decimals. "-1" stays a
    // text although it looks like a number. Ping takes no argument, so the one sent with it is
    // dropped.
    const Case cases[] = {
        {"Ping", {}, "Ping"},
        {"Count", MessageArg(3), "Count 3"},
        {"Scale", MessageArg(0.5), "Scale 0.500000"},
        {"Say", MessageArg("-1"), "Say -1"},
        {"Take", MessageArg(arg), "Take arg"},
        {"Ping", MessageArg("ignored"), "Ping"},
    };
    for (const auto& c : cases) {
        r->got.clear();
        EXPECT_TRUE(e.sendMessage(o, c.name, c.arg)) << c.name;
        ASSERT_EQ(r->got.size(), 1u) << c.name;
        EXPECT_EQ(r->got[0], c.expect);
    }
    // Two of the six cases send Ping. The other four names are unknown to this component, which is
    // no error as long as another component on the object takes them.
    EXPECT_EQ(other->pings, 2);
    EXPECT_EQ(Log::count(LogLevel::Error), 0u);
}

TEST_F(MessageTest, MissingReceiverWritesOneErrorLineOnlyWhenRequired) {
    GameObject* o = e.createObject("lonely");
    o->addComponent<Other>();
    EXPECT_FALSE(e.sendMessage(o, "Nothing"));
    // Asserted rather than expected, because the lines below index the first entry.
    ASSERT_EQ(Log::lines().size(), 1u);
    EXPECT_EQ(Log::lines()[0].level, LogLevel::Error);
    EXPECT_NE(Log::lines()[0].text.find("Nothing"), std::string::npos);
    EXPECT_NE(Log::lines()[0].text.find("lonely"), std::string::npos);
    // The last argument says that no receiver is required: the result is still false, but no line
    // is written.
    EXPECT_FALSE(e.sendMessage(o, "Nothing", {}, false));
    EXPECT_EQ(Log::lines().size(), 1u);
}

TEST_F(MessageTest, WrongArgumentKindIsLoggedAndSkipped) {
    GameObject* o = e.createObject("o");
    auto* r = o->addComponent<Receiver>();
    e.sendMessage(o, "Count", MessageArg("three"));
    EXPECT_TRUE(r->got.empty());
    // A text is not turned into a number for an operation that takes an int; the method is not
    // called and a single error is logged.
    EXPECT_EQ(Log::count(LogLevel::Error), 1u);
}

TEST_F(MessageTest, BroadcastReachesActiveDescendants) {
    GameObject* root = e.createObject("root");
    GameObject* a = e.createObject("a", root);
    GameObject* b = e.createObject("b", a);
    GameObject* off = e.createObject("off", root);
    auto* ra = a->addComponent<Other>();
    auto* rb = b->addComponent<Other>();
    auto* roff = off->addComponent<Other>();
    off->setActive(false);
    // The root has no receiver of its own; success comes from its descendants, here at one and two
    // levels down. The inactive child is passed over.
    EXPECT_TRUE(e.broadcastMessage(root, "Ping"));
    EXPECT_EQ(ra->pings, 1);
    EXPECT_EQ(rb->pings, 1);
    EXPECT_EQ(roff->pings, 0);
}

TEST_F(MessageTest, LookUpsByNamePathTagAndChild) {
    GameObject* panel = e.createObject("Panel");
    GameObject* parent = e.createObject("Parent", panel);
    GameObject* container = e.createObject("Container", parent);
    GameObject* text = e.createObject("Text (TMP)", container);
    GameObject* second = e.createObject("Second", panel);
    second->setTag("Player");
    GameObject* hidden = e.createObject("Hidden");
    hidden->setTag("Player");
    hidden->setActive(false);

    // A child path starts below the object it is asked of, while the path given to find() further
    // down begins with the root's own name.
    EXPECT_EQ(panel->findChild("Parent/Container/Text (TMP)"), text);
    EXPECT_EQ(panel->findChild("Parent/Nope"), nullptr);
    EXPECT_EQ(panel->child(1), second);
    // An index past the last child gives null.
    EXPECT_EQ(panel->child(2), nullptr);
    EXPECT_EQ(e.find("Text (TMP)"), text);
    EXPECT_EQ(e.find("Panel/Parent/Container"), container);
    EXPECT_EQ(e.find("Hidden"), nullptr);
    EXPECT_EQ(e.findWithTag("Player"), second);
    // The second argument takes in inactive objects, so the hidden one counts here though the
    // search for a single object skipped it.
    EXPECT_EQ(e.findAllWithTag("Player", true).size(), 2u);
    EXPECT_EQ(text->path(), "Panel/Parent/Container/Text (TMP)");
    parent->setActive(false);
    // The text object's own flag is still on; an inactive parent is enough to hide it from find().
    EXPECT_EQ(e.find("Text (TMP)"), nullptr);
    EXPECT_EQ(panel->findChild("Parent/Container/Text (TMP)"), text);  // child look-ups see inactive ones
}

TEST_F(MessageTest, ReparentingKeepsOrMovesTheWorldPosition) {
    GameObject* a = e.createObject("a");
    a->setLocalPosition({10, 0, 0});
    a->setLocalScale({2, 2, 2});
    a->setLocalEulerAngles({0, 0, 90});
    GameObject* b = e.createObject("b");
    b->setLocalPosition({1, 1, 0});
    // Keeping the world placement means working out new local values: under a parent at x = 10,
    // turned 90° and scaled by 2, b ends up at local (0.5, 4.5, 0) with a scale of 0.5.
    b->setParent(a, true);
    EXPECT_TRUE(approximately(b->position(), Vector3{1, 1, 0}));
    EXPECT_TRUE(approximately(b->lossyScale(), Vector3{1, 1, 1}));
    GameObject* c = e.createObject("c");
    c->setLocalPosition({1, 0, 0});
    c->setParent(a, false);
    // The local values stay as they were: (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 2, 0),
    // then moved by the parent's 10 along x.
    EXPECT_TRUE(approximately(c->position(), Vector3{10, 2, 0}));  // rotated 90° about z, scaled 2
    EXPECT_EQ(a->childCount(), 2u);
    EXPECT_EQ(e.roots().size(), 1u);
    // With no second argument the world position is kept; c becomes a root again beside a.
    c->setParent(nullptr);
    EXPECT_TRUE(approximately(c->position(), Vector3{10, 2, 0}));
    EXPECT_EQ(e.roots().size(), 2u);
}

TEST_F(MessageTest, EulerAnglesRoundTrip) {
    const Vector3 cases[] = {{0, 0, 0}, {30, 0, 0}, {0, 45, 0}, {0, 0, 270}, {10, 20, 30}, {80, 170, 300}};
    for (Vector3 c : cases) {
        Quaternion q = Quaternion::euler(c);
        Quaternion back = Quaternion::euler(q.eulerAngles());
        // Rotations are compared, not angles, because different triples of angles can describe the
        // same rotation.
        EXPECT_LT(angle(q, back), 0.05f) << c.x << " " << c.y << " " << c.z;
    }
    // Z first, then X, then Y: a point on +X turned 90° about Z then 90° about Y.
    Vector3 p = Quaternion::euler(0, 90, 90) * Vector3{1, 0, 0};
    // The turn about Z takes +X to +Y, which the turn about Y leaves alone. In the other order the
    // point would end on the Z axis.
    EXPECT_TRUE(approximately(p, Vector3{0, 1, 0}));
}

}  // namespace
