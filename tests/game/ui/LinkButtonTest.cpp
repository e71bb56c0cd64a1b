#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Frame.h"
#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "game/frame/GameStateManager.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UILabel.h"
#include "game/ui/LinkButton.h"
#include "game/ui/UIHideOnCreation.h"
#include "engine/ui/UIEventReceiver.h"
#include "tests/game/flow/RunSession.h"

namespace {

struct Links : ::testing::Test {
  eng::Scene scene;
  std::vector<std::string> opened;
  bool opens = true;  // whether the system's opener takes the link
  game::LinkButton* link = nullptr;
  void SetUp() override {
    scene.MakeCurrent();
    eng::Application::Of(scene).openUrl = [this](const std::string& u) {
      opened.push_back(u);
      return opens;
    };
    link = scene.CreateObject("Link")->AddBehaviour<game::LinkButton>();
    link->UrlForApp = "store://tufton";
    link->UrlForSite = "https://example.org/tufton";
    eng::RunFrame(scene, 1 / 60.0);
  }
  void TearDown() override {
    game::LinkButton::runsOnPhone = false;
  }
};

// On the desktop the site opens at once; there is no store app to try.
TEST_F(Links, DesktopOpensTheSiteStraightAway) {
  link->OnClick();
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/tufton"}));
}

// No browser took the link: the screen says so and shows the address to type in, for a
// while; a link that opens says nothing.
TEST_F(Links, ALinkNoBrowserTookIsShownWithItsAddress) {
  eng::GameObject* note = scene.CreateObject("Failed");
  link->failedLabel = eng::Ref<eng::UILabel>(note->AddBehaviour<eng::UILabel>());
  note->SetActive(false);
  link->failedSeconds = 2;
  link->OnClick();
  EXPECT_EQ(link->FailedMessage(), "");
  opens = false;
  link->OnClick();
  const std::string shown = link->FailedMessage();
  EXPECT_NE(shown.find("No browser opened"), std::string::npos) << shown;
  EXPECT_NE(shown.find("https://example.org/tufton"), std::string::npos) << shown;
  for (int i = 0; i < 150; ++i) eng::RunFrame(scene, 1 / 60.0);
  EXPECT_EQ(link->FailedMessage(), "") << "the message stays for good";
}

// On a phone the app link goes first; when the app takes over (the game goes to the
// background) the site is not opened, otherwise it is, a second later.
TEST_F(Links, PhoneTriesTheAppAndFallsBackOnlyWhenNothingTookOver) {
  game::LinkButton::runsOnPhone = true;
  for (bool appTookOver : {true, false}) {
    opened.clear();
    link->OnClick();
    EXPECT_EQ(opened, (std::vector<std::string>{"store://tufton"}));
    if (appTookOver)
      for (auto& cb : eng::Application::Of(scene).onFocus) cb(false);
    for (int i = 0; i < 75; ++i) eng::RunFrame(scene, 1 / 60.0);
    EXPECT_EQ(opened.size(), appTookOver ? 1u : 2u);
    for (auto& cb : eng::Application::Of(scene).onFocus) cb(true);
  }
}

// Outside its screens the object and its children are switched off on creation.
TEST(HideOnCreation, StaysOnlyOnTheListedScreens) {
  eng::Scene scene;
  scene.MakeCurrent();
  eng::GameObject* g = scene.CreateObject("Badge");
  g->SetActive(false);
  auto* hide = g->AddBehaviour<game::UIHideOnCreation>();
  hide->desiredGameStates = {game::eGameStateType::MainMenu};
  g->SetActive(true);  // nothing is focused: not the main menu
  EXPECT_FALSE(g->activeSelf());
}

// A long install path keeps the About message readable: the address breaks after its
// slashes onto lines the label prints at its own size, whole while three lines hold it; a
// longer one keeps its start and its end and leaves out the middle.
struct AboutOnTheMenu : testrun::RunSession {};

TEST_F(AboutOnTheMenu, ALongAddressBreaksOntoLinesPrintedAtTheLabelsOwnSize) {
  game::GameStateManager::PopAll();
  game::GameStateManager::PushGameState(game::eGameStateType::MainMenu);
  Frames(90);
  eng::Application::Hooks& app = eng::Application::Of(session.scene());
  app.openUrl = [](const std::string&) { return false; };
  const std::string deep = "file:///home/someone/Games/a-rather-long-folder-name/tufton/assets/about.html";
  std::string deeper = "file:///";
  for (int i = 0; i < 40; ++i) deeper += "folder" + std::to_string(i) + "/";
  deeper += "about.html";
  struct Case {
    const char* name;
    std::string address;
    bool whole;
  };
  const Case cases[] = {{"an installed game", "file:///opt/tufton/assets/about.html", true},
                        {"a deep folder", deep, true},
                        {"deeper than three lines hold", deeper, false}};
  eng::UILabel* label = Find("PanelMainMenu/AboutRoot/LinkFailed")->GetBehaviour<eng::UILabel>();
  ASSERT_NE(label, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app.address = [&c](const std::string&) { return c.address; };
    eng::UIEventReceiver::SendClick(Find("PanelMainMenu/AboutRoot/AboutButton"));
    Frames(5);
    ASSERT_TRUE(label->gameObject()->activeInHierarchy());
    EXPECT_FLOAT_EQ(label->PrintedFontSize(), static_cast<float>(label->fontSize)) << label->text;
    const std::string text = label->text;
    std::string shown = text.substr(text.find("file:"));
    shown.erase(std::remove(shown.begin(), shown.end(), '\n'), shown.end());
    if (c.whole) {
      EXPECT_EQ(shown, c.address);
    } else {
      EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 + game::LinkButton::cAddressLines - 1) << text;
      EXPECT_EQ(shown.rfind("file:///folder0/folder1/", 0), 0u) << shown;
      EXPECT_NE(shown.find("\u2026"), std::string::npos) << shown;
      EXPECT_EQ(shown.substr(shown.size() - 19), "folder39/about.html") << shown;
    }
  }
}

}  // namespace
