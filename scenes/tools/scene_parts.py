"""Builders shared by the runner scene generators in this folder (levels and endless stage).

Each returns plain dicts in the scene file format. Key order and number spelling are part of
the output: the generators reproduce their files byte for byte, so a change here shows up in
every scene they write.
"""
import json
import os
import sys

SCENES = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
# Where the files go: the scene folder itself, or the folder named by PELVANO_SCENES_OUT (the
# test that checks the committed files are what the generators write sends them there).
OUT = os.environ.get("PELVANO_SCENES_OUT") or SCENES

H = 2.2  # height of the ring's centre above the track
# A gate's window round the ring's centre line: a small ring passes through, a big one bumps.
WINDOW_HALF_Y, WINDOW_HALF_Z = 0.6, 0.9


def dumps(value, indent=0):
    """VALUE as JSON, one item a line like json.dump(indent=1), except that a short list of
    numbers (a vector, a colour, a size) stays on one line."""
    pad = " " * (indent + 1)
    if isinstance(value, dict) and value:
        items = ["%s%s: %s" % (pad, json.dumps(k), dumps(v, indent + 1)) for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    if isinstance(value, list) and value:
        if len(value) <= 4 and all(isinstance(v, (int, float)) and not isinstance(v, bool) for v in value):
            return json.dumps(value)
        return "[\n" + ",\n".join(pad + dumps(v, indent + 1) for v in value) + "\n" + " " * indent + "]"
    return json.dumps(value)


def write(path, obj):
    """Writes OBJ to PATH, a path in the scene folder, under OUT, naming the generator that
    runs (the loader ignores "generatedBy")."""
    path = os.path.join(OUT, os.path.relpath(path, SCENES))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    generator = "scenes/tools/" + os.path.basename(sys.argv[0])
    with open(path, "w") as f:
        f.write(dumps(dict({"generatedBy": generator}, **obj)))
        f.write("\n")


# --- world -------------------------------------------------------------------------------
def box(name, pos, scale, color, collider=True, lit=True, trigger=None, mesh="Cube"):
    """A box of the world; COLOR None leaves it unseen (a collider under a decoration).
    TRIGGER None leaves isTrigger out of the collider (the loader's default, a solid one).
    MESH "BevelCube" draws it with bevelled edges."""
    comps = []
    if color is not None:
        comps.append({"type": "MeshRenderer", "mesh": mesh, "color": color, "lit": lit})
    if collider:
        c = {"type": "BoxCollider"}
        if trigger is not None:
            c["isTrigger"] = trigger
        comps.append(c)
    return {"name": name, "position": pos, "scale": scale, "components": comps}


def gate_walls(top, bottom, posts, top_height, width, post_width, trigger=None):
    """The four walls framing the window: top, bottom and a post either side."""
    post_z = WINDOW_HALF_Z + post_width / 2
    return [
        box("GateTop", [0, H + WINDOW_HALF_Y + top_height / 2, 0], [0.4, top_height, width], top, trigger=trigger,
            mesh="BevelCube"),
        box("GateBottom", [0, (H - WINDOW_HALF_Y) / 2, 0], [0.4, H - WINDOW_HALF_Y, width], bottom, trigger=trigger,
            mesh="BevelCube"),
        box("PostLeft", [0, H, post_z], [0.4, 2 * WINDOW_HALF_Y, post_width], posts, trigger=trigger, mesh="BevelCube"),
        box("PostRight", [0, H, -post_z], [0.4, 2 * WINDOW_HALF_Y, post_width], posts, trigger=trigger,
            mesh="BevelCube"),
        {"name": "Shadow", "components": [blob_shadow([0.75, width / 2 + 0.2])]}]


def block_parts(color, shadow, trigger=None):
    """A block floating on the ring's centre line, which only a big ring passes around; while it
    is inside the ring its TypesGetter volume keeps the ring from shrinking onto it."""
    return [
        box("Block", [0, H, 0], [1.6, 1.6, 1.6], color, trigger=trigger, mesh="BevelCube"),
        {"name": "TypesGetter", "position": [0, H, 0], "scale": [2.4, 2.0, 2.0],
         "components": [{"type": "BoxCollider", "isTrigger": True}]},
        {"name": "Shadow", "position": [0, H, 0], "components": [blob_shadow([1.25, 1.25], shadow)]}]


def finish_line(line_y, check_y, check_name):
    """The white line under the finish ring with a row of dark checks on it."""
    return [box("FinishLine", [0, line_y, 0], [0.8, 0.04, 4.6], "#FFFFFF", collider=False, lit=False)] + [
        box(check_name % k, [0, check_y, -2.0 + 0.8 * k], [0.4, 0.04, 0.4], "#212529", collider=False, lit=False)
        for k in range(6)]


def road(x, length, color, edge_color, trigger=None):
    """The road with an edge of its own colour either side, centred at X."""
    return [
        box("Road", [x, -0.25, 0], [length, 0.5, 4.6], color, trigger=trigger),
        box("EdgeLeft", [x, 0.02, 2.2], [length, 0.06, 0.2], edge_color, collider=False, lit=False),
        box("EdgeRight", [x, 0.02, -2.2], [length, 0.06, 0.2], edge_color, collider=False, lit=False)]


def light(rotation, color, intensity, ambient):
    return {"name": "Directional Light", "rotation": rotation,
            "components": [{"type": "Light", "color": color, "intensity": intensity, "ambient": ambient}]}


# The sky fades from its colour overhead to a pale horizon, and the far track fades into that
# horizon with a light distance fog.
FOG_START, FOG_END, FOG_SHARE = 25, 90, 1


def main_camera(position, sky, far_clip, settle_to, settle_seconds, autoplay=None, pitch=20, horizon=None):
    """The perspective camera looking down the track PITCH degrees; its "MainCamera" tween eases
    it from POSITION down to SETTLE_TO. With HORIZON, the sky fades to it and the distance fogs
    into it."""
    settle = {"type": "TweenAnimation", "property": "localMove", "endValue": settle_to,
              "duration": settle_seconds, "ease": "OutSine"}
    if autoplay is not None:
        settle["autoplay"] = autoplay
    settle["id"] = "MainCamera"
    camera = {"type": "Camera", "orthographic": False, "fieldOfView": 60, "backgroundColor": sky,
              "farClipPlane": far_clip}
    if horizon:
        camera.update({"horizonColor": horizon, "fogColor": horizon + "%02X" % round(FOG_SHARE * 255),
                       "fogStart": FOG_START, "fogEnd": FOG_END})
    return {"name": "Main Camera", "tag": "MainCamera", "position": position, "rotation": [pitch, 90, 0],
            "components": [camera, settle]}


def blob_shadow(size, color="#00000047"):
    """A soft round shadow on the track (y = 0.01) under its object, SIZE half-extents along the
    track and across it, in the object's own units."""
    return {"type": "BlobShadow", "size": size, "groundY": 0.01, "color": color}


LEVEL_SWITCH = "LevelSwitch"


def game_objects():
    """The scene-wide behaviours every runner scene has: the back key (back to the level selection),
    pointer flag, one finger, buttons, and the level switch the end panel's Next and Replay start
    the way the level selection does (overlay and alternating interstitial, whose direct AdMob
    half "AdMobHandler" loads)."""
    return [{"name": "Game", "components": [{"type": "GoBack", "sceneName": "SelectionLevel"},
                                            {"type": "DetermineIsMouseMoving", "threshold": 0},
                                            {"type": "DisableMultitouch"}]},
            {"name": "ButtonManager", "components": [{"type": "ButtonManager"}]},
            {"name": LEVEL_SWITCH, "components": [{"type": "SelectionLevelManager"}]},
            {"name": "AdMobHandler", "components": [{"type": "ADMobCalling"}]}]


# A burst of bright confetti with a short trickle after it, played when the ring wins.
CONFETTI = {"type": "ParticleSystem", "burst": 120, "rate": 60, "duration": 0.6, "lifetime": 2.2, "speed": 9,
            "spread": 40, "gravity": 0.7, "size": 0.16, "randomHue": True, "maxParticles": 300}


# --- the ring ----------------------------------------------------------------------------
def zone(name, pos, size, bump_clip=None):
    limit = {"type": "PlayerLimitCollider"}
    if bump_clip is not None:
        limit["bumpClip"] = bump_clip
    return {"name": name, "layer": 8, "position": pos,
            "components": [{"type": "BoxCollider", "isTrigger": True, "size": size}, limit]}


def ring_zones(front_bump=None):
    """Zones in the ring's own space (scaled with the ring). The front zone covers the top of the
    tube, whose inside edge is 4.2 from the centre, and plays FRONT_BUMP when a hurdle meets it.
    It is the only one: the ring's centre keeps to the hurdles' centre line and every hurdle is
    symmetric about that line, with a window wider than it is tall, so whatever a wall meets on
    the tube it meets at the top in the same frame, and one wall is one hit (zones round the
    whole tube made one wall start a loss, a sound and a vibration for each zone it met). The
    top and bottom zones stop the ring growing or shrinking onto a hurdle."""
    return [zone("FrontCol", [0, 5.05, 0], [1, 1.7, 8], front_bump),
            zone("TopCol", [0, 6.4, 0], [1, 0.8, 6]), zone("BottomCol", [0, -3.75, 0], [1, 0.7, 6])]


def ring_visible(ring_mesh, decorations, collector, front_bump=None, collector_at=None, collector_size=None,
                 shadow=(2.5, 6)):
    """What the player sees and touches of the ring: its mesh and decorations, its shadow on the
    track (SHADOW half-extents in the ring's own space, so it grows and shrinks with the ring and
    goes when the ring breaks), the limit zones and the collector (behaviour COLLECTOR) that takes
    the cubes and the finish: by default the hole on the centre line, else the box COLLECTOR_SIZE
    at COLLECTOR_AT in the ring's own space."""
    collector_obj = {"name": "Collector", "layer": 8}
    if collector_at is not None:
        collector_obj["position"] = collector_at
    collector_obj["components"] = [{"type": "BoxCollider", "isTrigger": True, "size": collector_size or [1, 5, 5]},
                                   {"type": collector}]
    return {"name": "Visible", "layer": 8, "components": [blob_shadow(list(shadow))],
            "children": [ring_mesh] + decorations + ring_zones(front_bump) + [collector_obj]}


# --- UI ----------------------------------------------------------------------------------
FULL = dict(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0])


