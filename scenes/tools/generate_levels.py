#!/usr/bin/env python3
"""Writes the runner levels "CusLevel_1" ... "CusLevel_15" and the templates they use.

The gameplay of every level (hurdle kinds and positions, cube runs, target, finish) comes from
scenes/levels.json; the look (skins, scenery, UI) is built here, from the builders it shares
with the endless stage in scene_parts.py. The output depends on nothing else, so running it
again reproduces every file byte for byte:

    python3 scenes/tools/generate_levels.py

Each level is checked before anything is written: a layout a person cannot play at the level's
speed (from levels.json, where the game reads it too) is refused with a message.
"""
import functools
import json
import math
import os
import sys

sys.dont_write_bytecode = True  # keep scenes/tools free of a bytecode cache
import scene_parts as parts
from scene_parts import (CONFETTI, FULL, H, button, canvas, card, coins_canvas, dimmed_panel,
                         finish_line, game_objects, light, main_camera, progress_canvas, punching_coin, ring_visible,
                         road, rt, text, write)

S = parts.SCENES
LEVELS = 15

# Ring scales (PlayerController limits) and what each hurdle kind needs of them.
MIN_SIZE, MAX_SIZE, START_SIZE = 0.07, 0.3, 0.15
BLOCK_HALF_X = 1.2      # the TypesGetter volume reaches this far along the track
GATE_HALF_X = 0.2
# Seconds a player gets between leaving one hurdle and reaching the next of the other kind,
# at the level's speed: time to see it coming and drag the ring to the other size.
MIN_RESIZE_SECONDS = 0.95
MIN_SAME_KIND_GAP = 3.5  # centre to centre, for two hurdles of one kind (no resize needed)
FIRST_HURDLE_MIN_X = 10  # the camera settles and the player gets ready before the first one
FINISH_MIN_GAP = 6


def fail(msg):
    sys.exit("generate_levels: " + msg)


def r4(x):
    """Positions rounded so that sums of steps like 1.2 read as written."""
    x = round(x, 4)
    return int(x) if x == int(x) else x


# The levels' colliders say "isTrigger" outright.
box = functools.partial(parts.box, trigger=False)


def mesh(name, kind, pos, scale, color, rotation=None, thickness=None, lit=True):
    """A decoration: a primitive mesh with no collider."""
    r = {"type": "MeshRenderer", "mesh": kind, "color": color}
    if thickness is not None:
        r["ringThickness"] = thickness
    if not lit:
        r["lit"] = False
    o = {"name": name, "position": [r4(v) for v in pos]}
    if rotation:
        o["rotation"] = rotation
    o["scale"] = [r4(v) for v in scale]
    o["components"] = [r]
    return o


# --- the description ---------------------------------------------------------------------
# A cube run is [x, count, step, size]: COUNT cubes from X, STEP apart, hanging under the ring's
# centre line at the depth where only the lower tube of a ring of that size sweeps them (the
# collector is that part of the tube): "mid" the starting size, "small" the size that passes a
# gate, "big" the size that passes round a block.
CUBE_DY = {"mid": -0.82, "small": -0.48, "big": -1.5}
CUBE_HALF = 0.17
COLLECTOR_Y = (-6.0, -4.2)  # the lower tube in the ring's own space, outer edge to inner


def cubes_of(runs):
    """(x, size) of every cube, in order."""
    return [(r4(x + k * step), size) for x, count, step, size in runs for k in range(count)]


# --- a run, frame by frame -----------------------------------------------------------------
# The ring's size along the track for a list of drags, with the rules of the ring and its zones:
# a drag is a press, 26 moves (0.01 of scale each, within the limits) and a release; a gate
# breaks a ring whose front zone reaches its top (scale above 0.1), a block one whose front
# zone is inside it (scale below 0.19); a block's TypesGetter and a cube in the bottom zone stop
# shrinking. A cube is taken when the collector overlaps it.
DRAG_MOVES = 26
DRAG_FRAMES = DRAG_MOVES + 2
# Free of a hurdle: this far after a block's or gate's centre, and before it.
CLEAR_AFTER = {"block": 1.65, "gate": 0.65}
REACH_BEFORE = {"block": 1.25, "gate": 0.65}
FIRST_DRAG_X = 6.5  # the first resize starts after the starting cubes
NEEDS = {"block": "big", "gate": "small"}
# The first-play tutorial of level 1 ends with the ring at its smallest size, and the ring
# grows back to its starting size over this long while it sets off (PlayerController).
RESTORE_SECONDS = 0.5
# The target's share of the cubes a run can take, at most: a margin that shrinks from level
# 1 to the last level.
MARGIN_FIRST, MARGIN_LAST = 0.70, 0.90


def max_target(n, reachable):
    share = MARGIN_FIRST + (MARGIN_LAST - MARGIN_FIRST) * (n - 1) / (LEVELS - 1)
    return math.floor(share * reachable + 1e-9)


def resizes(level):
    """(free from, free to, size wanted) for each resize the hurdles ask for, in order."""
    out, size, free_from = [], "start", FIRST_DRAG_X
    for kind, x in level["hurdles"]:
        if NEEDS[kind] != size:
            out.append((free_from, x - REACH_BEFORE[kind], NEEDS[kind]))
            size = NEEDS[kind]
        free_from = x + CLEAR_AFTER[kind]
    return out


