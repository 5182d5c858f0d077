// Broken data folders and the message each must give. Every case starts from a small good
// folder (two scenes, a template, a resource) and replaces or adds files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/platform/data/DataFixture.h"

using namespace datatest;

namespace {

// Writes data folders to disk, loads them and checks the exact errors, or the lack of them, that
// come back. Most tests put this good folder into a DataDir, replace or add a few files, then call
// GameData::load with testAssets() and read the DataError list it fills. The broken folders are
// entries of one table, kCases, run by a parameterised test, and the builder functions below
// produce the longer JSON texts. Each test calls registerTypes() first, since the JSON names
// component types such as Probe and Switcher.
const std::map<std::string, std::string> kGood = {
    {"scenes.json", R"({"scenes": ["Start", "Menu"]})"},
    {"Start.json", R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]}, {"name": "B"}]})"},
    {"Menu.json", R"({"generatedBy": "scenes/tools/any.py", "objects": []})"},
    {"templates/Cube.json", R"({"generatedBy": "scenes/tools/any.py", "object": {"name": "Cube", "children": [{"name": "Mesh"}]}})"},
    {"resources/UI/Loading.json", R"({"object": {"components": [{"type": "Canvas"}]}})"},
};

// Start.json with a button B whose click calls the Switcher on A with METHOD and ARGUMENT.
std::string buttonCall(const std::string& method, const std::string& argument = "-1") {
    // Both texts are spliced between quotes as they stand, so a quote or backslash in them would
    // break the JSON. The argument is written as a text even when it looks like a number: the
    // default gives "argument": "-1".
    return R"({"objects": [{"name": "A", "components": [{"type": "Switcher"}]},
        {"name": "B", "components": [{"type": "UIButton", "onClick": [
            {"target": {"ref": "A"}, "method": ")" + method + R"(", "argument": ")" + argument + R"("}]}]}]})";
}

// Start.json with object A holding a Probe with these fields, and an empty B.
std::string probeFields(const std::string& fields) {
    // The fields follow a comma, so the text must hold at least one member and no braces around
    // it: "n": 2.5 becomes {"type": "Probe", "n": 2.5}. B serves as a target for references and
    // has no components, which the case about a missing Holder relies on.
    return R"({"objects": [{"name": "A", "components": [{"type": "Probe", )" + fields + R"(}]}, {"name": "B"}]})";
}

// Start.json whose object A holds DEPTH objects inside one another.
std::string nestedChildren(int depth) {
    std::string s = R"({"objects": [)";
    // Each turn adds 27 characters and two levels of nesting, a brace and a bracket. With the
    // root's own two levels, 127 objects reach level 256, and the brace of the 128th is the first
    // too deep. It stands at column 13 + 127 * 27 + 1 = 3443, the column deep_scene expects, so a
    // change to this text moves that number.
    for (int i = 0; i < depth; ++i) s += R"({"name": "A", "children": [)";
    // Closes as many lists and objects as were opened, so the text is well-formed JSON and its
    // depth is the only thing wrong with it.
    for (int i = 0; i < depth; ++i) s += "]}";
    return s + "]}";
}

// Templates Tier00..Tier25, each holding two instances of the next, and Start.json holding
// one Tier00: 2^26 objects once copied.
std::map<std::string, std::string> doublingTemplates() {
    std::map<std::string, std::string> files;
    // Pads to two digits, so that the names sort in the order of their numbers: Tier09 comes
    // before Tier10.
    auto tier = [](int i) { return std::string(i < 10 ? "Tier0" : "Tier") + std::to_string(i); };
    for (int i = 0; i < 26; ++i) {
        // The last tier gets no children, which ends the chain. Tier k therefore expands to
        // 2^(26-k) - 1 objects: Tier06 gives 2^20 - 1 = 1048575, past the limit of 1000000, while
        // Tier07 gives 524287 and passes. That is why doubling_templates expects an error for
        // Tier06 and none for Tier07.
        std::string next = i == 25 ? "" : R"(, "children": [{"instance": ")" + tier(i + 1) + R"(", "name": "L"}, {"instance": ")" +
                                               tier(i + 1) + R"(", "name": "R"}])";
        files["templates/" + tier(i) + ".json"] = R"({"object": {"name": ")" + tier(i) + "\"" + next + "}}";
    }
    // Takes the place of the good Start.json, so the scene passes the limit as well and gives a
    // second error beside the template's.
    files["Start.json"] = R"({"objects": [{"instance": "Tier00"}]})";
    return files;
}

// Templates Chain0..Chain(COUNT-1) (numbers padded to one width), each one object holding
// an instance of the next.
std::map<std::string, std::string> chainedTemplates(int count) {
    std::map<std::string, std::string> files;
    // The width comes from the highest number, count - 1: 300 templates run to 299 and get three
    // digits, 10000 run to 9999 and get four.
    const size_t width = std::to_string(count - 1).size();
    auto name = [width](int i) {
        std::string n = std::to_string(i);
        // With width 3, 43 becomes Chain043. The subtraction is unsigned and must not go below
        // zero; it does not, because name(i + 1) is asked for only while i is below count - 1.
        return "Chain" + std::string(width - n.size(), '0') + n;
    };
    // Each template adds one object, so number k of count nests count - k objects once copied.
    // With 300, Chain044 nests exactly 256 and passes, and Chain043 nests 257 and is refused; with
    // 10000 the refused one is Chain9743. The objects are all named C, so in the errors only the
    // file name and the trail of names tell the templates apart.
    for (int i = 0; i < count; ++i)
        files["templates/" + name(i) + ".json"] =
            R"({"object": {"name": "C")" + (i == count - 1 ? "" : R"(, "children": [{"instance": ")" + name(i + 1) + "\"}]") + "}}";
    return files;
}

