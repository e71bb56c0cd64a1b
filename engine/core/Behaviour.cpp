/*
 * Switches a component on and off with its callbacks in pairs, and starts and stops its timed
 * sequences. A start can come from a sequence the caller built, a declared name object or a name's
 * text; the last two meet in StartDeclared, which looks up an index in declaredSequences_. The
 * scene's scheduler is handed that same index, and a later stop by name uses it to pick out what
 * to stop. A refused start logs an error and returns null.
 */
#include "engine/core/Behaviour.h"

#include <cxxabi.h>

#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace eng {

Behaviour::~Behaviour() {
  SequenceScheduler::StopAllOf(this, SequenceScheduler::kAll);
  // A slot other than UINT32_MAX means the scene's list of this kind still holds this pointer,
  // which would dangle once the object is gone.
  if (listSlot_ != UINT32_MAX && gameObject_ && gameObject_->scene()) gameObject_->scene()->Unlist(this);
}

void Behaviour::SetEnableCalled(bool called) {
  enableCalled_ = called;
  if (kind_ == BehaviourKind::None || !gameObject_ || !gameObject_->scene()) return;
  if (called)
    gameObject_->scene()->List(this);
  else
    gameObject_->scene()->Unlist(this);
}

const std::string& Behaviour::TypeName() const {
  static const std::string kNone;
  return typeName_ ? *typeName_ : kNone;
}

Scene* Behaviour::scene() const { return gameObject_ ? gameObject_->scene() : nullptr; }

bool Behaviour::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // On an inactive object, or before Awake, the stored flag changes and no callback runs here.
  if (!gameObject_ || !gameObject_->activeInHierarchy() || !awoken_) return;
  // enableCalled_ keeps the callbacks paired and flips before each one runs: an OnEnable that
  // calls SetEnabled(false) finds it already set, so OnDisable follows at once.
  if (enabled && !enableCalled_) {
    SetEnableCalled(true);
    OnEnable();
  } else if (!enabled && enableCalled_) {
    SetEnableCalled(false);
    OnDisable();
  }
}

SequenceHandle Behaviour::StartSequence(Sequence&& sequence) {
  if (!gameObject_ || !gameObject_->activeInHierarchy() || destroyed_) {
    Log::Error("Behaviour:StartSequence: cannot start a sequence on an inactive or destroyed object '" +
               (gameObject_ ? gameObject_->name() : std::string("?")) + "'");
    return nullptr;
  }
  return gameObject_->scene()->sequences().Start(this, std::move(sequence), SequenceScheduler::kUnnamed);
}

// The maker reads the argument while it builds the sequence and passes it on by value, so the
// pointer need not outlive this call. The index is not checked and must come from Declare.
SequenceHandle Behaviour::StartDeclared(int32_t index, const void* argument) {
  const DeclaredSequence& d = declaredSequences_[static_cast<size_t>(index)];
  if (!gameObject_ || !gameObject_->activeInHierarchy() || destroyed_) {
    Log::Error("Behaviour:StartSequence: cannot start " + d.name + " on an inactive or destroyed object");
    return nullptr;
  }
  return gameObject_->scene()->sequences().Start(this, d.make(*this, argument), index);
}

std::string Behaviour::Who() const {
  if (typeName_) return *typeName_;
  return "the behaviour on '" + (gameObject_ ? gameObject_->name() : std::string("?")) + "'";
}

bool Behaviour::Owns(const SequenceNameBase& name, const char* operation) const {
  // A name that was never declared has a null owner_, so it fails here too; the message tells the
  // two cases apart.
  if (name.owner_ == this) return true;
  Log::Error(std::string("Behaviour:") + operation + ": " + Who() +
             (name.declared() ? " was given a sequence declared by another behaviour"
                              : " was given a sequence that was never declared"));
  return false;
}

SequenceHandle Behaviour::StartNamed(const SequenceNameBase& name, const void* argument) {
  if (!Owns(name, "StartSequence")) return nullptr;
  return StartDeclared(name.index_, argument);
}

static std::string ReadableTypeName(const std::type_info& t) {
  if (t == typeid(void)) return "no argument";
  int status = 0;
  // The demangler allocates its result with malloc, so it is copied into a string and then freed.
  // On failure the raw name is used.
  char* readable = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
  std::string out = status == 0 && readable ? readable : t.name();
  std::free(readable);
  return "an argument of type " + out;
}

SequenceHandle Behaviour::StartByName(std::string_view name, const void* argument, const std::type_info& type) {
  for (size_t i = 0; i < declaredSequences_.size(); ++i) {
    const DeclaredSequence& d = declaredSequences_[i];
    if (d.name != name) continue;
    // Make casts the untyped pointer to the declared type, so the match must be exact: a sequence
    // declared with float and started with the int 1 is refused, not converted.
    if (*d.argument != type) {
      Log::Error("Behaviour:StartSequence: " + Who() + "'s sequence " + d.name + " takes " +
                 ReadableTypeName(*d.argument) + ", but was started with " + ReadableTypeName(type));
      return nullptr;
    }
    return StartDeclared(static_cast<int32_t>(i), argument);
  }
  Log::Error("Behaviour:StartSequence: " + Who() + " has no sequence named " + std::string(name));
  return nullptr;
}

void Behaviour::StopSequence(const SequenceNameBase& name) {
  if (Owns(name, "StopSequence")) SequenceScheduler::StopAllOf(this, name.index_);
}

// Unlike a stop by name object, a text that matches no declaration is passed over without a log
// entry.
void Behaviour::StopSequence(std::string_view name) {
  for (size_t i = 0; i < declaredSequences_.size(); ++i)
    if (declaredSequences_[i].name == name) SequenceScheduler::StopAllOf(this, static_cast<int32_t>(i));
}

void Behaviour::StopAllSequences() { SequenceScheduler::StopAllOf(this, SequenceScheduler::kAll); }

int32_t Behaviour::Declare(std::string name, const std::type_info& argument, SequenceMaker make) {
  // A name declared again is the same sequence: stopping by name stops both starts.
  for (size_t i = 0; i < declaredSequences_.size(); ++i)
    if (declaredSequences_[i].name == name) {
      // The entry is overwritten in place, so the index handed out for the first declaration still
      // finds it.
      declaredSequences_[i].argument = &argument;
      declaredSequences_[i].make = make;
      return static_cast<int32_t>(i);
    }
  declaredSequences_.push_back({std::move(name), &argument, make});
  return static_cast<int32_t>(declaredSequences_.size() - 1);
}

}  // namespace eng
