"""Writes the kitchen scene "MorvelActivities" (scenes/MorvelActivities.json).

The kitchen is one orthographic scene, 7.2 x 12.8 world units (720 x 1280 game pixels at 100
pixels a unit), camera at the origin. Its stations form a chain of tools wired in the data
alone: each tool names its successor (`nextTool`) and the operation to call on it
(`nextToolEvent`); stations waiting their turn stand off stage and are slid in by the same
hand-over ("InitiateObject" also reaches their ToolEntrance). scenes/KITCHEN.md tells the
story station by station.

Drawing order (sortingOrder): wall -100; jar 5-6; the bowl's back 0, its contents 1-9 with
the mixture on top, particles 15, the bowl's front 20 (so what is poured sits inside it);
the mixing spoon 12 (its head dips behind the front rim); a tin's back 0, drops 1, batter 2,
front 3; the fondant 5-6; tools carried over the bowl or the counter 25-30; the chef 30-32; the
toppings from 30 up; hints 40; the camera button 45.

Run: python3 scenes/tools/generate_kitchen.py (the output depends on this file alone).
"""
import math
import os

from scene_parts import SCENES, write

BOWL = [0, -1.4, 0]  # feet on the counter top (world y -2.6); its rim is 0.4 above the centre
# Where the tools rest, each on a surface of the kitchen: the flour spoon on the jar's lid, the
# batter jug on the right shelf, the knife and the spatula on the counter at its right end.
SPOON_HOME = [0.8, -0.05, 0]  # its scoop over the bowl, the end of its handle on the jar
JUG_HOME = [2.7, 3.35, 0]
KNIFE_HOME = [2.85, -1.3, 0]
SPATULA_HOME = [3.15, -1.48, 0]

# The hand-overs between stations that are not built in order: each is the one place to
# reroute when a station comes in between.
AFTER_OVEN = "BakedTin"          # the oven's end: the baked tin comes out
AFTER_CHOCOLATE = "CreamStation"  # the chocolate spread: the cream comes
BEFORE_CREAM = "ChocolateStation"  # the station the cream's entrance sends off stage
AFTER_ICING = "ToppingStation"   # the berries' end: the toppings
AFTER_TOPPINGS = "TasteStation"  # the toppings bar's leaving hands over to the taste
BEFORE_TASTE = "CreamStation"
# The plate's Done button: the cake (with its toppings, without the bag and the berries' dish)
# comes back for its photo, the plate goes, and the camera button comes.
END_OF_CHAIN = [("PhotoStation/CameraButton", "BtnInn"), ("PlateStation", "Leave"), ("CreamStation", "BtnInn"),
                ("PhotoStation/ClearTheCake", "InitiateObject")]


def ref(path):
    return {"ref": path}


def sprite(name, art, pos, size, order, color=None, active=True, scale=None, extra=None):
    r = {"type": "SpriteRenderer", "sprite": art, "size": size, "sortingOrder": order}
    if color is not None:
        r["color"] = color
    o = {"name": name, "position": pos, "components": [r] + (extra or [])}
    if scale is not None:
        o["scale"] = scale
    if not active:
        o["active"] = False
    return o


def corners(name, pos, bl, tr):
    """A drop area: its children "BL", "BR", "TR", "TL" mark the rectangle."""
    return {"name": name, "position": pos, "children": [
        {"name": "BL", "position": [bl[0], bl[1], 0]},
        {"name": "BR", "position": [tr[0], bl[1], 0]},
        {"name": "TR", "position": [tr[0], tr[1], 0]},
        {"name": "TL", "position": [bl[0], tr[1], 0]}]}


def dust(name, pos, color, rotation):
    """Pour particles drawn with the bowl's contents, between its back and its front."""
    return {"name": name, "position": pos, "rotation": rotation, "components": [
        {"type": "ParticleSystem", "loop": True, "duration": 1, "rate": 40, "lifetime": 0.7, "speed": 1.6,
         "spread": 18, "gravity": 0.25, "size": 0.09, "startColor": color, "endColor": color,
         "maxParticles": 80, "inSpriteOrder": True, "sortingOrder": 15}]}


def entrance(offset, previous=(), arrived=None, clip="whoosh", on_stage=False):
    e = {"type": "ToolEntrance", "fromOffset": offset, "time": 0.6}
    if clip:
        e["clip"] = clip
    if on_stage:
        e["onStage"] = True
    if previous:
        e["previous"] = [ref(p) for p in ([previous] if isinstance(previous, str) else previous)]
    if arrived:
        e["arrivedTarget"], e["arrivedEvent"] = ref(arrived[0]), arrived[1]
    return e


def hand(name, pos, to, time):
    return {"name": name, "position": pos, "components": [
        {"type": "SpriteRenderer", "sprite": "hint_hand", "size": [1.4, 1.6], "sortingOrder": 40,
         "color": [1, 1, 1, 0]},
        {"type": "HandHint", "swipeHandToPos": to, "time": time}]}


def hint_once(hint, tool=None, at_start=False):
    """Shows HINT (a hand) once the tool is called (or from the first frame), until the first
    press on the tool (anywhere, without one)."""
    h = {"type": "ShowHintOnce", "hint": ref(hint)}
    if tool:
        h["tool"] = ref(tool)
    if at_start:
        h["atStart"] = True
    return h


def bowl():
    contents = [
        sprite("MilkInBowl", "milk_in_bowl", [0, 0, 0], [3.0, 1.2], 1, scale=[0, 0, 1]),
        sprite("EggInBowl", "egg_in_bowl", [0, 0, 0], [3.0, 1.2], 2, scale=[0, 0, 1]),
        sprite("FlourInBowl", "flour_in_bowl", [0, -0.8, 0], [3.0, 1.2], 3),
        sprite("SugarInBowl", "sugar_in_bowl", [0, 0, 0], [3.0, 1.2], 4, scale=[0, 0, 1]),
        sprite("ButterInBowl", "butter_in_bowl", [0, 0, 0], [3.0, 1.2], 5, scale=[0, 0, 1]),
        sprite("CocoaInBowl", "cocoa_in_bowl", [0, 0, 0], [3.0, 1.2], 6, scale=[0, 0, 1]),
    ]
    return {"name": "Bowl", "position": BOWL, "components": [entrance([-8, 0, 0], on_stage=True)], "children": [
        sprite("BowlBack", "bowl_back", [0, 0, 0], [4.2, 2.6], 0),
        mixture(contents),
        sprite("BowlFront", "bowl_front", [0, 0, 0], [4.2, 2.6], 20),
        corners("BowlArea", [0, 0, 0], [-1.8, -0.9], [1.8, 2.0]),
        {"name": "SpoonBL", "position": [-1.3, 0.1, 0]},
        {"name": "SpoonTR", "position": [1.3, 0.7, 0]},
        dust("FlourDust", [0, 1.3, 0], "#FFF8EE", [0, 0, 180]),
        dust("SugarGrains", [0.1, 1.4, 0], "#FFFFFF", [0, 0, 180]),
        dust("CocoaDust", [0.5, 1.4, 0], "#7A4A2A", [0, 0, 180]),
        mixing_spoon()]}


MIX_SECONDS = 6.0
INGREDIENTS = ["Milk", "Egg", "Flour", "Sugar", "Butter", "Cocoa"]


def mixture(contents):
    """The batter over the ingredients: an animation that runs only while the spoon stirs
    (the ingredients fade under the first batter picture), and hands over at its end."""
    m = sprite("Mixture", "batter_1", [0, 0.4, 0], [3.0, 1.4], 9, color=[1, 1, 1, 0], extra=[
        mixing_animator(),
        {"type": "SpriteWobble", "enabled": False},
        {"type": "AnimationCompleted", "lastSprite": "batter_6", "nextTool": ref("TinStation"),
         "nextToolEvent": "InitiateObject"}])
    m["children"] = [{"name": "Contents", "children": contents}]
    return m


