/*
 * Reads a data folder of JSON into Data and collects the faults it meets as DataErrors instead of
 * stopping at the first. Reader::run gathers the template, resource and scene names, reads
 * templates and resources and later the scenes, and turns JSON into field values, tried on the
 * component type's own setters, plus patches for what exists only at build time. A second pass
 * follows the references through the finished trees and drops those that lead nowhere; a last one
 * measures what copying the templates adds up to. Names must be known before values that mention
 * them, and instance cycles before any instance is followed.
 */
#include "platform/data/DataReader.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/JsonFile.h"
#include "platform/core/Text.h"

namespace engine::data {
namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

// Components an object may have once only.
constexpr std::string_view kSingleComponents[] = {"Camera", "RectTransform", "Canvas"};
constexpr int kLayers = 32;

// Bounds no real content comes near (the game's own files are under 110 kB, nest JSON 16
// deep and expand to a few thousand objects). Past them the file is refused: reading it
// would take the stack or the memory.
constexpr JsonLimits kFileLimits{size_t(8) << 20, 256};
constexpr uint64_t kMostObjects = 1'000'000;  // one scene, template or resource, templates expanded
constexpr int kDeepestObjects = 256;          // objects inside one another, templates expanded

// A name as a message shows it: a hostile megabyte-long one is cut short.
std::string shortName(std::string_view s) {
    // A name of 70 characters becomes its first 61 and "...", 64 in all.
    return s.size() > kLongestSuggested ? std::string(s.substr(0, kLongestSuggested - 3)) + "..." : std::string(s);
}

// Hides engine::quote for the code in this namespace, so names quoted in these messages are
// shortened too.
std::string quote(std::string_view s) { return '"' + shortName(s) + '"'; }

// How a JSON value reads in a message: "got 2.5", "got a list of 2".
std::string got(const json& j) {
    // Long texts are cut to 37 characters and "...". The default case is left with the numbers,
    // which read as JSON writes them.
    switch (j.type()) {
    case json::value_t::null: return "got null";
    case json::value_t::boolean: return std::string("got ") + (j.get<bool>() ? "true" : "false");
    case json::value_t::string: {
        const auto& s = j.get_ref<const std::string&>();
        return "got " + quote(s.size() > 40 ? s.substr(0, 37) + "..." : s);
    }
    case json::value_t::array: return "got a list of " + std::to_string(j.size());
    case json::value_t::object: return "got an object";
    default: return "got " + j.dump();
    }
}

std::string assetText(std::string_view kind) {
    if (kind == "AudioClip") return "audio clip";
    if (kind == "Sprite") return "sprite";
    if (kind == "Font") return "font";
    return std::string(kind);
}

// Describes what a field takes, for the "expected ..." half of a message; got supplies the other
// half. A text with choices lists them, and a struct lists its member names, so the text follows
// the registered type.
std::string kindText(const FieldType& t) {
    switch (t.kind) {
    case FieldValue::Kind::Bool: return "true or false";
    case FieldValue::Kind::Int: return "an integer";
    case FieldValue::Kind::Float: return "a number";
    case FieldValue::Kind::String: return t.choices.empty() ? "a text" : "one of " + joinedNames(t.choices);
    case FieldValue::Kind::Vector2: return "[x, y]";
    case FieldValue::Kind::Vector3: return "[x, y, z]";
    case FieldValue::Kind::Color: return "a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a]";
    case FieldValue::Kind::Object: return "{\"ref\": PATH}, {\"template\": NAME}, {\"resource\": NAME} or null";
    case FieldValue::Kind::Asset: {
        std::string what = assetText(t.detail);
        // Picks the article by the first letter: "an audio clip", but "a sprite" and "a font".
        bool vowel = !what.empty() && std::string_view("aeiou").find(what[0]) != std::string_view::npos;
        return std::string("the name of ") + (vowel ? "an " : "a ") + what + " or null";
    }
    case FieldValue::Kind::List: return "a list";
    case FieldValue::Kind::Struct: {
        std::string s = "an object of members (";
        if (t.members)
            for (size_t i = 0; i < t.members->size(); ++i) s += (i ? ", " : "") + (*t.members)[i].name;
        return s + ")";
    }
    }
    return "a value";
}

// The bound is that of float, not double, because vectors are narrowed to float after this test.
// 1e39 is a fine double but is refused here.
bool finiteFloat(double d) { return std::isfinite(d) && std::fabs(d) <= FLT_MAX; }

// OUT is written only when C is a digit, so a caller must look at the result before using it.
bool hexDigit(char c, int& out) {
    if (c >= '0' && c <= '9') out = c - '0';
    else if (c >= 'a' && c <= 'f') out = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') out = c - 'A' + 10;
    else return false;
    return true;
}

// File names below ROOT ending in .json, by their path without the extension.
std::map<std::string, std::string, std::less<>> listNamed(const fs::path& root, const std::string& prefix) {
    // For the root "templates", the file enemies/Boss.json becomes the name "enemies/Boss" with
    // the value "templates/enemies/Boss.json". A folder that does not exist gives an empty map and
    // no error, as a data folder may do without templates or resources. An error in the middle of
    // the walk ends it with the names found so far.
    std::map<std::string, std::string, std::less<>> out;
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return out;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
        fs::path rel = it->path().lexically_relative(root);
        std::string name = rel.generic_string();
        // The extension was just compared with ".json", so the last five characters are exactly
        // that.
        name.resize(name.size() - 5);
        out.emplace(name, prefix + rel.generic_string());
    }
    return out;
}

enum class FileKind { Scene, Template, Resource };

// Holds what one reading pass shares: the known names, the finished trees, and the scratch
// components and probe objects that setters are tried on. It keeps references to the asset lookup
// and the error list, so both must outlive it. Methods that return false or null have usually
// reported the reason or handed it back in ERR.
class Reader {
public:
    Reader(std::string dir, const AssetLookup& hasAsset, std::vector<DataError>& errors)
        : dir_(std::move(dir)), hasAsset_(hasAsset), errors_(errors) {}
    // Members would otherwise go in reverse order of declaration, the probe engine before
    // scratch_. A scratch component may still refer to a probe object that probeFits gave its
    // setter, so the components go while that engine exists.
    ~Reader() {
        scratch_.clear();
        probeEngine_.reset();
    }

    void run(Data& out) {
        std::error_code ec;
        if (!fs::is_directory(dir_, ec)) {
            report(dir_, "", "", "", "no such folder");
            return;
        }
        // Both lists come before any file is opened, since one template may refer to another, or
        // to a resource, that is read after it. Checking a name needs only the list, not the
        // file's contents.
        templateFiles_ = listNamed(fs::path(dir_) / "templates", "templates/");
        resourceFiles_ = listNamed(fs::path(dir_) / "resources", "resources/");
        std::vector<std::pair<std::string, std::string>> scenes;  // name, file
        // Comes before the templates, because their fields may name scenes and checkNamed looks in
        // sceneNames_.
        readSceneList(scenes);
        // out.templates gets an entry for each name even when its file fails to parse. Such an
        // entry has no roots, which templateRoot turns into null, so later steps pass over it
        // instead of reporting the name again.
        for (const auto& [name, file] : templateFiles_) readOneObjectFile(file, name, FileKind::Template, out.templates[name]);
        for (const auto& [name, file] : resourceFiles_) readOneObjectFile(file, name, FileKind::Resource, out.resources[name]);
        // templateRoot and resourceRoot read through this pointer, so nothing may call them
        // earlier. They are first needed by the steps that follow.
        data_ = &out;
        // Must run before resolveFile: the templates it marks are hidden by templateRoot, which
        // keeps the searches and counts below from going round in a ring.
        findInstanceCycles();
        for (auto& [name, f] : out.templates) resolveFile(f);
        for (auto& [name, f] : out.resources) resolveFile(f);
        // Scenes are read in the order of the list, which gives them their build numbers. Each can
        // be resolved at once, since the templates and resources it may refer to are complete.
        for (const auto& [name, file] : scenes) {
            SceneEntry entry;
            entry.name = name;
            readSceneFile(file, entry.content);
            resolveFile(entry.content);
            out.scenes.push_back(std::move(entry));
        }
        checkExpansion(out);
    }

private:
    void report(const std::string& file, std::string path, std::string component, std::string field,
                std::string message) {
        errors_.push_back({file, std::move(path), std::move(component), std::move(field), std::move(message)});
    }

