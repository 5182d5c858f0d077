import json, os
# Writes CusLevel_1.json and the templates it uses; run it again after changing the layout.
S = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
os.makedirs(S + "/templates", exist_ok=True)
H = 2.2  # height of the ring's centre above the track

def box(name, pos, scale, color, collider=True, trigger=False, lit=True):
    comps = [{"type": "MeshRenderer", "mesh": "Cube", "color": color, "lit": lit}]
    if collider:
        comps.append({"type": "BoxCollider", "isTrigger": trigger})
    return {"name": name, "position": pos, "scale": scale, "components": comps}

def write(path, obj):
    with open(path, "w") as f:
        json.dump(obj, f, indent=1)
        f.write("\n")

# --- templates -------------------------------------------------------------
write(S + "/templates/Cube.json", {"object": {
    "name": "Cube", "scale": [0.34, 0.34, 0.34],
    "components": [
        {"type": "MeshRenderer", "mesh": "Cube", "color": "#FFD43B"},
        {"type": "BoxCollider", "isTrigger": True},
        {"type": "Explosion", "cubeSize": 0.12, "cubesInRow": 3, "explosionForce": 30,
         "explosionRadius": 1.5, "customMat": {"ref": "."}},
        {"type": "TweenAnimation", "property": "localRotate", "endValue": [0, 360, 0], "relative": True,
         "duration": 2.5, "ease": "Linear", "loops": -1, "loopType": "Incremental"}]}})

# A wall with a square window: the ring must be small to pass.
write(S + "/templates/HurdleGate.json", {"object": {
    "name": "HurdleGate",
    "children": [
        box("GateTop", [0, H + 0.6 + 0.8, 0], [0.4, 1.6, 5.6], "#FF4D6D"),
        box("GateBottom", [0, (H - 0.6) / 2, 0], [0.4, H - 0.6, 5.6], "#FF4D6D"),
        box("PostLeft", [0, H, 1.85], [0.4, 1.2, 1.9], "#FF4D6D"),
        box("PostRight", [0, H, -1.85], [0.4, 1.2, 1.9], "#FF4D6D")]}})

# A floating block: the ring must be big enough to pass around it.
write(S + "/templates/HurdleBlock.json", {"object": {
    "name": "HurdleBlock",
    "children": [
        box("Block", [0, H, 0], [1.6, 1.6, 1.6], "#845EF7"),
        {"name": "TypesGetter", "position": [0, H, 0], "scale": [2.4, 2.0, 2.0],
         "components": [{"type": "BoxCollider", "isTrigger": True}]},
        box("Shadow", [0, 0.01, 0], [1.6, 0.02, 1.6], "#C97A2B", collider=False, lit=False)]}})

write(S + "/templates/EndingRing.json", {"object": {
    "name": "EndingRing",
    "components": [{"type": "BoxCollider", "isTrigger": True, "size": [0.5, 3, 4]},
                   {"type": "cusPlayerColliderController"}],
    "children": [
        {"name": "Arch", "rotation": [0, 90, 0], "scale": [5, 5, 5],
         "components": [{"type": "MeshRenderer", "mesh": "Ring", "color": "#FFC300", "ringThickness": 0.1}]},
        box("FinishLine", [0, -H + 0.02, 0], [0.8, 0.04, 4.6], "#FFFFFF", collider=False, lit=False)]}})

# --- the scene -------------------------------------------------------------
hurdles = [("HurdleBlock", 12), ("HurdleGate", 20), ("HurdleBlock", 28), ("HurdleGate", 36), ("HurdleBlock", 44)]
FINISH = 52
cube_x = [4, 6, 8, 15, 16.5, 18, 23, 24.5, 26, 31, 32.5, 34, 39, 40.5, 42, 47, 48.5, 50]
TARGET = 13

def rt(**kw):
    d = {"type": "RectTransform"}
    d.update(kw)
    return d

def text(name, s, size, color="#FFFFFF", font="Title", **kw):
    return {"name": name, "components": [rt(**kw), {"type": "UIText", "text": s, "font": font, "fontSize": size,
                                                   "color": color, "outlineColor": "#00000099"}]}

def button(name, sprite, label, pos, target, method):
    return {"name": name, "components": [
        rt(anchoredPosition=pos, sizeDelta=[260, 110]),
        {"type": "UIImage", "sprite": sprite, "sliced": True},
        {"type": "UIButton", "onClick": [{"target": {"ref": target}, "method": method}]}],
        "children": [text("Label", label, 40, anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0], anchoredPosition=[0, 4])]}

def zone(name, pos, size):
    return {"name": name, "layer": 8, "position": pos,
            "components": [{"type": "BoxCollider", "isTrigger": True, "size": size}, {"type": "PlayerLimitCollider"}]}