// Template Cube whose Mesh holds a Probe, and Start.json with A and an instance "Box" of it
// with these OVERRIDES.
std::map<std::string, std::string> overriding(const std::string& overrides) {
    // The overrides text is a whole JSON list, brackets included. This Cube replaces the good one
    // because its Mesh needs a Probe to override; its root has no components, and one case relies
    // on that. Paths start at the template's own root name, so the Mesh inside Box is reached as
    // Cube/Mesh, not Box/Mesh.
    return {{"templates/Cube.json", R"({"object": {"name": "Cube", "children": [{"name": "Mesh", "components": [{"type": "Probe"}]}]}})"},
            {"Start.json", R"({"objects": [{"name": "A"}, {"instance": "Cube", "name": "Box", "overrides": )" + overrides + "}]}"}};
}

// One override of Box's Cube/Mesh Probe with these FIELDS.
std::map<std::string, std::string> overridingProbe(const std::string& fields) {
    // Supplies the braces around the fields, so the text passed in is a bare list of members, as
    // for probeFields; here an empty one would still give valid JSON.
    return overriding(R"([{"path": "Cube/Mesh", "component": "Probe", "fields": {)" + fields + "}}]");
}

// Must stand above kCases: objects at namespace scope in one file that need code to build them are
// initialised from top to bottom, and the table copies this string and the next.
const std::string kLongName(1'000'000, 'x');
// Messages cut a long name to 61 characters and three dots, 64 in all, so a key of a million
// characters does not flood the output.
const std::string kLongShown = std::string(61, 'x') + "...";

// One broken folder with the complete list of its errors. The keys of files are paths relative to
// the folder, as in kGood: a key found there replaces that file, and another key adds one.
struct BrokenCase {
    // Also becomes part of the test's name, so it holds only letters, digits and underscores and
    // must differ from the names of the other cases.
    const char* name;
    std::map<std::string, std::string> files;  // replaced or added
    std::vector<std::string> expected;         // the errors' texts, in order
};

