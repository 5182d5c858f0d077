/*
 * Fills the type registry for the tests and answers asset questions by kind, then name, so "coin"
 * exists as a Sprite but not as a Font, and other kinds have nothing.
 */
#include "tests/platform/data/DataFixture.h"

#include "platform/PlatformTypes.h"

namespace datatest {

void registerTypes() {
    engine::registerPlatformTypes();
    engine::Registry::add<Probe>();
    engine::Registry::add<Holder>();
    engine::Registry::add<Switcher>();
}

engine::AssetLookup testAssets() {
    return [](std::string_view kind, std::string_view name) {
        if (kind == "Sprite") return name == "coin";
        if (kind == "Font") return name == "Body";
        if (kind == "AudioClip") return name == "click";
        return false;
    };
}

}  // namespace datatest
