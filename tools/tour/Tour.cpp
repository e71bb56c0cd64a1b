#include "tools/tour/Tour.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UIEventReceiver.h"
#include "engine/core/Scene.h"
#include "engine/platform/Input.h"
#include "engine/services/LocalGamesService.h"
#include "engine/services/ServiceScreens.h"
#include "game/combat/Health.h"
#include "game/combat/Player.h"
#include "game/flow/AutoPlayer.h"
#include "game/frame/GameStateBase.h"
#include "game/flow/GameStateGameOver.h"
#include "game/flow/GameStateHowToPlay.h"
#include "game/frame/GameStateManager.h"
#include "game/frame/GameRoot.h"
#include "game/services/SocialServices.h"
#include "game/spawning/EnemySpawner.h"
#include "game/flow/ChallengeOptionsController.h"
#include "game/ui/ColorMarks.h"
#include "game/ui/HowToPlayController.h"
#include "game/ui/NextRoundController.h"
#include "game/ui/PracticeController.h"
#include "game/ui/UIButtonMessage.h"
#include "engine/ui/UILabel.h"

namespace tour {

using game::eGameStateType;
using game::GameStateManager;

namespace {
bool Top(eGameStateType k) {
  game::GameStateBase* s = GameStateManager::GetFocusedGameState();
  return s && s->GetGameStateType() == k;
}
bool Alone(eGameStateType k) { return GameStateManager::Stack().size() == 1 && Top(k); }
void StopWaves() {
  if (game::EnemySpawner* s = game::GameRoot::EnemySpawnerMain()) s->ShutDown();
}
// The state the sheep pushes when its death animation ends, killed by a wolf of this colour.
void Die(eng::Color killer) {
  if (game::Player* p = game::GameRoot::PlayerMain(); p && p->health()) p->health()->number = 0;
  auto* over = dynamic_cast<game::GameStateGameOver*>(GameStateManager::CreateGameState(eGameStateType::GameOver));
  over->SetKillerColor(killer);
  GameStateManager::PushGameStateList({over});
}
void CompleteRound() {
  GameStateManager::PushGameStateList({GameStateManager::CreateGameState(eGameStateType::NextRound),
                                       GameStateManager::CreateGameState(eGameStateType::SwitchBackgrounds)});
}
}  // namespace

void Tour::Tick() {
  session_.Frame();
  if (afterFrame) afterFrame();
}
void Tour::Frames(int n) {
  for (int i = 0; i < n; ++i) Tick();
}
bool Tour::Until(const std::function<bool()>& done, int limit) {
  for (int i = 0; i < limit && !done(); ++i) Tick();
  return done();
}
void Tour::Look(const char* name) {
  Tick();
  if (look) look(name);
}
eng::GameObject* Tour::Panel(const char* name) { return session_.scene().Find(std::string("/UI Root/") + name); }
void Tour::Click(const char* panel, const char* message) { game::UIButtonMessage::Send(Panel(panel), message); }
void Tour::Press(int key) {
  eng::Input::QueueKeyPress(key);
  Frames(2);
}
void Tour::ToMenu() {
  // From a game over the way its menu button goes, which also lifts its fade.
  if (auto* over = dynamic_cast<game::GameStateGameOver*>(GameStateManager::GetFocusedGameState())) {
    over->BackToMainMenu(eGameStateType::MainMenu);
  } else {
    GameStateManager::PopAll();
    GameStateManager::PushGameState(eGameStateType::MainMenu);
  }
  Until([] { return Top(eGameStateType::MainMenu); });
  Frames(90);  // the buttons slide in
}
bool Tour::StartRun(const char* tile) {
  Click("PanelMainMenu", "OnClickPlay");
  if (!Until([] { return Top(eGameStateType::ChallengeOptions); })) return Fail("the picker did not open");
  auto* options = Panel("PanelChallengeOptions")->GetBehaviour<game::ChallengeOptionsController>();
  Until([&] { return options->backButtonVisible; });
  Click("PanelChallengeOptions", tile);
  if (!Until([] { return GameStateManager::Stack().size() == 1 && !Top(eGameStateType::ChallengeOptions); }))
    return Fail(std::string("no run started from ") + tile);
  return true;
}

bool Tour::Run(std::string& error) {
  const bool marks = game::ColorMarks::Enabled();
  const bool ok = Walk();
  game::ColorMarks::SetEnabled(marks);
  if (!ok) error = failed_.empty() ? "a screen could not be reached" : failed_;
  return ok;
}

bool Tour::Walk() { return Menus() && Runs() && Endings() && Services() && Tutorial() && Practice(); }

bool Tour::Menus() {
  Frames(150);
  Look("title");
  Press(eng::KeySpace);
  if (!Until([] { return Top(eGameStateType::MainMenu); })) return Fail("the title did not lead to the menu");
  Frames(90);
  Look("main_menu");
  game::ColorMarks::SetEnabled(true);
  Frames(2);
  Look("main_menu_marks_on");
  game::ColorMarks::SetEnabled(false);
  // About where no browser takes the link: the menu says so and shows the address.
  auto& opener = eng::Application::Of(session_.scene()).openUrl;
  const auto usual = opener;
  opener = [](const std::string&) { return false; };
  // The address names the checkout's folder, whose length would change the picture from one
  // clone to the next: the tour shows an installed game's.
  auto& address = eng::Application::Of(session_.scene()).address;
  const auto usualAddress = address;
  address = [](const std::string& url) { return "file:///opt/tufton/assets/" + url; };
  eng::UIEventReceiver::SendClick(Panel("PanelMainMenu/AboutRoot/AboutButton"));
  Frames(10);
  Look("about_no_browser");
  opener = usual;
  address = usualAddress;
  Click("PanelMainMenu", "OnClickPlay");
  if (!Until([] { return Top(eGameStateType::ChallengeOptions); })) return Fail("the picker did not open");
  auto* options = Panel("PanelChallengeOptions")->GetBehaviour<game::ChallengeOptionsController>();
  Until([&] { return options->backButtonVisible; });
  Frames(30);
  Look("picker");
  Press(eng::KeyEscape);
  return Until([] { return Top(eGameStateType::MainMenu); }) || Fail("Back did not leave the picker");
}

bool Tour::Runs() {
  Frames(60);
  if (!StartRun("OnClickMedium")) return false;
  // The round's banner, seen all the way in as it slides.
  for (const char* at : {"run_round_banner_1", "run_round_banner_2", "run_round_banner_3", "run_round_banner_4"}) {
    Frames(10);
    Look(at);
  }
  Frames(380);
  Look("run");
  // Floating scores rise to the score and stack beside it: seen all the way, they pass
  // under no control.
  if (game::Player* p = game::GameRoot::PlayerMain())
    for (int i = 0; i < 5; ++i) p->scores().CreateInfoText("+" + std::to_string(2500 * (i + 1)), {0.55f, 0.95f, 0.35f, 1});
  for (const char* at : {"run_score_texts_1", "run_score_texts_2", "run_score_texts_3", "run_score_texts_4",
                         "run_score_texts_5", "run_score_texts_6", "run_score_texts_7", "run_score_texts_8"}) {
    Frames(6);
    Look(at);
  }
  Frames(60);
  // A practice wolf brings the prompt with a colour to learn.
  StopWaves();
  if (game::EnemySpawner* s = game::GameRoot::EnemySpawnerMain()) s->SpawnDummyWolf(0.5f, {0, 0.5f, 1, 1});
  auto* prompt = Panel("PanelHowToPlay")->GetBehaviour<game::HowToPlayController>();
  Until([&] { return prompt->hasStarted() && Panel("PanelHowToPlay")->activeSelf(); }, 240);
  Frames(60);
  Look("run_new_colour");
  game::ColorMarks::SetEnabled(true);
  Frames(30);
  Look("run_new_colour_marks_on");
  game::ColorMarks::SetEnabled(false);

  if (game::Player* p = game::GameRoot::PlayerMain()) p->SetScoreDirectly(12340);
  CompleteRound();
  auto* next = Panel("PanelNextRound")->GetBehaviour<game::NextRoundController>();
  Frames(150);
  Look("round_complete_bonus");
  Until([&] { return !next->runningIntro; });
  Frames(30);
  Look("round_complete_done");
  Click("PanelNextRound", "Exit");
  Until([] { return GameStateManager::Stack().size() == 1; });
  for (const char* at : {"run_round_2_banner_1", "run_round_2_banner_2", "run_round_2_banner_3", "run_round_2_banner_4"}) {
    Frames(10);
    Look(at);
  }
  Frames(200);

  // Every component full: the mix panel's knobs at their ends, beside their values.
  for (int key : {'3', '6', '9'}) Press(key);
  Frames(30);
  Look("run_full_mix");

  // Pause last in this run: a pause holds everything behind it.
  Press(eng::KeyEscape);
  Frames(60);
  Look("pause");
  game::ColorMarks::SetEnabled(true);
  Frames(2);
  Look("pause_marks_on");
  game::ColorMarks::SetEnabled(false);
  Press(eng::KeyEscape);
  Frames(60);
  return true;
}

bool Tour::Endings() {
  StopWaves();
  // Pastel blue mixes all three components: the longest tip.
  Die({0.5f, 0.5f, 1, 1});
  Frames(20);
  Look("death");
  if (!Until([&] { return Panel("PanelNameEntry")->activeInHierarchy(); })) return Fail("no name entry after a death");
  Frames(60);
  Look("name_entry");
  // The run just played, watched in the same window with its bar, then back here.
  if (watching) {
    eng::GameObject* watch = Panel("PanelNameEntry/Content/WatchButton");
    if (!watch || !watch->activeInHierarchy()) return Fail("no Watch button on the end-of-run panel");
    eng::UIEventReceiver::SendClick(watch);
    if (!Until([&] { return watching(); }, 10)) return Fail("Watch did not play the run");
    Frames(240);
    Look("watching");
    Press(eng::KeyEscape);
    if (!Until([&] { return !watching(); }, 10)) return Fail("Escape did not leave the replay");
    if (!Panel("PanelNameEntry")->activeInHierarchy()) return Fail("the replay did not come back to the end-of-run panel");
  }

  ToMenu();
  if (!StartRun("OnClickEasy")) return false;
  // Easy's hints for the nearest wolf.
  Until([] {
    game::EnemySpawner* s = game::GameRoot::EnemySpawnerMain();
    return s && s->ActiveEnemyCount() > 0;
  }, 900);
  auto* prompt = Panel("PanelHowToPlay")->GetBehaviour<game::HowToPlayController>();
  Until([&] { return !prompt->CurrentText().empty(); }, 900);
  Frames(30);
  Look("easy_hint");
  StopWaves();
  Die({0, 0, 1, 1});
  if (!Until([&] { return Panel("PanelGameOverEasy")->activeInHierarchy(); })) return Fail("no Easy game over");
  Frames(60);
  Look("easy_game_over_zero");
  Click("PanelGameOverEasy", "PlayAgain");
  Until([] { return Alone(eGameStateType::Easy); });
  Frames(60);
  StopWaves();
  if (game::Player* p = game::GameRoot::PlayerMain()) p->SetScoreDirectly(2469134);
  Die({0, 0, 1, 1});
  Until([&] { return Panel("PanelGameOverEasy")->activeInHierarchy(); });
  Frames(60);
  Look("easy_game_over_score");
  // Nothing in a run pushes this one; shown on its own over the field.
  Panel("PanelGameOverEasy")->SetActive(false);
  GameStateManager::PushGameStateList({GameStateManager::CreateGameState(eGameStateType::ArcadeComplete)});
  Frames(30);
  Look("arcade_complete");
  GameStateManager::PopGameState();
  Panel("PanelGameOverEasy")->SetActive(true);
  return true;
}

bool Tour::Services() {
  if (!service) return true;
  // The notice over a run, where it must cover no control.
  ToMenu();
  if (!StartRun("OnClickMedium")) return false;
  Frames(200);
  if (!service->achievementCatalog().empty()) service->PreviewUnlockNotice(service->achievementCatalog()[0]);
  Frames(30);
  Look("achievement_notice");
  Frames(300);
  ToMenu();
  Click("PanelMainMenu", "OnClickScores");
  Frames(30);
  if (!service->screens()) return Fail("Scores opened no boards");
  Look("boards");
  service->screens()->Close();
  game::SocialServices::ShowAchievementsUI();
  Frames(30);
  Look("achievements");
  service->screens()->Close();
  Frames(2);
  return true;
}

bool Tour::Tutorial() {
  ToMenu();
  Click("PanelMainMenu", "OnClickTutorial");
  if (!Until([] { return Top(eGameStateType::HowToPlay); })) return Fail("the tutorial did not open");
  // The bot plays the lessons as a player would; each is seen once its prompt is up.
  eng::GameObject* bot = session_.scene().CreateObject("TourBot");
  bot->AddBehaviour<game::AutoPlayer>();
  auto* tutorial = GameStateManager::GetActiveGameState<game::GameStateHowToPlay>();
  auto* prompt = Panel("PanelHowToPlay")->GetBehaviour<game::HowToPlayController>();
  using L = game::GameStateHowToPlay::eLesson;
  auto lessonPrompt = [&](L l, const std::string& text) {
    return Until([&] { return tutorial->lesson() == l && (text.empty() ? !prompt->CurrentText().empty() : prompt->CurrentText() == text); },
                 3600);
  };
  if (!lessonPrompt(L::Colors, "")) return Fail("no colour lesson");
  Frames(30);
  Look("tutorial_colours");
  // The dark and mix lessons with their prompts up: the bot rests from the lesson's banner
  // until the picture is taken, so the prompt stands over a sheep still black.
  auto* sheep = game::GameRoot::PlayerMain();
  auto* player = bot->GetBehaviour<game::AutoPlayer>();
  auto restingPrompt = [&](L l, const char* part, const char* screen) {
    if (!Until([&] { return tutorial->lesson() == l && eng::Input::touchCount() == 0; }, 3600))
      return Fail(std::string("no lesson for ") + screen);
    player->SetEnabled(false);
    const bool shown = Until([&] {
      return !sheep->wasBeamActive() && !sheep->returnToBlack() && prompt->CurrentText().find(part) != std::string::npos;
    }, 600);
    Frames(60);  // the practice wolves have grown in
    if (shown) Look(screen);
    player->SetEnabled(true);
    return shown || Fail(std::string("no prompt for ") + screen);
  };
  if (!restingPrompt(L::Dark, "DARK", "tutorial_dark")) return false;
  if (!restingPrompt(L::Mix, "SWIPE", "tutorial_mix")) return false;
  if (!lessonPrompt(L::Reset, "")) return Fail("no reset lesson");
  Frames(30);
  Look("tutorial_reset");
  if (!lessonPrompt(L::Item, prompt->itemsDropPrompt)) return Fail("no item lesson");
  Frames(30);
  Look("tutorial_item_drop");
  if (!lessonPrompt(L::Item, prompt->itemsUsePrompt)) return Fail("the item lesson never asked to use the item");
  Frames(20);
  Look("tutorial_item_use");
  if (!Until([&] { return Panel("PanelHowToPlayComplete")->activeInHierarchy(); }, 3600)) return Fail("the tutorial never ended");
  session_.scene().Destroy(bot);
  Frames(60);
  Look("tutorial_complete");
  return true;
}

bool Tour::Practice() {
  ToMenu();
  Click("PanelMainMenu", "OnClickPractice");
  if (!Until([] { return Top(eGameStateType::Practice); })) return Fail("practice did not open");
  auto* practice = Panel("PanelPractice")->GetBehaviour<game::PracticeController>();
  Frames(90);
  Look("practice");
  eng::GameObject* locked = nullptr;
  for (const auto& s : practice->swatches)
    if (eng::GameObject* l = s ? s->FindChild("Locked") : nullptr; l && l->activeSelf() && !locked) locked = s.get();
  if (!locked) return Fail("practice shows no locked swatch");
  practice->OnClickSwatch(locked);
  Frames(30);
  Look("practice_locked");
  game::ColorMarks::SetEnabled(true);
  Frames(2);
  Look("practice_marks_on");
  game::ColorMarks::SetEnabled(false);
  return true;
}

}  // namespace tour
