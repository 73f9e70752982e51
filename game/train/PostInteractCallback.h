#pragma once
// The event a few train controls raise after a completed action while the
// forced tutorial asks for it (it sets and clears the flag). An event list
// with no listeners stands for one the scene left out.
#include "engine/core/Event.h"

namespace frostrail {

class PostInteractCallback {
 public:
  bool TriggerPostInteractCallback() const { return _triggerPostInteractCallback; }
  void SetTriggerPostInteractCallback(bool on) { _triggerPostInteractCallback = on; }

  // Scene-wired listeners.
  engine::Event<> _postInteractCallback;

 protected:
  void InvokePostInteractCallbackIfSet() {
    if (_triggerPostInteractCallback) _postInteractCallback.Invoke();
  }

  bool _triggerPostInteractCallback = false;
};

}  // namespace frostrail
