"""Writes EndlessStage.json and its Endless* templates; run it again after changing the layout.

The stage is built ahead of the ring while it travels: each tile the ring enters makes the
next one (templates B, C, A, B, C, A, ...) at its end point "SecondPoint". The road and the
grass follow the ring, so only the tiles' contents (hurdles, cubes, decorations) come and go.
Because the tile order is fixed and the ring collects every cube on its line, the whole
track is known here: the script lays it out, finds where the finish ring will be cloned
(ten units ahead of the ring at the cube after the one that passes the target) and checks
that nothing but the ring can ever touch it there.
"""
import os
import sys

sys.dont_write_bytecode = True  # keep scenes/tools free of a bytecode cache
import generate_levels as levels  # the skins' looks, shared so both stages wear them alike
import scene_parts as parts
from scene_parts import (CONFETTI, H, box, button, canvas, card, coins_canvas, dimmed_panel,
                         finish_line, game_objects, light, main_camera, punching_coin,
                         ring_visible, road, rt, text, write)

S = parts.SCENES

SPEED = 3.0      # world units per second the ring travels
TARGET = 20      # cubes to pass before the finish ring is cloned
TILE = 36.0      # length of each stage tile
ENTRY = 4.0      # where on a tile the ring's sensor meets it (the next tile is made then)
LAST = 28.0      # nothing on a tile beyond this, so the first removed tile is out of sight
START_AT = -12.0  # the start tile's origin; the ring starts at x = 0

# Tile contents in tile coordinates: hurdles (kind, x) and cube x.
TILES = {
    "EndlessTileA": {"hurdles": [("Gate", 10), ("Block", 24)],
                     "cubes": [4.5, 6, 7.5, 12.5, 14, 15.5, 18.5, 27.5]},
    "EndlessTileB": {"hurdles": [("Block", 8), ("Gate", 17), ("Block", 26)],
                     "cubes": [3.5, 5, 12, 13.5, 21, 22.5]},
    "EndlessTileC": {"hurdles": [("Gate", 8), ("Gate", 16), ("Block", 25)],
                     "cubes": [3.5, 5, 11.5, 13, 19.5, 21, 27.5]},
}
ORDER = ["EndlessTileA", "EndlessTileB", "EndlessTileC"]  # Level1Manager.stageParts
START = {"hurdles": [("Block", 24)], "cubes": [16, 17.5, 19, 28.5, 30, 31.5]}  # the start tile

HALF_X = {"Gate": 0.2, "Block": 1.2}  # half extent along the track, trigger volumes included
CUBE_HALF = 0.17
FINISH_HALF = 0.15  # the finish ring's trigger: a small box on the ring's centre line


def mesh(name, kind, pos, scale, color, lit=True, rotation=None, **extra):
    o = {"name": name, "position": pos, "scale": scale,
         "components": [dict({"type": "MeshRenderer", "mesh": kind, "color": color, "lit": lit}, **extra)]}
    if rotation:
        o["rotation"] = rotation
    return o


def r(x):
    return round(x, 3)


# --- templates -------------------------------------------------------------
# A gate is a wall with a window round the ring's centre that only a small ring passes; a
# block floats on the centre line, and only a big ring passes round it.
def skinned(name, kind):
    """A hurdle that wears the chosen hurdle skin, as in the levels: one child per skin (the
    levels' looks, each with its own walls), SetHurdles showing the stored one."""
    looks = levels.hurdle_looks()
    sets = [{"name": set_name, "active": False, "children": looks[gate if kind == "Gate" else block]["children"]}
            for set_name, gate, block in levels.HURDLE_SETS]
    return {"name": name, "components": [{"type": "SetHurdles"}], "children": sets}