const BrokenCase kCases[] = {
    {"bad_json", {{"Start.json", "{\"objects\": [\n  {\"name\": \"A\",, }\n]}"}},
     {"Start.json: bad JSON at line 2, column 16: syntax error while parsing object key - unexpected ','; expected string literal"}},
    {"number_overflow", {{"Start.json", "{\"objects\": [\n {\"name\": \"A\", \"layer\": 1e999}]}"}},
     {"Start.json: bad JSON at line 2, column 25: number overflow parsing '1e999'"}},
    {"root_not_object", {{"Start.json", "[]"}}, {"Start.json: expected {\"objects\": [...]}, got a list of 0"}},
    {"unknown_file_key", {{"Start.json", R"({"objects": [], "objcts": []})"}},
     {"Start.json: unknown key \"objcts\" (did you mean \"objects\"?)"}},
    {"unknown_object_key", {{"Start.json", R"({"objects": [{"name": "A", "posiiton": [0, 0, 0]}]})"}},
     {"Start.json: A: unknown key \"posiiton\" (did you mean \"position\"?)"}},
    {"missing_name", {{"Start.json", R"({"objects": [{"name": "A", "children": [{"tag": "X"}]}]})"}},
     {"Start.json: A/#0: name: missing"}},
    {"name_with_slash", {{"Start.json", R"({"objects": [{"name": "A/B"}]})"}},
     {"Start.json: A/B: name: a name is not empty, \".\" or \"..\" and has no \"/\" (paths are made of names), got \"A/B\""}},
    {"bad_transform", {{"Start.json", R"({"objects": [{"name": "A", "position": [0, 1], "rotation": [0, "x", 0]}]})"}},
     {"Start.json: A: position: expected [x, y, z], got a list of 2",
      "Start.json: A: rotation: expected [x, y, z] of numbers, item 1 got \"x\""}},
    {"layer_out_of_range", {{"Start.json", R"({"objects": [{"name": "A", "layer": 32}]})"}},
     {"Start.json: A: layer: expected an integer 0..31, got 32"}},
    {"persistent_child", {{"Start.json", R"({"objects": [{"name": "A", "children": [{"name": "C", "persistent": true}]}]})"}},
     {"Start.json: A/C: persistent: only root objects persist (a whole tree survives the switch)"}},
    {"unknown_component", {{"Start.json", R"({"objects": [{"name": "A", "components": [{"type": "Probee"}]}]})"}},
     {"Start.json: A: Probee: unknown component type (did you mean \"Probe\"?)"}},
    {"component_without_type", {{"Start.json", R"({"objects": [{"name": "A", "components": [{"n": 1}]}]})"}},
     {"Start.json: A: components[0]: missing \"type\""}},
    // "component" names the type and leaves "type" to a field, which Probe lacks.
    {"type_as_field", {{"Start.json", R"({"objects": [{"name": "A", "components": [{"component": "Probe", "type": 1}]}]})"}},
     {"Start.json: A: Probe.type: unknown field (Probe has n, count, mode, speed, flag, label, sprite, nextScene, offset, size, tint, "
      "target, prefab, holder, collider, clip, targets, calls)"}},
    {"component_not_a_name", {{"Start.json", R"({"objects": [{"name": "A", "components": [{"component": 3}]}]})"}},
     {"Start.json: A: components[0]: \"component\" expected a component type, got 3"}},
    {"unknown_field", {{"Start.json", probeFields(R"("nn": 1)")}}, {"Start.json: A: Probe.nn: unknown field (did you mean \"n\"?)"}},
    {"unknown_field_lists_fields", {{"Start.json", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "colour": 1}]}]})"}},
     {"Start.json: A: Holder.colour: unknown field (Holder has value)"}},
    {"wrong_type_int", {{"Start.json", probeFields(R"("n": "three")")}}, {"Start.json: A: Probe.n: expected an integer, got \"three\""}},
    {"fraction_for_int", {{"Start.json", probeFields(R"("n": 2.5)")}}, {"Start.json: A: Probe.n: expected an integer, got 2.5"}},
    {"int_out_of_range", {{"Start.json", probeFields(R"("n": 3000000000)")}}, {"Start.json: A: Probe.n: integer out of range"}},
    {"float_out_of_range", {{"Start.json", probeFields(R"("speed": 1e39)")}}, {"Start.json: A: Probe.speed: number out of range: 1e+39"}},
    {"nan_as_text", {{"Start.json", probeFields(R"("speed": "NaN")")}}, {"Start.json: A: Probe.speed: expected a number, got \"NaN\""}},
    // Enumerations by name only: a number means different values in different enumerations.
    {"enum_unknown_name", {{"Start.json", probeFields(R"("mode": "Peelin")")}},
     {"Start.json: A: Probe.mode: unknown name \"Peelin\" (did you mean \"Peeling\"?) (one of Still, Peeling, Eating)"}},
    {"enum_number", {{"Start.json", probeFields(R"("mode": 1)")}},
     {"Start.json: A: Probe.mode: expected one of Still, Peeling, Eating, got 1"}},
    {"enum_in_a_template", {{"templates/Cube.json", R"({"object": {"name": "Cube", "components": [{"type": "Probe", "mode": "eating"}]}})"}},
     {"templates/Cube.json: Cube: Probe.mode: unknown name \"eating\" (did you mean \"Eating\"?) (one of Still, Peeling, Eating)"}},
    // Fields that size work declare their range; the ends pass, one past them does not.
    {"count_past_its_range", {{"Start.json", probeFields(R"("count": 2147483647)")}},
     {"Start.json: A: Probe.count: expected 0..500, got 2147483647"}},
    {"count_below_its_range", {{"Start.json", probeFields(R"("count": -1)")}}, {"Start.json: A: Probe.count: expected 0..500, got -1"}},
    {"size_past_its_range", {{"Start.json", probeFields(R"("size": [3, 1e6])")}}, {"Start.json: A: Probe.size: y: expected 0..1000, got 1000000"}},
    {"wrong_type_bool", {{"Start.json", probeFields(R"("flag": 1)")}}, {"Start.json: A: Probe.flag: expected true or false, got 1"}},
    {"enabled_not_bool", {{"Start.json", probeFields(R"("enabled": "no")")}}, {"Start.json: A: Probe.enabled: expected true or false, got \"no\""}},
    {"vector_length", {{"Start.json", probeFields(R"("size": [1, 2, 3])")}}, {"Start.json: A: Probe.size: expected [x, y], got a list of 3"}},
    {"colour_digits", {{"Start.json", probeFields(R"("tint": "#12345G")")}},
     {"Start.json: A: Probe.tint: bad colour \"#12345G\": expected hexadecimal digits"}},
    {"colour_channel", {{"Start.json", probeFields(R"("tint": [1, 0.5, 2])")}}, {"Start.json: A: Probe.tint: colour channel 2 is outside 0..1"}},
    {"colour_shape", {{"Start.json", probeFields(R"("tint": "red")")}},
     {"Start.json: A: Probe.tint: expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a], got \"red\""}},
    {"reference_shape", {{"Start.json", probeFields(R"("target": "B")")}},
     {"Start.json: A: Probe.target: expected {\"ref\": PATH}, {\"template\": NAME}, {\"resource\": NAME} or null, got \"B\""}},
    {"dangling_root", {{"Start.json", probeFields(R"("target": {"ref": "b/C"})")}},
     {"Start.json: A: Probe.target: no object \"b/C\": there is no root object \"b\" (did you mean \"B\"?)"}},
    {"dangling_child", {{"Start.json", probeFields(R"("target": {"ref": "B/C"})")}},
     {"Start.json: A: Probe.target: no object \"B/C\": \"B\" has no child \"C\""}},
    {"above_root", {{"Start.json", probeFields(R"("target": {"ref": "../.."})")}},
     {"Start.json: A: Probe.target: no object \"../..\": it goes above the root of the file"}},
    {"leading_slash", {{"Start.json", probeFields(R"("target": {"ref": "/B"})")}},
     {"Start.json: A: Probe.target: bad path \"/B\": a path starts with a root object's name, \".\" or \"..\", not \"/\""}},
    {"dot_inside_path", {{"Start.json", probeFields(R"("target": {"ref": "B/../A"})")}},
     {"Start.json: A: Probe.target: bad path \"B/../A\": \"..\" only at the start"}},
    {"unknown_template", {{"Start.json", probeFields(R"("prefab": {"template": "Cub"})")}},
     {"Start.json: A: Probe.prefab: no template \"Cub\" (did you mean \"Cube\"?)"}},
    {"unknown_resource", {{"Start.json", probeFields(R"("prefab": {"resource": "UI/Loadin"})")}},
     {"Start.json: A: Probe.prefab: no resource \"UI/Loadin\" (did you mean \"UI/Loading\"?)"}},
    {"unknown_instance", {{"Start.json", R"({"objects": [{"instance": "Cubes", "name": "C"}]})"}},
     {"Start.json: C: instance: no template \"Cubes\" (did you mean \"Cube\"?)"}},
    {"unnamed_unknown_instance", {{"Start.json", R"({"objects": [{"name": "A", "children": [{"instance": "UI/Bar"}]}]})"}},
     {"Start.json: A/Bar: instance: no template \"UI/Bar\""}},
    {"instance_with_components", {{"Start.json", R"({"objects": [{"instance": "Cube", "components": []}]})"}},
     {"Start.json: Cube: components: an instance takes no components; add them to the template"}},
    {"component_reference_wrong_type", {{"Start.json", probeFields(R"("holder": {"ref": "B"})")}},
     {"Start.json: A: Probe.holder: \"B\" has no Holder"}},
    {"base_reference_wrong_type", {{"Start.json", probeFields(R"("collider": {"ref": "."})")}},
     {"Start.json: A: Probe.collider: \".\" has no Collider"}},
    {"template_reference_wrong_type", {{"Start.json", probeFields(R"("holder": {"template": "Cube"})")}},
     {"Start.json: A: Probe.holder: template \"Cube\" has no Holder"}},
    {"unknown_sprite", {{"Start.json", probeFields(R"("sprite": "coins")")}}, {"Start.json: A: Probe.sprite: no sprite \"coins\""}},
    {"unknown_clip", {{"Start.json", probeFields(R"("clip": "clack")")}}, {"Start.json: A: Probe.clip: no audio clip \"clack\""}},
    {"clip_not_text", {{"Start.json", probeFields(R"("clip": 3)")}}, {"Start.json: A: Probe.clip: expected the name of an audio clip or null, got 3"}},
    {"unknown_font", {{"Start.json", R"({"objects": [{"name": "A", "components": [{"type": "UIText", "font": "Bod"}]}]})"}},
     {"Start.json: A: UIText.font: no font \"Bod\""}},
    {"unknown_scene_name", {{"Start.json", probeFields(R"("nextScene": "Menuu")")}},
     {"Start.json: A: Probe.nextScene: no scene \"Menuu\" in scenes.json (did you mean \"Menu\"?)"}},
    {"list_item", {{"Start.json", probeFields(R"("targets": [{"ref": "B"}, 7])")}},
     {"Start.json: A: Probe.targets[1]: expected {\"ref\": PATH}, {\"template\": NAME}, {\"resource\": NAME} or null, got 7"}},
    {"list_dangling_item", {{"Start.json", probeFields(R"("targets": [{"ref": "B"}, {"ref": "C"}])")}},
     {"Start.json: A: Probe.targets[1]: no object \"C\": there is no root object \"C\""}},
    {"struct_unknown_member", {{"Start.json", probeFields(R"("calls": [{"target": null, "methd": "Go"}])")}},
     {"Start.json: A: Probe.calls[0]: unknown member \"methd\" (did you mean \"method\"?)"}},
    {"struct_member_type", {{"Start.json", probeFields(R"("calls": [{"method": 3}])")}},
     {"Start.json: A: Probe.calls[0].method: expected a text, got 3"}},
    {"struct_dangling_target", {{"Start.json", probeFields(R"("calls": [{"target": {"ref": "Nope"}, "method": "Go"}])")}},
     {"Start.json: A: Probe.calls[0].target: no object \"Nope\": there is no root object \"Nope\""}},
    {"struct_not_object", {{"Start.json", probeFields(R"("calls": ["Go"])")}},
     {"Start.json: A: Probe.calls[0]: expected an object of members (target, method, arg), got \"Go\""}},
    {"button_unknown_operation", {{"Start.json", buttonCall("GoMenuu")}},
     {"Start.json: B: UIButton.onClick[0].target: \"A\" has no operation \"GoMenuu\" (did you mean \"GoMenu\"?)"}},
    {"button_switches_to_missing_scene", {{"Start.json", buttonCall("GoLost")}},
     {"Start.json: B: UIButton.onClick[0].target: \"GoLost\" switches to \"Lost\", which is not in scenes.json"}},
    {"button_argument_names_missing_scene", {{"Start.json", buttonCall("Go", "Menuu")}},
     {"Start.json: B: UIButton.onClick[0].target: \"Go\" switches to \"Menuu\", which is not in scenes.json (did you mean \"Menu\"?)"}},
    {"second_camera", {{"Start.json", R"({"objects": [{"name": "A", "components": [{"type": "Camera"}, {"type": "Camera"}]}]})"}},
     {"Start.json: A: Camera: a second Camera on one object (one is allowed)"}},
    {"second_rect_transform", {{"Start.json", R"({"objects": [{"name": "A", "components": [{"type": "RectTransform"}, {"type": "UIImage"}, {"type": "RectTransform"}]}]})"}},
     {"Start.json: A: RectTransform: a second RectTransform on one object (one is allowed)"}},
    {"duplicate_scene", {{"scenes.json", R"({"scenes": ["Start", "Menu", "Start"]})"}},
     {"scenes.json: scenes[2]: scene \"Start\" is listed twice (build numbers 0 and 2)"}},
    {"missing_scene_file", {{"scenes.json", R"({"scenes": ["Start", "Menu", "Ghost Town"]})"}},
     {"scenes.json: scenes[2]: scene \"Ghost Town\": no file \"Ghost Town.json\""}},
    {"empty_scene_list", {{"scenes.json", R"({"scenes": []})"}},
     {"scenes.json: scenes: the list is empty: build number 0 is the start-up scene"}},
    {"scene_entry_shape", {{"scenes.json", R"({"scenes": ["Start", 4]})"}},
     {"scenes.json: scenes[1]: expected a scene name or {\"name\": ..., \"file\": ...}, got 4"}},
    {"template_cycle", {{"templates/Loop.json", R"({"object": {"name": "Loop", "children": [{"instance": "Knot"}]}})"},
                        {"templates/Knot.json", R"({"object": {"children": [{"instance": "Loop"}]}})"}},
     {"templates/Knot.json: Knot: the template contains an instance of itself (Knot > Loop > Knot)",
      "templates/Loop.json: Loop: the template contains an instance of itself (Loop > Knot > Loop)"}},
    {"template_root_instance", {{"templates/Big.json", R"({"object": {"instance": "Cube"}})"}},
     {"templates/Big.json: object: the root of a template or resource is a plain object; put the instance below it"}},
    {"template_persistent", {{"templates/Big.json", R"({"object": {"persistent": true}})"}},
     {"templates/Big.json: Big: persistent: only scene objects persist; mark the instance in the scene instead"}},
    {"resource_error", {{"resources/UI/Loading.json", R"({"object": {"components": [{"type": "Canvas", "sortingOrder": true}]}})"}},
     {"resources/UI/Loading.json: Loading: Canvas.sortingOrder: expected an integer, got true"}},
    {"deep_scene", {{"Start.json", nestedChildren(10'000)}},
     {"Start.json: nesting deeper than 256 at line 1, column 3443"}},
    {"deep_template", {{"templates/Cube.json", "{\"object\": " + std::string(20'000, '[') + std::string(20'000, ']') + "}"}},
     {"templates/Cube.json: nesting deeper than 256 at line 1, column 267"}},
    {"duplicate_key", {{"Start.json", "{\"objects\": [{\"name\": \"A\",\n  \"\\u006eame\": \"B\"}],\n \"objects\": []}"}},
     {"Start.json: duplicate key \"name\" at line 2, column 3 (first at line 1, column 15)",
      "Start.json: duplicate key \"objects\" at line 3, column 2 (first at line 1, column 2)"}},
    {"doubling_templates", doublingTemplates(),
     {"templates/Tier06.json: Tier06: the template expands to more than 1000000 objects once its templates are copied "
      "(Tier06 > Tier07 > Tier08 > Tier09 > Tier10 > Tier11 > Tier12 > Tier13 > Tier14 > Tier15 > Tier16 > Tier17 > Tier18 > ...)",
      "Start.json: the scene expands to more than 1000000 objects once its templates are copied "
      "(Tier00 > Tier01 > Tier02 > Tier03 > Tier04 > Tier05 > Tier06 > Tier07 > Tier08 > Tier09 > Tier10 > Tier11 > ...)"}},
    {"long_template_chain", chainedTemplates(10'000),
     {"templates/Chain9743.json: C: the template nests objects deeper than 256 once its templates are copied "
      "(Chain9743 > Chain9744 > Chain9745 > Chain9746 > Chain9747 > Chain9748 > Chain9749 > Chain9750 > "
      "Chain9751 > Chain9752 > Chain9753 > Chain9754 > Chain9755 > ...)"}},
    {"chained_templates", chainedTemplates(300),
     {"templates/Chain043.json: C: the template nests objects deeper than 256 once its templates are copied "
      "(Chain043 > Chain044 > Chain045 > Chain046 > Chain047 > Chain048 > Chain049 > Chain050 > Chain051 > Chain052 > "
      "Chain053 > Chain054 > Chain055 > ...)"}},
    // Overrides: the path, the component and each field are checked like any field.
    {"override_unknown_path", overriding(R"([{"path": "Cube/Mesj", "component": "Probe", "fields": {"n": 1}}])"),
     {"Start.json: Box: override \"Cube/Mesj\": path: no object in template \"Cube\": \"Cube\" has no child \"Mesj\" (did you mean \"Mesh\"?)"}},
    {"override_path_not_from_root", overriding(R"([{"path": "Mesh", "component": "Probe", "fields": {}}])"),
     {"Start.json: Box: override \"Mesh\": path: the path starts at the template's root \"Cube\""}},
    {"override_bad_path", overriding(R"([{"path": "Cube//Mesh", "component": "Probe", "fields": {}}])"),
     {"Start.json: Box: override \"Cube//Mesh\": path: a path of names from the template's root (no empty names, \".\" or \"..\")"}},
    {"override_component_not_there", overriding(R"([{"path": "Cube/Mesh", "component": "Holder", "fields": {"value": 2}},
                                                    {"path": "Cube", "component": "Probe", "fields": {}}])"),
     {"Start.json: Box: override \"Cube/Mesh\": Holder: \"Mesh\" has no Holder (it has Probe)",
      "Start.json: Box: override \"Cube\": Probe: \"Cube\" has no Probe (it has no components)"}},
    {"override_unknown_component", overriding(R"([{"path": "Cube/Mesh", "component": "Probee", "fields": {}}])"),
     {"Start.json: Box: override \"Cube/Mesh\": Probee: unknown component type (did you mean \"Probe\"?)"}},
    {"override_unknown_field", overridingProbe(R"("nn": 1)"),
     {"Start.json: Box: override \"Cube/Mesh\": Probe.nn: unknown field (did you mean \"n\"?)"}},
    {"override_field_type", overridingProbe(R"("n": "three", "flag": 1)"),
     {"Start.json: Box: override \"Cube/Mesh\": Probe.flag: expected true or false, got 1",
      "Start.json: Box: override \"Cube/Mesh\": Probe.n: expected an integer, got \"three\""}},
    {"override_out_of_range", overridingProbe(R"("count": 501)"),
     {"Start.json: Box: override \"Cube/Mesh\": Probe.count: expected 0..500, got 501"}},
    {"override_dangling_reference", overridingProbe(R"("target": {"ref": "Nope"}, "holder": {"ref": "."})"),
     {"Start.json: Box: override \"Cube/Mesh\": Probe.holder: \".\" has no Holder",
      "Start.json: Box: override \"Cube/Mesh\": Probe.target: no object \"Nope\": there is no root object \"Nope\""}},
    {"override_shape", overriding(R"([{"path": "Cube/Mesh", "component": "Probe", "feilds": {}}, 3,
                                     {"path": "Cube/Mesh", "component": "Probe"}])"),
     {"Start.json: Box: overrides[0]: unknown key \"feilds\" (did you mean \"fields\"?)",
      "Start.json: Box: overrides[1]: expected {\"path\": ..., \"component\": ..., \"fields\": {...}}, got 3",
      "Start.json: Box: override \"Cube/Mesh\": Probe.fields: missing"}},
    {"overrides_on_a_plain_object", {{"Start.json", R"({"objects": [{"name": "A", "overrides": []}]})"}},
     {"Start.json: A: overrides: only an instance overrides its template's fields"}},
    {"generated_by_not_text", {{"Start.json", R"({"generatedBy": 1, "objects": []})"}},
     {"Start.json: generatedBy: expected a text, got 1"}},
    {"long_names", {{"Start.json", R"({"objects": [{"name": "A", ")" + kLongName + R"(": 1, "components": [{"type": ")" +
                                       kLongName + R"("}, {"type": "Probe", ")" + kLongName + R"(": 2}]}]})"}},
     {"Start.json: A: " + kLongShown + ": unknown component type",
      "Start.json: A: Probe." + kLongShown +
          ": unknown field (Probe has n, count, mode, speed, flag, label, sprite, nextScene, offset, size, tint, target, prefab, "
          "holder, collider, clip, targets, calls)",
      "Start.json: A: unknown key \"" + kLongShown + "\""}},
    {"scene_file_outside", {{"scenes.json", R"({"scenes": ["Start", "Menu", {"name": "Out", "file": "../../../etc/passwd"}, "../Up"]})"}},
     {"scenes.json: scenes[2]: scene \"Out\": the file \"../../../etc/passwd\" is outside the data folder",
      "scenes.json: scenes[3]: scene \"../Up\": the file \"../Up.json\" is outside the data folder"}},
    {"template_missing_object", {{"templates/Cube.json", R"({"objekt": {}})"}},
     {"templates/Cube.json: unknown key \"objekt\" (did you mean \"object\"?)", "templates/Cube.json: object: missing"}},
};

// GoogleTest finds this function through the type of its argument, so it must sit in the same
// namespace as BrokenCase. Without it a failing case would be printed as raw bytes instead of by
// its name.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class BrokenData : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenData, GivesItsMessage) {
    registerTypes();
    const BrokenCase& c = GetParam();
    DataDir dir;
    for (const auto& [rel, text] : kGood)
        if (!c.files.count(rel)) dir.write(rel, text);
    for (const auto& [rel, text] : c.files) dir.write(rel, text);
    engine::GameData data;
    std::vector<engine::DataError> errors;
    EXPECT_FALSE(data.load(dir.path(), testAssets(), errors));
    // The errors become texts first, so that one comparison covers their number, order and wording
    // and a failure prints both lists. An extra follow-on error fails a case just as a missing one
    // does.
    std::vector<std::string> texts;
    for (const auto& e : errors) texts.push_back(e.text());
    EXPECT_EQ(texts, c.expected) << joined(errors);
    // A failed load leaves no scene names behind, even where scenes.json itself is good, as in
    // bad_json.
    EXPECT_TRUE(data.sceneNames().empty());
}

