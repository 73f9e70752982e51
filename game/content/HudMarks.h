#pragma once
// The HUD's centre marks, drawn once per process: the aim dot seen on foot
// and the gun platform's cross. Each is white with a dark rim, so it reads
// over bright snow and dark walls alike.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/ui/Sprite.h"

namespace frostrail {

using MarkColour = std::array<std::uint8_t, 4>;
// An `n` x `n` mark: pixels inside `shape` (pixel centres, 0..n) take `fill`,
// those within `rim` pixels of one take `rimColour`, the rest are clear.
std::shared_ptr<engine::Sprite> RimmedMark(const char* name, int n, float rim,
                                           const std::function<bool(float, float)>& shape, MarkColour fill,
                                           MarkColour rimColour);

std::shared_ptr<engine::Sprite> CenterDotSprite();
// Four arms around a gap with a dot in the middle.
std::shared_ptr<engine::Sprite> GunCrossSprite();

}  // namespace frostrail
