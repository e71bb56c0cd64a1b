#include "game/spawning/RandomizedWaveData.h"

#include <nlohmann/json.hpp>

#include "engine/core/Random.h"
#include "game/color/ColorMap.h"
#include "game/frame/DataReader.h"

namespace game {

int RandomizedWaveData::GetEnemyCount() const { return spawnCount; }

std::vector<int> RandomizedWaveData::GetColorList() const {
  std::vector<int> colors;
  for (const EnabledColor& c : colorTable)
    if (c.enabled) colors.push_back(c.idx);
  return colors;
}

// Counts the enabled entries, draws a position among them, then walks the table again to find it.
// An index enabled in two rows counts twice and is twice as likely.
int RandomizedWaveData::PickTrueColorIndex(eng::Rng& rng) const {
  // The same draw as picking from GetColorList(), without making the list for each wolf.
  int count = 0;
  for (const EnabledColor& c : colorTable) count += c.enabled ? 1 : 0;
  // Returns before drawing, so the generator is not asked for a number from an empty range.
  if (count == 0) return -1;
  int pick = rng.Range(0, count);
  // Disabled rows fail the first test and so do not use up the pick. With rows 4 (on), 7 (off), 2
  // (on) and a pick of 1, row 4 lowers the pick to 0, row 7 is passed over and 2 is returned.
  for (const EnabledColor& c : colorTable)
    if (c.enabled && pick-- == 0) return c.idx;
  return -1;
}

// Uses the shared generator, so each call advances the sequence its other users draw from; pass a
// generator of your own for a separate one.
eng::Color RandomizedWaveData::PickTrueColor() const { return PickTrueColor(eng::Random::Shared()); }

eng::Color RandomizedWaveData::PickTrueColor(eng::Rng& rng) const {
  return ColorMap::Instance()->GetColorPairAtIndex(PickTrueColorIndex(rng)).input;
}

namespace {

// Only the minimum is compared with `least`; once the maximum is known to be no smaller, it meets
// that bound too. Both failures are reported under the minimum's key, even if the maximum is the
// value to change: 3 and 2 give "(3 > 2)".
bool CheckRange(DataReader& r, const std::string& path, const char* minKey, int lo, int hi, int least) {
  if (lo < least) return r.Fail(DataReader::Join(path, minKey), "a value of " + std::to_string(least) + " or more");
  if (hi < lo)
    return r.Fail(DataReader::Join(path, minKey), "a minimum no larger than its maximum (" + std::to_string(lo) +
                                                      " > " + std::to_string(hi) + ")");
  return true;
}

}  // namespace

bool RandomizedWaveData::FromJson(const nlohmann::json& j, const std::string& path, DataReader& r,
                                  RandomizedWaveData& out) {
  if (!r.ExpectObject(j, path, {"spawnFrequency", "spawnCount", "speedOffsetMin", "speedOffsetMax", "superWolfMin",
                                "superWolfMax", "superWolfColorsMin", "superWolfColorsMax", "jumpingWolvesMin",
                                "jumpingWolvesMax", "increaseSuperColorCountOnLoop", "colorTable"}))
    return false;
  if (!r.Float(j, path, "spawnFrequency", out.spawnFrequency, {0, 60}, true) ||
      !r.Int(j, path, "spawnCount", out.spawnCount, {1, 1000}, true) || !r.Float(j, path, "speedOffsetMin", out.speedOffsetMin, {-1000, 1000}) ||
      !r.Float(j, path, "speedOffsetMax", out.speedOffsetMax, {-1000, 1000}) || !r.Int(j, path, "superWolfMin", out.superWolfMin, {0, 1000}) ||
      !r.Int(j, path, "superWolfMax", out.superWolfMax, {0, 1000}) ||
      !r.Int(j, path, "superWolfColorsMin", out.superWolfColorsMin, {0, 100}) ||
      !r.Int(j, path, "superWolfColorsMax", out.superWolfColorsMax, {0, 100}) ||
      !r.Int(j, path, "jumpingWolvesMin", out.jumpingWolvesMin, {0, 1000}) ||
      !r.Int(j, path, "jumpingWolvesMax", out.jumpingWolvesMax, {0, 1000}) ||
      !r.Bool(j, path, "increaseSuperColorCountOnLoop", out.increaseSuperColorCountOnLoop))
    return false;
  if (out.spawnFrequency < 0) return r.Fail(DataReader::Join(path, "spawnFrequency"), "0 seconds or more");
  if (out.spawnCount < 1) return r.Fail(DataReader::Join(path, "spawnCount"), "at least one wolf");
  // Equal bounds pass and leave a single possible offset.
  if (out.speedOffsetMax < out.speedOffsetMin)
    return r.Fail(DataReader::Join(path, "speedOffsetMin"), "a minimum no larger than speedOffsetMax");
  // The two wolf counts may start at 0, but the colours of a super wolf start at 1.
  if (!CheckRange(r, path, "superWolfMin", out.superWolfMin, out.superWolfMax, 0) ||
      !CheckRange(r, path, "superWolfColorsMin", out.superWolfColorsMin, out.superWolfColorsMax, 1) ||
      !CheckRange(r, path, "jumpingWolvesMin", out.jumpingWolvesMin, out.jumpingWolvesMax, 0))
    return false;

  const std::string here = DataReader::Join(path, "colorTable");
  auto it = j.find("colorTable");
  if (it == j.end()) return r.Fail(here, "a colour table");
  if (!r.ExpectArray(*it, here)) return false;
  // Emptied first so that loading twice does not append to the old rows. Each row is read into a
  // local and added only once it is complete.
  out.colorTable.clear();
  for (size_t i = 0; i < it->size(); ++i) {
    const std::string at = DataReader::Join(here, i);
    const nlohmann::json& row = (*it)[i];
    EnabledColor c;
    if (!r.ExpectObject(row, at, {"enabled", "idx"}) || !r.Bool(row, at, "enabled", c.enabled, true) ||
        !r.PaletteIndex(row, at, "idx", c.idx, true))
      return false;
    out.colorTable.push_back(c);
  }
  // Picking a colour from a table with nothing enabled has no answer, so such a wave is refused.
  if (out.GetColorList().empty()) return r.Fail(here, "at least one entry with \"enabled\": true");
  return true;
}

}  // namespace game
