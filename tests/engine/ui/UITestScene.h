#pragma once
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Frame.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UICollider.h"
#include "engine/ui/UIEventReceiver.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UISprite.h"

// A UI root 720 units high on a 1280 x 720 screen, so one UI unit is one pixel and the
// screen's centre (640, 360) is the UI's origin.
struct UITestScene : ::testing::Test {
  eng::Scene scene;
  eng::GameObject* root = nullptr;
  eng::GameObject* cameraObject = nullptr;

  void SetUp() override {
    scene.SetScreenSize({1280, 720});
    scene.MakeCurrent();
    root = scene.CreateObject("UI Root");
    root->AddBehaviour<eng::UIRoot>()->manualHeight = 720;
    cameraObject = scene.CreateObject("Camera", root);
    cameraObject->AddBehaviour<eng::Camera>();
    cameraObject->AddBehaviour<eng::UICamera>();
  }
  void TearDown() override {
  }

  // One frame: the input of the frame first, as the backend delivers it, then the updates.
  void Frame(const std::function<void()>& input = {}) {
    eng::Input::BeginFrame();
    if (input) input();
    eng::RunFrame(scene, 1 / 60.0);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  static eng::Vec2 Screen(float uiX, float uiY) { return {640 + uiX, 360 + uiY}; }

  eng::GameObject* Widget(const std::string& name, eng::Vec2 pos, eng::Vec2 size, int depth = 0,
                          eng::GameObject* parent = nullptr) {
    eng::GameObject* g = scene.CreateObject(name, parent ? parent : root);
    g->SetLocalPosition({pos.x, pos.y, 0});
    auto* s = g->AddBehaviour<eng::UISprite>();
    s->size = size;
    s->depth = depth;
    return g;
  }
  eng::GameObject* Button(const std::string& name, eng::Vec2 pos, eng::Vec2 size, int depth = 0,
                          eng::GameObject* parent = nullptr) {
    eng::GameObject* g = Widget(name, pos, size, depth, parent);
    g->AddBehaviour<eng::UICollider>();
    return g;
  }
};

// Writes down every UI message its object receives, as "Press(1)", "Click", ...
class UIRecorder : public eng::Behaviour, public eng::UIEventReceiver {
 public:
  std::vector<std::string> log;
  void OnPress(bool p) override { log.push_back(std::string("Press(") + (p ? "1" : "0") + ")"); }
  void OnClick() override { log.push_back("Click"); }
  void OnHover(bool o) override { log.push_back(std::string("Hover(") + (o ? "1" : "0") + ")"); }
  void OnTransit(bool t) override { log.push_back(std::string("Transit(") + (t ? "1" : "0") + ")"); }
};
