// The tutorial, the colour prompt and practice on the real scene, played by scripted input.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "tests/game/flow/RunSession.h"
#include "engine/core/GameObject.h"
#include "engine/store/Settings.h"
#include "engine/ui/UIEventReceiver.h"
#include "engine/ui/TweenScale.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UISprite.h"
#include "game/color/ColorMap.h"
#include "game/combat/Beam.h"
#include "game/combat/Dummy.h"
#include "game/combat/Enemy.h"
#include "game/flow/GameStateHowToPlay.h"
#include "game/items/InventoryButtonController.h"
#include "game/combat/ItemBase.h"
#include "engine/render/Camera.h"
#include "engine/ui/UICamera.h"
#include "game/frame/TimeManager.h"
#include "game/frame/Utilities.h"
#include "game/ui/HUDController.h"
#include "game/ui/HowToPlayController.h"
#include "game/ui/PracticeController.h"

using game::eGameStateType;
using game::GameStateManager;
using testrun::Kinds;

namespace {

struct TutorialPractice : testrun::RunSession {
  void SetUp() override {
    // A fresh profile: nothing learned, the tutorial never entered.
    eng::Settings::DeleteAll();
    game::GameRoot::killerColor() = {1, 0, 0, 1};
    RunSession::SetUp();
  }
  void TearDown() override {
    RunSession::TearDown();
    eng::Settings::DeleteAll();
    game::GameRoot::killerColor() = {1, 0, 0, 1};
  }

