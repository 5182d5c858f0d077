/*
 * Turns the text of a script into checked steps without touching a game. parseScript cuts the text
 * into lines, parseLine splits each into words and finds its row in a syntax table, and fill
 * converts the arguments into the fields of a Step. A bad line becomes an error with its number
 * and parsing goes on, so one pass reports the faults of the whole script. The functions share no
 * changing state; the tables are constant.
 */
#include "app/ScriptParser.h"

#include <charconv>
#include <climits>
#include <cmath>

#include "platform/core/Text.h"

namespace script {

namespace {

// Counting "\r" as a space is what makes lines ending in \r\n work: parseScript cuts at "\n" only,
// and the leftover "\r" is skipped here.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

std::string quoted(std::string_view s) { return std::string("\"").append(s).append("\""); }

// The number must fill the whole argument: "12" passes, while "12x", "+12", an empty string and a
// value too large for int fail. OUT may have been written even on failure ("12x" leaves 12 in it),
// so callers must go by the result.
bool parseInt(const std::string& s, int& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

// Infinities and NaN are refused here because a NaN would slip through range checks such as
// "seconds < 0", where every comparison with it is false.
bool parseNumber(const std::string& s, double& out) {
    return engine::parseDouble(s, out) && std::isfinite(out);
}

// One row per spelling of a command. fill indexes its arguments on the strength of minArgs, so
// lowering that bound means adding a size check there.
struct Syntax {
    const char* name;  // "frames", "expect scene"
    Op op;
    int minArgs, maxArgs;
    const char* usage;
};

// frames and wait share Op::Frames and differ only by name, which fill uses to tell them apart.
// The runner sees just a frame count for both.
constexpr Syntax kCommands[] = {
    {"frames", Op::Frames, 1, 1, "frames N"},
    {"wait", Op::Frames, 1, 1, "wait SECONDS"},
    {"press", Op::Press, 2, 2, "press X Y"},
    {"move", Op::Move, 2, 2, "move X Y"},
    {"release", Op::Release, 2, 2, "release X Y"},
    {"secondary", Op::Secondary, 2, 2, "secondary X Y"},
    {"tap", Op::Tap, 1, 1, "tap PATH"},
    {"drag", Op::Drag, 2, 3, "drag PATH_FROM PATH_TO [FRAMES]"},
    {"key", Op::Back, 1, 1, "key back"},
    {"screenshot", Op::Screenshot, 1, 1, "screenshot FILE"},
};

constexpr Syntax kExpectations[] = {
    {"expect scene", Op::ExpectScene, 1, 1, "expect scene NAME"},
    {"expect pref", Op::ExpectPref, 2, 2, "expect pref KEY VALUE"},
    {"expect log", Op::ExpectLog, 1, 1, "expect log TEXT"},
    {"expect active", Op::ExpectActive, 2, 2, "expect active PATH true|false"},
    {"expect text", Op::ExpectText, 2, 2, "expect text PATH TEXT"},
    {"expect quit", Op::ExpectQuit, 0, 0, "expect quit"},
};

// "Menu/Play" passes; "/Menu", "Menu/" and "Menu//Play" fail. The runner's lookup can therefore
// count on each name in the path being non-empty.
bool checkPath(const std::string& path, std::string& error) {
    if (path.empty()) {
        error = "an empty object path";
        return false;
    }
    if (path.front() == '/' || path.back() == '/' || path.find("//") != std::string::npos) {
        error = "bad object path " + quoted(path) + ": names are separated by single \"/\"";
        return false;
    }
    return true;
}

// Reads args[0] and args[1] unchecked, so it suits only rows with at least two arguments. STEP is
// written after both numbers have parsed.
bool checkCoordinates(const std::vector<std::string>& args, const Syntax& syntax, Step& step, std::string& error) {
    double v[2];
    for (int i = 0; i < 2; ++i) {
        if (!parseNumber(args[static_cast<size_t>(i)], v[i])) {
            error = "bad number " + quoted(args[static_cast<size_t>(i)]) + " for " + (i == 0 ? "X" : "Y") + " in " +
                    syntax.usage;
            return false;
        }
    }
    step.x = static_cast<float>(v[0]);
    step.y = static_cast<float>(v[1]);
    return true;
}

// Fills STEP from ARGS (already counted against SYNTAX).
bool fill(const Syntax& syntax, const std::vector<std::string>& args, Step& step, std::string& error) {
    std::string name = syntax.name;
    switch (syntax.op) {
    case Op::Frames:
        if (name == "frames") {
            if (!parseInt(args[0], step.frames) || step.frames < 0) {
                error = "bad number " + quoted(args[0]) + ": frames takes a whole number of frames, 0 or more";
                return false;
            }
        } else {
            double seconds = 0;
            if (!parseNumber(args[0], seconds) || seconds < 0) {
                error = "bad number " + quoted(args[0]) + ": wait takes seconds, 0 or more (like 1.5)";
                return false;
            }
            // Rounds to the nearest frame: 1.5 s gives 90 frames, 0.01 s (0.6 of a frame) gives 1,
            // and 0.005 s (0.3) gives 0.
            double frames = std::round(seconds * kFramesPerSecond);
            // Tested while still a double, since converting a value outside the range of int is
            // undefined behaviour.
            if (frames > INT_MAX) {
                error = "wait " + args[0] + " is too long";
                return false;
            }
            step.frames = static_cast<int>(frames);
        }
        return true;
    case Op::Press:
    case Op::Move:
    case Op::Release:
    case Op::Secondary:
        return checkCoordinates(args, syntax, step, error);
    case Op::Tap:
        step.a = args[0];
        return checkPath(step.a, error);
    case Op::Drag:
        step.a = args[0];
        step.b = args[1];
        // The default goes in first and parseInt overwrites it when a third argument is given.
        // Fewer than 1 is refused, so a drag has at least one move between press and release.
        step.frames = kDefaultDragFrames;
        if (args.size() == 3 && (!parseInt(args[2], step.frames) || step.frames < 1)) {
            error = "bad number " + quoted(args[2]) + ": drag takes a whole number of frames, 1 or more";
            return false;
        }
        return checkPath(step.a, error) && checkPath(step.b, error);
    case Op::Back:
        if (args[0] != "back") {
            error = "unknown key " + quoted(args[0]) + " (the only key is back)";
            return false;
        }
        return true;
    case Op::Screenshot:
        step.a = args[0];
        if (step.a.empty()) {
            error = "screenshot needs a file name";
            return false;
        }
        return true;
    case Op::ExpectScene:
        step.a = args[0];
        if (step.a.empty()) {
            error = "expect scene needs a scene name";
            return false;
        }
        return true;
    case Op::ExpectPref:
        step.a = args[0];
        step.b = args[1];
        if (step.a.empty()) {
            error = "expect pref needs a key";
            return false;
        }
        // A value that reads as an integer is kept in both forms: "10" sets intValue to 10 and the
        // runner compares ints, while "10a" leaves it unset and the runner compares text. An empty
        // value is accepted as text.
        if (int v = 0; parseInt(step.b, v)) step.intValue = v;
        return true;
    case Op::ExpectLog:
        step.a = args[0];
        if (step.a.empty()) {
            error = "expect log needs a text to look for";
            return false;
        }
        return true;
    case Op::ExpectActive:
        step.a = args[0];
        if (args[1] != "true" && args[1] != "false") {
            error = "expect active takes true or false, not " + quoted(args[1]);
            return false;
        }
        step.flag = args[1] == "true";
        return checkPath(step.a, error);
    case Op::ExpectText:
        step.a = args[0];
        // The expected text may be empty, written as "", to check that a label shows nothing.
        step.b = args[1];
        return checkPath(step.a, error);
    case Op::ExpectQuit:
        return true;
    }
    return true;
}

std::string countWord(int n) { return std::to_string(n) + (n == 1 ? " argument" : " arguments"); }

}  // namespace

// Each pass of the outer loop skips a space, stops at a comment or collects one whole argument.
// Quoted and bare arguments are read by separate branches, and only the quoted one can give an
// empty word: "" counts as an argument. A blank or comment line gives an empty list, not nullopt.
std::optional<std::vector<std::string>> splitWords(std::string_view line, std::string& error) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (isSpace(c)) {
            ++i;
            continue;
        }
        if (c == '#') break;
        std::string word;
        if (c == '"') {
            // The position of the opening quote is kept for the error message, which counts
            // columns from 1 in bytes.
            size_t open = i++;
            bool closed = false;
            while (i < line.size()) {
                char q = line[i++];
                if (q == '"') {
                    closed = true;
                    break;
                }
                if (q == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) q = line[i++];
                word += q;
            }
            if (!closed) {
                error = "unterminated quote (opened at column " + std::to_string(open + 1) + ")";
                return std::nullopt;
            }
            // Without this check "a"b would become two arguments, a and b. It is refused at column
            // 4 instead. A "#" may follow directly and starts a comment.
            if (i < line.size() && !isSpace(line[i]) && line[i] != '#') {
                error = "a closing quote must end its argument (column " + std::to_string(i + 1) + ")";
                return std::nullopt;
            }
        } else {
            // A "#" ends a bare argument even in its middle: Menu#1 gives Menu, and the rest is a
            // comment. A name containing "#" has to be quoted.
            while (i < line.size() && !isSpace(line[i]) && line[i] != '#') {
                if (line[i] == '"') {
                    error = "a quote inside an argument (column " + std::to_string(i + 1) +
                            "); quote the whole argument";
                    return std::nullopt;
                }
                word += line[i++];
            }
        }
        words.push_back(std::move(word));
    }
    return words;
}