gate = skinned("EndlessGate", "Gate")
block = skinned("EndlessBlock", "Block")
# The finish: the clone is "EndingRing(Clone)", which the collectors know. Its trigger is a
# small box on the centre line, so only the ring's collector reaches it.
finish = {"name": "EndingRing", "layer": 8,
          "components": [{"type": "BoxCollider", "isTrigger": True,
                          "size": [2 * FINISH_HALF, 2 * FINISH_HALF, 2 * FINISH_HALF]},
                         {"type": "PlayerColliderController"}],
          "children": [
              mesh("Arch", "Ring", [0, 0, 0], [5.4, 5.4, 5.4], "#FFD43B", rotation=[0, 90, 0], ringThickness=0.1),
              mesh("Glow", "Ring", [0, 0, 0], [6.2, 6.2, 6.2], "#FFF3BF", lit=False, rotation=[0, 90, 0],
                   ringThickness=0.03)] + finish_line(-H + 0.03, -H + 0.05, "Check %d")}
lamp = {"name": "EndlessLamp", "scale": [0.34, 0.34, 0.34],
        "components": [{"type": "MeshRenderer", "mesh": "Cube", "color": "#FFE066", "lit": False}]}


def wheel(name, x, z):
    """A little wheel of lamps beside the road; the lamps are scattered on it when it appears."""
    hub = [x, 3.4, z]
    return {"name": name, "children": [
        mesh("Post", "Cylinder", [x, 1.7, z], [0.22, 3.4, 0.22], "#868E96"),
        mesh("Hub", "Sphere", hub, [0.55, 0.55, 0.55], "#F783AC"),
        mesh("Rim", "Ring", hub, [3.6, 3.6, 3.6], "#F783AC", ringThickness=0.04),
        {"name": "Lamps", "position": hub,
         "components": [{"type": "CreateLevel", "numObjects": 12, "radius": 1.8,
                         "templateObject": {"template": "EndlessLamp"}}]}]}


