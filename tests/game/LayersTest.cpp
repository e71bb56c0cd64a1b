// The folders of game/ form an order (game/layers.txt): a folder includes only its own
// headers and those of folders above it, and no folder includes the game's root files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TempPath.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSource = TUFTON_SOURCE_DIR;
const fs::path kBuild = TUFTON_BUILD_DIR;

// The lines of a file that are not blank and not comments.
std::vector<std::string> Lines(const fs::path& file) {
  std::vector<std::string> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') out.push_back(line);
  return out;
}

struct Include {
  std::string from;  // game/<folder>/<file>
  std::string to;    // game/<folder>/<header> or game/<header>
  bool operator<(const Include& o) const { return from != o.from ? from < o.from : to < o.to; }
};

// Every include of a game header, by the file that has it.
std::vector<Include> GameIncludes() {
  static const std::regex include(R"re(^\s*#\s*include\s+"(game/[^"]+)")re");
  std::vector<Include> out;
  for (const auto& entry : fs::recursive_directory_iterator(kSource / "game")) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    const std::string from = fs::relative(entry.path(), kSource).generic_string();
    std::ifstream in(entry.path());
    std::smatch m;
    for (std::string line; std::getline(in, line);)
      if (std::regex_search(line, m, include)) out.push_back({from, m[1]});
  }
  return out;
}

// "game/ui/HUDController.h" -> "ui"; a file at game/'s root -> "".
std::string FolderOf(const std::string& path) {
  const size_t first = path.find('/');
  const size_t second = path.find('/', first + 1);
  return second == std::string::npos ? "" : path.substr(first + 1, second - first - 1);
}

// The order of game/layers.txt: folder -> place, lowest first.
std::map<std::string, int> Order() {
  std::map<std::string, int> place;
  for (const std::string& folder : Lines(kSource / "game" / "layers.txt")) place.emplace(folder, static_cast<int>(place.size()));
  return place;
}

// Why an include breaks the order (empty: it keeps it). Up is towards the end of the file.
std::string Fault(const Include& inc, const std::map<std::string, int>& order) {
  const std::string from = FolderOf(inc.from), to = FolderOf(inc.to);
  if (from.empty() || from == to) return {};  // the root may include anything; a folder itself
  if (to.empty()) return "a folder includes a file of game/'s root";
  if (!order.count(to)) return "includes a folder not in game/layers.txt";
  if (order.at(to) > order.at(from)) return "includes " + to + "/, which comes after " + from + "/ in game/layers.txt";
  return {};
}

}  // namespace

TEST(Layers, EveryGameFolderHasItsPlaceInTheOrder) {
  const std::map<std::string, int> order = Order();
  ASSERT_FALSE(order.empty());
  for (const auto& entry : fs::directory_iterator(kSource / "game")) {
    if (!entry.is_directory()) continue;
    EXPECT_TRUE(order.count(entry.path().filename().string()))
        << "game/" << entry.path().filename().string() << " is not in game/layers.txt";
  }
  for (const auto& [folder, place] : order) EXPECT_TRUE(fs::is_directory(kSource / "game" / folder)) << folder;
}

// The order is judged as the test reads it: a table of includes that keep it and break it.
TEST(Layers, AnIncludeKeepsTheOrderWhenItLooksUpOrStaysHome) {
  const std::map<std::string, int> order = {{"low", 0}, {"mid", 1}, {"high", 2}};
  struct Case {
    const char* from;
    const char* to;
    bool keeps;
  };
  for (const Case c : {Case{"game/high/A.cpp", "game/low/B.h", true}, Case{"game/mid/A.cpp", "game/mid/B.h", true},
                       Case{"game/Root.cpp", "game/high/B.h", true}, Case{"game/low/A.cpp", "game/mid/B.h", false},
                       Case{"game/mid/A.h", "game/high/B.h", false}, Case{"game/high/A.cpp", "game/Root.h", false},
                       Case{"game/high/A.cpp", "game/elsewhere/B.h", false}})
    EXPECT_EQ(Fault({c.from, c.to}, order).empty(), c.keeps) << c.from << " -> " << c.to;
}