def rt(**kw):
    d = {"type": "RectTransform"}
    d.update(kw)
    return d


def text(name, s, size, color="#FFFFFF", font="Title", outline="#00000099", **kw):
    return {"name": name, "components": [rt(**kw), {"type": "UIText", "text": s, "font": font, "fontSize": size,
                                                   "color": color, "outlineColor": outline}]}


def button(name, sprite, label, pos, size, target, method, arg=None, font_size=40):
    """A sliced sprite button whose click calls METHOD (with ARG if given) on the object TARGET;
    TARGET None leaves the click to an instance's override (a template's button calling the
    scene's objects)."""
    click = {"type": "UIButton"}
    if target is not None:
        call = {"target": {"ref": target}, "method": method}
        if arg is not None:
            call["argument"] = arg
        click["onClick"] = [call]
    return {"name": name, "components": [
        rt(anchoredPosition=pos, sizeDelta=size),
        {"type": "UIImage", "sprite": sprite, "sliced": True},
        click],
        "children": [text("Label", label, font_size, anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0],
                          anchoredPosition=[0, 4])]}


def canvas(name, children, sorting_order=None, behaviours=()):
    c = {"type": "Canvas"}
    if sorting_order is not None:
        c["sortingOrder"] = sorting_order
    return {"name": name, "components": [c, rt()] + list(behaviours), "children": children}