def mixing_animator():
    step = MIX_SECONDS / 5
    frames = [{"time": round(k * step, 3), "sprite": "batter_%d" % (k + 1)} for k in range(6)]
    tracks = [{"property": "sprite", "keys": frames},
              {"property": "color", "keys": [{"time": 0, "color": "#FFFFFF00"}, {"time": 0.5, "color": "#FFFFFF"}]}]
    tracks += [{"target": "Contents/" + n + "InBowl", "property": "color",
                "keys": [{"time": 0.3, "color": "#FFFFFF"}, {"time": 0.8, "color": "#FFFFFF00"}]} for n in INGREDIENTS]
    return {"type": "Animator", "controller": {
        "entry": "Idle",
        "clips": [{"name": "Mix", "length": MIX_SECONDS, "loop": False, "tracks": tracks,
                   "events": [{"atEnd": True, "call": "OnAnimationCompleted"}]}],
        "states": [{"name": "Idle"}, {"name": "Mixing", "clip": "Mix"}],
        "transitions": [{"from": "Idle", "trigger": "Mix", "to": "Mixing"}]}}


def egg():
    """Station 1: the first tool; it cracks over the bowl frame by frame (the crack frame
    sounds as it shows)."""
    return {"name": "Egg", "position": [-2.2, 0.9, 0], "components": [
        {"type": "BoxCollider2D", "size": [1.4, 1.7]},
        {"type": "DragForEggs", "isDragWork": False, "bowlPostionParent": ref("Bowl/BowlArea"),
         "oldPosInScene": [-2.2, 0.9, 0], "nextTool": ref("FlourStation"), "nextToolEvent": "InitiateObject",
         "isIAmFirst": True, "materialInBowl": ref("Bowl/Mixture/Contents/EggInBowl"), "toolUpBowlPos": [0, 0.2, 0],
         "eggLayers": [ref("Egg/Whole"), ref("Egg/Cracked"), ref("Egg/Split")], "isThisLast": False},
        hint_once("ToolHand", "Egg", at_start=True)],
        "children": [
            sprite("Whole", "egg", [0, 0, 0], [1.4, 1.7], 25),
            sprite("Cracked", "egg_crack_2", [0, 0, 0], [1.4, 1.7], 25, active=False,
                   extra=[{"type": "AudioSource", "clip": "egg_crack", "playOnAwake": True}]),
            sprite("Split", "egg_crack_3", [0, 0, 0], [1.4, 1.7], 25, active=False)]}


def flour():
    """Station 2: three scoops from the jar into the bowl, a hand showing the swipe."""
    spoon = {"name": "Spoon", "position": SPOON_HOME, "components": [
        {"type": "BoxCollider2D", "size": [3.0, 1.2]},
        {"type": "DragForFlourSpoon", "isDragWork": True, "oldPosInScene": SPOON_HOME,
         "bowlPostionParent": ref("Bowl/BowlArea"), "matInSpoon": ref("FlourStation/Spoon/Scoop"),
         "matInBowl": ref("Bowl/Mixture/Contents/FlourInBowl"),
         "matPosStepsInBowl": [[0, -0.35, 0], [0, -0.15, 0], [0, 0, 0]],
         "matofSpoonBowl": ref("FlourStation/Jar/Flour"),
         "matPosStepsofSpoonBowl": [[0, 0, 0], [0, -0.3, 0], [0, -0.6, 0]],
         "toolUpSpoonPosition": [0.7, 0.3, 0], "toolUpSpoonRotation": [0, 0, 35],
         "particleSystem": ref("Bowl/FlourDust"), "audioClip": "flour_pour", "isPlayMusicAndParticles": True,
         "nextTool": ref("Sugar"), "nextToolEvent": "InitiateObject", "handHint": ref("FlourHand")}],
        "children": [
            sprite("Picture", "flour_spoon", [0, 0, 0], [3.0, 1.2], 26),
            # The heap shrinks into the scoop's opening, 0.68 left of the spoon's centre.
            {"name": "Scoop", "position": [-0.68, 0, 0],
             "children": [sprite("Heap", "flour_in_spoon", [0.68, 0, 0], [3.0, 1.2], 27)]}]}
    # The jar stands on the counter behind the bowl's right rim; the spoon leans on its lid.
    jar = {"name": "Jar", "position": [2.65, -1.1, 0], "children": [
        sprite("Picture", "flour_jar", [0, 0, 0], [1.92, 2.4], 6),
        sprite("Flour", "flour_in_jar", [0, 0, 0], [1.92, 2.4], 5)]}
    return {"name": "FlourStation", "components": [entrance([8, 0, 0], arrived=("FlourHand", "ShowSwipeHint"))],
            "children": [jar, spoon]}


def packet(name, picture, size, home, pour_at, tilt, style, material, seconds, clip, next_tool, previous,
           particles=None, extra=None):
    """Station 3: a container poured into the bowl in its own style (0 cycles its pictures, 1 hops,
    2 moves the bowl's contents, 3 changes its size and stays by the bowl)."""
    fields = {"type": "DragPacket", "oldPos": home, "area": ref("Bowl/BowlArea"), "targetRotation": tilt,
              "targetPosition": pour_at, "targetScale": [1, 1, 1], "isTrgtMatMove": False,
              "targetMaterial": ref("Bowl/Mixture/Contents/" + material + "InBowl"), "targetMaterialScale": [1, 1, 1],
              "targetMaterialScaleTime": seconds, "IsDragWork": False, "nextTool": ref(next_tool),
              "nextToolEvent": "InitiateObject", "turn": "Middle", "Type": ["Type1", "Type2", "Type3", "None"][style],
              "audioClip": clip}
    if particles:
        fields["particles"] = ref(particles)
    fields.update(extra or {})
    return {"name": name, "position": home, "components": [
        {"type": "BoxCollider2D", "size": size}, fields,
        entrance([-8, 0, 0], previous=previous, arrived=(name, "ShowHint")), hint_once("ToolHand", name)],
        "children": [sprite("Picture", picture, [0, 0, 0], size, 28)]}


def packets():
    home = [-2.2, 0.9, 0]
    return [
        # The pour pictures are drawn tipped, so the packet itself does not turn.
        packet("Sugar", "sugar_packet", [2.0, 2.5], home, [0.9, 1.1, 0], [0, 0, 0], 0, "Sugar", 2.0,
               "sugar_pour", "Milk", "FlourStation", particles="Bowl/SugarGrains",
               extra={"toolSprite": ["sugar_packet_1", "sugar_packet_2", "sugar_packet_3"]}),
        packet("Milk", "milk_bottle", [1.2, 2.4], home, [1.4, 0.8, 0], [0, 0, 115], 1, "Milk", 1.8,
               "milk_pour", "Butter", "Sugar"),
        packet("Butter", "butter_dish", [2.0, 1.36], home, [1.1, 0.3, 0], [0, 0, 45], 2, "Butter", 1.2,
               "butter_plop", "Cocoa", "Milk",
               extra={"bowlMaterial": ref("Bowl/Mixture/Contents"), "bowlMaterialMove": [0, 0.08, 0]}),
        packet("Cocoa", "cocoa_box", [1.5, 2.0], home, [1.5, 0.7, 0], [0, 0, 110], 3, "Cocoa", 1.6,
               "cocoa_pour", "Bowl/MixSpoon", "Butter", particles="Bowl/CocoaDust",
               extra={"targetScale": [0.8, 0.8, 1]}),
    ]


def mixing_spoon():
    """Station 4: slides into the bowl and stirs while it moves inside it. Its origin is the
    spoon's head, which stays inside the bowl; it belongs to the bowl and leaves with it."""
    return {"name": "MixSpoon", "position": [0, 10.4, 0], "components": [
        {"type": "BoxCollider2D", "offset": [0, 1.28], "size": [0.9, 3.8]},
        {"type": "DragForSpoon", "IsDragWork": False, "bowlPostionParent": ref("Bowl/BowlArea"),
         "TR": ref("Bowl/SpoonTR"), "BL": ref("Bowl/SpoonBL"), "materialInBowl": [ref("Bowl/Mixture")],
         "toolUpBowlPos": [0, 0.4, 0], "trigger": "Mix", "audioClip": "stir"}],
        "children": [sprite("Picture", "mixing_spoon", [0, 1.28, 0], [0.9, 3.8], 12)]}


