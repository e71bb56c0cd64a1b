#pragma once
#include <gtest/gtest.h>

#include <memory>

#include <nlohmann/json.hpp>
#include <filesystem>
#include <string>

#include "engine/core/Frame.h"
#include "engine/assets/EngineTypes.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Sequence.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/store/Settings.h"
#include "game/GameData.h"
#include "game/GameTypes.h"
#include "game/color/ColorMap.h"
#include "game/frame/GameRoot.h"
#include "game/combat/Beam.h"
#include "game/combat/Enemy.h"
#include "game/combat/Health.h"
#include "game/combat/Player.h"
#include "game/frame/GameStateManager.h"
#include "game/frame/TimeManager.h"
#include "game/spawning/EnemySpawner.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempPath.h"

// The real wolves (data/wolves.json) and tuning on a field with a camera and a sheep, but
// without the rest of the scene: what the wolves and the spawner need and nothing more.
struct FieldFixture : ::testing::Test {
  std::unique_ptr<game::GameData> gameData;  // outlives the scene that plays on it
  eng::Scene scene;
  LogCapture log;
  game::EnemySpawner* spawner = nullptr;
  game::Player* player = nullptr;
  game::Beam* beam = nullptr;

  void SetUp() override {
    scene.MakeCurrent();
    game::TimeManager::Reset();
    scene.SetScreenSize({1280, 720});
    // Learned colours go to a store of the test's own, never the player's.
    eng::Settings::Open(TestTempPath("field-test-settings.json").string());
    eng::Settings::DeleteAll();
    eng::RegisterEngineTypes();
    game::RegisterGameTypes();
    std::string error;
    gameData = game::LoadGameData(std::string(TUFTON_SOURCE_DIR) + "/data", error);
    ASSERT_NE(gameData, nullptr) << error;
    gameData->UseIn(scene);
    // The spawner's item templates live beside the wolves.
    ASSERT_TRUE(eng::SceneLoader::LoadFile(scene, std::string(TUFTON_SOURCE_DIR) + "/data/items.json", error)) << error;
    ASSERT_TRUE(eng::SceneLoader::LoadFile(scene, std::string(TUFTON_SOURCE_DIR) + "/data/wolves.json", error)) << error;
    const nlohmann::json field = nlohmann::json::parse(R"({"objects": [
      {"name": "GameRoot", "behaviours": [{"type": "GameRoot", "colorMapping": "palette.json"}]},
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -100],
       "behaviours": [{"type": "Camera", "orthographicSize": 427.5}]},
      {"name": "GameStateManager", "behaviours": [{"type": "GameStateManager"}]},
      {"name": "UI Root", "behaviours": [{"type": "UIRoot"}],
       "children": [{"name": "HUD", "behaviours": [{"type": "HUDController"}]}]},
      {"name": "Tufton", "position": [-560, -230, 0], "behaviours": [
        {"type": "SpriteRenderer", "useCustomSize": true, "size": [120, 100]},
        {"type": "Health", "defaultNumber": 1},
        {"type": "Player", "beam": "Beam"}],
       "children": [{"name": "Beam", "behaviours": [{"type": "SpriteRenderer"}, {"type": "Beam", "ownerPlayer": ".."}]}]}
    ]})");
    ASSERT_TRUE(eng::SceneLoader::LoadJson(scene, field, "field", error)) << error;
    spawner = game::GameRoot::EnemySpawnerMain();
    player = game::GameRoot::PlayerMain();
    ASSERT_TRUE(spawner && player);
    beam = player->beam.get();
    ASSERT_TRUE(beam);
  }
  void TearDown() override {
    game::GameStateManager::PopAll();
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      eng::RunFrame(scene, 1.0 / 60);
      eng::Input::BeginFrame();
    }
  }
  // A wolf of the real template standing at x, set up as the spawner does.
  game::Enemy* Wolf(float x, eng::Color c, bool jumpIn = false, float speed = 0) {
    game::Enemy* e = spawner->CreateEnemy(spawner->wolfTemplate.get(), {x, -230, 0});
    e->SetTrueColor(c);
    e->minSpeed = e->maxSpeed = speed;
    e->BeginMove(jumpIn);
    return e;
  }
  void Fire(eng::Color c) { beam->SetEnabled(true, game::ColorMap::Instance()->GetRenderColor(c)); }
};
