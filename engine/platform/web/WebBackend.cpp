#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Backend.h"
#include "engine/platform/Input.h"
#include "engine/platform/web/WebPage.h"
#include "engine/platform/web/WebRenderer.h"

// The page's side of the backend.
// A page of history of our own stands in the way of the browser's back button or gesture
// and is put back each time it is used: each use is one press of Back.
EM_JS(void, tufton_web_listen_page, (), {
  if (window.history && window.history.pushState) {
    history.pushState({tufton : 1}, "");
    window.tuftonBack = function() {
      history.pushState({tufton : 1}, "");
      Module._tufton_web_back();
    };
    window.addEventListener("popstate", window.tuftonBack);
  }
  var sound = function(on) {
    if (typeof AL == "undefined" || !AL.contexts) return;
    for (var id in AL.contexts) {
      var c = AL.contexts[id];
      if (!c || !c.audioCtx) continue;
      if (on && c.audioCtx.state == "suspended") c.audioCtx.resume().catch(function() {});
      if (!on && c.audioCtx.state == "running") c.audioCtx.suspend().catch(function() {});
    }
  };
  var resume = function() {
    if (!document.hidden) sound(true);
  };
  var kinds = ["touchstart", "touchend", "mousedown", "keydown"];
  for (var i = 0; i < kinds.length; ++i) window.addEventListener(kinds[i], resume, true);
  // A hidden page (another tab, the phone locked, the app switcher) makes no sound and
  // holds no audio device; the game pauses too (the backend's visibility event).
  document.addEventListener("visibilitychange", function() {
    sound(!document.hidden);
    console.log(document.hidden ? "Page: hidden; sound suspended" : "Page: shown again; sound resumed");
  });
  window.addEventListener("pagehide", function() { sound(false); });
});
// Where the canvas starts on the page (CSS pixels): the safe-area insets move it in.
EM_JS(double, tufton_web_canvas_left, (), { return Module.canvas.getBoundingClientRect().left; });
EM_JS(double, tufton_web_canvas_top, (), { return Module.canvas.getBoundingClientRect().top; });
EM_JS(void, tufton_web_shown, (), {
  window.tuftonReady = true;
  if (window.tuftonShown) window.tuftonShown();
});
// False when the browser blocked the new tab. With "noopener" window.open answers null
// even for a tab it opened, so the tab is asked for plainly and its opener cut by hand.
EM_JS(bool, tufton_web_open, (const char* url), {
  var tab = window.open(UTF8ToString(url), "_blank");
  if (!tab) return false;
  try { tab.opener = null; } catch (e) {}
  return true;
});
EM_JS(void, tufton_web_ended, (int status, bool playerLeft), {
  if (window.tuftonBack) window.removeEventListener("popstate", window.tuftonBack);
  window.tuftonEnded = status;
  if (window.tuftonOnEnd) window.tuftonOnEnd(status, playerLeft);
});

