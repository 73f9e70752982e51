#pragma once
// Passes one ad network's data-processing options to the platform side.
#include <string>
#include <vector>

namespace frostrail {

class MetaAdSettingsBridge {
 public:
  static void SetDataProcessingOptions(const std::vector<std::string>& options);
  // With a country and a state; kept for completeness, not used.
  static void SetDataProcessingOptions(const std::vector<std::string>& options, int country, int state);
};

}  // namespace frostrail
