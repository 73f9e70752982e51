#pragma once
// GPU side of the UI drawer: RGBA textures for sprites and the glyph atlas.
// Only called while the window's GL context is current (inside the overlay).
#include <cstdint>

namespace engine::ui_gpu {

std::uintptr_t UploadTexture(const std::uint8_t* rgba, int width, int height);
// One byte a pixel, drawn as white with that coverage (the glyph atlas: a
// quarter of the memory of RGBA).
std::uintptr_t UploadCoverageTexture(const std::uint8_t* alpha, int width, int height);
// Safe from anywhere: the texture is deleted at the next upload or flush,
// when a context is current again.
void ReleaseTexture(std::uintptr_t texture);
void FlushReleased();

}  // namespace engine::ui_gpu
