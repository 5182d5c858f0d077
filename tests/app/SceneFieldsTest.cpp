// The game's own behaviours read from scene data through the real loader: counts and sizes
// past their ranges and enumerations given by number or by a wrong name are refused with
// the file, the object, the field and what is allowed, before anything is built.
#include <gtest/gtest.h>

#include <string>

#include "app/GameTypes.h"
#include "platform/PlatformTypes.h"
#include "tests/support/SceneFiles.h"

namespace {

struct BadField {
    const char* name;
    const char* component;  // one component of object "Thing"
    const char* message;    // after "Test.json: Thing: "
};

const BadField kBad[] = {
    // Counts that once took gigabytes.
    {"lamps", R"({"type": "CreateLevel", "numObjects": 2147483647})",
     "CreateLevel.numObjects: expected 0..500, got 2147483647"},
    {"particles", R"({"type": "ParticleSystem", "maxParticles": 2147483647})",
     "ParticleSystem.maxParticles: expected 0..10000, got 2147483647"},
    {"burst", R"({"type": "ParticleSystem", "burst": 100000})", "ParticleSystem.burst: expected 0..10000, got 100000"},
    {"fragments", R"({"type": "Explode", "fragments": 2147483647})", "Explode.fragments: expected 0..1000, got 2147483647"},
    {"cubes", R"({"type": "Explosion", "cubesInRow": 1000})", "Explosion.cubesInRow: expected 0..20, got 1000"},
    {"brush", R"({"type": "BitmapMask", "diameter": -1})", "BitmapMask.diameter: expected 0..1000, got -1"},
    {"stamps", R"({"component": "CreatePeelingMasks", "totalMask": 2147483647})",
     "CreatePeelingMasks.totalMask: expected 0..10000, got 2147483647"},
    // Sizes that made the renderer ask for petabytes.
    {"sprite", R"({"type": "SpriteRenderer", "size": [1e6, 1e6]})",
     "SpriteRenderer.size: x: expected -1000..1000, got 1000000"},
    {"glyphs", R"({"type": "UIText", "fontSize": 1e6})", "UIText.fontSize: expected 0..500, got 1000000"},
    // Enumerations: by name only, the names of that field's own enumeration.
    {"peeling_by_number", R"({"component": "CreatePeelingMasks", "type": 2})",
     "CreatePeelingMasks.type: expected one of None, Peeling, PeelingTool, got 2"},
    {"eating_misspelt", R"({"component": "CreateEatingMasks", "type": "Peelng"})",
     "CreateEatingMasks.type: unknown name \"Peelng\" (did you mean \"Peeling\"?) (one of None, Eating, Peeling, "
     "PeelingTool)"},
    {"pour_style", R"({"type": "DragPacket", "Type": 7})", "DragPacket.Type: expected one of Type1, Type2, Type3, None, got 7"},
    {"turn", R"({"type": "DragTray", "turn": "First"})",
     "DragTray.turn: unknown name \"First\" (one of AmIFirst, AmILast, Middle)"},
    {"push_direction", R"({"type": "HelperPreTweenSprites", "direction": "Down"})",
     "HelperPreTweenSprites.direction: unknown name \"Down\" (did you mean \"down\"?) (one of right, left, up, down, "
     "empty)"},
    {"mask_interaction", R"({"type": "SpriteRenderer", "maskInteraction": 1})",
     "SpriteRenderer.maskInteraction: expected one of None, VisibleInsideMask, VisibleOutsideMask, got 1"},
    {"account", R"({"type": "Policy1", "account": "Zanzibar"})",
     "Policy1.account: unknown name \"Zanzibar\" (one of Aldrena, Brimoss, Corvitt, Dunmere, Estrova, Fallowick, "
     "Gantrel, None)"},
};

class SceneFields : public ::testing::TestWithParam<BadField> {
protected:
    void SetUp() override {
        engine::registerPlatformTypes();
        registerGameTypes();
    }
};

TEST_P(SceneFields, AreRefusedWithTheFieldAndWhatItAllows) {
    scenefiles::OneScene scene(std::string(R"([{"name": "Thing", "components": [)") + GetParam().component + "]}]");
    EXPECT_EQ(scene.load(), std::string("Test.json: Thing: ") + GetParam().message + "\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, SceneFields, ::testing::ValuesIn(kBad),
                         [](const auto& info) { return std::string(info.param.name); });

// The ends of each range, and each name, are taken.
TEST_F(SceneFields, TheEndsOfTheirRangesAndEveryNameAreTaken) {
    scenefiles::OneScene scene(R"([{"name": "Thing", "components": [
        {"type": "CreateLevel", "numObjects": 500}, {"type": "ParticleSystem", "maxParticles": 10000, "burst": 0},
        {"type": "Explode", "fragments": 1000}, {"type": "SpriteRenderer", "size": [-1000, 1000],
         "maskInteraction": "VisibleOutsideMask"},
        {"component": "CreateEatingMasks", "type": "PeelingTool", "totalMask": 10000},
        {"component": "CreatePeelingMasks", "type": "PeelingTool", "totalMask": 0},
        {"type": "DragPacket", "Type": "None", "turn": "AmILast", "comPosition": "newPos"}]}])");
    EXPECT_EQ(scene.load(), "");
}

}  // namespace
