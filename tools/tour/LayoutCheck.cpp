#include "tools/tour/LayoutCheck.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UICollider.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UIWidget.h"

namespace tour {

namespace {

bool Contains(const std::string& path, const std::string& part) { return !part.empty() && path.find(part) != std::string::npos; }

std::string Parent(const std::string& path) { return path.substr(0, path.rfind('/')); }

eng::Rect Bounds(const eng::Vec2* p, int n) {
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (int i = 1; i < n; ++i) {
    x0 = std::min(x0, p[i].x), x1 = std::max(x1, p[i].x);
    y0 = std::min(y0, p[i].y), y1 = std::max(y1, p[i].y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

eng::Rect Intersection(const eng::Rect& a, const eng::Rect& b) {
  const float x0 = std::max(a.x, b.x), x1 = std::min(a.x + a.w, b.x + b.w);
  const float y0 = std::max(a.y, b.y), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

eng::Rect Union(const eng::Rect& a, const eng::Rect& b) {
  if (a.w <= 0 && a.h <= 0) return b;
  const float x0 = std::min(a.x, b.x), x1 = std::max(a.x + a.w, b.x + b.w);
  const float y0 = std::min(a.y, b.y), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

// Whether `inner` lies inside `outer` shrunk by `inset` at the sides, give or take `slack`.
bool Inside(const eng::Rect& inner, const eng::Rect& outer, float insetX, float slack) {
  return inner.x >= outer.x + insetX - slack && inner.x + inner.w <= outer.x + outer.w - insetX + slack &&
         inner.y >= outer.y - slack && inner.y + inner.h <= outer.y + outer.h + slack;
}

std::string Name(const Piece& p) {
  std::string path = p.path;
  const std::string root = "/UI Root/";
  if (path.rfind(root, 0) == 0) path = path.substr(root.size());
  if (p.kind != Piece::Text) return path;
  std::string t = p.text.size() > 28 ? p.text.substr(0, 26) + ".." : p.text;
  for (char& c : t)
    if (c == '\n') c = ' ';
  return "\"" + t + "\" (" + path + ")";
}

struct Gatherer {
  eng::Scene& scene;
  const LayoutRules& rules;
  eng::OrthoCamera ui;
  eng::Rect screen;
  std::vector<Piece> out;

  bool Ignored(const std::string& path) const {
    for (const std::string& s : rules.ignored)
      if (Contains(path, s)) return true;
    return false;
  }

  // The widget's rectangle on the screen, cut by its panel's clip; false when unseen.
  bool ScreenRect(const eng::UIWidget& w, eng::Rect& rect) const {
    const eng::Rect r = w.LocalRect();
    if (r.w <= 0 || r.h <= 0) return false;
    const eng::Affine2& m = w.gameObject()->DrawMatrix();
    eng::Vec2 c[4] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.w, r.y}), m.Apply({r.x + r.w, r.y + r.h}), m.Apply({r.x, r.y + r.h})};
    for (eng::Vec2& p : c) p = ui.WorldToScreen({p.x, p.y, 0}).xy();
    rect = Bounds(c, 4);
    eng::Rect clip;
    if (const eng::UIPanel* p = w.panel(); p && p->ScreenClip(ui, clip)) rect = Intersection(rect, clip);
    const eng::Rect seen = Intersection(rect, screen);
    return rect.w >= 1 && rect.h >= 1 && seen.w >= 1 && seen.h >= 1;
  }

  void Walk(eng::GameObject* g, int control) {
    if (!g->activeInHierarchy()) return;
    const std::string path = g->Path();
    if (Ignored(path)) return;
    // A control that takes no touches is no control (a readout).
    if (const eng::UICollider* collider = g->GetBehaviour<eng::UICollider>(); collider && collider->enabled()) {
      Piece c;
      c.kind = Piece::Control;
      c.path = path;
      c.order = -1 << 30;
      c.plate = g->GetBehaviour<eng::UISprite>() != nullptr;
      // Its touch area, where it has one of its own: a soft glow round it may spill over.
      eng::Rect box;
      if (collider->size.x > 0 && collider->size.y > 0 && collider->LocalBox(box)) {
        const eng::Affine2& m = g->DrawMatrix();
        eng::Vec2 k[4] = {m.Apply({box.x, box.y}), m.Apply({box.x + box.w, box.y}), m.Apply({box.x + box.w, box.y + box.h}),
                          m.Apply({box.x, box.y + box.h})};
        for (eng::Vec2& p : k) p = ui.WorldToScreen({p.x, p.y, 0}).xy();
        c.rect = Bounds(k, 4);
        c.boxed = true;
      }
      out.push_back(c);
      control = static_cast<int>(out.size()) - 1;
    }
    for (const auto& b : g->behaviours()) {
      auto* w = dynamic_cast<eng::UIWidget*>(b.get());
      if (!w || !w->isActiveAndEnabled() || w->FinalAlpha() < 0.1f) continue;
      Piece p;
      if (!ScreenRect(*w, p.rect)) continue;
      p.path = path;
      p.order = w->DrawOrder();
      p.control = control;
      if (auto* label = dynamic_cast<eng::UILabel*>(w)) {
        p.text = label->ProcessedText();
        if (p.text.find_first_not_of(" \n\t") == std::string::npos) continue;
        p.kind = Piece::Text;
        // Screen pixels per label unit upright, times the size its letters are printed at.
        const eng::Affine2& m = g->DrawMatrix();
        const eng::Vec2 a = ui.WorldToScreen({m.Apply({0, 0}).x, m.Apply({0, 0}).y, 0}).xy();
        const eng::Vec2 up = ui.WorldToScreen({m.Apply({0, 1}).x, m.Apply({0, 1}).y, 0}).xy();
        p.textPx = (up - a).Length() * label->PrintedFontSize();
      } else {
        auto* sprite = dynamic_cast<eng::UISprite*>(w);
        p.panel = sprite && sprite->spriteType == eng::UISprite::Type::Sliced && control < 0;
        if (control >= 0) {
          Piece& c = out[control];
          if (!c.boxed) c.rect = Union(c.rect, p.rect);
          c.order = std::max(c.order, p.order);
          c.seen = true;
        }
      }
      out.push_back(p);
    }
    for (eng::GameObject* child : g->children()) Walk(child, control);
  }

  void Actor(const std::string& path) {
    eng::GameObject* g = scene.Find(path);
    if (!g || !g->activeInHierarchy()) return;
    for (const auto& b : g->behaviours()) {
      auto* s = dynamic_cast<eng::SpriteRenderer*>(b.get());
      if (!s || !s->isActiveAndEnabled()) continue;
      const eng::Camera* cam = nullptr;
      for (eng::Camera* c : eng::Camera::AllActive(scene))
        if (c->DrawsLayer(g->layer()) && !c->gameObject()->GetBehaviour<eng::UICamera>()) cam = c;
      if (!cam) return;
      const eng::Rect wb = s->WorldBounds();
      const eng::OrthoCamera v = cam->Projection();
      eng::Vec2 c[2] = {v.WorldToScreen({wb.x, wb.y, 0}).xy(), v.WorldToScreen({wb.x + wb.w, wb.y + wb.h, 0}).xy()};
      Piece p;
      p.kind = Piece::Actor;
      p.path = path;
      // Art is drawn with a margin round the figure: the middle of the box is the body.
      const eng::Rect r = Bounds(c, 2);
      p.rect = {r.x + r.w * 0.1f, r.y + r.h * 0.1f, r.w * 0.8f, r.h * 0.8f};
      out.push_back(p);
    }
  }
};

}  // namespace

std::vector<Piece> Gather(eng::Scene& scene, const LayoutRules& rules) {
  Gatherer g{scene, rules, {}, {0, 0, scene.screenSize().x, scene.screenSize().y}, {}};
  eng::UICamera* uiCamera = scene.FindBehaviour<eng::UICamera>();
  if (!uiCamera || !uiCamera->camera()) return {};
  g.ui = uiCamera->camera()->Projection();
  for (eng::GameObject* r : scene.roots()) g.Walk(r, -1);
  // A control with nothing visible is no widget (the title's tap-anywhere area).
  std::vector<Piece> kept;
  std::vector<int> index(g.out.size(), -1);
  for (size_t i = 0; i < g.out.size(); ++i) {
    const Piece& p = g.out[i];
    if (p.kind == Piece::Control && (!p.seen || p.rect.w <= 0 || p.rect.h <= 0)) continue;
    index[i] = static_cast<int>(kept.size());
    kept.push_back(p);
  }
  for (Piece& p : kept)
    if (p.control >= 0) p.control = index[p.control];
  g.out = std::move(kept);
  for (const std::string& path : rules.keepClear) g.Actor(path);
  return g.out;
}

std::vector<std::string> Check(const std::vector<Piece>& all, eng::Vec2 screen, const LayoutRules& rules) {
  std::vector<std::string> faults;
  // A screen-wide shade (a modal screen's backdrop) hides and blocks what lies under it:
  // only what is drawn over the topmost one is looked at.
  const eng::Rect whole{0, 0, screen.x, screen.y};
  int shade = INT_MIN;
  for (const Piece& p : all)
    if ((p.kind == Piece::Art || p.kind == Piece::Control) && Inside(whole, p.rect, 0, 1)) shade = std::max(shade, p.order);
  std::vector<Piece> pieces;
  std::vector<int> index(all.size(), -1);
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i].kind == Piece::Actor ? shade == INT_MIN : all[i].order > shade) {
      index[i] = static_cast<int>(pieces.size());
      pieces.push_back(all[i]);
    }
  for (Piece& p : pieces)
    if (p.control >= 0) p.control = index[p.control];
  auto allowed = [&](const Piece& p, const Piece& q) {
    for (const Allowance& a : rules.allowed) {
      if (a.siblings && Parent(p.path) != Parent(q.path)) continue;
      if (Contains(p.path, a.a) && (a.b.empty() || Contains(q.path, a.b))) return true;
      if (Contains(q.path, a.a) && (a.b.empty() || Contains(p.path, a.b))) return true;
    }
    return false;
  };
  auto fault = [&](const std::string& s) {
    if (std::find(faults.begin(), faults.end(), s) == faults.end()) faults.push_back(s);
  };
  const float slack = 1;
  char size[96];
  for (size_t i = 0; i < pieces.size(); ++i) {
    const Piece& p = pieces[i];
    if (p.kind == Piece::Text && rules.minTextPx > 0 && p.textPx < rules.minTextPx - 0.05f) {
      std::snprintf(size, sizeof size, " is printed %.1f px high, under %.0f", p.textPx, rules.minTextPx);
      fault(Name(p) + size);
    }
    if (p.kind == Piece::Control && rules.minTargetPx > 0 && std::min(p.rect.w, p.rect.h) < rules.minTargetPx - 0.05f) {
      std::snprintf(size, sizeof size, " is %.0f x %.0f px, under %.0f for a finger", p.rect.w, p.rect.h, rules.minTargetPx);
      fault(Name(p) + size);
    }
    if ((p.kind == Piece::Text || p.kind == Piece::Control || p.panel) && !Inside(p.rect, whole, 0, slack) &&
        !allowed(p, p))
      fault(Name(p) + " runs off the screen");
    if (p.kind == Piece::Text && p.control >= 0 && pieces[p.control].plate) {
      const Piece& c = pieces[p.control];
      if (!Inside(p.rect, c.rect, rules.buttonPadding * c.rect.h, slack) && !allowed(p, c))
        fault(Name(p) + " fills or leaves its control " + Name(c));
    }
    for (size_t j = 0; j < pieces.size(); ++j) {
      if (i == j) continue;
      const Piece& q = pieces[j];
      const eng::Rect o = Intersection(p.rect, q.rect);
      // Edges that merely meet (a grid's touch areas a hair wider than its cells) are no overlap.
      const float least = std::max(rules.minOverlap, 0.05f * std::min({p.rect.w, p.rect.h, q.rect.w, q.rect.h}));
      if (o.w <= least || o.h <= least || allowed(p, q)) continue;
      const bool own = p.control >= 0 && (p.control == q.control || static_cast<size_t>(p.control) == j);
      if (p.kind == Piece::Text) {
        if (q.kind == Piece::Text && i < j) fault(Name(p) + " overlaps " + Name(q));
        if (q.kind == Piece::Control && !own) fault(Name(p) + " touches the control " + Name(q));
        if (q.kind == Piece::Art && q.order > p.order && (q.control < 0 || own))
          fault(Name(p) + " is drawn under " + Name(q));
        // A part of its own control (a slider's knob) on the text, above or below it.
        if (q.kind == Piece::Art && own && q.order <= p.order) {
          const Piece& c = pieces[p.control];
          if (q.rect.w * q.rect.h < 0.5f * c.rect.w * c.rect.h) fault(Name(p) + " lies on " + Name(q));
        }
        if (q.kind == Piece::Art && q.panel && q.order < p.order && !Inside(p.rect, q.rect, 0, rules.minOverlap))
          fault(Name(p) + " runs out of its panel " + Name(q));
        if (q.kind == Piece::Actor) fault(Name(p) + " covers " + Name(q));
      } else if (p.kind == Piece::Control) {
        if (q.kind == Piece::Control && i < j && q.control != static_cast<int>(i) && p.control != static_cast<int>(j))
          fault(Name(p) + " and " + Name(q) + " touch");
        if (q.kind == Piece::Art && q.control < 0 && q.order > p.order) fault(Name(q) + " is drawn over the control " + Name(p));
        // Small art under a control is a mark or an icon hidden by it (a plate behind is bigger).
        if (q.kind == Piece::Art && q.control < 0 && q.order < p.order && q.rect.w * q.rect.h < p.rect.w * p.rect.h)
          fault(Name(q) + " is hidden under the control " + Name(p));
        if (q.kind == Piece::Actor) fault(Name(p) + " covers " + Name(q));
      }
    }
  }
  return faults;
}

}  // namespace tour
