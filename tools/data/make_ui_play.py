#!/usr/bin/env python3
# Writes data/ui_play.json, the play screen (run from the repository root).
import json
UI = "UI"
def obj(name, pos=None, behaviours=None, children=None, **kw):
    d = {"name": name, "layer": UI}
    if pos is not None: d["position"] = pos
    d.update(kw)
    if behaviours: d["behaviours"] = behaviours
    if children: d["children"] = children
    return d
def spr(name, size, depth=0, **kw):
    d = {"type": "UISprite", "spriteName": name, "size": size, "depth": depth}; d.update(kw); return d
def lbl(text, size, depth=10, **kw):
    d = {"type": "UILabel", "text": text, "fontSize": size, "depth": depth, "bold": True, "effect": "Outline",
         "effectColor": "#2a2330"}
    d.update(kw); return d
def tween(start, end, dur=0.45, kind="EaseInOutBackElastic"):
    return {"type": "PennerTween", "options": {"type": kind, "duration": dur, "startValue": start, "endValue": end,
                                               "refireOnActivate": True, "useRealTime": True}}
def disc_button(name, pos, image, size=112):
    return obj(name, pos, [
        {"type": "UICollider", "size": [size + 8, size + 8]},
        {"type": "UIDoubleImageButton", "target": "./Image", "normalSprite": image, "hoverSprite": image,
         "pressedSprite": image + "_down", "pressedSecondarySprite": "./Glow", "makePixelPerfectOnChanges": False,
         "alpha": 0.5}],
        [obj("Plate", [0, -3], [spr("btn_glow", [size * 1.12, size * 1.12], 0, color="#fffaf0", alpha=0.55)]),
         obj("Glow", [0, -2], [spr("btn_glow", [size * 1.45, size * 1.45], 1, color="#fff7d6")]),
         obj("Image", [0, 0], [spr(image, [size, size], 3)])])
def slider(name, y, color, text):
    return obj(name, [0, y], [
        {"type": "UISlider", "value": 0, "numberOfSteps": 3, "foreground": "./Foreground", "thumb": "./Thumb"},
        {"type": "UICollider", "size": [250, 36]},
        {"type": "TintSlider", "sliderColor": color}],
        [obj("Background", [0, 0], [spr("slider_track", [230, 22], 1, spriteType="Sliced",
                                        borderLeft=11, borderRight=11, borderTop=11, borderBottom=11)]),
         obj("Foreground", [0, 0], [spr("slider_fill", [230, 22], 2, spriteType="Filled", fillDirection="Horizontal",
                                        fillAmount=0)]),
         obj("Thumb", [-115, 0], [spr("slider_thumb", [34, 34], 4),
                                  {"type": "UIButton", "hover": "#ffffff", "pressed": "#dddddd"}]),
         obj("Name", [-150, 0], [lbl(text, 20, 5, alignment="Right", pivot=[1, 0.5])]),
         obj("Value", [130, 0], [lbl("0%", 18, 5, alignment="Left", pivot=[0, 0.5], bold=False),
                                 {"type": "SliderLabel", "labelFormat": "%c%", "slider": "../"}])])

