#pragma once
// Reading a JSON file the game depends on (scene data, settings) without trusting it: only
// a regular file, up to a size, nested to a depth the readers' recursion can take, and no
// key given twice in one object (the parser would silently keep the last one).
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct JsonLimits {
    size_t maxBytes = size_t(8) << 20;
    int maxDepth = 256;  // objects and lists inside one another
};

// The one rule for reading the game's data files (scene lists, scenes, templates,
// resources, settings, the level table): the whole of FOLDER/NAME when it is a regular
// file of at most LIMIT bytes that still lies in FOLDER once every link on the way is
// followed; else nullopt and ERROR ("no such file", "leads outside the data folder (to
// /etc/passwd)", "is not a regular file", "is larger than 8388608 bytes", ...).
std::optional<std::string> readFileInFolder(const std::string& folder, const std::string& name, size_t limit,
                                            std::string& error);

// TEXT as JSON; else nullopt and the problems found ("bad JSON at line 2, column 16: ...",
// "nesting deeper than 256 at line 1, column 257", "duplicate key \"name\" at line 3,
// column 9 (first at line 2, column 9)"), without the file's name.
std::optional<nlohmann::json> parseJsonText(const std::string& text, const JsonLimits& limits,
                                            std::vector<std::string>& problems);

// "line L, column C" of byte OFFSET of TEXT.
std::string lineColumn(const std::string& text, size_t offset);

}  // namespace engine
