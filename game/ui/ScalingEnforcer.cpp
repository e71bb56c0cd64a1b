#include "game/ui/ScalingEnforcer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Range.h"
#include "engine/core/Scene.h"
#include "game/frame/PennerTween.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/UICollider.h"
#include "engine/ui/UIRoot.h"
#include "game/world/CameraController.h"

namespace game {

namespace {
bool ParseCurve(const nlohmann::json& j, eng::Curve& out, std::string& error) { return eng::Curve::FromJson(j, out, error); }

// A missing key succeeds and leaves out untouched, so the caller's default stands. The error
// begins with the key, and ParseLayout puts the entry's index in front, giving for example
// "/2/scale: ...".
bool ReadNumber(const nlohmann::json& j, const char* key, eng::Range r, float& out, std::string& error) {
  if (!j.contains(key)) return true;
  double d = 0;
  std::string why;
  if (!eng::ReadNumber(j[key], r, d, why)) return error = std::string("/") + key + ": " + why, false;
  out = static_cast<float>(d);
  return true;
}

bool ParseLayout(const nlohmann::json& j, std::vector<PortraitPlacement>& out, std::string& error) {
  if (!j.is_array()) return error = "expected a list of placements", false;
  std::vector<PortraitPlacement> list;
  for (size_t i = 0; i < j.size(); ++i) {
    const nlohmann::json& e = j[i];
    const std::string at = "/" + std::to_string(i);
    PortraitPlacement p;
    if (!e.is_object() || !e.contains("object") || !e["object"].is_string())
      return error = at + ": expected {\"object\": path, \"edge\", \"position\", \"scale\", \"slide\", \"touch\", \"hidden\"}", false;
    for (auto it = e.begin(); it != e.end(); ++it)
      if (it.key() != "object" && it.key() != "edge" && it.key() != "position" && it.key() != "scale" &&
          it.key() != "slide" && it.key() != "touch" && it.key() != "hidden" && it.key() != "comment")
        return error = at + "/" + it.key() + ": unknown field of a placement", false;
    for (const char* flag : {"touch", "hidden"})
      if (e.contains(flag) && !e[flag].is_boolean()) return error = at + "/" + flag + ": expected true or false", false;
    if (e.contains("touch")) p.touch = e["touch"].get<bool>();
    if (e.contains("hidden")) p.hidden = e["hidden"].get<bool>();
    p.path = e["object"].get<std::string>();
    if (e.contains("edge")) {
      const nlohmann::json& edge = e["edge"];
      if (edge == "top") p.edge = 1;
      else if (edge == "bottom") p.edge = -1;
      else if (edge == "none") p.edge = 0;
      else return error = at + "/edge: expected \"top\", \"bottom\" or \"none\"", false;
    }
    if (e.contains("position")) {
      const nlohmann::json& v = e["position"];
      if (!v.is_array() || v.size() != 2) return error = at + "/position: expected [x, y]", false;
      double xy[2];
      std::string why;
      for (int k = 0; k < 2; ++k)
        if (!eng::ReadNumber(v[k], eng::kPositionRange, xy[k], why)) return error = at + "/position/" + std::to_string(k) + ": " + why, false;
      p.position = {static_cast<float>(xy[0]), static_cast<float>(xy[1])};
      p.hasPosition = true;
    }
    std::string why;
    if (!ReadNumber(e, "scale", {0.1, 10}, p.scale, why) || !ReadNumber(e, "slide", {0, 10}, p.slide, why))
      return error = at + why, false;
    list.push_back(p);
  }
  out = std::move(list);
  return true;
}
}  // namespace

void ScalingEnforcer::Describe(eng::FieldTable& f) {
  f.Behaviour("spriteCamera", &ScalingEnforcer::spriteCamera, "Camera");
  f.Behaviour("CameraController", &ScalingEnforcer::cameraController, "CameraController");
  f.Object("spriteGameView", &ScalingEnforcer::spriteGameView);
  f.Behaviour("uiRoot", &ScalingEnforcer::uiRoot, "UIRoot");
  f.Int("minimumUIHeight", &ScalingEnforcer::minimumUIHeight, {1, 16384});
  f.Float("uiReferenceWidth", &ScalingEnforcer::uiReferenceWidth, {1, 16384});
  f.Custom("AspectToExtraY", &ScalingEnforcer::AspectToExtraY, &ParseCurve);
  f.Float("aspectRatioMagicNumber", &ScalingEnforcer::aspectRatioMagicNumber, {1, 100000});
  f.Objects("topEdgeObjects", &ScalingEnforcer::topEdgeObjects);
  f.Objects("bottomEdgeObjects", &ScalingEnforcer::bottomEdgeObjects);
  f.Float("portraitAspect", &ScalingEnforcer::portraitAspect, {0.1, 100});
  f.Custom("portraitLayout", &ScalingEnforcer::portraitLayout, &ParseLayout);
  f.Float("compactHeight", &ScalingEnforcer::compactHeight, {0, 10000});
  f.Float("compactAspect", &ScalingEnforcer::compactAspect, {0.1, 100});
  f.Custom("compactLayout", &ScalingEnforcer::compactLayout, &ParseLayout);
}

// This is height over width, the inverse of what AspectToExtraY takes. A screen of no width gives
// 0, which avoids the division.
float ScalingEnforcer::CameraAspect() const {
  const eng::Vec2 s = eng::Camera::ScreenSize();
  return s.x > 0 ? s.y / s.x : 0.0f;
}

void ScalingEnforcer::Update() {
  const float a = CameraAspect(), b = lastAspectRatio;
  const float tolerance = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 8 * std::numeric_limits<float>::min());
  // A phone's page turned or zoomed may keep the shape and change the size that counts.
  if (std::fabs(a - b) >= tolerance || (ShapeNow() == Shape::Compact) != inCompact) Enforce();
}

