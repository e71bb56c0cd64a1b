#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/Scene.h"

namespace eng {

// Reads scene files: objects with names, tags, layers, transforms, children and
// behaviours with their authored fields; templates beside them. Every fault is refused
// with "file: /json/path: what was expected"; a refused load leaves the scene as it was.
class SceneLoader {
 public:
  // Loads a scene file (and the files it includes) into `scene`. Returns false and sets
  // `error` on the first fault.
  static bool LoadFile(Scene& scene, const std::string& path, std::string& error);
  static bool LoadJson(Scene& scene, const nlohmann::json& doc, const std::string& fileLabel, std::string& error);
  // Reads and parses a JSON file, with the line and column of a syntax error.
  static bool ReadJsonFile(const std::string& path, nlohmann::json& out, std::string& error);
};

// A deep copy of an object tree with its behaviours and authored fields; references that
// point inside the original point into the copy. The copy's creation steps run after all
// of it exists. Works on templates and on live objects alike.
GameObject* Instantiate(GameObject* original, GameObject* parent = nullptr);

// Named layers for ray tests and routing: the index of a layer name, given on first use.
class Layers {
 public:
  static int IndexOf(const std::string& name);
  static std::string NameOf(int index);
};

}  // namespace eng
