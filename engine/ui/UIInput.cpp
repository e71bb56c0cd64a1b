#include "engine/ui/UIInput.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UIFocus.h"
#include "engine/ui/UILabel.h"

namespace eng {

namespace {
// UTF-8 continuation bytes have the form 10xxxxxx; counting the other bytes counts characters, so
// the two bytes of "é" count as one.
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

size_t CodePoints(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s) n += IsContinuation(c) ? 0 : 1;
  return n;
}
}  // namespace

void UIInput::Describe(FieldTable& f) {
  f.Behaviour("label", &UIInput::label, "UILabel");
  f.String("text", &UIInput::text);
  f.String("defaultText", &UIInput::defaultText);
  f.String("caret", &UIInput::caret);
  f.Int("maxChars", &UIInput::maxChars, {0, 10000});
  f.Bool("focusFirst", &UIInput::focusFirst);
}

bool UIInput::isSelected() const { return UICamera::selectedObject() == gameObject(); }

void UIInput::SetSelected(bool on) {
  if (on) UICamera::SetSelectedObject(gameObject());
  else if (isSelected()) UICamera::SetSelectedObject(nullptr);
  RefreshLabel();
}

// Goes through Append, so the character filter and `maxChars` apply here as well.
void UIInput::SetText(const std::string& t) {
  text.clear();
  Append(t);
}

void UIInput::Awake() {
  if (!label) label = Ref<UILabel>(gameObject()->GetBehaviourInChildren<UILabel>(true));
  if (UILabel* l = label.get()) l->markup = false;
  RefreshLabel();
}

void UIInput::Append(const std::string& typed) {
  // Whole UTF-8 sequences only, control characters dropped.
  size_t i = 0;
  while (i < typed.size()) {
    size_t len = 1;
    while (i + len < typed.size() && IsContinuation(static_cast<unsigned char>(typed[i + len]))) ++len;
    const unsigned char c = static_cast<unsigned char>(typed[i]);
    if (c >= 0x20 && c != 0x7F) {
      // At the limit the rest of the input is dropped.
      if (maxChars > 0 && CodePoints(text) >= static_cast<size_t>(maxChars)) break;
      text.append(typed, i, len);
    }
    i += len;
  }
  RefreshLabel();
}

void UIInput::Backspace() {
  if (text.empty()) return;
  // Steps back to the lead byte: in "aé" (3 bytes) `end` goes from 2 to 1, and the erase leaves
  // "a".
  size_t end = text.size() - 1;
  while (end > 0 && IsContinuation(static_cast<unsigned char>(text[end]))) --end;
  text.erase(end);
  RefreshLabel();
}

void UIInput::Submit() {
  SetSelected(false);
  // Callbacks run on copies, so one may change `onSubmit` or the text without disturbing the
  // others.
  auto callbacks = onSubmit;
  const std::string submitted = text;
  for (auto& cb : callbacks)
    if (cb) cb(submitted);
}

namespace {
bool AtTheKeys() {
  const Input::Device d = Input::lastDevice();
  return d == Input::Device::Keyboard || d == Input::Device::Pad;
}
}  // namespace

void UIInput::OnFocus(bool focused) {
  if (!focused) SetSelected(false);
  else if (AtTheKeys()) SetSelected(true);
}

void UIInput::Update() {
  // Typing while the keyboard focus rests here types here.
  if (!isSelected() && AtTheKeys() && UIFocus::focused() == gameObject() && !Input::inputString().empty())
    SetSelected(true);
  if (!isSelected()) {
    if (shownSelected_) RefreshLabel();
    return;
  }
  if (!Input::inputString().empty()) Append(Input::inputString());
  if (Input::GetKeyDown(KeyBackspace)) Backspace();
  if (Input::GetKeyDown(KeyReturn) || Input::GetKeyDown(KeyPadEnter)) Submit();
  else if (!shownSelected_) RefreshLabel();
}

void UIInput::RefreshLabel() {
  shownSelected_ = isSelected();
  UILabel* l = label.get();
  if (!l) return;
  // The caret is added to the label only, never to `text`.
  if (shownSelected_) l->SetText(text + caret);
  else l->SetText(text.empty() ? defaultText : text);
}

}  // namespace eng