std::optional<Step> parseLine(std::string_view line, int number, std::string& error) {
    // An empty ERROR is how callers tell a blank line from a bad one, so a message left from an
    // earlier line must not survive.
    error.clear();
    auto words = splitWords(line, error);
    // Two cases leave here: a failed split, with ERROR set by splitWords, and a blank or comment
    // line, with ERROR still empty.
    if (!words || words->empty()) return std::nullopt;

    const Syntax* syntax = nullptr;
    // How many leading words name the command: 1, or 2 after expect. The arguments start behind
    // them.
    size_t used = 1;
    const std::string& first = (*words)[0];
    if (first == "expect") {
        if (words->size() < 2) {
            error = "expect needs what to check: scene, pref, log, active, text or quit";
            return std::nullopt;
        }
        std::string name = "expect " + (*words)[1];
        for (const auto& s : kExpectations)
            if (name == s.name) syntax = &s;
        if (!syntax) {
            error = "unknown expectation " + quoted((*words)[1]) + " (scene, pref, log, active, text or quit)";
            return std::nullopt;
        }
        used = 2;
    } else {
        for (const auto& s : kCommands)
            if (first == s.name) syntax = &s;
        if (!syntax) {
            error = "unknown command " + quoted(first);
            return std::nullopt;
        }
    }

    std::vector<std::string> args(words->begin() + static_cast<std::ptrdiff_t>(used), words->end());
    int n = static_cast<int>(args.size());
    // fill depends on this check before it indexes ARGS. For "drag A" the message says that drag
    // takes 2 or 3 arguments, not 1.
    if (n < syntax->minArgs || n > syntax->maxArgs) {
        std::string wanted = syntax->minArgs == syntax->maxArgs
                                 ? countWord(syntax->minArgs)
                                 : std::to_string(syntax->minArgs) + " or " + countWord(syntax->maxArgs);
        error = std::string(syntax->name) + " takes " + wanted + " (" + syntax->usage + "), not " + std::to_string(n);
        return std::nullopt;
    }

    Step step;
    step.op = syntax->op;
    step.line = number;
    // The source is for failure messages and is cut from the raw line, so quotes and a trailing
    // comment stay in it.
    step.source = std::string(trim(line));
    if (!fill(*syntax, args, step, error)) return std::nullopt;
    return step;
}

// Good steps are collected even when other lines fail, so a caller must look at errors before
// running steps; otherwise it would run a script with lines left out.
Parsed parseScript(std::string_view text) {
    Parsed out;
    // Editors that save UTF-8 with a byte-order mark put it before the first line.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    int number = 0;
    while (!text.empty()) {
        size_t nl = text.find('\n');
        // Without a further newline nl is npos, and substr then takes all that remains, so a last
        // line without "\n" still counts. A final "\n" adds no extra empty line.
        std::string_view line = text.substr(0, nl);
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        ++number;
        std::string error;
        if (auto step = parseLine(line, number, error)) out.steps.push_back(std::move(*step));
        else if (!error.empty()) out.errors.push_back({number, std::move(error)});
    }
    return out;
}

}  // namespace script
