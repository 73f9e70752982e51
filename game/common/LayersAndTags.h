#pragma once
// The physics layers and the tags the game's rules name. The scenes lay
// their objects out on these (scenes/SnowScene.h takes its numbers from
// here) and the components' defaults name them, so no scene sets them again.
#include "engine/core/GameObject.h"

namespace frostrail {

namespace layers {
inline constexpr int kDefault = 0;  // off the interaction ray
inline constexpr int kTerrain = 3;  // a drawn terrain tile
inline constexpr int kInteractable = 6;
inline constexpr int kPlayer = 8;
inline constexpr int kMonsterTrain = 10;
inline constexpr int kFpvCameraIgnore = 11;  // a tile the culler hides from the first-person camera
// Both terrain layers: a hidden tile is still ground to every query.
inline constexpr engine::LayerMask kTerrainLayers = engine::LayerBit(kTerrain) | engine::LayerBit(kFpvCameraIgnore);
}  // namespace layers

namespace tags {
inline constexpr const char* kPlayer = "Player";
inline constexpr const char* kSteamTrain = "steamTrain";
inline constexpr const char* kMonsterTrain = "monsterTrain";
inline constexpr const char* kInteractable = "Interactable";
}  // namespace tags

}  // namespace frostrail
