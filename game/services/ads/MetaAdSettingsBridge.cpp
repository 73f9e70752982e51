/*
 * Forwards the options unchanged to the LevelPlay SDK object; when LevelPlay::Get() gives none,
 * the call does nothing and the caller is not told.
 */
#include "game/services/ads/MetaAdSettingsBridge.h"

#include "sdk/ads/LevelPlay.h"

namespace frostrail {

void MetaAdSettingsBridge::SetDataProcessingOptions(const std::vector<std::string>& options) {
  if (auto* sdk = sdk::ads::LevelPlay::Get()) sdk->SetDataProcessingOptions(options);
}

void MetaAdSettingsBridge::SetDataProcessingOptions(const std::vector<std::string>& options, int country, int state) {
  if (auto* sdk = sdk::ads::LevelPlay::Get()) sdk->SetDataProcessingOptions(options, country, state);
}

}  // namespace frostrail
