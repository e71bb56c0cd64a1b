#pragma once

namespace eng {

// The program is over: the page says so (window.tuftonEnded holds the status), and when
// the player chose to leave (Back on the title) it goes back to the page before the game.
void WebProgramEnded(int status, bool playerLeft);

}  // namespace eng
