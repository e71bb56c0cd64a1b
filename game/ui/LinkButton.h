#pragma once
#include <string>
#include <vector>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/UIEventReceiver.h"

namespace eng {
class UILabel;
}

namespace game {

// Opens an authored web page with the desktop's own opener. Where the game runs on a phone
// it first tries the store app's link, and falls back to the site when no app took over.
class LinkButton : public eng::Behaviour, public eng::UIEventReceiver {
 public:
  std::string UrlForApp;   // may be empty
  std::string UrlForSite;
  // Where the game says so when no browser took the link, with the address to type in;
  // shown for `failedSeconds` of real time.
  eng::Ref<eng::UILabel> failedLabel;
  std::string failedText = "No browser opened. The page is at:";
  float failedSeconds = 10;
  // True on a phone build; this desktop build has no store app to hand the link to.
  static inline bool runsOnPhone = false;
  // Lines the address may take on the screen before its middle gives way to an ellipsis.
  static constexpr int cAddressLines = 3;
  // `text` on lines that fit `label` as it prints, broken after `after` where the line has
  // one, else where it is full; beyond `mostLines` lines its middle is left out for "…".
  static std::string Broken(const eng::UILabel& label, const std::string& text, char after, int mostLines);

  static void Describe(eng::FieldTable& f);
  void Awake() override;
  void OnDestroy() override;
  void OnDisable() override;
  void OnClick() override;

  bool AppIsBackground() const { return appIsBackground; }
  // The message on screen now (empty while none is shown).
  std::string FailedMessage() const;
  void SetAppIsBackground(bool value);

 private:
  eng::Sequence OpenLink();
  eng::Sequence ShowFailed(std::string address);
  eng::SequenceName<std::string> showFailed_ = DeclareSequence<&LinkButton::ShowFailed>("ShowFailed");
  eng::SequenceName<> openLink_ = DeclareSequence<&LinkButton::OpenLink>("OpenLink");
  bool appIsBackground = false;
  size_t focusHook = SIZE_MAX, pauseHook = SIZE_MAX;
};

}  // namespace game
