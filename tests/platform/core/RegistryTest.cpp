// The type registry: one meaning per name, and operations overloaded by argument kind.
#include <gtest/gtest.h>

#include <limits>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"

using namespace engine;

namespace {

// Registers small behaviours and checks what the registry accepts, how a message picks among
// operations of one name, and how values are written out. Player's operations each append one line
// to got, so a test can read back which overload ran and with what argument. The other types exist
// to clash: the death tests use them in child processes, while SameNameA is also registered in the
// test program itself. The log is shared by the whole program, so the test that counts errors
// clears it first.
struct Player : Behaviour {
    std::vector<std::string> got;
    int level = 0;
    void Play() { got.push_back("Play"); }
    void PlayText(std::string s) { got.push_back("Play " + s); }
    void PlayObject(GameObject* o) { got.push_back(std::string("Play object ") + (o ? o->name() : "null")); }
    void Jump(int n) { got.push_back("Jump " + std::to_string(n)); }
    void Wave(GameObject* o) { got.push_back(std::string("Wave ") + (o ? o->name() : "null")); }
    // Play takes nothing, a text or an object, so its three overloads differ in kind and can share
    // a name. Jump has only a number form and Wave only an object form, which leaves kinds of
    // argument that fit neither.
    static void describe(TypeBuilder<Player>& b) {
        b.name("RegistryTest.Player")
            .field("level", &Player::level)
            .op("Play", &Player::Play)
            .op("Play", &Player::PlayText)
            .op("Play", &Player::PlayObject)
            .op("Jump", &Player::Jump)
            .op("Wave", &Player::Wave);
    }
};

// Each registers a name twice.
struct TwoFields : Behaviour {
    int a = 0, b = 0;
    static void describe(TypeBuilder<TwoFields>& t) {
        t.name("RegistryTest.TwoFields").field("speed", &TwoFields::a).field("speed", &TwoFields::b);
    }
};
struct TwoTextOps : Behaviour {
    void A(std::string) {}
    void B(std::string) {}
    static void describe(TypeBuilder<TwoTextOps>& t) {
        t.name("RegistryTest.TwoTextOps").op("Go", &TwoTextOps::A).op("Go", &TwoTextOps::B);
    }
};
// An integer and a number both arrive as a number: a message could not choose.
struct IntAndFloatOps : Behaviour {
    void A(int) {}
    void B(float) {}
    static void describe(TypeBuilder<IntAndFloatOps>& t) {
        t.name("RegistryTest.IntAndFloatOps").op("Set", &IntAndFloatOps::A).op("Set", &IntAndFloatOps::B);
    }
};
struct SameNameA : Behaviour {
    static void describe(TypeBuilder<SameNameA>& t) { t.name("RegistryTest.Taken"); }
};
struct SameNameB : Behaviour {
    static void describe(TypeBuilder<SameNameB>& t) { t.name("RegistryTest.Taken"); }
};

TEST(RegistryDeathTest, ANameRegisteredTwiceStopsTheProgramNamingIt) {
    // In this style the child starts the test program afresh and runs this test up to the
    // statement that must die, so a registration made above that statement is made in the child
    // too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(typeInfoOf<TwoFields>(), "field \"speed\" of \"RegistryTest.TwoFields\" registered twice");
    EXPECT_DEATH(typeInfoOf<TwoTextOps>(), "operation \"Go\" of \"RegistryTest.TwoTextOps\" registered twice for a text");
    EXPECT_DEATH(typeInfoOf<IntAndFloatOps>(),
                 "operation \"Set\" of \"RegistryTest.IntAndFloatOps\" registered twice for a number");
    Registry::add<SameNameA>();
    // Relies on the add above having run first. The program stops in the child only, so the
    // parent's registry still gives the name to SameNameA.
    EXPECT_DEATH(Registry::add<SameNameB>(), "type \"RegistryTest.Taken\" registered twice");
    EXPECT_EQ(Registry::find("RegistryTest.Taken"), &typeInfoOf<SameNameA>()) << "the first keeps its name";
}

TEST(RegistryTest, RegisteringTheSameTypeAgainKeepsIt) {
    Registry::add<Player>();
    Registry::add<Player>();
    EXPECT_EQ(Registry::find("RegistryTest.Player"), &typeInfoOf<Player>());
}

TEST(RegistryTest, AMessageReachesTheOverloadItsArgumentFits) {
    Log::clear();
    Engine e;
    GameObject* o = e.createObject("o");
    GameObject* other = e.createObject("other");
    auto* p = o->addComponent<Player>();
    struct Case {
        const char* name;
        MessageArg arg;
        std::string expect;
    };
    const Case cases[] = {
        {"Play", {}, "Play"},
        {"Play", MessageArg("song"), "Play song"},
        {"Play", MessageArg(other), "Play object other"},
        {"Play", MessageArg(2), "Play"},  // no number overload: the one without an argument ignores it
        {"Wave", {}, "Wave null"},        // an object operation takes a message without one
        {"Jump", MessageArg(3), "Jump 3"},
        {"Jump", MessageArg(1e30), "Jump 2147483647"},  // a number past the int range saturates
        {"Jump", MessageArg(-1e30), "Jump -2147483648"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expect);
        // Without this, entries of earlier cases would pile up and the size check below would fail
        // from the second case on.
        p->got.clear();
        EXPECT_TRUE(e.sendMessage(o, c.name, c.arg));
        ASSERT_EQ(p->got.size(), 1u);
        EXPECT_EQ(p->got[0], c.expect);
    }
    EXPECT_EQ(Log::count(LogLevel::Error), 0u);

    p->got.clear();
    // sendMessage still returns true although no operation ran; the mismatch shows only in the
    // log. It is sent after the error count above, so it cannot disturb that count.
    EXPECT_TRUE(e.sendMessage(o, "Jump", MessageArg("high")));
    EXPECT_TRUE(p->got.empty()) << "a text fits no overload of Jump";
    EXPECT_TRUE(Log::contains("Message \"Jump\" to \"o\" has the wrong kind of argument"));
}

// Defaults are listed as scene data writes them: texts escaped inside JSON quotes, whole
// numbers without a fraction, and NaN (which data never holds) as "unset".
TEST(RegistryTest, ValuesAreShownAsSceneDataWritesThem) {
    const std::pair<std::string, std::string> cases[] = {
        {textValue("plain"), "\"plain\""},
        {textValue("a\"b\\c\nd"), "\"a\\\"b\\\\c\\u000ad\""},
        {numberText(3), "3"},
        {numberText(-0.25), "-0.25"},
        {numberText(std::numeric_limits<double>::quiet_NaN()), "unset"},
        {FieldTraits<Vector2>::show({1.5f, -2}), "[1.5, -2]"},
        {FieldTraits<std::vector<std::string>>::show({"x", ""}), "[\"x\", \"\"]"},
    };
    for (const auto& [shown, expected] : cases) EXPECT_EQ(shown, expected);
}

}  // namespace