def plan(level, speed, when, until=None):
    """Drags (start frame, up) of a run that resizes early, in the middle or late ("early",
    "middle", "late") in each free stretch; the first resize is always early. With UNTIL, only
    the resizes before that one go WHEN, the rest in the middle."""
    drags = []
    length = speed * DRAG_FRAMES / 60
    for i, (a, b, size) in enumerate(resizes(level)):
        w = "early" if i == 0 else when if until is None or i < until else "middle"
        x = a if w == "early" else b - length if w == "late" else (a + b) / 2 - length / 2
        drags.append((math.floor(x / speed * 60 + 0.5), size == "big"))
    return drags


def simulate(level, speed, drags, shift=0, eps=1e-6, cube_half_x=CUBE_HALF, tutorial=False):
    """(frame the ring breaks or None, cubes taken) for DRAGS started SHIFT frames late; with
    TUTORIAL, from the state the tutorial leaves (the smallest ring, growing back as it sets off)."""
    hurdles, cubes = level["hurdles"], cubes_of(level["cubes"])
    steps = {}
    for start, up in drags:
        for k in range(1, DRAG_MOVES + 1):
            steps[start + shift + k] = up
    s, taken, frames = START_SIZE, set(), int(level["finish"] / speed * 60) + 2
    for f in range(frames):
        x = speed * f / 60
        if tutorial and f < RESTORE_SECONDS * 60:
            s = MIN_SIZE  # counted at its smallest until it is back
        elif tutorial and f == math.ceil(RESTORE_SECONDS * 60):
            s = START_SIZE
        if f in steps:
            blocked = any(kind == "block" and abs(x - hx) < BLOCK_HALF_X + s / 2 and s < 0.295 for kind, hx in hurdles)
            blocked = blocked or any(abs(x - cx) < cube_half_x + s / 2 and -4.1 * s < CUBE_DY[size] + CUBE_HALF and
                                     -3.4 * s > CUBE_DY[size] - CUBE_HALF for cx, size in cubes)
            if steps[f] and s < MAX_SIZE - eps:
                s = round(s + 0.01, 4)
            elif not steps[f] and s > MIN_SIZE + eps and not blocked:
                s = round(s - 0.01, 4)
        for kind, hx in hurdles:
            if kind == "gate" and abs(x - hx) < GATE_HALF_X + s / 2 and 5.9 * s > parts.WINDOW_HALF_Y:
                return f, taken
            if kind == "block" and abs(x - hx) < 0.8 + s / 2 and 4.2 * s < 0.8:
                return f, taken
        for i, (cx, size) in enumerate(cubes):
            dy = CUBE_DY[size]
            if abs(x - cx) < cube_half_x + s / 2 and COLLECTOR_Y[0] * s < dy + CUBE_HALF and COLLECTOR_Y[1] * s > dy - CUBE_HALF:
                taken.add(i)
    return None, taken


# The game answers a drag about three frames after the model's frame: the ring has already
# made its first step when the travel starts, the pointer's movement is read a frame after it
# happens, and a contact is seen at the physics step after the move.
DRAG_LAG = 3


def outcome(level, speed, drags, tutorial=False):
    """(passes every hurdle, fewest cubes taken, most cubes taken) over two frames of timing
    either way and the cubes' turn."""
    results = [simulate(level, speed, drags, shift, eps, half, tutorial) for shift in range(DRAG_LAG - 2, DRAG_LAG + 3)
               for eps in (1e-6, -1e-6) for half in (CUBE_HALF, 0.24)]
    counts = [len(taken) for _, taken in results]
    return all(broke is None for broke, _ in results), min(counts), max(counts)


