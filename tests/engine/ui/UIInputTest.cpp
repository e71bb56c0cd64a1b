/*
 * Checks a text field from gaining the focus to submitting. Typed text reaches it only while it is
 * selected, is filtered and cut to a length, and goes to the listeners on return. What the user
 * would see is read from a child label, which shows the default text while the field is empty and
 * a caret while it is selected.
 */
#include "UITestScene.h"

#include "engine/ui/UIInput.h"
#include "engine/ui/UILabel.h"

using namespace eng;

namespace {
struct UIInputTest : UITestScene {
  UIInput* field = nullptr;
  UILabel* label = nullptr;
  std::vector<std::string> submitted;

  void SetUp() override {
    UITestScene::SetUp();
    GameObject* g = Button("Name", {0, 0}, {300, 40});
    label = scene.CreateObject("Text", g)->AddBehaviour<UILabel>();
    field = g->AddBehaviour<UIInput>();
    field->maxChars = 4;
    field->defaultText = "Your name";
    field->onSubmit.push_back([this](const std::string& s) { submitted.push_back(s); });
    Frame();
  }
  void Type(const std::string& s) {
    Frame([&] { Input::Text(s); });
  }
  void Press(int key) {
    Frame([&] { Input::KeyDown(key); });
    Frame([&] { Input::KeyUp(key); });
  }
};
}  // namespace

TEST_F(UIInputTest, TypingNeedsTheFocusGivenByATap) {
  EXPECT_EQ(label->text, "Your name");
  Type("ab");
  EXPECT_EQ(field->text, "");
  Frame([&] { Input::PointerDown(0, Screen(0, 0)); });
  Frame([&] { Input::PointerUp(0, Screen(0, 0)); });
  EXPECT_TRUE(field->isSelected());
  Type("ab");
  EXPECT_EQ(label->text, "ab|");
  // A tap elsewhere takes the focus away.
  Frame([&] { Input::PointerDown(0, Screen(500, 300)); });
  // This text arrives without the focus and is lost, and the label has dropped its caret.
  Type("cd");
  EXPECT_FALSE(field->isSelected());
  EXPECT_EQ(label->text, "ab");
}

TEST_F(UIInputTest, BackspaceMaxLengthAndSubmit) {
  field->SetSelected(true);
  Type("h\xC3\xA9");  // "hé": the accent is two bytes, one character
  Press(KeyBackspace);
  EXPECT_EQ(field->text, "h");
  // The field holds "h", so "ello world" without its tab is cut after "ell".
  Type("e\tllo world");  // control characters are dropped; four characters at most
  EXPECT_EQ(field->text, "hell");
  // The field is already full, so nothing of this gets in.
  Type("[ff0000]");
  EXPECT_EQ(label->text, "hell|");
  Press(KeyReturn);
  EXPECT_EQ(submitted, (std::vector<std::string>{"hell"}));
  EXPECT_FALSE(field->isSelected());
  EXPECT_EQ(label->text, "hell");
  // Typed brackets are shown as typed, not read as colours.
  field->SetSelected(true);
  // The submitted text stayed in the field, so one character has to go to make room for the
  // bracket.
  Press(KeyBackspace);
  Type("[");
  EXPECT_EQ(label->text, "hel[|");
  EXPECT_FALSE(label->markup);
}
