#pragma once
// No exception crosses a frame handler: a failing handler is logged with its
// component and object, and the frame goes on with the others.
#include <exception>

#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace engine {

template <class F>
void Guarded(const Component& c, const char* handler, F&& f) noexcept {
  try {
    f();
  } catch (const std::exception& e) {
    Log::Error(c.TypeName(), ".", handler, " failed: ", e.what());
  } catch (...) {
    Log::Error(c.TypeName(), ".", handler, " failed");
  }
}

}  // namespace engine
