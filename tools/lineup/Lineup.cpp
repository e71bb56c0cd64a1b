#include "tools/lineup/Lineup.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>

#include "app/GameSetup.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "game/color/ColorMap.h"
#include "game/combat/Enemy.h"
#include "game/combat/EnemyData.h"
#include "engine/render/SpriteAnimation.h"
#include "game/combat/Player.h"
#include "game/frame/GameStateManager.h"
#include "game/flow/GameStateNextRound.h"
#include "game/frame/GameRoot.h"
#include "game/spawning/EnemySpawner.h"

namespace lineup {

namespace {

// Where the body sits in the wolf's picture (wolf_walk_0.svg, 160 x 110, drawn 150 x 103
// with its feet at the object's place): the ellipse centred at 92, 58 with radii 44 and 22.
// The box keeps inside it, above the belly's shade and below the ridge of the back.
constexpr float kSpriteW = 150, kSpriteH = 103;
constexpr float kBodyX = (92.0f / 160 - 0.5f) * kSpriteW;
constexpr float kBodyY = (1 - 58.0f / 110) * kSpriteH;
constexpr float kBodyHalfW = 14, kBodyHalfH = 4;
// The whole ellipse, for the backdrop patches a walking body covers.
constexpr float kEllipseHalfW = 44.0f / 160 * kSpriteW, kEllipseHalfH = 22.0f / 110 * kSpriteH;

// Three rows of nine: the front, middle and back of the walking band. Each row stands a
// little right of the one in front, so that the body behind shows between the ears and
// the tail of the wolf in front of it.
constexpr int kPerRow = 9;
constexpr float kLeft = -420, kPitch = 128;
constexpr float kRowShift[3] = {0, 10, 20};
constexpr float kRowOffsetY[3] = {-game::EnemySpawner::maxOffsetY, 0, game::EnemySpawner::maxOffsetY};

struct Lineup : eng::SceneState {
  std::vector<eng::Ref<eng::GameObject>> wolves;
};

bool Top(game::eGameStateType k) {
  game::GameStateBase* s = game::GameStateManager::GetFocusedGameState();
  return s && s->GetGameStateType() == k;
}

PixelBox ToScreen(const eng::Camera& cam, eng::Vec2 centre, float halfW, float halfH) {
  const eng::Vec2 lo = cam.WorldToScreen({centre.x - halfW, centre.y - halfH, 0});
  const eng::Vec2 hi = cam.WorldToScreen({centre.x + halfW, centre.y + halfH, 0});
  PixelBox b;
  b.x = static_cast<int>(std::lround(lo.x));
  b.y = static_cast<int>(std::lround(lo.y));
  b.w = std::max(1, static_cast<int>(std::lround(hi.x)) - b.x);
  b.h = std::max(1, static_cast<int>(std::lround(hi.y)) - b.y);
  return b;
}

// The field as a run shows it, without the interface over it but with the vignette, and
// with no wolves of the run's own.
bool OnTheField(app::Session& session, std::string& error) {
  using game::eGameStateType;
  using game::GameStateManager;
  if (!Top(eGameStateType::Challenge)) {
    game::GameRoot::LastGameTypePlayed() = eGameStateType::Challenge;
    GameStateManager::PopAll();
    auto* round = dynamic_cast<game::GameStateNextRound*>(GameStateManager::CreateGameState(eGameStateType::NextRound));
    if (!round) {
      error = "no round state to start a run with";
      return false;
    }
    round->showInfoFirst = false;
    GameStateManager::PushGameStateList({round, GameStateManager::CreateGameState(eGameStateType::Challenge)});
    for (int i = 0; i < 600 && !Top(eGameStateType::Challenge); ++i) session.Frame();
    if (!Top(eGameStateType::Challenge)) {
      error = "the run did not start";
      return false;
    }
  }
  game::EnemySpawner* spawner = game::GameRoot::EnemySpawnerMain();
  if (!spawner) {
    error = "the scene has no spawner";
    return false;
  }
  spawner->ShutDown();
  spawner->KillAllEnemies();
  if (eng::GameObject* ui = session.scene().Find("/UI Root"))
    for (eng::GameObject* panel : ui->children())
      if (panel->name() != "PanelVignette") panel->SetActive(false);
  return true;
}

}  // namespace

bool Picture::Load(const std::string& pngPath, std::string& error) {
  SDL_Surface* loaded = IMG_Load(pngPath.c_str());
  if (!loaded) {
    error = pngPath + ": " + IMG_GetError();
    return false;
  }
  SDL_Surface* rgb24 = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
  SDL_FreeSurface(loaded);
  if (!rgb24) {
    error = pngPath + ": " + SDL_GetError();
    return false;
  }
  width = rgb24->w;
  height = rgb24->h;
  rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  for (int y = 0; y < height; ++y) {
    const auto* row = static_cast<const unsigned char*>(rgb24->pixels) + static_cast<ptrdiff_t>(y) * rgb24->pitch;
    std::copy(row, row + width * 3, rgb.begin() + static_cast<ptrdiff_t>(y) * width * 3);
  }
  SDL_FreeSurface(rgb24);
  return true;
}

Rgb Picture::At(int x, int y) const {
  x = std::clamp(x, 0, width - 1);
  y = std::clamp(height - 1 - y, 0, height - 1);
  const unsigned char* p = &rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
  return {p[0] / 255.0, p[1] / 255.0, p[2] / 255.0};
}

const std::vector<game::eBackground>& Backgrounds() {
  static const std::vector<game::eBackground> all = {game::eBackground::Field, game::eBackground::Forest,
                                                     game::eBackground::Peace, game::eBackground::War};
  return all;
}

std::string BackgroundFileName(game::eBackground b) {
  std::string name = game::BackgroundName(b);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

bool TakeLine(app::Session& session, game::eBackground background, const std::string& folder, Line& out,
              std::string& error) {
  out = Line{};
  out.background = background;
  out.name = BackgroundFileName(background);
  eng::Scene& scene = session.scene();
  Lineup& lineup = scene.State<Lineup>();
  for (auto& w : lineup.wolves)
    if (eng::GameObject* g = w.get()) scene.Destroy(g);
  lineup.wolves.clear();
  if (!OnTheField(session, error)) return false;
  game::BackgroundManager* backgrounds = game::GameRoot::BackgroundManagerMain();
  if (!backgrounds || !backgrounds->SwitchToImmediate(background)) {
    error = "cannot show the " + out.name + " background";
    return false;
  }
  const game::ColorMap* palette = game::ColorMap::Instance();
  game::EnemySpawner* spawner = game::GameRoot::EnemySpawnerMain();
  const eng::Camera* cam = game::GameRoot::CameraMain();
  if (!palette || !spawner || !cam || !spawner->wolfTemplate.get()) {
    error = "the scene lacks its palette, spawner, camera or wolf";
    return false;
  }
  // Destroyed objects go at the end of a frame, after its picture: the second frame is clear.
  session.Frame();
  session.Frame();
  const std::string backdropPath = folder + "/backdrop_" + out.name + ".png";
  if (!session.Screenshot(backdropPath) || !out.backdrop.Load(backdropPath, error)) {
    if (error.empty()) error = "no picture at " + backdropPath;
    return false;
  }

  const eng::Vec3 walkLine = spawner->gameObject()->position();
  for (size_t i = 0; i < palette->colorPairs.size(); ++i) {
    const game::ColorPair& pair = palette->colorPairs[i];
    const int row = static_cast<int>(i) / kPerRow % 3, column = static_cast<int>(i) % kPerRow;
    const eng::Vec3 nudge = game::EnemySpawner::GetNudgeFactor(kRowOffsetY[row]);
    const eng::Vec3 at{kLeft + kRowShift[row] + kPitch * static_cast<float>(column), walkLine.y + nudge.y,
                       walkLine.z + nudge.z};
    game::Enemy* wolf = spawner->CreateEnemy(spawner->wolfTemplate.get(), at);
    if (!wolf) {
      error = "no wolf for " + pair.name;
      return false;
    }
    wolf->SetTrueColor(pair.input);
    // Walking on the spot: its shadow on the ground and its walk's first frame, as in a run.
    wolf->BeginMove(false);
    wolf->timeScale = 0;
    if (wolf->spriteAnimation) wolf->spriteAnimation->timeScale = 0;
    lineup.wolves.emplace_back(wolf->gameObject());
    out.wolves.push_back({pair.name, pair.RenderColor(), ToScreen(*cam, {at.x + kBodyX, at.y + kBodyY}, kBodyHalfW, kBodyHalfH)});
  }
  session.Frame();
  session.Frame();
  const std::string wolvesPath = folder + "/wolves_" + out.name + ".png";
  if (!session.Screenshot(wolvesPath) || !out.withWolves.Load(wolvesPath, error)) {
    if (error.empty()) error = "no picture at " + wolvesPath;
    return false;
  }

  // A walking body's centre goes from where wolves come in to where they stop for the
  // sheep, up and down the band.
  const eng::Rect view = cam->VisibleWorldRect();
  const float bodyLow = walkLine.y - game::EnemySpawner::maxOffsetY + kBodyY - kEllipseHalfH;
  const float bodyHigh = walkLine.y + game::EnemySpawner::maxOffsetY + kBodyY + kEllipseHalfH;
  const float sheepX = game::GameRoot::PlayerMain() ? game::GameRoot::PlayerMain()->gameObject()->position().x : kLeft;
  const float leftmost = sheepX + game::EnemyData{}.attackRange;
  const eng::Vec2 lo = cam->WorldToScreen({std::max(leftmost, view.x), bodyLow, 0});
  const eng::Vec2 hi = cam->WorldToScreen({view.x + view.w, bodyHigh, 0});
  out.walk = {static_cast<int>(lo.x), static_cast<int>(lo.y), static_cast<int>(hi.x - lo.x), static_cast<int>(hi.y - lo.y)};
  return true;
}

Rgb BodyColor(const Picture& picture, const PixelBox& body) {
  Rgb out{};
  std::vector<double> channel;
  for (int c = 0; c < 3; ++c) {
    channel.clear();
    for (int y = body.y; y < body.y + body.h; ++y)
      for (int x = body.x; x < body.x + body.w; ++x) channel.push_back(picture.At(x, y)[static_cast<size_t>(c)]);
    std::nth_element(channel.begin(), channel.begin() + static_cast<ptrdiff_t>(channel.size() / 2), channel.end());
    out[static_cast<size_t>(c)] = channel[channel.size() / 2];
  }
  return out;
}

std::vector<Patch> BackdropPatches(const Line& line) {
  std::vector<Patch> out;
  const eng::Camera* cam = game::GameRoot::CameraMain();
  const float ppu = cam ? cam->pixelsPerUnit() : 1;
  const int w = std::max(2, static_cast<int>(2 * kEllipseHalfW * ppu)), h = std::max(2, static_cast<int>(2 * kEllipseHalfH * ppu));
  for (int y = line.walk.y; y + h <= line.walk.y + line.walk.h; y += h / 2)
    for (int x = line.walk.x; x + w <= line.walk.x + line.walk.w; x += w / 2) {
      Rgb sum{};
      for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx) {
          const Rgb p = line.backdrop.At(xx, yy);
          for (size_t c = 0; c < 3; ++c) sum[c] += p[c];
        }
      const double n = static_cast<double>(w) * h;
      out.push_back({{x, y, w, h}, {sum[0] / n, sum[1] / n, sum[2] / n}});
    }
  return out;
}

}  // namespace lineup
