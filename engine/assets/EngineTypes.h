#pragma once

namespace eng {
// Registers every engine behaviour type the scene files may name (cameras, sprites, UI...).
void RegisterEngineTypes();
}
