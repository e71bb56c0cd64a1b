#include <map>

#include "engine/assets/SceneLoader.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Log.h"

namespace eng {

namespace {
template <class K, class V>
using RecycledMap = std::map<K, V, std::less<K>, recycle::Allocator<std::pair<const K, V>>>;
using ClonePairs = recycle::Vector<std::pair<const Behaviour*, Behaviour*>>;

struct CloneMap {
  RecycledMap<const GameObject*, GameObject*> objects;
  RecycledMap<const Behaviour*, Behaviour*> behaviours;
  // A target outside the cloned tree has no entry and comes back unchanged, so the copy shares it
  // with the original.
  GameObject* Obj(GameObject* o) const {
    auto it = objects.find(o);
    return it == objects.end() ? o : it->second;
  }
  Behaviour* Beh(Behaviour* b) const {
    auto it = behaviours.find(b);
    return it == behaviours.end() ? b : it->second;
  }
};

// What a copy takes of its original object besides its name and behaviours.
void TakeObjectState(const GameObject* src, GameObject* g, CloneMap& map) {
  g->SetTag(src->tag());
  g->SetLayer(src->layer());
  g->SetActiveSilently(src->activeSelf());
  g->SetLocalPosition(src->localPosition());
  g->SetLocalRotation(src->localRotation());
  g->SetLocalScale(src->localScale());
  map.objects[src] = g;
}

GameObject* CloneTree(Scene& scene, const GameObject* src, GameObject* parent, CloneMap& map, ClonePairs& pairs) {
  GameObject* g = scene.CreateObject(src->name(), parent);
  TakeObjectState(src, g, map);
  for (auto& b : src->behaviours()) {
    const TypeRegistry::Entry* e = TypeRegistry::FindFor(*b);
    if (!e) {
      Log::Error("Instantiate: cannot copy a behaviour of an unregistered type on '" + src->Path() + "'");
      continue;
    }
    Behaviour* copy = TypeRegistry::Create(e->name, g);
    copy->SetEnabledSilently(b->enabled());
    map.behaviours[b.get()] = copy;
    pairs.emplace_back(b.get(), copy);
  }
  for (auto* c : src->children()) CloneTree(scene, c, g, map, pairs);
  return g;
}

// A parked copy made again what CloneTree makes of src: its objects' names, tags, layers,
// flags and transforms, its behaviours' flags; the fields follow as for a new copy.
void Reinstate(const GameObject* src, GameObject* g, CloneMap& map, ClonePairs& pairs) {
  g->SetName(src->name());
  TakeObjectState(src, g, map);
  const auto& from = src->behaviours();
  const auto& to = g->behaviours();
  for (size_t i = 0; i < from.size(); ++i) {
    to[i]->SetEnabledSilently(from[i]->enabled());
    map.behaviours[from[i].get()] = to[i].get();
    pairs.emplace_back(from[i].get(), to[i].get());
  }
  const auto& kids = src->children();
  for (size_t i = 0; i < kids.size(); ++i) Reinstate(kids[i], g->children()[i], map, pairs);
}

// Both behaviours must be of the same registered type, since each field accessor casts to that
// class. CloneTree ensures this by pairing only copies it created from the source's own entry.
void CopyFields(const Behaviour* src, Behaviour* dst, const CloneMap& map) {
  const TypeRegistry::Entry* e = TypeRegistry::FindFor(*src);
  // The accessors take a non-const pointer; the source is only read through it.
  auto* s = const_cast<Behaviour*>(src);
  for (auto& f : e->fields.fields()) {
    const void* from = f.access(s);
    void* to = f.access(dst);
    switch (f.kind) {
      case FieldKind::Bool: *static_cast<bool*>(to) = *static_cast<const bool*>(from); break;
      case FieldKind::Int:
      // Enum fields are as wide as an int, which FieldTable::Enum checks at compile time.
      case FieldKind::Enum: *static_cast<int*>(to) = *static_cast<const int*>(from); break;
      case FieldKind::Float: *static_cast<float*>(to) = *static_cast<const float*>(from); break;
      case FieldKind::String: *static_cast<std::string*>(to) = *static_cast<const std::string*>(from); break;
      case FieldKind::Vec2: *static_cast<Vec2*>(to) = *static_cast<const Vec2*>(from); break;
      case FieldKind::Vec3: *static_cast<Vec3*>(to) = *static_cast<const Vec3*>(from); break;
      case FieldKind::Color: *static_cast<Color*>(to) = *static_cast<const Color*>(from); break;
      case FieldKind::IntList: *static_cast<std::vector<int>*>(to) = *static_cast<const std::vector<int>*>(from); break;
      case FieldKind::FloatList: *static_cast<std::vector<float>*>(to) = *static_cast<const std::vector<float>*>(from); break;
      case FieldKind::StringList:
        *static_cast<std::vector<std::string>*>(to) = *static_cast<const std::vector<std::string>*>(from);
        break;
      case FieldKind::Vec3List: *static_cast<std::vector<Vec3>*>(to) = *static_cast<const std::vector<Vec3>*>(from); break;
      case FieldKind::ColorList: *static_cast<std::vector<Color>*>(to) = *static_cast<const std::vector<Color>*>(from); break;
      case FieldKind::ObjectRef: {
        GameObject* t = static_cast<const Ref<GameObject>*>(from)->get();
        *static_cast<Ref<GameObject>*>(to) = Ref<GameObject>(t ? map.Obj(t) : nullptr);
        break;
      }
      case FieldKind::ObjectRefList: {
        auto& out = *static_cast<std::vector<Ref<GameObject>>*>(to);
        out.clear();
        for (auto& r : *static_cast<const std::vector<Ref<GameObject>>*>(from)) out.emplace_back(r.get() ? map.Obj(r.get()) : nullptr);
        break;
      }
      case FieldKind::BehaviourRef:
      case FieldKind::BehaviourRefList: {
        f.clearRefs(to);
        // A single reference always gets one pass, because refCount gives 0 for an empty one; the
        // null check below then leaves it cleared.
        const size_t n = f.kind == FieldKind::BehaviourRef ? 1 : f.refCount(from);
        for (size_t i = 0; i < n; ++i) {
          Behaviour* t = f.readRef(from, i);
          // Null list entries are kept so that positions still match: {A, null, X}, with only A
          // inside the tree, becomes {copy of A, null, X}.
          if (t || f.kind == FieldKind::BehaviourRefList) f.assignRef(to, t ? map.Beh(t) : nullptr);
        }
        break;
      }
      case FieldKind::Custom: f.copy(from, to); break;
    }
  }
}
}  // namespace

GameObject* Instantiate(GameObject* original, GameObject* parent) {
  if (!original) return nullptr;
  Scene& scene = *original->scene();
  scene.BeginLoad();
  CloneMap map;
  ClonePairs pairs;
  GameObject* copy = scene.TakeParked(original, parent);
  if (copy)
    Reinstate(original, copy, map, pairs);
  else
    copy = CloneTree(scene, original, parent, map, pairs);
  copy->copiedFrom_ = original;
  for (auto& [src, dst] : pairs) CopyFields(src, dst, map);
  scene.EndLoad(&copy, 1);
  return copy;
}

}  // namespace eng