def check(n, level, speed):
    where = "levels.json level %d: " % n
    hurdles, finish = level["hurdles"], level["finish"]
    if not hurdles:
        fail(where + "no hurdles")
    for kind, _ in hurdles:
        if kind not in HURDLE_KINDS:
            fail(where + "unknown hurdle kind %r (block or gate)" % kind)
    xs = [x for _, x in hurdles]
    if xs[0] < FIRST_HURDLE_MIN_X:
        fail(where + "first hurdle at %s, before %s" % (xs[0], FIRST_HURDLE_MIN_X))
    for (ka, xa), (kb, xb) in zip(hurdles, hurdles[1:]):
        if ka == kb and xb - xa < MIN_SAME_KIND_GAP:
            fail(where + "hurdles at %s and %s are closer than %s" % (xa, xb, MIN_SAME_KIND_GAP))
    for a, b, _ in resizes(level):
        if (b - a) / speed < MIN_RESIZE_SECONDS:
            fail(where + "%.2f s at speed %s between %s and %s to resize the ring" % ((b - a) / speed, speed, a, b))
    if finish - xs[-1] < FINISH_MIN_GAP:
        fail(where + "finish at %s too close to the last hurdle" % finish)
    cubes = cubes_of(level["cubes"])
    for c, size in cubes:
        if size not in CUBE_DY:
            fail(where + "cube run of unknown size %r (mid, small or big)" % size)
        if not 0 < c < finish:
            fail(where + "cube at %s is off the track" % c)
        for kind, x in hurdles:
            reach = (BLOCK_HALF_X if kind == "block" else GATE_HALF_X) + 0.3
            if abs(c - x) < reach:
                fail(where + "cube at %s sits in the %s at %s" % (c, kind, x))
    # A win needs target cubes. Resizing in the middle of each free stretch takes every cube and
    # wins, on the first level also from where the tutorial leaves the ring; the target leaves
    # a margin of those cubes. Resizing as early or as late as the hurdles allow passes every
    # hurdle but misses the cubes of one size, and loses. The margin run (resizing early on odd
    # levels and late on even ones until resize MARGIN, then in the middle) misses cubes and
    # still wins: the replay test plays it.
    target = level["target"]
    if not 0 < target <= len(cubes):
        fail(where + "target %s cannot be reached with %d cubes" % (target, len(cubes)))
    runs = [("middle", True, False), ("early", False, False), ("late", False, False)]
    for when, wins, tutorial in runs + ([("middle", True, True)] if n == 1 else []):
        passed, fewest, most = outcome(level, speed, plan(level, speed, when), tutorial)
        if not passed:
            fail(where + "resizing %s breaks the ring (or does within two frames of timing)" % when)
        if wins and fewest != len(cubes):
            fail(where + "resizing in the middle takes %d of the %d cubes%s"
                 % (fewest, len(cubes), " after the tutorial" if tutorial else ""))
        if not wins and most >= target:
            fail(where + "resizing %s takes %d cubes and reaches target %d: the cubes do not matter"
                 % (when, most, target))
    if target > max_target(n, len(cubes)):
        fail(where + "target %s leaves too small a margin: at most %d of the %d cubes"
             % (target, max_target(n, len(cubes)), len(cubes)))
    margin = level.get("margin")
    if not isinstance(margin, int) or isinstance(margin, bool) or not 1 <= margin <= len(resizes(level)):
        fail(where + "margin must be a resize number from 1 to %d" % len(resizes(level)))
    passed, fewest, most = outcome(level, speed, plan(level, speed, margin_way(n), margin))
    if not passed or fewest < target or most == len(cubes):
        fail(where + "the margin run (resizing %s until resize %d) takes %d to %d of the %d cubes for target %d"
             % (margin_way(n), margin, fewest, most, len(cubes), target))


def margin_way(n):
    """How the margin run of level N resizes until its MARGIN resize."""
    return "early" if n % 2 else "late"


# --- hurdle sets -------------------------------------------------------------------------
# Every set has the same colliders at the same places; the sets differ only in colours and
# decorations, which have no colliders. A gate is a wall with a window the ring must be small
# to pass (|y - H| < 0.6, |z| < 0.9); a block floats at the ring's height and the ring must be
# big to pass around it, its TypesGetter volume keeps the ring from shrinking onto it.
HURDLE_KINDS = ("block", "gate")
GATE_TOP = 1.6  # height of the wall above the window
GATE_TOP_Y = H + parts.WINDOW_HALF_Y + GATE_TOP / 2


def gate_colliders(top, bottom, posts):
    return parts.gate_walls(top, bottom, posts, top_height=GATE_TOP, width=5.6, post_width=1.9, trigger=False)


def block_colliders(color):
    return parts.block_parts(color, "#00000050", trigger=False)


def eyes(x, y, z_apart, size):
    """Two googly eyes looking down the track: discs facing the ring."""
    out = []
    for side, z in (("L", z_apart), ("R", -z_apart)):
        out.append(mesh("Eye" + side, "Cylinder", [x, y, z], [size, 0.05, size], "#FFFFFF", rotation=[0, 0, 90]))
        out.append(mesh("Pupil" + side, "Cylinder", [x - 0.03, y - size * 0.12, z], [size * 0.5, 0.05, size * 0.5],
                        "#212529", rotation=[0, 0, 90]))
    return out


def spring(name, base, z, coils, diameter, coil_color, cap_color):
    """A standing coil spring: silver turns round a dark core, a cap on top (cylinders only,
    which cost a tenth of a ring mesh to draw)."""
    height = 0.2 * coils
    parts = [mesh(name + "Core", "Cylinder", [0, base + height / 2, z], [diameter * 0.6, height, diameter * 0.6], "#495057")]
    parts += [mesh("%sTurn%d" % (name, k), "Cylinder", [0, base + 0.1 + 0.2 * k, z], [diameter, 0.07, diameter], coil_color,
                   rotation=[0, 0, 8]) for k in range(coils)]
    parts.append(mesh(name + "Cap", "Cylinder", [0, base + height + 0.06, z], [diameter * 1.1, 0.12, diameter * 1.1],
                      cap_color))
    return parts