// ValuesIn turns each entry of the table into a test of its own, and the lambda names it. A case
// then runs as Cases/BrokenData.GivesItsMessage/bad_json and can be picked alone with a filter.
INSTANTIATE_TEST_SUITE_P(Cases, BrokenData, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The ground the table stands on: since the untouched folder loads without an error, the errors of
// a case come from the files it replaced or added.
TEST(DataErrors, GoodFolderHasNone) {
    registerTypes();
    DataDir dir;
    for (const auto& [rel, text] : kGood) dir.write(rel, text);
    engine::GameData data;
    std::vector<engine::DataError> errors;
    EXPECT_TRUE(data.load(dir.path(), testAssets(), errors)) << joined(errors);
    // The names keep the order of scenes.json, which also sets the build numbers: Start is 0, the
    // start-up scene, and Menu is 1.
    EXPECT_EQ(data.sceneNames(), (std::vector<std::string>{"Start", "Menu"}));
}

// The counterpart of the range and enumeration cases in the table. count takes 0 and 500 here,
// while -1 and 501 are refused there; size takes both 0 and 1000. Unlike a Camera, a Probe may
// appear several times on one object, so three of them cover the values in one scene.
TEST(DataErrors, RangesAdmitTheirEndsAndEnumerationsEachName) {
    registerTypes();
    DataDir dir;
    for (const auto& [rel, text] : kGood) dir.write(rel, text);
    dir.write("Start.json", R"({"objects": [{"name": "A", "components": [
        {"type": "Probe", "count": 0, "size": [0, 1000], "mode": "Still"},
        {"type": "Probe", "count": 500, "mode": "Peeling"}, {"type": "Probe", "mode": "Eating"}]}]})");
    engine::GameData data;
    std::vector<engine::DataError> errors;
    ASSERT_TRUE(data.load(dir.path(), testAssets(), errors)) << joined(errors);
    engine::Engine e;
    // Must come before loadSceneNow, which asks the engine for the scene by its name.
    data.install(e);
    ASSERT_TRUE(e.loadSceneNow("Start"));
    auto probes = e.find("A")->getComponents<Probe>();
    // Guards the indexing below. The probes come in the order of the JSON, and the checks use that
    // to tell them apart: the one with 500 is the second.
    ASSERT_EQ(probes.size(), 3u);
    EXPECT_EQ(probes[1]->count, 500);
    EXPECT_EQ(probes[0]->size.y, 1000);
    EXPECT_EQ(probes[0]->mode, Probe::Mode::Still);
    EXPECT_EQ(probes[1]->mode, Probe::Mode::Peeling);
    EXPECT_EQ(probes[2]->mode, Probe::Mode::Eating);
}