def chef():
    """The chef watching from the cupboard door: each pupil sits on an arm that turns toward the
    finger (FollowEyes), a poke makes it plop (ButtonClick), and it rises into place as the
    kitchen opens (HelperPreTweenSprites)."""
    def eye(name, x):
        return {"name": name, "position": [x, -0.08, 0], "components": [{"type": "FollowEyes"}], "children": [
            sprite("Pupil", "chef_pupil", [0.07, 0, 0], [0.16, 0.16], 32)]}

    return {"name": "Chef", "position": [-2.3, -4.5, 0], "components": [
        {"type": "BoxCollider2D", "size": [1.6, 2.2]},
        {"type": "ButtonClick", "TargetObject": ref("Chef"), "ActionUpMethodCall": "PlayCue",
         "ItemUpParam": "butter_plop"},
        {"type": "SoundCue"},
        {"type": "HelperPreTweenSprites", "direction": "down", "delay": 0.2, "time": 0.8}], "children": [
        sprite("Body", "chef_body", [0, 0, 0], [2.2, 2.6], 30),
        sprite("EyeLeft", "chef_eye", [-0.22, -0.08, 0], [0.36, 0.4], 31),
        sprite("EyeRight", "chef_eye", [0.22, -0.08, 0], [0.36, 0.4], 31),
        eye("LookLeft", -0.22), eye("LookRight", 0.22)]}


TINS_X = [-2.3, -0.45, 1.4]  # side by side, with room for the jug tilted over the right one
TIN_Y = -1.4  # the tins' bases on the counter


def tin(k):
    """A cake tin in two layers with its batter between them, growing from nothing."""
    return {"name": "Tin%d" % (k + 1), "position": [TINS_X[k], TIN_Y, 0], "scale": [0.9, 0.9, 1], "children": [
        sprite("Back", "cake_tin_back", [0, 0, 0], [2.0, 1.4], 0),
        sprite("Batter", "batter_in_tin", [0, 0.2, 0], [1.7, 0.48], 2, scale=[0, 0, 1]),
        sprite("Front", "cake_tin_front", [0, 0, 0], [2.0, 1.4], 3)]}


def tins():
    """Station 5: the batter jug pours into three tins in turn, then flies off and hands over."""
    station = {"name": "TinStation", "components": [
        entrance([8, 0, 0], previous=["Bowl", "Cocoa"], arrived=("Jug", "InitiateObject"))],
               "children": [tin(k) for k in range(3)] + [
                   corners("TinArea", [0, TIN_Y, 0], [-3.4, -0.7], [3.4, 2.4])]}
    # Tilted 50 degrees the jug's spout (0.675 left of and 0.63 above its centre) sits 0.9 left and
    # level with its centre; each pour puts the spout 0.75 above a tin.
    pours = [[x + 0.9, TIN_Y + 0.75, 0] for x in TINS_X]
    drops = {"name": "Drops", "position": [-0.675, 0.63, 0], "rotation": [0, 0, 130], "components": [
        {"type": "ParticleSystem", "loop": True, "duration": 1, "rate": 30, "lifetime": 0.45, "speed": 1.4,
         "spread": 8, "gravity": 0.4, "size": 0.12, "startColor": "#5A2E14", "endColor": "#7A4424",
         "maxParticles": 40, "inSpriteOrder": True, "sortingOrder": 1}]}
    jug = {"name": "Jug", "position": JUG_HOME, "components": [
        {"type": "BoxCollider2D", "size": [1.5, 1.8]},
        {"type": "DragMultipleObjs", "oldPos": JUG_HOME, "area": ref("TinStation/TinArea"),
         "targetRotation": [0, 0, 50], "targetPosition": pours,
         "targetMaterial": [ref("TinStation/Tin%d/Batter" % (k + 1)) for k in range(3)],
         "targetMaterialScale": [1, 1, 1], "targetMaterialScaleTime": 1.5, "IsDragWork": False,
         "nextTool": ref("FondantStation"), "nextToolEvent": "InitiateObject", "turn": "Middle", "Type": "Type3",
         "particles": ref("Jug/Drops"), "audioClip": "batter_pour"},
        entrance([8, 0, 0])],
        "children": [sprite("Picture", "batter_jug", [0, 0, 0], [1.5, 1.8], 28), drops]}
    return [station, jug]


FONDANT_Y = -1.8  # the rolled sheet's centre; its underside rests on the counter


def fondant():
    """Station 6: the pin rolls the fondant flat only while the finger moves; the knife then
    cuts a round out of it. Each animation's end hands over."""
    def animator(trigger, state, clip, frames, seconds, fade_in, cue):
        keys = [{"time": round(seconds * k / (len(frames) - 1), 3), "sprite": f} for k, f in enumerate(frames)]
        tracks = [{"property": "sprite", "keys": keys}]
        if fade_in:
            tracks.append({"property": "color", "keys": [{"time": 0, "color": "#FFFFFF00"},
                                                        {"time": 0.05, "color": "#FFFFFF"}]})
        events = [{"time": 0.05, "call": "PlayCue", "arg": cue}, {"atEnd": True, "call": "OnAnimationCompleted"}]
        return {"type": "Animator", "speed": 0, "controller": {
            "entry": "Idle",
            "clips": [{"name": clip, "length": seconds, "loop": False, "tracks": tracks, "events": events}],
            "states": [{"name": "Idle"}, {"name": state, "clip": clip}],
            "transitions": [{"from": "Idle", "trigger": trigger, "to": state}]}}

    rolls = ["fondant_roll_%d" % k for k in range(1, 5)]
    cuts = ["fondant_cut_%d" % k for k in range(1, 4)]
    sheet = sprite("Fondant", rolls[0], [0, FONDANT_Y, 0], [4.2, 2.0], 5, extra=[
        animator("Roll", "Rolling", "Roll", rolls, 2.4, False, "rolling"),
        {"type": "SoundCue"},
        {"type": "AnimationCompleted", "lastSprite": rolls[-1], "nextTool": ref("FondantStation/Knife"),
         "nextToolEvent": "InitiateObject"}])
    cut = sprite("Cut", cuts[0], [0, FONDANT_Y, 0], [4.2, 2.0], 6, color=[1, 1, 1, 0], extra=[
        animator("Cut", "Cutting", "Cut", cuts, 1.2, True, "chop"),
        {"type": "SoundCue"},
        {"type": "AnimationCompleted", "lastSprite": cuts[-1], "nextTool": ref("OvenStation"),
         "nextToolEvent": "InitiateObject"}])
    pin = {"name": "Pin", "position": [0, 0.9, 0], "components": [
        {"type": "BoxCollider2D", "size": [3.8, 0.8]},
        {"type": "DragForVelna", "isDragWork": False, "bowlPostionParent": ref("FondantStation/RollArea"),
         "oldPosInScene": [0, 0.9, 0], "material": ref("FondantStation/Fondant"), "trigger": "Roll"},
        # Rolled out, it leaves upwards as the knife is called, so the cut is seen.
        entrance([0, 8, 0], clip=None, on_stage=True), hint_once("PinHand", "FondantStation/Pin")],
        "children": [sprite("Picture", "rolling_pin", [0, 0, 0], [3.8, 0.8], 26)]}
    # The knife's point is 1.22 below its centre: the cut runs while the point is over the round.
    knife = {"name": "Knife", "position": KNIFE_HOME, "components": [
        {"type": "BoxCollider2D", "size": [0.7, 2.6]},
        {"type": "DragKnife", "oldPos": KNIFE_HOME, "area": ref("FondantStation/CutArea"),
         "targetMaterial": ref("FondantStation/Cut"), "isInstantiate": False, "triggerName": "Cut",
         "IsDragWork": False},
        entrance([8, 0, 0], clip=None, on_stage=True, previous=["FondantStation/Pin"])],
        "children": [sprite("Picture", "knife", [0, 0, 0], [0.7, 2.6], 27)]}
    return [{"name": "FondantStation", "components": [
        entrance([8, 0, 0], previous=["TinStation"], arrived=("FondantStation/Pin", "InitiateObject"))],
        "children": [sheet, cut, pin, knife,
                     corners("RollArea", [0, FONDANT_Y, 0], [-2.2, -0.8], [2.2, 1.0]),
                     corners("CutArea", [0, FONDANT_Y + 1.0, 0], [-1.3, -0.6], [1.3, 0.8])]}]


