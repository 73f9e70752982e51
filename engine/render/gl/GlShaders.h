#pragma once
// The renderer's GLSL programs and the helpers that build them.
#include <string>

#include <epoxy/gl.h>

#include "engine/core/Math.h"

namespace engine::gl {

extern const char* const kMeshVs;
extern const char* const kMeshFs;
extern const char* const kSkyVs;
extern const char* const kSkyFs;
extern const char* const kParticleVs;
extern const char* const kParticleFs;

// A linked program, or 0 with the compiler's or linker's message in `error`.
GLuint Link(const char* vs, const char* fs, std::string* error);
inline void SetVec3(GLint loc, const Vec3& v) { glUniform3f(loc, v.x, v.y, v.z); }

}  // namespace engine::gl
