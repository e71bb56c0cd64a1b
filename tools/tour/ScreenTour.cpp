#include <filesystem>
// Walks through every screen of a run headless, the way a player would, and saves a
// picture of each: tufton_tour [output folder] [--window] [--size WxH]. For looking at the
// screens (at any window shape), not a test.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "app/GameSetup.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Input.h"
#include "game/combat/Health.h"
#include "game/combat/Player.h"
#include "game/flow/GameStateBase.h"
#include "game/flow/GameStateGameOver.h"
#include "game/flow/GameStateManager.h"
#include "game/frame/GameRoot.h"
#include "game/spawning/EnemySpawner.h"
#include "game/ui/ChallengeOptionsController.h"
#include "engine/ui/UILabel.h"
#include "game/ui/NextRoundController.h"
#include "game/ui/UIButtonMessage.h"

using game::eGameStateType;
using game::GameStateManager;

namespace {

struct Tour {
  app::Session session;
  std::string out;

  void Frames(int n) {
    for (int i = 0; i < n; ++i) session.Frame();
  }
  bool Until(const std::function<bool()>& done, int limit = 1800) {
    for (int i = 0; i < limit && !done(); ++i) session.Frame();
    return done();
  }
  void Shot(const char* name) {
    session.Frame();
    session.Screenshot(out + "/" + name + ".png");
  }
  eng::GameObject* Panel(const char* name) { return session.scene().Find(std::string("/UI Root/") + name); }
  void Click(const char* panel, const char* message) { game::UIButtonMessage::Send(Panel(panel), message); }
  static bool Top(eGameStateType k) {
    game::GameStateBase* s = GameStateManager::GetFocusedGameState();
    return s && s->GetGameStateType() == k;
  }
  void Press(int key) {
    eng::Input::QueueKeyPress(key);
    Frames(2);
  }
  void CompleteRound() {
    GameStateManager::PushGameStateList({GameStateManager::CreateGameState(eGameStateType::NextRound),
                                         GameStateManager::CreateGameState(eGameStateType::SwitchBackgrounds)});
  }
  // The state the sheep pushes when its death animation ends, with a wolf of this colour.
  void Die(eng::Color killer) {
    if (game::Player* p = game::GameRoot::PlayerMain(); p && p->health()) p->health()->number = 0;
    auto* over = dynamic_cast<game::GameStateGameOver*>(GameStateManager::CreateGameState(eGameStateType::GameOver));
    over->SetKillerColor(killer);
    GameStateManager::PushGameStateList({over});
  }
  void StartRun(const char* tile) {
    auto* options = Panel("PanelChallengeOptions")->GetBehaviour<game::ChallengeOptionsController>();
    Until([&] { return options->backButtonVisible; });
    Click("PanelChallengeOptions", tile);
    Until([&] { return GameStateManager::Stack().size() == 1 && !Top(eGameStateType::ChallengeOptions); });
  }

