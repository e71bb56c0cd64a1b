#pragma once
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Curve.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Range.h"

namespace eng {

enum class FieldKind {
  Bool, Int, Float, String, Vec2, Vec3, Color, Enum,
  IntList, FloatList, StringList, Vec3List, ColorList,
  ObjectRef, BehaviourRef, ObjectRefList, BehaviourRefList,
  Custom,
};

// One authored field of a behaviour: how to reach it, and for the kinds that need it,
// how to check, set and copy it.
struct FieldDesc {
  std::string name;
  FieldKind kind;
  std::function<void*(Behaviour*)> access;
  std::vector<std::string> enumNames;  // Enum: stored as int, authored by name
  // Behaviour references: the wanted type, and the typed assignment the table cannot know.
  std::string refTypeName;
  std::function<bool(Behaviour*)> accepts;
  std::function<void(void* field, Behaviour* target)> assignRef;  // (BehaviourRef) set; (List) append
  std::function<Behaviour*(const void* field, size_t i)> readRef;  // i-th target (0 for a single ref)
  std::function<size_t(const void* field)> refCount;
  std::function<void(void* field)> clearRefs;
  // Custom kinds: parse from JSON, and copy between two behaviours.
  std::function<bool(const nlohmann::json&, void* field, std::string& error)> parse;
  std::function<void(const void* src, void* dst)> copy;
  // Number kinds (Int, Float, Vec2, Vec3, Color and their lists): the values allowed, for
  // every component. A value outside is refused with the file, the path, the value and this.
  Range range;
};

// Each behaviour class lists its authored fields once, in its static Describe(FieldTable&);
// the same list loads them from JSON, rejects what does not fit, and copies templates.
class FieldTable {
 public:
  // Every number field declares the values a designer could mean: f.Float("fps", &C::fps, {1, 240}).
  // Colours default to channels from 0 to 1.
  template <class C> void Bool(const char* n, bool C::*m) { Add<C>(n, FieldKind::Bool, m); }
  template <class C> void Int(const char* n, int C::*m, Range r = {}) { Add<C>(n, FieldKind::Int, m).range = r; }
  template <class C> void Float(const char* n, float C::*m, Range r = {}) { Add<C>(n, FieldKind::Float, m).range = r; }
  template <class C> void String(const char* n, std::string C::*m) { Add<C>(n, FieldKind::String, m); }
  template <class C> void Vec2(const char* n, eng::Vec2 C::*m, Range r = {}) { Add<C>(n, FieldKind::Vec2, m).range = r; }
  template <class C> void Vec3(const char* n, eng::Vec3 C::*m, Range r = {}) { Add<C>(n, FieldKind::Vec3, m).range = r; }
  template <class C> void Color(const char* n, eng::Color C::*m, Range r = kUnitRange) {
    Add<C>(n, FieldKind::Color, m).range = r;
  }
  template <class C> void Ints(const char* n, std::vector<int> C::*m, Range r = {}) {
    Add<C>(n, FieldKind::IntList, m).range = r;
  }
  template <class C> void Floats(const char* n, std::vector<float> C::*m, Range r = {}) {
    Add<C>(n, FieldKind::FloatList, m).range = r;
  }
  template <class C> void Strings(const char* n, std::vector<std::string> C::*m) { Add<C>(n, FieldKind::StringList, m); }
  template <class C> void Vec3s(const char* n, std::vector<eng::Vec3> C::*m, Range r = {}) {
    Add<C>(n, FieldKind::Vec3List, m).range = r;
  }
  template <class C> void Colors(const char* n, std::vector<eng::Color> C::*m, Range r = kUnitRange) {
    Add<C>(n, FieldKind::ColorList, m).range = r;
  }
  template <class C> void Object(const char* n, Ref<GameObject> C::*m) { Add<C>(n, FieldKind::ObjectRef, m); }
  template <class C> void Objects(const char* n, std::vector<Ref<GameObject>> C::*m) {
    Add<C>(n, FieldKind::ObjectRefList, m);
  }
  // An enum authored by name; `names[i]` is the value i.
  template <class C, class E>
  void Enum(const char* n, E C::*m, std::vector<std::string> names) {
    static_assert(sizeof(E) == sizeof(int));
    FieldDesc& d = Add<C>(n, FieldKind::Enum, m);
    d.enumNames = std::move(names);
  }
  template <class C, class T>
  void Behaviour(const char* n, Ref<T> C::*m, const char* typeName) {
    FieldDesc& d = Add<C>(n, FieldKind::BehaviourRef, m);
    d.refTypeName = typeName;
    d.accepts = [](eng::Behaviour* b) { return dynamic_cast<T*>(b) != nullptr; };
    d.assignRef = [](void* f, eng::Behaviour* b) { *static_cast<Ref<T>*>(f) = Ref<T>(dynamic_cast<T*>(b)); };
    d.readRef = [](const void* f, size_t) -> eng::Behaviour* { return static_cast<const Ref<T>*>(f)->get(); };
    d.refCount = [](const void* f) -> size_t { return static_cast<const Ref<T>*>(f)->get() ? 1 : 0; };
    d.clearRefs = [](void* f) { static_cast<Ref<T>*>(f)->reset(); };
  }
  template <class C, class T>
  void Behaviours(const char* n, std::vector<Ref<T>> C::*m, const char* typeName) {
    FieldDesc& d = Add<C>(n, FieldKind::BehaviourRefList, m);
    d.refTypeName = typeName;
    d.accepts = [](eng::Behaviour* b) { return dynamic_cast<T*>(b) != nullptr; };
    d.assignRef = [](void* f, eng::Behaviour* b) { static_cast<std::vector<Ref<T>>*>(f)->emplace_back(dynamic_cast<T*>(b)); };
    d.readRef = [](const void* f, size_t i) -> eng::Behaviour* { return (*static_cast<const std::vector<Ref<T>>*>(f))[i].get(); };
    d.refCount = [](const void* f) { return static_cast<const std::vector<Ref<T>>*>(f)->size(); };
    d.clearRefs = [](void* f) { static_cast<std::vector<Ref<T>>*>(f)->clear(); };
  }
  // A keyed curve whose key values lie in `values`.
  template <class C> void Curve(const char* n, eng::Curve C::*m, Range values) {
    FieldDesc& d = Add<C>(n, FieldKind::Custom, m);
    d.range = values;
    d.parse = [values](const nlohmann::json& j, void* f, std::string& e) {
      return eng::Curve::FromJson(j, *static_cast<eng::Curve*>(f), e, values);
    };
    d.copy = [](const void* s, void* t) { *static_cast<eng::Curve*>(t) = *static_cast<const eng::Curve*>(s); };
  }
  // Any copyable value with its own JSON parser (curves, records, lists of records).
  template <class C, class T>
  void Custom(const char* n, T C::*m, bool (*parse)(const nlohmann::json&, T&, std::string&)) {
    FieldDesc& d = Add<C>(n, FieldKind::Custom, m);
    d.parse = [parse](const nlohmann::json& j, void* f, std::string& e) { return parse(j, *static_cast<T*>(f), e); };
    d.copy = [](const void* s, void* t) { *static_cast<T*>(t) = *static_cast<const T*>(s); };
  }

  const std::vector<FieldDesc>& fields() const { return fields_; }
  const FieldDesc* Find(const std::string& name) const;
  // Whether a field holds numbers and so must declare a range.
  static bool IsNumeric(FieldKind k);

 private:
  template <class C, class M>
  FieldDesc& Add(const char* n, FieldKind k, M C::*m) {
    FieldDesc d;
    d.name = n;
    d.kind = k;
    d.access = [m](eng::Behaviour* b) -> void* { return &(static_cast<C*>(b)->*m); };
    fields_.push_back(std::move(d));
    return fields_.back();
  }
  std::vector<FieldDesc> fields_;
};

}  // namespace eng
