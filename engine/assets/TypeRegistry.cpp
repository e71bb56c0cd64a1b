/*
 * Maps type names to factories and field tables, and C++ types back to their names, so that scene
 * files can create behaviours and code can find them by name. Add fills both tables; FindFor goes
 * from an object's type to its name and from there to the entry. Registration has to come before
 * any load that uses the type.
 */
#include "engine/assets/TypeRegistry.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace eng {

namespace {
std::map<std::string, TypeRegistry::Entry>& ByName() {
  static std::map<std::string, TypeRegistry::Entry> m;
  return m;
}
std::unordered_map<std::type_index, std::string>& ByType() {
  static std::unordered_map<std::type_index, std::string> m;
  return m;
}
}  // namespace

const FieldDesc* FieldTable::Find(const std::string& name) const {
  for (auto& f : fields_)
    if (f.name == name) return &f;
  return nullptr;
}

bool FieldTable::IsNumeric(FieldKind k) {
  switch (k) {
    case FieldKind::Int:
    case FieldKind::Float:
    case FieldKind::Vec2:
    case FieldKind::Vec3:
    case FieldKind::Color:
    case FieldKind::IntList:
    case FieldKind::FloatList:
    case FieldKind::Vec3List:
    case FieldKind::ColorList: return true;
    default: return false;
  }
}

void TypeRegistry::Add(std::type_index type, Entry e) {
  // If one C++ type is registered under two names, both can create it, but FindFor reports the
  // later name.
  ByType()[type] = e.name;
  const std::string name = e.name;
  ByName().insert_or_assign(name, std::move(e));
}

const TypeRegistry::Entry* TypeRegistry::Find(const std::string& name) {
  auto it = ByName().find(name);
  return it == ByName().end() ? nullptr : &it->second;
}

const TypeRegistry::Entry* TypeRegistry::FindFor(const eng::Behaviour& b) {
  // typeid gives the object's exact dynamic type, so a subclass that is not registered itself is
  // not found through its base.
  auto it = ByType().find(std::type_index(typeid(b)));
  return it == ByType().end() ? nullptr : Find(it->second);
}

eng::Behaviour* TypeRegistry::Create(const std::string& name, GameObject* target) {
  const Entry* e = Find(name);
  if (!e) return nullptr;
  auto b = e->create();
  // The behaviour points at the name inside the entry. std::map does not move its elements when
  // others are added, so the pointer holds.
  b->typeName_ = &e->name;
  return target->Attach(std::move(b));
}

std::vector<std::string> TypeRegistry::Names() {
  std::vector<std::string> out;
  for (auto& [k, v] : ByName()) out.push_back(k);
  return out;
}

eng::Behaviour* TypeRegistry::FindInTree(const GameObject* root, const std::string& name, bool includeInactive) {
  if (!root) return nullptr;
  eng::Behaviour* found = nullptr;
  root->Walk(includeInactive, [&](GameObject* g) {
    for (auto& b : g->behaviours()) {
      const Entry* e = FindFor(*b);
      if (e && e->name == name) {
        found = b.get();
        break;
      }
    }
    return found == nullptr;
  });
  return found;
}

eng::Behaviour* TypeRegistry::FindInScene(const Scene& scene, const std::string& name, bool includeInactive) {
  for (auto* r : scene.roots())
    if (auto* b = FindInTree(r, name, includeInactive)) return b;
  return nullptr;
}

}  // namespace eng
