// A good data folder loaded and installed into a real engine: objects, hierarchy,
// transforms, fields, references, instances, templates, resources and the scene list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/assets/Assets.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "tests/platform/data/DataFixture.h"

using namespace datatest;
using engine::GameObject;
using engine::Vector3;

namespace {

// Each test gets a fresh fixture, so its folder and GameData are its own. SetUp only writes files;
// nothing is read until loadInto, which leaves a test room to replace or add files first.
class SceneBuild : public ::testing::Test {
protected:
    void SetUp() override {
        registerTypes();
        // A plain string names both the scene and its file, so "GDPR Consent" is read from "GDPR
        // Consent.json". The object form separates the two: scene "Main Menu" comes from
        // menu.json.
        dir.write("scenes.json", R"({"scenes": ["Start", {"name": "Main Menu", "file": "menu.json"}, "GDPR Consent"]})");
        dir.write("GDPR Consent.json", R"({"objects": [{"name": "Consent"}]})");
        // Manager stands before World, so its references to "World/Track/Cube 2" point forward to
        // objects further down the file. A path such as "Main Camera" starts at a root of the
        // scene, while "." and "./Child" start at the object that holds the component.
        dir.write("Start.json", R"({"objects": [
          {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
           "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 6.4}]},
          {"name": "Manager", "persistent": true, "components": [{"type": "Probe",
             "n": 7, "speed": 2, "flag": true, "label": "hi", "sprite": "coin", "nextScene": "Main Menu",
             "offset": [1, 2, 3], "size": [4, 5], "tint": "#FF000080",
             "target": {"ref": "World/Track/Cube 2"}, "holder": {"ref": "World/Holder"},
             "collider": {"ref": "World/Track/Cube 2"}, "prefab": {"template": "Cube"}, "clip": "click",
             "targets": [{"ref": "Main Camera"}, null, {"ref": "./Child"}],
             "calls": [{"target": {"ref": "."}, "method": "Hit"}, {"method": "Miss", "arg": "-1"}]}],
           "children": [{"name": "Child"}]},
          {"name": "World", "layer": 3, "rotation": [0, 90, 0], "scale": [2, 2, 2], "children": [
            {"name": "Holder", "active": false, "components": [{"type": "Holder", "value": 5, "enabled": false}]},
            {"name": "Track", "children": [
              {"instance": "Cube", "name": "Cube 1", "position": [0, 0, 1]},
              {"instance": "Cube", "name": "Cube 2", "position": [0, 0, 2], "tag": "Special",
               "children": [{"name": "Extra", "components": [{"type": "Probe", "target": {"ref": "../Mesh"}}]}]}]}]}]})");
        dir.write("menu.json", R"({"objects": [{"name": "Menu", "components": [{"type": "Probe",
             "prefab": {"resource": "UI/Loading"}, "target": {"ref": "Menu/Panel/Button"}}],
             "children": [{"name": "Panel", "children": [{"name": "Button"}]}]}]})");
        // The position of 9, 9, 9 differs from those the scene gives its cubes, so a lost override
        // would show. The path "Cube/Mesh" starts with the template's own root name and has to
        // hold in copies that the scene renames, such as "Cube 2".
        dir.write("templates/Cube.json", R"({"object": {"name": "Cube", "tag": "Cube", "position": [9, 9, 9],
             "components": [{"type": "BoxCollider", "isTrigger": true},
                            {"type": "Probe", "n": 3, "target": {"ref": "Cube/Mesh"}, "calls": [{"target": {"ref": "./Mesh"}}]}],
             "children": [{"name": "Mesh"}]}})");
        // The root has no name here on purpose of the name test below, and it holds the Cube
        // template in two ways: as a reference in a field and as an instance among its children.
        dir.write("resources/UI/Loading.json", R"({"object": {"components": [{"type": "Probe", "prefab": {"template": "Cube"}}],
             "children": [{"name": "Bar"}, {"instance": "Cube"}]}})");
    }

    // The sprite and the clip are added before the load because load checks names in the data
    // against these assets. A failed ASSERT here leaves only this helper; the calling test carries
    // on with its own checks.
    void loadInto(engine::Engine& e) {
        e.assets().addSprite({"coin", "", 10, 10});
        e.assets().addClip(e.audio(), "click", 0.25f);
        std::vector<engine::DataError> errors;
        ASSERT_TRUE(data.load(dir.path(), e.assets(), errors)) << joined(errors);
        data.install(e);
    }

    DataDir dir;
    engine::GameData data;
};

