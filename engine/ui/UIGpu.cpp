/*
 * Creates GL textures for the UI and deletes them late. Both upload functions share Upload, which
 * first deletes what was released; releases only join a list, because deleting needs a current
 * context. One lock guards that list together with the generation, so a texture name cannot be
 * queued under a context that was just replaced.
 */
#include "engine/ui/UIGpu.h"

#include <mutex>
#include <vector>

#include <epoxy/gl.h>

namespace engine::ui_gpu {

namespace {
std::mutex g_lock;
std::uint64_t g_generation = 1;
std::vector<GLuint>& Released() {
  static std::vector<GLuint> v;
  return v;
}
}  // namespace

std::uint64_t ContextGeneration() {
  std::lock_guard<std::mutex> g(g_lock);
  return g_generation;
}

void NewContext() {
  std::lock_guard<std::mutex> g(g_lock);
  ++g_generation;
  Released().clear();  // names of the old context: deleting them here would hit live textures
}

namespace {

std::uintptr_t Upload(const std::uint8_t* pixels, int width, int height, GLint internal, GLenum format,
                      const GLint* swizzle) {
  FlushReleased();
  // The caller's binding is remembered and put back after the upload, so drawing in progress is
  // not disturbed.
  GLint previous = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  // Only level 0 is uploaded; GL's default minifying filter expects mipmaps and would leave the
  // texture incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  if (swizzle) glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  // Rows are tightly packed: under GL's default alignment of 4, a row of 5 one-byte pixels would
  // be read as 8 bytes.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, internal, width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
  return tex;
}

}  // namespace

std::uintptr_t UploadTexture(const std::uint8_t* rgba, int width, int height) {
  return Upload(rgba, width, height, GL_RGBA, GL_RGBA, nullptr);
}

std::uintptr_t UploadCoverageTexture(const std::uint8_t* alpha, int width, int height) {
  // Read as white with the coverage as alpha, as the RGBA atlas would be.
  static const GLint kWhiteWithCoverage[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
  return Upload(alpha, width, height, GL_R8, GL_RED, kWhiteWithCoverage);
}

void ReleaseTexture(std::uintptr_t texture, std::uint64_t generation) {
  if (!texture) return;
  std::lock_guard<std::mutex> g(g_lock);
  if (generation == g_generation) Released().push_back(static_cast<GLuint>(texture));
}

void FlushReleased() {
  std::vector<GLuint> doomed;
  {
    std::lock_guard<std::mutex> g(g_lock);
    // Swapping empties the shared list, so each name is deleted once, and the GL call runs outside
    // the lock.
    doomed.swap(Released());
  }
  if (!doomed.empty()) glDeleteTextures(static_cast<GLsizei>(doomed.size()), doomed.data());
}

}  // namespace engine::ui_gpu