    // Returns nothing when the file cannot be read or parsed, and the reasons are reported under
    // the file's own name. Callers only need to stop.
    std::optional<json> parseFile(const std::string& rel) {
        std::string error;
        auto text = readFileInFolder(dir_, rel, kFileLimits.maxBytes, error);
        if (!text) {
            report(rel, "", "", "", error);
            return std::nullopt;
        }
        std::vector<std::string> problems;
        auto j = parseJsonText(*text, kFileLimits, problems);
        for (auto& problem : problems) report(rel, "", "", "", std::move(problem));
        return j;
    }

    // Only the keys in ALLOWED; reports any other.
    bool checkKeys(const json& j, std::initializer_list<std::string_view> allowed, const std::string& file,
                   const std::string& path) {
        // Goes through the whole object, so one run reports each unknown key. Most callers ignore
        // the result and read on; readOverrides drops an entry with an unknown key.
        bool ok = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (std::find(allowed.begin(), allowed.end(), it.key()) != allowed.end()) continue;
            report(file, path, "", "", "unknown key " + quote(it.key()) + suggestion(it.key(), allowed));
            ok = false;
        }
        return ok;
    }

    // "generatedBy" names the generator that wrote the file, for the people reading it; the
    // loader only checks that it is a text.
    void checkGeneratedBy(const json& j, const std::string& file) {
        auto it = j.find("generatedBy");
        if (it != j.end() && !it->is_string()) report(file, "", "", "generatedBy", "expected a text, " + got(*it));
    }

    // Fills SCENES with the entries that can be read and sceneNames_ with the names that
    // references may use. The two differ: a scene whose file is not usable is in sceneNames_ only.
    void readSceneList(std::vector<std::pair<std::string, std::string>>& scenes) {
        const std::string list = "scenes.json";
        auto j = parseFile(list);
        if (!j) return;
        if (!j->is_object()) {
            report(list, "", "", "", "expected {\"scenes\": [...]}, " + got(*j));
            return;
        }
        checkKeys(*j, {"scenes"}, list, "");
        auto it = j->find("scenes");
        if (it == j->end() || !it->is_array()) {
            report(list, "", "", "scenes", it == j->end() ? "missing" : "expected a list of scene names, " + got(*it));
            return;
        }
        if (it->empty()) report(list, "", "", "scenes", "the list is empty: build number 0 is the start-up scene");
        std::map<std::string, size_t, std::less<>> seen;
        for (size_t i = 0; i < it->size(); ++i) {
            const json& e = (*it)[i];
            std::string where = "scenes[" + std::to_string(i) + "]";
            std::string name, file;
            // "Menu" alone means the file Menu.json. The object form {"name": "Menu", "file":
            // "ui/menu.json"} separates the two, and without "file" it falls back to the same
            // rule.
            if (e.is_string()) {
                name = e.get<std::string>();
                file = name + ".json";
            } else if (e.is_object()) {
                checkKeys(e, {"name", "file"}, list, where);
                auto n = e.find("name"), f = e.find("file");
                if (n == e.end() || !n->is_string()) {
                    report(list, where, "", "name", n == e.end() ? "missing" : "expected a text, " + got(*n));
                    continue;
                }
                name = n->get<std::string>();
                if (f == e.end()) file = name + ".json";
                else if (f->is_string()) file = f->get<std::string>();
                else {
                    report(list, where, "", "file", "expected a file name, " + got(*f));
                    continue;
                }
            } else {
                report(list, where, "", "", "expected a scene name or {\"name\": ..., \"file\": ...}, " + got(e));
                continue;
            }
            if (name.empty()) {
                report(list, where, "", "", "empty scene name");
                continue;
            }
            // emplace leaves an earlier entry alone, so prev still holds the first build number
            // and the message can give both.
            auto [prev, fresh] = seen.emplace(name, i);
            if (!fresh) {
                report(list, where, "", "",
                       "scene " + quote(name) + " is listed twice (build numbers " + std::to_string(prev->second) +
                           " and " + std::to_string(i) + ")");
                continue;
            }
            // Added before the file is checked. If the file turns out to be unusable, that is
            // reported once here, and fields that name the scene do not each add a "no scene"
            // error.
            sceneNames_.insert(name);
            // Normalising first brings any climb to the front: "a/../b.json" becomes "b.json" and
            // passes, while "a/../../b.json" becomes "../b.json" and is refused.
            fs::path normal = fs::path(file).lexically_normal();
            if (normal.is_absolute() || (!normal.empty() && *normal.begin() == "..")) {
                report(list, where, "", "", "scene " + quote(name) + ": the file " + quote(file) + " is outside the data folder");
                continue;
            }
            std::error_code ec;
            if (!fs::is_regular_file(fs::path(dir_) / file, ec)) {
                report(list, where, "", "", "scene " + quote(name) + ": no file " + quote(file));
                continue;
            }
            scenes.emplace_back(name, file);
        }
    }

    // The file name is set before parsing, as resolveFile and checkExpansion report under it even
    // if nothing else was read.
    void readSceneFile(const std::string& file, FileData& out) {
        out.file = file;
        auto j = parseFile(file);
        if (!j) return;
        if (!j->is_object()) {
            report(file, "", "", "", "expected {\"objects\": [...]}, " + got(*j));
            return;
        }
        checkKeys(*j, {"objects", "generatedBy"}, file, "");
        checkGeneratedBy(*j, file);
        auto it = j->find("objects");
        if (it == j->end() || !it->is_array()) {
            report(file, "", "", "objects", it == j->end() ? "missing" : "expected a list of objects, " + got(*it));
            return;
        }
        readObjectList(*it, out.roots, "", file, FileKind::Scene, true);
    }

    // Reads a template or resource file, which holds exactly one object. When the object cannot be
    // kept, OUT is left without roots, and that is how the later passes recognise a failed file.
    void readOneObjectFile(const std::string& file, const std::string& name, FileKind kind, FileData& out) {
        out.file = file;
        auto j = parseFile(file);
        if (!j) return;
        if (!j->is_object()) {
            report(file, "", "", "", "expected {\"object\": {...}}, " + got(*j));
            return;
        }
        checkKeys(*j, {"object", "generatedBy"}, file, "");
        checkGeneratedBy(*j, file);
        auto it = j->find("object");
        if (it == j->end() || !it->is_object()) {
            report(file, "", "", "object", it == j->end() ? "missing" : "expected one object, " + got(*it));
            return;
        }
        // Builder::build makes a template's root with createTemplate, which an instance would
        // bypass by being copied from another template. This rule also means that templateRoot
        // gives a plain object, so findChild and componentTypes need to look through one instance
        // at a time.
        if (it->contains("instance")) {
            report(file, "", "", "object", "the root of a template or resource is a plain object; put the instance below it");
            return;
        }
        // "enemies/Boss" gives "Boss", and a name without a slash is used whole.
        std::string defaultName = name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1);
        out.roots.emplace_back();
        if (!readObject(*it, out.roots.back(), "", 0, file, kind, true, &defaultName)) out.roots.clear();
    }

    void readObjectList(const json& list, std::vector<ObjectData>& out, const std::string& parentPath,
                        const std::string& file, FileKind kind, bool roots) {
        // Each object is filled in place at the end of OUT and taken off again if it cannot be
        // kept. The index passed on is the position in the JSON list, so a placeholder such as
        // "#2" points at the right entry even after earlier ones were dropped.
        out.reserve(list.size());
        for (size_t i = 0; i < list.size(); ++i) {
            out.emplace_back();
            if (!readObject(list[i], out.back(), parentPath, i, file, kind, roots, nullptr)) out.pop_back();
        }
    }

    // Reads one object; returns false when it cannot be kept at all (no usable name).
    bool readObject(const json& j, ObjectData& o, const std::string& parentPath, size_t index,
                    const std::string& file, FileKind kind, bool root, const std::string* defaultName) {
        auto join = [&](const std::string& n) { return parentPath.empty() ? n : parentPath + "/" + n; };
        // Stands in for a name that is absent or not usable, so the object still has a path in
        // messages and the rest of it can be checked.
        std::string placeholder = "#" + std::to_string(index);
        if (!j.is_object()) {
            report(file, join(placeholder), "", "", "expected an object {\"name\": ...}, " + got(j));
            return false;
        }
        // The instance and the name are taken before the loop over the keys. The default name
        // depends on the instance, and the loop needs the finished path and must know whether
        // "components" or "overrides" is allowed.
        auto inst = j.find("instance");
        bool isInstance = inst != j.end();
        if (isInstance && inst->is_string()) o.instance = inst->get<std::string>();
        auto nameIt = j.find("name");
        if (nameIt == j.end()) {
            // A file's root takes the name of the file, and an instance the last part of its
            // template's name: "ui/Button" gives "Button". Without a slash, rfind gives npos, and
            // npos + 1 wraps to 0, so the whole name is taken.
            if (defaultName) o.name = *defaultName;
            else if (!o.instance.empty()) o.name = o.instance.substr(o.instance.rfind('/') + 1);
            else {
                // An instance gets here only when its template name is empty or not a text. That
                // is reported further down, so a second message about the name is spared.
                if (!isInstance) report(file, join(placeholder), "", "name", "missing");
                o.name = placeholder;
            }
        } else if (!nameIt->is_string()) {
            report(file, join(placeholder), "", "name", "expected a text, " + got(*nameIt));
            o.name = placeholder;
        } else {
            o.name = nameIt->get<std::string>();
            // A "/" would split into two names in a path, and "." and ".." are steps there, so an
            // object with such a name could not be referred to.
            if (o.name.empty() || o.name == "." || o.name == ".." || o.name.find('/') != std::string::npos) {
                report(file, join(o.name.empty() ? placeholder : o.name), "", "name",
                       "a name is not empty, \".\" or \"..\" and has no \"/\" (paths are made of names), " +
                           got(*nameIt));
                o.name = placeholder;
            }
        }
        if (isInstance) {
            if (!inst->is_string()) {
                report(file, join(o.name), "", "instance", "expected a template name, " + got(*inst));
                return false;
            }
            // An unknown template drops the object with its overrides and children unread, since
            // there is nothing to check them against.
            if (!templateFiles_.count(o.instance)) {
                report(file, join(o.name), "", "instance",
                       "no template " + quote(o.instance) + suggestion(o.instance, keysOf(templateFiles_)));
                return false;
            }
        }
        const std::string path = join(o.name);

        // Each key stands alone: a bad value is reported and its field left unset, and the loop
        // goes on to the next. An optional left unset keeps the engine's default or, for an
        // instance, the template's value.
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const json& v = *it;
            if (key == "name" || key == "instance") continue;
            if (key == "tag") {
                if (v.is_string()) o.tag = v.get<std::string>();
                else report(file, path, "", key, "expected a text, " + got(v));
            } else if (key == "active") {
                if (v.is_boolean()) o.active = v.get<bool>();
                else report(file, path, "", key, "expected true or false, " + got(v));
            } else if (key == "layer") {
                // The parser stores whole numbers from 0 up as unsigned, so this test alone turns
                // away -1, 2.0 and texts. With 32 layers the highest one accepted is 31.
                if (v.is_number_unsigned() && v.get<uint64_t>() < kLayers) o.layer = static_cast<int>(v.get<uint64_t>());
                else report(file, path, "", key, "expected an integer 0.." + std::to_string(kLayers - 1) + ", " + got(v));
            } else if (key == "position" || key == "rotation" || key == "scale") {
                std::string err;
                Vector3 vec;
                if (!readVector(v, 3, vec, err)) report(file, path, "", key, err);
                else if (key == "position") o.position = vec;
                else if (key == "rotation") o.rotation = vec;
                else o.scale = vec;
            } else if (key == "persistent") {
                // Only true is restricted to the roots of a scene; false is accepted anywhere, as
                // it asks for nothing.
                if (!v.is_boolean()) report(file, path, "", key, "expected true or false, " + got(v));
                else if (kind != FileKind::Scene && v.get<bool>())
                    report(file, path, "", key, "only scene objects persist; mark the instance in the scene instead");
                else if (!root && v.get<bool>())
                    report(file, path, "", key, "only root objects persist (a whole tree survives the switch)");
                else o.persistent = v.get<bool>();
            } else if (key == "components") {
                if (isInstance) report(file, path, "", key, "an instance takes no components; add them to the template");
                else if (!v.is_array()) report(file, path, "", key, "expected a list of components, " + got(v));
                else readComponents(v, o, path, file);
            } else if (key == "overrides") {
                if (!isInstance) report(file, path, "", key, "only an instance overrides its template's fields");
                else if (!v.is_array()) report(file, path, "", key, "expected a list of overrides, " + got(v));
                else readOverrides(v, o, path, file);
            } else if (key == "children") {
                if (!v.is_array()) report(file, path, "", key, "expected a list of objects, " + got(v));
                else readObjectList(v, o.children, path, file, kind, false);
            } else {
                // Used only to suggest a near match for a mistyped key. A key added to the chain
                // above belongs here too, or it will not be suggested.
                static const std::vector<std::string_view> keys = {"name",       "tag",      "active",   "layer",
                                                                   "position",   "rotation", "scale",    "persistent",
                                                                   "components", "children", "instance", "overrides"};
                report(file, path, "", "", "unknown key " + quote(key) + suggestion(key, keys));
            }
        }
        return true;
    }

    template <class Map>
    static std::vector<std::string> keysOf(const Map& m) {
        std::vector<std::string> out;
        for (const auto& [k, v] : m) out.push_back(k);
        return out;
    }

    // Serves both vector kinds: N is 2 or 3, and with 2 the third component stays 0. OUT is
    // written only when each item has passed, so a failure leaves it as it was.
    static bool readVector(const json& v, size_t n, Vector3& out, std::string& err) {
        const char* shape = n == 2 ? "[x, y]" : "[x, y, z]";
        if (!v.is_array() || v.size() != n) {
            err = std::string("expected ") + shape + ", " + got(v);
            return false;
        }
        float xyz[3] = {0, 0, 0};
        for (size_t i = 0; i < n; ++i) {
            if (!v[i].is_number()) {
                err = std::string("expected ") + shape + " of numbers, item " + std::to_string(i) + " " + got(v[i]);
                return false;
            }
            double d = v[i].get<double>();
            if (!finiteFloat(d)) {
                err = "number out of range: " + v[i].dump();
                return false;
            }
            xyz[i] = static_cast<float>(d);
        }
        out = {xyz[0], xyz[1], xyz[2]};
        return true;
    }

    // A component of type T to try setters on. FRESH starts one over, so a component's
    // fields are checked from the type's defaults, not from what the last one set (a
    // struct checked as a whole sees only its own component's members).
    Component& scratch(const TypeInfo& t, bool fresh = false) {
        // The list holds one component per type and is searched in order. The returned reference
        // is to the component itself, which scratch_ only points to, so it survives growth of the
        // list; a later FRESH call for the same type replaces it.
        for (auto& [type, c] : scratch_)
            if (type == &t) {
                if (fresh) c = t.create();
                return *c;
            }
        scratch_.emplace_back(&t, t.create());
        return *scratch_.back().second;
    }

    // A registered type by name; an unknown one is reported with the nearest names.
    const TypeInfo* knownType(const std::string& typeName, const std::string& path, const std::string& file) {
        // The list of registered names is put together only on failure, for the suggestion. Null
        // tells the caller to skip the component or override, as its fields cannot be read without
        // a type.
        const TypeInfo* type = Registry::find(typeName);
        if (!type) {
            std::vector<std::string> names;
            for (const auto* t : Registry::all()) names.push_back(t->name);
            report(file, path, shortName(typeName), "", "unknown component type" + suggestion(typeName, names));
        }
        return type;
    }

    // "overrides": [{"path": "Cube/Mesh", "component": "MeshRenderer", "fields": {...}}]. The
    // fields are read like a component's; the path and the component are checked against the
    // template once every template is read (checkOverride).
    void readOverrides(const json& list, ObjectData& o, const std::string& path, const std::string& file) {
        for (size_t i = 0; i < list.size(); ++i) {
            const json& j = list[i];
            // Messages go by position until the path is known to be a text, and by the path after
            // that.
            std::string where = path + ": overrides[" + std::to_string(i) + "]";
            if (!j.is_object()) {
                report(file, where, "", "", "expected {\"path\": ..., \"component\": ..., \"fields\": {...}}, " + got(j));
                continue;
            }
            if (!checkKeys(j, {"path", "component", "fields"}, file, where)) continue;
            auto p = j.find("path"), c = j.find("component"), f = j.find("fields");
            if (p == j.end() || !p->is_string() || p->get_ref<const std::string&>().empty()) {
                report(file, where, "", "path", p == j.end() ? "missing" : "expected a path from the template's root, " + got(*p));
                continue;
            }
            OverrideData d;
            d.path = p->get<std::string>();
            where = path + ": override " + quote(d.path);
            // "Cube/Mesh" gives "Cube" and "Mesh". A slash at either end, or two in a row, gives
            // an empty segment, which the next check refuses.
            for (size_t start = 0;;) {
                size_t slash = d.path.find('/', start);
                d.segments.push_back(d.path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
                if (slash == std::string::npos) break;
                start = slash + 1;
            }
            if (std::any_of(d.segments.begin(), d.segments.end(),
                            [](const std::string& seg) { return seg.empty() || seg == "." || seg == ".."; })) {
                report(file, where, "", "path", "a path of names from the template's root (no empty names, \".\" or \"..\")");
                continue;
            }
            if (c == j.end() || !c->is_string()) {
                report(file, where, "", "component", c == j.end() ? "missing" : "expected a component type, " + got(*c));
                continue;
            }
            d.component.type = knownType(c->get<std::string>(), where, file);
            if (!d.component.type) continue;
            if (f == j.end() || !f->is_object()) {
                report(file, where, d.component.type->name, "fields",
                       f == j.end() ? "missing" : "expected {\"field\": value, ...}, " + got(*f));
                continue;
            }
            // Nothing is skipped, because here the type stands beside "fields" and not among them.
            // A field named "type" or "component" therefore needs no special treatment.
            readFields(*f, "", d.component, where, file);
            // component.enabled is true by default, so its value alone cannot tell "enabled": true
            // from no mention of it. The builder switches the copied component only when this is
            // set.
            d.setsEnabled = f->contains("enabled");
            o.overrides.push_back(std::move(d));
        }
    }

    // A faulty entry is reported and left out, and the others are still read, so components may
    // hold fewer entries than the JSON list.
    void readComponents(const json& list, ObjectData& o, const std::string& path, const std::string& file) {
        o.components.reserve(list.size());
        for (size_t i = 0; i < list.size(); ++i) {
            const json& c = list[i];
            if (!c.is_object()) {
                report(file, path, "", "components[" + std::to_string(i) + "]",
                       "expected {\"type\": ..., fields...}, " + got(c));
                continue;
            }
            // A type with a field named "type" is given by "component" instead, which frees the
            // key "type" for that field.
            const bool named = c.contains("component");
            const char* typeKey = named ? "component" : "type";
            auto typeIt = c.find(typeKey);
            if (typeIt == c.end() || !typeIt->is_string()) {
                report(file, path, "", "components[" + std::to_string(i) + "]",
                       typeIt == c.end() ? "missing \"type\""
                                         : "\"" + std::string(typeKey) + "\" expected a component type, " + got(*typeIt));
                continue;
            }
            const std::string& typeName = typeIt->get_ref<const std::string&>();
            const TypeInfo* type = knownType(typeName, path, file);
            if (!type) continue;
            if (std::find(std::begin(kSingleComponents), std::end(kSingleComponents), type->name) !=
                std::end(kSingleComponents)) {
                // Compares with the components kept so far, so the first one stays and later ones
                // are reported. If the first was itself dropped as faulty, the next one counts as
                // the first.
                bool twice = std::any_of(o.components.begin(), o.components.end(),
                                         [type](const ComponentData& d) { return d.type == type; });
                if (twice) {
                    report(file, path, typeName, "", "a second " + typeName + " on one object (one is allowed)");
                    continue;
                }
            }
            ComponentData d;
            d.type = type;
            readFields(c, typeKey, d, path, file);
            o.components.push_back(std::move(d));
        }
    }

    // The fields of C (every key but SKIP) into D, whose type is set; each checked by the
    // type's own setter from the type's defaults.
    void readFields(const json& c, std::string_view skip, ComponentData& d, const std::string& path,
                    const std::string& file) {
        const TypeInfo* type = d.type;
        const std::string& typeName = type->name;
        d.fields.reserve(c.size());
        // The scratch component starts from the defaults here and is shared by the fields below. A
        // setter that looks at other members thus sees what the earlier fields of this same
        // component have set.
        scratch(*type, true);
        for (auto it = c.begin(); it != c.end(); ++it) {
            const std::string& key = it.key();
            if (!skip.empty() && key == skip) continue;
            // "enabled" belongs to the component itself and not to the type's field list, so it is
            // taken before the lookup.
            if (key == "enabled") {
                if (it->is_boolean()) d.enabled = it->get<bool>();
                else report(file, path, typeName, key, "expected true or false, " + got(*it));
                continue;
            }
            const FieldInfo* f = type->field(key);
            if (!f) {
                // "enabled" is put among the candidates because it is not in type->fields, yet is
                // a valid key. With no near match, the message lists the type's fields instead.
                std::vector<std::string> names{"enabled"};
                for (const auto& fi : type->fields) names.push_back(fi.name);
                std::string hint = suggestion(key, names);
                if (hint.empty() && !type->fields.empty()) {
                    hint = " (" + typeName + " has";
                    for (size_t k = 0; k < type->fields.size(); ++k) hint += (k ? ", " : " ") + type->fields[k].name;
                    hint += ")";
                } else if (hint.empty()) {
                    hint = " (" + typeName + " has no fields)";
                }
                report(file, path, typeName, shortName(key), "unknown field" + hint);
                continue;
            }
            FieldData fd;
            fd.info = f;
            std::vector<uint32_t> where;
            std::string sub, err;
            if (!convert(*it, f->type, fd.value, where, fd.patches, sub, err)) {
                report(file, path, typeName, key + sub, err);
                continue;
            }
            // Object and asset slots are still null at this point, so the setter judges the plain
            // values only. Whether a reference suits its slot is decided in checkPatch, when the
            // target's components are known.
            std::string bad = f->set(scratch(*type), fd.value);
            if (!bad.empty()) {
                report(file, path, typeName, key, bad);
                continue;
            }
            d.fields.push_back(std::move(fd));
        }
    }

    // JSON to the value a field of type T takes. On failure ERR says what is wrong and
    // SUB where inside the value ("[2].target").
    bool convert(const json& j, const FieldType& t, FieldValue& v, std::vector<uint32_t>& where,
                 std::vector<Patch>& patches, std::string& sub, std::string& err) {
        // Calls itself for list items and struct members. WHERE holds the positions from the
        // field's value down to the current one, and a patch copies it; each level pushes its
        // position before the call and pops it after, on failure too. V is only partly filled when
        // the result is false, so the caller throws it away.
        v.kind = t.kind;
        // Sets the standard message and returns false, so a case can end with "return expected()".
        auto expected = [&] {
            err = "expected " + kindText(t) + ", " + got(j);
            return false;
        };
        switch (t.kind) {
        case FieldValue::Kind::Bool:
            if (!j.is_boolean()) return expected();
            v.boolean = j.get<bool>();
            return true;
        case FieldValue::Kind::Int:
            if (!j.is_number_integer()) return expected();
            // Integers above INT64_MAX are held as unsigned and would turn negative in the
            // conversion below: 9223372036854775808 would come out as the lowest int64_t.
            if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) {
                err = "integer out of range: " + j.dump();
                return false;
            }
            v.integer = j.get<int64_t>();
            return true;
        case FieldValue::Kind::Float:
            if (!j.is_number()) return expected();
            v.number = j.get<double>();
            if (!finiteFloat(v.number)) {
                err = "number out of range: " + j.dump();
                return false;
            }
            return true;
        case FieldValue::Kind::String:
            if (!j.is_string()) return expected();
            v.text = j.get<std::string>();
            if (!t.choices.empty() && std::find(t.choices.begin(), t.choices.end(), v.text) == t.choices.end()) {
                err = "unknown name " + quote(v.text) + suggestion(v.text, t.choices) + " (one of " +
                      joinedNames(t.choices) + ")";
                return false;
            }
            // A plain text field may still name a scene or an asset. t.detail says which, and an
            // empty detail passes at once.
            return checkNamed(t.detail, v.text, err);
        case FieldValue::Kind::Vector2:
        case FieldValue::Kind::Vector3:
            return readVector(j, t.kind == FieldValue::Kind::Vector2 ? 2 : 3, v.vector, err);
        // readColor fails in two ways. With ERR set, the message stands as it is; with ERR empty
        // the shape was wrong, and expected() supplies the message and the false result.
        case FieldValue::Kind::Color: return readColor(j, v.color, err) || (err.empty() && expected());
        case FieldValue::Kind::Object: {
            v.object = nullptr;
            if (j.is_null()) return true;
            // A reference is an object with a single key that tells its kind, so {"ref": "A",
            // "template": "B"} is refused rather than read as one of them.
            if (!j.is_object() || j.size() != 1) return expected();
            auto it = j.begin();
            if (!it->is_string()) {
                err = "\"" + it.key() + "\" expected a text, " + got(*it);
                return false;
            }
            Patch p;
            // The slot's value stays null, and the patch remembers where it is. slot points into
            // the registered type, which must therefore live as long as the data does; fits_ uses
            // the same pointer as a key.
            p.where = where;
            p.slot = &t;
            p.name = it->get<std::string>();
            if (it.key() == "ref") {
                p.kind = Patch::Kind::Path;
                // Only the form of the path is checked here. Its target may be an object that has
                // not been read yet, so checkPatch follows it later.
                if (!parsePath(p, err)) return false;
            } else if (it.key() == "template") {
                p.kind = Patch::Kind::Template;
                // The list of files is enough to check the name. A template whose own file is
                // broken passes here and is reported under that file.
                if (!templateFiles_.count(p.name)) {
                    err = "no template " + quote(p.name) + suggestion(p.name, keysOf(templateFiles_));
                    return false;
                }
            } else if (it.key() == "resource") {
                p.kind = Patch::Kind::Resource;
                if (!resourceFiles_.count(p.name)) {
                    err = "no resource " + quote(p.name) + suggestion(p.name, keysOf(resourceFiles_));
                    return false;
                }
            } else {
                return expected();
            }
            patches.push_back(std::move(p));
            return true;
        }
        case FieldValue::Kind::Asset: {
            v.asset = nullptr;
            if (j.is_null()) return true;
            if (!j.is_string()) return expected();
            v.text = j.get<std::string>();
            if (v.text.empty()) {
                err = "empty " + assetText(t.detail) + " name (null is none)";
                return false;
            }
            if (!checkNamed(t.detail, v.text, err)) return false;
            Patch p;
            p.kind = Patch::Kind::Asset;
            p.where = where;
            p.slot = &t;
            p.name = v.text;
            p.assetKind = t.detail;
            patches.push_back(std::move(p));
            return true;
        }
        // For a field that is a list of structs, the first member of the third item gets the
        // positions {2, 0}, which both setFields and checkCall follow through the nested lists.
        case FieldValue::Kind::List: {
            if (!j.is_array()) return expected();
            if (!t.element) {
                err = "the field's list has no element type";
                return false;
            }
            v.list.resize(j.size());
            for (size_t i = 0; i < j.size(); ++i) {
                where.push_back(static_cast<uint32_t>(i));
                bool ok = convert(j[i], *t.element, v.list[i], where, patches, sub, err);
                where.pop_back();
                if (!ok) {
                    // The text grows from the inside out: the struct puts ".target" in front of
                    // nothing, then the list puts "[2]" before it, giving "[2].target".
                    sub = "[" + std::to_string(i) + "]" + sub;
                    return false;
                }
            }
            return true;
        }
        // Only the members given in the JSON are stored, names[i] belonging to list[i]. A position
        // in WHERE therefore counts given members, not declared ones. As the parser keeps keys
        // sorted, {"target": ..., "method": ...} stores method at 0 and target at 1. Code that
        // needs the declared type must look it up by name, as memberOf does.
        case FieldValue::Kind::Struct: {
            if (!j.is_object() || !t.members) return expected();
            const auto& members = *t.members;
            v.list.reserve(j.size());
            v.names.reserve(j.size());
            for (auto it = j.begin(); it != j.end(); ++it) {
                auto m = std::find_if(members.begin(), members.end(),
                                      [&](const StructMember& sm) { return sm.name == it.key(); });
                if (m == members.end()) {
                    std::vector<std::string> names;
                    for (const auto& sm : members) names.push_back(sm.name);
                    std::string hint = suggestion(it.key(), names);
                    if (hint.empty()) {
                        hint = " (members:";
                        for (size_t k = 0; k < names.size(); ++k) hint += (k ? ", " : " ") + names[k];
                        hint += ")";
                    }
                    err = "unknown member " + quote(it.key()) + hint;
                    return false;
                }
                where.push_back(static_cast<uint32_t>(v.list.size()));
                v.names.push_back(m->name);
                v.list.emplace_back();
                bool ok = convert(*it, m->type, v.list.back(), where, patches, sub, err);
                where.pop_back();
                if (!ok) {
                    sub = "." + m->name + sub;
                    return false;
                }
            }
            return true;
        }
        }
        return expected();
    }

    // Returns false with ERR empty when the value has no colour shape at all, which makes the
    // caller describe the accepted forms. ERR is set when the shape is right but a digit or a
    // channel is not.
    static bool readColor(const json& j, Color& c, std::string& err) {
        if (j.is_string()) {
            const std::string& s = j.get_ref<const std::string&>();
            if (s.size() != 7 && s.size() != 9) return false;
            if (s[0] != '#') return false;
            int channel[4] = {0, 0, 0, 255};
            // "#FF8000" has seven characters, so k runs from 0 to 2 and gives 255, 128 and 0 while
            // alpha keeps its 255. With nine characters k reaches 3 and the alpha is read as well.
            for (size_t k = 0; k * 2 + 1 < s.size(); ++k) {
                int hi, lo;
                if (!hexDigit(s[1 + k * 2], hi) || !hexDigit(s[2 + k * 2], lo)) {
                    err = "bad colour " + quote(s) + ": expected hexadecimal digits";
                    return false;
                }
                channel[k] = hi * 16 + lo;
            }
            c = Color::rgba8(channel[0], channel[1], channel[2], channel[3]);
            return true;
        }
        if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
        float rgba[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) return false;
            double d = j[i].get<double>();
            // Channels in a list are fractions, unlike the two-digit form: [1, 0.5, 0] is accepted
            // and [255, 128, 0] is refused.
            if (!(d >= 0 && d <= 1)) {
                err = "colour channel " + j[i].dump() + " is outside 0..1";
                return false;
            }
            rgba[i] = static_cast<float>(d);
        }
        c = Color(rgba[0], rgba[1], rgba[2], rgba[3]);
        return true;
    }

    // A text naming an asset or a scene must name one that exists; empty is none.
    bool checkNamed(const std::string& kind, const std::string& name, std::string& err) {
        // KIND comes from the type's registration, not from the data. Without one the text is
        // free, and an empty name means that nothing is chosen.
        if (kind.empty() || name.empty()) return true;
        if (kind == "Operation" || kind == "OperationArgument") return true;  // checked with the call's target
        if (kind == "Scene") {
            if (sceneNames_.count(name)) return true;
            err = "no scene " + quote(name) + " in scenes.json" + suggestion(name, sceneNames_);
            return false;
        }
        if (kind == "Sprite" || kind == "Font" || kind == "AudioClip") {
            // Without a lookup function asset names cannot be checked, and each one is accepted.
            if (!hasAsset_ || hasAsset_(kind, name)) return true;
            err = "no " + assetText(kind) + " " + quote(name);
            return false;
        }
        // Reached when a type was registered with a kind that the tests above do not list. A new
        // kind has to be added there before data can use it.
        err = "unknown kind of name " + quote(kind);
        return false;
    }

    // Splits p.name into steps up and names down. "../../Panel/Title" gives fromSelf, ups 2 and
    // the segments Panel and Title; "./Mesh" gives fromSelf, ups 0 and Mesh; "Canvas/Panel" starts
    // at a root. A path that is not fromSelf always has at least one segment, which checkPatch and
    // resolvePath rely on when they read segments[0].
    static bool parsePath(Patch& p, std::string& err) {
        const std::string& s = p.name;
        if (s.empty()) {
            err = "empty path (null is no object)";
            return false;
        }
        if (s[0] == '/') {
            err = "bad path " + quote(s) + ": a path starts with a root object's name, \".\" or \"..\", not \"/\"";
            return false;
        }
        size_t start = 0;
        bool leading = true;
        // The bound includes s.size(), so "Panel/" goes round once more, finds an empty name after
        // the slash and is refused.
        while (start <= s.size()) {
            size_t slash = s.find('/', start);
            std::string seg = s.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            if (seg.empty()) {
                err = "bad path " + quote(s) + ": empty name between \"/\"";
                return false;
            }
            if (seg == "." || seg == "..") {
                // Once a name has been seen no step may follow, so "Panel/../Title" is refused. A
                // "." is accepted only as the very first step, but ".." may follow it or another
                // "..".
                if (!leading || (seg == "." && p.fromSelf)) {
                    err = "bad path " + quote(s) + ": \"" + seg + "\" only at the start";
                    return false;
                }
                p.fromSelf = true;
                if (seg == "..") ++p.ups;
            } else {
                leading = false;
                p.segments.push_back(std::move(seg));
            }
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
        return true;
    }

    // The one way to a template's contents for the later passes. Null means the template is
    // unknown, could not be read or is part of a cycle. Because cyclic ones are hidden, code that
    // follows instances through here comes to an end.
    const ObjectData* templateRoot(std::string_view name) const {
        if (cyclic_.count(std::string(name))) return nullptr;
        auto it = data_->templates.find(name);
        return it == data_->templates.end() || it->second.roots.empty() ? nullptr : &it->second.roots[0];
    }
    // Needs no test for cycles: an instance names a template, so nothing is ever copied from a
    // resource.
    const ObjectData* resourceRoot(std::string_view name) const {
        auto it = data_->resources.find(name);
        return it == data_->resources.end() || it->second.roots.empty() ? nullptr : &it->second.roots[0];
    }

    // A child by name as the built tree will have it: an instance's template children first.
    const ObjectData* findChild(const ObjectData& o, std::string_view name, int depth = 0) const {
        // Searching the template before the object's own children gives the same winner as
        // Builder's childNamed when two share a name, since the copy's children exist before the
        // added ones.
        if (!o.instance.empty() && depth < 64)
            if (const ObjectData* t = templateRoot(o.instance))
                if (const ObjectData* c = findChild(*t, name, depth + 1)) return c;
        for (const auto& c : o.children)
            if (c.name == name) return &c;
        return nullptr;
    }

    // Gathers the types an object will have when built: for an instance those of the template's
    // root, otherwise its own. Types may repeat when an object has two components of one type.
    void componentTypes(const ObjectData& o, std::vector<const TypeInfo*>& out, int depth = 0) const {
        if (!o.instance.empty() && depth < 64)
            if (const ObjectData* t = templateRoot(o.instance)) componentTypes(*t, out, depth + 1);
        for (const auto& c : o.components) out.push_back(c.type);
    }

    // Collects the templates named anywhere in the tree, each once, however many instances there
    // are. It does not go into those templates; callers do that by following the result from name
    // to name.
    static void instancesIn(const ObjectData& o, std::set<std::string>& out) {
        if (!o.instance.empty()) out.insert(o.instance);
        for (const auto& c : o.children) instancesIn(c, out);
    }

    // A template that contains an instance of itself, directly or through others, cannot be built.
    void findInstanceCycles() {
        // Maps each template to the templates it instances. One whose file failed has no roots and
        // so gets no entry, which is why the searches test for a name before following it.
        std::map<std::string, std::set<std::string>> uses;
        for (const auto& [name, f] : data_->templates)
            for (const auto& r : f.roots) instancesIn(r, uses[name]);
        std::map<std::string, int> group = cycleGroups(uses);
        std::map<int, int> groupSize;
        for (const auto& [name, g] : group) ++groupSize[g];
        for (const auto& [start, used] : uses) {
            const int g = group[start];
            // A group of one is a cycle only if the template names itself. Larger groups always
            // contain a ring through each of their members.
            if (groupSize[g] == 1 && !used.count(start)) continue;
            // Depth-first within the group for a way back to START; the stack is the chain.
            std::vector<std::pair<std::string, std::set<std::string>::const_iterator>> stack{{start, used.begin()}};
            std::set<std::string> visited;
            bool back = false;
            while (!stack.empty() && !back) {
                auto& [at, next] = stack.back();
                if (next == uses[at].end()) {
                    stack.pop_back();
                    continue;
                }
                // The iterator moves on before anything is pushed. emplace_back may move the
                // stack's entries, after which at and next would no longer refer to anything; TO
                // lies in the set and stays valid.
                const std::string& to = *next++;
                auto in = group.find(to);
                // A way back to START can only run through its own group, so leaving the group is
                // never worth following.
                if (in == group.end() || in->second != g) continue;
                if (to == start) back = true;
                else if (visited.insert(to).second) stack.emplace_back(to, uses[to].begin());
            }
            if (!back) continue;
            std::string text;
            // Entries that led nowhere were popped, so the stack is exactly the chain. If A
            // instances B and B instances A, the search from A ends with A and B on it, and the
            // text reads "A > B > A".
            for (const auto& [name, unused] : stack) text += name + " > ";
            text += start;
            // START has an entry in USES, which only templates with a root get, so roots[0]
            // exists.
            const ObjectData& root = data_->templates.find(start)->second.roots[0];
            report(templateFiles_[start], root.name, "", "", "the template contains an instance of itself (" + text + ")");
            // Marked only after its own chain is found. The search goes by USES and not by
            // templateRoot, so earlier marks do not hide a ring from the templates that follow.
            cyclic_.insert(start);
        }
    }

    // The strongly connected groups of templates by USES (Tarjan's, without recursion): the
    // templates of one group instance each other in a ring.
    static std::map<std::string, int> cycleGroups(std::map<std::string, std::set<std::string>>& uses) {
        // index is the order of discovery, low the smallest index known to be reachable through
        // templates still open, and open the ones not yet in a group. With A and B instancing each
        // other, A gets 0 and B gets 1; B sees A open and its low becomes 0, so B waits. A ends
        // with low equal to index, and both leave OPEN as one group.
        std::map<std::string, int> index, low, group;
        std::vector<std::string> open;
        std::set<std::string> isOpen;
        int counter = 0, groups = 0;
        for (const auto& [top, unused] : uses) {
            if (index.count(top)) continue;
            auto enter = [&](const std::string& v) {
                index[v] = low[v] = counter++;
                open.push_back(v);
                isOpen.insert(v);
            };
            enter(top);
            std::vector<std::pair<std::string, std::set<std::string>::const_iterator>> work{{top, uses[top].begin()}};
            while (!work.empty()) {
                auto& [at, next] = work.back();
                if (next != uses[at].end()) {
                    // As in findInstanceCycles, the step is taken before work can grow, since
                    // growth would invalidate at and next.
                    const std::string& w = *next++;
                    if (!uses.count(w)) continue;
                    if (!index.count(w)) {
                        enter(w);
                        work.emplace_back(w, uses[w].begin());
                    } else if (isOpen.count(w)) {
                        // Only open templates count. One that is already in a group cannot lead
                        // back here, or it would have stayed open.
                        low[at] = std::min(low[at], index[w]);
                    }
                    continue;
                }
                // A copy, because AT refers to the entry that the next line removes.
                std::string done = at;
                work.pop_back();
                // What a template can reach, the one that instances it can reach too, so low is
                // passed up on the way out. This stands in for the return of a recursive call.
                if (!work.empty()) low[work.back().first] = std::min(low[work.back().first], low[done]);
                // A smaller low means that some template found earlier belongs to the same group,
                // and that one will close it. Otherwise DONE was the group's first, and it and
                // what lies above it in OPEN form the group.
                if (low[done] != index[done]) continue;
                for (;;) {
                    std::string v = open.back();
                    open.pop_back();
                    isOpen.erase(v);
                    group[v] = groups;
                    if (v == done) break;
                }
                ++groups;
            }
        }
        return group;
    }

    // What a file or object becomes once its instances are copies of their templates: the
    // objects (counted up to one past the limit), the depth, and the templates the most
    // objects and the deepest tree come from.
    struct Expansion {
        uint64_t objects = 0;
        int depth = 0;
        std::string heaviest, deepest;
        uint64_t heaviestObjects = 0;
        int deepestDepth = 0;
        bool over() const { return objects > kMostObjects || depth > kDeepestObjects; }
        // BELOW is 1 when CHILD hangs under this object and 0 when it stands beside others as a
        // root of a file. Both counts are at most 1,000,001 before they are added, so the sum
        // cannot overflow however often templates multiply. On a tie the earlier template stays
        // the heaviest or the deepest.
        void add(const Expansion& child, int below) {
            objects = std::min(objects + child.objects, kMostObjects + 1);
            depth = std::max(depth, child.depth + below);
            if (child.heaviestObjects > heaviestObjects) {
                heaviestObjects = child.heaviestObjects;
                heaviest = child.heaviest;
            }
            if (child.deepestDepth > deepestDepth) {
                deepestDepth = child.deepestDepth;
                deepest = child.deepest;
            }
        }
    };

    // An instance starts from its template's totals instead of from 1, and its added children come
    // on top. With a template of a root and three children, 4 objects and depth 2, an instance
    // with one extra child gives 5 objects and still depth 2. When templateRoot gives null, the
    // instance counts as a single object.
    Expansion expansionOf(const ObjectData& o) {
        Expansion e;
        e.objects = 1;
        e.depth = 1;
        if (!o.instance.empty() && templateRoot(o.instance)) {
            const Expansion& t = templateExpansion(o.instance);
            e.objects = t.objects;
            e.depth = t.depth;
            e.heaviest = e.deepest = o.instance;
            e.heaviestObjects = t.objects;
            e.deepestDepth = t.depth;
        }
        for (const auto& c : o.children) e.add(expansionOf(c), 1);
        return e;
    }

    const Expansion& templateExpansion(const std::string& name) {
        // Each template is measured once. The entry is made before its value is worked out, and
        // that work may add others; a map does not move its entries, so IT and references returned
        // earlier stay valid. A cyclic template keeps the zeros.
        auto [it, fresh] = expansions_.try_emplace(name);
        if (fresh)
            if (const ObjectData* root = templateRoot(name)) it->second = expansionOf(*root);
        return it->second;
    }

    // "Big > Twice > Leaf": from START down the templates the most objects (or the deepest
    // tree) come from.
    std::string chainFrom(std::string start, bool byDepth) {
        // Each template leads on to the one that weighs most inside it, until one without
        // instances has no name to give. After twelve names the text ends in "...".
        std::string text;
        for (int shown = 0; !start.empty(); ++shown) {
            if (shown == 12) return text + " > ...";
            text += (shown ? " > " : "") + shortName(start);
            const Expansion& e = templateExpansion(start);
            start = byDepth ? e.deepest : e.heaviest;
        }
        return text;
    }

    // A scene, template or resource past the limits would exhaust memory or the stack when
    // built; a template is reported where the excess starts, not in each one above it.
    void checkExpansion(const Data& out) {
        auto check = [&](const std::string& file, const std::string& path, const std::string& what,
                         const Expansion& e, const std::string& self) {
            if (!e.over()) return;
            // When both limits are passed, the number of objects is the one reported.
            bool byDepth = e.objects <= kMostObjects;
            const std::string& from = byDepth ? e.deepest : e.heaviest;
            // If the heaviest or deepest template inside is itself over the limit, it gets its own
            // report and this one stays quiet. SELF is empty for scenes and resources, so those
            // are reported in any case.
            if (!self.empty() && !from.empty() && templateExpansion(from).over()) return;
            std::string chain = self.empty() ? chainFrom(from, byDepth)
                                             : shortName(self) + (from.empty() ? "" : " > " + chainFrom(from, byDepth));
            std::string excess = byDepth ? "nests objects deeper than " + std::to_string(kDeepestObjects)
                                         : "expands to more than " + std::to_string(kMostObjects) + " objects";
            report(file, path, "", "", what + " " + excess + " once its templates are copied" +
                                           (chain.empty() ? "" : " (" + chain + ")"));
        };
        // Counted from the templates no other one uses up, each after those it instances,
        // so no count recurses along a chain of templates (there may be thousands).
        std::map<std::string, std::set<std::string>> uses;
        for (const auto& [name, f] : out.templates)
            for (const auto& r : f.roots) instancesIn(r, uses[name]);
        std::set<std::string> started;
        for (const auto& [top, unused] : uses) {
            if (!started.insert(top).second) continue;
            std::vector<std::pair<std::string, std::set<std::string>::const_iterator>> stack{{top, uses[top].begin()}};
            while (!stack.empty()) {
                auto& [at, next] = stack.back();
                if (next == uses[at].end()) {
                    // Reached when the templates this one instances have been dealt with, so their
                    // totals are in expansions_ and expansionOf only looks them up. STARTED lets
                    // each template in once, which also stops the walk at a ring.
                    templateExpansion(at);
                    stack.pop_back();
                    continue;
                }
                const std::string& used = *next++;
                if (uses.count(used) && started.insert(used).second) stack.emplace_back(used, uses[used].begin());
            }
        }
        for (const auto& [name, f] : out.templates)
            if (!f.roots.empty() && !cyclic_.count(name))
                check(f.file, f.roots[0].name, "the template", templateExpansion(name), name);
        auto wholeFile = [&](const FileData& f) {
            Expansion e;
            // Roots stand side by side, so their objects add up while the depth is that of the
            // deepest one.
            for (const auto& r : f.roots) e.add(expansionOf(r), 0);
            return e;
        };
        for (const auto& [name, f] : out.resources) check(f.file, "", "the resource", wholeFile(f), "");
        for (const auto& s : out.scenes) check(s.content.file, "", "the scene", wholeFile(s.content), "");
    }

    void resolveFile(FileData& f) {
        std::vector<const ObjectData*> ancestors;
        for (auto& r : f.roots) resolveObject(f, r, ancestors, r.name);
    }

    // ANCESTORS runs from the file's root down to the parent of O. O joins it only for its
    // children, because for its own components one ".." means the parent. The overrides are
    // checked before that too, as the copy stands in the place of O.
    void resolveObject(FileData& f, ObjectData& o, std::vector<const ObjectData*>& ancestors, const std::string& path) {
        for (auto& c : o.components) checkPatches(f, o, ancestors, c, path);
        for (auto it = o.overrides.begin(); it != o.overrides.end();)
            if (checkOverride(f, o, ancestors, path, *it)) ++it;
            else it = o.overrides.erase(it);
        ancestors.push_back(&o);
        for (auto& ch : o.children) resolveObject(f, ch, ancestors, path + "/" + ch.name);
        ancestors.pop_back();
    }

    // The references in C's fields, on SELF, shown as PATH; a dangling one is reported and dropped.
    void checkPatches(const FileData& f, const ObjectData& self, const std::vector<const ObjectData*>& ancestors,
                      ComponentData& c, const std::string& path) {
        // Dropping a patch leaves its slot null and keeps the rest of the field. The message is
        // made before the erase, since it reads the patch that is about to go.
        for (auto& fd : c.fields)
            for (auto it = fd.patches.begin(); it != fd.patches.end();) {
                std::string err;
                if (checkPatch(f, self, ancestors, c, fd, *it, err)) {
                    ++it;
                    continue;
                }
                report(f.file, path, c.type->name, fd.info->name + subOf(fd, *it), err);
                it = fd.patches.erase(it);
            }
    }

    // An override of INSTANCE: its path names an object of the template, that object has the
    // component, and the references in its fields lead somewhere (a path from a root names a
    // root of this file, "." the overridden object, ".." goes up through the copy into the file).
    bool checkOverride(const FileData& f, const ObjectData& instance, std::vector<const ObjectData*>& ancestors,
                       const std::string& path, OverrideData& ov) {
        const ObjectData* target = templateRoot(instance.instance);
        if (!target) return false;  // reported with the template
        const std::string where = path + ": override " + quote(ov.path);
        const std::string& typeName = ov.component.type->name;
        // The path is given from the template's point of view. An instance renamed to "Box" is
        // still addressed as "Cube/Mesh" when the template's root is called Cube.
        if (ov.segments[0] != target->name) {
            report(f.file, where, "", "path", "the path starts at the template's root " + quote(target->name));
            return false;
        }
        // Each step down adds the object it leaves to ANCESTORS, so ".." in an overriding field
        // climbs inside the template first and then into this file. For "Cube/Mesh", one ".." is
        // Cube and two are the parent of the instance. The caller's list is cut back to this
        // length on each way out.
        const size_t depth = ancestors.size();
        for (size_t seg = 1; seg < ov.segments.size(); ++seg) {
            const ObjectData* next = findChild(*target, ov.segments[seg]);
            if (!next) {
                std::vector<std::string> names;
                for (const auto& ch : target->children) names.push_back(ch.name);
                report(f.file, where, "", "path", "no object in template " + quote(instance.instance) + ": " +
                                                      quote(target->name) + " has no child " + quote(ov.segments[seg]) +
                                                      suggestion(ov.segments[seg], names));
                ancestors.resize(depth);
                return false;
            }
            ancestors.push_back(target);
            target = next;
        }
        std::vector<const TypeInfo*> types;
        componentTypes(*target, types);
        bool has = std::find(types.begin(), types.end(), ov.component.type) != types.end();
        if (!has) {
            std::string list;
            for (const auto* t : types) list += (list.empty() ? "" : ", ") + t->name;
            report(f.file, where, typeName, "",
                   quote(ov.segments.back()) + " has no " + typeName + (list.empty() ? " (it has no components)" : " (it has " + list + ")"));
        } else {
            // The target is the template's own object standing in for the copy, so "." and paths
            // below it are followed in the template's tree.
            checkPatches(f, *target, ancestors, ov.component, where);
        }
        ancestors.resize(depth);
        return has;
    }

    // "[2].target" for a slot inside a list or struct.
    static std::string subOf(const FieldData& fd, const Patch& p) {
        // Follows the patch's positions through the value: a struct adds its member's name, a list
        // its index. Positions {2, 0} give "[2].target" when the struct's first given member is
        // target.
        std::string s;
        const FieldValue* v = &fd.value;
        for (uint32_t i : p.where) {
            if (v->kind == FieldValue::Kind::Struct) {
                s += '.';
                s += v->names[i];
            } else {
                s += '[';
                s += std::to_string(i);
                s += ']';
            }
            v = &v->list[i];
        }
        return s;
    }

    bool checkPatch(const FileData& f, const ObjectData& self, const std::vector<const ObjectData*>& ancestors,
                    const ComponentData& c, const FieldData& fd, const Patch& p, std::string& err) {
        const ObjectData* target = nullptr;
        std::string shown;
        switch (p.kind) {
        // The name was checked by checkNamed while the value was read.
        case Patch::Kind::Asset: return true;
        case Patch::Kind::Template:
            target = templateRoot(p.name);
            shown = "template " + quote(p.name);
            // Passing without an error avoids a second report; the patch stays, with nothing known
            // about its target.
            if (!target) return true;  // reported with the template
            break;
        case Patch::Kind::Resource:
            target = resourceRoot(p.name);
            shown = "resource " + quote(p.name);
            if (!target) return true;
            break;
        case Patch::Kind::Path: {
            shown = quote(p.name);
            size_t seg = 0;
            if (p.fromSelf) {
                // With the ancestors Canvas and Panel, ups 1 gives Panel, ups 2 gives Canvas, and
                // ups 3 is above the root.
                if (static_cast<size_t>(p.ups) > ancestors.size()) {
                    err = "no object " + shown + ": it goes above the root of the file";
                    return false;
                }
                target = p.ups == 0 ? &self : ancestors[ancestors.size() - static_cast<size_t>(p.ups)];
            } else {
                // Takes the first root with the name, the same choice as resolvePath makes when
                // the scene is built. A different rule here would check one object and connect
                // another.
                for (const auto& r : f.roots)
                    if (r.name == p.segments[0]) {
                        target = &r;
                        break;
                    }
                if (!target) {
                    std::vector<std::string> names;
                    for (const auto& r : f.roots) names.push_back(r.name);
                    err = "no object " + shown + ": there is no root object " + quote(p.segments[0]) +
                          suggestion(p.segments[0], names);
                    return false;
                }
                seg = 1;
            }
            for (; seg < p.segments.size(); ++seg) {
                const ObjectData* next = findChild(*target, p.segments[seg]);
                if (!next) {
                    std::vector<std::string> names;
                    for (const auto& ch : target->children) names.push_back(ch.name);
                    err = "no object " + shown + ": " + quote(target->name) + " has no child " +
                          quote(p.segments[seg]) + suggestion(p.segments[seg], names);
                    return false;
                }
                target = next;
            }
            break;
        }
        }
        std::vector<const TypeInfo*> types;
        componentTypes(*target, types);
        if (!checkCall(fd, p, types, shown, err)) return false;
        // An empty detail means that the slot takes any object. Otherwise the exact type name is
        // tried first, and only if no component has it are the setters asked, which also finds
        // types accepted under another name.
        if (p.slot->detail.empty()) return true;
        for (const auto* t : types)
            if (t->name == p.slot->detail) return true;
        for (const auto* t : types)
            if (probeFits(*c.type, fd, p, *t)) return true;
        const std::string& type = p.slot->detail;
        // The message shows the type without its namespace: "ui::Button" reads as "Button".
        size_t ns = type.rfind("::");
        err = shown + " has no " + (ns == std::string::npos ? type : type.substr(ns + 2));
        return false;
    }

    // A call in data (a struct with a target and an "Operation" member, such as a button's
    // click): the target must have the operation, and an operation that switches scenes
    // must switch to a scene of the list.
    bool checkCall(const FieldData& fd, const Patch& p, const std::vector<const TypeInfo*>& targetTypes,
                   const std::string& shown, std::string& err) {
        // A reference that is the whole field has no struct around it, so it cannot be part of a
        // call.
        if (p.where.empty()) return true;
        const FieldValue* v = &fd.value;
        const FieldType* t = &fd.info->type;
        // Walks value and declared type side by side and stops one position short of the slot, at
        // the struct that holds it. For the positions {2, 0} that is item 2 of the list.
        for (size_t k = 0; k + 1 < p.where.size(); ++k) {
            const uint32_t i = p.where[k];
            if (v->kind == FieldValue::Kind::Struct) {
                const StructMember* m = memberOf(*t, v->names[i]);
                if (!m) return true;
                t = &m->type;
            } else if (v->kind == FieldValue::Kind::List && t->element) {
                t = t->element.get();
            } else {
                return true;
            }
            v = &v->list[i];
        }
        // Only the member called "target" stands for the object of a call; other references in the
        // same struct pass.
        if (v->kind != FieldValue::Kind::Struct || v->names[p.where.back()] != "target") return true;
        const FieldValue *method = nullptr, *argument = nullptr;
        // The roles are told by the detail of the declared type, so the members themselves may
        // have any name.
        for (size_t i = 0; i < v->names.size(); ++i) {
            const StructMember* m = memberOf(*t, v->names[i]);
            if (m && m->type.detail == "Operation") method = &v->list[i];
            if (m && m->type.detail == "OperationArgument") argument = &v->list[i];
        }
        if (!method || method->text.empty()) return true;
        const OperationInfo* op = nullptr;
        std::vector<std::string> names;
        // The first component that has the operation decides. The names of all are collected for
        // the suggestion, should none have it.
        for (const TypeInfo* type : targetTypes) {
            for (const auto& o : type->operations) names.push_back(o.name);
            if (!op) op = type->operation(method->text);
        }
        if (!op) {
            err = shown + " has no operation " + quote(method->text) + suggestion(method->text, names);
            return false;
        }
        // An operation either has a fixed scene or takes it from the argument, which replaces the
        // fixed one when both are there. An empty name passes, as there is no scene to look up.
        std::string scene = op->switchesTo;
        if (op->sceneArgument && argument) scene = argument->text;
        if (scene.empty() || sceneNames_.count(scene)) return true;
        err = quote(method->text) + " switches to " + quote(scene) + ", which is not in scenes.json" +
              suggestion(scene, sceneNames_);
        return false;
    }

    static const StructMember* memberOf(const FieldType& t, const std::string& name) {
        if (!t.members) return nullptr;
        for (const auto& m : *t.members)
            if (m.name == name) return &m;
        return nullptr;
    }

    // Whether a component of type HAS, referred to, fits the slot: asks the field's own
    // setter with an object holding one such component.
    bool probeFits(const TypeInfo& owner, const FieldData& fd, const Patch& p, const TypeInfo& has) {
        // The answer depends on the slot's type and the component type, not on the particular
        // object, so it is kept under that pair and many references of one kind cost a single
        // trial.
        auto key = std::make_pair(p.slot, &has);
        auto cached = fits_.find(key);
        if (cached != fits_.end()) return cached->second;
        // The engine is made on the first need, so data whose slots name exact types never pays
        // for one.
        if (!probeEngine_) probeEngine_ = std::make_unique<Engine>();
        GameObject*& probe = probes_[&has];
        if (!probe) {
            probe = probeEngine_->createTemplate("probe");
            probe->addComponent(has);
        }
        // Copies only the branch that leads to the slot and puts the probe at its end. For the
        // positions {2, 0} the result is a list of one struct with one member. Other items are
        // left out, so they cannot be the reason for a refusal.
        std::function<FieldValue(const FieldValue&, size_t)> shape = [&](const FieldValue& v, size_t depth) {
            FieldValue out;
            out.kind = v.kind;
            if (depth == p.where.size()) {
                out.kind = FieldValue::Kind::Object;
                out.object = probe;
                return out;
            }
            uint32_t i = p.where[depth];
            if (v.kind == FieldValue::Kind::Struct) out.names = {v.names[i]};
            out.list.push_back(shape(v.list[i], depth + 1));
            return out;
        };
        // An empty answer from the setter means that it took the probe. The scratch component may
        // keep hold of it afterwards, which the destructor allows for.
        bool ok = fd.info->set(scratch(owner), shape(fd.value, 0)).empty();
        fits_[key] = ok;
        return ok;
    }

    std::string dir_;
    const AssetLookup& hasAsset_;
    std::vector<DataError>& errors_;
    // Null until run has read the templates and resources.
    Data* data_ = nullptr;
    std::map<std::string, std::string, std::less<>> templateFiles_, resourceFiles_;
    std::set<std::string, std::less<>> sceneNames_;
    std::set<std::string, std::less<>> cyclic_;
    // A map, because templateExpansion hands out references that must outlast later additions.
    std::map<std::string, Expansion, std::less<>> expansions_;
    std::vector<std::pair<const TypeInfo*, std::unique_ptr<Component>>> scratch_;
    std::unique_ptr<Engine> probeEngine_;
    std::map<const TypeInfo*, GameObject*> probes_;
    std::map<std::pair<const FieldType*, const TypeInfo*>, bool> fits_;
};

}  // namespace

bool readData(const std::string& dir, const AssetLookup& hasAsset, Data& out, std::vector<DataError>& errors) {
    // ERRORS may already hold entries from elsewhere, so success means that this call added none.
    // On false, OUT still holds whatever could be read and is not meant to be built.
    size_t before = errors.size();
    Reader(dir, hasAsset, errors).run(out);
    return errors.size() == before;
}

}  // namespace engine::data
