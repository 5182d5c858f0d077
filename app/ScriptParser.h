#pragma once
// Reading automation scripts (the syntax is in app/README.md): words, then checked steps.
// No game is involved, so a whole script is known to be well formed before any of it runs.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace script {

enum class Op {
    Frames,        // frames N, wait SECONDS (turned into frames)
    Press,
    Move,
    Release,
    Secondary,
    Tap,
    Drag,
    Back,          // key back
    ExpectScene,
    ExpectPref,
    ExpectLog,
    ExpectActive,
    ExpectText,
    Screenshot,
    ExpectQuit,
};

struct Step {
    Op op = Op::Frames;
    int line = 0;             // 1-based
    std::string source;       // the line as written, without its surrounding spaces
    int frames = 0;           // Frames; Drag: the steps of the move
    float x = 0, y = 0;       // Press, Move, Release, Secondary
    std::string a;            // the path, scene name, key, log text or file
    std::string b;            // Drag: the target path; ExpectPref, ExpectText: the value
    std::optional<int> intValue;  // ExpectPref: the value when it is an integer
    bool flag = false;        // ExpectActive
};

struct ParseError {
    int line = 0;
    std::string message;
};

struct Parsed {
    std::vector<Step> steps;
    std::vector<ParseError> errors;  // every line that is wrong, in order
};

constexpr int kDefaultDragFrames = 30;
constexpr int kFramesPerSecond = 60;

// Splits LINE into its arguments: separated by spaces or tabs, an argument holding spaces
// written in double quotes (\" and \\ inside quotes stand for " and \), and "#" outside
// quotes starting a comment. Returns nullopt with ERROR for a line that cannot be split.
std::optional<std::vector<std::string>> splitWords(std::string_view line, std::string& error);

// One line: a step, nullopt with an empty ERROR for a blank or comment line, or nullopt
// with ERROR saying what is wrong.
std::optional<Step> parseLine(std::string_view line, int number, std::string& error);

// A whole script (lines end with \n or \r\n; a UTF-8 byte-order mark at the start is skipped).
Parsed parseScript(std::string_view text);

}  // namespace script
