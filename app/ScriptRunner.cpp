/*
 * Plays parsed steps on a running game and reports the first one that fails. Input steps set the
 * pointer or a button and then let the host run frames, so the game sees the change; expectation
 * steps only look at the current state and run no frame. Runner keeps the current step and the
 * number of frames run, and fail puts both into the Failure that describe later prints. Log texts
 * are watched from before the first step until the run ends.
 */
#include "app/ScriptRunner.h"

#include <cstdio>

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
    // Splits off only the first name: "Menu/Panel/Play" gives first "Menu" and rest "Panel/Play",
    // which findChild then follows from each object named Menu.
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    // The first inactive match, kept while the search goes on for an active one. It is returned
    // only if there is none, so callers can report "not active" instead of "no object".
    GameObject* inactive = nullptr;
    // A lambda cannot call itself by name, so it is passed to itself as self. The children are
    // searched even below an object whose name matched, because the rest of the path may fit only
    // deeper down.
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

// Meant for an object already known to be inactive. It looks at the object itself first and then
// upwards, so the nearest switched-off parent is the one named.
std::string inactiveReason(const GameObject* o) {
    if (!o->activeSelf()) return "its own active flag is off";
    for (const GameObject* p = o->parent(); p; p = p->parent())
        if (!p->activeSelf()) return "its parent " + quoted(p->path()) + " is inactive";
    return "it is inactive";
}

class Runner {
public:
    explicit Runner(Host& host) : host_(host), e_(host.engine()) {}

