#include "engine/core/Behaviour.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace eng {

Behaviour::~Behaviour() {
  SequenceScheduler::StopAllOf(this, nullptr);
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

Scene* Behaviour::scene() const { return gameObject_ ? gameObject_->scene() : nullptr; }

bool Behaviour::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!gameObject_ || !gameObject_->activeInHierarchy() || !awoken_) return;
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
  return gameObject_->scene()->sequences().Start(this, std::move(sequence), "");
}

SequenceHandle Behaviour::StartSequence(const std::string& name, const std::any& argument) {
  auto it = namedSequences_.find(name);
  if (it == namedSequences_.end()) {
    Log::Error("Behaviour:StartSequence: " + typeName_ + " has no sequence named " + name);
    return nullptr;
  }
  if (!gameObject_ || !gameObject_->activeInHierarchy() || destroyed_) {
    Log::Error("Behaviour:StartSequence: cannot start " + name + " on an inactive or destroyed object");
    return nullptr;
  }
  return gameObject_->scene()->sequences().Start(this, it->second(argument), name);
}

void Behaviour::StopSequence(const std::string& name) { SequenceScheduler::StopAllOf(this, &name); }
void Behaviour::StopAllSequences() { SequenceScheduler::StopAllOf(this, nullptr); }

void Behaviour::DeclareSequence(const std::string& name, SequenceFactory factory) {
  namedSequences_[name] = std::move(factory);
}

}  // namespace eng