ScalingEnforcer::Shape ScalingEnforcer::ShapeNow() const {
  if (CameraAspect() >= portraitAspect) return Shape::Portrait;
  const eng::Scene* sc = scene();
  const float ratio = sc ? sc->pixelsPerCss() : 1.0f;
  const eng::Vec2 screen = eng::Camera::ScreenSize();
  const bool small = compactHeight > 0 && screen.y / ratio < compactHeight;
  return small && screen.x >= compactAspect * screen.y ? Shape::Compact : Shape::Usual;
}

void ScalingEnforcer::Enforce() {
  const eng::Vec2 screen = eng::Camera::ScreenSize();
  if (screen.x < 2 || screen.y < 2) return;
  const float aspect = CameraAspect();
  char buf[160];
  std::snprintf(buf, sizeof buf, "Enforce properties: PW = %g, PH = %g, A = %g, Magic = %g", screen.x, screen.y, aspect,
                aspectRatioMagicNumber);
  eng::Log::Info(buf);
  const eng::Vec3 view = spriteGameView ? spriteGameView->position() : eng::Vec3{};
  std::snprintf(buf, sizeof buf, "Game view position: (%.1f, %.1f, %.1f)", view.x, view.y, view.z);
  eng::Log::Info(buf);

  // The camera's half-height that shows exactly the field's width.
  const float size = aspect * aspectRatioMagicNumber;
  CameraController* ctl = cameraController.get();
  if (ctl) ctl->SetDefaultSize(size);
  // The interface gets at least its authored width (and never less than its authored
  // height), so no panel is ever cut at a side.
  if (eng::UIRoot* root = uiRoot.get()) {
    root->manualHeight = std::max(minimumUIHeight, static_cast<int>(aspect * uiReferenceWidth));
    const float half = root->activeHeight() / 2;
    for (auto& g : topEdgeObjects)
      if (g) g->SetLocalPosition({g->localPosition().x, half, g->localPosition().z});
    for (auto& g : bottomEdgeObjects)
      if (g) g->SetLocalPosition({g->localPosition().x, -half, g->localPosition().z});
    // How far each edge of the screen lies beyond the band the panels are laid out in.
    PlaceForShape(ShapeNow(), std::max(0.0f, half - static_cast<float>(minimumUIHeight) / 2.0f));
  }
  const float widthOverHeight = 1.0f / aspect;
  const eng::Vec3 pos{view.x + size / aspect, view.y + size + AspectToExtraY.Evaluate(widthOverHeight), view.z};
  if (ctl) {
    ctl->SetStartPos(pos);
    ctl->StepTowardsTargets(true);
  } else if (eng::Camera* cam = spriteCamera.get()) {
    cam->orthographicSize = size;
    cam->gameObject()->SetPosition(pos);
  }
  lastAspectRatio = aspect;
}