namespace eng {

namespace {

constexpr const char* kCanvas = "#canvas";
// Past this many device pixels per CSS pixel the picture gets no sharper to the eye, only
// slower to fill.
constexpr double kMaxPixelRatio = 2.0;

// The page's keys (KeyboardEvent.code, which names the place on the keyboard) as ours.
int MapCode(const char* code, const char* key) {
  const std::string c = code;
  if (c.size() == 4 && c.compare(0, 3, "Key") == 0 && c[3] >= 'A' && c[3] <= 'Z') return c[3] - 'A' + 'a';
  if (c.size() == 6 && c.compare(0, 5, "Digit") == 0) return c[5];
  if (c.size() == 7 && c.compare(0, 6, "Numpad") == 0 && c[6] >= '0' && c[6] <= '9') return KeyPad0 + (c[6] - '0');
  struct Named {
    const char* code;
    int key;
  };
  static const Named named[] = {
      {"Escape", KeyEscape}, {"Enter", KeyReturn}, {"NumpadEnter", KeyPadEnter}, {"Space", KeySpace},
      {"Backspace", KeyBackspace}, {"Tab", KeyTab}, {"ArrowLeft", KeyLeft}, {"ArrowRight", KeyRight},
      {"ArrowUp", KeyUp}, {"ArrowDown", KeyDown}, {"ContextMenu", KeyMenu}, {"F1", KeyF1}, {"F2", KeyF2},
      {"F3", KeyF3}, {"F4", KeyF4}, {"F5", KeyF5}, {"F10", KeyF10}, {"F11", KeyF11}, {"F12", KeyF12},
      {"ShiftLeft", KeyLeftShift}, {"ShiftRight", KeyLeftShift}, {"ControlLeft", KeyLeftCtrl},
      {"ControlRight", KeyLeftCtrl}, {"AltLeft", KeyLeftAlt}, {"AltRight", KeyLeftAlt}, {"Delete", KeyDelete},
      {"Home", KeyHome}, {"End", KeyEnd}, {"PageUp", KeyPageUp}, {"PageDown", KeyPageDown},
  };
  for (const Named& n : named)
    if (c == n.code) return n.key;
  // A phone's Back key and some remote controls send no code, only a key name.
  if (std::strcmp(key, "GoBack") == 0 || std::strcmp(key, "BrowserBack") == 0) return KeyEscape;
  return KeyNone;
}

// Events arrive from the page between frames; they are kept in order and handed to the
// scene's input after it has aged the last frame, as the desktop's queue is.
struct Event {
  enum Kind { Down, Move, Up, KeyD, KeyU, Txt, Focus, Pause, Wheel } kind;
  int id = 0;
  double x = 0, y = 0;  // CSS pixels from the page's top left
  std::string text;
};

class WebBackend;
WebBackend* gLive = nullptr;  // the page's one backend, for the back gesture's call

class WebBackend final : public Backend {
 public:
  ~WebBackend() override {
    gLive = nullptr;
    emscripten_html5_remove_all_event_listeners();
  }

  bool Init(const BackendConfig&, TextureStore& textures, std::string& error) override {
    textures_ = &textures;
    FollowCanvas();
    if (!renderer_.Init(kCanvas)) {
      error = "the browser gives the page no WebGL";
      return false;
    }
    renderer_.Resize(width_, height_);
    Listen();
    gLive = this;
    last_ = emscripten_get_now();
    return true;
  }

  // The canvas fills the page; its drawing buffer follows its CSS size times the
  // device's pixel ratio (capped).
  void FollowCanvas() {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
    const double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 1.0, kMaxPixelRatio);
    cssW_ = std::max(1.0, cssW);
    cssH_ = std::max(1.0, cssH);
    cssLeft_ = tufton_web_canvas_left();
    cssTop_ = tufton_web_canvas_top();
    const int w = std::max(1, static_cast<int>(std::lround(cssW_ * ratio)));
    const int h = std::max(1, static_cast<int>(std::lround(cssH_ * ratio)));
    if (w == width_ && h == height_) return;
    width_ = w;
    height_ = h;
    emscripten_set_canvas_element_size(kCanvas, w, h);
    renderer_.Resize(w, h);
  }

  Vec2 ToScreen(double x, double y) const {
    // CSS pixels from the page's top left to drawing pixels from the canvas's bottom left.
    const double sx = width_ / cssW_, sy = height_ / cssH_;
    return {static_cast<float>((x - cssLeft_) * sx), static_cast<float>(height_ - (y - cssTop_) * sy)};
  }

  void Push(Event e) { events_.push_back(std::move(e)); }

