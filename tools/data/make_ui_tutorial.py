#!/usr/bin/env python3
"""Writes data/ui_tutorial.json: the colour prompt, the tutorial's completion panel and the
practice screen. Positions follow the play panel's layout (data/ui_play.json)."""
import json
import os
def obj(name, pos=(0,0), beh=None, children=None, active=None, scale=None):
    o={"name":name,"layer":"UI","position":[pos[0],pos[1],0]}
    if active is not None: o["active"]=active
    if scale is not None: o["scale"]=scale
    o["behaviours"]=beh or []
    if children: o["children"]=children
    return o
def sprite(name, size, color="#ffffff", depth=1, **kw):
    d={"type":"UISprite","spriteName":name,"size":list(size),"color":color,"depth":depth}; d.update(kw); return d
def label(text, size, color="#ffffff", depth=5, bold=False, effect="Outline", effectColor="#000000cc", **kw):
    d={"type":"UILabel","text":text,"fontSize":size,"color":color,"depth":depth,"bold":bold,"effect":effect,"effectColor":effectColor}; d.update(kw); return d
# The colour marks under a swatch, for players who tell colours apart by other means.
def marks(y, size, gap):
    return obj("ColorMarks", (0, y), [{"type":"ColorMarks","ui":True,"markSize":size,"gap":gap,"depth":60}])
def sliced(name,size,color,depth,border):
    return sprite(name,size,color,depth,spriteType="Sliced",borderLeft=border,borderRight=border,borderTop=border,borderBottom=border)

def spot(name, button, pos, size, color):
    ring=obj(name+"Highlight", (0,0), [sprite("highlight", size, color, 7)], active=False)
    return obj(name+"Spot", pos, [{"type":"StayOver","target":"/UI Root/PanelPlay/ColorButtons/"+button}], [ring])

P="/UI Root/PanelHowToPlay"
I=P+"/Instructions"
# The prompt sits in the free band at the top centre, between the score and the sliders.
prompt = obj("PanelHowToPlay", (0,0), [
  {"type":"UIPanel","depth":12},
  {"type":"HowToPlayController",
   "explanationLabel": I+"/Explanation/Label",
   "newColorLabel": I+"/NewColor/ColorName",
   "newColorPromptLabel": I+"/NewColor/Caption",
   "colorSwatch": I+"/NewColor/SwatchRoot/Swatch",
   "colorSwatchRoot": I+"/NewColor/SwatchRoot",
   "swatchPosGame": I+"/NewColor/SwatchPosGame",
   "swatchPosTutorial": I+"/NewColor/SwatchPosTutorial",
   "colorNamePosGame": I+"/NewColor/ColorNamePosGame",
   "colorNamePosTutorial": I+"/NewColor/ColorNamePosTutorial",
   "explanationPosOneVisible": I+"/ExplanationPosOne",
   "explanationPosTwoVisible": I+"/ExplanationPosTwo",
   "explanationPosPractice": I+"/ExplanationPosPractice",
   "instructionsRoot": I,
   "explanationRoot": I+"/Explanation",
   "newColorRoot": I+"/NewColor",
   "SwipeArrowL": P+"/Swipes/SwipeArrowL",
   "SwipeArrowYellow": P+"/Swipes/SwipeArrowYellow",
   "SwipeArrowCyan": P+"/Swipes/SwipeArrowCyan",
   "SwipeArrowMagenta": P+"/Swipes/SwipeArrowMagenta",
   "RedHighlight": P+"/Highlights/RedSpot/RedHighlight",
   "GreenHighlight": P+"/Highlights/GreenSpot/GreenHighlight",
   "BlueHighlight": P+"/Highlights/BlueSpot/BlueHighlight",
   "HalfHighlight": P+"/Highlights/HalfSpot/HalfHighlight",
   "FullHighlight": P+"/Highlights/FullSpot/FullHighlight",
   "resetPrompt": "Whoops, TAP the [AAAAAA]X[-] button to reset Tufton's color back to [AAAAAA]BLACK[-].",
   "tutorialSprites": [],
   "tweensToRespect": ["/UI Root/PanelPlay/ColorButtons", "/UI Root/PanelPlay/ResetGroup"],
   "specialTextColors": [
     {"name":"Blue","textColor":[0.45,0.55,1,1]},
     {"name":"Dark Blue","textColor":[0.35,0.4,0.85,1]},
     {"name":"Dark Red","textColor":[0.8,0.2,0.2,1]},
     {"name":"Dark Green","textColor":[0.2,0.7,0.2,1]},
     {"name":"Dark Magenta","textColor":[0.75,0.25,0.75,1]},
     {"name":"Dark Cyan","textColor":[0.2,0.7,0.7,1]},
     {"name":"Dark Yellow","textColor":[0.75,0.75,0.2,1]},
     {"name":"Pastel Purple","textColor":[0.65,0.35,1,1]}
   ]}
], [
  obj("Instructions", (-60, 250), [], [
    obj("NewColor", (0,0), [], [
      obj("Caption", (0, 64), [label("MAKE TUFTON", 24, "#fff3c4", 6, True)]),
      obj("ColorName", (30, 22), [label("RED", 46, "#ff0000", 6, True)]),
      obj("ColorNamePosGame", (30, 22)),
      obj("ColorNamePosTutorial", (30, 22)),
      obj("SwatchRoot", (-170, 28), [], [
        obj("Frame", (0,0), [sprite("swatch", (74,74), "#2c3440", 3)]),
        obj("Swatch", (0,0), [sprite("swatch", (62,62), "#ff0000", 4)], [marks(-44, 22, 3)]),
      ]),
      obj("SwatchPosGame", (-170, 28)),
      obj("SwatchPosTutorial", (-170, 28)),
    ]),
    obj("Explanation", (0,-48), [
      {"type":"LabelBackgroundController","horizontalMargin":22,"verticalMargin":14}
    ], [
      obj("LabelBackground", (0,0), [sliced("panel", (400,60), "#1d2430cc", 1, 24)]),
      obj("Label", (0,0), [label("", 28, "#ffffff", 6, True, "Shadow", "#000000aa")]),
    ]),
    obj("ExplanationPosOne", (0, 20)),
    obj("ExplanationPosTwo", (0, -48)),
    obj("ExplanationPosPractice", (-130, -190)),
  ]),
  obj("Swipes", (0,0), [], [
    obj("SwipeArrowL", (450,-186), [sprite("swipe_arrow", (300,64), "#ffffff", 8)], active=False),
    obj("SwipeArrowYellow", (390,-186), [sprite("swipe_arrow", (190,60), "#ffff33", 8)], active=False),
    obj("SwipeArrowCyan", (510,-186), [sprite("swipe_arrow", (190,60), "#33ffff", 8)], active=False),
    obj("SwipeArrowMagenta", (450,-176), [sprite("swipe_arc", (300,110), "#ff44ff", 8)], active=False),
  ]),
  # Each ring follows its button wherever the window's shape puts it; the ring inside pulses.
  obj("Highlights", (0,0), [], [
    spot("Red", "ButtonR", (330,-274), (176,176), "#ff6060"),
    spot("Green", "ButtonG", (450,-274), (176,176), "#60ff60"),
    spot("Blue", "ButtonB", (570,-274), (176,176), "#7080ff"),
    spot("Half", "ButtonHalf", (-565,-282), (160,160), "#d0d0d0"),
    spot("Full", "ButtonFull", (-445,-282), (160,160), "#ffffff"),
  ]),
], active=True)

