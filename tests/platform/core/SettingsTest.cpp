// Reading settings.json: what a good file gives, and the message each broken one gets.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/core/Settings.h"
#include "tests/support/SceneFiles.h"

namespace {

using scenefiles::DataDir;

// Writes a settings.json into a temporary data directory, loads it and checks the values, or the
// exact error text. Settings::load returns whether the file was accepted and puts its complaint,
// led by the path, into the string passed to it. Nested objects are flattened into dotted keys,
// and numbers and true/false are read back as text. An object such as "links" is no key itself.
TEST(Settings, NestedObjectsGiveDottedKeys) {
    DataDir dir;
    dir.write("settings.json", R"({"links": {"terms": "https://t.example", "ids": {"a": 3}}, "debug": true})");
    engine::Settings s;
    std::string error;
    ASSERT_TRUE(s.load(dir.path() + "/settings.json", error)) << error;
    EXPECT_EQ(s.get("links.terms"), "https://t.example");
    EXPECT_EQ(s.get("links.ids.a"), "3");
    EXPECT_EQ(s.get("debug"), "true");
    EXPECT_FALSE(s.has("links"));
}

TEST(Settings, AMissingFileIsEmpty) {
    DataDir dir;
    engine::Settings s;
    std::string error;
    // Nothing was written to the directory; an absent file counts as having no settings, not as a
    // failure.
    EXPECT_TRUE(s.load(dir.path() + "/settings.json", error));
    EXPECT_TRUE(error.empty());
    EXPECT_FALSE(s.has("links.terms"));
}

TEST(Settings, BrokenFilesNameTheFileAndTheFault) {
    struct Case {
        const char* name;
        std::string text;
        std::string expected;  // after "PATH: "
    };
    // Lines and columns count from 1. In "deep" the object is level 1 and takes six characters
    // before the first bracket, so level 65 opens at column 6 + 64 = 70. The oversized file holds
    // 1048576 letters plus nine characters around them.
    const Case cases[] = {
        {"bad_json", "{\"links\": {\n  \"terms\": }}", "bad JSON at line 2, column 12: syntax error while parsing value - unexpected '}'; expected '[', '{', or a literal"},
        {"not_object", "[1]", "expected an object of settings"},
        {"wrong_kind", R"({"links": {"terms": ["a"]}})", "setting \"links.terms\" must be a text, a number, true/false or an object"},
        {"null", R"({"ads": {"closeDelay": null}})", "setting \"ads.closeDelay\" must be a text, a number, true/false or an object"},
        {"duplicate_key", "{\"ads\": {\"closeDelay\": \"1\",\n \"closeDelay\": \"2\"}}",
         "duplicate key \"closeDelay\" at line 2, column 2 (first at line 1, column 10)"},
        {"deep", "{\"a\": " + std::string(20'000, '[') + std::string(20'000, ']') + "}",
         "nesting deeper than 64 at line 1, column 70"},
        {"deep_objects", [] {
             // Each level adds six characters, so the 65th object opens at column 64 × 6 + 1 =
             // 385.
             std::string s;
             for (int i = 0; i < 20'000; ++i) s += "{\"a\": ";
             return s + "1" + std::string(20'000, '}');
         }(),
         "nesting deeper than 64 at line 1, column 385"},
        {"too_large", "{\"a\": \"" + std::string(1 << 20, 'x') + "\"}", "is larger than 1048576 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory per case, so no file is left over from the one before; the expected
        // message takes its path from it.
        DataDir dir;
        dir.write("settings.json", c.text);
        engine::Settings s;
        std::string error;
        EXPECT_FALSE(s.load(dir.path() + "/settings.json", error));
        EXPECT_EQ(error, dir.path() + "/settings.json: " + c.expected);
    }
}

TEST(Settings, AFifoIsRefusedNotWaitedOn) {
    DataDir dir;
    std::string path = dir.path() + "/settings.json";
    // Opening a FIFO for reading normally blocks until a writer appears, and there is none here,
    // so a plain open would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    engine::Settings s;
    std::string error;
    EXPECT_FALSE(s.load(path, error));
    EXPECT_EQ(error, path + ": is not a regular file");
}

}  // namespace
