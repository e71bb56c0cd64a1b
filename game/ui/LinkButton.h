#pragma once
#include <string>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/UIEventReceiver.h"

namespace game {

// Opens an authored web page with the desktop's own opener. Where the game runs on a phone
// it first tries the store app's link, and falls back to the site when no app took over.
class LinkButton : public eng::Behaviour, public eng::UIEventReceiver {
 public:
  std::string UrlForApp;   // may be empty
  std::string UrlForSite;
  // True on a phone build; this desktop build has no store app to hand the link to.
  static inline bool runsOnPhone = false;

  static void Describe(eng::FieldTable& f);
  void Awake() override;
  void OnDestroy() override;
  void OnClick() override;

  bool AppIsBackground() const { return appIsBackground; }
  void SetAppIsBackground(bool value);

 private:
  eng::Sequence OpenLink();
  eng::SequenceName<> openLink_ = DeclareSequence<&LinkButton::OpenLink>("OpenLink");
  bool appIsBackground = false;
  size_t focusHook = SIZE_MAX, pauseHook = SIZE_MAX;
};

}  // namespace game
