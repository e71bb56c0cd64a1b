/*
 * Opens a link on a click, through a sequence that can try an app URL before the site URL. Focus
 * and pause callbacks registered in Awake keep appIsBackground current, and the sequence reads
 * that flag to decide whether the site is still needed.
 */
#include "game/ui/LinkButton.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace game {

void LinkButton::Describe(eng::FieldTable& f) {
  f.String("UrlForApp", &LinkButton::UrlForApp);
  f.String("UrlForSite", &LinkButton::UrlForSite);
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
  // The slot is overwritten, not erased, because erasing would shift the indexes other registrants
  // hold. An index still at SIZE_MAX fails the size test.
  if (focusHook < app.onFocus.size()) app.onFocus[focusHook] = [](bool) {};
  if (pauseHook < app.onPause.size()) app.onPause[pauseHook] = [](bool) {};
}

void LinkButton::SetAppIsBackground(bool value) {
  if (value == appIsBackground) return;
  appIsBackground = value;
  eng::Log::Info(std::string("AppInBackground? ") + (value ? "True" : "False"));
}

void LinkButton::OnClick() {
  // Stopping first keeps a second click during the one-second wait from leaving two sequences
  // running.
  StopSequence(openLink_);
  StartSequence(openLink_);
}

eng::Sequence LinkButton::OpenLink() {
  if (runsOnPhone && !UrlForApp.empty()) {
    eng::Log::Info("Trying app URL: " + UrlForApp);
    eng::Application::OpenURL(UrlForApp);
    co_await eng::RealSeconds{1};
  }
  if (!appIsBackground) {
    eng::Log::Info("Not in background, falling back to site URL: " + UrlForSite);
    eng::Application::OpenURL(UrlForSite);
  }
}

}  // namespace game
