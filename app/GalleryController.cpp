#include "app/GalleryController.h"

#include <cstdio>
#include <string>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISlider.h"

namespace app {

void RegisterAppTypes() { eng::TypeRegistry::Register<GalleryController>("GalleryController"); }

void GalleryController::Describe(eng::FieldTable& f) {
  f.Behaviour("tapButton", &GalleryController::tapButton, "UIButton");
  f.Behaviour("resetButton", &GalleryController::resetButton, "UIButton");
  f.Behaviour("slider", &GalleryController::slider, "UISlider");
  f.Behaviour("clicksLabel", &GalleryController::clicksLabel, "UILabel");
  f.Behaviour("sliderLabel", &GalleryController::sliderLabel, "UILabel");
  f.Behaviour("eventLabel", &GalleryController::eventLabel, "UILabel");
  f.Behaviour("sweepSprite", &GalleryController::sweepSprite, "SpriteRenderer");
  f.Colors("sweepColors", &GalleryController::sweepColors);
  f.Float("sweepSeconds", &GalleryController::sweepSeconds, {0.01, 3600});
  f.Float("sweepBand", &GalleryController::sweepBand, {0, 1e4});
}

void GalleryController::Start() {
  // The callbacks hold a weak reference: a button outliving this controller calls nothing.
  eng::Ref<GalleryController> self(this);
  if (auto* b = tapButton.get())
    b->onClick.push_back([self] {
      if (auto* c = self.get()) c->OnTap();
    });
  if (auto* b = resetButton.get())
    b->onClick.push_back([self] {
      if (auto* c = self.get()) c->OnReset();
    });
  if (auto* s = slider.get()) {
    s->onChange.push_back([self](float v) {
      if (auto* c = self.get()) c->OnSlider(v);
    });
    OnSlider(s->value);  // the label starts from the authored value, not from its own text
  }
  ShowClicks();
  if (sweepColors.size() < 2 && sweepSprite)
    eng::Log::Warning("GalleryController:Start: the wipe needs two colours or more; it stays still");
  ApplySweep();
}

void GalleryController::OnTap() {
  ++clicks_;
  ShowClicks();
  Note("Tapped");
}

void GalleryController::OnReset() {
  clicks_ = 0;
  ShowClicks();
  Note("Reset");
}

void GalleryController::OnSlider(float value) {
  if (auto* l = sliderLabel.get()) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "Slider: %.2f", value);
    l->SetText(buf);
  }
}

void GalleryController::ShowClicks() {
  if (auto* l = clicksLabel.get()) l->SetText("Clicks: " + std::to_string(clicks_));
}

void GalleryController::Note(const char* what) {
  if (auto* l = eventLabel.get()) l->SetText(std::string("Last: [FFD166]") + what + "[-]");
}

// A quarter of the pace at the slider's left end, one and three quarters at its right.
float GalleryController::Pace() const {
  const float v = slider ? slider->value : 0.5f;
  return 0.25f + 1.5f * v;
}

void GalleryController::Update() {
  if (sweepColors.size() < 2 || sweepSeconds <= 0) return;
  progress_ += eng::Time::deltaTime() * Pace() / sweepSeconds;
  while (progress_ >= 1) {
    progress_ -= 1;
    ++pass_;
  }
  ApplySweep();
}

void GalleryController::ApplySweep() {
  eng::SpriteRenderer* s = sweepSprite.get();
  if (!s || sweepColors.size() < 2) return;
  const size_t n = sweepColors.size();
  const size_t from = static_cast<size_t>(pass_) % n;
  // The new colour rises from the bottom: the sprite's own colour below the band, the
  // one it had before above it.
  s->color = sweepColors[(from + 1) % n];
  s->material.SetColor("_PreviousColor", sweepColors[from]);
  // The band travels from just under the sprite to just over it, so each pass begins
  // all old and ends all new.
  const float centre = -sweepBand / 2 + progress_ * (1 + sweepBand);
  s->material.SetFloat("_Bot", centre - sweepBand / 2);
  s->material.SetFloat("_Top", centre + sweepBand / 2);
  s->material.SetFloat("_SinPhase", progress_);
}

}  // namespace app
