#include "game/ui/LinkButton.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UILabel.h"

namespace game {

void LinkButton::Describe(eng::FieldTable& f) {
  f.String("UrlForApp", &LinkButton::UrlForApp);
  f.String("UrlForSite", &LinkButton::UrlForSite);
  f.Behaviour("failedLabel", &LinkButton::failedLabel, "UILabel");
  f.String("failedText", &LinkButton::failedText);
  f.Float("failedSeconds", &LinkButton::failedSeconds, {0, 600});
}

void LinkButton::Awake() {
  eng::Ref<LinkButton> self(this);
  eng::Application::Hooks& app = eng::Application::Of(*scene());
  focusHook = app.onFocus.size();
  app.onFocus.push_back([self](bool focused) {
    if (self) self->SetAppIsBackground(!focused);
  });
  pauseHook = app.onPause.size();
  app.onPause.push_back([self](bool paused) {
    if (self) self->SetAppIsBackground(paused);
  });
}

void LinkButton::OnDestroy() {
  eng::Application::Hooks& app = eng::Application::Of(*scene());
  if (focusHook < app.onFocus.size()) app.onFocus[focusHook] = [](bool) {};
  if (pauseHook < app.onPause.size()) app.onPause[pauseHook] = [](bool) {};
}

void LinkButton::SetAppIsBackground(bool value) {
  if (value == appIsBackground) return;
  appIsBackground = value;
  eng::Log::Info(std::string("AppInBackground? ") + (value ? "True" : "False"));
}

void LinkButton::OnClick() {
  StopSequence(openLink_);
  StartSequence(openLink_);
}

void LinkButton::OnDisable() {
  // Its screen has gone: the message goes with it, not to greet the next visit.
  if (eng::UILabel* l = failedLabel.get()) l->gameObject()->SetActive(false);
}

std::string LinkButton::FailedMessage() const {
  const eng::UILabel* l = failedLabel.get();
  return l && l->gameObject()->activeInHierarchy() ? l->text : std::string();
}

eng::Sequence LinkButton::ShowFailed(std::string address) {
  eng::UILabel* l = failedLabel.get();
  if (!l) co_return;
  l->SetText(failedText + "\n" + address);
  l->gameObject()->SetActive(true);
  co_await eng::RealSeconds{failedSeconds};
  if (eng::UILabel* still = failedLabel.get()) still->gameObject()->SetActive(false);
}

eng::Sequence LinkButton::OpenLink() {
  if (runsOnPhone && !UrlForApp.empty()) {
    eng::Log::Info("Trying app URL: " + UrlForApp);
    eng::Application::OpenURL(UrlForApp);
    co_await eng::RealSeconds{1};
  }
  if (!appIsBackground) {
    eng::Log::Info("Not in background, falling back to site URL: " + UrlForSite);
    if (!eng::Application::OpenURL(UrlForSite)) {
      StopSequence(showFailed_);
      StartSequence(showFailed_, eng::Application::Address(UrlForSite));
    }
  }
}

}  // namespace game
