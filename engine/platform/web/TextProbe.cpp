// What a label of the scene reads, so that a script can see what the page shows (the
// browser test reads the games service's screens through it). Only the page has it.
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/UILabel.h"

// The text of the label at `objectPath`: "/Root/Child/..." from the scene's roots, or
// "Name/Child/..." from the first object of that name wherever it hangs (a screen's place
// depends on what opened it). Empty when there is none.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tufton_text_of(const char* objectPath) {
  static std::string out;
  out.clear();
  eng::Scene* scene = eng::Scene::Current();
  if (!scene || !objectPath) return out.c_str();
  const std::string path = objectPath;
  eng::GameObject* object = nullptr;
  if (!path.empty() && path[0] == '/') {
    object = scene->Find(path);
  } else {
    std::vector<std::string> names;
    std::stringstream parts(path);
    for (std::string name; std::getline(parts, name, '/');) names.push_back(name);
    for (eng::GameObject* r : scene->roots()) {
      r->Walk(false, [&](eng::GameObject* g) {
        if (names.empty() || g->name() != names[0]) return true;
        eng::GameObject* at = g;
        for (size_t i = 1; at && i < names.size(); ++i) at = at->FindChild(names[i]);
        object = at;
        return object == nullptr;
      });
      if (object) break;
    }
  }
  if (auto* label = object ? object->GetBehaviour<eng::UILabel>() : nullptr) out = label->text;
  return out.c_str();
}

#endif  // __EMSCRIPTEN__