def hurdle_looks():
    looks = {}
    top_z = [-2.2, -1.1, 0, 1.1, 2.2]

    looks["HurdleGate"] = {"children": gate_colliders("#FF4D6D", "#FF4D6D", "#FF4D6D") + [
        mesh("Trim", "Cube", [-0.03, GATE_TOP_Y + 0.7, 0], [0.42, 0.2, 5.62], "#C9184A"),
        mesh("Sill", "Cube", [-0.03, H - 0.7, 0], [0.42, 0.2, 1.8], "#FFF0F6")]}
    looks["HurdleBlock"] = {"children": block_colliders("#845EF7") + [
        mesh("Band", "Cube", [0, H, 0], [1.64, 0.24, 1.64], "#D0BFFF")]}

    # "triangle": orange walls crowned with spikes, blocks as big diamonds.
    looks["TriangleGate"] = {"children": gate_colliders("#FF922B", "#FF922B", "#FFA94D") + [
        mesh("Spike%d" % i, "Cube", [0, GATE_TOP_Y + 0.8, z], [0.34, 0.8, 0.8], "#FFD43B", rotation=[45, 0, 0])
        for i, z in enumerate(top_z)] + [
        mesh("Emblem", "Cube", [-0.22, 0.8, 0], [0.06, 0.7, 0.7], "#E8590C", rotation=[45, 0, 0])]}
    looks["TriangleBlock"] = {"children": block_colliders(None) + [
        mesh("Diamond", "Cube", [0, H, 0], [1.6, 1.13, 1.13], "#FF922B", rotation=[45, 0, 0]),
        mesh("Facet", "Cube", [-0.82, H, 0], [0.06, 0.6, 0.6], "#FFD43B", rotation=[45, 0, 0])]}

    # "spring": green slabs with silver coils.
    looks["SpringGate"] = {"children": gate_colliders("#51CF66", "#51CF66", "#CED4DA") + [
        mesh("TopCap", "Cube", [-0.03, GATE_TOP_Y + 0.72, 0], [0.46, 0.18, 5.66], "#2B8A3E")] +
        spring("SpringL", GATE_TOP_Y + 0.8, 1.5, 4, 0.8, "#DEE2E6", "#40C057") +
        spring("SpringR", GATE_TOP_Y + 0.8, -1.5, 4, 0.8, "#DEE2E6", "#40C057")}
    looks["SpringBlock"] = {"children": block_colliders(None) + [
        mesh("Core", "Cylinder", [0, H, 0], [1.0, 1.3, 1.0], "#868E96"),
        mesh("CapTop", "Cylinder", [0, H + 0.72, 0], [1.6, 0.16, 1.6], "#40C057"),
        mesh("CapBottom", "Cylinder", [0, H - 0.72, 0], [1.6, 0.16, 1.6], "#40C057")] + [
        mesh("Turn%d" % k, "Cylinder", [0, H - 0.45 + 0.3 * k, 0], [1.5, 0.1, 1.5], "#DEE2E6", rotation=[0, 0, 6])
        for k in range(4)]}

    # "hair": purple frames under pink fluff with eyes.
    fluff = [mesh("Fluff%d" % i, "Sphere", [0, GATE_TOP_Y + 0.75 + 0.12 * (i % 2), z], [0.9, 1.2, 2.1],
                  "#FF8CC6" if i % 2 else "#F783AC") for i, z in enumerate([-1.9, 0, 1.9])]
    looks["HairGate"] = {"children": gate_colliders("#F783AC", "#7048E8", "#7048E8") + fluff +
                         eyes(-0.23, GATE_TOP_Y + 0.1, 0.45, 0.4)}
    puffs = [mesh("Puff%d" % i, "Sphere", [0, H + dy, dz], [0.7, 0.7, 0.7], "#FF8CC6")
             for i, (dy, dz) in enumerate([(0.55, 0.5), (0.55, -0.5)])]
    looks["HairBlock"] = {"children": block_colliders(None) + [
        mesh("Body", "Sphere", [0, H, 0], [1.5, 1.5, 1.5], "#F783AC")] + puffs + eyes(-0.76, H + 0.15, 0.3, 0.38)}

    # "candy": white sticks with red stripes.
    looks["CandyGate"] = {"children": gate_colliders("#FFFFFF", "#FFFFFF", "#FFFFFF") + [
        mesh("Stripe%d" % i, "Cube", [-0.03, y, 0], [0.42, 0.22, 5.62], "#FA5252")
        for i, y in enumerate([GATE_TOP_Y + 0.45, GATE_TOP_Y - 0.2, 1.15, 0.4])] + [
        mesh("PostStripe%d" % i, "Cube", [-0.03, H, z], [0.42, 0.22, 1.92], "#FA5252")
        for i, z in enumerate([1.85, -1.85])]}
    looks["CandyBlock"] = {"children": block_colliders("#FFFFFF") + [
        mesh("Stripe%d" % i, "Cube", [0, H + dy, 0], [1.64, 0.24, 1.64], "#FA5252") for i, dy in enumerate([-0.45, 0.05, 0.55])]}
    return looks


# The camera rides behind the ring and above every hurdle, looking down the track, so the
# ring and the hurdle after the next are in view. Each mesh of a hurdle turns see-through
# from a little before the ring reaches it (its depth from the camera then, plus a margin),
# so the top of a gate never hides the ring the camera sees past it.
CAMERA_AT = [-5.5, 6.6, 0]      # from the ring's track position, once settled
CAMERA_FROM = [-7.5, 8.2, 0]    # where the level's camera tween starts
CAMERA_PITCH = 30
SEE_THROUGH_MARGIN = 1


def see_through(look):
    cos, sin = math.cos(math.radians(CAMERA_PITCH)), math.sin(math.radians(CAMERA_PITCH))
    for o in look["children"]:
        x, y = o.get("position", [0, 0, 0])[:2]
        depth = (x - CAMERA_AT[0]) * cos + (CAMERA_AT[1] - y) * sin
        for c in o["components"]:
            if c["type"] == "MeshRenderer":
                c["seeThroughNear"] = r4(round(depth + SEE_THROUGH_MARGIN, 2))
    return look


