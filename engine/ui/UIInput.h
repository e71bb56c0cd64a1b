#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/UIEventReceiver.h"

namespace eng {

class UILabel;

// A text field: a tap on its collider gives it the focus (a tap anywhere else takes it
// away); while focused, typed text is appended (up to `maxChars` characters, 0 for no
// limit), Backspace deletes the last character and Return submits: `onSubmit` hears the
// text and the field lets go of the focus. The label shows the text as typed (markup is
// not interpreted), with `caret` after it while focused, or `defaultText` when empty.
class UIInput : public Behaviour, public UIEventReceiver {
 public:
  Ref<UILabel> label;
  std::string text;
  std::string defaultText;
  std::string caret = "|";
  int maxChars = 0;
  std::vector<std::function<void(const std::string&)>> onSubmit;

  static void Describe(FieldTable& f);

  bool isSelected() const;
  void SetSelected(bool on);
  void SetText(const std::string& t);
  void Submit();

  void Awake() override;
  void Start() override { RefreshLabel(); }
  void Update() override;
  // The keyboard focus selects the field for someone at the keys, so typing goes to it;
  // on a touch screen it still waits for a tap.
  bool Focusable() const override { return enabled(); }
  bool FocusFirst() const override { return focusFirst; }
  bool KeepsTextKeys() const override { return true; }
  void OnFocus(bool focused) override;
  bool focusFirst = false;

 private:
  void Append(const std::string& typed);
  void Backspace();
  void RefreshLabel();
  bool shownSelected_ = false;
};

}  // namespace eng
