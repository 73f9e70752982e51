#pragma once
// The renderer's GLSL programs and the helpers that build them.
#include <string>

#include <glm/gtc/type_ptr.hpp>

#include <epoxy/gl.h>

#include "engine/core/Math.h"

namespace engine::gl {

extern const char* const kMeshVs;
extern const char* const kMeshFs;
extern const char* const kDepthVs;
extern const char* const kDepthFs;
extern const char* const kSkyVs;
extern const char* const kSkyFs;
extern const char* const kParticleVs;
extern const char* const kParticleFs;

// A linked program, or 0 with the compiler's or linker's message in `error`.
// A source without its own "#version" line gets GLSL 3.30 and `defines`
// ("#define NAME\n" lines) put before it. The driver's binary of each program
// is kept in the data folder's cache and loaded on later starts: the GLSL
// compiler is then never woken, and its built-in library alone holds some
// 6 MB for the rest of the run.
GLuint Link(const char* vs, const char* fs, std::string* error, const char* defines = nullptr);
// Programs made since start-up: compiled from their sources, or loaded from the cache.
struct LinkCounts {
  int compiled = 0, fromCache = 0;
};
const LinkCounts& ProgramLinkCounts();

inline void SetVec3(GLint loc, const Vec3& v) { glUniform3f(loc, v.x, v.y, v.z); }
inline void SetMat4(GLint loc, const Mat4& m) { glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(m)); }

}  // namespace engine::gl
