#pragma once

// The local games service's store, chosen when the program is built: SQLite where the
// platform has it, one JSON file where it does not (the browser build, or a native build
// configured with TUFTON_FILE_GAMES_STORE). Both keep the same records with the same rules.
#if defined(__EMSCRIPTEN__) || defined(TUFTON_FILE_GAMES_STORE)
#include "engine/services/FileGamesStore.h"
namespace eng {
using GamesStore = FileGamesStore;
}
#else
#include "engine/platform/sqlite/SqliteGamesStore.h"
namespace eng {
using GamesStore = SqliteGamesStore;
}
#endif
