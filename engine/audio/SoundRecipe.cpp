#include "engine/audio/SoundRecipe.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>
#include <sstream>
#include <nlohmann/json.hpp>

namespace eng {

namespace {

using nlohmann::json;

// Bounds a voice's start, duration and sweep_time each on its own, and a tune as a whole.
constexpr float kMaxSeconds = 60;  // longer recipes are a mistake, not a tune

// Carries a mistake from a reader up to Parse, the one place that catches it, so the readers must
// run inside its try block. The path is in JSON Pointer form, such as /voices/0/freq.
struct Bad {
  std::string path, what;
};

// Adds a field name to a path with the JSON Pointer escapes, so a name holding a slash stays one
// part: a/b under /patterns gives /patterns/a~1b.
std::string Key(const std::string& path, const std::string& key) {
  std::string escaped;
  for (char c : key) {
    if (c == '~') escaped += "~0";
    else if (c == '/') escaped += "~1";
    else escaped += c;
  }
  return path + "/" + escaped;
}

std::string Index(const std::string& path, size_t i) { return path + "/" + std::to_string(i); }

// A stream drops trailing zeros, so a limit reads as 60 and not as 60.000000 in messages.
std::string Num(float v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// Refuses names outside the list, so a misspelt field is an error and not a silent default. It
// also makes sure that j is an object, which is why the parsers call it before they read fields.
void OnlyFields(const json& j, const std::string& path, std::initializer_list<const char*> allowed) {
  if (!j.is_object()) throw Bad{path.empty() ? "/" : path, "expected an object"};
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool known = std::any_of(allowed.begin(), allowed.end(), [&](const char* a) { return it.key() == a; });
    if (!known) throw Bad{Key(path, it.key()), "unknown field"};
  }
}

float AsNumber(const json& v, const std::string& path, float lo, float hi) {
  if (!v.is_number()) throw Bad{path, "expected a number"};
  const double d = v.get<double>();
  if (!(d >= lo && d <= hi)) throw Bad{path, "expected a number from " + Num(lo) + " to " + Num(hi) + ", got " + v.dump()};
  return static_cast<float>(d);
}

float Number(const json& j, const std::string& path, const char* key, float fallback, float lo, float hi) {
  auto it = j.find(key);
  // Only a missing field takes the fallback, which is not range-checked. A field that is present
  // but null is refused as not a number.
  if (it == j.end()) return fallback;
  return AsNumber(*it, Key(path, key), lo, hi);
}

float Required(const json& j, const std::string& path, const char* key, float lo, float hi) {
  if (!j.contains(key)) throw Bad{Key(path, key), "required number is missing"};
  // The 0 passed as fallback is never used, since the field is known to be there.
  return Number(j, path, key, 0, lo, hi);
}

bool Flag(const json& j, const std::string& path, const char* key, bool fallback) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  if (!it->is_boolean()) throw Bad{Key(path, key), "expected true or false"};
  return it->get<bool>();
}

std::string Text(const json& v, const std::string& path) {
  if (!v.is_string()) throw Bad{path, "expected a string"};
  return v.get<std::string>();
}

// A number, or [start, end] for a value that slides.
void Range(const json& j, const std::string& path, const char* key, float lo, float hi, float& a, float& b) {
  auto it = j.find(key);
  // A missing field leaves a and b untouched, so the defaults already in the caller's structure
  // stand.
  if (it == j.end()) return;
  std::string p = Key(path, key);
  // [800, 200] sets a to 800 and b to 200; a plain 440 sets both to 440, which means no slide.
  if (it->is_array()) {
    if (it->size() != 2) throw Bad{p, "expected a number or [start, end]"};
    a = AsNumber((*it)[0], Index(p, 0), lo, hi);
    b = AsNumber((*it)[1], Index(p, 1), lo, hi);
  } else {
    a = b = AsNumber(*it, p, lo, hi);
  }
}

// Serves both the echo of a single tone and that of the whole recipe. Only delay has no default,
// so an empty echo object is refused.
Echo ParseEcho(const json& j, const std::string& path) {
  OnlyFields(j, path, {"delay", "feedback", "mix"});
  Echo e;
  e.delay = Required(j, path, "delay", 0.01f, 2);
  e.feedback = Number(j, path, "feedback", 0.35f, 0, 0.9f);
  e.mix = Number(j, path, "mix", 0.5f, 0, 1);
  return e;
}

// Fields every voice and instrument shares.
void ParseTone(const json& j, const std::string& path, Tone& t) {
  if (!j.contains("wave")) throw Bad{Key(path, "wave"), "required; one of sine, square, saw, triangle, noise"};
  static const std::map<std::string, Waveform> waves = {{"sine", Waveform::Sine},
                                                        {"square", Waveform::Square},
                                                        {"saw", Waveform::Saw},
                                                        {"triangle", Waveform::Triangle},
                                                        {"noise", Waveform::Noise}};
  const json& w = j["wave"];
  auto found = w.is_string() ? waves.find(w.get<std::string>()) : waves.end();
  if (found == waves.end()) throw Bad{Key(path, "wave"), "expected one of sine, square, saw, triangle, noise"};
  t.wave = found->second;
  t.duty = Number(j, path, "duty", 0.5f, 0.05f, 0.95f);
  t.volume = Number(j, path, "volume", 1, 0, 2);
  t.detuneCents = Number(j, path, "detune", 0, 0, 100);
  if (auto it = j.find("envelope"); it != j.end()) {
    std::string p = Key(path, "envelope");
    OnlyFields(*it, p, {"attack", "decay", "sustain", "release"});
    // Each fallback is the value the envelope already has, so a recipe may give just the parts it
    // wants to change.
    t.envelope.attack = Number(*it, p, "attack", t.envelope.attack, 0, 10);
    t.envelope.decay = Number(*it, p, "decay", t.envelope.decay, 0, 10);
    t.envelope.sustain = Number(*it, p, "sustain", t.envelope.sustain, 0, 1);
    t.envelope.release = Number(*it, p, "release", t.envelope.release, 0, 10);
  }
  if (auto it = j.find("vibrato"); it != j.end()) {
    std::string p = Key(path, "vibrato");
    OnlyFields(*it, p, {"rate", "depth", "delay"});
    // The rate has no default: writing a vibrato object means choosing its speed, while depth and
    // delay may be left out.
    t.vibratoRate = Required(*it, p, "rate", 0.1f, 40);
    t.vibratoDepth = Number(*it, p, "depth", 0.3f, 0, 12);
    t.vibratoDelay = Number(*it, p, "delay", 0, 0, 10);
  }
  Range(j, path, "lowpass", 20, 20000, t.lowpassStart, t.lowpassEnd);
  if (auto it = j.find("arpeggio"); it != j.end()) {
    std::string p = Key(path, "arpeggio");
    OnlyFields(*it, p, {"steps", "step", "loop"});
    auto steps = it->find("steps");
    if (steps == it->end()) throw Bad{Key(p, "steps"), "required list of semitone offsets is missing"};
    if (!steps->is_array() || steps->empty()) throw Bad{Key(p, "steps"), "expected a non-empty list of numbers"};
    // The offsets keep their order and may be repeated; the range is four octaves either way.
    for (size_t i = 0; i < steps->size(); ++i) t.arpeggio.push_back(AsNumber((*steps)[i], Index(Key(p, "steps"), i), -48, 48));
    t.arpeggioStep = Number(*it, p, "step", t.arpeggioStep, 0.005f, 5);
    t.arpeggioLoop = Flag(*it, p, "loop", true);
  }
  if (auto it = j.find("sweep"); it != j.end()) {
    std::string s = it->is_string() ? it->get<std::string>() : "";
    // A value that is not a string ends here too, with the same message as an unknown word.
    // Without the field linearSweep keeps its default.
    if (s != "exp" && s != "linear") throw Bad{Key(path, "sweep"), "expected one of exp, linear"};
    t.linearSweep = s == "linear";
  }
  if (auto it = j.find("echo"); it != j.end()) t.echo = ParseEcho(*it, Key(path, "echo"));
}

// A macro because initializer lists cannot be joined: it is pasted into the allowed names of both
// voices and instruments. A field newly read in ParseTone must be added here, or OnlyFields
// refuses it.
#define TONE_FIELDS "wave", "duty", "volume", "detune", "envelope", "vibrato", "lowpass", "arpeggio", "sweep", "echo"

SoundVoice ParseVoice(const json& j, const std::string& path, size_t index) {
  OnlyFields(j, path, {TONE_FIELDS, "freq", "sweep_time", "start", "duration", "seed"});
  SoundVoice v;
  ParseTone(j, path, v.tone);
  if (!j.contains("freq")) throw Bad{Key(path, "freq"), "required number or [start, end] is missing"};
  // ParseTone has to run before this, because the limit depends on the wave: noise may go up to
  // 44100, the others up to 20000.
  float hi = v.tone.wave == Waveform::Noise ? 44100.0f : 20000.0f;
  Range(j, path, "freq", 1, hi, v.freqStart, v.freqEnd);
  v.sweepTime = Number(j, path, "sweep_time", 0, 0, kMaxSeconds);
  v.start = Number(j, path, "start", 0, 0, kMaxSeconds);
  v.duration = Required(j, path, "duration", 0.001f, kMaxSeconds);
  // By default the first voice gets seed 1, the second 2 and so on, so the voices of one recipe
  // differ. The range stays well inside what a float holds exactly; a fraction is cut off.
  v.seed = static_cast<uint32_t>(Number(j, path, "seed", static_cast<float>(index + 1), 0, 1e6f));
  return v;
}

Instrument ParseInstrument(const json& j, const std::string& path, const std::string& name) {
  OnlyFields(j, path, {TONE_FIELDS, "bend", "bend_time", "gate", "note"});
  Instrument ins;
  ins.name = name;
  ParseTone(j, path, ins.tone);
  ins.bend = Number(j, path, "bend", 0, -48, 48);
  ins.bendTime = Number(j, path, "bend_time", 0, 0, 10);
  ins.gate = Number(j, path, "gate", 1, 0.05f, 1);
  // The note is optional here and hitFreq keeps its default without it. ParseMusic checks for one
  // when a track really plays x.
  if (auto it = j.find("note"); it != j.end()) {
    // Drums may give Hz instead: white noise needs a rate far above the top note.
    if (it->is_number()) {
      ins.hitFreq = AsNumber(*it, Key(path, "note"), 1, 44100);
    } else {
      // NoteFrequency gives 0 for text it cannot read, so a wrong type and a bad name meet in the
      // same error below.
      ins.hitFreq = it->is_string() ? SoundRecipe::NoteFrequency(it->get<std::string>()) : 0;
      if (ins.hitFreq <= 0) throw Bad{Key(path, "note"), "expected a note like C4 or A#3, or Hz"};
    }
  }
  return ins;
}

// One pattern step: the pitches that start here, or a hold of the last ones, or a rest.
struct Step {
  enum Kind { Rest, Hold, Notes } kind = Rest;
  std::vector<float> freqs;  // -1 stands for the instrument's own note ("x")
};

// Splits the text at white space, one step for each token except bar lines. "C4 - | . C4+E4" gives
// four steps: a note, a hold, a rest and a chord of two.
std::vector<Step> ParsePattern(const std::string& text, const std::string& path) {
  std::vector<Step> steps;
  std::istringstream in(text);
  std::string token;
  while (in >> token) {
    if (token == "|") continue;  // bar line, for the reader
    Step s;
    if (token == ".") {
      s.kind = Step::Rest;
    } else if (token == "-") {
      s.kind = Step::Hold;
    } else {
      s.kind = Step::Notes;
      std::string part;
      std::istringstream chord(token);
      while (std::getline(chord, part, '+')) {
        // NoteFrequency gives 0 or a positive number, so -1 can mark x without being mistaken for
        // a pitch.
        float f = part == "x" ? -1.0f : SoundRecipe::NoteFrequency(part);
        if (f == 0) {
          // The step number counts from 0 and leaves out bar lines, as steps holds only what was
          // accepted so far.
          throw Bad{path, "step " + std::to_string(steps.size()) + " \"" + token +
                              "\": expected a note like C4 or A#3 (or chord C4+E4), x, - (hold) or . (rest)"};
        }
        s.freqs.push_back(f);
      }
    }
    steps.push_back(std::move(s));
  }
  if (steps.empty()) throw Bad{path, "expected at least one step"};
  return steps;
}

void ParseMusic(const json& root, SoundRecipe& r) {
  OnlyFields(root, "", {"type", "peak", "loudness", "echo", "tempo", "steps_per_beat", "loop", "instruments", "patterns",
                        "tracks"});
  if (root.find("loudness") != root.end()) r.loudness = Number(root, "", "loudness", -16, -40, -8);
  r.tempo = Required(root, "", "tempo", 30, 300);
  r.stepsPerBeat = static_cast<int>(Number(root, "", "steps_per_beat", 4, 1, 8));
  r.loop = Flag(root, "", "loop", true);

  auto ins = root.find("instruments");
  if (ins == root.end() || !ins->is_object() || ins->empty())
    throw Bad{"/instruments", "expected an object of named instruments"};
  std::map<std::string, int> insIndex;
  for (auto it = ins->begin(); it != ins->end(); ++it) {
    insIndex[it.key()] = static_cast<int>(r.instruments.size());
    r.instruments.push_back(ParseInstrument(it.value(), Key("/instruments", it.key()), it.key()));
  }

  std::map<std::string, std::vector<Step>> patterns;
  if (auto pats = root.find("patterns"); pats != root.end()) {
    if (!pats->is_object()) throw Bad{"/patterns", "expected an object of named patterns"};
    for (auto it = pats->begin(); it != pats->end(); ++it) {
      std::string p = Key("/patterns", it.key());
      patterns[it.key()] = ParsePattern(Text(it.value(), p), p);
    }
  }

  auto tracks = root.find("tracks");
  if (tracks == root.end() || !tracks->is_array() || tracks->empty())
    throw Bad{"/tracks", "expected a non-empty list of tracks"};

  struct Track {
    int instrument;
    float volume;
    bool repeat;
    std::vector<Step> steps;
  };
  std::vector<Track> parsed;
  for (size_t t = 0; t < tracks->size(); ++t) {
    const json& tj = (*tracks)[t];
    std::string tp = Index("/tracks", t);
    OnlyFields(tj, tp, {"instrument", "sequence", "notes", "volume", "repeat"});
    Track tr;
    if (!tj.contains("instrument")) throw Bad{Key(tp, "instrument"), "required instrument name is missing"};
    std::string insName = Text(tj["instrument"], Key(tp, "instrument"));
    auto found = insIndex.find(insName);
    if (found == insIndex.end()) throw Bad{Key(tp, "instrument"), "no instrument named \"" + insName + "\""};
    tr.instrument = found->second;
    tr.volume = Number(tj, tp, "volume", 1, 0, 2);
    tr.repeat = Flag(tj, tp, "repeat", true);
    bool hasSeq = tj.contains("sequence"), hasNotes = tj.contains("notes");
    if (hasSeq == hasNotes) throw Bad{tp, "expected exactly one of sequence, notes"};
    if (hasNotes) {
      tr.steps = ParsePattern(Text(tj["notes"], Key(tp, "notes")), Key(tp, "notes"));
    } else {
      const json& seq = tj["sequence"];
      std::string sp = Key(tp, "sequence");
      if (!seq.is_array() || seq.empty()) throw Bad{sp, "expected a non-empty list of pattern names"};
      for (size_t i = 0; i < seq.size(); ++i) {
        std::string pname = Text(seq[i], Index(sp, i));
        auto pat = patterns.find(pname);
        if (pat == patterns.end()) throw Bad{Index(sp, i), "no pattern named \"" + pname + "\""};
        tr.steps.insert(tr.steps.end(), pat->second.begin(), pat->second.end());
      }
    }
    bool usesHit = std::any_of(tr.steps.begin(), tr.steps.end(), [](const Step& s) {
      return std::find(s.freqs.begin(), s.freqs.end(), -1.0f) != s.freqs.end();
    });
    if (usesHit && r.instruments[tr.instrument].hitFreq <= 0)
      throw Bad{tp, "plays x but instrument \"" + insName + "\" has no note"};
    parsed.push_back(std::move(tr));
  }

  for (const Track& tr : parsed) r.lengthSteps = std::max(r.lengthSteps, static_cast<int>(tr.steps.size()));
  if (static_cast<float>(r.lengthSteps) * r.StepSeconds() > kMaxSeconds)
    throw Bad{"/tracks", "the tune lasts longer than " + Num(kMaxSeconds) + " seconds"};

  for (size_t t = 0; t < parsed.size(); ++t) {
    const Track& tr = parsed[t];
    int n = static_cast<int>(tr.steps.size());
    int total = tr.repeat ? r.lengthSteps : n;
    size_t firstOfLast = r.notes.size();  // the notes a hold extends
    for (int i = 0; i < total; ++i) {
      const Step& s = tr.steps[i % n];
      bool wrapped = i > 0 && i % n == 0;
      if (s.kind == Step::Hold && !wrapped) {
        for (size_t k = firstOfLast; k < r.notes.size(); ++k) ++r.notes[k].lengthSteps;
        continue;
      }
      firstOfLast = r.notes.size();
      if (s.kind != Step::Notes) continue;
      for (float f : s.freqs) {
        MusicNote note;
        note.instrument = tr.instrument;
        note.freq = f < 0 ? r.instruments[tr.instrument].hitFreq : f;
        note.startStep = i;
        note.volume = tr.volume;
        note.seed = static_cast<uint32_t>(1 + t * 7919 + static_cast<size_t>(i) * 104729);
        r.notes.push_back(note);
      }
    }
  }
}

void ParseSound(const json& root, SoundRecipe& r) {
  OnlyFields(root, "", {"type", "peak", "echo", "voices"});
  auto voices = root.find("voices");
  if (voices == root.end()) throw Bad{"/voices", "required list of voices is missing"};
  if (!voices->is_array() || voices->empty() || voices->size() > 16)
    throw Bad{"/voices", "expected a list of 1 to 16 voices"};
  // The index is passed on because it becomes the default seed of the voice.
  for (size_t i = 0; i < voices->size(); ++i) r.voices.push_back(ParseVoice((*voices)[i], Index("/voices", i), i));
}

}  // namespace