def coins_canvas(name, width, counter, font_size, sorting_order=None, more=()):
    """The wallet's counter at the top of the screen: a coin and the text "Text (TMP)" on a
    WIDTH-wide badge; MORE goes beside the badge on the panel."""
    badge = {"name": "Parent", "components": [rt(anchorMin=[0.5, 1], anchorMax=[0.5, 1], pivot=[0.5, 1],
                                                 anchoredPosition=[0, -40], sizeDelta=[width, 110])],
             "children": [
                 {"name": "Container", "components": [rt(**FULL), {"type": "UIImage", "sprite": "button_blue",
                                                                   "sliced": True, "raycastTarget": False}],
                  "children": [
                      {"name": "Coin", "components": [rt(anchorMin=[0, 0.5], anchorMax=[0, 0.5], anchoredPosition=[58, 4],
                                                         sizeDelta=[76, 76]),
                                                      {"type": "UIImage", "sprite": "coin", "preserveAspect": True,
                                                       "raycastTarget": False}]},
                      text("Text (TMP)", counter, font_size, anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[-110, 0],
                           anchoredPosition=[44, 4])]}]}
    return canvas(name, [{"name": "Panel", "components": [rt(**FULL)], "children": [badge] + list(more)}],
                  sorting_order, [{"type": "CoinsManager"}])


