/*
 * Plays parsed steps against a host, one frame per call. Runner takes a step only when its queue
 * of frame inputs is empty: input steps fill the queue, while expectations and screenshots are
 * dealt with at once. The first failure ends the script and stays available from failure(). Run
 * hides Runner behind a pointer, run() drives it to the end in one go, and describe() words a
 * failure for printing.
 */
#include "app/ScriptRunner.h"

#include <cstdio>
#include <deque>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Camera.h"
#include "platform/render/UIText.h"
#include "platform/ui/RectTransform.h"

namespace script {

namespace {

using engine::GameObject;
using engine::Vector2;

std::string quoted(std::string_view s) { return std::string("\"").append(s).append("\""); }

// The object at PATH in the whole hierarchy of the loaded scenes: a name, or names joined
// by "/" where the first may be any object and each next one a child of the one before.
// Depth-first in hierarchy order; an active match wins over an earlier inactive one.
GameObject* lookup(engine::Engine& e, std::string_view path) {
    // "Menu/Panel/Play" splits into "Menu", searched for through the whole hierarchy, and
    // "Panel/Play", looked up below each object of that name.
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    GameObject* inactive = nullptr;
    // A lambda cannot name itself, so it receives itself as SELF to recurse. It returns only
    // active matches, which end the search; the first inactive one is put aside in INACTIVE and
    // used when the walk finds nothing better.
    auto walk = [&](auto& self, GameObject* o) -> GameObject* {
        if (o->name() == first) {
            GameObject* f = rest.empty() ? o : o->findChild(rest);
            if (f && f->activeInHierarchy()) return f;
            if (f && !inactive) inactive = f;
        }
        for (GameObject* c : o->children())
            if (GameObject* f = self(self, c)) return f;
        return nullptr;
    };
    for (GameObject* r : e.roots())
        if (GameObject* f = walk(walk, r)) return f;
    return inactive;
}

// Expects an object that is not active in the hierarchy. Its own flag is looked at first, then the
// parents from the nearest upwards, so the message names the closest one that is switched off.
std::string inactiveReason(const GameObject* o) {
    if (!o->activeSelf()) return "its own active flag is off";
    for (const GameObject* p = o->parent(); p; p = p->parent())
        if (!p->activeSelf()) return "its parent " + quoted(p->path()) + " is inactive";
    return "it is inactive";
}

// Each input line becomes the inputs of the frames it runs, queued and then played one
// frame at a time, so that a host that owns the frame loop can run the script in turns.
class Runner {
public:
    Runner(Host& host, const std::vector<Step>& steps) : host_(host), e_(host.engine()), steps_(steps) {}

    // Loops until a frame has run or the script is over. Steps that queue nothing, such as
    // expectations or "frames 0", are passed within the same call, so several may be handled
    // before one frame. After the end it keeps returning false.
    bool next() {
        for (;;) {
            if (!pending_.empty()) {
                if (host_.quitting()) {
                    pending_.clear();  // no frames run once the game has quit
                    continue;
                }
                // Input is set before host_.frame() so that this very frame sees it. F refers to
                // the front entry and must not be used after pop_front. An entry with a count of
                // 90 stays at the front for 90 calls.
                FrameInput& f = pending_.front();
                engine::Input& in = e_.input();
                if (f.at) in.setPointerPosition(*f.at);
                if (f.button >= 0) in.setButton(f.button, f.down);
                if (f.back) in.pressBack();
                if (--f.count <= 0) pending_.pop_front();
                host_.frame();
                ++frames_;
                return true;
            }
            if (over_ || next_ == steps_.size()) {
                over_ = true;
                return false;
            }
            const Step& s = steps_[next_++];
            // Set before the step is carried out because fail() takes the line number and source
            // from it.
            step_ = &s;
            // Once the game has quit, "expect quit" is the only step that does not fail.
            if (host_.quitting() && s.op != Op::ExpectQuit) failure_ = fail("the game has quit");
            else failure_ = carryOut(s);
            if (failure_) over_ = true;
        }
    }

    const std::optional<Failure>& failure() const { return failure_; }

private:
    // What is set before one frame (or COUNT frames, the first set and the rest plain).
    struct FrameInput {
        // With no position the pointer stays where it was, and a button of -1 leaves the buttons
        // alone.
        std::optional<Vector2> at;
        int button = -1;
        bool down = false;
        bool back = false;
        int count = 1;
    };

    // One frame with the pointer at AT (when given) and BUTTON (when not -1) set to DOWN.
    void queue(std::optional<Vector2> at, int button = -1, bool down = false) {
        FrameInput f;
        f.at = at;
        f.button = button;
        f.down = down;
        pending_.push_back(f);
    }
    // Waiting is one entry with a count, not one entry per frame, so a long wait costs no memory.
    // Zero queues nothing, as next() would still run a frame for an entry whose count is 0.
    void advance(int frames) {
        FrameInput f;
        f.count = frames;
        if (frames > 0) pending_.push_back(f);
    }