std::vector<ScalingEnforcer::Authored> ScalingEnforcer::TakeAuthored(eng::Scene* scene,
                                                                      const std::vector<PortraitPlacement>& layout) {
  std::vector<Authored> out;
  for (const PortraitPlacement& p : layout) {
    Authored a;
    a.object = scene ? scene->Find(p.path) : nullptr;
    if (!a.object) eng::Log::Error("ScalingEnforcer: no object at " + p.path + " for a screen's layout");
    if (a.object) {
      a.position = a.object->localPosition();
      a.scale = a.object->localScale();
      a.active = a.object->activeSelf();
      // A slide that ends wherever the object stands is placed as a still object is.
      if (PennerTween* t = a.object->GetBehaviour<PennerTween>(); t && !t->Options().useCurrentPositionAsEndValue) {
        a.hasTween = true;
        a.tweenStart = t->Options().startValue;
        a.tweenEnd = t->Options().endValue;
      }
    }
    out.push_back(a);
  }
  return out;
}

void ScalingEnforcer::PlaceForShape(Shape shape, float extra) {
  if (!taken) {
    // The authored look, taken once, before any fit changes it.
    taken = true;
    authored = TakeAuthored(scene(), portraitLayout);
    authoredCompact = TakeAuthored(scene(), compactLayout);
  }
  inPortrait = shape == Shape::Portrait;
  inCompact = shape == Shape::Compact;
  // Back to the authored look first, then the shape's own placements over it.
  if (!inCompact) Place(authoredCompact, compactLayout, false, extra);
  Place(authored, portraitLayout, inPortrait, extra);
  if (inCompact) Place(authoredCompact, compactLayout, true, extra);
}

void ScalingEnforcer::Place(const std::vector<Authored>& authored, const std::vector<PortraitPlacement>& layout,
                            bool apply, float extra) {
  for (size_t i = 0; i < authored.size() && i < layout.size(); ++i) {
    const Authored& a = authored[i];
    eng::GameObject* g = a.object.get();
    if (!g) continue;
    const PortraitPlacement& p = layout[i];
    const float scale = apply ? p.scale : 1;
    const float slide = apply ? (p.slide > 0 ? p.slide : p.scale) : 1;
    const eng::Vec3 home = a.hasTween ? a.tweenEnd : a.position;
    eng::Vec3 at = home;
    if (apply && p.hasPosition) at = {p.position.x, p.position.y, home.z};
    // On any shape taller than the band (4:3 too) an edge's row keeps to the screen's
    // edge, so that, slid out, it is off the screen and not left peeking in.
    at.y += static_cast<float>(p.edge) * extra;
    g->SetLocalScale(a.scale * scale);
    if (p.hidden) g->SetActive(apply ? false : a.active);
    if (!p.touch)
      for (eng::UICollider* collider : g->GetBehavioursInChildren<eng::UICollider>(true)) collider->SetEnabled(!apply);
    if (!a.hasTween) {
      g->SetLocalPosition(at);
      continue;
    }
    // A sliding group keeps its slide: it comes in to the new place from as far off as
    // it did (or, grown, a little further).
    PennerTween* t = g->GetBehaviour<PennerTween>();
    if (!t) continue;
    PennerTweenOptions& o = t->Options();
    o.endValue = at;
    o.startValue = at + (a.tweenStart - a.tweenEnd) * slide;
    if (t->isActive())
      t->Activate();  // a slide under way starts over towards the new place, the same way
    else
      g->SetLocalPosition(t->isAtStartLocation() ? o.startValue : o.endValue);
  }
}

}  // namespace game