OVEN = [0, -0.44, 0]  # on the counter; its baking space is 0.8 left of its centre


def oven():
    """Station 7: a tap opens the oven (a hand shows the tap), the tray goes onto the rack,
    the dial is turned to its mark; the light flickers and hums while the bar fills and its
    stars light, then the oven dings and the door opens. OvenRun ties the pieces together."""
    def light(name, art, pos, flicker, active=True):
        o = sprite(name, art, pos, [0.8, 0.8], 7, extra=[
            {"type": "Light", "intensity": 0}, {"type": flicker}, {"type": "LightGlow"}])
        if not active:
            o["active"] = False
        return o

    body = {"name": "Oven", "position": OVEN, "components": [
        {"type": "SpriteRenderer", "sprite": "oven_body", "size": [6.0, 4.4], "sortingOrder": 4},
        {"type": "BoxCollider2D", "enabled": False, "size": [6.0, 4.4]},
        {"type": "OvenManager", "ovenDoor": ref("OvenStation/Oven/Door"), "ovenHint": ref("OvenHand"),
         "posOpenOvenDoor": [-0.8, -4.2, 0], "posCloseOvenDoor": [-0.8, 0, 0]}],
        "children": [
            sprite("Door", "oven_door", [-0.8, 0, 0], [3.92, 3.52], 8,
                   extra=[{"type": "AudioSource", "clip": "oven_door"}]),
            corners("RackArea", [-0.8, -0.33, 0], [-1.7, -0.9], [1.7, 1.4]),
            sprite("Marks", "oven_dial_marks", [1.94, 0.48, 0], [1.5, 1.5], 6),
            sprite("Dial", "oven_dial", [1.94, 0.48, 0], [1.0, 1.0], 7, extra=[
                {"type": "BoxCollider2D", "enabled": False, "size": [1.5, 1.5]},
                {"type": "RotateCircle", "TargetRotate": -180, "CompleteRotation": -170,
                 "reciverObject": ref("OvenStation"), "MethodName": "StartBaking"}]),
            sprite("Knob", "oven_knob", [1.94, -0.92, 0], [0.64, 0.64], 7, extra=[{"type": "OvenButton"}]),
            light("LightRed", "oven_light_red", [1.64, 1.5, 0], "RedLightFlicker"),
            light("LightBlue", "oven_light_blue", [2.24, 1.5, 0], "BlueLightFlicker", active=False)]}
    tray = {"name": "Tray", "position": [0, 3.9, 0], "components": [
        {"type": "BoxCollider2D", "size": [3.4, 1.1]},
        {"type": "DragTray", "IsDragWork": False, "oldPos": [0, 3.9, 0], "toopupPos": [-0.8, -0.77, 0],
         "toopupScale": [1, 1, 1], "toopupRotation": [0, 0, 0], "nextTool": ref("OvenStation"),
         "nextToolEvent": "TrayIn", "bowlPostionParent": ref("OvenStation/Oven/RackArea"), "turn": "Middle"}],
        "children": [sprite("Picture", "oven_tray", [0, 0, 0], [3.4, 1.1], 6),
                     sprite("Baked", "oven_tray_baked", [0, 0, 0], [3.4, 1.1], 6, active=False)]}
    stars = [sprite("Star (%d)" % (k + 1), "star_off", [-1.4 + 1.4 * k, 0.72, 0], [0.96, 0.96], 12,
                    color=[1, 1, 1, 100 / 255]) for k in range(3)]
    bar = {"name": "BakeBar", "position": [0, 2.3, 0], "components": [
        entrance([0, 8, 0], clip=None, on_stage=True),
        {"type": "ProgressBarManager", "progressbar": ref("OvenStation/BakeBar/Fill"), "timeToReachTarget": 5,
         "currentWidth": 4.12, "currentHieght": 0.44}],
        "children": [sprite("Back", "progress_bar_back", [0, 0, 0], [4.4, 0.72], 10),
                     # The fill's origin is its left end, so it grows to the right along the track.
                     {"name": "Fill", "position": [-2.06, 0, 0], "components": [
                         {"type": "SpriteRenderer", "sprite": "progress_bar_fill", "size": [4.12, 0.44],
                          "sortingOrder": 11, "sliced": True}]}] + stars}
    run = {"type": "OvenRun", "oven": ref("OvenStation/Oven"), "tray": ref("OvenStation/Tray"),
           "dial": ref("OvenStation/Oven/Dial"), "bar": ref("OvenStation/BakeBar"),
           "flickerLight": ref("OvenStation/Oven/LightRed"), "bakeLight": ref("OvenStation/Oven/LightBlue"),
           "stars": [ref("OvenStation/BakeBar/Star (%d)" % (k + 1)) for k in range(3)], "starLit": "star_on",
           "hum": ref("OvenStation"), "doneClip": "ding",
           "rawLook": [ref("OvenStation/Tray/Picture")], "bakedLook": [ref("OvenStation/Tray/Baked"), ref("BakedTin")],
           "nextTool": ref(AFTER_OVEN), "nextToolEvent": "InitiateObject"}
    station = {"name": "OvenStation", "components": [
        entrance([8, 0, 0], previous=["FondantStation"], arrived=("OvenStation/Oven", "Instantiate")),
        {"type": "AudioSource", "clip": "oven_hum", "loop": True}, run],
        # The counter's front drawn over the door as it opens downwards; it leaves with the oven,
        # so nothing on the counter after it is cut by it.
        "children": [body, tray, bar, sprite("CounterFront", "kitchen_counter_front", [0, -4.6, 0], [7.2, 3.6], 9)]}
    # The tap hint: the fingertip (0.48 left of and 0.58 above the hand's centre) on the door.
    hand = {"name": "OvenHand", "position": [-0.32, -1.02, 0], "components": [
        {"type": "SpriteRenderer", "sprite": "hint_hand", "size": [1.4, 1.6], "sortingOrder": 40,
         "color": [1, 1, 1, 0]},
        {"type": "HandHint", "swipeHandToPos": [-0.32, -1.02, 0], "time": 1}]}
    return [station, hand]


# The middle tin of the tray, where it stands on the rack in the oven (0.02 right of and 0.12
# above the tray's centre); the cake stand comes to the same place once the oven has gone,
# so the tin's home is its last stop too.
TIN_IN_OVEN = [OVEN[0] - 0.78, OVEN[1] - 0.21, 0]
RACK = [1.0, 2.29, 0]  # on the window sill, once the baking bar has gone


def cooling():
    """Station 8: the baked tin from the oven onto the cooling rack on the sill, then (the oven
    gone, the cake stand come in its place) onto the stand. Both tasks report to the stand:
    the first brings it in, the second is passed on to the chocolate."""
    rack = {"name": "CoolingStation", "components": [entrance([8, 0, 0], previous=["OvenStation/BakeBar"])],
            "children": [sprite("Rack", "cooling_rack", RACK, [2.4, 0.6], 5),
                         corners("RackArea", [RACK[0], RACK[1] + 0.3, 0], [-1.3, -0.8], [1.3, 1.0])]}
    stand_y = TIN_IN_OVEN[1] - 0.39 - 0.7  # the tin's base (at its settled size) on the stand's top
    stand = {"name": "StandStation", "components": [
        entrance([-8, 0, 0], previous=["OvenStation"]),
        {"type": "PassOn", "nextTool": ref("ChocolateStation"), "nextToolEvent": "InitiateObject"}],
        "children": [sprite("Stand", "cake_stand", [TIN_IN_OVEN[0], stand_y, 0], [3.6, 1.9], 5),
                     corners("StandArea", TIN_IN_OVEN, [-1.6, -0.8], [1.6, 1.2])]}
    tin = {"name": "BakedTin", "position": TIN_IN_OVEN, "active": False, "components": [
        {"type": "SpriteRenderer", "sprite": "baked_cake_in_tin", "size": [1.0, 0.7], "sortingOrder": 25},
        {"type": "BoxCollider2D", "size": [1.2, 0.9]},
        {"type": "DragDual", "IsDragWork": False, "oldPos": TIN_IN_OVEN,
         "toopupPos": [RACK[0], RACK[1] + 0.39, 0], "toopupScale": [1.3, 1.3, 1],
         "nextTool": ref("StandStation"), "firstTaskCompleteEvent": "InitiateObject",
         "secondTaskCompleteEvent": "PassOn",
         "area1Parent": ref("CoolingStation/RackArea"), "area2Parent": ref("StandStation/StandArea")},
        # Its turn (the bake's end) also brings the rack, as the bar goes.
        entrance([-8, 0, 0], clip=None, on_stage=True, arrived=("CoolingStation", "InitiateObject"))]}
    return [rack, stand, tin]