TEST(DataErrors, ButtonCallsToSceneOfTheListPass) {
    registerTypes();
    // The two ways a click leads to a scene. GoMenu switches to a fixed one, and its argument,
    // "-1" by default, is not held against it. Go takes the scene from its argument, so "Start"
    // has to be in scenes.json. They mirror GoLost and Menuu in the table, which are refused.
    for (const std::string& start : {buttonCall("GoMenu"), buttonCall("Go", "Start")}) {
        DataDir dir;
        for (const auto& [rel, text] : kGood) dir.write(rel, text);
        dir.write("Start.json", start);
        engine::GameData data;
        std::vector<engine::DataError> errors;
        EXPECT_TRUE(data.load(dir.path(), testAssets(), errors)) << start << "\n" << joined(errors);
    }
}

TEST(DataErrors, EveryMistakeIsReportedNotOnlyTheFirst) {
    registerTypes();
    DataDir dir;
    for (const auto& [rel, text] : kGood) dir.write(rel, text);
    // Holds six mistakes: the tag, n, speed and target of A, the component type of B and the
    // unknown key of C. They sit at different depths and belong to different checks, so a check
    // that ended the walk at its first error would lower the count below.
    dir.write("Start.json", R"({"objects": [
        {"name": "A", "tag": 3, "components": [{"type": "Probe", "n": "x", "speed": true, "target": {"ref": "Z"}}]},
        {"name": "B", "components": [{"type": "Nope"}], "children": [{"name": "C", "colour": 1}]}]})");
    // The seventh mistake is in another file, so a broken scene must not keep the next one from
    // being checked. Cube is a good template, so the instance itself adds no error.
    dir.write("Menu.json", R"({"objects": [{"instance": "Cube", "name": "M", "position": "here"}]})");
    engine::GameData data;
    std::vector<engine::DataError> errors;
    EXPECT_FALSE(data.load(dir.path(), testAssets(), errors));
    EXPECT_EQ(errors.size(), 7u) << joined(errors);
    // Each error keeps its parts apart for tools that group them.
    ASSERT_FALSE(errors.empty());
    // Points into errors, which must stay unchanged from here on: adding to the vector could move
    // its elements and leave the pointer dangling.
    const engine::DataError* speed = nullptr;
    for (const auto& e : errors)
        if (e.field == "speed") speed = &e;
    ASSERT_NE(speed, nullptr) << joined(errors);
    EXPECT_EQ(speed->file, "Start.json");
    EXPECT_EQ(speed->objectPath, "A");
    EXPECT_EQ(speed->component, "Probe");
    // The message is the bare reason. text() puts the other parts in front of it, which for this
    // error gives "Start.json: A: Probe.speed: expected a number, got true".
    EXPECT_EQ(speed->message, "expected a number, got true");
}

