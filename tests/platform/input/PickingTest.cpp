// Which of the objects under the finger takes a press: among 2D colliders the one drawn on
// top, against 3D colliders the nearer along the camera's ray, and the UI before them all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/Picking.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "tests/platform/ui/UITestUtil.h"

using namespace uitest;

namespace {

const Vector2 kCenter{360, 640};

struct Draw {
    int layer, order;
    bool enabled = true;
};

// An object at the world origin (seen at the screen centre) at depth Z.
struct Piece {
    const char* name;
    float z = 0;
    std::vector<Draw> own = {};  // at most one: the renderer on the collider's object
    std::vector<Draw> children = {};  // renderers on a child, its child, and so on
    bool solid = false;          // a 3D box instead of a 2D one
};

struct PickCase {
    const char* name;
    std::vector<Piece> pieces;  // made in this order
    const char* winner;         // "" when the world gets no press
    bool uiOnTop = false;
};

void PrintTo(const PickCase& c, std::ostream* os) { *os << c.name; }

const PickCase kPicks[] = {
    {"higher layer beats higher order", {{"A", 0, {{0, 99}}}, {"B", 0, {{1, 0}}}}, "B"},
    {"higher order within a layer", {{"A", 0, {{0, 2}}}, {"B", 0, {{0, 1}}}}, "A"},
    {"drawn on top though farther", {{"A", -5, {{0, 0}}}, {"B", 5, {{0, 1}}}}, "B"},
    {"equal drawing: the nearer", {{"A", 1, {{3, 3}}}, {"B", -1, {{3, 3}}}}, "B"},
    {"equal drawing and depth: the earliest enabled", {{"A", 0, {{3, 3}}}, {"B", 0, {{3, 3}}}}, "A"},
    {"a child's renderer stands for the collider", {{"A", 0, {{1, 0}}}, {"B", 0, {}, {{2, 0}}}}, "B"},
    {"the top-most of the children", {{"A", 0, {}, {{0, 0}, {3, 5}}}, {"B", 0, {{3, 1}}}}, "A"},
    {"own renderer before the children", {{"A", 0, {{0, 0}}, {{5, 0}}}, {"B", 0, {{1, 0}}}}, "B"},
    {"a disabled renderer is not drawn", {{"A", 0, {{5, 0, false}}}, {"B", 0, {{1, 0}}}}, "B"},
    {"nothing drawn counts as layer 0 order 0", {{"A", 0, {{0, -1}}}, {"B", 0}}, "B"},
    {"a nearer 3D box beats the sprite on top", {{"A", 2, {{9, 9}}}, {"B", 0, {}, {}, true}}, "B"},
    {"a sprite in front of a 3D box", {{"A", 0, {}, {}, true}, {"B", -3, {{0, 0}}}}, "B"},
    {"the UI over them all", {{"A", 0, {{9, 9}}}, {"B", 0, {}, {}, true}}, "", true},
};

class PickTest : public UIFixture, public ::testing::WithParamInterface<PickCase> {
protected:
    PickTest() {
        orthographicCamera();
    }
};

struct Probe : Behaviour {
    int downs = 0;
    void onPointerDown() override { ++downs; }
};

TEST_P(PickTest, ThePressGoesToWhatIsSeenOnTop) {
    const PickCase& c = GetParam();
    std::vector<Probe*> probes;
    for (const Piece& p : c.pieces) {
        GameObject* o = e.createObject(p.name);
        o->setPosition({0, 0, p.z});
        if (p.solid) o->addComponent<BoxCollider>();
        else o->addComponent<BoxCollider2D>();
        for (const Draw& d : p.own) {
            auto* r = o->addComponent<SpriteRenderer>();
            r->sortingLayer = d.layer;
            r->sortingOrder = d.order;
            r->setEnabled(d.enabled);
        }
        GameObject* under = o;
        for (const Draw& d : p.children) {
            under = e.createObject("drawn", under);
            auto* r = under->addComponent<SpriteRenderer>();
            r->sortingLayer = d.layer;
            r->sortingOrder = d.order;
            r->setEnabled(d.enabled);
        }
        probes.push_back(o->addComponent<Probe>());
    }
    if (c.uiOnTop) image("Panel", kCenter, {200, 200});
    e.step(0);
    std::string want = c.winner;
    if (!c.uiOnTop) {
        GameObject* picked = pickObject(e, kCenter);
        EXPECT_EQ(picked ? picked->name() : "", want);
    }
    press(kCenter);
    std::string pressed;
    for (Probe* p : probes)
        if (p->downs) pressed += p->gameObject()->name();
    EXPECT_EQ(pressed, want);
}

INSTANTIATE_TEST_SUITE_P(Picks, PickTest, ::testing::ValuesIn(kPicks),
                         [](const auto& info) { return caseName(info.param.name); });

}  // namespace
