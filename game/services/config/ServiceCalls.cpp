/*
 * Keeps one growing, process-wide list, created on first use.
 */
#include "game/services/config/ServiceCalls.h"

namespace frostrail {

std::vector<std::string>& RecordedServiceCalls() {
  static std::vector<std::string> calls;
  return calls;
}

}  // namespace frostrail
