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
  auto channel = [&](int k) { return static_cast<float>(v[k] * 16 + v[k + 1]) / 255.0f; };
  out = Color(channel(0), channel(2), channel(4), 1.0f);
  return true;
}

bool IsPopTag(std::string_view text, size_t i) { return text.substr(i, 3) == "[-]"; }

}  // namespace

void ForEachMarkupRun(std::string_view text, Color base, MarkupRunSink& sink) {
  thread_local std::vector<Color> stack;
  thread_local std::string run;  // the run being joined: text of one colour between tags
  stack.assign(1, base);
  run.clear();
  Color runColor;
  bool haveRun = false;
  size_t pendingFrom = 0;  // plain text since the last tag starts here
  // The plain text before a tag joins the run when it has the run's colour, else ends it.
  auto flush = [&](size_t end) {
    if (end == pendingFrom) return;
    const std::string_view pending = text.substr(pendingFrom, end - pendingFrom);
    if (haveRun && runColor == stack.back()) {
      run.append(pending);
      return;
    }
    if (haveRun) sink.Run(run, runColor);
    run.assign(pending);
    runColor = stack.back();
    haveRun = true;
  };
  for (size_t i = 0; i < text.size();) {
    Color c;
    if (text[i] == '[' && ReadColourTag(text, i, c)) {
      flush(i);
      stack.push_back(c);
      i += 8;
      pendingFrom = i;
    } else if (text[i] == '[' && IsPopTag(text, i)) {
      flush(i);
      if (stack.size() > 1) stack.pop_back();
      i += 3;
      pendingFrom = i;
    } else {
      ++i;
    }
  }
  flush(text.size());
  if (haveRun) sink.Run(run, runColor);
}

std::vector<TextRun> ParseMarkup(std::string_view text, Color base) {
  struct Collect final : MarkupRunSink {
    std::vector<TextRun> runs;
    void Run(std::string_view t, Color c) override { runs.push_back({c, std::string(t)}); }
  } collect;
  ForEachMarkupRun(text, base, collect);
  return std::move(collect.runs);
}

void StripMarkupInto(std::string_view text, std::string& out) {
  struct Append final : MarkupRunSink {
    std::string& out;
    explicit Append(std::string& o) : out(o) {}
    void Run(std::string_view t, Color) override { out.append(t); }
  } append(out);
  out.clear();
  ForEachMarkupRun(text, Color{}, append);
}

std::string StripMarkup(std::string_view text) {
  std::string out;
  StripMarkupInto(text, out);
  return out;
}

}  // namespace eng