ring = {"name": "Ring", "tag": "Player", "position": [0, H, 0], "scale": [0.15, 0.15, 0.15],
        "components": [{"type": "PlayerController", "minSize": 0.07, "maxSize": 0.3},
                       {"type": "playerTweenControllder"},
                       {"type": "DistanceCalculate", "destinationPoint": {"ref": "EndingRing(Clone)"}, "directionX": True}],
        "children": [
            {"name": "Visible", "layer": 8, "children": [
                {"name": "RingMesh", "rotation": [0, 90, 0], "scale": [12, 12, 12],
                 "components": [{"type": "MeshRenderer", "mesh": "Ring", "color": "#12B886", "ringThickness": 0.15}]},
                zone("FrontCol", [0, 5.05, 0], [1, 1.7, 8]),
                zone("FrontCol", [0, -5.05, 0], [1, 1.7, 8]),
                zone("FrontCol", [0, 0, 5.05], [1, 8, 1.7]),
                zone("FrontCol", [0, 0, -5.05], [1, 8, 1.7]),
                zone("TopCol", [0, 6.4, 0], [1, 0.8, 6]),
                zone("BottomCol", [0, -3.75, 0], [1, 0.7, 6]),
                {"name": "Collector", "layer": 8,
                 "components": [{"type": "BoxCollider", "isTrigger": True, "size": [1, 5, 5]},
                                {"type": "cusPlayerColliderController"}]}]},
            {"name": "RingBreakable", "rotation": [0, 90, 0], "scale": [12, 12, 12],
             "components": [{"type": "MeshRenderer", "enabled": False, "mesh": "Ring", "color": "#12B886", "ringThickness": 0.15},
                            {"type": "Explode", "fragments": 24}]}]}

world = [
    {"name": "Directional Light", "rotation": [50, -30, 0],
     "components": [{"type": "Light", "color": "#FFF8E7", "intensity": 1.0, "ambient": "#8FA8C8"}]},
    {"name": "CameraRig", "components": [{"type": "FollowPlayer", "whomToFollow": {"ref": "PlayerParent/Ring"}}],
     "children": [{"name": "Main Camera", "tag": "MainCamera", "position": [-7.5, 5.4, 0], "rotation": [20, 90, 0],
                   "components": [{"type": "Camera", "orthographic": False, "fieldOfView": 60, "backgroundColor": "#74C0FC",
                                   "farClipPlane": 200},
                                  {"type": "TweenAnimation", "property": "localMove", "endValue": [-6.5, 4.8, 0],
                                   "duration": 1.5, "ease": "OutSine", "autoplay": False, "id": "MainCamera"}]}]},
    {"name": "Track", "children": [
        box("Road", [26, -0.25, 0], [76, 0.5, 4.6], "#FFA94D"),
        box("EdgeLeft", [26, 0.02, 2.2], [76, 0.06, 0.2], "#FFFFFF", collider=False, lit=False),
        box("EdgeRight", [26, 0.02, -2.2], [76, 0.06, 0.2], "#FFFFFF", collider=False, lit=False),
        box("Ground", [26, -3, 0], [120, 0.5, 80], "#8CE99A", collider=False)]},
    {"name": "PlayerParent", "tag": "PlayerParent", "components": [{"type": "SetPlayer"}], "children": [ring]},
    {"name": "Hurdles", "components": [{"type": "SetHurdles"}], "children": [
        {"name": "HurdleSet", "children": [
            {"instance": name, "name": f"Hurdle {i + 1}", "position": [x, 0, 0]} for i, (name, x) in enumerate(hurdles)]}]},
    {"name": "Cubes", "children": [
        {"instance": "Cube", "name": f"Cube {i + 1}", "position": [x, H, 0]} for i, x in enumerate(cube_x)]},
    {"instance": "EndingRing", "name": "EndingRing(Clone)", "position": [FINISH, H, 0]},
    {"name": "WinningParticles", "position": [FINISH, H, 0]},
    {"name": "Game", "components": [{"type": "ExitGame"}, {"type": "DetermineIsMouseMoving", "threshold": 0},
                                    {"type": "DisableMultitouch"}]},
    {"name": "ButtonManager", "components": [{"type": "ButtonManager"}]},
]

full = dict(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0])
coins = {"name": "LocalCoinsCanvas", "components": [{"type": "Canvas"}, rt(), {"type": "CoinsManager"}], "children": [
    {"name": "Panel", "components": [rt(**full)], "children": [
        {"name": "Parent", "components": [rt(anchorMin=[0.5, 1], anchorMax=[0.5, 1], pivot=[0.5, 1],
                                             anchoredPosition=[0, -40], sizeDelta=[440, 110])],
         "children": [
            {"name": "Container", "components": [rt(**full), {"type": "UIImage", "sprite": "button_blue", "sliced": True,
                                                               "raycastTarget": False}],
             "children": [
                {"name": "Coin", "components": [rt(anchorMin=[0, 0.5], anchorMax=[0, 0.5], anchoredPosition=[58, 4],
                                                   sizeDelta=[76, 76]),
                                                {"type": "UIImage", "sprite": "coin", "preserveAspect": True, "raycastTarget": False}]},
                text("Text (TMP)", "0/ Target : %d" % TARGET, 38, anchorMin=[0, 0], anchorMax=[1, 1],
                     sizeDelta=[-110, 0], anchoredPosition=[44, 4])]}]}]}]}

