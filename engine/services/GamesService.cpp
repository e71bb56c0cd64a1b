/*
 * Holds two unowned pointers for the whole program; Active stays null until Activate copies the
 * platform's client, and Pump does nothing while it is null.
 */
#include "engine/services/GamesService.h"

namespace eng {

namespace {
GamesServiceClient* gPlatform = nullptr;
GamesServiceClient* gActive = nullptr;
}  // namespace

void GamesService::SetPlatformClient(GamesServiceClient* client) {
  // A replaced client does not stay active, so Activate must be called again.
  if (gActive == gPlatform) gActive = nullptr;
  gPlatform = client;
}
GamesServiceClient* GamesService::PlatformClient() { return gPlatform; }
void GamesService::Activate() { gActive = gPlatform; }
GamesServiceClient* GamesService::Active() { return gActive; }
void GamesService::Pump() {
  if (gActive) gActive->Pump();
}

}  // namespace eng
