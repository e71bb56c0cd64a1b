#pragma once

namespace eng {

// The program is over (the player left from the title, or a run given --frames ended):
// the page says so, and leaves for the previous page when there is one.
void WebProgramEnded(int status);

}  // namespace eng