  void ToMainMenu() {
    Frames(120);
    Press(eng::KeySpace);
    ASSERT_TRUE(Until([&] { return StackIs({eGameStateType::MainMenu}); }));
    Frames(90);  // the menu's buttons slide in before they take a press
  }
  game::HowToPlayController* Prompt() { return Find("PanelHowToPlay")->GetBehaviour<game::HowToPlayController>(); }
  game::PracticeController* Practice() { return Find("PanelPractice")->GetBehaviour<game::PracticeController>(); }
  game::Dummy* NearestDummy() {
    return Spawner() ? dynamic_cast<game::Dummy*>(Spawner()->GetClosestEnemy()) : nullptr;
  }
  // Mixes `c` with the number keys (red 1 2 3, green 4 5 6, blue 7 8 9) and fires with Space.
  void MixWithKeys(eng::Color c) {
    const float v[3] = {c.r, c.g, c.b};
    for (int j = 0; j < 3; ++j) Press('1' + 3 * j + (v[j] > 0.7f ? 2 : v[j] > 0.2f ? 1 : 0));
    Frames(2);
  }
  // Shoots the nearest dummy as a keyboard player would; true once it is down or has lost
  // its top layer.
  bool ShootNearest() {
    game::Dummy* d = NearestDummy();
    if (!d) return false;
    eng::Ref<game::Dummy> target(d);
    const int layer = d->extraColorIndex;
    // The last beam fades and the sheep turns black again before it mixes anew.
    if (!Until([&] { return !BeamOn() && !Sheep()->returnToBlack() && !Sheep()->wasBeamActive(); }, 240)) return false;
    MixWithKeys(d->TrueColor());
    Frames(25);  // the sheep's colour settles and the dummy has grown in
    Press(eng::KeySpace);
    return Until([&] { return !target || target->isDead() || target->extraColorIndex != layer; }, 120);
  }
  // In a run the prompt comes up for as long as a practice wolf stands.
  void ShowPromptOverADummy() {
    ASSERT_NE(Spawner()->SpawnDummyWolf(0.5f, {1, 0, 0, 1}), nullptr);
    ASSERT_TRUE(Until([&] { return Prompt()->hasStarted() && Find("PanelHowToPlay")->activeSelf(); }, 120));
  }
  void TapAt(eng::Vec2 at) {
    Step([at] { eng::Input::PointerDown(7, at); });
    Step([at] { eng::Input::PointerUp(7, at); });
  }
  static bool BeamOn() { return Sheep()->beam && Sheep()->beam->isEnabled(); }
};

TEST_F(TutorialPractice, TheWholeTutorialFromTheMenuToTheCompletionPanelAndBack) {
  ToMainMenu();
  ASSERT_FALSE(eng::Settings::HasKey("HasDoneTutorial"));
  ASSERT_TRUE(Click("PanelMainMenu", "OnClickTutorial"));
  ASSERT_TRUE(Until([&] { return StackIs({eGameStateType::HowToPlay}); }));
  EXPECT_EQ(eng::Settings::GetInt("HasDoneTutorial"), 1);  // written on entry, not on completion
  auto* tutorial = GameStateManager::GetActiveGameState<game::GameStateHowToPlay>();
  ASSERT_NE(tutorial, nullptr);
  EXPECT_FALSE(Find("PanelPause")->activeSelf());

  // The colour lessons: every dummy of the authored lists, shot one at a time, bright
  // primaries, dark levels, two-colour mixes, then one dummy in layers, each lesson with its
  // banner and the prompt it teaches.
  using Lesson = game::GameStateHowToPlay::eLesson;
  ASSERT_TRUE(Until([&] { return NearestDummy() != nullptr; }, 120));
  EXPECT_FALSE(Find("PanelPlay/ScoreBlock")->activeSelf());
  int shot = 0;
  std::vector<Lesson> lessons;
  std::map<Lesson, std::string> prompts;
  auto* banner = game::GameRoot::HUD()->notificationLabel.get();
  std::map<Lesson, std::string> banners;
  bool layerShotOff = false;
  auto colourLesson = [&] {
    const Lesson l = tutorial->lesson();
    return l == Lesson::Colors || l == Lesson::Dark || l == Lesson::Mix || l == Lesson::Layers;
  };
  while (colourLesson() && shot < 30) {
    if (lessons.empty() || lessons.back() != tutorial->lesson()) lessons.push_back(tutorial->lesson());
    if (banner->isActiveAndEnabled()) banners[tutorial->lesson()] = banner->text;
    if (!NearestDummy()) {
      Step();
      continue;
    }
    // Once the last beam is over, a keyboard player: the prompt names the keys.
    ASSERT_TRUE(Until([&] { return !BeamOn() && !Sheep()->returnToBlack() && !Sheep()->wasBeamActive(); }, 240));
    Press('0');
    Frames(3);
    prompts[tutorial->lesson()] += Prompt()->CurrentText() + "|";
    eng::Ref<game::Dummy> target(NearestDummy());
    const bool layered = target->HasNextColor();
    ASSERT_TRUE(ShootNearest());
    if (layered) {
      EXPECT_TRUE(target && !target->isDead()) << "a layered dummy fell to one shot";
      layerShotOff = true;
    }
    ++shot;
    EXPECT_EQ(Stack(), (Kinds{eGameStateType::HowToPlay}));
  }
  EXPECT_EQ(lessons, (std::vector<Lesson>{Lesson::Colors, Lesson::Dark, Lesson::Mix, Lesson::Layers}));
  EXPECT_EQ(shot, static_cast<int>(Spawner()->dummyWolfColorIndices.size() + Spawner()->dummyLessonColorIndices.size() +
                                   Spawner()->dummyLayeredColorIndices.size()));
  EXPECT_TRUE(layerShotOff);
  EXPECT_NE(prompts[Lesson::Dark].find("DARK"), std::string::npos) << prompts[Lesson::Dark];
  EXPECT_NE(prompts[Lesson::Mix].find("SWIPE over"), std::string::npos) << prompts[Lesson::Mix];
  EXPECT_NE(prompts[Lesson::Mix].find("KEYS 3 6"), std::string::npos) << "the two-button prompt " << prompts[Lesson::Mix];
  EXPECT_EQ(banners[Lesson::Dark], Prompt()->darkLessonTitle);
  EXPECT_EQ(banners[Lesson::Mix], Prompt()->mixLessonTitle);
  EXPECT_EQ(banners[Lesson::Layers], Prompt()->layerLessonTitle);

  // The reset lesson: a red sheep cannot fire at the black dummy until it is black again.
  ASSERT_EQ(tutorial->lesson(), game::GameStateHowToPlay::eLesson::Reset);
  ASSERT_TRUE(Until([&] { return NearestDummy() != nullptr; }, 120));
  Frames(30);
  EXPECT_FLOAT_EQ(Sheep()->SliderR->value, 1);
  EXPECT_TRUE(Prompt()->resetTutorial());
  ASSERT_TRUE(Until([&] { return !BeamOn(); }, 240));
  Press(eng::KeySpace);
  Frames(3);
  EXPECT_FALSE(BeamOn());
  EXPECT_NE(NearestDummy(), nullptr);
  ASSERT_TRUE(ShootNearest());  // key 1 clears the red, then Space fires
  EXPECT_EQ(Stack(), (Kinds{eGameStateType::HowToPlay}));

  // The item lesson: four dummies and an item that lies until it is tapped, then is used.
  ASSERT_TRUE(Until([&] { return tutorial->lesson() == game::GameStateHowToPlay::eLesson::Item; }, 240));
  const game::ItemType kind = game::GameStateHowToPlay::LessonItemType();
  ASSERT_NE(kind, game::ItemType::None);
  ASSERT_FALSE(Spawner()->items().allItems().empty());
  eng::Ref<game::ItemBase> item = Spawner()->items().allItems().back();
  ASSERT_TRUE(item && item->itemType() == kind);
  EXPECT_FALSE(item->fadesToAutodestroy);
  EXPECT_EQ(Spawner()->ActiveEnemyCount(), 4);
  EXPECT_EQ(Prompt()->CurrentText(), Prompt()->itemsDropPrompt);
  ASSERT_TRUE(Until([&] { return item->HasLanded(); }, 240));
  auto* world = game::GameRoot::CameraMain();
  TapAt(world->WorldToScreen(item->gameObject()->position()));
  ASSERT_EQ(Sheep()->inventory().GetItemCount(kind), 1);
  game::InventoryButtonController* slot = game::GameRoot::HUD()->itemButtons.front().get();
  ASSERT_TRUE(Until([&] { return slot->introDone(); }, 120));
  Step();
  EXPECT_EQ(Prompt()->CurrentText(), Prompt()->itemsUsePrompt);
  Press(eng::KeySpace);  // the sheep cannot fire during the item lesson
  EXPECT_FALSE(BeamOn());
  auto* ui = game::GameRoot::UICameraMain();
  ASSERT_TRUE(Until([&] { return !game::Utilities::AreTweensActive(game::GameRoot::HUD()->gameObject()); }, 120));
  ASSERT_TRUE(item->CanUseItem());
  TapAt(ui->UIToScreen(slot->gameObject()->position()));
  EXPECT_TRUE(slot->doingOutro);  // the slot fired the item
  ASSERT_TRUE(Until([&] { return Spawner()->ActiveEnemyCount() == 0; }, 600));  // it takes every dummy

  ASSERT_TRUE(Until([&] { return tutorial->IsSpawningDone(); }, 600));
  Step();
  EXPECT_TRUE(Find("PanelHowToPlayComplete")->activeSelf());
  // The closing words name what was taught.
  const std::string closing = Find("PanelHowToPlayComplete/Content/Text")->GetBehaviour<eng::UILabel>()->text;
  for (const char* taught : {"BRIGHT", "DARK", "mixed two", "layers", "BLACK", "ITEM"})
    EXPECT_NE(closing.find(taught), std::string::npos) << taught << " in " << closing;
  EXPECT_FALSE(Find("PanelHowToPlay")->activeSelf());
  EXPECT_EQ(Stack(), (Kinds{eGameStateType::HowToPlay}));
  Frames(60);
  eng::UIEventReceiver::SendClick(Find("PanelHowToPlayComplete/Content/MenuButton"));
  EXPECT_EQ(Stack(), (Kinds{eGameStateType::MainMenu}));
  Step();
  EXPECT_FALSE(Find("PanelHowToPlayComplete")->activeSelf());
  EXPECT_FALSE(Find("PanelPlay")->activeSelf());
  EXPECT_TRUE(Find("PanelPlay/ScoreBlock")->activeSelf());
}

TEST_F(TutorialPractice, CompletionPlayButtonStartsChallengeAndBackLeavesMidLesson) {
  GameStateManager::PopAll();
  GameStateManager::PushGameState(eGameStateType::HowToPlay);
  auto* tutorial = GameStateManager::GetActiveGameState<game::GameStateHowToPlay>();
  ASSERT_TRUE(Until([&] { return NearestDummy() != nullptr; }, 120));
  // Back mid-lesson: the dummies go, the HUD slides out, then the menu.
  Press(eng::KeyEscape);
  EXPECT_TRUE(tutorial->exiting);
  ASSERT_TRUE(Until([&] { return StackIs({eGameStateType::MainMenu}); }, 120));
  EXPECT_EQ(Spawner()->ActiveEnemyCount(), 0);

  GameStateManager::PopAll();
  GameStateManager::PushGameState(eGameStateType::HowToPlay);
  tutorial = GameStateManager::GetActiveGameState<game::GameStateHowToPlay>();
  tutorial->spawningDone = true;  // as at the script's end
  Step();
  ASSERT_TRUE(Find("PanelHowToPlayComplete")->activeSelf());
  Frames(60);
  eng::UIEventReceiver::SendClick(Find("PanelHowToPlayComplete/Content/PlayButton"));
  EXPECT_EQ(Stack(), (Kinds{eGameStateType::NextRound, eGameStateType::Challenge}));
  ASSERT_TRUE(Until([&] { return StackIs({eGameStateType::Challenge}); }));
  EXPECT_EQ(game::GameRoot::LastGameTypePlayed(), eGameStateType::Challenge);
}

TEST_F(TutorialPractice, EasyGameOverTutorialAndMenuPracticeOpenTheirScreens) {
  StartRun(eGameStateType::Easy);
  auto* over = Die();
  ASSERT_TRUE(Until([&] { return Find("PanelGameOverEasy")->activeSelf(); }));
  Frames(60);
  // With no score the Easy panel's first button offers the tutorial.
  ASSERT_TRUE(Click("PanelGameOverEasy", "PlayTutorial"));
  (void)over;
  ASSERT_TRUE(Until([&] { return StackIs({eGameStateType::HowToPlay}); }));

  GameStateManager::PopAll();
  GameStateManager::PushGameState(eGameStateType::MainMenu);
  Frames(90);
  ASSERT_TRUE(Click("PanelMainMenu", "OnClickPractice"));
  ASSERT_TRUE(Until([&] { return StackIs({eGameStateType::Practice}); }));
  EXPECT_TRUE(Find("PanelPractice")->activeSelf());
}

// Leaving the tutorial by Back in any lesson hands the next run a sheep that fires and an
// item slot at rest, whatever the lesson had switched off.
TEST_F(TutorialPractice, BackInEachLessonLeavesTheControlsAsTheyWere) {
  using Lesson = game::GameStateHowToPlay::eLesson;
  for (Lesson at : {Lesson::Colors, Lesson::Dark, Lesson::Mix, Lesson::Layers, Lesson::Reset, Lesson::Item}) {
    SCOPED_TRACE(static_cast<int>(at));
    GameStateManager::PopAll();
    GameStateManager::PushGameState(eGameStateType::HowToPlay);
    auto* tutorial = GameStateManager::GetActiveGameState<game::GameStateHowToPlay>();
    ASSERT_NE(tutorial, nullptr);
    // Every dummy down at once moves the script on, lesson by lesson.
    ASSERT_TRUE(Until(
        [&] {
          if (tutorial->lesson() == at && Spawner()->ActiveEnemyCount() > 0) return true;
          // The reset lesson moves on once the sheep is black.
          if (tutorial->lesson() == Lesson::Reset && at != Lesson::Reset) Sheep()->ResetColorSliders();
          for (const auto& e : std::vector<eng::Ref<game::Enemy>>(Spawner()->living()))
            if (e && tutorial->lesson() != at) e->Kill(game::Enemy::eDeathType::Normal);
          return false;
        },
        1200));
    game::InventoryButtonController* slot = game::GameRoot::HUD()->itemButtons.front().get();
    const eng::Vec3 slotScale = slot->gameObject()->localScale();
    if (at == Lesson::Item) {
      // The item is gathered and its slot pulses before Back.
      eng::Ref<game::ItemBase> item = Spawner()->items().allItems().back();
      ASSERT_TRUE(Until([&] { return item && item->HasLanded(); }, 240));
      TapAt(game::GameRoot::CameraMain()->WorldToScreen(item->gameObject()->position()));
      ASSERT_TRUE(Until([&] { return slot->gameObject()->GetBehaviour<eng::TweenScale>() != nullptr; }, 120));
      Frames(10);
    } else {
      Frames(40);
    }
    Press(eng::KeyEscape);
    ASSERT_TRUE(Until([&] { return StackIs({eGameStateType::MainMenu}); }, 240));
    Step();
    EXPECT_EQ(slot->gameObject()->GetBehaviour<eng::TweenScale>(), nullptr) << "the slot still pulses";
    Frames(120);
    EXPECT_EQ(Spawner()->ActiveEnemyCount(), 0) << "the script went on spawning after Back";
    if (at == Lesson::Item) { EXPECT_EQ(slot->gameObject()->localScale(), slotScale); }
    EXPECT_TRUE(Spawner()->items().allItems().empty() || !Spawner()->items().allItems().back() ||
                Spawner()->items().allItems().back()->gathered())
        << "the lesson's item lies on after the lesson";

    // The next run shows every button the lessons slid away, and fires on Space.
    StartRun(eGameStateType::Challenge);
    ASSERT_TRUE(Until([&] { return !game::Utilities::AreTweensActive(game::GameRoot::HUD()->gameObject()); }, 120));
    Frames(20);
    const eng::Vec2 screen = session.scene().screenSize();
    for (const char* b : {"ColorButtons/ButtonR", "ColorButtons/ButtonHalf", "ResetGroup/ResetButton"}) {
      const eng::Vec2 onScreen =
          game::GameRoot::UICameraMain()->UIToScreen(Find(std::string("PanelPlay/") + b)->position());
      EXPECT_TRUE(onScreen.x > 0 && onScreen.x < screen.x && onScreen.y > 0 && onScreen.y < screen.y)
          << b << " is off the screen";
    }
    Press(eng::KeySpace);
    EXPECT_TRUE(BeamOn()) << "the sheep cannot fire after leaving the tutorial";
    ASSERT_TRUE(Until([&] { return !BeamOn(); }, 240));
  }
}

// What the prompt asks for, by the sheep's colour and the colour to make.
TEST_F(TutorialPractice, PromptTextsForOneTwoAndThreeComponentColours) {
  StartRun(eGameStateType::Challenge);
  game::HowToPlayController* prompt = Prompt();
  ShowPromptOverADummy();
  ASSERT_TRUE(prompt->hasStarted());
  const game::ColorMap* palette = game::ColorMap::Instance();
  struct Case {
    const char* have;
    const char* want;
    const char* text;       // what the prompt must say
    const char* arrow;      // the swipe arrow that shows, or none
    bool resetPulses;
    bool keyboard;
    const char* keys;       // the key hint a keyboard player gets
  };
  const Case cases[] = {
      {"Black", "Red", "HOLD [FF0000]RED[-] and [AAAAAA][FFFFFF]BRIGHT[-][-]", nullptr, false, false, nullptr},
      {"Red", "Dark Red", "HOLD [FF0000]RED[-] and [AAAAAA][AAAAAA]DARK[-][-]", nullptr, false, true, "KEY 2"},
      {"Black", "Yellow", "[EEEEEE]HOLD [AAAAAA][FFFFFF]BRIGHT[-][-] and SWIPE over [FF0000]RED[-] [00FF00]GREEN[-]",
       "SwipeArrowYellow", false, true, "KEYS 3 6"},
      {"Red", "Yellow", "HOLD [00FF00]GREEN[-] and [AAAAAA][FFFFFF]BRIGHT[-][-]", nullptr, false, false, nullptr},
      {"Black", "White", "SWIPE over [FF0000]RED[-] [00FF00]GREEN[-] [0000FF]BLUE[-]", "SwipeArrowL", false, false, nullptr},
      {"Black", "Magenta", "SWIPE over [FF0000]RED[-] [0000FF]BLUE[-]", "SwipeArrowMagenta", false, false, nullptr},
      {"Green", "Red", "Whoops, TAP the [AAAAAA]X[-] button", nullptr, true, true, "or PRESS 4"},
      {"Red", "Red", "TAP on Tufton to fire!", nullptr, false, true, "SPACE"},
      {"Black", "Black", "By default Tufton is [AAAAAA]BLACK[-]. Just TAP on Tufton to fire!", nullptr, false, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.have) + " -> " + c.want);
    const game::ColorPair* have = palette->FindColorPairByName(c.have);
    const game::ColorPair* want = palette->FindColorPairByName(c.want);
    ASSERT_TRUE(have && want);
    // The last input decides whether keys are named: a key press, or a finger on the field.
    if (c.keyboard) {
      Press('0');
    } else {
      Step([] { eng::Input::PointerDown(5, {640, 330}); });
      Step([] { eng::Input::PointerUp(5, {640, 330}); });
    }
    Sheep()->SetTrueColor(have->input);
    prompt->UpdateText(Sheep(), *want);
    const std::string text = prompt->CurrentText();
    EXPECT_NE(text.find(c.text), std::string::npos) << text;
    if (c.keys) EXPECT_NE(text.find(c.keys), std::string::npos) << text;
    else EXPECT_EQ(text.find("PRESS"), std::string::npos) << text;
    for (auto* arrow : {prompt->SwipeArrowL.get(), prompt->SwipeArrowYellow.get(), prompt->SwipeArrowCyan.get(),
                        prompt->SwipeArrowMagenta.get()})
      EXPECT_EQ(arrow->gameObject()->activeSelf(), c.arrow && arrow->gameObject()->name() == c.arrow)
          << arrow->gameObject()->name();
    ASSERT_EQ(prompt->resetButtons().size(), 1u);
    EXPECT_EQ(prompt->resetButtons()[0].pulse && prompt->resetButtons()[0].pulse->enabled(), c.resetPulses);
    // A one-component prompt pulses that colour button and its highlight.
    if (std::string(c.want) == "Red" && std::string(c.have) == "Black") {
      EXPECT_TRUE(prompt->componentButtons()[0].pulse && prompt->componentButtons()[0].pulse->enabled());
      EXPECT_TRUE(prompt->RedHighlight->gameObject()->activeSelf());
      EXPECT_TRUE(prompt->valueButtons()[1].pulse && prompt->valueButtons()[1].pulse->enabled());
      EXPECT_FALSE(prompt->valueButtons()[0].pulse && prompt->valueButtons()[0].pulse->enabled());
    }
    if (c.arrow) { EXPECT_FALSE(prompt->RedHighlight->gameObject()->activeSelf()); }
  }
}

