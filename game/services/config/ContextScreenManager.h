#pragma once
// The services' start-up: on its first frame it starts the remote
// configuration check and the two analytics services (the first run of an
// installation also records the new user). It stands only in a run's first scene.
#include "engine/core/Component.h"

namespace frostrail {

class ContextScreenManager : public engine::Component {
 public:
  void Start() override;
};

}  // namespace frostrail