// A scene's number is its place in scenes.json, counted from 0, whichever form the entry has.
TEST_F(SceneBuild, SceneListKeepsBuildNumbers) {
    engine::Engine e;
    loadInto(e);
    ASSERT_EQ(e.sceneCount(), 3);
    EXPECT_EQ(e.sceneName(0), "Start");
    EXPECT_EQ(e.sceneIndex("Main Menu"), 1);
    EXPECT_EQ(e.sceneIndex("GDPR Consent"), 2);
    EXPECT_EQ(data.sceneNames(), (std::vector<std::string>{"Start", "Main Menu", "GDPR Consent"}));
    // Goes from number to name to scene, and the object found proves that "Main Menu" was read
    // from menu.json.
    ASSERT_TRUE(e.loadSceneNow(e.sceneName(1)));
    EXPECT_NE(e.find("Menu/Panel/Button"), nullptr);
    ASSERT_TRUE(e.loadSceneNow("GDPR Consent"));
    EXPECT_NE(e.find("Consent"), nullptr);
}

// Checks the first scene from the roots down, with expected values taken from the Start.json text
// in SetUp.
TEST_F(SceneBuild, ObjectsHierarchyAndTransforms) {
    engine::Engine e;
    loadInto(e);
    ASSERT_TRUE(e.loadSceneNow("Start"));
    ASSERT_EQ(e.roots().size(), 3u);
    EXPECT_EQ(e.roots()[0]->name(), "Main Camera");
    EXPECT_EQ(e.roots()[2]->name(), "World");

    GameObject* cam = e.find("Main Camera");
    EXPECT_EQ(cam->tag(), "MainCamera");
    EXPECT_TRUE(engine::approximately(cam->localPosition(), Vector3{0, 0, -10}));
    ASSERT_NE(cam->getComponent<engine::Camera>(), nullptr);
    EXPECT_TRUE(cam->getComponent<engine::Camera>()->orthographic);
    EXPECT_FLOAT_EQ(cam->getComponent<engine::Camera>()->orthographicSize, 6.4f);
    EXPECT_EQ(engine::Camera::main(e), cam->getComponent<engine::Camera>());

    GameObject* world = e.find("World");
    EXPECT_EQ(world->layer(), 3);
    EXPECT_TRUE(engine::approximately(world->localEulerAngles(), Vector3{0, 90, 0}));
    EXPECT_TRUE(engine::approximately(world->localScale(), Vector3{2, 2, 2}));
    ASSERT_EQ(world->childCount(), 2u);
    // Children keep the order of the file, and the inactive Holder still counts as one.
    EXPECT_EQ(world->child(0)->name(), "Holder");
    EXPECT_EQ(world->child(1)->name(), "Track");

    GameObject* holder = world->child(0);
    EXPECT_FALSE(holder->activeSelf());
    ASSERT_NE(holder->getComponent<Holder>(), nullptr);
    // The component's own switch is separate from the object's: the data turns off both, and each
    // is checked by itself.
    EXPECT_FALSE(holder->getComponent<Holder>()->enabled());
    EXPECT_EQ(holder->getComponent<Holder>()->value, 5);

    // Instances: the template's copy with the scene's name and overrides; the rest as the template.
    GameObject* track = world->child(1);
    ASSERT_EQ(track->childCount(), 2u);
    GameObject* cube2 = track->child(1);
    EXPECT_EQ(cube2->name(), "Cube 2");
    EXPECT_EQ(track->child(0)->name(), "Cube 1");
    EXPECT_EQ(cube2->tag(), "Special");
    // Cube 1 gives no tag, so it keeps the template's "Cube", while Cube 2 replaces it with
    // "Special".
    EXPECT_EQ(track->child(0)->tag(), "Cube");
    EXPECT_TRUE(engine::approximately(cube2->localPosition(), Vector3{0, 0, 2}));
    EXPECT_FALSE(cube2->isTemplate());
    // The template's child comes first and the one the scene adds follows it; the added list
    // extends the copy's children and does not replace them.
    ASSERT_EQ(cube2->childCount(), 2u);
    EXPECT_EQ(cube2->child(0)->name(), "Mesh");
    EXPECT_EQ(cube2->child(1)->name(), "Extra");
    EXPECT_TRUE(cube2->getComponent<engine::BoxCollider>()->isTrigger);
    // World position through the rotated, scaled parent: local +Z turns into world +X, doubled.
    EXPECT_TRUE(engine::approximately(cube2->position(), Vector3{4, 0, 0}));
}

