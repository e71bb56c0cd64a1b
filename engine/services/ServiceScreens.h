#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/services/GamesService.h"

namespace eng {

class LocalGamesService;
class UIScrollArea;
class UIButton;
class UILabel;
class UISprite;

// The local games service's own screens over the game: a leaderboard (one board, or both
// with a tab each), the achievements, and the short "Achievement unlocked" notice. Built
// from the UI toolkit's panels, sprites, labels and buttons; Back/Escape or the close
// button closes a screen. The notice takes no touches.
class ServiceScreens : public Behaviour {
 public:
  enum class Screen { None, Boards, Achievements };
  // Which of a board's tables is shown: the world's by period (a service with a server),
  // or this device's own.
  enum class Scope { World, Today, ThisWeek, Local };
  static constexpr int cRowsPerPage = 10;
  static constexpr int cDaysShown = 30;  // a board kept per day shows this many days
  static constexpr float cNoticeSlide = 0.3f, cNoticeHold = 2.6f;  // real seconds
  // The notice's plate, and how far above its place it comes in from, fading in as it drops.
  static constexpr Vec2 cNoticeSize{400, 96};
  static constexpr float cNoticeDrop = 110;
  // The screens draw over every panel of the game.
  static constexpr int cPanelDepth = 60;
  // Below this many CSS pixels per unit their smallest letters (15 units) would read under
  // 12 CSS pixels: the plate then grows to this many and fills the screen, and its lists
  // scroll (a phone).
  static constexpr float cReadableCss = 0.8f, cGrownCss = 0.82f;

  LocalGamesService* service = nullptr;
  std::string plateSprite = "panel";
  std::string buttonSprite = "button";
  std::string noticeSound = "unlock";  // the sound bank's chime for an unlock notice

  // Handles Back/Escape before the screens below it see the key.
  int ExecutionOrder() const override { return -1900; }
  void Update() override;

  void ShowBoards(const std::string& boardId, bool allBoards);
  void ShowAchievements();
  void Close();
  void AnnounceUnlocked(const AchievementDefinition& def);
  // Achievements the player earned on another device, just come from the server: one
  // quiet notice (no chime) that names the one, or says how many.
  void AnnounceArrived(const std::vector<AchievementDefinition>& defs);
  static constexpr const char* cArrivedHeading = "Earned on another device";

  Screen current() const { return screen_; }
  const std::string& currentBoard() const { return board_; }
  Scope scope() const { return scope_; }
  void ShowScope(Scope scope);
  int page() const { return page_; }
  GameObject* screenRoot() const { return root_.get(); }
  GameObject* noticeRoot() const { return notice_.get(); }
  // The open screen's list that scrolls (on a small screen), or null.
  UIScrollArea* list() const { return list_.get(); }
  // Whether the open screen is laid out for a small screen.
  bool compact() const { return fit_.compact; }
  // Presses a button of the open screen by its object's name, as a tap would.
  bool Press(const std::string& buttonName);

  // "2026-12-23" (local date) for a time in seconds since the epoch.
  static std::string FormatDate(int64_t when);
  // "1,234,567".
  static std::string FormatScore(int64_t score);

 private:
  void Rebuild();
  // How the plate fits the screen as it stands: its size in its own units and its scale.
  struct Fit {
    bool compact = false;
    float scale = 1, w = 1100, h = 680;
    bool operator==(const Fit&) const = default;
  };
  Fit FitNow() const;
  bool Narrow() const { return fit_.compact && fit_.w < 800 && fit_.h > fit_.w; }  // an upright phone's plate
  // The screen's title; where the next row goes.
  float TitleRow(GameObject* plate, const std::string& title);
  // A list that scrolls between these heights of the plate: its column, to fill from 0 down,
  // then sized by EndColumn.
  GameObject* Column(GameObject* plate, float top, float bottom);
  void EndColumn(float height);
  // `text` broken at spaces onto lines no wider than `width` at that font.
  std::string Wrap(const std::string& text, int fontSize, bool bold, float width) const;
  // Asks the service for what the open screen shows; the screen is made again when it answers.
  void Request();
  void BuildBoards(GameObject* plate);
  void BuildAchievements(GameObject* plate);
  // A board kept per day: today and yesterday, then the last thirty days with the
  // player's score and rank on each.
  void BuildDayBoards(GameObject* plate, const LeaderboardDefinition& def, float y);
  // Fetches the world's best run of a day's board and watches it; why not, on the screen.
  void WatchWorldBest(const std::string& dayBoard);
  void ShowNextNotice();
  // Where the notice goes: of a few places (and `now`, where it is), the one that covers
  // least of the controls and texts on the screen as it stands, in the screens' units.
  Vec2 NoticeSpot(Vec2 now) const;
  std::vector<float> NoticeCover(const std::vector<Vec2>& spots) const;
  void EnsureVisible();

  Screen screen_ = Screen::None;
  std::string board_;
  Scope scope_ = Scope::World;
  bool allBoards_ = false;
  int page_ = 0;
  // What the service last answered for the open screen (`asked_` tells a stale answer).
  int asked_ = 0;
  bool loaded_ = false;
  ServiceResult answer_;
  LeaderboardPage boardData_;
  // A board kept per day: the page of each of the last thirty days (by day number) and
  // how many of them have answered.
  std::map<int64_t, LeaderboardPage> dayPages_;
  int dayAnswers_ = 0;
  // With a server, the world's page of each day (the player's rank of the day's total);
  // asked for once today's answered, so a server away costs one wait, not thirty.
  std::map<int64_t, LeaderboardPage> worldDayPages_;
  ServiceResult worldAnswer_;
  std::string watchError_;  // why the run asked to be watched cannot be
  std::vector<AchievementRecord> records_;
  // The player's own best run kept for a board shown (by board id): its Watch button plays it.
  std::map<std::string, std::vector<uint8_t>> runs_;
  void AskRun(const std::string& board);
  void WatchOwnButton(GameObject* parent, Vec3 pos, Vec2 size, const std::string& board, const std::string& text);
  Ref<GameObject> root_;
  Ref<UIScrollArea> list_;
  Fit fit_;
  Ref<GameObject> notice_;
  struct Notice {
    AchievementDefinition def;  // its icon and title
    std::string heading;
    bool chime = true;
  };
  std::deque<Notice> pendingNotices_;
  float noticeTime_ = 0;
  Vec2 noticeSpot_{0, 310};
};

}  // namespace eng
