#pragma once
#include <functional>
#include <memory>
#include <string>
#include <typeindex>

#include "engine/assets/FieldTable.h"
#include "engine/core/Scene.h"

namespace eng {

// Behaviour types that the scene files may name: a factory and the authored-field table.
class TypeRegistry {
 public:
  struct Entry {
    std::string name;
    std::function<std::unique_ptr<eng::Behaviour>()> create;
    FieldTable fields;
  };
  // T needs a static `void Describe(FieldTable&)`.
  template <class T>
  static void Register(const std::string& name) {
    Entry e{name, [] { return std::make_unique<T>(); }, {}};
    T::Describe(e.fields);
    Add(std::type_index(typeid(T)), std::move(e));
  }
  static const Entry* Find(const std::string& name);
  static const Entry* FindFor(const eng::Behaviour& b);
  // Creates a behaviour by type name and attaches it; nullptr if the name is unknown.
  static eng::Behaviour* Create(const std::string& name, GameObject* target);
  static std::vector<std::string> Names();
  // The first behaviour registered as `name` at or below `root` (depth first, parent first).
  static eng::Behaviour* FindInTree(const GameObject* root, const std::string& name, bool includeInactive);
  static eng::Behaviour* FindInScene(const Scene& scene, const std::string& name, bool includeInactive);

 private:
  static void Add(std::type_index type, Entry e);
};

}  // namespace eng
