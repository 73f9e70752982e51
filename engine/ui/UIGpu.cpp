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

std::uintptr_t UploadTexture(const std::uint8_t* rgba, int width, int height) {
  FlushReleased();
  GLint previous = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
  return tex;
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
    doomed.swap(Released());
  }
  if (!doomed.empty()) glDeleteTextures(static_cast<GLsizei>(doomed.size()), doomed.data());
}

}  // namespace engine::ui_gpu
