#pragma once
// GPU side of the UI drawer: RGBA textures for sprites, a coverage texture for the glyph atlas.
// Only called while the window's GL context is current (inside the overlay).
//
// A texture lives in the GL context it was made in. A new window brings a new
// context, and what the old one held is gone with it; its names may already
// mean other textures there. So every texture is kept with the generation of
// its context: one from an earlier generation is made again, never drawn or
// deleted.
#include <cstdint>

namespace engine::ui_gpu {

// The generation of the context the UI draws into now.
std::uint64_t ContextGeneration();
// A new context is current (its window just opened): forget the old one's textures.
void NewContext();

std::uintptr_t UploadTexture(const std::uint8_t* rgba, int width, int height);
// One byte a pixel, drawn as white with that coverage (the glyph atlas: a
// quarter of the memory of RGBA).
std::uintptr_t UploadCoverageTexture(const std::uint8_t* alpha, int width, int height);
// Safe from anywhere: the texture is deleted at the next upload or flush,
// when a context is current again; one of an earlier generation is only dropped.
void ReleaseTexture(std::uintptr_t texture, std::uint64_t generation);
void FlushReleased();

}  // namespace engine::ui_gpu
