#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace eng {

class DrawList;
class InputState;
class TextureStore;

struct BackendConfig {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool vsync = true;  // off: presents without waiting for the display, for measuring
  std::string title;  // the window's, given by the application
  // A remembered place: the window goes back there if a display still shows it.
  bool hasPosition = false;
  int x = 0, y = 0;
};

// Where the window is, in the desktop's points: its place and size when not full screen
// (the size to come back to), and whether it is full screen now.
struct WindowState {
  int x = 0, y = 0, width = 0, height = 0;
  bool fullscreen = false;
};

// What the frame loop needs from the machine: events into a scene's input, the real length of a
// frame, a place to draw, and screenshots. The game never knows which one runs.
class Backend {
 public:
  virtual ~Backend() = default;
  virtual bool Init(const BackendConfig& config, TextureStore& textures, std::string& error) = 0;
  // Starts a new frame of `input` (the scene's that runs next) and gathers the frame's
  // input into it, and the window's events. Returns false when the user asked to quit.
  virtual bool PumpEvents(InputState& input) = 0;
  // Real seconds since the previous call (the headless backend steps a fixed 1/60 s).
  virtual double FrameSeconds() = 0;
  virtual Vec2 ScreenSize() const = 0;
  // Screen pixels per CSS pixel (the page's device pixel ratio; a desktop's drawable pixels
  // per window point): what tells a small screen of many pixels from a big one.
  virtual float PixelsPerCssPixel() const { return 1; }
  virtual void Present(const DrawList& list, Color clear) = 0;
  virtual bool SaveScreenshot(const std::string& pngPath, const DrawList& last, Color clear) = 0;
  virtual bool IsHeadless() const = 0;
  // False when the system could not open it (no browser, no opener).
  virtual bool OpenUrl(const std::string& url) = 0;
  // False when there is no window (headless).
  virtual bool GetWindowState(WindowState&) const { return false; }

  // Focus and pause (minimise) events, delivered to the game.
  std::function<void(bool)> onFocus;
  std::function<void(bool)> onPause;
};

std::unique_ptr<Backend> CreateSdlBackend();
std::unique_ptr<Backend> CreateHeadlessBackend();
std::unique_ptr<Backend> CreateWebBackend();  // the browser build's page (engine/platform/web)
// The backend a person plays with on this platform: a window, or the page in a browser.
std::unique_ptr<Backend> CreateWindowBackend();

}  // namespace eng
