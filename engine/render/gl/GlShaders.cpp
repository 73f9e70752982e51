#include "engine/render/gl/GlShaders.h"

namespace engine::gl {

// Lighting and fog are worked out per vertex: the software rasteriser the
// tests and benchmarks run on pays per pixel, and snow lit per vertex looks
// the same at the terrain's cell size.
const char* const kMeshVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uHighlight;
uniform vec3 uHighlightColor;
uniform int uUnlit;
uniform int uDoubleSided;
uniform vec3 uSunDir;      // direction the light travels
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform float uFogDensity;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
out vec4 vColor;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vec3 n = normalize(uNormalMat * aNormal);
  vec3 toCam = uCamPos - w.xyz;
  float dist = length(toCam);
  vec3 v = toCam / max(dist, 1e-4);
  // A two-sided surface seen from behind is lit as its other face.
  if (uDoubleSided != 0 && dot(n, v) < 0.0) n = -n;
  vec4 base = uColor * aColor;
  vec3 col;
  if (uUnlit != 0) {
    col = base.rgb;
  } else {
    float diff = max(dot(n, -uSunDir), 0.0);
    vec3 amb = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    col = base.rgb * (amb + uSunColor * diff);
  }
  col += uEmission;
  if (uHighlight > 0.0) {
    float rim = 1.0 - max(dot(n, v), 0.0);
    col = mix(col, uHighlightColor, 0.22 * uHighlight) + uHighlightColor * rim * rim * 0.9 * uHighlight;
  }
  float fd = uFogDensity * dist;
  // Fogged here, so one colour is all a triangle carries to its pixels.
  vColor = vec4(mix(uFogColor, col, clamp(exp(-fd * fd), 0.0, 1.0)), base.a);
  gl_Position = uViewProj * w;
}
)";

const char* const kMeshFs = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() {
  fragColor = vColor;
}
)";

const char* const kSkyVs = R"(#version 330 core
uniform mat4 uInvViewProj;
out vec4 vFar;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  // The far-plane point is linear across the screen before its divide: worked
  // out here once per corner instead of once per pixel.
  vFar = uInvViewProj * vec4(p, 1.0, 1.0);
  gl_Position = vec4(p, 1.0, 1.0);  // on the far plane: only uncovered pixels pass
}
)";

const char* const kSkyFs = R"(#version 330 core
in vec4 vFar;
uniform vec3 uCamPos;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
  vec3 dir = normalize(vFar.xyz / vFar.w - uCamPos);
  float up = dir.y;
  vec3 col = up >= 0.0 ? mix(uHorizon, uZenith, pow(clamp(up, 0.0, 1.0), 0.6))
                       : mix(uHorizon, uGround, clamp(-up * 4.0, 0.0, 1.0));
  float sun = max(dot(dir, -uSunDir), 0.0);
  col += uSunColor * (pow(sun, 800.0) * 0.8 + pow(sun, 12.0) * 0.12);
  fragColor = vec4(col, 1.0);
}
)";

const char* const kParticleVs = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aPosSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
  vec3 w = aPosSize.xyz + (uCamRight * aCorner.x + uCamUp * aCorner.y) * aPosSize.w;
  vUv = aCorner;
  vColor = aColor;
  vWorld = w;
  gl_Position = uViewProj * vec4(w, 1.0);
}
)";

const char* const kParticleFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform int uAdditive;
out vec4 fragColor;
void main() {
  float r = length(vUv);
  if (r > 1.0) discard;
  float a = vColor.a * smoothstep(1.0, 0.35, r);
  float f = clamp(exp(-pow(uFogDensity * length(uCamPos - vWorld), 2.0)), 0.0, 1.0);
  vec3 col = uAdditive != 0 ? vColor.rgb * f : mix(uFogColor, vColor.rgb, f);
  fragColor = vec4(col, a);
}
)";

namespace {

GLuint Compile(GLenum type, const char* src, std::string* error) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    if (error) *error = std::string("shader: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

GLuint Link(const char* vs, const char* fs, std::string* error) {
  GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
  if (!v) return 0;
  GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    if (error) *error = std::string("program: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

}  // namespace engine::gl
