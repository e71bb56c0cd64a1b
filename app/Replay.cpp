#include "app/Replay.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/GameSetup.h"
#include "app/ReplayRecorder.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/color/LearnedColors.h"
#include "game/flow/RunDigest.h"
#include "game/frame/eGameStateType.h"

namespace app {

namespace {

constexpr unsigned char kMagic[4] = {'T', 'U', 'F', 'R'};

void PutVarint(std::vector<uint8_t>& out, uint64_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<uint8_t>(v | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<uint8_t>(v));
}
void PutU64(std::vector<uint8_t>& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Reads what PutVarint and PutU64 wrote; once past the end every read fails.
struct Reader {
  const std::vector<uint8_t>& b;
  size_t at = 0;
  bool ok = true;
  uint64_t Varint() {
    uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      if (at >= b.size()) return Fail();
      const uint8_t c = b[at++];
      v |= static_cast<uint64_t>(c & 0x7f) << shift;
      if (!(c & 0x80)) return v;
    }
    return Fail();
  }
  uint64_t U64() {
    if (b.size() - at < 8 || at > b.size()) return Fail();
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(b[at++]) << (8 * i);
    return v;
  }
  uint8_t Byte() {
    if (at >= b.size()) return static_cast<uint8_t>(Fail());
    return b[at++];
  }
  uint64_t Fail() {
    ok = false;
    at = b.size();
    return 0;
  }
};

bool RunKind(int mode) {
  using game::eGameStateType;
  return mode == static_cast<int>(eGameStateType::Challenge) || mode == static_cast<int>(eGameStateType::Easy) ||
         mode == static_cast<int>(eGameStateType::Insanity);
}

}  // namespace

std::vector<uint8_t> EncodeReplay(const Replay& r) {
  std::vector<uint8_t> out(std::begin(kMagic), std::end(kMagic));
  out.push_back(static_cast<uint8_t>(r.formatVersion & 0xff));
  out.push_back(static_cast<uint8_t>(r.formatVersion >> 8));
  PutVarint(out, r.gameVersion.size());
  out.insert(out.end(), r.gameVersion.begin(), r.gameVersion.end());
  PutU64(out, r.dataHash);
  out.push_back(static_cast<uint8_t>(r.mode));
  PutVarint(out, r.seed);
  PutVarint(out, r.learnedColors);
  PutVarint(out, static_cast<uint64_t>(r.dailyDay + 1));  // 0: not the daily
  PutVarint(out, r.commands.size());
  int64_t last = 0;
  for (const game::Command& c : r.commands) {
    // Steps only grow: each is written as the distance from the one before.
    PutVarint(out, static_cast<uint64_t>(c.step - last));
    last = c.step;
    out.push_back(static_cast<uint8_t>(c.kind));
    PutVarint(out, c.arg);
  }
  PutVarint(out, Replay::kHashEvery);
  PutVarint(out, r.hashes.size());
  for (uint64_t h : r.hashes) PutU64(out, h);
  out.push_back(static_cast<uint8_t>(r.ending));
  PutVarint(out, static_cast<uint64_t>(r.steps));
  PutVarint(out, static_cast<uint64_t>(r.score));
  PutVarint(out, static_cast<uint64_t>(r.kills));
  PutVarint(out, static_cast<uint64_t>(r.round));
  return out;
}

bool DecodeReplay(const std::vector<uint8_t>& bytes, Replay& out, std::string& error) {
  if (bytes.size() < 6 || !std::equal(std::begin(kMagic), std::end(kMagic), bytes.begin())) {
    error = "not a Tufton replay";
    return false;
  }
  Reader in{bytes, 4};
  Replay r;
  r.formatVersion = static_cast<uint16_t>(in.Byte() | (in.Byte() << 8));
  if (r.formatVersion > Replay::kFormatVersion || r.formatVersion == 0) {
    error = "a replay of format " + std::to_string(r.formatVersion) + ", newer than this game reads (" +
            std::to_string(Replay::kFormatVersion) + ")";
    return false;
  }
  const char* cut = "the replay is cut short";
  const uint64_t versionLength = in.Varint();
  if (!in.ok || versionLength > 64 || bytes.size() - in.at < versionLength) {
    error = cut;
    return false;
  }
  r.gameVersion.assign(bytes.begin() + static_cast<std::ptrdiff_t>(in.at),
                       bytes.begin() + static_cast<std::ptrdiff_t>(in.at + versionLength));
  in.at += versionLength;
  r.dataHash = in.U64();
  r.mode = in.Byte();
  r.seed = in.Varint();
  r.learnedColors = in.Varint();
  if (r.formatVersion >= 2) {
    const uint64_t day = in.Varint();
    if (day > 4000000) {  // past the year 9999: no day of ours
      error = "the replay does not hold together (its day)";
      return false;
    }
    r.dailyDay = static_cast<int64_t>(day) - 1;
  }
  const uint64_t commandCount = in.Varint();
  // Each command takes at least three bytes: a count beyond what is left is a cut file.
  if (!in.ok || commandCount > (bytes.size() - in.at) / 3) {
    error = cut;
    return false;
  }
  r.commands.reserve(commandCount);
  int64_t step = 0;
  for (uint64_t i = 0; i < commandCount && in.ok; ++i) {
    game::Command c;
    const uint64_t delta = in.Varint();
    // No run is anywhere near 2^40 steps (580 years): a larger one is not a replay of ours.
    if (delta > (uint64_t{1} << 40) || step > (int64_t{1} << 40)) {
      error = "the replay does not hold together (its commands' steps)";
      return false;
    }
    step += static_cast<int64_t>(delta);
    c.step = step;
    const uint8_t kind = in.Byte();
    c.kind = static_cast<game::CommandKind>(kind);
    c.arg = static_cast<uint32_t>(in.Varint());
    if (in.ok && (kind == 0 || kind >= game::kCommandKindCount)) {
      error = "the replay holds a command this game does not know (" + std::to_string(kind) + ")";
      return false;
    }
    r.commands.push_back(c);
  }
  const uint64_t every = in.Varint();
  const uint64_t hashCount = in.Varint();
  if (in.ok && every != Replay::kHashEvery) {
    error = "the replay's state hashes are " + std::to_string(every) + " steps apart, not " +
            std::to_string(Replay::kHashEvery);
    return false;
  }
  if (!in.ok || hashCount > (bytes.size() - in.at) / 8) {
    error = cut;
    return false;
  }
  r.hashes.reserve(hashCount);
  for (uint64_t i = 0; i < hashCount; ++i) r.hashes.push_back(in.U64());
  const uint8_t ending = in.Byte();
  r.ending = static_cast<Replay::Ending>(ending);
  r.steps = static_cast<int64_t>(in.Varint());
  r.score = static_cast<int>(in.Varint());
  r.kills = static_cast<int>(in.Varint());
  r.round = static_cast<int>(in.Varint());
  if (!in.ok) {
    error = cut;
    return false;
  }
  if (in.at != bytes.size()) {
    error = "the replay has " + std::to_string(bytes.size() - in.at) + " bytes after its end";
    return false;
  }
  if (ending > static_cast<uint8_t>(Replay::Ending::Stopped) || !RunKind(r.mode) ||
      static_cast<uint64_t>(r.steps) / Replay::kHashEvery != r.hashes.size() ||
      (!r.commands.empty() && r.commands.back().step > r.steps)) {
    error = "the replay does not hold together (its mode, ending, length, hashes or commands)";
    return false;
  }
  out = std::move(r);
  return true;
}

bool ReadReplayFile(const std::string& path, Replay& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!DecodeReplay(bytes, out, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

bool WriteReplayFile(const std::string& path, const Replay& replay, std::string& error) {
  const std::vector<uint8_t> bytes = EncodeReplay(replay);
  // Written beside and renamed, so a reader never meets half a file.
  const std::string part = path + ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      error = "cannot write " + part;
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(part, path, ec);
  if (ec) {
    error = "cannot write " + path + ": " + ec.message();
    std::filesystem::remove(part, ec);
    return false;
  }
  return true;
}

uint64_t DataHash(const std::string& dataDir) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(dataDir, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec)) files.push_back(it->path());
  std::sort(files.begin(), files.end());
  uint64_t h = 0xcbf29ce484222325ull;
  auto mix = [&](const char* p, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      h ^= static_cast<unsigned char>(p[i]);
      h *= 0x100000001b3ull;
    }
  };
  std::vector<char> buffer(1 << 16);
  for (const fs::path& f : files) {
    const std::string name = fs::relative(f, dataDir, ec).generic_string();
    mix(name.data(), name.size() + 1);
    std::ifstream in(f, std::ios::binary);
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0)
      mix(buffer.data(), static_cast<size_t>(in.gcount()));
  }
  return h;
}

