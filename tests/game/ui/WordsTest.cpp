// The game speaks with one voice: the prompts' words (DARK and BRIGHT for the levels,
// RESET for the ✕, "color") are the words of every hint, button and message too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "engine/ui/UILabel.h"
#include "game/ui/ColorMarksToggle.h"
#include "game/ui/ControlsHint.h"
#include "tests/game/flow/RunSession.h"

namespace {

struct Words : testrun::RunSession {};

std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}
bool HasWord(const std::string& text, const std::string& word) {
  const std::string t = Upper(text);
  for (size_t at = t.find(word); at != std::string::npos; at = t.find(word, at + 1)) {
    const bool start = at == 0 || !std::isalpha(static_cast<unsigned char>(t[at - 1]));
    const size_t end = at + word.size();
    if (start && (end >= t.size() || !std::isalpha(static_cast<unsigned char>(t[end])))) return true;
  }
  return false;
}

TEST_F(Words, EveryTextOnScreenUsesThePromptsWords) {
  std::vector<std::string> texts;
  for (eng::UILabel* l : session.scene().FindBehaviours<eng::UILabel>(true)) texts.push_back(l->text);
  auto* hint = Find("PanelPlay/ControlsHint")->GetBehaviour<game::ControlsHint>();
  ASSERT_NE(hint, nullptr);
  const std::vector<std::string> hints = {hint->keysText, hint->padText, hint->mouseText, hint->mouseHeldText};
  texts.insert(texts.end(), hints.begin(), hints.end());
  for (auto* t : session.scene().FindBehaviours<game::ColorMarksToggle>(true)) {
    texts.push_back(t->onText);
    texts.push_back(t->offText);
  }
  for (const std::string& t : texts) EXPECT_FALSE(HasWord(t, "COLOUR") || HasWord(t, "COLOURS")) << t;
  // The hints name the level buttons and the ✕ as the prompts do.
  for (const std::string& t : hints) {
    EXPECT_FALSE(HasWord(t, "HALF") || HasWord(t, "FULL")) << t;
    EXPECT_FALSE(HasWord(t, "CLEAR") || HasWord(t, "CLEARS")) << t;
  }
  EXPECT_TRUE(HasWord(hint->keysText, "DARK") && HasWord(hint->keysText, "BRIGHT")) << hint->keysText;
}

}  // namespace