    std::optional<Failure> run(const std::vector<Step>& steps) {
        for (const Step& s : steps) {
            // Must be set before anything that can fail, since fail reads the line and source
            // through this pointer.
            step_ = &s;
            // Once the game has quit, only expect quit can still succeed. Even a step that would
            // run no frames fails here.
            if (host_.quitting() && s.op != Op::ExpectQuit) return fail("the game has quit");
            if (auto f = carryOut(s)) return f;
        }
        return std::nullopt;
    }

private:
    std::optional<Failure> carryOut(const Step& s) {
        engine::Input& in = e_.input();
        switch (s.op) {
        case Op::Frames:
            // Quitting during the wait is not a failure in itself; the next step decides, by being
            // expect quit or not.
            advance(s.frames);
            return std::nullopt;
        case Op::Press:
        case Op::Move:
        case Op::Release:
            // The position is set before the button, so that the press or release happens at the
            // new place. A move leaves the button as it was, which lets press, move and release
            // form a drag by hand.
            in.setPointerPosition({s.x, s.y});
            if (s.op != Op::Move) in.setButton(0, s.op == Op::Press);
            advance(1);
            return std::nullopt;
        case Op::Secondary:
            in.setPointerPosition({s.x, s.y});
            // Down and up need a frame each: with both changes before one frame, the game would
            // see only the final state. This step takes two frames, and so does a tap.
            in.setButton(1, true);
            advance(1);
            in.setButton(1, false);
            advance(1);
            return std::nullopt;
        case Op::Tap: {
            Vector2 at;
            if (auto f = pointOf(s.a, at)) return f;
            in.setPointerPosition(at);
            in.setButton(0, true);
            advance(1);
            in.setButton(0, false);
            advance(1);
            return std::nullopt;
        }
        case Op::Drag: {
            Vector2 from, to;
            // Both ends are looked up before the button goes down, so a missing target fails
            // without leaving it pressed. The points are fixed from then on; an object that moves
            // is not followed.
            if (auto f = pointOf(s.a, from)) return f;
            if (auto f = pointOf(s.b, to)) return f;
            in.setPointerPosition(from);
            in.setButton(0, true);
            advance(1);
            // With the default of 30, the pointer goes 1/30 of the way in the first frame and all
            // of it in the last. With the press and release frames that makes 32. The casts
            // matter: integer division would give 0 until the final step.
            for (int i = 1; i <= s.frames; ++i) {
                in.setPointerPosition(from + (to - from) * (static_cast<float>(i) / static_cast<float>(s.frames)));
                advance(1);
            }
            // The sum above can miss the target by a rounding error, so the release is placed on
            // it exactly.
            in.setPointerPosition(to);
            in.setButton(0, false);
            advance(1);
            return std::nullopt;
        }
        case Op::Back:
            in.pressBack();
            advance(1);
            return std::nullopt;
        case Op::ExpectScene:
            if (e_.activeSceneName() == s.a) return std::nullopt;
            return fail("scene " + quoted(s.a), "scene " + quoted(e_.activeSceneName()));
        case Op::ExpectPref:
            return expectPref(s);
        case Op::ExpectLog:
            return expectLog(s);
        case Op::ExpectActive: {
            // The lookup prefers an active match, so expecting false holds only if no object at
            // that path is active. A missing object fails in both cases.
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

    // Asks before each frame whether the game has quit, so a long wait ends early and frames_
    // counts only frames that really ran.
    void advance(int frames) {
        for (int i = 0; i < frames && !host_.quitting(); ++i) {
            host_.frame();
            ++frames_;
        }
    }

    std::optional<Failure> pointOf(const std::string& path, Vector2& at) {
        GameObject* o = lookup(e_, path);
        if (!o) return noObject(path);
        if (!o->activeInHierarchy()) return fail(quoted(path) + " is not active (" + inactiveReason(o) + ")");
        auto* rt = o->getComponent<engine::RectTransform>();
        // An object on a canvas is aimed at by the centre of its screen rectangle. Anything else,
        // including a RectTransform without a canvas, is projected from its position through the
        // main camera.
        if (rt && rt->canvas()) {
            at = rt->screenRect().center();
            return std::nullopt;
        }
        engine::Camera* camera = engine::Camera::main(e_);
        if (!camera) return fail("there is no main camera to place " + quoted(path) + " on the screen");
        engine::Vector3 p = camera->worldToScreenPoint(o->position());
        // A point behind the camera still projects to some x and y, so without this test the
        // pointer would go to a meaningless place.
        if (p.z < 0) return fail(quoted(path) + " is behind the main camera");
        at = {p.x, p.y};
        return std::nullopt;
    }

    std::optional<Failure> expectPref(const Step& s) {
        engine::PrefsStore& prefs = e_.prefs();
        bool stored = prefs.hasKey(s.a);
        // Asks twice with different fallbacks: if the key holds no int, the answers are the
        // fallbacks 0 and 1 and differ. Equal answers mean that a real int is stored.
        bool storedInt = stored && prefs.getInt(s.a, 0) == prefs.getInt(s.a, 1);
        std::string found;
        if (s.intValue) {
            int v = prefs.getInt(s.a);
            // The value is compared before stored is considered, so a missing key passes when
            // getInt's fallback equals the expected number. The notes added below only explain a
            // mismatch.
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

    std::optional<Failure> expectLog(const Step& s) {
        if (engine::Log::contains(s.a)) return std::nullopt;
        const auto& lines = engine::Log::lines();
        std::string found = "no such line among " + std::to_string(engine::Log::written());
        // The check for empty comes first because back() on an empty list is undefined.
        if (!lines.empty()) found += "; the last: " + quoted(lines.back().text);
        return fail("a debug-log line containing " + quoted(s.a), found);
    }

    std::optional<Failure> noObject(const std::string& path) {
        return fail("there is no object " + quoted(path) + " in the loaded scenes");
    }

    // An empty expected text marks a failure with a reason only, which describe prints on one line
    // instead of as an expected and found pair.
    std::optional<Failure> fail(std::string why) { return fail("", std::move(why)); }
    std::optional<Failure> fail(std::string expected, std::string found) {
        return Failure{step_->line, step_->source, frames_, std::move(expected), std::move(found)};
    }

    Host& host_;
    engine::Engine& e_;
    const Step* step_ = nullptr;
    int64_t frames_ = 0;
};

}  // namespace

// Watching starts with all the script's log texts at once, before the first step, so that a text
// logged long before its expect log step is covered. The texts are copied, so the destructor can
// unwatch the same ones without needing the steps.
LogWatch::LogWatch(const std::vector<Step>& steps) {
    for (const auto& s : steps)
        if (s.op == Op::ExpectLog) texts_.push_back(s.a);
    for (const auto& t : texts_) engine::Log::watch(t);
}

LogWatch::~LogWatch() {
    for (const auto& t : texts_) engine::Log::unwatch(t);
}

std::optional<Failure> run(Host& host, const std::vector<Step>& steps) {
    // This object has to live as long as the run. Being local, it is destroyed on return, which
    // ends the watches after a failure as well as after a success.
    LogWatch watch(steps);
    return Runner(host).run(steps);
}

std::string describe(const Failure& f, std::string_view file) {
    std::string out = std::string(file) + ":" + std::to_string(f.line) + ": " + f.source + "\n";
    if (f.expected.empty()) {
        out += "  " + f.found + "\n";
    } else {
        out += "  expected: " + f.expected + "\n";
        out += "  found:    " + f.found + "\n";
    }
    char when[64];
    // The time is derived from the frame count, not from a clock: 90 frames print as 1.50 s,
    // however long the run really took.
    std::snprintf(when, sizeof when, "  after %lld frames (%.2f s)\n", static_cast<long long>(f.frame),
                  static_cast<double>(f.frame) / kFramesPerSecond);
    out += when;
    return out;
}

}  // namespace script