    // Either queues input and returns, or checks the game at once. As next() calls it only with an
    // empty queue, a check sees the game after all frames of the earlier steps.
    std::optional<Failure> carryOut(const Step& s) {
        switch (s.op) {
        case Op::Frames:
            advance(s.frames);
            return std::nullopt;
        case Op::Press:
        case Op::Move:
        case Op::Release:
            // Press sets button 0 down and release sets it up, both at the given point. Move
            // passes -1, so a button already held stays held.
            queue(Vector2{s.x, s.y}, s.op == Op::Move ? -1 : 0, s.op == Op::Press);
            return std::nullopt;
        case Op::Secondary:
            queue(Vector2{s.x, s.y}, 1, true);
            queue(std::nullopt, 1, false);
            return std::nullopt;
        case Op::Tap: {
            Vector2 at;
            // The point is worked out once, when the step starts. If the object moves during the
            // press frame, the release still happens at the old point.
            if (auto f = pointOf(s.a, at)) return f;
            queue(at, 0, true);
            queue(std::nullopt, 0, false);
            return std::nullopt;
        }
        case Op::Drag: {
            Vector2 from, to;
            // Both ends are found before anything is queued, so a drag whose target is absent or
            // inactive fails without having pressed the button.
            if (auto f = pointOf(s.a, from)) return f;
            if (auto f = pointOf(s.b, to)) return f;
            queue(from, 0, true);
            for (int i = 1; i <= s.frames; ++i)
                queue(from + (to - from) * (static_cast<float>(i) / static_cast<float>(s.frames)));
            queue(to, 0, false);
            return std::nullopt;
        }
        case Op::Back: {
            FrameInput f;
            f.back = true;
            pending_.push_back(f);
            return std::nullopt;
        }
        case Op::ExpectScene:
            if (e_.activeSceneName() == s.a) return std::nullopt;
            return fail("scene " + quoted(s.a), "scene " + quoted(e_.activeSceneName()));
        case Op::ExpectPref:
            return expectPref(s);
        case Op::ExpectLog:
            return expectLog(s);
        case Op::ExpectActive: {
            GameObject* o = lookup(e_, s.a);
            if (!o) return noObject(s.a);
            bool active = o->activeInHierarchy();
            if (active == s.flag) return std::nullopt;
            std::string what = quoted(s.a) + (s.flag ? " active" : " not active");
            return fail(what, active ? quoted(s.a) + " active" : quoted(s.a) + " not active (" + inactiveReason(o) + ")");
        }
        case Op::ExpectText: {
            GameObject* o = lookup(e_, s.a);
            if (!o) return noObject(s.a);
            auto* text = o->getComponent<engine::UIText>();
            if (!text) return fail(quoted(o->path()) + " has no UI text");
            if (text->text == s.b) return std::nullopt;
            return fail("text " + quoted(s.b), "text " + quoted(text->text));
        }
        case Op::Screenshot: {
            std::string error;
            if (host_.screenshot(s.a, error)) return std::nullopt;
            return fail("cannot write the screenshot " + quoted(s.a) + ": " + error);
        }
        case Op::ExpectQuit:
            if (host_.quitting()) return std::nullopt;
            return fail("the game has quit", "still running, in scene " + quoted(e_.activeSceneName()));
        }
        return std::nullopt;
    }

    // Gives the screen point at which an object can be pressed. An object on a canvas uses the
    // centre of its rectangle; others are projected through the main camera. Being inactive,
    // having no camera or lying behind it is a failure, because a point would then mean nothing.
    std::optional<Failure> pointOf(const std::string& path, Vector2& at) {
        GameObject* o = lookup(e_, path);
        if (!o) return noObject(path);
        if (!o->activeInHierarchy()) return fail(quoted(path) + " is not active (" + inactiveReason(o) + ")");
        auto* rt = o->getComponent<engine::RectTransform>();
        if (rt && rt->canvas()) {
            at = rt->screenRect().center();
            return std::nullopt;
        }
        engine::Camera* camera = engine::Camera::main(e_);
        if (!camera) return fail("there is no main camera to place " + quoted(path) + " on the screen");
        engine::Vector3 p = camera->worldToScreenPoint(o->position());
        // A point behind the camera still projects to some x and y, so only the sign of z shows
        // that it is not in view.
        if (p.z < 0) return fail(quoted(path) + " is behind the main camera");
        at = {p.x, p.y};
        return std::nullopt;
    }

