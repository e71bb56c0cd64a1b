#include "engine/services/ServiceScreens.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>
#include <ctime>

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Replays.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/UtcDate.h"
#include "engine/platform/Input.h"
#include "engine/render/Font.h"
#include "engine/render/TextFormat.h"
#include "engine/render/TextLayout.h"
#include "engine/services/LocalGamesService.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICollider.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIAssets.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIScrollArea.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UIWidget.h"

namespace eng {

namespace {

// Light text on the dark plate; the player's own rows in gold with dark text.
const Color kInk{0.17f, 0.20f, 0.25f, 1};
const Color kText{0.95f, 0.96f, 0.98f, 1};
const Color kMuted{0.68f, 0.72f, 0.78f, 1};
const Color kGold{1.0f, 0.88f, 0.48f, 1};
const Color kMine{1.0f, 0.90f, 0.55f, 1};
const Color kGreen{0.55f, 0.88f, 0.55f, 1};
// Faint tints laid over the dark fill: the low alpha lets it show through, so light text stays
// readable on them.
const Color kRow{1, 1, 1, 0.07f};
const Color kDone{1.0f, 0.86f, 0.45f, 0.22f};

constexpr float kPlateH = 680;

// Takes over the parent's layer, so a tree built through here stays on the layer of the object it
// hangs from. The position is relative to the parent.
GameObject* Node(GameObject* parent, const std::string& name, Vec3 pos) {
  GameObject* g = parent->scene()->CreateObject(name, parent);
  g->SetLayer(parent->layer());
  g->SetLocalPosition(pos);
  return g;
}

// A border above 0 makes the sprite sliced with that border on all four sides; at 0 the type and
// borders keep their defaults.
UISprite* Sprite(GameObject* parent, const std::string& name, Vec3 pos, const std::string& sprite, Vec2 size,
                 Color color, int depth, float border = 0) {
  GameObject* g = Node(parent, name, pos);
  UISprite* s = g->AddBehaviour<UISprite>();
  s->spriteName = sprite;
  s->size = size;
  s->color = color;
  s->depth = depth;
  if (border > 0) {
    s->spriteType = UISprite::Type::Sliced;
    s->borderLeft = s->borderRight = s->borderTop = s->borderBottom = border;
  }
  return s;
}

UILabel* Label(GameObject* parent, const std::string& name, Vec3 pos, const std::string& text, int fontSize,
               Color color, int depth, bool bold = false, UILabel::Alignment align = UILabel::Alignment::Center) {
  GameObject* g = Node(parent, name, pos);
  UILabel* l = g->AddBehaviour<UILabel>();
  l->markup = false;  // players' names are shown exactly as typed
  l->text = text;
  l->fontSize = fontSize;
  l->color = color;
  l->depth = depth;
  l->bold = bold;
  l->alignment = align;
  // The pivot moves to the aligned edge, so `pos` marks where the text starts or ends and columns
  // line up whatever the length of the text.
  if (align == UILabel::Alignment::Left) l->pivot = {0, 0.5f};
  if (align == UILabel::Alignment::Right) l->pivot = {1, 0.5f};
  return l;
}

}  // namespace

// Zero or a negative time stands for "no date" and gives an empty string, so callers can pass a
// record's time unchecked.
std::string ServiceScreens::FormatDate(int64_t when) {
  if (when <= 0) return "";
  const std::time_t t = static_cast<std::time_t>(when);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
  return buf;
}

std::string ServiceScreens::FormatScore(int64_t score) { return FormatGrouped(static_cast<long long>(score)); }

// Walks from this object up to the root, since one inactive ancestor is enough to hide everything
// under it. Close does not switch them off again.
void ServiceScreens::EnsureVisible() {
  // The screens live in a panel of the game's that may be hidden until needed.
  for (GameObject* g = gameObject(); g; g = g->parent())
    if (!g->activeSelf()) g->SetActive(true);
}

void ServiceScreens::ShowBoards(const std::string& boardId, bool allBoards) {
  screen_ = Screen::Boards;
  board_ = boardId;
  allBoards_ = allBoards;
  page_ = 0;
  Request();
  Rebuild();
}

void ServiceScreens::ShowScope(Scope scope) {
  scope_ = scope;
  page_ = 0;
  Request();
  Rebuild();
}

void ServiceScreens::ShowAchievements() {
  screen_ = Screen::Achievements;
  Request();
  Rebuild();
}

void ServiceScreens::Request() {
  const int asked = ++asked_;
  loaded_ = false;
  answer_ = {};
  boardData_ = {};
  dayPages_.clear();
  dayAnswers_ = 0;
  worldDayPages_.clear();
  worldAnswer_ = {};
  records_.clear();
  runs_.clear();
  if (!service || !service->IsAuthenticated()) return;
  auto self = Ref<ServiceScreens>(this);
  auto boardAnswer = [self, asked](const ServiceResult& r, LeaderboardPage page) {
    if (!self || self->asked_ != asked) return;
    self->loaded_ = true;
    self->answer_ = r;
    self->boardData_ = std::move(page);
    self->Rebuild();
  };
  const bool world = service->HasWorldBoards() && scope_ != Scope::Local;
  const LeaderboardDefinition* def = service->FindBoard(board_);
  if (screen_ == Screen::Boards && def && def->period == "day") {
    // Each of the last thirty days is a board of its own; the screen is made once all answered.
    const int64_t today = utc::DayOfUtcSeconds(service->clock ? service->clock() : 0);
    const std::string base = def->id;
    AskRun(DayBoardId(base, today));
    AskRun(DayBoardId(base, today - 1));
    for (int back = 0; back < cDaysShown; ++back)
      service->LoadScores(DayBoardId(base, today - back), 1,
                          [self, asked, day = today - back](const ServiceResult& r, LeaderboardPage page) {
                            if (!self || self->asked_ != asked) return;
                            if (!r.ok() && self->answer_.ok()) self->answer_ = r;
                            self->dayPages_[day] = std::move(page);
                            if (++self->dayAnswers_ < cDaysShown) return;
                            self->loaded_ = true;
                            self->Rebuild();
                          });
    if (service->HasWorldBoards()) {
      // The world's place on each day, once today's answered; answers come in the order
      // asked, so the screen is made again for yesterday's box and once the oldest is in.
      auto worldDay = [self, asked](int64_t day, const ServiceResult& r, LeaderboardPage page) {
        if (!self || self->asked_ != asked) return false;
        if (!r.ok()) {
          if (self->worldAnswer_.ok()) self->worldAnswer_ = r;
        } else {
          self->worldDayPages_[day] = std::move(page);
        }
        return r.ok();
      };
      service->LoadWorldScores(
          DayBoardId(base, today), BoardPeriod::Today, 1,
          [self, asked, worldDay, base, today](const ServiceResult& r, LeaderboardPage page) {
            const bool ok = worldDay(today, r, std::move(page));
            if (!self || self->asked_ != asked) return;
            for (int back = 1; ok && back < cDaysShown; ++back)
              self->service->LoadWorldScores(
                  DayBoardId(base, today - back), BoardPeriod::Today, 1,
                  [self, asked, worldDay, back, day = today - back](const ServiceResult& older, LeaderboardPage olderPage) {
                    worldDay(day, older, std::move(olderPage));
                    if (self && self->asked_ == asked && self->loaded_ && (back == 1 || back == cDaysShown - 1))
                      self->Rebuild();
                  });
            if (self->loaded_) self->Rebuild();
          });
    }
  } else if (screen_ == Screen::Boards && world)
    service->LoadWorldScores(board_,
                             scope_ == Scope::Today      ? BoardPeriod::Today
                             : scope_ == Scope::ThisWeek ? BoardPeriod::ThisWeek
                                                         : BoardPeriod::AllTime,
                             cRowsPerPage, boardAnswer);
  else if (screen_ == Screen::Boards) {
    service->LoadScores(board_, LocalGamesService::cBoardSize, boardAnswer);
    AskRun(board_);
  }
  else if (screen_ == Screen::Achievements)
    service->LoadAchievements([self, asked](const ServiceResult& r, std::vector<AchievementRecord> list) {
      if (!self || self->asked_ != asked) return;
      self->loaded_ = true;
      self->answer_ = r;
      self->records_ = std::move(list);
      self->Rebuild();
    });
}

void ServiceScreens::AskRun(const std::string& board) {
  // Only where whoever runs the game can play a replay in it.
  if (!Replays::CanWatch()) return;
  service->LoadReplay(board, "best", [self = Ref<ServiceScreens>(this), asked = asked_, board](const ServiceResult& r,
                                                                                              std::vector<uint8_t> bytes) {
    if (!self || self->asked_ != asked || !r.ok() || bytes.empty()) return;
    self->runs_[board] = std::move(bytes);
    if (self->loaded_) self->Rebuild();
  });
}

void ServiceScreens::WatchOwnButton(GameObject* parent, Vec3 pos, Vec2 size, const std::string& board,
                                    const std::string& text) {
  UISprite* s = Sprite(parent, "WatchOwnButton", pos, buttonSprite, size, {1, 1, 1, 1}, 10, 24);
  s->gameObject()->AddBehaviour<UICollider>();
  UIButton* b = s->gameObject()->AddBehaviour<UIButton>();
  b->onClick.push_back([self = Ref<ServiceScreens>(this), board] {
    if (!self) return;
    auto it = self->runs_.find(board);
    std::string error;
    if (it != self->runs_.end() && !Replays::Watch(it->second, {}, &error))
      Log::Warning("ServiceScreens: cannot watch the run of " + board + ": " + error);
  });
  Label(s->gameObject(), "Label", {0, 2, 0}, text, 22, kInk, 11, true);
}

void ServiceScreens::Close() {
  screen_ = Screen::None;
  ++asked_;
  if (root_) gameObject()->scene()->Destroy(root_.get());
  root_.reset();
}

bool ServiceScreens::Press(const std::string& buttonName) {
  if (!root_) return false;
  UIButton* found = nullptr;
  root_->Walk(false, [&](GameObject* g) {
    // An object with the right name but no button leaves `found` null, so the search goes on past
    // it.
    if (g->name() == buttonName) found = g->GetBehaviour<UIButton>();
    return found == nullptr;
  });
  if (!found) return false;
  // The click may close or rebuild the screen and destroy this button, so `found` is not touched
  // afterwards. The true returned means the button was found, not that its action changed
  // something.
  found->OnClick();
  return true;
}

void ServiceScreens::Update() {
  if (screen_ != Screen::None && Input::GetKeyDown(KeyEscape)) {
    Input::Consume(KeyEscape);
    Close();
  }
  // A phone turned, or a window resized, past where the plate fits: laid out again.
  if (screen_ != Screen::None && !(FitNow() == fit_)) Rebuild();
  if (!notice_) {
    if (!pendingNotices_.empty()) ShowNextNotice();
    return;
  }
  // Slides down, waits, slides back up; real time, so it runs while the game is paused.
  noticeTime_ += Time::unscaledDeltaTime();
  const float total = 2 * cNoticeSlide + cNoticeHold;
  const float in = std::min(1.0f, noticeTime_ / cNoticeSlide);
  const float out = std::clamp((noticeTime_ - cNoticeSlide - cNoticeHold) / cNoticeSlide, 0.0f, 1.0f);
  const float shown = in * in * (3 - 2 * in) * (1 - out * out * (3 - 2 * out));
  // Screens slide in under it too: it moves on when something comes to lie under it.
  noticeSpot_ = NoticeSpot(noticeSpot_);
  notice_->SetLocalPosition({noticeSpot_.x, noticeSpot_.y + cNoticeDrop * (1 - shown), 0});
  if (UIPanel* p = notice_->GetBehaviour<UIPanel>()) p->alpha = shown;
  if (noticeTime_ >= total) {
    gameObject()->scene()->Destroy(notice_.get());
    notice_.reset();
  }
}

void ServiceScreens::AnnounceUnlocked(const AchievementDefinition& def) {
  pendingNotices_.push_back({def, "Achievement unlocked", true});
  EnsureVisible();
  if (!notice_) ShowNextNotice();
}

void ServiceScreens::AnnounceArrived(const std::vector<AchievementDefinition>& defs) {
  if (defs.empty()) return;
  Notice n{defs.front(), cArrivedHeading, false};
  if (defs.size() > 1) n.def.title = std::to_string(defs.size()) + " achievements";
  pendingNotices_.push_back(n);
  EnsureVisible();
  if (!notice_) ShowNextNotice();
}

void ServiceScreens::ShowNextNotice() {
  if (pendingNotices_.empty()) return;
  const Notice shown = pendingNotices_.front();
  const AchievementDefinition& def = shown.def;
  pendingNotices_.pop_front();
  noticeSpot_ = NoticeSpot({0, 310});
  GameObject* n = Node(gameObject(), "Notice", {noticeSpot_.x, noticeSpot_.y + cNoticeDrop, 0});
  UIPanel* panel = n->AddBehaviour<UIPanel>();
  panel->depth = cPanelDepth + 1;
  panel->alpha = 0;
  // No collider anywhere in it: touches go on to the game.
  const float half = cNoticeSize.x / 2;
  Sprite(n, "Plate", {0, 0, 0}, plateSprite, cNoticeSize, {1, 1, 1, 0.96f}, 1, 36);
  Sprite(n, "Icon", {-half + 50, 0, 0}, def.icon, {68, 68}, {1, 1, 1, 1}, 2);
  // The heading stays readable on a phone's small screen too.
  Label(n, "Heading", {-half + 96, 19, 0}, shown.heading, 23, kMuted, 3, false, UILabel::Alignment::Left);
  UILabel* title = Label(n, "Title", {-half + 96, -14, 0}, def.title, 28, kGold, 3, true, UILabel::Alignment::Left);
  title->maxWidth = cNoticeSize.x - 96 - 24;
  notice_ = Ref<GameObject>(n);
  noticeTime_ = 0;
  if (shown.chime && !noticeSound.empty()) Audio::PlayOneShot(noticeSound, 1.0f);
}

std::vector<float> ServiceScreens::NoticeCover(const std::vector<Vec2>& spots) const {
  // What the notice must not hide, in world units: every control that can be seen (by
  // far the worst to cover, since it takes no touches and the player could not tell what
  // is under it), then every visible text; nothing of these screens' own.
  struct Box {
    Rect r;
    float weight;
  };
  std::vector<Box> keep;
  auto ours = [this](const GameObject* g) {
    for (; g; g = g->parent())
      if (g == gameObject()) return true;
    return false;
  };
  auto seen = [](const GameObject* g) {
    for (UIWidget* w : g->GetBehavioursInChildren<UIWidget>())
      if (w->enabled() && w->FinalAlpha() > 0.05f) return true;
    return false;
  };
  auto world = [](const GameObject* g, const Rect& r) {
    const Affine2& m = g->DrawMatrix();
    const Vec2 a = m.Apply({r.x, r.y}), b = m.Apply({r.x + r.w, r.y + r.h});
    return Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
  };
  Scene* scene = gameObject()->scene();
  for (Behaviour* b : scene->Enabled(BehaviourKind::UICollider)) {
    auto* c = static_cast<UICollider*>(b);
    Rect box;
    if (!c->gameObject()->activeInHierarchy() || ours(c->gameObject()) || !c->LocalBox(box) || !seen(c->gameObject())) continue;
    keep.push_back({world(c->gameObject(), box), 1000});
  }
  for (UILabel* l : scene->FindBehaviours<UILabel>())
    if (l->enabled() && l->FinalAlpha() > 0.05f && !l->text.empty() && !ours(l->gameObject()))
      keep.push_back({world(l->gameObject(), l->LocalRect()), 1});
  std::vector<float> out;
  for (Vec2 s : spots) {
    const Rect r = world(gameObject(), {s.x - cNoticeSize.x / 2, s.y - cNoticeSize.y / 2, cNoticeSize.x, cNoticeSize.y});
    float covered = 0;
    for (const Box& k : keep) {
      const float w = std::min(r.x + r.w, k.r.x + k.r.w) - std::max(r.x, k.r.x);
      const float h = std::min(r.y + r.h, k.r.y + k.r.h) - std::max(r.y, k.r.y);
      if (w > 0 && h > 0) covered += w * h * k.weight;
    }
    out.push_back(covered);
  }
  return out;
}

Vec2 ServiceScreens::NoticeSpot(Vec2 now) const {
  // The first of these places that covers least (the top of the screen's middle first);
  // where it stands now, unless another covers less.
  static const std::vector<Vec2> spots = {{0, 310}, {0, 200}, {420, 150}, {-420, 150},
                                          {0, 90},  {0, -20}, {420, -20}, {-420, -20}};
  std::vector<Vec2> all = spots;
  all.insert(all.begin(), now);
  const std::vector<float> cover = NoticeCover(all);
  size_t best = 0;
  for (size_t i = 1; i < all.size(); ++i)
    if (cover[i] < cover[best]) best = i;
  return all[best];
}

ServiceScreens::Fit ServiceScreens::FitNow() const {
  Fit fit;
  const UIRoot* root = UIRoot::Find(gameObject());
  const Scene* scene = gameObject()->scene();
  if (!root || !scene) return fit;
  // CSS pixels per unit of these screens: the root's pixels per unit, times our own scale under it.
  auto unit = [](const GameObject* g) {
    const Vec3 a = g->TransformPoint({0, 0, 0}), b = g->TransformPoint({0, 1, 0});
    return std::hypot(b.x - a.x, b.y - a.y);
  };
  const float own = unit(gameObject()) / std::max(1e-6f, unit(root->gameObject()));
  const float cssPerUnit = root->pixelsPerUnit() / scene->pixelsPerCss() * own;
  if (cssPerUnit >= cReadableCss - 1e-4f || own <= 0) return fit;
  // Grown until the smallest letters and buttons are of a finger's size, the plate takes the
  // whole screen, and what no longer fits on it scrolls.
  fit.compact = true;
  fit.scale = cGrownCss / cssPerUnit;
  fit.w = std::min(1400.0f, (root->activeWidth() / own - 24) / fit.scale);
  fit.h = (root->activeHeight() / own - 24) / fit.scale;
  return fit;
}

std::string ServiceScreens::Wrap(const std::string& text, int fontSize, bool bold, float width) const {
  Scene* scene = gameObject()->scene();
  Font* font = scene ? UIAssets::Of(*scene).GetFont(fontSize, bold) : nullptr;
  if (!font || width <= 0) return text;
  std::string out, line;
  size_t at = 0;
  while (at <= text.size()) {
    size_t space = text.find(' ', at);
    if (space == std::string::npos) space = text.size();
    const std::string word = text.substr(at, space - at);
    const std::string longer = line.empty() ? word : line + " " + word;
    if (line.empty() || TextLayout::Measure(*font, longer, false).x <= width) {
      line = longer;
    } else {
      out += line + "\n";
      line = word;
    }
    at = space + 1;
  }
  return out + line;
}

GameObject* ServiceScreens::Column(GameObject* plate, float top, float bottom) {
  const float viewH = std::max(40.0f, top - bottom);
  GameObject* area = Node(plate, "List", {0, (top + bottom) / 2, 0});
  UIPanel* clip = area->AddBehaviour<UIPanel>();
  clip->depth = cPanelDepth;  // the rows keep their draw order among the plate's
  UIScrollArea* scroll = area->AddBehaviour<UIScrollArea>();
  scroll->viewSize = {fit_.w - 40, viewH};
  scroll->step = 76;
  GameObject* column = Node(area, "Column", {0, viewH / 2, 0});
  scroll->content = Ref<GameObject>(column);
  list_ = Ref<UIScrollArea>(scroll);
  return column;
}

void ServiceScreens::EndColumn(float height) {
  if (UIScrollArea* s = list_.get()) {
    s->contentHeight = height;
    s->Fit();
  }
}

float ServiceScreens::TitleRow(GameObject* plate, const std::string& title) {
  const float top = fit_.h / 2;
  if (!Narrow()) {
    Label(plate, "Title", {0, top - 52, 0}, title, 40, kText, 5, true);
    return top - 120;
  }
  // Upright the close button has the top row to itself.
  UILabel* l = Label(plate, "Title", {0, top - 130, 0}, title, 36, kText, 5, true);
  l->maxWidth = fit_.w - 60;
  return top - 200;
}

void ServiceScreens::Rebuild() {
  if (root_) gameObject()->scene()->Destroy(root_.get());
  root_.reset();
  list_.reset();
  if (screen_ == Screen::None) return;
  EnsureVisible();
  fit_ = FitNow();
  GameObject* root = Node(gameObject(), screen_ == Screen::Boards ? "Leaderboards" : "Achievements", {0, 0, 0});
  UIPanel* panel = root->AddBehaviour<UIPanel>();
  panel->depth = cPanelDepth;
  // Dims the game and takes every touch that misses the screen's own buttons.
  UISprite* shade = Sprite(root, "Shade", {0, 0, 0}, "", {8000, 8000}, {0.04f, 0.05f, 0.08f, 0.86f}, 0);
  shade->gameObject()->AddBehaviour<UICollider>();
  GameObject* plate = Node(root, "Plate", {0, 0, 0});
  plate->SetLocalScale({fit_.scale, fit_.scale, 1});
  const float W = fit_.w, H = fit_.h;
  // The plate's art lets the game show through; an opaque fill inside its rim does not.
  Sprite(plate, "Fill", {0, 0, 0}, "", {W - 24, H - 24}, {0.13f, 0.16f, 0.21f, 1}, 1);
  Sprite(plate, "Back", {0, 0, 0}, plateSprite, {W, H}, {1, 1, 1, 1}, 2, 36);

  UISprite* closeSprite = Sprite(plate, "CloseButton", {W / 2 - 95, H / 2 - 52, 0}, buttonSprite, {150, 60},
                                 {1, 1, 1, 1}, 10, 28);
  closeSprite->gameObject()->AddBehaviour<UICollider>();
  UIButton* close = closeSprite->gameObject()->AddBehaviour<UIButton>();
  // The buttons may outlive this behaviour (it can be removed from its object alone).
  close->onClick.push_back([self = Ref<ServiceScreens>(this)] {
    if (self) self->Close();
  });
  Label(closeSprite->gameObject(), "Label", {0, 2, 0}, "CLOSE", 24, kInk, 11, true);

  root_ = Ref<GameObject>(root);
  if (screen_ == Screen::Boards)
    BuildBoards(plate);
  else
    BuildAchievements(plate);
}

void ServiceScreens::BuildBoards(GameObject* plate) {
  const auto& boards = service ? service->boardCatalog() : std::vector<LeaderboardDefinition>{};
  const LeaderboardDefinition* def = service ? service->FindBoard(board_) : nullptr;
  const float W = fit_.w;
  const bool compact = fit_.compact, narrow = Narrow();
  float y = TitleRow(plate, allBoards_ ? "Leaderboards" : (def ? def->title + " leaderboard" : board_));

  // With a server: a tab for each period of the world's boards and one for this device's.
  const bool online = service && service->HasWorldBoards();
  if (!online) scope_ = Scope::Local;
  const struct {
    Scope scope;
    const char* title;
  } scopes[] = {{Scope::World, "World"}, {Scope::Today, "Today"}, {Scope::ThisWeek, "This week"}, {Scope::Local, "Local"}};
  // A board of days alone has no periods to pick: each of its days is shown with the world's place.
  const bool daysAlone = !allBoards_ && def && def->period == "day";
  const size_t boardTabs = allBoards_ ? boards.size() : 0, scopeTabs = online && !daysAlone ? std::size(scopes) : 0;
  struct Tab {
    std::string name, title;
    int fontSize;
    bool open;
    std::function<void()> click;
  };
  std::vector<Tab> boardRow, scopeRow;
  for (const auto& b : boards) {
    if (!allBoards_) break;
    const std::string id = b.id;
    boardRow.push_back({"Tab " + b.title, b.title, 24, b.id == board_, [self = Ref<ServiceScreens>(this), id] {
                          if (!self) return;
                          self->board_ = id;
                          self->page_ = 0;
                          self->Request();
                          self->Rebuild();
                        }});
  }
  for (size_t i = 0; i < scopeTabs; ++i) {
    const Scope scope = scopes[i].scope;
    scopeRow.push_back({std::string("Tab ") + scopes[i].title, scopes[i].title, 22, scope == scope_,
                        [self = Ref<ServiceScreens>(this), scope] {
                          if (self) self->ShowScope(scope);
                        }});
  }
  auto tab = [&](const Tab& t, float x, float ty, float w) {
    UISprite* s = Sprite(plate, t.name, {x, ty, 0}, buttonSprite, {w, compact ? 60.0f : 56.0f}, t.open ? kGold : Color{1, 1, 1, 1},
                         10, 28);
    s->gameObject()->AddBehaviour<UICollider>();
    s->gameObject()->AddBehaviour<UIButton>()->onClick.push_back(t.click);
    Label(s->gameObject(), "Label", {0, 2, 0}, t.title, t.fontSize, kInk, 11, true);
  };
  if (boardTabs + scopeTabs > 0) {
    // One row: the boards, a wider gap, the scopes; the open ones are lit.
    const float w = scopeTabs ? 150 : 240, gap = scopeTabs ? 12 : 20, split = boardTabs && scopeTabs ? 36 : 0;
    const float row = static_cast<float>(boardTabs + scopeTabs) * (w + gap) - gap + split;
    if (!compact || row <= W - 40) {
      float x = -row / 2 + w / 2;
      for (const Tab& t : boardRow) tab(t, x, y, w), x += w + gap;
      x += split;
      for (const Tab& t : scopeRow) tab(t, x, y, w), x += w + gap;
      y -= 56;
    } else {
      // Too many for one row of touch size: the boards' rows, then the scopes'.
      for (const std::vector<Tab>* group : {&boardRow, &scopeRow}) {
        const float least = group == &boardRow ? 200 : 150;
        const size_t per = std::max<size_t>(1, static_cast<size_t>((W - 40 + gap) / (least + gap)));
        for (size_t start = 0; start < group->size(); start += per) {
          const size_t n = std::min(per, group->size() - start);
          const float tw = std::min(240.0f, (W - 40 - gap * static_cast<float>(n - 1)) / static_cast<float>(n));
          float x = -(tw + gap) * static_cast<float>(n - 1) / 2;
          for (size_t i = start; i < start + n; ++i) tab((*group)[i], x, y, tw), x += tw + gap;
          y -= 72;
        }
      }
      y += 16;
    }
  } else {
    y -= 20;
  }

  auto message = [&](const std::string& text) {
    UILabel* l = Label(plate, "Message", {0, 0, 0}, compact ? Wrap(text, 28, false, W - 80) : text, 28, kText, 5);
    (void)l;
  };
  if (!service || !service->IsAuthenticated()) {
    message("Not signed in: scores cannot be shown.");
    return;
  }
  if (!loaded_ || !answer_.ok()) {
    message(loaded_ ? "Scores cannot be read just now: " + answer_.message : "Loading...");
    return;
  }
  if (def && def->period == "day") {
    BuildDayBoards(plate, *def, y);
    return;
  }
  const LeaderboardPage& data = boardData_;
  const bool world = online && scope_ != Scope::Local;
  const std::string me = world && data.hasLocalEntry ? data.localEntry.playerName : service->LocalUserName();
  // Upright there is no room for the date: the player's own row below still shows it.
  const bool dated = !world && !narrow;
  float xRank = -470, xName = -380, xScore = 250, xDate = 470;
  if (compact) {
    xRank = -W / 2 + 52, xName = xRank + 80, xDate = W / 2 - 52;
    xScore = dated ? xDate - 200 : xDate;
  }
  const float nameWidth = compact ? xScore - 150 - xName : 0;
  Label(plate, "HeadRank", {xRank, y, 0}, "RANK", 18, kMuted, 5, true, UILabel::Alignment::Left);
  Label(plate, "HeadName", {xName, y, 0}, "PLAYER", 18, kMuted, 5, true, UILabel::Alignment::Left);
  Label(plate, "HeadScore", {xScore, y, 0}, "SCORE", 18, kMuted, 5, true, UILabel::Alignment::Right);
  if (dated) Label(plate, "HeadDate", {xDate, y, 0}, "DATE", 18, kMuted, 5, true, UILabel::Alignment::Right);
  y -= 36;

  const int count = static_cast<int>(data.top.size());
  // On a small screen every row is on one list that scrolls, instead of pages.
  const int perPage = compact ? std::max(1, count) : cRowsPerPage;
  const int pages = std::max(1, (count + perPage - 1) / perPage);
  page_ = std::clamp(page_, 0, pages - 1);
  const float bottom = -fit_.h / 2;
  // The player's own row: taller upright, where its score and button go on a second line.
  const float mineH = narrow ? 124 : compact ? 60 : 44, mineY = bottom + (narrow ? 80 : 50);
  const float rowH = 38;
  GameObject* rows = plate;
  float rowY = y;
  if (compact) {
    rows = Column(plate, y + rowH / 2, mineY + mineH / 2 + 8);
    rowY = -rowH / 2;
  }
  if (count == 0)
    Label(plate, "Empty", {0, compact ? (y + mineY) / 2 : y - 120, 0},
          compact ? Wrap("No scores yet. Play a run and submit yours!", 26, false, W - 80)
                  : "No scores yet. Play a run and submit yours!",
          26, kMuted, 5);
  for (int i = page_ * perPage; i < std::min(count, (page_ + 1) * perPage); ++i) {
    const LeaderboardEntry& e = data.top[static_cast<size_t>(i)];
    // The world's boards may hold the same name twice: there the player's place decides.
    const bool mine = data.hasLocalEntry && (world ? e.rank == data.localEntry.rank && e.score == data.localEntry.score
                                                   : e.playerName == me);
    GameObject* row = Node(rows, "Row " + std::to_string(e.rank), {0, rowY, 0});
    Sprite(row, "Back", {0, 0, 0}, "", {W - 80, rowH - 4}, mine ? kMine : (i % 2 ? Color{1, 1, 1, 0} : kRow), 3);
    Label(row, "Rank", {xRank, 0, 0}, "#" + std::to_string(e.rank), 22, mine ? kInk : kText, 5, mine, UILabel::Alignment::Left);
    UILabel* name = Label(row, "Name", {xName, 0, 0}, e.playerName, 22, mine ? kInk : kText, 5, mine, UILabel::Alignment::Left);
    name->maxWidth = nameWidth;
    Label(row, "Score", {xScore, 0, 0}, FormatScore(e.score), 22, mine ? kInk : kText, 5, true, UILabel::Alignment::Right);
    if (dated)
      Label(row, "Date", {xDate, 0, 0}, FormatDate(e.submittedAt), 20, mine ? kInk : kMuted, 5, false, UILabel::Alignment::Right);
    rowY -= rowH;
  }
  if (compact) EndColumn(static_cast<float>(count) * rowH);

  // Paging, and the player's own best wherever it ranks.
  if (pages > 1) {
    auto pager = [&](const char* name, const char* text, float x, int step) {
      UISprite* s = Sprite(plate, name, {x, bottom + 110, 0}, buttonSprite, {170, 52}, {1, 1, 1, 1}, 10, 26);
      s->gameObject()->AddBehaviour<UICollider>();
      UIButton* b = s->gameObject()->AddBehaviour<UIButton>();
      b->onClick.push_back([self = Ref<ServiceScreens>(this), step] {
        if (!self) return;
        self->page_ += step;
        self->Rebuild();
      });
      b->SetIsEnabled(page_ + step >= 0 && page_ + step < pages);
      Label(s->gameObject(), "Label", {0, 2, 0}, text, 22, kInk, 11, true);
    };
    pager("PrevButton", "PREVIOUS", -200, -1);
    pager("NextButton", "NEXT", 200, +1);
    Label(plate, "PageLabel", {0, bottom + 110, 0},
          std::to_string(page_ * cRowsPerPage + 1) + "-" + std::to_string(std::min(count, (page_ + 1) * cRowsPerPage)) +
              " of " + std::to_string(count),
          22, kMuted, 5);
  }
  GameObject* mineRow = Node(plate, "YourBest", {0, mineY, 0});
  Sprite(mineRow, "Back", {0, 0, 0}, "", {W - 80, mineH}, kMine, 3);
  // Upright: the rank and name above, the score and the date or Watch below.
  const float line1 = narrow ? 28 : 0, line2 = narrow ? -28 : 0;
  if (world) {
    const char* period = scope_ == Scope::Today ? "today" : scope_ == Scope::ThisWeek ? "this week" : "of all time";
    const std::string text = data.hasLocalEntry ? "Your rank " + std::string(period) + ": #" +
                                                      std::to_string(data.localEntry.rank) + " of " + FormatScore(data.total) +
                                                      " with " + FormatScore(data.localEntry.score)
                                                : "No verified score of yours " + std::string(period) + " yet (" +
                                                      FormatScore(data.total) + (data.total == 1 ? " player)" : " players)");
    Label(mineRow, "Name", {0, 0, 0}, compact ? Wrap(text, 22, true, W - 120) : text, 22, kInk, 5, true);
  } else if (data.hasLocalEntry) {
    const LeaderboardEntry& e = data.localEntry;
    Label(mineRow, "Rank", {xRank, line1, 0}, "#" + std::to_string(e.rank), 22, kInk, 5, true, UILabel::Alignment::Left);
    UILabel* name =
        Label(mineRow, "Name", {xName, line1, 0}, "Your best: " + e.playerName, 22, kInk, 5, true, UILabel::Alignment::Left);
    if (compact) name->maxWidth = narrow ? W / 2 - 40 - xName : nameWidth;
    if (narrow)
      Label(mineRow, "Score", {xName, line2, 0}, FormatScore(e.score), 22, kInk, 5, true, UILabel::Alignment::Left);
    else
      Label(mineRow, "Score", {xScore, 0, 0}, FormatScore(e.score), 22, kInk, 5, true, UILabel::Alignment::Right);
    // The best run kept for the board takes the date's place: the row above shows the date.
    const float right = compact ? W / 2 - 46 : xDate;
    if (runs_.count(board_))
      WatchOwnButton(mineRow, {right - 65, line2, 0}, {130, compact ? 56.0f : 52.0f}, board_, "WATCH");
    else if (dated || narrow)
      Label(mineRow, "Date", {right, line2, 0}, FormatDate(e.submittedAt), 20, kInk, 5, false, UILabel::Alignment::Right);
  } else {
    const std::string text = "No score of yours here yet, " + me + ".";
    Label(mineRow, "Name", {0, 0, 0}, compact ? Wrap(text, 22, false, W - 120) : text, 22, kInk, 5);
  }
}

void ServiceScreens::BuildDayBoards(GameObject* plate, const LeaderboardDefinition& def, float y) {
  const int64_t today = utc::DayOfUtcSeconds(service->clock ? service->clock() : 0);
  const std::string me = service->LocalUserName();
  const float W = fit_.w;
  const bool compact = fit_.compact, narrow = Narrow();
  auto pageOf = [&](int64_t day) {
    auto it = dayPages_.find(day);
    return it != dayPages_.end() ? it->second : LeaderboardPage{};
  };
  // The world's page of a day, when the server gave one.
  auto worldOf = [&](int64_t day) -> const LeaderboardPage* {
    auto it = worldDayPages_.find(day);
    return it != worldDayPages_.end() ? &it->second : nullptr;
  };
  if (service->boardNote) {
    const std::string note = service->boardNote(def.id);
    if (!note.empty()) {
      UILabel* l = Label(plate, "Note", {0, y + 4, 0}, note, 24, kGold, 5, true);
      if (compact) l->maxWidth = W - 60;
    }
  }
  // On a small screen all below the note is one list that scrolls.
  GameObject* parent = plate;
  float top = y;
  if (compact) {
    parent = Column(plate, y - 20, -fit_.h / 2 + 20);
    top = 20;
  }
  const float left = -(W - 80) / 2;
  // Today and yesterday side by side (one above the other upright): the player's best and
  // rank, and the day's best.
  const bool buttons = Replays::CanWatch() && (!worldDayPages_.empty() || !runs_.empty());
  const float boxW = !compact ? 500 : narrow ? W - 60 : std::min(500.0f, (W - 70) / 2);
  const float boxH = !compact ? 150 : buttons ? 200 : 150;
  const float boxY = top - 104 + (compact ? 104 - 30 - boxH / 2 : 0);
  float below = boxY - boxH / 2;
  for (int back = 0; back < 2; ++back) {
    const int64_t day = today - back;
    const LeaderboardPage data = pageOf(day);
    const LeaderboardPage* world = worldOf(day);
    Vec3 at{back == 0 ? -265.0f : 265.0f, boxY, 0};
    if (compact) at = narrow ? Vec3{0, boxY - static_cast<float>(back) * (boxH + 16), 0}
                             : Vec3{(back == 0 ? -1.0f : 1.0f) * (boxW / 2 + 5), boxY, 0};
    below = std::min(below, at.y - boxH / 2);
    GameObject* box = Node(parent, back == 0 ? "Today" : "Yesterday", at);
    Sprite(box, "Back", {0, 0, 0}, "", {boxW, boxH}, data.hasLocalEntry ? kDone : kRow, 3);
    // Lines from the top, the buttons on a row of their own at the bottom on a small screen.
    const float yHead = compact ? boxH / 2 - 24 : 50, yScore = compact ? boxH / 2 - 64 : 8;
    const float yRank = compact ? boxH / 2 - 100 : -30, yBest = compact ? boxH / 2 - 128 : -56;
    const Vec3 myRun = compact ? Vec3{-boxW / 2 + 88, -boxH / 2 + 36, 0} : Vec3{boxW / 2 - 82, 8, 0};
    const Vec3 watch = compact ? Vec3{boxW / 2 - 88, -boxH / 2 + 36, 0} : Vec3{boxW / 2 - 82, -36, 0};
    const Vec2 buttonSize{140, compact ? 56.0f : 48.0f};
    Label(box, "Heading", {-boxW / 2 + 18, yHead, 0}, back == 0 ? "TODAY" : "YESTERDAY", 22, kMuted, 5, true,
          UILabel::Alignment::Left);
    Label(box, "Date", {boxW / 2 - 18, yHead, 0}, utc::FormatDate(day), 20, kMuted, 5, false, UILabel::Alignment::Right);
    if (data.hasLocalEntry) {
      Label(box, "Score", {-boxW / 2 + 18, yScore, 0}, "Your best  " + FormatScore(data.localEntry.score), 28, kText, 5, true,
            UILabel::Alignment::Left);
      // The world's place when the server ranks it (proven), else this device's.
      const bool ranked = world && world->hasLocalEntry;
      Label(box, "Rank", {-boxW / 2 + 18, yRank, 0},
            ranked ? "world rank #" + std::to_string(world->localEntry.rank) + " of " + std::to_string(world->total)
                   : "rank #" + std::to_string(data.localEntry.rank) + (world ? " on this device" : ""),
            22, kGold, 5, true, UILabel::Alignment::Left);
    } else {
      Label(box, "Score", {-boxW / 2 + 18, yScore, 0}, back == 0 ? "Not played yet" : "Not played", 26, kMuted, 5, false,
            UILabel::Alignment::Left);
    }
    // The day's best own run, kept on the day's board (the world's best has the button below).
    if (data.hasLocalEntry && runs_.count(DayBoardId(def.id, day)))
      WatchOwnButton(box, myRun, buttonSize, DayBoardId(def.id, day), "MY RUN");
    const LeaderboardPage& best = world && !world->top.empty() ? *world : data;
    const bool mine = world && !world->top.empty() ? world->hasLocalEntry && world->localEntry.rank == 1
                                                   : !best.top.empty() && best.top.front().playerName == me;
    if (!best.top.empty() && !mine) {
      UILabel* l = Label(box, "Best", {-boxW / 2 + 18, yBest, 0},
                         std::string(&best == world ? "world's best: " : "best: ") + best.top.front().playerName + "  " +
                             FormatScore(best.top.front().score),
                         18, kMuted, 5, false, UILabel::Alignment::Left);
      if (compact) l->maxWidth = boxW - 36;
    }
    // The world's best run of the day can be watched, where the game can show replays.
    if (world && !world->top.empty() && Replays::CanWatch()) {
      UISprite* s = Sprite(box, "WatchButton", watch, buttonSprite, buttonSize, {1, 1, 1, 1}, 10, 24);
      s->gameObject()->AddBehaviour<UICollider>();
      UIButton* b = s->gameObject()->AddBehaviour<UIButton>();
      b->onClick.push_back([self = Ref<ServiceScreens>(this), id = DayBoardId(def.id, day)] {
        if (self) self->WatchWorldBest(id);
      });
      Label(s->gameObject(), "Label", {0, 2, 0}, "WATCH", 22, kInk, 11, true);
    }
  }
  // The last thirty days, newest first, in three columns (fewer on a narrow screen).
  float listTop = below - 30;
  Label(parent, "LastDays", {left, listTop, 0}, "THE LAST 30 DAYS", 18, kMuted, 5, true, UILabel::Alignment::Left);
  std::string note;
  Color noteInk = kMuted;
  if (!watchError_.empty())
    note = watchError_, noteInk = kGold;
  else if (!worldAnswer_.ok())
    note = "World ranks cannot be read just now";
  else if (!worldDayPages_.empty())
    note = "rank of the world's players that day";
  if (!note.empty() && !narrow) {
    UILabel* l = Label(parent, "WorldNote", {-left, listTop, 0}, note, 18, noteInk, 5, false, UILabel::Alignment::Right);
    if (compact) l->maxWidth = W / 2 - 60;
  } else if (!note.empty()) {
    // Upright the note goes under the heading, on as many lines as it needs.
    const std::string lines = Wrap(note, 18, false, W - 80);
    listTop -= 26;
    UILabel* l = Label(parent, "WorldNote", {left, listTop, 0}, lines, 18, noteInk, 5, false, UILabel::Alignment::Left);
    l->pivot = {0, 1};
    listTop -= 22 * static_cast<float>(std::count(lines.begin(), lines.end(), '\n'));
  }
  listTop -= 30;
  const int columns = compact ? std::clamp(static_cast<int>((W - 40) / 340), 1, 3) : 3;
  const int rows = (cDaysShown + columns - 1) / columns;
  const float colW = compact ? std::min(340.0f, (W - 60) / static_cast<float>(columns)) : 340, rowH = compact ? 30.0f : 24.0f;
  for (int i = 0; i < cDaysShown; ++i) {
    const int64_t day = today - i;
    const LeaderboardPage data = pageOf(day);
    const int col = i / rows, row = i % rows;
    GameObject* line = Node(parent, "Day " + utc::FormatDate(day),
                            {left + static_cast<float>(col) * colW + colW / 2 - 10, listTop - static_cast<float>(row) * rowH, 0});
    if (data.hasLocalEntry) Sprite(line, "Back", {0, 0, 0}, "", {colW - 16, rowH - 2}, kDone, 3);
    const Color ink = data.hasLocalEntry ? kText : kMuted;
    Label(line, "Date", {-colW / 2 + 14, 0, 0}, utc::FormatDate(day), 17, ink, 5, false, UILabel::Alignment::Left);
    Label(line, "Score", {colW / 2 - 70, 0, 0}, data.hasLocalEntry ? FormatScore(data.localEntry.score) : "-", 17, ink, 5,
          data.hasLocalEntry, UILabel::Alignment::Right);
    const LeaderboardPage* world = worldOf(day);
    std::string rank = data.hasLocalEntry ? "#" + std::to_string(data.localEntry.rank) : "";
    if (world && world->hasLocalEntry)
      rank = "#" + std::to_string(world->localEntry.rank) + "/" + std::to_string(world->total);
    Label(line, "Rank", {colW / 2 - 14, 0, 0}, rank, 17, kGold, 5, false, UILabel::Alignment::Right);
  }
  if (compact) EndColumn(top - listTop + static_cast<float>(rows) * rowH - rowH / 2 + 10);
}

void ServiceScreens::WatchWorldBest(const std::string& dayBoard) {
  watchError_.clear();
  if (!service) return;
  service->LoadWorldReplay(dayBoard, [self = Ref<ServiceScreens>(this)](const ServiceResult& r, std::vector<uint8_t> bytes,
                                                                         LeaderboardEntry) {
    if (!self) return;
    std::string error = r.ok() ? "" : r.message;
    if (r.ok() && !Replays::Watch(std::move(bytes), {}, &error) && error.empty()) error = "it cannot be shown here";
    if (error.empty()) return;
    self->watchError_ = "The world's best run cannot be watched: " + error;
    self->Rebuild();
  });
}


void ServiceScreens::BuildAchievements(GameObject* plate) {
  const float W = fit_.w, H = fit_.h, top = H / 2;
  const bool compact = fit_.compact;
  const float countY = TitleRow(plate, "Achievements") + 20;
  if (!service) return;
  const std::vector<AchievementRecord>& records = records_;
  const auto& defs = service->achievementCatalog();
  int unlocked = 0;
  for (const auto& d : defs)
    for (const auto& r : records)
      if (r.id == d.id && r.completed) ++unlocked;
  const std::string count = !service->IsAuthenticated() ? std::string("Not signed in: progress cannot be shown.")
                            : !loaded_                   ? std::string("Loading...")
                            : !answer_.ok()              ? "Progress cannot be read just now: " + answer_.message
                                                         : std::to_string(unlocked) + " of " + std::to_string(defs.size()) + " unlocked";
  UILabel* countLabel = Label(plate, "Count", {0, countY, 0}, count, 22, kMuted, 5);
  if (compact) countLabel->maxWidth = W - 60;

  auto statusOf = [&](const AchievementDefinition& d, bool& done) {
    const AchievementRecord* rec = nullptr;
    for (const auto& r : records)
      if (r.id == d.id) rec = &r;
    done = rec && rec->completed;
    return done ? FormatDate(rec->unlockedAt)
           : rec && rec->percentCompleted > 0 ? std::to_string(static_cast<int>(rec->percentCompleted)) + "%"
                                              : "Locked";
  };
  auto cell = [&](GameObject* parent, const AchievementDefinition& d, Vec3 at, float cellW, float cellH,
                  const std::string& description, bool hangs) {
    bool done = false;
    const std::string status = statusOf(d, done);
    GameObject* c = Node(parent, "Achievement " + d.id, at);
    Sprite(c, "Back", {0, 0, 0}, "", {cellW, cellH}, done ? kDone : kRow, 3);
    const float iconSide = std::min(52.0f, cellH - 6);
    UISprite* icon = Sprite(c, "Icon", {-cellW / 2 + 34, 0, 0}, d.icon, {iconSide, iconSide}, {1, 1, 1, 1}, 4);
    if (!done) icon->color = {0.55f, 0.57f, 0.6f, 0.45f};  // greyed until earned
    const float titleY = hangs ? cellH / 2 - 20 : 12;
    UILabel* title = Label(c, "Title", {-cellW / 2 + 70, titleY, 0}, d.title, 20, done ? kGold : kText, 5, true,
                           UILabel::Alignment::Left);
    if (hangs) title->maxWidth = cellW - 70 - 110;
    UILabel* words = Label(c, "Description", {-cellW / 2 + 70, hangs ? cellH / 2 - 34 : -13, 0}, description, 15,
                           done ? kText : kMuted, 5, false, UILabel::Alignment::Left);
    if (hangs) words->pivot = {0, 1};
    Label(c, "Status", {cellW / 2 - 12, titleY, 0}, status, 15, done ? kGreen : kMuted, 5, done, UILabel::Alignment::Right);
  };

  if (!compact) {
    const int perColumn = static_cast<int>((defs.size() + 1) / 2);
    // Two columns of rows as tall as the plate has room for, up to the roomy height.
    const float pitch = std::min(66.0f, (kPlateH - 190) / static_cast<float>(std::max(1, perColumn)));
    const float cellW = 510, cellH = pitch - 4, colX[2] = {-262, 262};
    for (size_t i = 0; i < defs.size(); ++i) {
      const int col = static_cast<int>(i) / std::max(1, perColumn), row = static_cast<int>(i) % std::max(1, perColumn);
      cell(plate, defs[i], {colX[col], top - 123 - cellH / 2 - static_cast<float>(row) * pitch, 0}, cellW, cellH,
           defs[i].description, false);
    }
    return;
  }
  // A small screen: rows in reading order, two abreast where they fit, the descriptions on
  // as many lines as they need, on one list that scrolls.
  const int columns = W - 40 >= 2 * 480 + 14 ? 2 : 1;
  const float cellW = columns == 2 ? (W - 40 - 14) / 2 : W - 40, gap = 6;
  GameObject* column = Column(plate, countY - 22, -H / 2 + 20);
  float y = 0;
  for (size_t i = 0; i < defs.size(); i += static_cast<size_t>(columns)) {
    std::vector<std::string> words;
    size_t lines = 1;
    for (size_t k = i; k < std::min(defs.size(), i + static_cast<size_t>(columns)); ++k) {
      words.push_back(Wrap(defs[k].description, 15, false, cellW - 70 - 14));
      lines = std::max(lines, 1 + static_cast<size_t>(std::count(words.back().begin(), words.back().end(), '\n')));
    }
    const float cellH = 44 + 18 * static_cast<float>(lines);
    for (size_t k = 0; k < words.size(); ++k) {
      const float x = columns == 2 ? (k == 0 ? -1.0f : 1.0f) * (cellW / 2 + 7) : 0;
      cell(column, defs[i + k], {x, y - cellH / 2, 0}, cellW, cellH, words[k], true);
    }
    y -= cellH + gap;
  }
  EndColumn(-y);
}

}  // namespace eng