// Manager covers the field kinds one by one; the cubes then show how references behave inside
// copies of a template.
TEST_F(SceneBuild, FieldsAndReferencesAreSetBeforeHooksRun) {
    engine::Engine e;
    loadInto(e);
    ASSERT_TRUE(e.loadSceneNow("Start"));
    GameObject* manager = e.find("Manager");
    auto* p = manager->getComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->n, 7);
    EXPECT_FLOAT_EQ(p->speed, 2);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->label, "hi");
    EXPECT_EQ(p->sprite, "coin");
    EXPECT_EQ(p->nextScene, "Main Menu");
    EXPECT_TRUE(engine::approximately(p->offset, Vector3{1, 2, 3}));
    EXPECT_FLOAT_EQ(p->size.y, 5);
    EXPECT_FLOAT_EQ(p->tint.r, 1);
    EXPECT_FLOAT_EQ(p->tint.g, 0);
    // The last two digits of "#FF000080" are the alpha: hexadecimal 80 is 128, and 128 / 255 is
    // about 0.502.
    EXPECT_NEAR(p->tint.a, 128 / 255.f, 1e-6);

    GameObject* cube2 = e.find("World/Track/Cube 2");
    EXPECT_EQ(p->target, cube2);
    // The data names only the object; the field's type, Holder*, picks the component on it.
    EXPECT_EQ(p->holder, e.find("World")->child(0)->getComponent<Holder>());
    // A field of a base type takes the component that is one.
    EXPECT_EQ(p->collider, cube2->getComponent<engine::BoxCollider>());
    ASSERT_NE(p->prefab, nullptr);
    EXPECT_TRUE(p->prefab->isTemplate());
    EXPECT_EQ(p->prefab->name(), "Cube");
    EXPECT_EQ(p->clip, e.audio().clip("click"));
    // The null in the list keeps its place, so there are three entries and "./Child" stays at
    // index 2.
    ASSERT_EQ(p->targets.size(), 3u);
    EXPECT_EQ(p->targets[0], e.find("Main Camera"));
    EXPECT_EQ(p->targets[1], nullptr);
    EXPECT_EQ(p->targets[2], manager->child(0));
    ASSERT_EQ(p->calls.size(), 2u);
    // Inside a struct in a list, "." still means the object that carries the Probe.
    EXPECT_EQ(p->calls[0].target, manager);
    EXPECT_EQ(p->calls[0].method, "Hit");
    EXPECT_EQ(p->calls[0].arg, "none");  // left out: the struct's default
    EXPECT_EQ(p->calls[1].target, nullptr);
    EXPECT_EQ(p->calls[1].arg, "-1");

    // The hook saw 7 and not the default 0, so plain values were in place before it ran.
    EXPECT_EQ(p->nAtCreate, 7);
    // The same holds for references, even to an object that comes later in the file.
    EXPECT_EQ(p->targetAtCreate, cube2);

    // References inside an instance point into that copy, not at the template.
    auto* cubeProbe = cube2->getComponent<Probe>();
    EXPECT_EQ(cubeProbe->n, 3);
    EXPECT_EQ(cubeProbe->target, cube2->child(0));
    EXPECT_EQ(cubeProbe->calls.at(0).target, cube2->child(0));
    EXPECT_EQ(cubeProbe->targetAtCreate, cube2->child(0));
    // Extra exists only in the scene, yet its "../Mesh" goes up to Cube 2 and down to the Mesh
    // that came from the template.
    EXPECT_EQ(cube2->child(1)->getComponent<Probe>()->target, cube2->child(0));
    // Each copy has its own Mesh: with both cubes checked, a reference shared between copies would
    // fail here.
    EXPECT_EQ(e.find("World/Track/Cube 1")->getComponent<Probe>()->target, e.find("World/Track/Cube 1/Mesh"));
}