S9 = 0.8  # the burner, the pan and the tools of station 9 are drawn at this scale
BURNER_SPOT = [-0.9, 0.36, 0]  # under the pot, at the lowest the burner goes
CAKE = [1.5, -1.78, 0]
CAKE_SCALE = 0.7  # the cake on its plate


def chocolate():
    """Station 9: the burner slides along its shelf under the pan and lights; the small spoon
    stirs the chocolate until it melts (over the flame); the spatula spreads it over each
    part of the cake, stamping where its ray meets the cake."""
    pan_at = [BURNER_SPOT[0] + 0.8 * S9, BURNER_SPOT[1] + 1.52 * S9, 0]
    opening = [BURNER_SPOT[0], pan_at[1] + 0.38 * S9, 0]
    flame = {"name": "FlameThrower", "position": [0, 0.6, 0], "components": [
        {"type": "ParticleSystem", "loop": True, "duration": 1, "rate": 70, "lifetime": 0.32, "speed": 1.6,
         "spread": 16, "gravity": -0.6, "size": 0.2, "startColor": "#FFE066", "endColor": "#FF6A1A",
         "maxParticles": 40, "inSpriteOrder": True, "sortingOrder": 7}]}
    burner = {"name": "Fire_Burner", "position": [0.81, BURNER_SPOT[1], 0], "scale": [S9, S9, 1], "components": [
        {"type": "SpriteRenderer", "sprite": "burner", "size": [2.2, 2.0], "sortingOrder": 3},
        {"type": "BoxCollider2D", "size": [2.2, 2.0]},
        {"type": "SimpleDrag", "area": ref("ChocolateStation/BurnerArea")},
        hint_once("BurnerHand", "ChocolateStation/Fire_Burner")],
        "children": [flame]}
    stages = [sprite("Chocolate%d" % k, "chocolate_in_pan_%d" % k, [-0.8, 0.38, 0], [2.4, 0.52], 5,
                     active=(k == 1)) for k in (1, 2, 3)]
    pan = {"name": "Pan", "position": pan_at, "scale": [S9, S9, 1],
           "children": [sprite("Picture", "pan", [0, 0, 0], [4.6, 1.8], 4)] + stages}
    spoon_at = [opening[0] + 0.2, opening[1] + 0.5, 0]
    spoon = {"name": "Spoon1Parent", "position": spoon_at, "scale": [S9, S9, 1], "components": [
        {"type": "BoxCollider2D", "size": [0.8, 2.2]},
        {"type": "SimpleDrag"}, entrance([0, 8, 0])],
        "children": [sprite("Picture", "small_spoon", [0, 0, 0], [0.6, 2.2], 6)]}
    goals = [
        # The burner under the pot with its flame lit: the chocolate sizzles and the spoon comes.
        {"type": "DragGoal", "tool": ref("ChocolateStation/Fire_Burner"), "area": ref("ChocolateStation/BurnerArea"),
         "needsPlaying": ref("ChocolateStation/Fire_Burner/FlameThrower"), "doneClip": "sizzle",
         "nextTool": ref("ChocolateStation/Spoon1Parent"), "nextToolEvent": "InitiateObject"},
        # Two and a half seconds of stirring in the pot over the flame melt the chocolate.
        {"type": "DragGoal", "tool": ref("ChocolateStation/Spoon1Parent"), "area": ref("ChocolateStation/PotArea"),
         "seconds": 2.5, "needsPlaying": ref("ChocolateStation/Fire_Burner/FlameThrower"), "clip": "stir",
         "stages": [ref("ChocolateStation/Pan/Chocolate%d" % k) for k in (1, 2, 3)], "doneClip": "ding",
         "nextTool": ref("ChocolateStation/Spatula"), "nextToolEvent": "InitiateObject"}]
    # The spatula's blade is 0.82 below its centre, where its marker, turned to face the camera,
    # casts the ray back onto the cake; the areas are where its centre goes for the
    # blade to pass over each quarter of the cake, each showing a star there until it is visited.
    blade = 0.82 * S9
    quarters = [("TopLeft", -0.6, 0.22), ("TopRight", 0.6, 0.22), ("SideLeft", -0.6, -0.42), ("SideRight", 0.6, -0.42)]
    areas = []
    for name, dx, dy in quarters:
        a = corners(name, [CAKE[0] + dx, CAKE[1] + dy + blade, 0], [-0.55, -0.32], [0.55, 0.32])
        a["children"].append(sprite("Star", "star_on", [0, -blade, 0], [0.42, 0.42], 13))
        areas.append(a)
    # Behind the spatula (at depth 4) so that it never takes the spatula's press.
    cake = {"name": "Cake", "position": [CAKE[0], CAKE[1], 8], "scale": [CAKE_SCALE, CAKE_SCALE, 1], "components": [
        {"type": "SpriteRenderer", "sprite": "baked_cake", "size": [3.6, 2.4], "sortingOrder": 11},
        {"type": "BoxCollider", "center": [0, 0.05, 0], "size": [3.4, 2.2, 1]}],
        # The chocolate shows only inside the dabs the spatula leaves.
        "children": [{"name": "Chocolate", "components": [
            {"type": "SpriteRenderer", "sprite": "cake_chocolate", "size": [3.6, 2.4], "sortingOrder": 12,
             "maskInteraction": "VisibleInsideMask"}]}]}
    spatula = {"name": "Spatula", "position": SPATULA_HOME, "scale": [S9, S9, 1], "components": [
        {"type": "BoxCollider2D", "size": [0.8, 2.8]},
        {"type": "SimpleDrag3D", "raycastObject": ref("ChocolateStation/Spatula/Blade"), "targetName": "Cake",
         "mask": {"template": "ChocolateDab"}, "maskParent": ref("ChocolateStation/Dabs"),
         "nextTool": ref(AFTER_CHOCOLATE), "nextToolEvent": "InitiateObject",
         "listCompltedAreas": [ref("ChocolateStation/Areas/" + q[0]) for q in quarters]},
        {"type": "DragGoal", "tool": ref("ChocolateStation/Spatula"), "area": ref("ChocolateStation/CakeArea"),
         "clip": "stir"},  # the spreading's sound only
        entrance([0, 8, 0])],
        "children": [sprite("Picture", "spatula", [0, 0, 0], [0.8, 2.8], 30), {"name": "Blade", "position": [0, -0.82, 0], "rotation": [0, 180, 0]}]}
    plate = sprite("Plate", "cake_plate", [CAKE[0], CAKE[1] - 0.76 * CAKE_SCALE, 0],
                   [4.4 * CAKE_SCALE, 1.3 * CAKE_SCALE], 10)
    shelf_y = BURNER_SPOT[1] - 0.88 * S9 - 0.32
    return [{"name": "ChocolateStation", "components": [
        entrance([8, 0, 0], previous=["StandStation", "BakedTin", "CoolingStation"],
                 arrived=("ChocolateStation/Fire_Burner", "ShowHint"))] + goals,
        "children": [
            sprite("Shelf", "kitchen_shelf", [-0.55, shelf_y, 0], [4.7, 0.8], 1),
            sprite("PanStand", "pan_stand", [BURNER_SPOT[0], pan_at[1] - 0.74 * S9 - 0.63, 0], [2.1, 1.34], 2),
            burner, pan, spoon, plate, cake,
            {"name": "Dabs"},
            {"name": "Areas", "children": areas},
            corners("BurnerArea", BURNER_SPOT, [-0.45, -0.3], [0.45, 0.7]),
            corners("PotArea", [opening[0], opening[1] + 0.58 * S9, 0], [-0.9, -0.35], [0.9, 0.45]),
            corners("CakeArea", [CAKE[0], CAKE[1] + blade, 0], [-1.3, -0.9], [1.3, 0.7]),
            spatula]}]