progress = {"name": "ProgressCanvas", "components": [{"type": "Canvas"}, rt(), {"type": "ProgressCanvas"}], "children": [
    {"name": "BG", "components": [rt(anchorMin=[0.5, 1], anchorMax=[0.5, 1], pivot=[0.5, 1], anchoredPosition=[0, -170],
                                     sizeDelta=[520, 34]),
                                  {"type": "UIImage", "color": "#FFFFFFAA", "raycastTarget": False}],
     "children": [
        {"name": "ProgressBar", "components": [rt(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[-8, -8]),
                                               {"type": "UIImage", "color": "#51CF66", "fillMethod": "horizontal",
                                                "fillAmount": 0, "raycastTarget": False}]},
        text("Start", "START", 24, anchorMin=[0, 0.5], anchorMax=[0, 0.5], anchoredPosition=[-50, 0], sizeDelta=[100, 40]),
        text("End", "FINISH", 24, anchorMin=[1, 0.5], anchorMax=[1, 0.5], anchoredPosition=[56, 0], sizeDelta=[110, 40])]}]}

def arrow(name, up, active):
    sign = 1 if up else -1
    return {"name": name, "active": active, "components": [rt(anchoredPosition=[0, -80], sizeDelta=[560, 420])],
            "children": [
                {"name": "Bounce", "components": [rt(sizeDelta=[200, 260]),
                                                  {"type": "TweenAnimation", "property": "localMoveY", "endValue": [0, 50 * sign, 0],
                                                   "relative": True, "duration": 0.6, "ease": "InOutSine", "loops": -1,
                                                   "loopType": "Yoyo"}],
                 "children": [
                    {"name": "Shaft", "components": [rt(anchoredPosition=[0, -40 * sign], sizeDelta=[44, 130]),
                                                     {"type": "UIImage", "color": "#FFFFFF", "raycastTarget": False}]}] + [
                    {"name": "Head%d" % k, "components": [rt(anchoredPosition=[0, (30 + 20 * k) * sign], sizeDelta=[130 - 30 * k, 22]),
                                    {"type": "UIImage", "color": "#FFFFFF", "raycastTarget": False}]} for k in range(4)]},
                text("Label", ("DRAG UP TO GROW" if up else "DRAG DOWN TO SHRINK"), 50,
                     anchoredPosition=[0, -190 if up else 190], sizeDelta=[620, 80])]}

hint = {"name": "HintCanvas", "components": [{"type": "Canvas", "sortingOrder": 2}, rt()], "children": [
    {"name": "Dim", "components": [rt(**full), {"type": "UIImage", "color": "#00000040", "raycastTarget": False}]},
    arrow("UpArrow", True, True), arrow("DownArrow", False, False)]}

def end_panel(name, title, title_color, sprite):
    return {"name": name, "active": False, "components": [rt(**full), {"type": "UIImage", "color": "#00000080"}],
            "children": [
                {"name": "Card", "components": [rt(anchoredPosition=[0, 40], sizeDelta=[560, 560]),
                                                {"type": "UIImage", "sprite": "panel", "sliced": True, "raycastTarget": False}]},
                text("Title", title, 70, title_color, anchoredPosition=[0, 230], sizeDelta=[540, 110]),
                {"name": "Coin", "components": [rt(anchoredPosition=[0, 100], sizeDelta=[120, 120]),
                                                {"type": "UIImage", "sprite": "coin", "preserveAspect": True, "raycastTarget": False},
                                                {"type": "TweenAnimation", "property": "punchScale", "endValue": [0.3, 0.3, 0],
                                                 "duration": 0.8, "loops": -1}]},
                text("TxtCoins", "Coins : 0", 54, "#FFFFFF", anchoredPosition=[0, -10], sizeDelta=[500, 80]),
                button("Replay", sprite, "Replay", [-140, -160], "ButtonManager", "OnClickReplay"),
                button("Menu", "button_blue", "Menu", [140, -160], "ButtonManager", "OnClickGoToMainMenu")]}

end = {"name": "EndCanvas", "components": [{"type": "Canvas", "sortingOrder": 3}, rt()], "children": [
    end_panel("WinningPanel", "YOU WIN!", "#FFD43B", "button_green"),
    end_panel("LosingPanel", "OOPS!", "#FF8787", "button_orange")]}

manager = {"name": "cusLevel1Manager", "components": [{"type": "cusLevel1Manager",
    "player": {"ref": "PlayerParent/Ring"}, "score": {"ref": "LocalCoinsCanvas/Panel/Parent/Container/Text (TMP)"},
    "levelTargetScore": TARGET,
    "losingPanel": {"ref": "EndCanvas/LosingPanel"}, "winningPanel": {"ref": "EndCanvas/WinningPanel"},
    "downArrow": {"ref": "HintCanvas/DownArrow"}, "upArrow": {"ref": "HintCanvas/UpArrow"},
    "progressCanvas": {"ref": "ProgressCanvas"}}]}

write(S + "/CusLevel_1.json", {"objects": world + [manager, coins, progress, hint, end]})
print("cubes", len(cube_x), "target", TARGET)
