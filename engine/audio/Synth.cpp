#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Loudness.h"
#include "engine/audio/SoundRecipe.h"

namespace eng {

namespace {

constexpr float kRate = static_cast<float>(AudioClip::kSampleRate);
constexpr double kTwoPi = 6.283185307179586;

// Softens the jumps of saw and square so high notes do not alias into harsh whistles.
float PolyBlep(double t, double dt) {
  // Just after the wrap the correction climbs from -1 to 0 over one sample step. At phase 0 a raw
  // saw gives -1, and subtracting -1 puts it at 0, the middle of the jump.
  if (t < dt) {
    t /= dt;
    return static_cast<float>(t + t - t * t - 1.0);
  }
  // The mirror case in the last step before the wrap, climbing from 0 towards 1.
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return static_cast<float>(t * t + t + t + 1.0);
  }
  return 0;
}

struct Oscillator {
  double phase = 0;
  float held = 0;
  // Must not be zero: the xorshift steps below would then give zero for ever.
  uint32_t rng = 1;

  float Next(const Tone& tone, float freq) {
    // A step of at most one period lets the single subtraction below bring the phase back under 1.
    double dt = std::min(static_cast<double>(freq) / kRate, 1.0);
    float out = 0;
    switch (tone.wave) {
      case Waveform::Sine: out = static_cast<float>(std::sin(kTwoPi * phase)); break;
      case Waveform::Saw: out = static_cast<float>(2.0 * phase - 1.0) - PolyBlep(phase, dt); break;
      case Waveform::Square: {
        double duty = tone.duty;
        // The second correction is for the falling edge: the shift makes the phase read 0 there.
        // With duty 0.25, phase 0.25 becomes 0.25 + 0.75 = 1, which wraps to 0.
        out = (phase < duty ? 1.0f : -1.0f) + PolyBlep(phase, dt) - PolyBlep(std::fmod(phase + 1.0 - duty, 1.0), dt);
        break;
      }
      case Waveform::Triangle:
        // Starts at zero and rises, like the sine, so a note begins without a click.
        out = static_cast<float>(1.0 - 4.0 * std::fabs(std::fmod(phase + 0.75, 1.0) - 0.5));
        break;
      case Waveform::Noise:
        // A new random level is drawn once per period and held between, so the frequency sets how
        // coarse the noise is. The zero test draws the first level at once.
        if (phase + dt >= 1.0 || held == 0) {
          rng ^= rng << 13;
          rng ^= rng >> 17;
          rng ^= rng << 5;
          held = static_cast<float>(rng) / 2147483648.0f - 1.0f;
        }
        out = held;
        break;
    }
    phase += dt;
    if (phase >= 1.0) phase -= 1.0;
    return out;
  }
};

// Two-pole low-pass (state-variable form), stable while its cut-off moves.
struct LowPass {
  // With these starting coefficients the output stays at zero until SetCutoff is called.
  float ic1 = 0, ic2 = 0, a1 = 1, a2 = 0, a3 = 0;
  void SetCutoff(float hz) {
    // The upper limit stays below half the sample rate, where the tangent would blow up. The
    // filter state is untouched, so the cut-off can move in mid-note.
    hz = std::clamp(hz, 10.0f, kRate * 0.45f);
    float g = std::tan(3.14159265f * hz / kRate);
    const float k = 1.41421356f;  // Butterworth: no resonant bump
    a1 = 1.0f / (1.0f + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
  }
  float Process(float x) {
    float v3 = x - ic2;
    float v1 = a1 * ic1 + a2 * v3;
    float v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2 * v1 - ic1;
    ic2 = 2 * v2 - ic2;
    return v2;
  }
};

float EnvelopeAt(const Envelope& e, float t, float gate) {
  auto held = [&](float u) {
    // The strict comparisons mean a zero attack or decay is skipped and never divided by.
    if (u < e.attack) return u / e.attack;
    u -= e.attack;
    if (u < e.decay) return 1.0f - (1.0f - e.sustain) * (u / e.decay);
    return e.sustain;
  };
  if (t < gate) return held(t);
  if (e.release <= 0) return 0;
  float r = (t - gate) / e.release;
  if (r >= 1) return 0;
  float fall = 1.0f - r;
  // The fall starts from the level reached at the gate, so a note let go during its attack does
  // not jump. With attack 0.1 and gate 0.05 that level is 0.5, and halfway through the release it
  // is 0.5 * 0.25 = 0.125.
  return held(gate) * fall * fall;  // quick at first, then gently into silence
}

// Rounds up so a fraction of a sample still gets room; negative times count as zero.
size_t Samples(float seconds) { return static_cast<size_t>(std::ceil(std::max(0.0f, seconds) * kRate)); }

// The samples of one note: held for `gate`, then its release.
size_t ToneSamples(const Tone& tone, float gate) { return Samples(gate + tone.envelope.release); }

// Adds one held note (gate seconds, then the release) to `bus` from `offset`.
void RenderTone(const Tone& tone, float f0, float f1, float slideTime, float gate, uint32_t seed, float gain,
                std::vector<float>& bus, size_t offset) {
  const float total = gate + tone.envelope.release;
  const size_t n = ToneSamples(tone, gate);
  if (bus.size() < offset + n) bus.resize(offset + n, 0.0f);
  // Without a slide time the pitch moves over the whole tone, release included.
  const float slide = slideTime > 0 ? slideTime : total;
  const bool doubled = tone.detuneCents > 0;
  // Each twin moves half the spread, one down and one up, hence 2400 rather than 1200 cents per
  // octave.
  const float spread = doubled ? std::exp2(tone.detuneCents / 2400.0f) : 1.0f;
  const bool filtered = tone.lowpassStart > 0;
  const bool moving = filtered && tone.lowpassStart != tone.lowpassEnd;
  Oscillator a, b;
  // Setting the lowest bit keeps the generator's state from being zero, whatever the seed.
  a.rng = seed * 2654435761u | 1u;
  b.rng = (seed + 77u) * 2246822519u | 1u;
  b.phase = 0.37;  // a detuned twin starting in step would cancel the first moments
  LowPass lp;
  if (filtered) lp.SetCutoff(tone.lowpassStart);
  gain *= tone.volume;
  for (size_t i = 0; i < n; ++i) {
    float t = static_cast<float>(i) / kRate;
    float p = std::min(t / slide, 1.0f);
    // The ratio form moves by equal musical intervals: halfway from 440 to 880 it gives about 622,
    // the linear form 660. It divides by f0, so a slide needs a start above zero.
    float freq = f0 == f1 ? f0 : tone.linearSweep ? f0 + (f1 - f0) * p : f0 * std::pow(f1 / f0, p);
    float semis = 0;
    if (!tone.arpeggio.empty()) {
      size_t k = static_cast<size_t>(t / tone.arpeggioStep);
      // With three offsets of 0.05 s each, t = 0.17 gives k = 3: looping returns to offset 0,
      // holding stays on offset 2.
      k = tone.arpeggioLoop ? k % tone.arpeggio.size() : std::min(k, tone.arpeggio.size() - 1);
      semis += tone.arpeggio[k];
    }
    if (tone.vibratoRate > 0 && t > tone.vibratoDelay) {
      float v = t - tone.vibratoDelay;
      float fadeIn = std::min(v / 0.15f, 1.0f);
      semis += tone.vibratoDepth * fadeIn * static_cast<float>(std::sin(kTwoPi * tone.vibratoRate * v));
    }
    if (semis != 0) freq *= std::exp2(semis / 12.0f);
    float s = doubled ? 0.5f * (a.Next(tone, freq / spread) + b.Next(tone, freq * spread)) : a.Next(tone, freq);
    if (filtered) {
      // The cut-off glides by ratio over the whole tone. Updating it every 32 samples saves a
      // power and a tangent on the others.
      if (moving && (i & 31) == 0) lp.SetCutoff(tone.lowpassStart * std::pow(tone.lowpassEnd / tone.lowpassStart, t / total));
      s = lp.Process(s);
    }
    bus[offset + i] += s * EnvelopeAt(tone.envelope, t, gate) * gain;
  }
}

size_t EchoTail(const Echo& e) {
  if (!e.On()) return 0;
  // Counts the repeats until the level is down to a thousandth. Feedback 0.5 gives 10, so a delay
  // of 0.2 s needs 0.2 * 11 = 2.2 s; the tail is capped at 4 s. The count assumes feedback below
  // 1.
  float repeats = std::ceil(std::log(0.001f) / std::log(e.feedback));
  return Samples(std::min(e.delay * (repeats + 1), 4.0f));
}

// In place: only the last `d` dry and wet samples are remembered, not a second whole buffer.
void ApplyEcho(const Echo& e, std::vector<float>& buf) {
  if (!e.On()) return;
  size_t d = std::max<size_t>(1, static_cast<size_t>(std::lround(e.delay * kRate)));
  buf.resize(buf.size() + EchoTail(e), 0.0f);
  std::vector<float> dry(d, 0.0f), wet(d, 0.0f);
  for (size_t i = 0, r = 0; i < buf.size(); ++i) {
    const float w = i < d ? 0.0f : dry[r] + e.feedback * wet[r];
    dry[r] = buf[i];
    wet[r] = w;
    buf[i] += e.mix * w;
    if (++r == d) r = 0;
  }
}

void AddInto(std::vector<float>& mix, const std::vector<float>& part, size_t offset) {
  if (mix.size() < offset + part.size()) mix.resize(offset + part.size(), 0.0f);
  for (size_t i = 0; i < part.size(); ++i) mix[offset + i] += part[i];
}

// Removes any constant offset (asymmetric waves and envelopes leave some): a speaker cone
// pushed off centre wastes headroom and clicks when the sound starts and stops.
void BlockDc(std::vector<float>& buf) {
  float x1 = 0, y1 = 0;
  for (float& s : buf) {
    // Passes changes and lets a steady level die away: a constant 1 comes out as 1, 0.995, 0.990
    // and so on. x1 keeps the raw input because s is overwritten.
    float y = s - x1 + 0.995f * y1;
    x1 = s;
    y1 = y;
    s = y;
  }
}

void Normalize(std::vector<float>& buf, float peak) {
  float top = 0;
  for (float s : buf) top = std::max(top, std::fabs(s));
  // Silence stays silent instead of dividing by zero.
  if (top <= 0) return;
  float k = peak / top;
  for (float& s : buf) s *= k;
}

// Scales to an integrated loudness, rounding off whatever peaks would then pass `ceiling`
// (a smooth curve above 0.6 of it, sample by sample, so a loop's seam stays as it was).
void NormalizeLoudness(std::vector<float>& buf, float lufs, float ceiling, const std::atomic<bool>* stop) {
  const float knee = 0.6f * ceiling;
  for (int pass = 0; pass < 4; ++pass) {
    if (stop && stop->load(std::memory_order_relaxed)) return;
    const double now = Loudness::IntegratedLufs(buf);
    if (now <= Loudness::kSilence) return;
    const float k = static_cast<float>(std::pow(10.0, (lufs - now) / 20.0));
    if (std::fabs(k - 1) < 0.002f) return;
    for (float& s : buf) {
      const float a = std::fabs(s * k);
      const float shaped = a <= knee ? a : knee + (ceiling - knee) * std::tanh((a - knee) / (ceiling - knee));
      s = std::copysign(shaped, s);
    }
  }
}

bool Stopped(const std::atomic<bool>* stop) { return stop && stop->load(std::memory_order_relaxed); }

std::vector<float> RenderSound(const SoundRecipe& r, const std::atomic<bool>* stop) {
  std::vector<float> mix;
  for (const SoundVoice& v : r.voices) {
    if (Stopped(stop)) return {};
    std::vector<float> part;
    RenderTone(v.tone, v.freqStart, v.freqEnd, v.sweepTime, v.duration, v.seed, 1.0f, part, 0);
    ApplyEcho(v.tone.echo, part);
    AddInto(mix, part, Samples(v.start));
  }
  return mix;
}

float NoteGate(const MusicNote& n, float step, const Instrument& ins) {
  return static_cast<float>(n.lengthSteps) * step * ins.gate;
}
size_t NoteStart(const MusicNote& n, float step) {
  // Worked out from the song's start rather than the previous note, so rounding errors do not add
  // up.
  return static_cast<size_t>(std::lround(static_cast<double>(n.startStep) * step * kRate));
}
size_t SongSamples(const SoundRecipe& r) {
  return static_cast<size_t>(std::lround(static_cast<double>(r.lengthSteps) * r.StepSeconds() * kRate));
}

// How many samples Render gives, worked out the way it grows its buffers, without the sound.
size_t RenderedSamples(const SoundRecipe& r) {
  size_t mix = 0;
  if (r.music) {
    const float step = r.StepSeconds();
    const size_t song = SongSamples(r);
    // A looping song is cut back to its written length once the tail is folded in, so no tail
    // counts here.
    if (r.loop && song > 0) return song;
    mix = song;
    for (size_t i = 0; i < r.instruments.size(); ++i) {
      const Instrument& ins = r.instruments[i];
      // The bus is at least the song's length even for an instrument with no notes, so its echo
      // tail still counts.
      size_t bus = song;
      for (const MusicNote& n : r.notes)
        if (n.instrument == static_cast<int>(i)) bus = std::max(bus, NoteStart(n, step) + ToneSamples(ins.tone, NoteGate(n, step, ins)));
      mix = std::max(mix, bus + EchoTail(ins.tone.echo));
    }
  } else {
    for (const SoundVoice& v : r.voices)
      mix = std::max(mix, Samples(v.start) + ToneSamples(v.tone, v.duration) + EchoTail(v.tone.echo));
  }
  return mix + EchoTail(r.echo);
}

std::vector<float> RenderMusic(const SoundRecipe& r, const std::atomic<bool>* stop) {
  const float step = r.StepSeconds();
  const size_t song = SongSamples(r);
  // Every buffer is sized once for all it will hold (growing one doubles it for a moment).
  std::vector<size_t> busSize(r.instruments.size(), song);
  for (const MusicNote& n : r.notes)
    if (n.instrument >= 0 && static_cast<size_t>(n.instrument) < busSize.size()) {
      const Instrument& ins = r.instruments[static_cast<size_t>(n.instrument)];
      size_t& b = busSize[static_cast<size_t>(n.instrument)];
      b = std::max(b, NoteStart(n, step) + ToneSamples(ins.tone, NoteGate(n, step, ins)));
    }
  size_t mixSize = song;
  for (size_t i = 0; i < busSize.size(); ++i) mixSize = std::max(mixSize, busSize[i] + EchoTail(r.instruments[i].tone.echo));
  std::vector<float> mix;
  mix.reserve(mixSize + EchoTail(r.echo));
  mix.resize(song, 0.0f);
  std::vector<float> bus;
  for (size_t i = 0; i < r.instruments.size(); ++i) {
    const Instrument& ins = r.instruments[i];
    bus.clear();
    bus.reserve(busSize[i] + EchoTail(ins.tone.echo));
    bus.resize(song, 0.0f);
    for (const MusicNote& n : r.notes) {
      if (Stopped(stop)) return {};
      if (n.instrument != static_cast<int>(i)) continue;
      float gate = NoteGate(n, step, ins);
      float f1 = ins.bend != 0 ? n.freq * std::exp2(ins.bend / 12.0f) : n.freq;
      size_t at = NoteStart(n, step);
      RenderTone(ins.tone, n.freq, f1, ins.bendTime, gate, n.seed, n.volume, bus, at);
    }
    ApplyEcho(ins.tone.echo, bus);
    AddInto(mix, bus, 0);
  }
  ApplyEcho(r.echo, mix);
  BlockDc(mix);
  if (r.loop && song > 0) {
    // What rings past the end sounds over the start of the next time round.
    for (size_t i = song; i < mix.size(); ++i) mix[i % song] += mix[i];
    mix.resize(song);
  }
  mix.shrink_to_fit();
  return mix;
}

void PutU32(std::ostream& o, uint32_t v) {
  // Lowest byte first, as WAV requires, whatever the machine's own byte order.
  for (int i = 0; i < 4; ++i) o.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutU16(std::ostream& o, uint16_t v) {
  o.put(static_cast<char>(v & 0xFF));
  o.put(static_cast<char>(v >> 8));
}

}  // namespace

namespace {
std::vector<float> RenderSamples(const SoundRecipe& recipe, const std::atomic<bool>* stop = nullptr) {
  std::vector<float> samples;
  if (recipe.music) {
    samples = RenderMusic(recipe, stop);
  } else {
    samples = RenderSound(recipe, stop);
    ApplyEcho(recipe.echo, samples);
    BlockDc(samples);
  }
  if (Stopped(stop)) return {};
  if (recipe.music && recipe.loudness < 0)
    NormalizeLoudness(samples, recipe.loudness, recipe.peak, stop);
  else
    Normalize(samples, recipe.peak);
  return samples;
}
}  // namespace

std::shared_ptr<AudioClip> Synth::Render(const SoundRecipe& recipe) {
  return std::make_shared<AudioClip>(recipe.name, RenderSamples(recipe));
}

std::vector<float> Synth::Samples(const SoundRecipe& recipe) { return RenderSamples(recipe); }

std::vector<float> Synth::Samples(const SoundRecipe& recipe, const std::atomic<bool>* stop) {
  std::vector<float> samples = RenderSamples(recipe, stop);
  if (Stopped(stop)) return {};
  return samples;
}

size_t Synth::SampleCount(const SoundRecipe& recipe) { return RenderedSamples(recipe); }

std::shared_ptr<AudioClip> Synth::RenderLazily(const SoundRecipe& recipe) {
  // The closure shares ownership of a copy, so rendering later does not depend on the caller's
  // recipe still existing.
  auto held = std::make_shared<const SoundRecipe>(recipe);
  return std::make_shared<AudioClip>(recipe.name, RenderedSamples(recipe),
                                     [held] { return RenderSamples(*held); });
}

std::shared_ptr<AudioClip> Synth::RenderText(const std::string& jsonText, const std::string& source,
                                             std::string* error) {
  std::optional<SoundRecipe> recipe = SoundRecipe::Parse(jsonText, source, error);
  if (!recipe) return nullptr;
  return Render(*recipe);
}

std::shared_ptr<AudioClip> Synth::RenderFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = path + ": cannot read the file";
    return nullptr;
  }
  std::stringstream text;
  text << in.rdbuf();
  return RenderText(text.str(), path, error);
}

void Synth::WriteWavHeader(std::ostream& out, uint64_t samples) {
  const uint32_t bytes = static_cast<uint32_t>(std::min<uint64_t>(samples * 2, 0xfffffff0u - 36));
  out.write("RIFF", 4);
  PutU32(out, 36 + bytes);
  out.write("WAVEfmt ", 8);
  PutU32(out, 16);
  PutU16(out, 1);  // PCM
  PutU16(out, 1);  // mono
  PutU32(out, AudioClip::kSampleRate);
  PutU32(out, AudioClip::kSampleRate * 2);
  PutU16(out, 2);
  PutU16(out, 16);
  out.write("data", 4);
  PutU32(out, bytes);
}

bool Synth::WriteWav(const AudioClip& clip, const std::string& path, std::string* error) {
  std::ofstream out(path, std::ios::binary);
  if (!out) {
    if (error) *error = path + ": cannot write the file";
    return false;
  }
  std::vector<int16_t> pcm = clip.ToPcm16();
  WriteWavHeader(out, pcm.size());
  for (int16_t s : pcm) PutU16(out, static_cast<uint16_t>(s));
  out.flush();
  if (!out) {
    if (error) *error = path + ": writing failed";
    return false;
  }
  return true;
}

}  // namespace eng