TEST_F(SceneBuild, PersistentObjectsSurviveTheSwitch) {
    engine::Engine e;
    loadInto(e);
    ASSERT_TRUE(e.loadSceneNow("Start"));
    GameObject* manager = e.find("Manager");
    EXPECT_TRUE(manager->persistent());
    EXPECT_FALSE(e.find("World")->persistent());
    ASSERT_TRUE(e.loadSceneNow("Main Menu"));
    // Compares pointers, so the very same object must have survived, not an equal one built again.
    EXPECT_EQ(e.find("Manager"), manager);
    EXPECT_EQ(e.find("World"), nullptr);
    EXPECT_EQ(e.find("Menu")->getComponent<Probe>()->target, e.find("Menu/Panel/Button"));
}

TEST_F(SceneBuild, TemplatesAreBuiltOnceAndCloneWithTheirReferences) {
    engine::Engine e;
    loadInto(e);
    ASSERT_TRUE(e.loadSceneNow("Start"));
    // Kept across the second load below, to compare with what the new Manager refers to.
    GameObject* prefab = e.find("Manager")->getComponent<Probe>()->prefab;
    ASSERT_TRUE(e.loadSceneNow("Start"));  // a second visit reuses the template
    int managers = 0;
    for (auto* r : e.roots())
        if (r->name() == "Manager") {
            ++managers;
            EXPECT_EQ(r->getComponent<Probe>()->prefab, prefab);
        }
    EXPECT_EQ(managers, 2);  // the persistent one stays, the scene makes another
    // The cubes' own positions were set on copies, so the template still has 9, 9, 9.
    EXPECT_TRUE(engine::approximately(prefab->localPosition(), Vector3{9, 9, 9}));

    GameObject* clone = e.instantiate(*prefab);
    EXPECT_EQ(clone->name(), "Cube(Clone)");
    ASSERT_EQ(clone->childCount(), 1u);
    // The clone's references must lead to its own child, not to the Mesh of the template it was
    // cloned from.
    EXPECT_EQ(clone->getComponent<Probe>()->target, clone->child(0));
    EXPECT_EQ(clone->getComponent<Probe>()->calls.at(0).target, clone->child(0));
}

// An instance sets fields of its copy's components, by path and type, through the fields'
// own setters: values, switches and references (from a root of the scene, "." the object
// overridden, ".." up through the copy); a template's own instance may override too, and
// the template and its other copies keep their values.
TEST_F(SceneBuild, OverridesSetFieldsOfTheInstancesCopyOnly) {
    // The Mesh carries two components, so an override needs the component's type as well as the
    // path to find its target.
    dir.write("templates/Panel.json", R"({"object": {"name": "Panel", "components": [{"type": "Probe", "n": 3}],
         "children": [{"name": "Mesh", "components": [{"type": "Holder", "value": 1}, {"type": "Probe"}]}]}})");
    // Here the override sits inside a template, so every Shelf comes with a Left whose n is 8
    // instead of 3.
    dir.write("templates/Shelf.json", R"({"object": {"name": "Shelf", "children": [{"instance": "Panel", "name": "Left",
         "overrides": [{"path": "Panel", "component": "Probe", "fields": {"n": 8}}]}]}})");
    // Replaces the Start.json of SetUp, which works because loadInto has not run yet. Override
    // paths start with the template's name, "Panel", even where the instance is called P1; below
    // that, a nested instance goes by its own name, as in "Shelf/Left/Mesh".
    dir.write("Start.json", R"({"objects": [{"name": "Goal"},
        {"instance": "Panel", "name": "P1", "overrides": [
          {"path": "Panel", "component": "Probe", "fields": {"n": 5, "target": {"ref": "Goal"}}},
          {"path": "Panel/Mesh", "component": "Holder", "fields": {"value": 9, "enabled": false}},
          {"path": "Panel/Mesh", "component": "Probe", "fields": {"target": {"ref": "."}, "holder": {"ref": "../Mesh"},
            "calls": [{"target": {"ref": "Goal"}, "method": "Hit"}]}}]},
        {"instance": "Panel", "name": "P2"},
        {"instance": "Shelf", "overrides": [{"path": "Shelf/Left/Mesh", "component": "Holder", "fields": {"value": 4}}]}]})");
    engine::Engine e;
    loadInto(e);
    ASSERT_TRUE(e.loadSceneNow("Start"));
    GameObject* goal = e.find("Goal");
    GameObject* mesh = e.find("P1/Mesh");
    ASSERT_TRUE(goal && mesh);
    Probe* root = e.find("P1")->getComponent<Probe>();
    EXPECT_EQ(root->n, 5);
    EXPECT_EQ(root->target, goal);
    EXPECT_EQ(root->nAtCreate, 5) << "an override is set before the hooks run";
    EXPECT_EQ(mesh->getComponent<Holder>()->value, 9);
    EXPECT_FALSE(mesh->getComponent<Holder>()->enabled());
    Probe* inner = mesh->getComponent<Probe>();
    // "." is the Mesh being overridden, not the instance's root, where the override is written.
    EXPECT_EQ(inner->target, mesh);
    EXPECT_EQ(inner->holder, mesh->getComponent<Holder>());
    ASSERT_EQ(inner->calls.size(), 1u);
    EXPECT_EQ(inner->calls[0].target, goal);

    // P2 has no overrides, so it shows the template's values: n of 3, no target, and a Holder that
    // is enabled with 1.
    Probe* other = e.find("P2")->getComponent<Probe>();
    EXPECT_EQ(other->n, 3);
    EXPECT_EQ(other->target, nullptr);
    EXPECT_EQ(e.find("P2/Mesh")->getComponent<Holder>()->value, 1);
    EXPECT_TRUE(e.find("P2/Mesh")->getComponent<Holder>()->enabled());

    // Two layers meet in one copy: 8 comes from the override inside the Shelf template and 4 from
    // the scene's override on top of it.
    EXPECT_EQ(e.find("Shelf/Left")->getComponent<Probe>()->n, 8);
    EXPECT_EQ(e.find("Shelf/Left/Mesh")->getComponent<Holder>()->value, 4);
}

