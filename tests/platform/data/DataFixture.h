/*
 * Gives scene files something to fill and tests something to compare: each type's describe
 * function ties JSON keys to members. Probe spreads over the field kinds, from numbers and enums
 * to object, component and list references, with Holder as a component to refer to and Call as the
 * struct in its list. Tests call registerTypes first, then load data that names these types.
 */
#pragma once
// Shared by the scene-data tests: a temporary data folder and the small component types
// the fixtures use.
#include <span>
#include <string>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/core/Component.h"
#include "platform/core/ComponentFieldTraits.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/data/SceneData.h"
#include "platform/physics/Collider.h"
#include "tests/support/SceneFiles.h"

namespace datatest {

using scenefiles::DataDir;
using scenefiles::joined;

struct Call {
    engine::GameObject* target = nullptr;
    std::string method;
    // Remains "none" when the data has no arg key, so a test can tell a missing key from an empty
    // string.
    std::string arg = "none";
    static void describe(engine::StructBuilder<Call>& b) {
        b.field("target", &Call::target).field("method", &Call::method).field("arg", &Call::arg);
    }
};

struct Holder : engine::Behaviour {
    int value = 0;
    static void describe(engine::TypeBuilder<Holder>& b) { b.name("Holder").field("value", &Holder::value); }
};

struct Probe : engine::Behaviour {
    enum class Mode { Still, Peeling, Eating };
    // Names stand in enumerator order: "Eating" at index 2 belongs to Mode::Eating, whose value is
    // 2. The array is static, so the span outlives the call.
    friend std::span<const char* const> enumNames(Mode) {
        static constexpr const char* names[] = {"Still", "Peeling", "Eating"};
        return names;
    }

    int n = 0;
    int count = 0;     // sizes work: bounded
    Mode mode = Mode::Still;
    float speed = 1;
    bool flag = false;
    std::string label;
    std::string sprite;
    std::string nextScene;
    engine::Vector3 offset;
    engine::Vector2 size;
    engine::Color tint;
    engine::GameObject* target = nullptr;
    engine::GameObject* prefab = nullptr;
    Holder* holder = nullptr;
    engine::Collider* collider = nullptr;
    engine::AudioClip* clip = nullptr;
    std::vector<engine::GameObject*> targets;
    std::vector<Call> calls;

    // What the fields held when the created hook ran.
    int nAtCreate = -1;
    engine::GameObject* targetAtCreate = nullptr;

    // Copies n and target as they are at this moment. An nAtCreate of -1 means the hook has not
    // run, since n itself starts at 0.
    void onCreate() override {
        nAtCreate = n;
        targetAtCreate = target;
    }

    // Both AtCreate members are left out, so data cannot set them and only the hook writes them.
    static void describe(engine::TypeBuilder<Probe>& b) {
        b.name("Probe")
            .field("n", &Probe::n)
            .field("count", &Probe::count).range(0, 500)
            .field("mode", &Probe::mode)
            .field("speed", &Probe::speed)
            .field("flag", &Probe::flag)
            .field("label", &Probe::label)
            .field("sprite", &Probe::sprite).names("Sprite")
            .field("nextScene", &Probe::nextScene).names("Scene")
            .field("offset", &Probe::offset)
            .field("size", &Probe::size).range(0, 1000)
            .field("tint", &Probe::tint)
            .field("target", &Probe::target)
            .field("prefab", &Probe::prefab)
            .field("holder", &Probe::holder)
            .field("collider", &Probe::collider)
            .field("clip", &Probe::clip)
            .field("targets", &Probe::targets)
            .field("calls", &Probe::calls);
    }
};

// Switches scenes the way menu buttons do, for the scene check of button calls.
struct Switcher : engine::Behaviour {
    void GoMenu() {}
    void GoLost() {}
    void Go(std::string) {}
    // The bodies above are empty; the scene each operation leads to is declared here, fixed for
    // two and taken from the argument for Go.
    static void describe(engine::TypeBuilder<Switcher>& b) {
        b.name("Switcher")
            .op("GoMenu", &Switcher::GoMenu).switchesTo("Menu")
            .op("GoLost", &Switcher::GoLost).switchesTo("Lost")
            .op("Go", &Switcher::Go).switchesToArgument();
    }
};

// Registers the platform's types and the ones above.
void registerTypes();

// Sprites "coin", fonts "Body", clips "click".
engine::AssetLookup testAssets();

}  // namespace datatest
