// The publisher links: each account's privacy-policy page, and the store page after the
// click sound.
#include <string>

#include "ads/Policy1.h"
#include "ads/Rateus.h"
#include "app/GameTypes.h"
#include "platform/assets/Assets.h"
#include "platform/audio/Audio.h"
#include "platform/device/Device.h"
#include "shell/SoundManager.h"
#include "tests/ads/AdsTestUtil.h"
#include "tests/support/SceneText.h"

using namespace engine;

namespace {

// Presses the policy and rate-us buttons in scenes built from JSON and reads the outcome from the
// engine's device, which keeps a list of opened links. The link cases first write addresses into
// the engine settings, then load a scene and call the button's handler directly. The list lasts as
// long as the test's engine and grows from scene to scene, so a case either compares sizes around
// a press or starts from an empty list.
class PublisherLinksTest : public adstest::AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        registerGameTypes();
    }
    // Enters a scene of OBJECTS (a JSON list).
    void load(const std::string& objects) { ASSERT_TRUE(scenetext::load(e, scenetext::objects(objects))); }
    // A scene with the privacy-policy button of ACCOUNT; ACCOUNT empty leaves the field out.
    Policy1* policy(const std::string& account) {
        load(R"([{"name": "Policy", "components": [{"type": "Policy1")" +
             (account.empty() ? "" : R"(, "account": ")" + account + "\"") + "}]}]");
        return e.find("Policy")->getComponent<Policy1>();
    }
    // A scene with the rate-us button, clicked; MORE objects go before it.
    void clickRateUs(const std::string& more = "") {
        // MORE is pasted straight in front of the button's object, so it must be empty or end with
        // a comma.
        load("[" + more + R"({"name": "Rate", "components": [{"type": "Rateus"}]}])");
        e.find("Rate")->getComponent<Rateus>()->OnClickRateUs();
    }
};

TEST_F(PublisherLinksTest, EachAccountOpensItsOwnPageAndNoneOpensNothing) {
    const char* accounts[] = {"Aldrena", "Brimoss", "Corvitt", "Dunmere", "Estrova", "Fallowick", "Gantrel"};
    // All addresses are set before the first press, so a button that read another account's
    // setting would open a wrong page and be noticed.
    for (const char* a : accounts)
        e.settings().set(std::string("links.accountPolicy.") + a, std::string("https://") + a + ".example.com/privacy");
    for (const char* a : accounts) {
        SCOPED_TRACE(a);
        size_t before = e.device().openedLinks().size();
        policy(a)->PrivacyPolicy();
        // Fatal, because back() on an empty list is undefined.
        ASSERT_EQ(e.device().openedLinks().size(), before + 1);
        EXPECT_EQ(e.device().openedLinks().back(), std::string("https://") + a + ".example.com/privacy");
    }
    // One count covers three presses: field absent, None and a number outside the enumeration. The
    // seven addresses are still set at this point.
    size_t before = e.device().openedLinks().size();
    policy("")->PrivacyPolicy();
    policy("None")->PrivacyPolicy();
    // A value outside the enumeration, which scene data cannot name.
    Policy1* outside = policy("");
    outside->account = static_cast<Policy1::Acount>(42);
    outside->PrivacyPolicy();
    EXPECT_EQ(e.device().openedLinks().size(), before);
}

TEST_F(PublisherLinksTest, SceneDataNamesTheAccountOrIsRefused) {
    auto* p = e.createObject("Policy")->addComponent<Policy1>();
    FieldValue v;
    v.kind = FieldValue::Kind::String;
    v.text = "Nobody";
    // The setter returns an error text, so anything but an empty string means the value was
    // refused.
    EXPECT_NE(typeInfoOf<Policy1>().field("account")->set(*p, v), "");
    v.kind = FieldValue::Kind::Int;
    EXPECT_NE(typeInfoOf<Policy1>().field("account")->set(*p, v), "");
    EXPECT_EQ(p->account, Policy1::Acount::None);
}

TEST_F(PublisherLinksTest, OnlyWebAddressesAreOpenedAndNoneIsLogged) {
    const char* bad[] = {"", "javascript:alert(1)", "file:///etc/passwd", "https://a.example.com/x y; rm -rf ~"};
    for (const char* link : bad) {
        SCOPED_TRACE(link);
        e.settings().set("links.accountPolicy.Brimoss", link);
        e.settings().set("links.rateUs", link);
        Log::clear();
        policy("Brimoss")->PrivacyPolicy();
        clickRateUs();
        EXPECT_TRUE(e.device().openedLinks().empty());
        // Each string contains the empty string at position 0, so the search below would fail on
        // any log line for the empty link.
        if (!*link) continue;
        for (const auto& l : Log::lines()) EXPECT_EQ(l.text.find(link), std::string::npos) << l.text;
    }
}

TEST_F(PublisherLinksTest, RateUsClicksAndOpensTheStorePage) {
    AudioClip* click = e.assets().addClip(e.audio(), "click", 0.3f);
    e.settings().set("links.rateUs", "https://store.example.com/pelvano");
    clickRateUs(R"({"name": "SoundManager", "components": [{"type": "SoundManager", "efxSource": {"ref": "./Efx"},
                    "click": "click"}], "children": [{"name": "Efx", "components": [{"type": "AudioSource"}]}]}, )");
    auto* sm = e.find("SoundManager")->getComponent<SoundManager>();
    // No frame is stepped in this test, so the press itself has to start the sound and open the
    // page.
    EXPECT_TRUE(sm->efxSource->isPlaying());
    EXPECT_EQ(sm->efxSource->clip, click);
    ASSERT_EQ(e.device().openedLinks().size(), 1u);
    EXPECT_EQ(e.device().openedLinks()[0], "https://store.example.com/pelvano");
}

}  // namespace