DAB_COVER = 0.2  # a dab's covering collider, in the dab's own units (its picture is 0.64 across)


def dab():
    """The template of the stamp the spatula leaves: a soft dab through which the cake's chocolate
    shows. It reveals the chocolate's order (12) only, not the layers of the stations after
    it, which slide in over the same spot."""
    return {"ChocolateDab": {"object": {"name": "ChocolateDab", "scale": [1.3, 1.3, 1],
                                        "components": [{"type": "SpriteMask", "sprite": "chocolate_stamp",
                                                        "isCustomRangeActive": True,
                                                        "backSortingOrder": 11, "frontSortingOrder": 12},
                                                       stamp_cover()]}}}


def stamp_cover(radius=DAB_COVER):
    """The collider a stamp carries over the middle of what it covers: the point query under
    a later stamp finds it there, so a spot already covered takes no second stamp and the
    stamps count the area covered."""
    return {"type": "CircleCollider2D", "radius": radius}


# The stamps that finish each step, the stamps carrying colliders so that a covered spot takes
# no second one: rubbed in rows, the whole top takes about 55 cream dabs (a corner rubbed for
# as long as one likes, 10), so 36 is two thirds of the top; once round the edge takes 34 to 50
# beads of icing (faster or slower), so 30 is most of the way round.
CREAM_STAMPS = 36
ICING_STAMPS = 30


def ellipse(rx, ry, n):
    """N points round an ellipse of half-axes RX and RY about the origin."""
    return [[round(rx * math.cos(2 * math.pi * k / n), 4), round(ry * math.sin(2 * math.pi * k / n), 4)]
            for k in range(n)]


def cream():
    """Station 10: the cream is rubbed smooth over the cake's top (it shows where the finger
    passed), the piping bag slides in and lays icing round the edge where it is worked over
    the cake (its squeeze tweens run only while it is inside the cake's area), and the
    strawberry halves are dropped on the cake, where a trigger volume counts them.

    Stamps reveal their own layer only (custom ranges): the cream's dabs order 4, the
    icing's order 5. The bag sits on layer 2 ("Ignore Raycast") so the point query under
    its nozzle finds the cake, not the bag; its nozzle tip is the object's origin."""
    cake_at = [0, -1.69, 0]     # the cake on the plate: its centre 0.76 above the plate's
    top = [0, -1.29, 0]         # the top's ellipse (3.4 x 0.92), 0.4 above the cake's centre

    def layer(name, art, order, extra=None):
        r = sprite(name, art, cake_at, [3.6, 2.4], order, extra=extra)
        r["components"][0]["maskInteraction"] = "VisibleInsideMask"
        return r

    def dab(name, scale, order):
        return {"object": {"name": name, "scale": [scale, scale, 1], "components": [
            {"type": "SpriteMask", "sprite": "chocolate_stamp", "isCustomRangeActive": True,
             "backSortingOrder": order - 1, "frontSortingOrder": order}, stamp_cover()]}}

    bag = {"name": "Bag", "position": [4.2, 0, 0], "layer": 2, "components": [
        {"type": "BoxCollider2D", "offset": [0, 1.22], "size": [1.4, 2.5]},
        {"type": "PlayTweensInArea", "area": ref("CreamStation/CakeArea"), "tweenId": "idPipebagAnim"},
        {"type": "PeelingPipebag", "IsDragWork": False, "mask": {"template": "IcingDab"},
         "maskParent": ref("CreamStation/IcingMasks"), "totalMask": ICING_STAMPS,
         "nextTool": ref("CreamStation/Berries"), "nextToolEvent": "InitiateObject"},
        {"type": "DragForPipebag", "IsDragWork": False, "bowlPostionParent": ref("CreamStation/CakeArea")},
        # The bag's coming ends the rubbing and shows the cream over the whole top.
        {"type": "ActivateOnCall", "activate": [ref("CreamStation/CreamDone")],
         "deactivate": [ref("CreamStation/CreamRub")]}],
        "children": [sprite("Picture", "piping_bag", [0, 1.22, 0], [1.6, 2.6], 30, extra=[
            {"type": "TweenAnimation", "property": "localScale", "endValue": [1.08, 0.92, 1], "duration": 0.18,
             "loops": -1, "loopType": "Yoyo", "id": "idPipebagAnim", "autoplay": False}])]}
    halves = [{"name": "Half (%d)" % (k + 1), "position": [-0.55 + 0.55 * k, 0.3 + 0.06 * (k % 2), 0],
               "components": [
                   {"type": "SpriteRenderer", "sprite": "strawberry_half", "size": [0.8, 0.9], "sortingOrder": 28},
                   {"type": "BoxCollider2D", "size": [0.8, 0.9]},
                   {"type": "SimpleDrag"},
                   # Let go on the cake, the half brings its body to life, which the cake's
                   # volume counts once: a half dragged across the cake and back counts nothing.
                   {"type": "DragGoal", "tool": ref("CreamStation/Berries/Half (%d)" % (k + 1)),
                    "area": ref("CreamStation/CakeArea"), "nextTool": ref("CreamStation/Berries/Half (%d)" % (k + 1)),
                    "nextToolEvent": "InitiateObject"},
                   {"type": "ActivateOnCall", "activate": [ref("CreamStation/Berries/Half (%d)/Body" % (k + 1))]}],
               "children": [{"name": "Body", "active": False, "components": [
                   {"type": "BoxCollider", "size": [0.5, 0.5, 1]}]}]} for k in range(3)]
    # The berries come as the icing is done and send the bag's holder off stage, out of their way.
    berries = {"name": "Berries", "position": [2.0, 1.4, 0],
               "components": [entrance([4, 0, 0], previous=["CreamStation/BagHolder"])],
               "children": [sprite("Dish", "berry_bowl", [0, 0, 0], [2.6, 1.2], 26)] + halves}
    station = {"name": "CreamStation", "components": [
        entrance([8, 0, 0], previous=[BEFORE_CREAM], arrived=("CreamHand", "ShowSwipeHint")),
        {"type": "ActivateOnCall", "activate": [ref("CreamStation/CreamRub")]}],
        "children": [
            # Its rim ends at the counter's front edge (world y -2.8), in front of it.
            sprite("Plate", "cake_plate", [0, -2.3, 0], [4.4, 1.0], 2),
            sprite("Cake", "baked_cake", cake_at, [3.6, 2.4], 3),
            # Only the top takes the finger's cream: an ellipse over the top's picture.
            layer("Cream", "cake_cream", 4, extra=[{"type": "PolygonCollider2D", "offset": [0, 0.4],
                                                    "points": ellipse(1.7, 0.46, 24)}]),
            layer("Icing", "cake_icing", 5),
            {"name": "CreamMasks"}, {"name": "IcingMasks"},
            {"name": "CreamDone", "active": False, "position": top, "scale": [6.5, 2.2, 1], "components": [
                {"type": "SpriteMask", "sprite": "chocolate_stamp", "isCustomRangeActive": True,
                 "backSortingOrder": 3, "frontSortingOrder": 4}]},
            corners("CakeArea", top, [-1.9, -0.6], [1.9, 0.6]),
            # The finger's peeling works from its first frame on whatever lies under the finger:
            # it is switched on when the station is called and off when the bag is.
            {"name": "CreamRub", "active": False, "components": [
                {"component": "CreatePeelingMasks", "type": "Peeling", "mask": {"template": "CreamDab"},
                 "maskParent": ref("CreamStation/CreamMasks"), "handHint": ref("CreamHand"), "efxSounds": "stir",
                 "totalMask": CREAM_STAMPS, "nextTool": ref("CreamStation/BagHolder/Bag"), "nextToolEvent": "InitiateObject"}]},
            {"name": "BagHolder", "position": [1.5, 0.4, 0], "components": [
                entrance([6, 0, 0], clip=None, on_stage=True)], "children": [bag]},
            berries,
            {"name": "BerrySpot", "position": top, "components": [
                {"type": "BoxCollider", "size": [3.0, 0.8, 2], "isTrigger": True},
                {"type": "PeelingCompleteCheck", "nextTool": ref(AFTER_ICING), "nextToolEvent": "InitiateObject",
                 "collionCheckObjs": [ref("CreamStation/Berries/Half (%d)" % (k + 1)) for k in range(3)]}]}]}
    # The fingertip sweeps over the top, left to right.
    hint = hand("CreamHand", [-0.7, -1.9, 0], [1.1, -1.9, 0], 1.0)
    return [station, hint], {"CreamDab": dab("CreamDab", 1.0, 4), "IcingDab": dab("IcingDab", 0.6, 5)}