    // An expected integer is compared as an int, anything else as text. Whether the key is stored,
    // and in which form, only adds detail to the failure message and does not decide the result.
    std::optional<Failure> expectPref(const Step& s) {
        engine::PrefsStore& prefs = e_.prefs();
        bool stored = prefs.hasKey(s.a);
        // Asks twice with different defaults. An int of 5 answers 5 both times, but when the
        // defaults come back the answers are 0 and 1, which shows that the key holds no int.
        bool storedInt = stored && prefs.getInt(s.a, 0) == prefs.getInt(s.a, 1);
        std::string found;
        if (s.intValue) {
            int v = prefs.getInt(s.a);
            if (v == *s.intValue) return std::nullopt;
            found = s.a + " = " + std::to_string(v);
            if (!stored) found += " (not stored)";
            else if (!storedInt) found += " (stored as the text " + quoted(prefs.getString(s.a)) + ")";
            return fail(s.a + " = " + std::to_string(*s.intValue), found);
        }
        std::string v = prefs.getString(s.a);
        if (v == s.b) return std::nullopt;
        found = s.a + " = " + quoted(v);
        if (!stored) found += " (not stored)";
        else if (storedInt) found += " (stored as the int " + std::to_string(prefs.getInt(s.a)) + ")";
        return fail(s.a + " = " + quoted(s.b), found);
    }

    // Searches the log as a whole, including lines written before this step. On failure the
    // message gives the number of lines written and quotes the last one kept, if there is one.
    std::optional<Failure> expectLog(const Step& s) {
        if (engine::Log::contains(s.a)) return std::nullopt;
        const auto& lines = engine::Log::lines();
        std::string found = "no such line among " + std::to_string(engine::Log::written());
        if (!lines.empty()) found += "; the last: " + quoted(lines.back().text);
        return fail("a debug-log line containing " + quoted(s.a), found);
    }

    std::optional<Failure> noObject(const std::string& path) {
        return fail("there is no object " + quoted(path) + " in the loaded scenes");
    }

    // For a step that could not be carried out: the empty first part makes describe() print the
    // reason alone, without the expected and found lines.
    std::optional<Failure> fail(std::string why) { return fail("", std::move(why)); }
    std::optional<Failure> fail(std::string expected, std::string found) {
        return Failure{step_->line, step_->source, frames_, std::move(expected), std::move(found)};
    }

    Host& host_;
    engine::Engine& e_;
    // A reference, with step_ pointing into the same vector, so the steps must stay alive and
    // unchanged while the script runs.
    const std::vector<Step>& steps_;
    size_t next_ = 0;
    std::deque<FrameInput> pending_;
    bool over_ = false;
    std::optional<Failure> failure_;
    const Step* step_ = nullptr;
    int64_t frames_ = 0;
};

}  // namespace

// The texts are registered after texts_ has stopped growing, so the strings handed to the log no
// longer move. A text expected twice is watched twice and unwatched twice, which keeps the calls
// paired.
LogWatch::LogWatch(const std::vector<Step>& steps) {
    for (const auto& s : steps)
        if (s.op == Op::ExpectLog) texts_.push_back(s.a);
    for (const auto& t : texts_) engine::Log::watch(t);
}

LogWatch::~LogWatch() {
    for (const auto& t : texts_) engine::Log::unwatch(t);
}

// Run::State is only declared in the header. Deriving it from Runner here keeps that class inside
// this file's unnamed namespace.
struct Run::State : Runner {
    using Runner::Runner;
};

Run::Run(Host& host, const std::vector<Step>& steps) : state_(std::make_unique<State>(host, steps)) {}
// Has to be defined here, where State is complete, since unique_ptr needs the full type to delete
// it.
Run::~Run() = default;
bool Run::next() { return state_->next(); }
const std::optional<Failure>& Run::failure() const { return state_->failure(); }

// The watch is made before the first frame and lives until the result is returned, so lines logged
// during the run are covered. The loop body is empty because next() does all the work.
std::optional<Failure> run(Host& host, const std::vector<Step>& steps) {
    LogWatch watch(steps);
    Run r(host, steps);
    while (r.next()) {
    }
    return r.failure();
}

// The time is derived from the frame count at the fixed step: 90 frames print as "after 90 frames
// (1.50 s)". It is script time, not the time that passed on the clock.
std::string describe(const Failure& f, std::string_view file) {
    std::string out = std::string(file) + ":" + std::to_string(f.line) + ": " + f.source + "\n";
    if (f.expected.empty()) {
        out += "  " + f.found + "\n";
    } else {
        out += "  expected: " + f.expected + "\n";
        out += "  found:    " + f.found + "\n";
    }
    char when[64];
    std::snprintf(when, sizeof when, "  after %lld frames (%.2f s)\n", static_cast<long long>(f.frame),
                  static_cast<double>(f.frame) / kFramesPerSecond);
    out += when;
    return out;
}

}  // namespace script
