#include "engine/render/Markup.h"

namespace eng {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "[RRGGBB]" at text[i]: writes the colour and returns true.
bool ReadColourTag(std::string_view text, size_t i, Color& out) {
  if (i + 8 > text.size() || text[i] != '[' || text[i + 7] != ']') return false;
  int v[6];
  for (int k = 0; k < 6; ++k)
    if ((v[k] = HexValue(text[i + 1 + k])) < 0) return false;
  out = Color((v[0] * 16 + v[1]) / 255.0f, (v[2] * 16 + v[3]) / 255.0f, (v[4] * 16 + v[5]) / 255.0f, 1.0f);
  return true;
}

bool IsPopTag(std::string_view text, size_t i) { return text.substr(i, 3) == "[-]"; }

}  // namespace

std::vector<TextRun> ParseMarkup(std::string_view text, Color base) {
  std::vector<TextRun> runs;
  std::vector<Color> stack{base};
  std::string pending;
  auto flush = [&] {
    if (pending.empty()) return;
    if (!runs.empty() && runs.back().color == stack.back())
      runs.back().text += pending;
    else
      runs.push_back({stack.back(), pending});
    pending.clear();
  };
  for (size_t i = 0; i < text.size();) {
    Color c;
    if (text[i] == '[' && ReadColourTag(text, i, c)) {
      flush();
      stack.push_back(c);
      i += 8;
    } else if (text[i] == '[' && IsPopTag(text, i)) {
      flush();
      if (stack.size() > 1) stack.pop_back();
      i += 3;
    } else {
      pending += text[i++];
    }
  }
  flush();
  return runs;
}

std::string StripMarkup(std::string_view text) {
  std::string out;
  for (const TextRun& r : ParseMarkup(text)) out += r.text;
  return out;
}

}  // namespace eng
