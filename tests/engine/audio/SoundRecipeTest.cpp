/*
 * Feeds recipe text to the parser and checks what comes out: an error that points at the faulty
 * field, or a recipe with its defaults filled in and its music patterns flattened into timed
 * notes. Parsing works from strings alone, with the file name passed in for error messages and for
 * the recipe's name. No audio is rendered here, so a failure lies in reading the recipe or in
 * turning note names into frequencies.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/audio/SoundRecipe.h"

namespace {

using eng::SoundRecipe;

struct BadRecipe {
  const char* json;
  const char* message;  // the whole error must start with this
};

TEST(SoundRecipe, ErrorsNameTheFileAndThePlace) {
  // Places in messages are slash-separated paths whose list indexes count from zero, and so do the
  // steps of a pattern: in "C4 . H4" the bad note is step 2. The last case is about length: at
  // tempo 30 with one step per beat a step lasts 2 seconds, so anything over 30 steps passes the
  // 60-second limit.
  const BadRecipe cases[] = {
      {R"({"voices":[{"wave":"sqare","freq":440,"duration":0.1}]})",
       "assets/sounds/bite.json: /voices/0/wave: expected one of sine, square, saw, triangle, noise"},
      {R"({"voices":[{"wave":"sine","freq":440,"duration":0.1},{"wave":"sine","freq":440}]})",
       "assets/sounds/bite.json: /voices/1/duration: required number is missing"},
      {R"({"voices":[{"wave":"sine","freq":440,"duration":0.1,"atack":0.1}]})",
       "assets/sounds/bite.json: /voices/0/atack: unknown field"},
      {R"({"voices":[{"wave":"sine","freq":440,"duration":0.1,"envelope":{"sustain":1.5}}]})",
       "assets/sounds/bite.json: /voices/0/envelope/sustain: expected a number from 0 to 1"},
      {R"({"voices":[{"wave":"sine","freq":[440,"high"],"duration":0.1}]})",
       "assets/sounds/bite.json: /voices/0/freq/1: expected a number"},
      {R"({"voices":[{"wave":"sine","freq":440,"duration":0.1,"arpeggio":{"steps":[]}}]})",
       "assets/sounds/bite.json: /voices/0/arpeggio/steps: expected a non-empty list"},
      {R"({"voices":[]})", "assets/sounds/bite.json: /voices: expected a list of 1 to 16 voices"},
      {R"({"voices":[{"wave":"sine", "freq":440,)", "assets/sounds/bite.json: not valid JSON"},
      {R"({"type":"song"})", "assets/sounds/bite.json: /type: expected one of sound, music"},
      {R"({"type":"music","tempo":120,"instruments":{"lead":{"wave":"sine"}},
           "patterns":{"a":"C4 . H4"},"tracks":[{"instrument":"lead","sequence":["a"]}]})",
       "assets/sounds/bite.json: /patterns/a: step 2 \"H4\": expected a note"},
      {R"({"type":"music","tempo":120,"instruments":{"lead":{"wave":"sine"}},
           "tracks":[{"instrument":"drum","notes":"C4"}]})",
       "assets/sounds/bite.json: /tracks/0/instrument: no instrument named \"drum\""},
      {R"({"type":"music","tempo":120,"instruments":{"lead":{"wave":"sine"}},
           "patterns":{"a":"C4"},"tracks":[{"instrument":"lead","sequence":["a","b"]}]})",
       "assets/sounds/bite.json: /tracks/0/sequence/1: no pattern named \"b\""},
      {R"({"type":"music","tempo":120,"instruments":{"lead":{"wave":"sine"}},
           "tracks":[{"instrument":"lead","notes":"x . x"}]})",
       "assets/sounds/bite.json: /tracks/0: plays x but instrument \"lead\" has no note"},
      {R"({"type":"music","tempo":30,"steps_per_beat":1,"instruments":{"lead":{"wave":"sine"}},
           "tracks":[{"instrument":"lead","notes":"C4 - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - -"}]})",
       "assets/sounds/bite.json: /tracks: the tune lasts longer than 60 seconds"},
  };
  for (const BadRecipe& c : cases) {
    std::string error;
    EXPECT_FALSE(SoundRecipe::Parse(c.json, "assets/sounds/bite.json", &error)) << c.json;
    // rfind with position 0 can match only at the very start, so this is a prefix test. The tail
    // of a message, such as the JSON library's own detail, may vary.
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << "got: " << error;
  }
}

// Zero hertz is the answer for a name that is not a note: an unknown or lower-case letter, a
// missing octave, an empty string, or C9, which is out of range. Pitches are equal-tempered from
// A4 = 440, so C4, nine semitones lower, is 440 * 2^(-9/12) = 261.626, and A#3 and Bb3 are the
// same pitch.
TEST(SoundRecipe, NoteNames) {
  const struct {
    const char* name;
    float hz;
  } cases[] = {{"A4", 440.0f}, {"C4", 261.626f}, {"A#3", 233.082f}, {"Bb3", 233.082f}, {"C0", 16.352f},
               {"G8", 6271.93f}, {"H4", 0}, {"C9", 0}, {"C", 0}, {"c4", 0}, {"C#", 0}, {"", 0}};
  for (const auto& c : cases) EXPECT_NEAR(SoundRecipe::NoteFrequency(c.name), c.hz, 0.01f) << c.name;
}

TEST(SoundRecipe, PatternsBecomeNotesWithHoldsChordsAndRepeats) {
  const char* json = R"({"type":"music","tempo":120,"steps_per_beat":2,
    "instruments":{"lead":{"wave":"sine"},"drum":{"wave":"noise","note":5000}},
    "patterns":{"a":"C4 - - . | E4+G4 -","b":"A4"},
    "tracks":[{"instrument":"lead","sequence":["a","b"]},
              {"instrument":"drum","notes":"x . x"},
              {"instrument":"lead","notes":"C5 -","repeat":false,"volume":0.5}]})";
  std::string error;
  auto r = SoundRecipe::Parse(json, "tune.json", &error);
  ASSERT_TRUE(r) << error;
  // The name is the file name without its extension.
  EXPECT_EQ(r->name, "tune");
  // Pattern a takes six steps: C4 held for three, a rest, then a chord held for two; the bar line
  // takes no time. Pattern b adds one, giving seven. At tempo 120 a beat is 0.5 s, and two steps
  // per beat make each 0.25 s.
  EXPECT_EQ(r->lengthSteps, 7);
  EXPECT_FLOAT_EQ(r->StepSeconds(), 0.25f);

  struct Want {
    int instrument, start, length;
    float hz, volume;
  };
  // Instruments are indexed in name order.
  ASSERT_EQ(r->instruments.size(), 2u);
  EXPECT_EQ(r->instruments[0].name, "drum");
  const int drum = 0, lead = 1;
  // Notes come track by track, not sorted by time, and a chord gives one note per pitch with the
  // same start and length. The drum's x takes the instrument's own note, 5000; its third pass
  // would also hit step 8, but the tune ends at seven. The last track does not repeat, so its C5
  // appears once.
  const Want want[] = {{lead, 0, 3, 261.626f, 1}, {lead, 4, 2, 329.628f, 1}, {lead, 4, 2, 391.995f, 1},
                       {lead, 6, 1, 440.0f, 1},
                       // the three-step drum track repeats to fill the seven steps of the longest track
                       {drum, 0, 1, 5000, 1}, {drum, 2, 1, 5000, 1}, {drum, 3, 1, 5000, 1}, {drum, 5, 1, 5000, 1},
                       {drum, 6, 1, 5000, 1}, {lead, 0, 2, 523.251f, 0.5f}};
  // Must stop on a mismatch, since the loop indexes want by the size of the parsed list.
  ASSERT_EQ(r->notes.size(), std::size(want));
  for (size_t i = 0; i < r->notes.size(); ++i) {
    const eng::MusicNote& n = r->notes[i];
    EXPECT_EQ(n.instrument, want[i].instrument) << i;
    EXPECT_EQ(n.startStep, want[i].start) << i;
    EXPECT_EQ(n.lengthSteps, want[i].length) << i;
    EXPECT_NEAR(n.freq, want[i].hz, 0.01f) << i;
    EXPECT_FLOAT_EQ(n.volume, want[i].volume) << i;
  }
}

// A pair sets the start and end of a slide, while a single number, like the lowpass here, sets
// both ends alike. Left-out volume means 1, and a recipe with no type is a sound, not music.
TEST(SoundRecipe, DefaultsAndSlides) {
  std::string error;
  auto r = SoundRecipe::Parse(R"({"voices":[{"wave":"saw","freq":[800,200],"duration":0.2,"lowpass":3000,
                                    "sweep":"linear"}]})",
                              "zap.json", &error);
  ASSERT_TRUE(r) << error;
  const eng::SoundVoice& v = r->voices[0];
  EXPECT_FLOAT_EQ(v.freqStart, 800);
  EXPECT_FLOAT_EQ(v.freqEnd, 200);
  EXPECT_TRUE(v.tone.linearSweep);
  EXPECT_FLOAT_EQ(v.tone.lowpassStart, 3000);
  EXPECT_FLOAT_EQ(v.tone.lowpassEnd, 3000);
  EXPECT_FLOAT_EQ(v.tone.volume, 1);
  EXPECT_FALSE(r->music);
}

}  // namespace
