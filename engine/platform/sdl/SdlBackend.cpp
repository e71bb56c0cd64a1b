#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Backend.h"
#include "engine/platform/Gamepads.h"
#include "engine/platform/WindowPlacement.h"
#include "engine/platform/Input.h"
#include "engine/platform/sdl/RenderDevice.h"
#include "engine/platform/sdl/KeyMap.h"
#include "engine/platform/sdl/X11Window.h"

namespace eng {

namespace {

class SdlBackend final : public Backend {
 public:
  // The renderer belongs to the window, so the device must go before it, and the video system is
  // shut down last.
  ~SdlBackend() override {
    gamepads_.reset();
    device_.reset();
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }

  bool Init(const BackendConfig& config, TextureStore& textures, std::string& error) override {
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // a touch arrives once, as a touch
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      error = std::string("cannot start the video system: ") + SDL_GetError();
      return false;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, w = config.width, h = config.height;
    if (config.hasPosition) {
      // Back where it was, unless that display is gone: then centred on the main one.
      std::vector<WindowRect> displays;
      for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(i, &r) == 0 || SDL_GetDisplayBounds(i, &r) == 0) displays.push_back({r.x, r.y, r.w, r.h});
      }
      const WindowRect placed = PlaceWindow({config.x, config.y, w, h}, displays);
      x = placed.x, y = placed.y, w = placed.w, h = placed.h;
    }
    WindowRect windowed{x, y, w, h};
    if (SDL_Rect main; !config.hasPosition && SDL_GetDisplayBounds(0, &main) == 0)
      windowed.x = main.x + (main.w - w) / 2, windowed.y = main.y + (main.h - h) / 2;  // where centred puts it
    if (config.fullscreen) {
      managed_ = HasWindowManager();
      if (*managed_) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
      } else if (SDL_Rect r; SDL_GetDisplayBounds(DisplayOf(windowed), &r) == 0) {
        // Nobody to make it full screen: born covering its display, without a frame.
        flags |= SDL_WINDOW_BORDERLESS;
        covering_ = true;
        x = r.x, y = r.y, w = r.w, h = r.h;
      }
    }
    window_ = SDL_CreateWindow(config.title.c_str(), x, y, w, h, flags);
    if (!window_) {
      error = std::string("cannot open a window: ") + SDL_GetError();
      return false;
    }
    textures_ = &textures;
    RememberWindowed();
    // Born full screen, it comes back from there to the place it was asked for.
    if (config.fullscreen) windowed_ = {windowed.x, windowed.y, windowed.w, windowed.h, false};
    device_ = RenderDevice::CreateForWindow(window_, config.vsync);
    if (!device_) {
      error = std::string("cannot create a renderer: ") + SDL_GetError();
      return false;
    }
    CapToRenderer();
    last_ = SDL_GetPerformanceCounter();
    SDL_StartTextInput();
    gamepads_ = std::make_unique<Gamepads>();
    return true;
  }

  // A window larger than the renderer's biggest texture cannot be drawn whole; shrink it
  // and say so rather than draw garbage or run out of memory.
  void CapToRenderer() {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(device_->Renderer(), &info) != 0 || info.max_texture_width <= 0 || info.max_texture_height <= 0)
      return;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    // With a limit of 4096 by 4096, a 5000x1000 window becomes 4096x1000; the sides are capped
    // separately, so the proportions can change.
    const int w = std::min(ww, info.max_texture_width), h = std::min(wh, info.max_texture_height);
    if (w == ww && h == wh) return;
    Log::Warning("SdlBackend:Init: a " + std::to_string(ww) + "x" + std::to_string(wh) + " window is more than the renderer supports (" +
                 std::to_string(info.max_texture_width) + "x" + std::to_string(info.max_texture_height) + "); using " +
                 std::to_string(w) + "x" + std::to_string(h));
    SDL_SetWindowSize(window_, w, h);
  }

  // In an 800x600 window with 1600x1200 drawable pixels, the point (100, 50) becomes (200, 1100).
  Vec2 ToScreen(int x, int y) const {
    // Window points to drawable pixels, and y up from the bottom.
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    const Vec2 size = ScreenSize();
    const float sx = size.x / static_cast<float>(ww), sy = size.y / static_cast<float>(wh);
    return {static_cast<float>(x) * sx, size.y - static_cast<float>(y) * sy};
  }

  bool PumpEvents(InputState& input) override {
    input.BeginFrame();
    SDL_Event e;
    bool keepGoing = true;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT: keepGoing = false; break;
        case SDL_KEYDOWN: {
          const bool altEnter = e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT);
          if ((e.key.keysym.sym == SDLK_F11 || altEnter) && !e.key.repeat) {
            ToggleFullscreen();
            break;
          }
          if (!e.key.repeat) input.KeyDown(MapSdlKey(e.key.keysym.sym));
          break;
        }
        case SDL_KEYUP: input.KeyUp(MapSdlKey(e.key.keysym.sym)); break;
        case SDL_TEXTINPUT: input.Text(e.text.text); break;
        case SDL_MOUSEBUTTONDOWN:
          if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
            input.PointerDown(-1, ToScreen(e.button.x, e.button.y));
          break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
            input.PointerUp(-1, ToScreen(e.button.x, e.button.y));
          break;
        case SDL_MOUSEMOTION:
          if (e.motion.which != SDL_TOUCH_MOUSEID) input.PointerMove(-1, ToScreen(e.motion.x, e.motion.y));
          break;
        case SDL_MOUSEWHEEL:
          if (e.wheel.which != SDL_TOUCH_MOUSEID)
            input.Wheel(static_cast<float>(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y));
          break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
          const Vec2 size = ScreenSize();
          const Vec2 p{e.tfinger.x * size.x, size.y - e.tfinger.y * size.y};
          const int id = static_cast<int>(e.tfinger.fingerId & 0x7fffffff);
          if (e.type == SDL_FINGERDOWN) input.PointerDown(id, p);
          else if (e.type == SDL_FINGERUP) input.PointerUp(id, p);
          else input.PointerMove(id, p);
          break;
        }
        case SDL_WINDOWEVENT:
          switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED: if (onFocus) onFocus(true); break;
            case SDL_WINDOWEVENT_FOCUS_LOST: if (onFocus) onFocus(false); break;
            case SDL_WINDOWEVENT_MINIMIZED: if (onPause) onPause(true); break;
            case SDL_WINDOWEVENT_RESTORED: if (onPause) onPause(false); break;
            case SDL_WINDOWEVENT_MOVED:
            case SDL_WINDOWEVENT_SIZE_CHANGED: RememberWindowed(); break;
            default: break;
          }
          break;
        default: break;
      }
    }
    if (gamepads_) gamepads_->Poll(input);
    return keepGoing;
  }

  bool Fullscreen() const {
    return covering_ || (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP));
  }

  // The place and size to come back to: only a window that is not full screen tells them.
  // The place is the frame's, where a new window is asked to go.
  void RememberWindowed() {
    if (!window_ || Fullscreen()) return;
    WindowRect area;
    SDL_GetWindowPosition(window_, &area.x, &area.y);
    SDL_GetWindowSize(window_, &area.w, &area.h);
    WindowBorders b;
    if (SDL_GetWindowBordersSize(window_, &b.top, &b.left, &b.bottom, &b.right) != 0) b = {};
    const WindowRect kept = RememberedPlace(area, b);
    windowed_.x = kept.x, windowed_.y = kept.y, windowed_.width = kept.w, windowed_.height = kept.h;
  }
  bool GetWindowState(WindowState& out) const override {
    if (!window_) return false;
    out = windowed_;
    out.fullscreen = Fullscreen();
    return true;
  }

  void ToggleFullscreen() {
    if (Fullscreen()) {
      LeaveFullscreen();
    } else {
      EnterFullscreen();
    }
  }
  void EnterFullscreen() {
    // With no window manager to answer it, SDL's full screen only changes what SDL believes
    // the size to be: the game would lay out for the display in a window that kept its size.
    // There the window itself is made to cover the display, without its frame.
    if (!managed_) managed_ = HasWindowManager();
    if (*managed_) {
      SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
      return;
    }
    RememberWindowed();
    covering_ = true;
    SDL_SetWindowBordered(window_, SDL_FALSE);
    Cover();
  }
  void Cover() {
    SDL_Rect r;
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &r) != 0) return;
    SDL_SetWindowPosition(window_, r.x, r.y);
    SDL_SetWindowSize(window_, r.w, r.h);
  }
  // The display holding the middle of a window's place, else the first.
  static int DisplayOf(const WindowRect& place) {
    const SDL_Point middle{place.x + place.w / 2, place.y + place.h / 2};
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i)
      if (SDL_Rect r; SDL_GetDisplayBounds(i, &r) == 0 && SDL_PointInRect(&middle, &r)) return i;
    return 0;
  }
  void LeaveFullscreen() {
    if (!covering_) {
      SDL_SetWindowFullscreen(window_, 0);
      return;
    }
    covering_ = false;
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, windowed_.width, windowed_.height);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
  }

  double FrameSeconds() override {
    const Uint64 now = SDL_GetPerformanceCounter();
    // The time since the previous call, or since Init for the first. It is not capped, so a long
    // stall comes back as one large step.
    const double dt = static_cast<double>(now - last_) / static_cast<double>(SDL_GetPerformanceFrequency());
    last_ = now;
    return dt;
  }

  float PixelsPerCssPixel() const override {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    return wh > 0 ? ScreenSize().y / static_cast<float>(wh) : 1.0f;
  }
  Vec2 ScreenSize() const override {
    return device_ ? Vec2{static_cast<float>(device_->Width()), static_cast<float>(device_->Height())} : Vec2{1280, 720};
  }
  void Present(const DrawList& list, Color clear) override {
    device_->Clear(clear);
    device_->Submit(list, *textures_);
    device_->Present();
  }
  bool SaveScreenshot(const std::string& path, const DrawList& last, Color clear) override {
    // Drawn again into the back buffer and read before it is shown.
    device_->Clear(clear);
    device_->Submit(last, *textures_);
    const bool ok = device_->SaveScreenshot(path);
    device_->Present();
    return ok;
  }
  bool IsHeadless() const override { return false; }
  bool OpenUrl(const std::string& url) override {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    Log::Warning("Backend:OpenUrl: cannot open " + url + ": " + SDL_GetError());
    return false;
  }

 private:
  SDL_Window* window_ = nullptr;
  std::unique_ptr<RenderDevice> device_;
  std::unique_ptr<Gamepads> gamepads_;
  WindowState windowed_;
  bool covering_ = false;  // full screen as a frameless window over the display (no window manager)
  std::optional<bool> managed_;  // whether a window manager runs, asked once
  TextureStore* textures_ = nullptr;
  Uint64 last_ = 0;
};

}  // namespace

std::unique_ptr<Backend> CreateSdlBackend() { return std::make_unique<SdlBackend>(); }
std::unique_ptr<Backend> CreateWindowBackend() { return CreateSdlBackend(); }

}  // namespace eng
