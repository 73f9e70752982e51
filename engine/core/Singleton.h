#pragma once
// The game's single-instance rules for static `instance` fields held as Ref<T>.
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

// The first instance keeps the field; later ones are ignored. True if `self` won.
template <class T>
bool ClaimFirst(Ref<T>& instance, T* self) {
  if (instance && instance.get() != self) return false;
  instance = self;
  return true;
}

// Every new instance takes the field over.
template <class T>
void ClaimLast(Ref<T>& instance, T* self) {
  instance = self;
}

// The first instance keeps the field and persists across scene loads; a later
// duplicate destroys its own object. True if `self` won.
template <class T>
bool ClaimFirstOrDestroy(Ref<T>& instance, T* self) {
  if (instance && instance.get() != self) {
    Destroy(&self->gameObject());
    return false;
  }
  instance = self;
  DontDestroyOnLoad(&self->transform().root()->gameObject());
  return true;
}

}  // namespace engine
