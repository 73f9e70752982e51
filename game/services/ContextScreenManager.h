#pragma once
// The services' start-up: on its first frame it starts the remote
// configuration check. (The analytics start-up joins it with the analytics.)
#include "engine/core/Component.h"

namespace frostrail {

class ContextScreenManager : public engine::Component {
 public:
  void Start() override;
};

}  // namespace frostrail
