#pragma once
#include "engine/core/Math.h"

namespace eng {

class GameObject;

// What a behaviour implements to hear the UI's touch messages. The touch router (and
// code that wants to act like it) sends each message to every behaviour of the object
// that implements this interface, enabled or not: a receiver that should ignore messages
// while disabled checks that itself.
class UIEventReceiver {
 public:
  virtual ~UIEventReceiver() = default;
  virtual void OnPress(bool /*pressed*/) {}
  // A press and a release on the same collider.
  virtual void OnClick() {}
  // The mouse came over (true) or left (false); touches never hover.
  virtual void OnHover(bool /*over*/) {}
  // A touch that is already down slid onto (true) or off (false) this object; lifting a
  // touch that slid onto it counts as sliding off.
  virtual void OnTransit(bool /*inTransit*/) {}
  // The pressed touch moved by `delta` screen pixels (sent to the pressed object only).
  virtual void OnDrag(Vec2 /*delta*/) {}

  // Keyboard and pad focus (UIFocus). A receiver that answers true to Focusable can be
  // reached with Tab, the arrows and the pad, and Return or Space presses and clicks it.
  virtual bool Focusable() const { return false; }
  // The button the focus starts on when a screen comes up.
  virtual bool FocusFirst() const { return false; }
  // It wants Space, Return, Left and Right for itself while focused (a text field).
  virtual bool KeepsTextKeys() const { return false; }
  virtual void OnFocus(bool /*focused*/) {}

  // Message senders: each calls the method on every receiver of `target`.
  static void SendPress(GameObject* target, bool pressed);
  static void SendClick(GameObject* target);
  static void SendHover(GameObject* target, bool over);
  static void SendTransit(GameObject* target, bool inTransit);
  static void SendDrag(GameObject* target, Vec2 delta);
};

}  // namespace eng