def taste():
    """Station 12: the cupcake made from the leftover batter is eaten bite by bite where the
    player taps it (a hand shows the tap); after the last bite the chain goes on. The bites
    hide the cupcake (order 7, shown outside masks) and nothing else."""
    cupcake = sprite("EatingParent", "cupcake", [0, -1.4, 0], [2.0, 2.2], 7,
                     extra=[{"type": "BoxCollider2D", "size": [1.7, 2.1]}, {"type": "Eat"}])
    cupcake["components"][0]["maskInteraction"] = "VisibleOutsideMask"
    station = {"name": "TasteStation", "components": [
        entrance([8, 0, 0], previous=[BEFORE_TASTE], arrived=("TasteHand", "ShowClickHint"))],
        "children": [
            sprite("Plate", "cake_plate", [0, -2.45, 0], [2.6, 0.77], 2),
            cupcake,
            {"name": "Bites"},
            # What the last bite leaves goes with it: a mask over the whole cupcake, switched on
            # as the plate is called.
            {"name": "AllEaten", "active": False, "position": [0, -1.4, 0], "scale": [3, 3, 1], "components": [
                {"type": "SpriteMask", "sprite": "bite_mask", "isCustomRangeActive": True,
                 "backSortingOrder": 6, "frontSortingOrder": 7}]},
            {"name": "Eater", "components": [
                {"component": "CreateEatingMasks", "type": "Eating", "mask": {"template": "CupcakeBite"},
                 "maskParent": ref("TasteStation/Bites"), "hint": ref("TasteHand"), "efxSounds": "chop",
                 "totalMask": 7, "nextTool": ref("PlateStation"), "nextToolEvent": "InitiateObject"}]}]}
    # The fingertip on the cupcake's right shoulder, the hand beside it.
    hint = hand("TasteHand", [1.23, -1.58, 0], [1.23, -1.58, 0], 1.0)
    bite = {"object": {"name": "CupcakeBite", "components": [
        {"type": "SpriteMask", "sprite": "bite_mask", "isCustomRangeActive": True,
         "backSortingOrder": 6, "frontSortingOrder": 7}, stamp_cover(0.35)]}}
    return [station, hint], {"CupcakeBite": bite}


def plate():
    """Station 13: a plate's pattern is painted into view with the finger, disc by disc; the
    secondary button wipes paint away again. The Done button that comes with it ends the
    chain as it stands."""
    station = {"name": "PlateStation", "components": [
        entrance([8, 0, 0], previous=["TasteStation"], arrived=("KitchenCanvas/Done", "InitiateObject")),
        {"type": "ActivateOnCall", "activate": [ref("TasteStation/AllEaten")]}],
        "children": [
            sprite("BigPlate", "big_plate", [0, 0.6, 0], [5.6, 5.6], 2),
            {"name": "Pattern", "position": [0, 0.6, 0], "components": [
                {"type": "SpriteRenderer", "sortingOrder": 3, "color": [1, 1, 1, 1]},
                {"type": "BitmapMask", "spriteTexture": "plate_pattern", "maskedTexture": "plate_mask",
                 "diameter": 60}]}]}
    return [station]


def done_button():
    """The plate's Done button, below the plate; it brings the end of the chain and leaves."""
    return {"name": "Done", "components": [
        {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "anchoredPosition": [0, 150],
         "sizeDelta": [300, 110]},
        {"type": "UIImage", "sprite": "button_green", "sliced": True},
        {"type": "AudioSource", "clip": "click"},
        {"type": "UIButton", "onClick": [{"target": ref(t), "method": m} for t, m in END_OF_CHAIN] +
                                        [{"target": ref("KitchenCanvas/Done"), "method": "Leave"}]},
        entrance([0, -500, 0], clip="popup"), hint_once("PlateHand")],
        "children": [{"name": "Label", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": [0, 4],
             "sizeDelta": [-16, 0]},
            {"type": "UIText", "text": "Done", "font": "Title", "fontSize": 40, "color": "#FFFFFF"}]}]}


CAKE_TOP = [0, -1.29, 0]  # the middle of the iced cake's top, where the toppings land
# Where toppings land on the cake's top (an ellipse 3.4 x 0.92), in turn: the back row first,
# then the front row, drawn over it, so that seven spread over the whole top, each on a spot of
# its own; every round of seven lands 0.15 higher.
TOPPING_SPOTS = [[0, 0.24, 0], [-0.85, 0.24, 0], [0.85, 0.24, 0],
                 [-0.45, -0.22, 0], [0.45, -0.22, 0], [-1.3, -0.22, 0], [1.3, -0.22, 0]]
TOPPINGS = [("FruitPanel", ["topping_strawberry", "topping_cherry", "topping_flower"]),
            ("SweetsPanel", ["topping_candle", "topping_chocolate", "topping_sprinkles"])]


def carry_toppings(cream_station):
    """The toppings land on the cream station's cake and go where it goes; for the photo the
    cake comes back on stage (BtnInn) after the taste and the plate sent it off."""
    cream_station["children"].append({"name": "Toppings", "position": CAKE_TOP})
    cream_station["components"].append({"type": "BtnInOutManager", "BtnInPos": [0, 0, 0], "BtnOutPos": [8, 0, 0]})


def topping_template():
    """A topping as the toppings screen places it: cloned high above the screen, it falls onto
    its spot on the cake; its first child shows the tapped button's picture."""
    return {"object": {"name": "Topping", "components": [
        {"type": "FallToSpot", "spots": TOPPING_SPOTS, "lift": [0, 0.15, 0], "time": 0.7}], "children": [
        sprite("Picture", "topping_cherry", [0, 0.36, 0], [0.8, 0.8], 30)]}}


def label(text, size=36):
    return {"name": "Label", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": [0, 4],
         "sizeDelta": [-16, 0]},
        {"type": "UIText", "text": text, "font": "Title", "fontSize": size, "color": "#FFFFFF"}]}


def ui_button(name, art, pos, size, calls, text=None):
    o = {"name": name, "components": [
        {"type": "RectTransform", "anchoredPosition": pos, "sizeDelta": size},
        {"type": "UIImage", "sprite": art, "sliced": text is not None, "preserveAspect": text is None},
        {"type": "UIButton", "onClick": calls}]}
    if text:
        o["children"] = [label(text)]
    return o


