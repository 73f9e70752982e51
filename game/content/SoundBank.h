#pragma once
// This game's sounds: recipes for the engine's synthesizer, made on first use
// (no recorded assets). Clips are cached for the whole process and shared;
// synthesis never touches the game's random source, so it does not change a
// seeded run. Install() makes them the engine's named sounds.
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace frostrail {

enum class FootstepSurface { Snow, Wood, Metal };

using engine::AudioClipPtr;

class SoundBank {
 public:
  // The bank answers the engine's named sounds ("ClickBip2D", "DoorOPEN", ...)
  // that no scene registered. Once at start-up; again is harmless.
  static void Install();

  // The clip of that name, or null (with one log line per name) when the bank has none.
  static AudioClipPtr Get(std::string_view name);
  static bool Has(std::string_view name);
  // Every name the bank can make, in a stable order.
  static const std::vector<std::string>& Names();

  // The footstep variants of a surface ("FootstepSnow1" ...). The footstep
  // player never plays index 0 of its list, so a list built from these should
  // put one variant twice or accept that the first is skipped.
  static std::vector<AudioClipPtr> Footsteps(FootstepSurface surface);
  static constexpr int kFootstepVariants = 5;

  // A stand-in voice line of the given length (soft babble), cached by name.
  // The speech series times itself on the clip's length, so only the length matters.
  static AudioClipPtr Speech(const std::string& name, double seconds, float voicePitch = 1.0f);

  // Synthesizes everything now (start-up warm-up, benchmarks). The long clips
  // (music, wind) are otherwise made when first played or read, which takes
  // a frame up to 25 ms: a run that has a device to play them on asks for
  // them here too, a silent run never holds them.
  static void SynthesizeAll(bool withLongClips);
  // Clips made so far.
  static std::size_t cachedCount();
};

}  // namespace frostrail
