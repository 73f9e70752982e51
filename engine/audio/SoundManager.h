#pragma once
// Named sounds: the game asks for "ClickBip2D" or "itemPick2D" by name. The
// names come from the installed sound library (the game's bank), plus any
// the scene registers.
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"

namespace engine {

class SoundManager {
 public:
  // Once, in the head. An unknown name logs once and plays nothing.
  static void Play(std::string_view name, float volumeScale = 1.0f);
  // Once, at a world position.
  static void PlayAt(std::string_view name, const Vec3& position, float volumeScale = 1.0f);
  static void Register(std::string name, AudioClipPtr clip, float volume = 1.0f);
  static bool Has(std::string_view name);
  static AudioClipPtr Clip(std::string_view name);
};

}  // namespace engine