// When a run shows the prompt: a near wolf only in Easy, a practice dummy in every mode,
// never while paused.
TEST_F(TutorialPractice, RunsShowThePromptForNearWolvesInEasyAndForDummiesEverywhere) {
  struct Case {
    eGameStateType mode;
    bool dummy;
    bool paused;
    bool shown;
  };
  const Case cases[] = {
      {eGameStateType::Easy, false, false, true},       {eGameStateType::Challenge, false, false, false},
      {eGameStateType::Insanity, false, false, false},  {eGameStateType::Challenge, true, false, true},
      {eGameStateType::Easy, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(game::ToString(c.mode)) + (c.dummy ? " dummy" : " wolf") + (c.paused ? " paused" : ""));
    StartRun(c.mode);
    ASSERT_TRUE(Until([&] { return !game::Utilities::AreTweensActive(game::GameRoot::HUD()->gameObject()); }, 120));
    // A wolf standing a little way in front of the sheep, well inside Easy's prompt distance.
    const float x = Sheep()->gameObject()->position().x + 250;
    game::Enemy* wolf = c.dummy ? Spawner()->SpawnDummyWolf(0.3f, {0, 1, 0, 1})
                                : Spawner()->CreateEnemy(Spawner()->wolfTemplate.get(), {x, -230, 0});
    ASSERT_NE(wolf, nullptr);
    wolf->SetTrueColor({0, 1, 0, 1});
    wolf->minSpeed = wolf->maxSpeed = 0;
    if (!c.dummy) wolf->BeginMove(false);
    game::TimeManager::SetPaused(c.paused);
    Frames(3);
    EXPECT_EQ(Find("PanelHowToPlay")->activeSelf(), c.shown);
    if (c.shown) { EXPECT_NE(Prompt()->CurrentText().find("GREEN"), std::string::npos) << Prompt()->CurrentText(); }
    game::TimeManager::SetPaused(false);
    Spawner()->ShutDown();
  }
}

