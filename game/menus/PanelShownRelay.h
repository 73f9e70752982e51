#pragma once
// Tells an always-present owner when the panel it sits on is shown or hidden.
// The owner keeps working (its instance registered, its state kept) while
// the panel starts hidden, which keeps the panel's "when shown" work from
// running at scene load.
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace frostrail {

class PanelShownRelay : public engine::Component {
 public:
  engine::VoidEvent onShown;
  engine::VoidEvent onHidden;

  void OnEnable() override { onShown.Invoke(); }
  void OnDisable() override { onHidden.Invoke(); }
};

}  // namespace frostrail
