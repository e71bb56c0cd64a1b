#pragma once

namespace eng {

// The game's key (eng::Key) for an SDL key code; KeyNone for keys the game does not use.
int MapSdlKey(int sdlKeycode);

}  // namespace eng