// After pad input the prompt names the pad's buttons instead of keys.
TEST_F(TutorialPractice, PromptNamesThePadsButtonsAfterPadInput) {
  StartRun(eGameStateType::Challenge);
  game::HowToPlayController* prompt = Prompt();
  ShowPromptOverADummy();
  ASSERT_TRUE(prompt->hasStarted());
  const game::ColorMap* palette = game::ColorMap::Instance();
  const struct {
    const char* have;
    const char* want;
    const char* buttons;
  } cases[] = {
      {"Red", "Dark Red", "KEY X+LB"},
      {"Black", "Yellow", "KEYS X+RB Y+RB"},
      {"Magenta", "Red", "or PRESS BACK[-]"},
      {"Red", "Red", "or PRESS A[-]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.have) + " -> " + c.want);
    Step([] { eng::Input::PadButtonDown(eng::PadX); });
    Step([] { eng::Input::PadButtonUp(eng::PadX); });
    Sheep()->SetTrueColor(palette->FindColorPairByName(c.have)->input);
    prompt->UpdateText(Sheep(), *palette->FindColorPairByName(c.want));
    const std::string text = prompt->CurrentText();
    EXPECT_NE(text.find(c.buttons), std::string::npos) << text;
  }
}

TEST_F(TutorialPractice, TheResetLessonAsksForResetOnlyWhileTheColourIsWrong) {
  StartRun(eGameStateType::Challenge);
  game::HowToPlayController* prompt = Prompt();
  ShowPromptOverADummy();
  const game::ColorPair* black = game::ColorMap::Instance()->FindColorPairByName("Black");
  prompt->SetResetTutorial(true);
  Sheep()->SetTrueColor({1, 0, 0, 1});
  prompt->UpdateText(Sheep(), *black);
  EXPECT_NE(prompt->CurrentText().find("PRESS RESET"), std::string::npos) << prompt->CurrentText();
  EXPECT_TRUE(prompt->resetButtons()[0].pulse->enabled());
  Sheep()->SetTrueColor({0, 0, 0, 1});
  prompt->UpdateText(Sheep(), *black);
  EXPECT_NE(prompt->CurrentText().find("TAP on Tufton to fire!"), std::string::npos) << prompt->CurrentText();
  EXPECT_FALSE(prompt->resetButtons()[0].pulse->enabled());
}

TEST_F(TutorialPractice, PracticeLocksPreselectsTheKillerAndAddsDummiesAfterClears) {
  game::GameRoot::killerColor() = game::ColorMap::Instance()->FindColorPairByName("Yellow")->input;
  GameStateManager::PopAll();
  GameStateManager::PushGameState(eGameStateType::Practice);
  game::PracticeController* practice = Practice();
  ASSERT_TRUE(Until([&] { return practice->dummy.get() != nullptr; }, 60));
  Frames(2);
  // The killer's colour is preselected, and the marker sits on its swatch.
  EXPECT_TRUE(game::ColorMap::ColorEqualityRGB(practice->dummyColor, {1, 1, 0, 1}));
  EXPECT_TRUE(game::ColorMap::ColorEqualityRGB(practice->dummy->TrueColor(), {1, 1, 0, 1}));
  eng::GameObject* yellow = practice->SwatchFor("Yellow");
  ASSERT_NE(yellow, nullptr);
  EXPECT_EQ(practice->selectionSprite->gameObject()->position().x, yellow->position().x);
  EXPECT_EQ(practice->swatches.size(), 26u);  // every colour but black
  EXPECT_EQ(practice->SwatchFor("Black"), nullptr);
  EXPECT_EQ(practice->unlockedColorPairs.size(), 9u);
  EXPECT_FALSE(Find("PanelPlay/ScoreBlock/Score")->GetBehaviour<eng::UILabel>()->enabled());

  // A locked colour: the lock shows, and touching it only says so.
  eng::GameObject* white = practice->SwatchFor("White");
  ASSERT_NE(white, nullptr);
  EXPECT_TRUE(white->FindChild("Locked")->activeSelf());
  EXPECT_FALSE(white->FindChild("Swatch")->activeSelf());
  eng::UIEventReceiver::SendClick(white);
  EXPECT_EQ(practice->explanationLabel->text, "NOT YET UNLOCKED!");
  EXPECT_TRUE(game::ColorMap::ColorEqualityRGB(practice->dummyColor, {1, 1, 0, 1}));

  // Each clear brings the dummy back, with one extra after the first and two after the second.
  const size_t expected[] = {2, 3, 3};
  for (size_t round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    for (const auto& e : std::vector<eng::Ref<game::Enemy>>(Spawner()->living()))
      if (e) e->Kill(game::Enemy::eDeathType::Normal);
    ASSERT_TRUE(Until([&] { return practice->streak == static_cast<int>(round) + 1; }, 60));
    ASSERT_TRUE(Until([&] { return Spawner()->ActiveEnemyCount() > 0; }, 10));
    EXPECT_EQ(static_cast<size_t>(Spawner()->ActiveEnemyCount()), expected[round]);
    EXPECT_EQ(practice->extraDummies.size(), expected[round] - 1);
  }
  // A new colour takes the main dummy along, and the extras go.
  eng::UIEventReceiver::SendClick(practice->SwatchFor("Blue"));
  EXPECT_EQ(practice->streak, 0);
  EXPECT_TRUE(practice->extraDummies.empty());
  EXPECT_TRUE(game::ColorMap::ColorEqualityRGB(practice->dummy->TrueColor(), {0, 0, 1, 1}));
  EXPECT_EQ(practice->explanationLabel->text, "BLUE");
  Frames(2);
  EXPECT_EQ(Spawner()->ActiveEnemyCount(), 1);

  // Back slides the HUD out, then the menu; the score display comes back.
  Press(eng::KeyEscape);
  ASSERT_TRUE(Until([&] { return StackIs({eGameStateType::MainMenu}); }, 120));
  EXPECT_TRUE(Find("PanelPlay/ScoreBlock/Score")->GetBehaviour<eng::UILabel>()->enabled());
  EXPECT_EQ(Spawner()->ActiveEnemyCount(), 0);
}

// The colour's name under the grid names the colour being practised: on entry (the
// killer's), after a tap, and again on the next entry, never the one chosen before.
TEST_F(TutorialPractice, PracticeNamesTheColourBeingPractisedOnEveryEntry) {
  auto enter = [&](const char* killer) {
    game::GameRoot::killerColor() = game::ColorMap::Instance()->FindColorPairByName(killer)->input;
    GameStateManager::PopAll();
    GameStateManager::PushGameState(eGameStateType::Practice);
    ASSERT_TRUE(Until([&] { return Practice()->dummy.get() != nullptr; }, 60));
    Frames(2);
  };
  enter("Blue");
  EXPECT_EQ(Practice()->explanationLabel->text, "BLUE");
  eng::UIEventReceiver::SendClick(Practice()->SwatchFor("Green"));
  EXPECT_EQ(Practice()->explanationLabel->text, "GREEN");
  Press(eng::KeyEscape);
  ASSERT_TRUE(Until([&] { return StackIs({eGameStateType::MainMenu}); }, 120));
  enter("Red");
  EXPECT_EQ(Practice()->explanationLabel->text, "RED");
}

// The prompt's words are read on its dark plate: a colour's name in dark markup (BLUE) is
// lightened against that plate, not drawn dark on dark.
TEST_F(TutorialPractice, ThePromptReadsItsColourNamesAgainstItsOwnPlate) {
  auto* label = Prompt()->explanationLabel.get();
  ASSERT_NE(label, nullptr);
  eng::GameObject* plate = label->gameObject()->parent()->FindChild("LabelBackground");
  ASSERT_NE(plate, nullptr);
  const eng::Color back = plate->GetBehaviour<eng::UISprite>()->color;
  EXPECT_GE(label->legibleOn.a, 1.0f) << "markup colours are drawn as they are";
  EXPECT_LT(std::abs(label->legibleOn.r - back.r) + std::abs(label->legibleOn.g - back.g) + std::abs(label->legibleOn.b - back.b),
            0.05f);
}

}  // namespace
