#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng {

enum class Waveform { Sine, Square, Saw, Triangle, Noise };

struct Envelope {
  float attack = 0.005f, decay = 0.05f, sustain = 0.7f, release = 0.1f;  // seconds, level, seconds
};

struct Echo {
  float delay = 0;     // seconds between repeats; 0 = no echo
  float feedback = 0;  // each repeat's level relative to the one before
  float mix = 0.5f;    // level of the repeats against the dry sound
  bool On() const { return delay > 0 && mix > 0 && feedback > 0; }
};

// How a voice sounds, whatever pitch it plays.
struct Tone {
  Waveform wave = Waveform::Sine;
  float duty = 0.5f;  // square only: share of the period spent high
  float volume = 1;
  Envelope envelope;
  float detuneCents = 0;  // > 0 doubles the oscillator, spread this far apart
  float vibratoRate = 0, vibratoDepth = 0, vibratoDelay = 0;  // Hz, semitones, seconds
  float lowpassStart = 0, lowpassEnd = 0;                    // Hz; 0 = no filter
  std::vector<float> arpeggio;                               // semitone offsets, in turn
  float arpeggioStep = 0.05f;                                // seconds per offset
  bool arpeggioLoop = true;                                  // false: hold the last offset
  bool linearSweep = false;                                  // frequency slides linearly, not by ratio
  Echo echo;
};

struct SoundVoice {
  Tone tone;
  float freqStart = 440, freqEnd = 440;
  float sweepTime = 0;  // seconds the slide takes; 0 = the whole voice
  float start = 0;      // seconds after the sound begins
  float duration = 0.1f;  // held time, before the release
  uint32_t seed = 1;      // noise
};

struct Instrument {
  std::string name;
  Tone tone;
  float bend = 0;      // semitones the pitch slides during a note
  float bendTime = 0;  // seconds of that slide; 0 = the whole note
  float gate = 1;      // share of the written length the note is held
  float hitFreq = 0;   // Hz that "x" plays; 0 = the instrument has no fixed note
};

struct MusicNote {
  int instrument = 0;
  float freq = 0;
  int startStep = 0, lengthSteps = 1;
  float volume = 1;
  uint32_t seed = 1;
};

// A sound described as data: layered voices for an effect, or instruments playing note
// patterns for music. Parse checks every field and names the bad one.
struct SoundRecipe {
  std::string name;
  float peak = 0.8f;  // the rendered sound is scaled to reach exactly this peak
  // Music may ask for an integrated loudness (LUFS) instead: the tune is scaled to it, its
  // few highest peaks rounded off below `peak`. 0 = none.
  float loudness = 0;
  Echo echo;          // over the whole mix
  std::vector<SoundVoice> voices;

  bool music = false;
  float tempo = 120;    // beats per minute
  int stepsPerBeat = 4;  // pattern tokens per beat
  bool loop = true;      // music: the tail wraps round to the start for a seamless loop
  int lengthSteps = 0;
  std::vector<Instrument> instruments;
  std::vector<MusicNote> notes;

  float StepSeconds() const { return 60.0f / (tempo * static_cast<float>(stepsPerBeat)); }

  // On failure returns nothing and sets *error to "<source>: <JSON path>: <what was expected>".
  static std::optional<SoundRecipe> Parse(const std::string& jsonText, const std::string& source,
                                          std::string* error);
  // "A4" -> 440, "C#3", "Bb2"; 0 when `name` is not a note.
  static float NoteFrequency(const std::string& name);
};

}  // namespace eng