# Child order of the SetHurdles object: 0 the default, then the values of "hurdleIndex".
HURDLE_SETS = [("HurdleSet", "HurdleGate", "HurdleBlock"), ("triangle", "TriangleGate", "TriangleBlock"),
               ("spring", "SpringGate", "SpringBlock"), ("hair", "HairGate", "HairBlock"),
               ("candy", "CandyGate", "CandyBlock")]


# --- rings -------------------------------------------------------------------------------
RING_INNER = 4.2  # the tube's inside edge in the ring's own space, where its limit zones start


def ring_scale(thickness):
    """Mesh scale whose hole is RING_INNER wide on each side, whatever the tube's thickness."""
    return r4(RING_INNER / (0.5 - thickness))


def around(n, radius, start=0):
    """N points (y, z) evenly round a circle in the ring's plane."""
    return [(r4(radius * math.sin(2 * math.pi * (k + start) / n)), r4(radius * math.cos(2 * math.pi * (k + start) / n)))
            for k in range(n)]


def ring_looks():
    looks = []
    # The default ring: plain green.
    looks.append(("Ring", "#12B886", 0.15, []))
    # ring1: chunky blue with a navy outline.
    t = 0.17
    s = ring_scale(t)
    looks.append(("ring1", "#38C8FF", t, [
        mesh("Outline", "Ring", [0.2, 0, 0], [s + 0.5] * 3, "#1D3F9A", rotation=[0, 90, 0], thickness=0.04),
        mesh("Shine", "Ring", [-0.6, 0, 0], [s - 1.4] * 3, "#C5F6FA", rotation=[0, 90, 0], thickness=0.02)]))
    # ring2: slim pink with pearls.
    t = 0.12
    s = ring_scale(t)
    mid = s / 2 - t * s / 2
    looks.append(("ring2", "#FF4F9E", t, [
        mesh("Pearl%d" % k, "Sphere", [-0.5, y, z], [1.1] * 3, "#FFF0F6") for k, (y, z) in enumerate(around(8, mid))]))
    # ring3: gold with coloured gems.
    t = 0.15
    s = ring_scale(t)
    mid = s / 2 - t * s / 2
    gems = ["#FF3B5C", "#6BFF7A", "#B26BFF", "#38C8FF"]
    looks.append(("ring3", "#FFC21A", t, [
        mesh("Gem%d" % k, "Sphere", [-0.8, y, z], [0.9, 1.2, 1.2], gems[k % 4]) for k, (y, z) in
        enumerate(around(8, mid, 0.5))]))
    # ring4: purple with a warm stripe and sparkles.
    t = 0.16
    s = ring_scale(t)
    looks.append(("ring4", "#B25BFF", t, [
        mesh("Stripe", "Ring", [-0.7, 0, 0], [s - 0.6] * 3, "#FFB43B", rotation=[0, 90, 0], thickness=0.05),
        mesh("Stripe2", "Ring", [-0.75, 0, 0], [s - 1.4] * 3, "#FF4F6D", rotation=[0, 90, 0], thickness=0.04)] + [
        mesh("Sparkle%d" % k, "Cube", [-0.3, y, z], [0.5, 0.9, 0.9], "#FFFFFF", rotation=[45, 0, 0], lit=False)
        for k, (y, z) in enumerate(around(4, s / 2 + 0.9, 0.5))]))
    return looks


def ring(name, tag, color, thickness, decorations):
    s = ring_scale(thickness)
    body = {"type": "MeshRenderer", "mesh": "Ring", "color": color, "ringThickness": thickness}
    return {"name": name, "tag": tag, "active": False, "position": [0, H, 0], "scale": [START_SIZE] * 3,
            "components": [{"type": "PlayerController", "minSize": MIN_SIZE, "maxSize": MAX_SIZE},
                           {"type": "playerTweenControllder"},
                           {"type": "DistanceCalculate", "directionX": True}],
            "children": [
                ring_visible({"name": "RingMesh", "rotation": [0, 90, 0], "scale": [s] * 3, "components": [dict(body)]},
                             decorations, "cusPlayerColliderController",
                             collector_at=[0, r4((COLLECTOR_Y[0] + COLLECTOR_Y[1]) / 2), 0],
                             collector_size=[1, r4(COLLECTOR_Y[1] - COLLECTOR_Y[0]), 3], shadow=[2.5, r4(s / 2)]),
                {"name": "RingBreakable", "rotation": [0, 90, 0], "scale": [s] * 3,
                 "components": [dict(body, enabled=False), {"type": "Explode", "fragments": 24}]}]}


def ring_parent():
    """The five rings, one template for every level (templates/PlayerParent.json)."""
    rings = [ring(name, "Player" if i == 0 else "Untagged", color, t, deco)
             for i, (name, color, t, deco) in enumerate(ring_looks())]
    return {"name": "PlayerParent", "tag": "PlayerParent", "components": [{"type": "SetPlayer"}], "children": rings}


def override(path, component, **fields):
    return {"path": path, "component": component, "fields": fields}


