// Scene fields of the shell behaviours that hold clips and components: how scene data sets
// them and how clones re-point them.
#include <gtest/gtest.h>

#include <string>

#include "app/GameTypes.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "shell/SoundManager.h"
#include "ShellTestUtil.h"

using namespace engine;

namespace {

// Each test looks up a field's FieldInfo, calls its set with a hand-built FieldValue on a real
// component, and checks both the returned text, which is empty on success, and the pointer the
// component then holds. The static helpers build the object and asset values, while the fixture's
// engine provides the templates, objects and clips. The clone test assigns the pointers directly
// instead, because its subject is what instantiate makes of them. The last test looks types and
// operations up by name, which needs registerGameTypes to have run first.
class FieldTraitsTest : public ::testing::Test {
protected:

    static const FieldInfo& field(const char* name) {
        const FieldInfo* f = typeInfoOf<SoundManager>().field(name);
        EXPECT_NE(f, nullptr) << name;
        return *f;
    }
    static FieldValue objectValue(GameObject* o) {
        FieldValue v;
        v.kind = FieldValue::Kind::Object;
        v.object = o;
        return v;
    }
    // Carries the clip both as a pointer and by name; a null clip gives an empty name and a null
    // asset.
    static FieldValue assetValue(AudioClip* c) {
        FieldValue v;
        v.kind = FieldValue::Kind::Asset;
        v.text = c ? c->name : "";
        v.asset = c;
        return v;
    }
    Engine e;
};

TEST_F(FieldTraitsTest, ClipFieldsTakeAssetsOnly) {
    AudioClip* click = e.audio().addClip("click", 0.3f);
    auto* sm = e.createTemplate("T")->addComponent<SoundManager>();
    const FieldInfo& f = field("click");
    EXPECT_EQ(f.type.kind, FieldValue::Kind::Asset);
    EXPECT_EQ(f.type.detail, "AudioClip");
    EXPECT_EQ(f.set(*sm, assetValue(click)), "");
    EXPECT_EQ(sm->click, click);
    // A String value must be refused with a message, and the refusal must leave the clip from the
    // earlier call in place.
    FieldValue text;
    text.kind = FieldValue::Kind::String;
    EXPECT_NE(f.set(*sm, text), "");
    EXPECT_EQ(sm->click, click);

    const FieldInfo& list = field("cheeringSounds");
    ASSERT_EQ(list.type.kind, FieldValue::Kind::List);
    EXPECT_EQ(list.type.element->detail, "AudioClip");
    FieldValue many;
    many.kind = FieldValue::Kind::List;
    // The same clip is listed twice on purpose: the list must keep duplicates and end with two
    // entries.
    many.list = {assetValue(click), assetValue(click)};
    EXPECT_EQ(list.set(*sm, many), "");
    EXPECT_EQ(sm->cheeringSounds.size(), 2u);
}

TEST_F(FieldTraitsTest, SourceFieldsTakeTheNamedObjectsComponentOrSayWhatIsMissing) {
    GameObject* root = e.createTemplate("SoundManager");
    auto* sm = root->addComponent<SoundManager>();
    GameObject* efx = e.createObject("Efx", root);
    auto* source = efx->addComponent<AudioSource>();
    GameObject* bare = e.createObject("Bare", root);
    const FieldInfo& f = field("efxSource");
    EXPECT_EQ(f.type.kind, FieldValue::Kind::Object);
    EXPECT_EQ(f.type.detail, typeInfoOf<AudioSource>().name);

    EXPECT_EQ(f.set(*sm, objectValue(efx)), "");
    EXPECT_EQ(sm->efxSource, source);
    // Bare has no AudioSource, so set returns an error with the object's path and efxSource still
    // points to the source on Efx.
    std::string err = f.set(*sm, objectValue(bare));
    EXPECT_NE(err.find("SoundManager/Bare"), std::string::npos) << err;
    EXPECT_EQ(sm->efxSource, source);
    // A null object is a valid value: it clears the field and reports no error.
    EXPECT_EQ(f.set(*sm, objectValue(nullptr)), "");
    EXPECT_EQ(sm->efxSource, nullptr);
}

TEST_F(FieldTraitsTest, CloneRepointsSourcesInsideTheTreeAndKeepsOnesOutside) {
    AudioSource* outside = e.createObject("Outside")->addComponent<AudioSource>();
    GameObject* tmpl = e.createTemplate("SoundManager");
    auto* sm = tmpl->addComponent<SoundManager>();
    GameObject* channels = e.createObject("Channels", tmpl);
    channels->addComponent<AudioSource>();
    auto* second = channels->addComponent<AudioSource>();
    // The field points to the second of two sources on one object, so a clone that took the first
    // AudioSource it found on Channels would fail the check below.
    sm->efxSource = second;
    sm->musicSource = outside;

    GameObject* clone = e.instantiate(*tmpl);
    auto* copy = clone->getComponent<SoundManager>();
    auto copiedChannels = clone->findChild("Channels")->getComponents<AudioSource>();
    ASSERT_EQ(copiedChannels.size(), 2u);
    EXPECT_EQ(copy->efxSource, copiedChannels[1]) << "the same one of two sources on the copy";
    EXPECT_EQ(copy->musicSource, outside);
    EXPECT_EQ(copy->efxBackgrondSource, nullptr);
}

TEST_F(FieldTraitsTest, GameTypesAreRegisteredByName) {
    registerGameTypes();
    for (const char* name : {"CoinsManager", "SoundManager", "DontDestroy", "DisableMultitouch",
                             "DetermineIsMouseMoving"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(Registry::find(name), nullptr);
    }
    const TypeInfo* sm = Registry::find("SoundManager");
    ASSERT_NE(sm, nullptr);
    ASSERT_NE(sm->operation("PlayBackgroundMusic"), nullptr);
    // PlayBackgroundMusic also has an overload that takes a clip; the operation found under the
    // plain name must be the one without an argument.
    EXPECT_EQ(sm->operation("PlayBackgroundMusic")->arg, ArgKind::None);
    EXPECT_EQ(sm->operation("PlaySingle")->arg, ArgKind::Text);
}

}  // namespace
