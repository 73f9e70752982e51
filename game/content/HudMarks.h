#pragma once
// The HUD's centre marks, drawn once per process: the aim dot seen on foot
// and the gun platform's cross. Each is white with a dark rim, so it reads
// over bright snow and dark walls alike.
#include <memory>

#include "engine/ui/Sprite.h"

namespace frostrail {

std::shared_ptr<engine::Sprite> CenterDotSprite();
// Four arms around a gap with a dot in the middle.
std::shared_ptr<engine::Sprite> GunCrossSprite();

}  // namespace frostrail