def ring_instance():
    """The level's rings: the template, each ring measuring its distance to this scene's finish
    ring (a template cannot name the scene's objects)."""
    return {"instance": "PlayerParent", "overrides": [
        override("PlayerParent/" + name, "DistanceCalculate", destinationPoint={"ref": "EndingRing(Clone)"})
        for name, _, _, _ in ring_looks()]}


# --- templates ---------------------------------------------------------------------------
def write_templates():
    write(S + "/templates/Cube.json", {"object": {
        "name": "Cube", "scale": [0.34, 0.34, 0.34],
        "components": [
            {"type": "MeshRenderer", "mesh": "Cube", "color": "#FFD43B"},
            {"type": "BoxCollider", "isTrigger": True},
            {"type": "Explosion", "cubeSize": 0.12, "cubesInRow": 3, "explosionForce": 30,
             "explosionRadius": 1.5, "customMat": {"ref": "."}},
            {"type": "TweenAnimation", "property": "localRotate", "endValue": [0, 360, 0], "relative": True,
             "duration": 2.5, "ease": "Linear", "loops": -1, "loopType": "Incremental"}]}})
    for name, look in hurdle_looks().items():
        write(S + "/templates/%s.json" % name, {"object": dict({"name": name}, **see_through(look))})
    write(S + "/templates/PlayerParent.json", {"object": ring_parent()})
    write(S + "/templates/EndCanvas.json", {"object": end_canvas()})
    write(S + "/templates/EndingRing.json", {"object": {
        "name": "EndingRing",
        "components": [{"type": "BoxCollider", "isTrigger": True, "size": [0.5, 3, 4]},
                       {"type": "cusPlayerColliderController"}],
        "children": [
            {"name": "Arch", "rotation": [0, 90, 0], "scale": [5, 5, 5],
             "components": [{"type": "MeshRenderer", "mesh": "Ring", "color": "#FFC300", "ringThickness": 0.1}]}] +
            finish_line(-H + 0.02, -H + 0.03, "Check%d") + [
            mesh("Flag%d" % i, "Cube", [0, 2.5, z], [0.06, 0.5, 0.8], c, lit=False)
            for i, (z, c) in enumerate([(0.6, "#FF4D6D"), (-0.6, "#4DABF7")])]}})
    for name, trunk, crown, crown_scale in SCENERY:
        write(S + "/templates/%s.json" % name, {"object": {"name": name, "children": [
            mesh("Trunk", "Cylinder", [0, 0.6, 0], [0.35, 1.2, 0.35], trunk),
            mesh("Crown", "Sphere", [0, 1.2 + crown_scale[1] * 0.4, 0], crown_scale, crown)]}})
    for name, children in PROPS.items():
        write(S + "/templates/%s.json" % name, {"object": {"name": name, "children": children}})


# A second prop per group of levels, between the trees: flowers on the meadow, cacti in the
# desert, snowmen in the snow. Few spheres: each is hundreds of triangles for the software
# renderer.
PROPS = {
    "Flowers": [mesh("Leaves", "Sphere", [0, 0.2, 0], [1.3, 0.5, 1.1], "#37B24D")] + [
        mesh("Bloom%d" % k, "Cylinder", [x, 0.48, z], [0.36, 0.1, 0.36], c)
        for k, (x, z, c) in enumerate([(-0.3, 0.2, "#FF8CC6"), (0.25, -0.15, "#FFD43B"), (0.05, 0.35, "#FFFFFF"),
                                       (0.35, 0.3, "#F783AC")])],
    "Cactus": [mesh("Stem", "Cylinder", [0, 0.9, 0], [0.5, 1.8, 0.5], "#2F9E44"),
               mesh("Top", "Sphere", [0, 1.8, 0], [0.5, 0.5, 0.5], "#2F9E44"),
               mesh("ArmLeft", "Cylinder", [0, 1.1, 0.45], [0.28, 0.7, 0.28], "#37B24D"),
               mesh("ArmRight", "Cylinder", [0, 1.3, -0.45], [0.28, 0.6, 0.28], "#37B24D"),
               mesh("Flower", "Cylinder", [0, 2.05, 0], [0.26, 0.08, 0.26], "#F06595")],
    "Snowman": [mesh("Body", "Sphere", [0, 0.55, 0], [1.1, 1.1, 1.1], "#FFFFFF"),
                mesh("Head", "Sphere", [0, 1.35, 0], [0.72, 0.72, 0.72], "#FFFFFF"),
                mesh("Nose", "Cylinder", [-0.4, 1.35, 0], [0.1, 0.35, 0.1], "#FD7E14", rotation=[0, 0, 90]),
                mesh("Hat", "Cylinder", [0, 1.82, 0], [0.5, 0.4, 0.5], "#343A40"),
                mesh("Brim", "Cylinder", [0, 1.64, 0], [0.8, 0.06, 0.8], "#343A40"),
                mesh("Scarf", "Cylinder", [0, 1.02, 0], [0.78, 0.14, 0.78], "#E03131")],
}

SCENERY = [("Tree", "#8D5524", "#40C057", [1.8, 1.8, 1.8]),
           ("PalmTree", "#B07D4B", "#2F9E44", [2.2, 0.8, 2.2]),
           ("SnowTree", "#6F4E37", "#E7F5FF", [1.7, 2.0, 1.7])]