def toppings():
    """Station 11: the toppings bar slides up from below the iced cake. A tab slides its panel
    in from the left (and the other out); each topping button drops its topping onto the cake;
    the seventh, or Next, slides the bar away, and the bar's leaving hands over."""
    cake = {"name": "ToppingStation", "components": [
        entrance([0, 0, 0], on_stage=True, clip="popup", arrived=("ToppingStation/ToppingHandler", "ShowBar"))],
        "children": [{"name": "ToppingHandler", "components": [
            {"type": "SetToppings", "toppingTemplate": {"template": "Topping"},
             "toppingParent": ref("CreamStation/Toppings"), "mainToppingBar": ref("ToppingCanvas/Bar"),
             "firstPanel": ref("ToppingCanvas/Bar/FruitPanel")}]}]}
    handler = ref("ToppingStation/ToppingHandler")

    def panel(name, pictures):
        buttons = [ui_button(p.replace("topping_", "").capitalize(), p, [-170 + 170 * k, 0], [140, 140],
                             [{"target": handler, "method": "OnClickSetCheese"}]) for k, p in enumerate(pictures)]
        return {"name": name, "components": [
            {"type": "RectTransform", "anchoredPosition": [-1800, -10], "sizeDelta": [520, 160]},
            {"type": "UIImage", "sprite": "shop_slot", "sliced": False, "color": [1, 1, 1, 0.35]},
            {"type": "HorizonBarManager", "barInX": 0, "barOutX": -1800}], "children": buttons}

    tabs = [ui_button("Fruit", "button_pink", [-130, 120], [240, 84],
                      [{"target": handler, "method": "OnClickShowPanel",
                        "objectArgument": ref("ToppingCanvas/Bar/FruitPanel")}], "Fruit"),
            ui_button("Sweets", "button_blue", [130, 120], [240, 84],
                      [{"target": handler, "method": "OnClickShowPanel",
                        "objectArgument": ref("ToppingCanvas/Bar/SweetsPanel")}], "Sweets"),
            ui_button("Next", "button_green", [0, -128], [220, 80], [{"target": handler, "method": "OnClickBtnNext"}],
                      "Next")]
    bar = {"name": "Bar", "components": [
        {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
         "anchoredPosition": [0, -420], "sizeDelta": [560, 360]},
        # Its panels slide in and out inside its card only.
        {"type": "UIImage", "sprite": "panel", "sliced": True, "clipsChildren": True},
        {"type": "HorizonBarManager", "barInY": 16, "barOutY": -420},
        {"type": "SlideOutHandOver", "nextTool": ref(AFTER_TOPPINGS), "nextToolEvent": "InitiateObject",
         "delay": 0.5}],
        "children": tabs + [panel(n, p) for n, p in TOPPINGS]}
    # Drawn over the kitchen, sized by the screen's height so the bar never covers the cake.
    canvas = {"name": "ToppingCanvas", "components": [
        {"type": "Canvas", "sortingOrder": 1, "matchWidthOrHeight": 1}, {"type": "RectTransform"}],
        "children": [bar]}
    return [cake, canvas]


def photo():
    """Station 14: the camera button slides in at the top right; a tap hides the controls, the
    photo of the cake is taken and saved, and the game goes back to the main menu (scene 1)."""
    sprites = {"name": "CameraButtonSprites", "components": [
        {"type": "SpriteCollection", "sprites": ["camera_button_up", "camera_button_down"]}]}
    button = {"name": "CameraButton", "position": [5.4, 4.9, 0], "components": [
        {"type": "SpriteRenderer", "sprite": "camera_button_up", "size": [1.6, 1.6], "sortingOrder": 45},
        {"type": "KitSprite", "collection": ref("PhotoStation/CameraButtonSprites")},
        {"type": "SpriteButton", "buttonDownSprite": "camera_button_down", "buttonUpSprite": "camera_button_up",
         "buttonPressedSprite": "camera_button_down", "buttonPressedSound": "click",
         "targetObject": ref("PhotoStation"), "messageName": "CaptureScreen", "messageParam": "-1"},
        {"type": "BtnInOutManager", "BtnInPos": [2.5, 4.9, 0], "BtnOutPos": [5.4, 4.9, 0]}]}
    return [{"name": "PhotoStation", "components": [
        {"type": "CaptureScreenshot", "objsToHide": [ref("KitchenCanvas"), ref("ToppingCanvas")]}],
        "children": [sprites, button,
                     {"name": "ClearTheCake", "components": [{"type": "ActivateOnCall", "deactivate": [
                         ref("CreamStation/BagHolder"), ref("CreamStation/Berries/Dish")]}]}]}]


def curtains():
    """Plain bands of the camera's background colour round the kitchen's 7.2 x 12.8 units, over
    everything in the world: on screens taller or wider than the kitchen they hide the stations
    waiting off stage, and what comes on stage appears from the kitchen's edge."""
    def band(name, pos, size):
        return sprite(name, "", pos, size, 100, color="#FFF4E6")

    return [band("CurtainLeft", [-13.6, 0, 0], [20, 60]), band("CurtainRight", [13.6, 0, 0], [20, 60]),
            band("CurtainTop", [0, 16.4, 0], [60, 20]), band("CurtainBottom", [0, -16.4, 0], [60, 20])]


def ui():
    """A back button over the kitchen, jumping in from the left as the kitchen opens, and the
    plate's Done button."""
    back = {"name": "Back", "components": [
        {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
         "anchoredPosition": [24, -26], "sizeDelta": [96, 96]},
        {"type": "UIImage", "sprite": "button_back", "preserveAspect": True},
        {"type": "AudioSource", "clip": "click"},
        {"type": "UIButton", "onClick": [{"target": ref("ButtonManager"), "method": "ShowInter2"}]},
        {"type": "HelperPreTween", "delay": 0.3}]}
    return [
        {"name": "KitchenCanvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
         "children": [back, done_button()]}]


COLLIDERS_2D = ("BoxCollider2D", "CircleCollider2D", "PolygonCollider2D")
# What the finger's point queries may find: the surfaces that take stamps (and the stamps).
STAMP_SURFACES = ("Cream", "EatingParent")


def off_the_point_query(objects):
    """Every other 2D collider (the tools, the chef) sits on layer 2 ("Ignore Raycast"): it
    still takes presses, but rubbing or piping over it stamps nothing."""
    for o in objects:
        if o["name"] not in STAMP_SURFACES and "layer" not in o and any(
                c.get("type") in COLLIDERS_2D for c in o.get("components", [])):
            o["layer"] = 2
        off_the_point_query(o.get("children", []))


def scene():
    cream_objects, cream_templates = cream()
    carry_toppings(cream_objects[0])
    taste_objects, taste_templates = taste()
    objects = [
        # The kitchen is 7.2 units wide at any screen: the fitters fit the width (the camera and
        # the sprite kit's), the floor keeps its 12.8 units of height on wider screens.
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
         "components": [{"type": "Camera", "orthographic": True, "orthographicSize": 6.4,
                         "backgroundColor": "#FFF4E6"},
                        {"type": "ScaleWithCamera", "targetWidth": 720, "pixelsToUnits": 100},
                        {"type": "ToolkitScaleWithCamera", "targetWidth": 720, "pixelsToUnits": 100},
                        {"type": "KitCamera", "orthographicSize": 6.4},
                        {"type": "CameraKeepsHeight", "minOrthographicSize": 6.4}]},
        # The back key presses the back button: through the overlay to the main menu.
        {"name": "Game", "components": [{"type": "GoBack", "buttons": [ref("KitchenCanvas/Back")]}]},
        {"name": "ButtonManager", "components": [{"type": "ButtonManager"}]},
        {"name": "Music", "components": [{"type": "SceneMusic", "clip": "kitchen_music"}]},
        sprite("Kitchen", "kitchen_bg", [0, 0, 0], [7.2, 12.8], -100),
        bowl(),
        egg(),
        flour(),
        # The fingertip (0.48 left of and 0.58 above the hand's centre) goes from the scoop to the bowl.
        hand("FlourHand", [SPOON_HOME[0] - 0.68 + 0.48, SPOON_HOME[1] - 0.58, 0], [0.48, -1.18, 0], 1.0),
        # From the egg's and the containers' place to the bowl; from the pin down onto the
        # fondant; from the burner to its spot under the pan; along the plate's garland.
        hand("ToolHand", [-1.72, 0.32, 0], [0.48, -1.58, 0], 1.0),
        hand("PinHand", [0.48, 0.32, 0], [0.48, -2.18, 0], 1.0),
        hand("BurnerHand", [1.29, -0.22, 0], [-0.42, -0.22, 0], 1.0),
        hand("PlateHand", [-0.72, 1.62, 0], [1.6, 1.62, 0], 1.0),
        chef(),
    ] + packets() + tins() + fondant() + oven() + cooling() + chocolate() + cream_objects + toppings() + \
        taste_objects + plate() + photo() + curtains() + [
        {"name": "PointerMoves", "components": [{"type": "DetermineIsMouseMoving", "threshold": 2}]},
    ] + ui()
    off_the_point_query(objects)
    return {"objects": objects}, dict(cream_templates, Topping=topping_template(), **taste_templates, **dab())


if __name__ == "__main__":
    kitchen, templates = scene()
    write(os.path.join(SCENES, "MorvelActivities.json"), kitchen)
    for name, template in templates.items():
        write(os.path.join(SCENES, "templates", name + ".json"), template)