// Gives the pitch of a name like C4, A#3 or Bb2 with A4 at 440 Hz, or 0 when the text is not such
// a name. Callers depend on that 0 to report the mistake.
float SoundRecipe::NoteFrequency(const std::string& name) {
  static const int semis[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return 0;
  // Semitones above C, because octave numbers change at C and not at A. A sharp or flat may leave
  // 0..11: Cb4 gives -1 and so lands on B3.
  int semitone = semis[name[0] - 'A'];
  size_t i = 1;
  if (name[i] == '#') ++semitone, ++i;
  else if (name[i] == 'b') --semitone, ++i;
  // Exactly one digit must be left and it must be the last character, so C10 and a bare A# are
  // refused. The length is tested first, before the digit is read.
  if (i + 1 != name.size() || name[i] < '0' || name[i] > '8') return 0;
  // A4 gives (4 + 1) * 12 + 9 = 69 and so 440 Hz; C4 gives 60, nine semitones lower, about 261.63
  // Hz.
  int midi = (name[i] - '0' + 1) * 12 + semitone;
  return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
}

std::optional<SoundRecipe> SoundRecipe::Parse(const std::string& jsonText, const std::string& source,
                                              std::string* error) {
  // Puts the source in front of the message and yields the empty result. The caller may pass a
  // null error when the text is not wanted.
  auto fail = [&](const std::string& what) {
    if (error) *error = source + ": " + what;
    return std::nullopt;
  };
  json root;
  try {
    root = json::parse(jsonText);
  } catch (const json::parse_error& e) {
    return fail(std::string("not valid JSON: ") + e.what());
  }
  SoundRecipe r;
  // The recipe is named after the file without folder or extension: sounds/jump.json gives jump.
  // Both kinds of slash count, and a name without a dot is kept whole.
  size_t slash = source.find_last_of("/\\");
  std::string file = slash == std::string::npos ? source : source.substr(slash + 1);
  r.name = file.substr(0, file.rfind('.'));
  try {
    if (!root.is_object()) throw Bad{"/", "expected an object"};
    // A recipe without a type is a plain sound.
    std::string type = "sound";
    if (auto it = root.find("type"); it != root.end()) type = Text(*it, "/type");
    if (type != "sound" && type != "music") throw Bad{"/type", "expected one of sound, music"};
    r.music = type == "music";
    // The fields common to both types are read here, but their names are checked in ParseSound and
    // ParseMusic. They must stay in both of those lists.
    r.peak = Number(root, "", "peak", r.peak, 0.05f, 1);
    if (auto it = root.find("echo"); it != root.end()) r.echo = ParseEcho(*it, "/echo");
    if (r.music) ParseMusic(root, r);
    else ParseSound(root, r);
  } catch (const Bad& bad) {
    return fail(bad.path + ": " + bad.what);
  }
  return r;
}

}  // namespace eng