TEST_F(SceneBuild, ResourcesLoadByName) {
    engine::Engine e;
    loadInto(e);
    GameObject* loading = e.loadResource("UI/Loading");
    ASSERT_NE(loading, nullptr);
    EXPECT_TRUE(loading->isTemplate());
    EXPECT_EQ(loading->name(), "Loading");  // from the file name
    ASSERT_EQ(loading->childCount(), 2u);
    EXPECT_EQ(loading->child(0)->name(), "Bar");
    EXPECT_EQ(loading->child(1)->name(), "Cube");
    // The nested Cube is an instance, but as part of a resource it counts as a template too, until
    // the whole is instantiated.
    EXPECT_TRUE(loading->child(1)->isTemplate());
    EXPECT_EQ(loading->getComponent<Probe>()->prefab->name(), "Cube");
    // Asking again gives the same object, and an unknown name gives null.
    EXPECT_EQ(e.loadResource("UI/Loading"), loading);
    EXPECT_EQ(e.loadResource("UI/Nothing"), nullptr);

    ASSERT_TRUE(e.loadSceneNow("Main Menu"));
    // A field that names a resource gets the object that loadResource returned, not a second build
    // of it.
    EXPECT_EQ(e.find("Menu")->getComponent<Probe>()->prefab, loading);

    GameObject* overlay = e.instantiate(*loading);
    EXPECT_FALSE(overlay->isTemplate());
    // The data leaves n out, so the hook saw 0; -1 would mean that it never ran on the copy.
    EXPECT_EQ(overlay->getComponent<Probe>()->nAtCreate, 0);
    EXPECT_EQ(overlay->child(1)->getComponent<Probe>()->target, overlay->child(1)->child(0));
}

// This engine gets no sprite or clip, so the same folder that loads in the other tests is refused
// here. Both names are reported in one load, each with file, object, and component field, and the
// comparison is exact, order included.
TEST_F(SceneBuild, NamesAreCheckedAgainstTheEnginesAssets) {
    engine::Engine e;
    std::vector<engine::DataError> errors;
    EXPECT_FALSE(data.load(dir.path(), e.assets(), errors));
    std::vector<std::string> texts;
    for (const auto& err : errors) texts.push_back(err.text());
    EXPECT_EQ(texts, (std::vector<std::string>{"Start.json: Manager: Probe.clip: no audio clip \"click\"",
                                               "Start.json: Manager: Probe.sprite: no sprite \"coin\""}));
}

// The variable belongs to the whole process, so it is removed again, which also lets the second
// check see the fallback to the source folder.
TEST(SceneDirectory, EnvironmentComesFirst) {
    ::setenv("PELVANO_SCENES", "/somewhere/scenes", 1);
    EXPECT_EQ(engine::defaultSceneDirectory(), "/somewhere/scenes");
    ::unsetenv("PELVANO_SCENES");
    EXPECT_EQ(engine::defaultSceneDirectory(), std::string(PELVANO_SOURCE_DIR) + "/scenes");
}

}  // namespace