end_points = [obj(f"ScoreEnd{i}", [350, -24 - 34 * i]) for i in range(5)]
panel = obj("PanelPlay", [0, 0], [
    {"type": "UIPanel", "depth": 10},
    {"type": "HUDController", "scoreLabel": "./ScoreBlock/Score", "multiplierLabel": "./ScoreBlock/Multiplier/Label",
     "multiplierBG": "./ScoreBlock/Multiplier", "comboLabel": "./Combo", "resetButton": "./ResetGroup/ResetButton",
     "notificationLabel": "./Notification/Label", "notificationLabelBG": "./Notification/LabelBackground",
     "scoreEndPoints": [f"./ScoreBlock/ScoreEnd{i}" for i in range(5)],
     "streakBackground": "./ScoreBlock/Multiplier", "multiplierText": "./ScoreBlock/Multiplier/Label"}],
    [
    obj("ScoreBlock", [-616, 338], [], [
        obj("Plate", [0, 0], [spr("panel_round", [300, 78], 0, pivot=[0, 1], color="#1e1a24", alpha=0.55,
                                  spriteType="Sliced", borderLeft=18, borderRight=18, borderTop=18, borderBottom=18)]),
        obj("Caption", [18, -8], [lbl("SCORE", 16, 6, pivot=[0, 1], alignment="Left", color="#ffe58a", bold=True)]),
        obj("Score", [18, -26], [lbl("0", 40, 7, pivot=[0, 1], alignment="Left")]),
        obj("Multiplier", [262, -40], [spr("badge", [66, 66], 5, color="#ff9f1c"),
                                       {"type": "MultiplierJuicer", "scaleFactor": 1.12, "undulateScaleFactor": 1.05,
                                        "colors": ["#ff9f1c", "#ffd23f", "#ff5e5b", "#c77dff",
                                                                               "#4cc9f0", "#80ed99"]}], [
            obj("Label", [0, 0], [lbl("x1", 26, 8), {"type": "MultiplierJuicer", "changeColors": False,
                                                          "scaleFactor": 1.0, "undulateScaleFactor": 1.0}])]),
    ] + end_points),
    obj("Notification", [0, 170], [tween([0, 520], [0, 170], 0.6, "EaseOutBounce"),
                                   {"type": "LabelBackgroundController", "horizontalMargin": 70, "verticalMargin": 26}], [
        obj("LabelBackground", [0, 0], [spr("panel_round", [300, 90], 1, color="#1e1a24", alpha=0.7,
                                            spriteType="Sliced", borderLeft=18, borderRight=18, borderTop=18, borderBottom=18)]),
        obj("Label", [0, 0], [lbl("ROUND 1", 60, 9, color="#ffffff")])]),
    obj("Combo", [0, 70], [lbl("Double Kill", 50, 9, color="#ffffff", effectColor="#1e1a24")]),
    obj("ColorButtons", [0, 0], [tween([0, -260], [0, 0])], [
        disc_button("ButtonR", [330, -282], "btn_r"),
        disc_button("ButtonG", [450, -282], "btn_g"),
        disc_button("ButtonB", [570, -282], "btn_b"),
        disc_button("ButtonHalf", [-565, -290], "btn_half", 100),
        disc_button("ButtonFull", [-445, -290], "btn_full", 100),
    ]),
    obj("ResetGroup", [0, 0], [tween([0, -260], [0, 0])], [
        obj("ResetButton", [205, -290], [
            {"type": "UICollider", "size": [96, 96]},
            {"type": "UIDoubleImageButton", "target": "./Image", "normalSprite": "btn_clear", "hoverSprite": "btn_clear",
             "pressedSprite": "btn_clear_down", "makePixelPerfectOnChanges": False},
            {"type": "UIButtonDelegate"}, {"type": "ResetColorButtonController"}],
            [obj("Image", [0, 0], [spr("btn_clear", [84, 84], 3, alpha=0.5)])])]),
    obj("Sliders", [410, 300], [tween([410, 460], [410, 300])], [
        obj("Plate", [-5, 0], [spr("panel_round", [380, 138], 0, color="#1e1a24", alpha=0.45,
                                    spriteType="Sliced", borderLeft=18, borderRight=18, borderTop=18, borderBottom=18)]),
        slider("SliderR", 38, "#f0433a", "R"),
        slider("SliderG", 0, "#3ccf4e", "G"),
        slider("SliderB", -38, "#3f7df2", "B")]),
    obj("SheepButton", [-472, -108], [
        {"type": "UICollider", "size": [210, 190]},
        {"type": "UIImageButton"},
        {"type": "SheepButtonController", "useTransits": True}]),
    ], active=False)
score_start = obj("ScoreStart", [-440, -20], parent="/UI Root/DynamicUI")
template = obj("ScoreText", [0, 0], [lbl("+10", 34, 20, effectColor="#f4efe6"), {"type": "PerfectMatchText", "time": 0.6}])
panel["parent"] = "/UI Root"
doc = {"comment": "The play screen: score, notifications, combo, the colour buttons and sliders, and the sheep button.",
       "templates": [template], "objects": [panel, score_start]}
open("data/ui_play.json", "w").write(json.dumps(doc, indent=1) + "\n")