def button(name, pos, size, color, text, tsize, extra):
    return obj(name, pos, [sliced("button", size, color, 10, 28), {"type":"UICollider"}, {"type":"UIButton"}] + extra,
               [obj("Label", (0,4), [label(text, tsize, "#2c3440", 11, True, "None")])])

complete = obj("PanelHowToPlayComplete", (0,0), [{"type":"UIPanel","depth":25}], [
  obj("Content", (0,0), [{"type":"PennerTween","options":{"type":"EaseOutBounce","duration":0.6,"startValue":[0,800,0],
      "isStartValueRelative":True,"useCurrentPositionAsEndValue":True,"refireOnActivate":True}}], [
    obj("Plate", (0,0), [sliced("panel", (720,470), "#ffffff", 1, 36)]),
    obj("Heading", (0,160), [label("WELL DONE!", 60, "#ffffff", 5, True, "Shadow", "#00000099")]),
    obj("Text", (0,70), [label("You can mix every color now.\nReady for real wolves?", 30, "#ffe7a3", 5, False, "Shadow", "#00000099")]),
    button("PlayButton", (0,-50), (360,84), "#ffe07a", "PLAY CHALLENGE", 32,
           [{"type":"HowToPlayCompleteButton","returnState":"Challenge"}]),
    button("MenuButton", (0,-150), (260,70), "#ffffff", "MAIN MENU", 28,
           [{"type":"HowToPlayCompleteButton","returnState":"MainMenu"}]),
  ]),
], active=False)

PP="/UI Root/PanelPractice"
practice = obj("PanelPractice", (0,0), [
  {"type":"UIPanel","depth":11},
  {"type":"PracticeController",
   "colorSwatchTemplate": PP+"/Grid/SwatchTemplate",
   "selectionSprite": PP+"/Selection",
   "scaleCurve": [[0,1],[0.35,1.35],[0.7,0.92],[1,1]],
   "scaleTime": 0.35,
   "scaleFactor": 1,
   "explanationLabel": PP+"/ColorName",
   "howToPlayController": "/UI Root/PanelHowToPlay"}
], [
  obj("Heading", (-410, 338), [label("PRACTICE", 30, "#fff3c4", 6, True)]),
  obj("Grid", (-410, 290), [{"type":"UIGrid","cellWidth":70,"cellHeight":70,"maxPerLine":9,"sorted":True}], [
    obj("SwatchTemplate", (0,0), [{"type":"UICollider","size":[66,66]}, {"type":"UIButton","tweenTarget":"./Frame"}], [
      obj("Frame", (0,0), [sprite("swatch", (68,68), "#2c3440", 2)]),
      obj("Swatch", (0,0), [sprite("swatch", (58,58), "#ffffff", 3)], [marks(-14, 15, 2)]),
      obj("Locked", (0,0), [sprite("lock", (58,58), "#ffffff", 3)], active=False),
    ]),
  ]),
  obj("Selection", (-410, 290), [sprite("swatch_select", (80,80), "#ffffff", 6)]),
  obj("ColorName", (-130, 62), [label("", 34, "#ffffff", 6, True)]),
  obj("BackButton", (-580, 338), [sliced("button", (120,52), "#ffffff", 10, 22), {"type":"UICollider"}, {"type":"UIButton"},
      {"type":"UIButtonMessage","target":PP,"functionName":"OnClickBack"}],
      [obj("Label", (0,3), [label("BACK", 24, "#2c3440", 11, True, "None")])]),
], active=False)

doc={"comment":"The colour prompt, the tutorial's completion panel and the practice screen; panel names are part of the contract with the code.",
     "objects":[prompt, complete, practice]}
for o in doc["objects"]: o["parent"]="/UI Root"
out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "ui_tutorial.json")
with open(out, "w") as f:
    json.dump(doc, f, indent=1)
    f.write("\n")