  void Listen() {
    emscripten_set_touchstart_callback(kCanvas, this, false, &WebBackend::OnTouch);
    emscripten_set_touchmove_callback(kCanvas, this, false, &WebBackend::OnTouch);
    emscripten_set_touchend_callback(kCanvas, this, false, &WebBackend::OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, this, false, &WebBackend::OnTouch);
    emscripten_set_mousedown_callback(kCanvas, this, false, &WebBackend::OnMouse);
    // Up and moves from the whole page, so a press that leaves the canvas still ends.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false, &WebBackend::OnMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false, &WebBackend::OnMouse);
    emscripten_set_wheel_callback(kCanvas, this, false, &WebBackend::OnWheel);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false, &WebBackend::OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false, &WebBackend::OnKey);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false, &WebBackend::OnFocus);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false, &WebBackend::OnFocus);
    emscripten_set_visibilitychange_callback(this, false, &WebBackend::OnVisibility);
    // The browser's back button or gesture is the Back key while the game runs; sound
    // starts on the first touch, click or key, as browsers allow.
    tufton_web_listen_page();
  }

  static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* self) {
    auto* b = static_cast<WebBackend*>(self);
    for (int i = 0; i < e->numTouches; ++i) {
      const EmscriptenTouchPoint& t = e->touches[i];
      if (!t.isChanged) continue;
      const Event::Kind kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? Event::Down
                               : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? Event::Move
                                                                    : Event::Up;
      // The page numbers fingers from 0 as the desktop does; -1 is the mouse's.
      b->Push({kind, static_cast<int>(t.identifier & 0x7fffffff), static_cast<double>(t.clientX),
               static_cast<double>(t.clientY), {}});
    }
    return EM_TRUE;  // no scrolling, zooming or made-up mouse events
  }

  static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* self) {
    auto* b = static_cast<WebBackend*>(self);
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
      b->Push({Event::Move, -1, static_cast<double>(e->clientX), static_cast<double>(e->clientY), {}});
      return EM_FALSE;
    }
    if (e->button != 0) return EM_FALSE;
    if (type == EMSCRIPTEN_EVENT_MOUSEUP && !b->mouseHeld_) return EM_FALSE;
    b->mouseHeld_ = type == EMSCRIPTEN_EVENT_MOUSEDOWN;
    b->Push({type == EMSCRIPTEN_EVENT_MOUSEDOWN ? Event::Down : Event::Up, -1, static_cast<double>(e->clientX),
             static_cast<double>(e->clientY), {}});
    return type == EMSCRIPTEN_EVENT_MOUSEDOWN;
  }

  static EM_BOOL OnWheel(int, const EmscriptenWheelEvent* e, void* self) {
    // In notches, up positive: a page's wheel counts pixels (about 100 a notch), lines (3) or pages.
    const double per = e->deltaMode == DOM_DELTA_PIXEL ? 100 : e->deltaMode == DOM_DELTA_LINE ? 3 : 0.3;
    static_cast<WebBackend*>(self)->Push({Event::Wheel, 0, -e->deltaY / per, 0, {}});
    return EM_TRUE;  // the page itself does not scroll
  }

  static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* self) {
    auto* b = static_cast<WebBackend*>(self);
    // The browser's own keys (reload, developer tools, full screen) stay the browser's.
    if (e->ctrlKey || e->metaKey) return EM_FALSE;
    const int key = MapCode(e->code, e->key);
    if (key == KeyF5 || key == KeyF11 || key == KeyF12) return EM_FALSE;
    if (type == EMSCRIPTEN_EVENT_KEYDOWN) {
      if (key != KeyNone && !e->repeat) b->Push({Event::KeyD, key, 0, 0, {}});
      // One printable letter: what the player typed (names on the leaderboard).
      const size_t len = std::strlen(e->key);
      const unsigned char first = static_cast<unsigned char>(e->key[0]);
      const size_t expected = first < 0x80 ? 1 : first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 0;
      if (len > 0 && len == expected && first >= 0x20 && !e->altKey) b->Push({Event::Txt, 0, 0, 0, e->key});
    } else if (key != KeyNone) {
      b->Push({Event::KeyU, key, 0, 0, {}});
    }
    return key != KeyNone;  // no page scrolling on Space or the arrows, no focus moves on Tab
  }

  static EM_BOOL OnFocus(int type, const EmscriptenFocusEvent*, void* self) {
    static_cast<WebBackend*>(self)->Push({Event::Focus, type == EMSCRIPTEN_EVENT_FOCUS ? 1 : 0, 0, 0, {}});
    return EM_FALSE;
  }

  static EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
    static_cast<WebBackend*>(self)->Push({Event::Pause, e->hidden ? 1 : 0, 0, 0, {}});
    return EM_FALSE;
  }

  void Back() {
    Push({Event::KeyD, KeyEscape, 0, 0, {}});
    Push({Event::KeyU, KeyEscape, 0, 0, {}});
  }

  bool PumpEvents(InputState& input) override {
    input.BeginFrame();
    FollowCanvas();
    // A key pressed and let go between two frames still counts as pressed in the first.
    std::vector<Event> later;
    std::vector<int> pressed;
    for (Event& e : events_) {
      switch (e.kind) {
        case Event::Down: input.PointerDown(e.id, ToScreen(e.x, e.y)); break;
        case Event::Move: input.PointerMove(e.id, ToScreen(e.x, e.y)); break;
        case Event::Up: input.PointerUp(e.id, ToScreen(e.x, e.y)); break;
        case Event::Wheel: input.Wheel(static_cast<float>(e.x)); break;
        case Event::KeyD:
          input.KeyDown(e.id);
          pressed.push_back(e.id);
          break;
        case Event::KeyU:
          if (std::find(pressed.begin(), pressed.end(), e.id) != pressed.end())
            later.push_back(std::move(e));
          else
            input.KeyUp(e.id);
          break;
        case Event::Txt: input.Text(e.text); break;
        case Event::Focus:
          if (onFocus) onFocus(e.id == 1);
          break;
        case Event::Pause:
          if (onPause) onPause(e.id == 1);
          break;
      }
    }
    events_ = std::move(later);
    return true;
  }

  double FrameSeconds() override {
    const double now = emscripten_get_now();
    const double dt = (now - last_) / 1000.0;
    last_ = now;
    return dt;
  }

  Vec2 ScreenSize() const override { return {static_cast<float>(width_), static_cast<float>(height_)}; }
  float PixelsPerCssPixel() const override { return static_cast<float>(height_ / cssH_); }

  void Present(const DrawList& list, Color clear) override {
    renderer_.Draw(list, *textures_, clear);
    if (!shown_) {
      shown_ = true;
      tufton_web_shown();
    }
  }

  bool SaveScreenshot(const std::string& path, const DrawList&, Color) override {
    Log::Error("WebBackend:SaveScreenshot: cannot write " + path + " from a page; take the picture from the browser");
    return false;
  }
  bool IsHeadless() const override { return false; }
  bool OpenUrl(const std::string& url) override {
    // In a new tab, so the game keeps its place.
    if (tufton_web_open(url.c_str())) return true;
    Log::Warning("WebBackend:OpenUrl: the browser did not open " + url);
    return false;
  }

 private:
  WebRenderer renderer_;
  TextureStore* textures_ = nullptr;
  std::vector<Event> events_;
  int width_ = 0, height_ = 0;
  double cssW_ = 1, cssH_ = 1;
  double cssLeft_ = 0, cssTop_ = 0;
  double last_ = 0;
  bool mouseHeld_ = false;
  bool shown_ = false;
};

}  // namespace

std::unique_ptr<Backend> CreateWebBackend() { return std::make_unique<WebBackend>(); }
std::unique_ptr<Backend> CreateWindowBackend() { return CreateWebBackend(); }

void WebProgramEnded(int status, bool playerLeft) { tufton_web_ended(status, playerLeft); }

}  // namespace eng

extern "C" EMSCRIPTEN_KEEPALIVE void tufton_web_back() {
  if (eng::gLive) eng::gLive->Back();
}