# Sky overhead and at the horizon, ground, road, road edge, scenery template, light and ambient
# colours: a theme per group of levels.
THEMES = [
    dict(sky="#4DABF7", horizon="#D0EBFF", ground="#8CE99A", road="#FFA94D", edge="#F06595", tree="Tree",
         prop="Flowers", light="#FFF8E7", ambient="#8FA8C8"),
    dict(sky="#FF922B", horizon="#FFE8CC", ground="#FFE066", road="#B07B52", edge="#E8590C", tree="PalmTree",
         prop="Cactus", light="#FFF4E6", ambient="#C8A58F"),
    dict(sky="#74C0FC", horizon="#F1F3F5", ground="#F1F3F5", road="#5C7CFA", edge="#FAB005", tree="SnowTree",
         prop="Snowman", light="#F8F9FA", ambient="#9FB4D8"),
]


def theme_of(n):
    return THEMES[(n - 1) // 5]


# --- the level scene ---------------------------------------------------------------------
def winning_particles(finish):
    """The celebration at the finish, found by name when the level is won; the confetti falls
    back onto the track."""
    return {"name": "WinningParticles", "position": [finish, H, 0], "components": [CONFETTI]}


def world(n, level):
    theme = theme_of(n)
    finish = level["finish"]
    length = finish + 24
    mid = r4((finish - 12) / 2 + 6)
    sets = []
    for set_name, gate, block in HURDLE_SETS:
        templates = {"gate": gate, "block": block}
        sets.append({"name": set_name, "active": False, "children": [
            {"instance": templates[kind], "name": "Hurdle %d" % (i + 1), "position": [x, 0, 0]}
            for i, (kind, x) in enumerate(level["hurdles"])]})
    scenery = []
    x, side = -6, 1
    while x < finish + 10:
        # A fixed wobble so the rows do not look ruled.
        wob = ((x * 37) % 11) / 11
        scenery.append({"instance": theme["tree"], "name": "%s %d" % (theme["tree"], len(scenery) + 1),
                        "position": [r4(x + wob * 2), 0, r4(side * (4.2 + wob * 3))],
                        "scale": [r4(0.8 + wob * 0.5)] * 3})
        scenery.append({"instance": theme["prop"], "name": "%s %d" % (theme["prop"], len(scenery) + 1),
                        "position": [r4(x + 3 - wob), 0, r4(-side * (3.4 + wob * 1.5))],
                        "scale": [r4(0.9 + wob * 0.3)] * 3})
        x, side = x + 6, -side
    # The rings come before the camera rig: their SetPlayer does the first-run set-up (the
    # default ring) as it is created, and the rig's FollowPlayer reads the ring to follow as
    # it is created, after it.
    return [
        light([50, 60, 0], theme["light"], 0.8, theme["ambient"]),
        ring_instance(),
        {"name": "CameraRig", "components": [{"type": "FollowPlayer", "whomToFollow": {"ref": "PlayerParent/Ring"}}],
         "children": [main_camera(CAMERA_FROM, theme["sky"], 120, CAMERA_AT, 1.5, autoplay=False, pitch=CAMERA_PITCH,
                                 horizon=theme["horizon"])]},
        {"name": "Track", "children": road(mid, length, theme["road"], theme["edge"], trigger=False) + [
            # On past the finish until it has faded into the horizon.
            box("Ground", [r4(mid + 60), -3, 0], [length + 164, 0.5, 80], theme["ground"], collider=False)]},
        {"name": "Scenery", "children": scenery},
        {"name": "Hurdles", "components": [{"type": "SetHurdles"}], "children": sets},
        {"name": "Cubes", "children": [
            {"instance": "Cube", "name": "Cube %d" % (i + 1), "position": [x, r4(H + CUBE_DY[size]), 0]}
            for i, (x, size) in enumerate(cubes_of(level["cubes"]))]},
        {"instance": "EndingRing", "name": "EndingRing(Clone)", "position": [finish, H, 0]},
        winning_particles(finish),
    ] + game_objects()


def hud(n, target):
    coins = coins_canvas("LocalCoinsCanvas", 440, "0/ Target : %d" % target, 38, more=[
        text("LevelLabel", "LEVEL %d" % n, 34, "#FFFFFF", anchorMin=[0.5, 1], anchorMax=[0.5, 1],
             anchoredPosition=[0, -240], sizeDelta=[300, 50])])
    progress = progress_canvas("#51CF66")
    return coins, progress


def arrow(name, up, active):
    """A bouncing arrow with its instruction on a hint card."""
    sign = 1 if up else -1
    label = text("Label", ("DRAG UP TO GROW" if up else "DRAG DOWN TO SHRINK"), 46, "#1D3F9A", outline="#00000000",
                 anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[-40, 0], anchoredPosition=[0, 4])
    return {"name": name, "active": active, "components": [rt(anchoredPosition=[0, -80], sizeDelta=[560, 420])],
            "children": [
                {"name": "Bounce", "components": [rt(sizeDelta=[200, 260]),
                                                  {"type": "TweenAnimation", "property": "localMoveY", "endValue": [0, 50 * sign, 0],
                                                   "relative": True, "duration": 0.6, "ease": "InOutSine", "loops": -1,
                                                   "loopType": "Yoyo"}],
                 "children": [
                    {"name": "Arrow", "components": [rt(sizeDelta=[200, 260]),
                                                     {"type": "UIImage", "sprite": "tutorial_arrow_" + ("up" if up else "down"),
                                                      "preserveAspect": True, "raycastTarget": False}]}]},
                {"name": "Card", "components": [rt(anchoredPosition=[0, -200 if up else 200], sizeDelta=[640, 110]),
                                                {"type": "UIImage", "sprite": "hint_box", "sliced": True,
                                                 "raycastTarget": False}],
                 "children": [label]}]}


def hint_canvas():
    return canvas("HintCanvas", [
        {"name": "Dim", "components": [rt(**FULL), {"type": "UIImage", "color": "#00000040", "raycastTarget": False}]},
        arrow("UpArrow", True, True), arrow("DownArrow", False, False)], 2)


def end_calls(n, won):
    """Each end-panel button's click, by button name: the buttons call the scene's own objects,
    so each level sets them on its copy of the template."""
    bm = "ButtonManager"
    levels = (bm, "OnClickLoadScene", "SelectionLevel")
    calls = {"Replay": (parts.LEVEL_SWITCH, "OnClickLoadLevel", "CusLevel_%d" % n), "Levels": levels,
             "Menu": (bm, "OnClickGoToMainMenu", None)}
    if won:
        # Next and Replay enter a level as the level selection does; after the last level Next
        # leads back to the selection.
        calls["Next"] = (parts.LEVEL_SWITCH, "OnClickLoadLevel", "CusLevel_%d" % (n + 1)) if n < LEVELS else levels
    return calls


def end_panel(name, won):
    title, title_color = ("YOU WIN!", "#FFD43B") if won else ("OOPS!", "#FF8787")
    small = [170, 100]
    if won:
        buttons = [button("Next", "button_green", "Next", [0, -120], [360, 120], None, None, font_size=48),
                   button("Replay", "button_orange", "Replay", [-185, -260], small, None, None, font_size=32),
                   button("Levels", "button_pink", "Levels", [0, -260], small, None, None, font_size=32),
                   button("Menu", "button_blue", "Menu", [185, -260], small, None, None, font_size=32)]
    else:
        buttons = [button("Replay", "button_orange", "Replay", [0, -120], [360, 120], None, None, font_size=48),
                   button("Levels", "button_pink", "Levels", [-100, -260], [190, 100], None, None, font_size=32),
                   button("Menu", "button_blue", "Menu", [100, -260], [190, 100], None, None, font_size=32)]
    return dimmed_panel(name, [
        card([0, 0], [620, 720]),
        text("Level", "LEVEL", 36, "#7048E8", anchoredPosition=[0, 300], sizeDelta=[400, 60]),
        text("Title", title, 76, title_color, anchoredPosition=[0, 220], sizeDelta=[560, 110]),
        punching_coin(100),
        text("TxtCoins", "Coins : 0", 54, "#5F3DC4", anchoredPosition=[0, 0], sizeDelta=[500, 80])] + buttons)


def end_canvas():
    """The winning and losing panels, one template for every level (templates/EndCanvas.json)."""
    return canvas("EndCanvas", [end_panel("WinningPanel", True), end_panel("LosingPanel", False)], 3)


def end_instance(n):
    """The level's end panels: the template with the level's number and button calls."""
    overrides = []
    for panel, won in (("WinningPanel", True), ("LosingPanel", False)):
        at = "EndCanvas/" + panel + "/"
        overrides.append(override(at + "Level", "UIText", text="LEVEL %d" % n))
        for name, (target, method, arg) in end_calls(n, won).items():
            call = {"target": {"ref": target}, "method": method}
            if arg is not None:
                call["argument"] = arg
            overrides.append(override(at + name, "UIButton", onClick=[call]))
    return {"instance": "EndCanvas", "overrides": overrides}


def level_scene(n, level):
    coins, progress = hud(n, level["target"])
    end = end_instance(n)
    manager = {"name": "cusLevel1Manager", "components": [{"type": "cusLevel1Manager",
        "player": {"ref": "PlayerParent/Ring"}, "score": {"ref": "LocalCoinsCanvas/Panel/Parent/Container/Text (TMP)"},
        "levelTargetScore": level["target"],
        "losingPanel": {"ref": "EndCanvas/LosingPanel"}, "winningPanel": {"ref": "EndCanvas/WinningPanel"},
        "downArrow": {"ref": "HintCanvas/DownArrow"}, "upArrow": {"ref": "HintCanvas/UpArrow"},
        "progressCanvas": {"ref": "ProgressCanvas"}}]}
    return {"objects": world(n, level) + [manager, coins, progress, hint_canvas(), end]}


def main():
    with open(os.path.join(S, "levels.json")) as f:
        levels = json.load(f)["levels"]
    if [lv.get("level") for lv in levels] != list(range(1, LEVELS + 1)):
        fail("levels.json must list levels 1 to %d in order" % LEVELS)
    for lv in levels:
        speed = lv.get("speed")
        if not isinstance(speed, (int, float)) or isinstance(speed, bool) or not 0 < speed <= 1000:
            fail("levels.json level %d: speed must be a number above 0" % lv["level"])
        check(lv["level"], lv, speed)
    write_templates()
    for lv in levels:
        write(S + "/CusLevel_%d.json" % lv["level"], level_scene(lv["level"], lv))


if __name__ == "__main__":
    main()