def contents(spec, cube_base=1):
    hurdles = [{"instance": "Endless" + kind, "name": "%s %d" % (kind, i + 1), "position": [x, 0, 0]}
               for i, (kind, x) in enumerate(spec["hurdles"])]
    cubes = [{"instance": "Cube", "name": "Cube %d" % (cube_base + i), "position": [x, H, 0]}
             for i, x in enumerate(spec["cubes"])]
    dashes = [box("Dash %d" % k, [1.5 + 3 * k, 0.012, 0], [1.4, 0.02, 0.16], "#FFFFFF", collider=False, lit=False)
              for k in range(int(TILE // 3))]
    return [{"name": "Hurdles", "children": hurdles},
            {"name": "Cubes", "children": cubes},
            {"name": "Marks", "children": dashes},
            {"name": "Decor", "children": [wheel("WheelLeft", 6, 5.5), wheel("WheelRight", 22, -5.5)]}]


def tile(name, spec, entry_x=ENTRY, entry_width=1.0):
    # The sensor under the ring meets "Entry" far below the road, where nothing else is.
    return {"name": name, "children": [
        {"name": "Entry", "layer": 9, "position": [entry_x, -10, 0],
         "components": [{"type": "BoxCollider", "isTrigger": True, "size": [entry_width, 8, 2]}]},
        {"name": "SecondPoint", "position": [TILE, 0, 0]}] + contents(spec)}


# --- the whole track, to place the finish ring ------------------------------------
def check_layout():
    for name, spec in list(TILES.items()) + [("start", START)]:
        xs = [x for _, x in spec["hurdles"]] + spec["cubes"]
        # The start tile is never removed.
        assert name == "start" or max(xs) <= LAST, name + ": content beyond the last safe x"
        for _, hx in spec["hurdles"]:
            for cx in spec["cubes"]:
                assert abs(cx - hx) > 1.5, "%s: cube at %s too close to the hurdle at %s" % (name, cx, hx)


def track(tiles_ahead=12):
    """Hurdles and cubes in world X along the fixed tile order, start tile first."""
    hurdles, cubes = [], []
    origin = START_AT
    seq = [START] + [TILES[ORDER[(1 + k) % 3]] for k in range(tiles_ahead)]
    for spec in seq:
        hurdles += [(kind, origin + x) for kind, x in spec["hurdles"]]
        cubes += [origin + x for x in spec["cubes"]]
        origin += TILE
    return hurdles, sorted(cubes)


def finish_x():
    hurdles, cubes = track()
    crossing = cubes[TARGET + 1]  # the (TARGET + 2)th cube: the first s with s / TARGET > 1
    # The collector (half a unit of ring scale deep) meets the cube a little before its centre.
    lo, hi = crossing + 10 - CUBE_HALF - 0.16, crossing + 10 - CUBE_HALF - 0.03
    # The ring travels on for a second after the win before it stops: no hurdle there either.
    for kind, hx in hurdles:
        assert hi + SPEED + 1.0 < hx - HALF_X[kind] or lo - FINISH_HALF > hx + HALF_X[kind] + 1.0, \
            "the finish ring would be cloned into the %s at %s" % (kind, hx)
    for cx in cubes:
        assert hi + FINISH_HALF < cx - CUBE_HALF - 0.5 or lo - FINISH_HALF > cx + CUBE_HALF + 0.5, \
            "the finish ring would be cloned onto the cube at %s" % cx
    return r((lo + hi) / 2), crossing


check_layout()
FINISH_X, CROSSING = finish_x()

os.makedirs(S + "/templates", exist_ok=True)
write(S + "/templates/EndlessGate.json", {"object": gate})
write(S + "/templates/EndlessBlock.json", {"object": block})
write(S + "/templates/EndlessEndingRing.json", {"object": finish})
write(S + "/templates/EndlessLamp.json", {"object": lamp})
for name, spec in TILES.items():
    write(S + "/templates/%s.json" % name, {"object": tile(name, spec)})


# --- the scene -------------------------------------------------------------
RING_COLOR = "#12B886"
# The ring travels by its own authored tween with the travel id, so the win pauses it.
def ring_looks():
    """The default look and the four ring skins, as the levels draw them; SetRingLook shows the
    chosen one on the one ring."""
    looks = []
    for name, color, thickness, decorations in levels.ring_looks():
        body = mesh("RingMesh", "Ring", [0, 0, 0], [levels.ring_scale(thickness)] * 3, color, rotation=[0, 90, 0],
                    ringThickness=thickness)
        looks.append({"name": name, "active": False, "children": [body] + decorations})
    return {"name": "Looks", "components": [{"type": "SetRingLook"}], "children": looks}


ring = {"name": "Ring", "tag": "Player", "position": [0, H, 0], "scale": [0.15, 0.15, 0.15],
        "components": [
            {"type": "PlayerController", "minSize": 0.07, "maxSize": 0.3},
            {"type": "playerTweenControllder"},
            {"type": "TweenAnimation", "property": "localMoveX", "endValue": [SPEED, 0, 0], "relative": True,
             "duration": 1, "ease": "Linear", "loops": -1, "loopType": "Incremental", "id": "dotIDPlayer"}],
        "children": [
            ring_visible(ring_looks(), [], "PlayerColliderController", front_bump="bump"),
            {"name": "RingBreakable", "rotation": [0, 90, 0], "scale": [12, 12, 12],
             "components": [{"type": "MeshRenderer", "enabled": False, "mesh": "Ring", "color": RING_COLOR,
                             "ringThickness": 0.15},
                            {"type": "Explode", "fragments": 24}]}]}

start_tile = tile("StartTile", START, entry_x=-START_AT, entry_width=2.0)
start_tile["position"] = [START_AT, 0, 0]
start_tile["children"].append(box("StartLine", [-START_AT + 1.2, 0.015, 0], [0.5, 0.03, 4.6], "#FFFFFF",
                                  collider=False, lit=False))

world = [
    light([50, -30, 0], "#FFF8E7", 1.0, "#9AA8D0"),
    {"name": "CameraRig", "components": [{"type": "emove", "FollowSpeed": 2, "Target": {"ref": "Ring"}}],
     "children": [
         main_camera([-9.5, 4.4, 4.25], "#4DABF7", 200, [-6.5, 2.6, 4.25], 1.6, horizon="#D0EBFF"),
         # Where the win's particle effect plays: just ahead of the ring, in view.
         {"name": "WinningParticles", "position": [3, 0.6, 4.25], "components": [CONFETTI]}]},
    # The road and the grass go along with the ring; tiles carry what stands on them.
    {"name": "Ground", "components": [{"type": "FollowPlayer", "whomToFollow": {"ref": "Ring"}}],
     "children": road(50, 140, "#B197FC", "#FCC419") + [
        box("Grass", [50, -3, 0], [200, 0.5, 120], "#69DB7C", collider=False)]},
    {"name": "StageSensor", "components": [{"type": "FollowPlayer", "whomToFollow": {"ref": "Ring"}}], "children": [
        {"name": "Sensor", "layer": 9, "position": [0, -10, 0],
         "components": [{"type": "BoxCollider", "isTrigger": True, "size": [0.2, 0.2, 0.2]},
                        {"type": "StageCreater"}]}]},
    ring,
    {"name": "Track", "children": [
        {"name": "Tiles", "children": [start_tile]}]},
] + game_objects()

# The wallet's counter; it sits above the end panel so the balance shows with it.
coins = coins_canvas("CoinsCanvas", 300, "0", 46, sorting_order=4)

# How to play, on the levels' hint card, shown at the start and folded away once the ring is
# under way.
hint = canvas("HintCanvas", [
    {"name": "Pill", "components": [rt(anchorMin=[0.5, 0], anchorMax=[0.5, 0], anchoredPosition=[0, 150],
                                       sizeDelta=[640, 170]),
                                    {"type": "UIImage", "sprite": "hint_box", "sliced": True, "raycastTarget": False},
                                    {"type": "TweenAnimation", "property": "localScale", "endValue": [1, 0, 1],
                                     "duration": 0.4, "ease": "InBack", "delay": 5}],
     "children": [
        text("Line1", "DRAG UP TO GROW", 42, "#1D3F9A", outline="#00000000", anchoredPosition=[0, 32],
             sizeDelta=[600, 60]),
        text("Line2", "DRAG DOWN TO SHRINK", 42, "#1D3F9A", outline="#00000000", anchoredPosition=[0, -28],
             sizeDelta=[600, 60])]}], 1)

bm = "ButtonManager"
win = dimmed_panel("WinningPanel", [
    card([0, 20], [580, 640]),
    text("Title", "STAGE CLEAR!", 66, "#FFD43B", anchoredPosition=[0, 250], sizeDelta=[560, 100]),
    punching_coin(130),
    text("Note", "Every cube was a coin!", 36, anchoredPosition=[0, 30], sizeDelta=[540, 60]),
    button("Replay", "button_green", "Replay", [0, -80], [320, 110], parts.LEVEL_SWITCH, "OnClickLoadLevel",
           "EndlessStage", 42),
    button("Levels", "button_blue", "Levels", [-140, -210], [250, 110], bm, "OnClickLoadScene", "SelectionLevel", 42),
    button("Menu", "button_orange", "Menu", [140, -210], [250, 110], bm, "OnClickGoToMainMenu", font_size=42)])

end = canvas("EndCanvas", [win], 3)

manager = {"name": "Level1Manager", "components": [{"type": "Level1Manager",
    "player": {"ref": "Ring"}, "levelTargetScore": TARGET,
    "victoryRing": {"template": "EndlessEndingRing"},
    "winningPanel": {"ref": "EndCanvas/WinningPanel"},
    "stageParts": [{"template": name} for name in ORDER],
    "stagePartParent": {"ref": "Track/Tiles"}}]}

write(S + "/EndlessStage.json", {"objects": world + [manager, coins, hint, end]})
print("target", TARGET, "crossing cube at", CROSSING, "finish at", FINISH_X)