// Any include that goes up the order fails, unless it is one of those still listed to be
// undone; a listed one that no longer goes up (or no longer is) must leave the list.
TEST(Layers, NoIncludeGoesUpTheOrderBeyondThoseStillListed) {
  const std::map<std::string, int> order = Order();
  std::set<Include> listed;
  for (const std::string& line : Lines(kSource / "tests" / "game" / "upward_includes.txt")) {
    const size_t space = line.find(' ');
    ASSERT_NE(space, std::string::npos) << line;
    listed.insert({line.substr(0, space), line.substr(space + 1)});
  }
  std::set<Include> seen;
  for (const Include& inc : GameIncludes()) {
    const std::string fault = Fault(inc, order);
    if (fault.empty()) continue;
    seen.insert(inc);
    EXPECT_TRUE(listed.count(inc)) << inc.from << " includes " << inc.to << ": " << fault
                                   << "; call up through the lower folder's events header instead";
  }
  for (const Include& inc : listed)
    EXPECT_TRUE(seen.count(inc)) << inc.from << " " << inc.to
                                 << " keeps the order now (or is gone): take it off tests/game/upward_includes.txt";
}

namespace {

// How the build compiles `source` (a path below the checkout), as the compiler, the include
// roots and the language level only; empty when the build has no such file.
std::string CompileFlagsOf(const std::string& source) {
  std::ifstream in(kBuild / "compile_commands.json");
  const nlohmann::json commands = nlohmann::json::parse(in, nullptr, false);
  if (!commands.is_array()) return {};
  for (const nlohmann::json& entry : commands) {
    if (entry.value("file", "") != (kSource / source).string()) continue;
    std::istringstream words(entry.value("command", ""));
    std::string out, word;
    bool compiler = false;
    while (words >> word) {
      const bool flagWithValue = word == "-isystem";
      if (!compiler && word.find("ccache") == std::string::npos) {
        out += word, compiler = true;
      } else if (word.rfind("-I", 0) == 0 || word.rfind("-std=", 0) == 0) {
        out += " " + word;
      } else if (flagWithValue && words >> word) {
        out += " -isystem " + word;
      }
    }
    return out;
  }
  return {};
}

}  // namespace

// The build itself holds a folder's files to the order: compiled as the build compiles a
// file of that folder, an include of a folder after it does not even compile.
TEST(Layers, TheBuildDoesNotCompileAnIncludeThatGoesUp) {
  struct Case {
    const char* as;      // compiled as this file of the game is
    const char* header;  // what it includes
    bool compiles;
  };
  const fs::path probe = TestTempPath("layers-probe.cpp");
  for (const Case c : {Case{"game/frame/Utilities.cpp", "game/color/ColorMap.h", true},
                       Case{"game/frame/Utilities.cpp", "game/spawning/EnemySpawner.h", false},
                       Case{"game/services/Achievements.cpp", "game/frame/GameRoot.h", true},
                       Case{"game/services/Achievements.cpp", "game/combat/Player.h", false},
                       Case{"game/world/Creature.cpp", "game/combat/Wolves.h", true},
                       Case{"game/world/Creature.cpp", "game/ui/HUDController.h", false},
                       Case{"game/ui/PauseController.cpp", "game/flow/GameStatePlay.h", false},
                       Case{"game/GameTypes.cpp", "game/flow/GameStatePlay.h", true}}) {
    const std::string flags = CompileFlagsOf(c.as);
    ASSERT_FALSE(flags.empty()) << "no compile command for " << c.as << " in " << kBuild / "compile_commands.json";
    std::ofstream(probe) << "#include \"" << c.header << "\"\n";
    const std::string command = flags + " -fsyntax-only -x c++ '" + probe.string() + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()) == 0, c.compiles) << c.as << " including " << c.header;
  }
}