  int Run() {
    Frames(150);
    Shot("01_title");
    Press(eng::KeySpace);
    Until([] { return Top(eGameStateType::MainMenu); });
    Frames(90);
    Shot("02_main_menu");
    Click("PanelMainMenu", "OnClickPlay");
    Until([] { return Top(eGameStateType::ChallengeOptions); });
    Frames(90);
    Shot("03_difficulty");
    StartRun("OnClickMedium");
    Frames(420);
    Shot("04_run");

    if (game::EnemySpawner* s = game::GameRoot::EnemySpawnerMain()) s->ShutDown();
    if (game::Player* p = game::GameRoot::PlayerMain()) p->SetScoreDirectly(12340);
    CompleteRound();
    auto* next = Panel("PanelNextRound")->GetBehaviour<game::NextRoundController>();
    Frames(150);
    Shot("06_round_complete_bonus");
    Until([&] { return !next->runningIntro; });
    Frames(30);
    Shot("07_round_complete_done");
    Click("PanelNextRound", "Exit");
    Until([] { return GameStateManager::Stack().size() == 1; });
    Frames(60);
    // The second screen, while its bonus is being counted into the score.
    CompleteRound();
    Until([&] { return next->roundBonusPointsLabel && next->roundBonusPointsLabel->gameObject()->activeInHierarchy() &&
                       next->roundBonusPointsLabel->alpha >= 1; });
    Frames(12);
    Shot("07b_second_round_counting");
    Until([&] { return !next->runningIntro; });
    Click("PanelNextRound", "Exit");
    Until([] { return GameStateManager::Stack().size() == 1; });
    Frames(60);

    // Pastel blue mixes all three components: the longest tip.
    Die({0.5f, 0.5f, 1, 1});
    Frames(20);
    Shot("08_death");
    Until([&] { return Panel("PanelNameEntry")->activeInHierarchy(); });
    Frames(60);
    Shot("09_name_entry");

    // Back to the menu, then an Easy run that ends with nothing and one that ends well.
    dynamic_cast<game::GameStateGameOver*>(GameStateManager::GetFocusedGameState())->BackToMainMenu(eGameStateType::MainMenu);
    Until([] { return Top(eGameStateType::MainMenu); });
    Frames(60);
    Click("PanelMainMenu", "OnClickPlay");
    Until([] { return Top(eGameStateType::ChallengeOptions); });
    StartRun("OnClickEasy");
    Frames(60);
    if (game::EnemySpawner* s = game::GameRoot::EnemySpawnerMain()) s->ShutDown();
    Die({0, 0, 1, 1});
    Until([&] { return Panel("PanelGameOverEasy")->activeInHierarchy(); });
    Frames(60);
    Shot("10_easy_game_over_zero");
    Click("PanelGameOverEasy", "PlayAgain");
    Until([] { return GameStateManager::Stack().size() == 1 && Top(eGameStateType::Easy); });
    Frames(60);
    if (game::EnemySpawner* s = game::GameRoot::EnemySpawnerMain()) s->ShutDown();
    if (game::Player* p = game::GameRoot::PlayerMain()) p->SetScoreDirectly(2469134);
    Die({0, 0, 1, 1});
    Until([&] { return Panel("PanelGameOverEasy")->activeInHierarchy(); });
    Frames(60);
    Shot("11_easy_game_over_score");

    if (eng::GameObject* high = Panel("PanelHighScore")) {
      high->SetActive(true);
      Frames(30);
      Shot("12_high_score");
      high->SetActive(false);
    }
    // Nothing in a run pushes this one; shown on its own over the field.
    Panel("PanelGameOverEasy")->SetActive(false);
    GameStateManager::PushGameStateList({GameStateManager::CreateGameState(eGameStateType::ArcadeComplete)});
    Frames(30);
    Shot("13_arcade_complete");
    GameStateManager::PopGameState();
    Panel("PanelGameOverEasy")->SetActive(true);

    // Last, since a pause that never completes would hold up everything after it.
    Click("PanelGameOverEasy", "PlayAgain");
    Until([] { return GameStateManager::Stack().size() == 1 && Top(eGameStateType::Easy); });
    Frames(240);
    Press(eng::KeyEscape);
    Frames(60);
    Shot("05_pause");
    return 0;
  }
};

}  // namespace

int main(int argc, char** argv) {
  // "--window" after the folder: the pictures come from a real window (under Xvfb, say).
  bool window = false;
  eng::BackendConfig config;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--window") window = true;
    if (a == "--size" && i + 1 < argc && std::sscanf(argv[i + 1], "%dx%d", &config.width, &config.height) != 2) {
      std::fprintf(stderr, "tufton_tour: --size wants WxH, such as 720x1280\n");
      return 1;
    }
  }
  if (!window) setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
  Tour tour;
  tour.out = argc > 1 ? argv[1] : ".";
  std::error_code ec;
  std::filesystem::create_directories(tour.out, ec);
  if (ec) {
    std::fprintf(stderr, "tufton_tour: cannot make %s: %s\n", tour.out.c_str(), ec.message().c_str());
    return 1;
  }
  tour.session.dataDir = std::string(TUFTON_SOURCE_DIR) + "/data";
  tour.session.assetsDir = std::string(TUFTON_SOURCE_DIR) + "/assets";
  tour.session.seed = 3;
  tour.session.headless = !window;
  tour.session.fixedStep = true;  // the tour counts its waits in steps, in a window too
  std::string error;
  if (!tour.session.Start(config, error)) {
    std::fprintf(stderr, "tufton_tour: %s\n", error.c_str());
    return 1;
  }
  const int rc = tour.Run();
  tour.session.Stop();
  return rc;
}