VerifyResult VerifyReplay(const std::vector<uint8_t>& bytes, const VerifyOptions& options) {
  Replay replay;
  VerifyResult result;
  if (!DecodeReplay(bytes, replay, result.reason)) return result;
  return VerifyReplay(replay, options);
}

VerifyResult VerifyReplay(const Replay& replay, const VerifyOptions& options) {
  VerifyResult result;
  const std::string dataDir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
  if (replay.gameVersion != TUFTON_VERSION) {
    result.reason = "recorded by version " + replay.gameVersion + " of the game; this is " + TUFTON_VERSION;
    return result;
  }
  if (replay.dataHash != DataHash(dataDir)) {
    result.reason = "recorded on other game data than " + dataDir;
    return result;
  }
  Session session;
  session.dataDir = dataDir;
  session.assetsDir = (std::filesystem::path(dataDir).parent_path() / "assets").string();
  session.headless = true;
  session.draw = false;
  ReplayPlayer player(replay);
  player.Prepare(session);
  std::string error;
  if (!session.Start(eng::BackendConfig{}, error)) {
    result.reason = "cannot start the game: " + error;
    return result;
  }
  while (!player.Done() && session.Frame()) {
  }
  result = player.Result();
  session.Stop();
  return result;
}

}  // namespace app