def progress_canvas(bar_color):
    """The bar under the counter that fills from START to FINISH as the ring nears the finish, on
    a badge of its own so its labels stand clear of the scene."""
    return canvas("ProgressCanvas", [
        {"name": "Badge", "components": [rt(anchorMin=[0.5, 1], anchorMax=[0.5, 1], pivot=[0.5, 1],
                                            anchoredPosition=[0, -158], sizeDelta=[690, 62]),
                                         {"type": "UIImage", "sprite": "button_blue", "sliced": True,
                                          "raycastTarget": False}]},
        {"name": "BG", "components": [rt(anchorMin=[0.5, 1], anchorMax=[0.5, 1], pivot=[0.5, 1], anchoredPosition=[0, -170],
                                         sizeDelta=[440, 34]),
                                      {"type": "UIImage", "color": "#FFFFFFAA", "raycastTarget": False}],
         "children": [
            {"name": "ProgressBar", "components": [rt(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[-8, -8]),
                                                   {"type": "UIImage", "color": bar_color, "fillMethod": "horizontal",
                                                    "fillAmount": 0, "raycastTarget": False}]},
            text("Start", "START", 24, anchorMin=[0, 0.5], anchorMax=[0, 0.5], anchoredPosition=[-60, 0], sizeDelta=[100, 40]),
            text("End", "FINISH", 24, anchorMin=[1, 0.5], anchorMax=[1, 0.5], anchoredPosition=[64, 0],
                 sizeDelta=[110, 40])]}],
        behaviours=[{"type": "ProgressCanvas"}])


def dimmed_panel(name, children):
    """A hidden full-screen dimmer for the end of a run; CHILDREN usually start with card()."""
    return {"name": name, "active": False, "components": [rt(**FULL), {"type": "UIImage", "color": "#00000080"}],
            "children": children}


def card(pos, size):
    return {"name": "Card", "components": [rt(anchoredPosition=pos, sizeDelta=size),
                                           {"type": "UIImage", "sprite": "panel", "sliced": True, "raycastTarget": False}]}


def punching_coin(y):
    """A big coin on the end card that keeps punching its scale."""
    return {"name": "Coin", "components": [rt(anchoredPosition=[0, y], sizeDelta=[120, 120]),
                                           {"type": "UIImage", "sprite": "coin", "preserveAspect": True,
                                            "raycastTarget": False},
                                           {"type": "TweenAnimation", "property": "punchScale", "endValue": [0.3, 0.3, 0],
                                            "duration": 0.8, "loops": -1}]}