TEST(DataErrors, MissingFolderAndSceneList) {
    registerTypes();
    engine::GameData data;
    std::vector<engine::DataError> errors;
    // A missing folder gives one error and no second one about scenes.json. The error names the
    // folder itself, as there is no file inside to name.
    EXPECT_FALSE(data.load("/nonexistent/pelvano-scenes", testAssets(), errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text(), "/nonexistent/pelvano-scenes: no such folder");

    DataDir dir;
    // An empty object is enough for a template, which then goes by the name of its file. The
    // missing scene list is thus the one thing wrong with this folder.
    dir.write("templates/Cube.json", R"({"object": {}})");
    // The same data and list are used again after a failed load; clearing the list makes the count
    // below speak of the second load alone.
    errors.clear();
    EXPECT_FALSE(data.load(dir.path(), testAssets(), errors));
    ASSERT_EQ(errors.size(), 1u) << joined(errors);
    EXPECT_EQ(errors[0].text(), "scenes.json: no such file");
}

// Files that are not what they seem: a FIFO would block the reader for ever, /dev/zero
// never ends, a link may lead out of the folder, and a huge file would be read whole.
TEST(DataErrors, OnlyRegularFilesOfTheFolderAreRead) {
    registerTypes();
    namespace fs = std::filesystem;
    // Must be filled before the table is built and live until the cases are done: link_out points
    // into it, and fs::canonical throws if the file does not exist.
    DataDir outside;
    outside.write("secret.json", R"({"object": {"name": "Secret"}})");
    struct Case {
        const char* name;
        // Puts the odd file into the folder. It is a std::function because the lambda of link_out
        // captures outside, and a lambda with captures does not convert to a plain function
        // pointer.
        std::function<void(const DataDir&)> make;
        std::string expected;
    };
    // Each entry spoils one thing. too_large pads a valid scene with 8 << 20 = 8388608 spaces, and
    // the 15 characters around them push it past the limit; spaces between brackets are fine in
    // JSON, so only the size is left to refuse. link_out expects the canonical path because the
    // message shows where the link ends once it is resolved.
    const Case cases[] = {
        {"fifo", [](const DataDir& d) { ASSERT_EQ(::mkfifo((d.path() + "/scenes.json").c_str(), 0600), 0); },
         "scenes.json: is not a regular file"},
        {"dev_zero", [](const DataDir& d) { fs::create_symlink("/dev/zero", d.path() + "/scenes.json"); },
         "scenes.json: leads outside the data folder (to /dev/zero)"},
        {"link_out",
         [&](const DataDir& d) {
             fs::create_symlink(outside.path() + "/secret.json", d.path() + "/templates/Secret.json");
         },
         "templates/Secret.json: leads outside the data folder (to " +
             fs::canonical(outside.path() + "/secret.json").string() + ")"},
        {"too_large",
         [](const DataDir& d) { d.write("Menu.json", R"({"objects": [)" + std::string(8 << 20, ' ') + "]}"); },
         "Menu.json: is larger than 8388608 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataDir dir;
        // fifo and dev_zero create scenes.json themselves, and neither mkfifo nor create_symlink
        // replaces an existing file, so the good one must not be written for them. The other two
        // cases need it, or the missing scene list would be an error too.
        for (const auto& [rel, text] : kGood)
            if (rel != "scenes.json" || std::string(c.name) == "link_out" || std::string(c.name) == "too_large")
                dir.write(rel, text);
        // Runs after the good files are written: link_out needs the templates folder to exist, and
        // too_large has to overwrite the good Menu.json rather than be overwritten by it.
        c.make(dir);
        engine::GameData data;
        std::vector<engine::DataError> errors;
        EXPECT_FALSE(data.load(dir.path(), testAssets(), errors));
        // Guards errors[0] below. As an ASSERT it leaves the whole test, so after a wrong count
        // the remaining cases do not run.
        ASSERT_EQ(errors.size(), 1u) << joined(errors);
        EXPECT_EQ(errors[0].text(), c.expected);
    }
    // A link that stays inside the folder is followed.
    DataDir dir;
    for (const auto& [rel, text] : kGood) dir.write(rel, text);
    // Box.json becomes a second name for Cube.json, so one file serves as two templates without a
    // complaint. The link is written as an absolute path, which is no reason to refuse it: what
    // counts is where it ends.
    fs::create_symlink(dir.path() + "/templates/Cube.json", dir.path() + "/templates/Box.json");
    engine::GameData data;
    std::vector<engine::DataError> errors;
    EXPECT_TRUE(data.load(dir.path(), testAssets(), errors)) << joined(errors);
}

}  // namespace
