#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

// A stretch of text drawn in one colour.
struct TextRun {
  Color color;
  std::string text;
  bool operator==(const TextRun&) const = default;
};

// Splits label text into coloured runs. "[RRGGBB]" (hex, either case) starts a colour,
// "[-]" returns to the colour outside it (at the outermost level it does nothing). Any
// other bracket is plain text. Runs start in `base`; empty runs are left out and adjacent
// runs of one colour are joined.
std::vector<TextRun> ParseMarkup(std::string_view text, Color base = Color{});

// Receives the runs ParseMarkup would return, one at a time, in order.
class MarkupRunSink {
 public:
  virtual void Run(std::string_view text, Color color) = 0;

 protected:
  ~MarkupRunSink() = default;
};
// ParseMarkup without making the list: text laid out every frame allocates nothing here
// once its scratch (kept per thread) has grown to the text's size.
void ForEachMarkupRun(std::string_view text, Color base, MarkupRunSink& sink);

// The text with the markup removed: what ParseMarkup's runs spell out.
std::string StripMarkup(std::string_view text);
// The same into `out` (replaced), for text stripped every time it changes.
void StripMarkupInto(std::string_view text, std::string& out);

}  // namespace eng
