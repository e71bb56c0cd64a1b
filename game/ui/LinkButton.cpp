#include "game/ui/LinkButton.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/UIAssets.h"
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

void LinkButton::OnDisable() {
  // Its screen has gone: the message goes with it, not to greet the next visit.
  if (eng::UILabel* l = failedLabel.get()) l->gameObject()->SetActive(false);
}

std::string LinkButton::FailedMessage() const {
  const eng::UILabel* l = failedLabel.get();
  return l && l->gameObject()->activeInHierarchy() ? l->text : std::string();
}

std::string LinkButton::Broken(const eng::UILabel& label, const std::string& text, char after, int mostLines) {
  eng::Scene* scene = label.scene();
  eng::Font* font = scene ? eng::UIAssets::Of(*scene).GetFont(label.fontSize, label.bold) : nullptr;
  if (!font || label.maxWidth <= 0) return text;
  auto fits = [&](const std::string& s) { return eng::TextLayout::Measure(*font, s, false).x <= label.maxWidth; };
  // Pieces end after `after`; a piece too wide alone is cut where its line is full, never
  // inside a letter's bytes.
  auto lay = [&](const std::string& s) {
    std::vector<std::string> lines{""};
    size_t at = 0;
    while (at < s.size()) {
      size_t end = s.find(after, at);
      end = end == std::string::npos ? s.size() : end + 1;
      const std::string piece = s.substr(at, end - at);
      at = end;
      if (fits(lines.back() + piece)) {
        lines.back() += piece;
        continue;
      }
      if (!lines.back().empty()) lines.push_back("");
      for (size_t i = 0; i < piece.size();) {
        size_t next = i + 1;
        while (next < piece.size() && (static_cast<unsigned char>(piece[next]) & 0xC0) == 0x80) ++next;
        const std::string letter = piece.substr(i, next - i);
        if (!lines.back().empty() && !fits(lines.back() + letter)) lines.push_back("");
        lines.back() += letter;
        i = next;
      }
    }
    return lines;
  };
  auto join = [](const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) {
      std::string l = line;
      // A break at a space shows no space.
      while (!l.empty() && l.back() == ' ') l.pop_back();
      while (!l.empty() && l.front() == ' ') l.erase(l.begin());
      out += (out.empty() ? "" : "\n") + l;
    }
    return out;
  };
  std::vector<std::string> lines = lay(text);
  if (static_cast<int>(lines.size()) <= mostLines) return join(lines);
  // Too long for the lines it may have: its start and its end stay, the middle goes.
  const std::string gap = "\u2026";
  for (size_t keep = text.size(); keep > 2; --keep) {
    size_t head = keep / 2, tail = keep - head;
    while (head > 0 && (static_cast<unsigned char>(text[head]) & 0xC0) == 0x80) --head;
    size_t from = text.size() - tail;
    while (from < text.size() && (static_cast<unsigned char>(text[from]) & 0xC0) == 0x80) ++from;
    lines = lay(text.substr(0, head) + gap + text.substr(from));
    if (static_cast<int>(lines.size()) <= mostLines) return join(lines);
  }
  return join(lines);
}

eng::Sequence LinkButton::ShowFailed(std::string address) {
  eng::UILabel* l = failedLabel.get();
  if (!l) co_return;
  // Each line fits the label, so none is printed smaller than its font: a long install path
  // breaks after its slashes.
  l->SetText(Broken(*l, failedText, '.', 2) + "\n" + Broken(*l, address, '/', cAddressLines));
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
