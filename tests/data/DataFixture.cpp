/*
 * Gives the data tests a temporary folder to fill with files, the types their scenes use, a small
 * fixed set of known assets, and error lists as readable text.
 */
#include "tests/data/DataFixture.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/PlatformTypes.h"

namespace datatest {

DataDir::DataDir() {
    // mkdtemp writes the unique name over the X's, so this has to be a writable array and not a
    // literal.
    char tmpl[] = "/tmp/pelvano-data-test-XXXXXX";
    if (char* p = ::mkdtemp(tmpl)) path_ = p;
}

DataDir::~DataDir() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

void DataDir::write(const std::string& rel, const std::string& text) const {
    std::filesystem::path p = std::filesystem::path(path_) / rel;
    // Makes subfolders first, as for "templates/Cube.json"; opening the file would not create
    // them.
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

void registerTypes() {
    engine::registerPlatformTypes();
    engine::Registry::add<Probe>();
    engine::Registry::add<Holder>();
}

// Knows one name for each of three kinds; any other kind or name counts as missing.
engine::AssetLookup testAssets() {
    return [](std::string_view kind, std::string_view name) {
        if (kind == "Sprite") return name == "coin";
        if (kind == "Font") return name == "Body";
        if (kind == "AudioClip") return name == "click";
        return false;
    };
}

std::string joined(const std::vector<engine::DataError>& errors) {
    std::string out;
    for (const auto& e : errors) out += e.text() + "\n";
    return out;
}

}  // namespace datatest
