/*
 * Holds the GLSL sources for meshes, the sun's depth pass, the sky and particles, and turns a
 * vertex and fragment pair into a linked program. Link first looks for the driver's own binary in
 * the data folder, under a name hashed from the driver's strings, the defines and both sources.
 * When there is none, or it no longer loads, the sources are compiled and linked, and the fresh
 * binary is written back for the next start. A cache that cannot be read or written costs only
 * time, as the sources remain the fallback. The GL calls need a current context.
 */
#include "engine/render/gl/GlShaders.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace engine::gl {

// Ambient light, the sun's angle and fog are worked out per vertex: the
// software rasteriser the tests and benchmarks run on pays per pixel, and snow
// lit per vertex looks the same at the terrain's cell size. Per pixel are only
// the sun's shadow (one filtered look-up, SHADOWS) and the lamps (LAMPS); each
// draw takes the variant it needs, so what stands far from the player or from
// any lamp pays for neither.
const char* const kMeshVs = R"(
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
uniform vec3 uFogSun;      // the fog's glow towards the sun, as the sky has it
uniform mat4 uNearShadowMatrix;  // world to the near square of the shadow map
uniform mat4 uShadowMatrix;      // world to the wide square
uniform vec3 uShadowFocus;       // centre of the shadowed circle
uniform float uShadowRadius;     // its radius
uniform float uNearShadowOffset; // normal offsets against self-shadowing, metres
uniform float uShadowOffset;
out vec4 vColor;    // surface and fog, all but the sun's shadowed part; a: alpha
#ifdef SHADOWS
out vec3 vSun;      // the sun's direct part that shadows take, fogged
out vec3 vNearShadow;  // the look-ups in the near and the wide square
out vec3 vShadow;
#endif
#ifdef LAMPS
out vec3 vWorld;
out vec3 vNormal;
out vec3 vBase;     // surface colour, fogged
#endif
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vec3 n = normalize(uNormalMat * aNormal);
  vec3 toCam = uCamPos - w.xyz;
  float dist = length(toCam);
  vec3 v = toCam / max(dist, 1e-4);
  // A two-sided surface seen from behind is lit as its other face.
  if (uDoubleSided != 0 && dot(n, v) < 0.0) n = -n;
  vec4 base = uColor * aColor;
  vec3 lit;
  vec3 sun = vec3(0.0);
  float diff = 0.0;
  if (uUnlit != 0) {
    lit = base.rgb;
  } else {
    diff = max(dot(n, -uSunDir), 0.0);
    vec3 amb = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    lit = base.rgb * amb;
    sun = base.rgb * uSunColor * diff;
  }
  lit += uEmission;
  if (uHighlight > 0.0) {
    float rim = 1.0 - max(dot(n, v), 0.0);
    lit = mix(lit + sun, uHighlightColor, 0.22 * uHighlight) + uHighlightColor * rim * rim * 0.9 * uHighlight;
    sun = vec3(0.0);
  }
  float fd = uFogDensity * dist;
  float keep = clamp(exp(-fd * fd), 0.0, 1.0);
  // The glow's falloff, the twelfth power of how sunward the view is, in four multiplies.
  float s1 = max(dot(v, uSunDir), 0.0), s4 = s1 * s1 * s1 * s1;
  vec3 fog = (uFogColor + uFogSun * (s4 * s4 * s4)) * (1.0 - keep);
#ifdef SHADOWS
  float weight = 0.0;
  vec3 sp = vec3(0.0), near = vec3(-1.0);
  if (diff > 0.0) {
    // Pushed off the surface, more where the sun grazes it, so a face never
    // shadows itself.
    float graze = 1.5 - diff;
    sp = (uShadowMatrix * vec4(w.xyz + n * uShadowOffset * graze, 1.0)).xyz;
    near = (uNearShadowMatrix * vec4(w.xyz + n * uNearShadowOffset * graze, 1.0)).xyz;
    weight = 1.0 - smoothstep(0.8, 0.97, length(w.xz - uShadowFocus.xz) / uShadowRadius);
  }
  // The part of the sun no shadow can take (out at the circle's edge) is
  // counted here; the rest is what the look-up may darken.
  vColor = vec4((lit + sun * (1.0 - weight)) * keep + fog, base.a);
  vSun = sun * (weight * keep);
  vShadow = sp;
  vNearShadow = near;
#else
  vColor = vec4((lit + sun) * keep + fog, base.a);
#endif
#ifdef LAMPS
  vWorld = w.xyz;
  vNormal = n;
  vBase = uUnlit != 0 ? vec3(0.0) : base.rgb * keep;
#endif
  gl_Position = uViewProj * w;
}
)";

// Must be built with the same defines as kMeshVs, since its inputs exist only under them. The near
// square fills the left half of the map, hence the 0.5 bound on x. On faces turned from the sun
// the vertex stage leaves vNearShadow at -1 and vSun at zero, so whatever the wide look-up returns
// there adds nothing. A lamp's light falls to zero at its range: halfway out, fall is 1 - 0.25 =
// 0.75, squared about 0.56. Facing is 1 head on and 0.25 edge on. uLampCount must not exceed
// MAX_LAMPS, which matches the renderer's kMaxLamps.
const char* const kMeshFs = R"(
#define MAX_LAMPS 4
in vec4 vColor;
#ifdef SHADOWS
in vec3 vSun;
in vec3 vNearShadow;
in vec3 vShadow;
uniform sampler2DShadow uShadowMap;
#endif
#ifdef LAMPS
in vec3 vWorld;
in vec3 vNormal;
in vec3 vBase;
uniform int uLampCount;
uniform vec3 uLampPos[MAX_LAMPS];
uniform vec3 uLampColor[MAX_LAMPS];
uniform float uLampRange[MAX_LAMPS];
#endif
out vec4 fragColor;
void main() {
  vec3 col = vColor.rgb;
#ifdef SHADOWS
  // The near square where the pixel lies in it (a texel clear of its edges), else the wide one.
  vec2 edge = vec2(2.0) / vec2(textureSize(uShadowMap, 0));
  bool near = all(greaterThan(vNearShadow.xy, edge)) && all(lessThan(vNearShadow.xy, vec2(0.5, 1.0) - edge));
  col += vSun * texture(uShadowMap, near ? vNearShadow : vShadow);
#endif
#ifdef LAMPS
  vec3 n = normalize(vNormal);
  for (int i = 0; i < uLampCount; ++i) {
    vec3 d = uLampPos[i] - vWorld;
    float d2 = dot(d, d);
    float fall = max(1.0 - d2 / (uLampRange[i] * uLampRange[i]), 0.0);
    // Wrapped, so faces turned a little away still catch some of it.
    float facing = max(dot(n, d * inversesqrt(max(d2, 1e-4))) * 0.75 + 0.25, 0.0);
    col += vBase * uLampColor[i] * (fall * fall * facing);
  }
#endif
  fragColor = vec4(col, vColor.a);
}
)";

// Depth only, from the sun.
const char* const kDepthVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() {
  gl_Position = uViewProj * (uModel * vec4(aPos, 1.0));
}
)";

// Empty because the depth is written without any help from a fragment shader, and the shadow
// framebuffer has no colour buffer to fill.
const char* const kDepthFs = R"(#version 330 core
void main() {}
)";

// One triangle with corners (-1,-1), (3,-1) and (-1,3) covers the whole screen, built from
// gl_VertexID alone, so the draw needs three vertices but no vertex buffer. Its depth is exactly
// 1, the cleared value, so the depth test has to accept equal depths or no sky appears.
const char* const kSkyVs = R"(#version 330 core
uniform mat4 uInvViewProj;
uniform vec3 uCamPos;
out vec3 vDir;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  // A far-plane point's w is the same all over the screen, so the ray from
  // the eye is linear across it: worked out here once per corner instead of
  // once per pixel.
  vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
  vDir = far.xyz / far.w - uCamPos;
  gl_Position = vec4(p, 1.0, 1.0);  // on the far plane: only uncovered pixels pass
}
)";

// Every pixel of open sky pays for this on the software rasteriser: no pow()
// (each is a logarithm and an exponential there), one blend.
const char* const kSkyFs = R"(#version 330 core
in vec3 vDir;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uFogSun;
out vec4 fragColor;
void main() {
  vec3 dir = normalize(vDir);
  float up = dir.y;
  // Above the horizon the zenith comes in as up^0.6, here within 0.015 of it
  // from a square root; below it the ground, over a quarter of the way down.
  float r = sqrt(max(up, 0.0));
  float t = up >= 0.0 ? r * (0.74 + 0.26 * r) : min(-up * 4.0, 1.0);
  vec3 col = mix(uHorizon, up >= 0.0 ? uZenith : uGround, t);
  float sun = max(dot(dir, -uSunDir), 0.0);
  // The same glow the fog has towards the sun (the twelfth power), so far
  // hills melt into the sky, and the sun's disc (the 800th), by squaring.
  float s2 = sun * sun, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8, s32 = s16 * s16;
  float s64 = s32 * s32, s128 = s64 * s64, s256 = s128 * s128;
  col += uSunColor * (s256 * s256 * s256 * s32 * 0.8) + uFogSun * (s4 * s8);
  fragColor = vec4(col, 1.0);
}
)";

// Spreads each corner along the camera's right and up axes, so a particle always faces the view.
// The fragment stage cuts at a corner distance of 1, which makes aPosSize.w the disc's radius in
// world units.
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

// The fade near the eye runs from 0 at 0.3 to full at 1.1 world units: at 0.7 it is 0.4 * 1.25 =
// 0.5. Additive particles dim towards black in fog, because adding the fog's colour would make
// them glow; the others blend into it.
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
  float dist = length(uCamPos - vWorld);
  // Faded out right at the eye, where one flake or puff would fill the view.
  float a = vColor.a * smoothstep(1.0, 0.35, r) * clamp((dist - 0.3) * 1.25, 0.0, 1.0);
  float fd = uFogDensity * dist;
  float f = clamp(exp(-fd * fd), 0.0, 1.0);
  vec3 col = uAdditive != 0 ? vColor.rgb * f : mix(uFogColor, vColor.rgb, f);
  fragColor = vec4(col, a);
}
)";

namespace {

// A shader or program the driver refused: its log into *error, the object deleted; 0.
template <class GetLog, class Delete>
GLuint Refused(GLuint object, GetLog getLog, Delete remove, const char* what, std::string* error) {
  // Zero-filled, so the message is an empty string if the driver writes nothing; longer logs are
  // cut to fit. It has to be read before the object is deleted, which takes the log with it.
  char log[2048] = {};
  getLog(object, sizeof log, nullptr, log);
  if (error) *error = std::string(what) + log;
  remove(object);
  return 0;
}

// Returns a shader object that the caller must delete, or 0 with the driver's message in *error.
GLuint Compile(GLenum type, const char* src, std::string* error, const char* defines) {
  GLuint s = glCreateShader(type);
  // Sources that start with their own version line take no defines.
  const bool versioned = std::string_view(src).starts_with("#version");
  // GLSL wants the version line ahead of everything else, so the defines go between it and the
  // source. Null defines become an empty part.
  const char* parts[3] = {"#version 330 core\n", defines ? defines : "", src};
  if (versioned) {
    glShaderSource(s, 1, &src, nullptr);
  } else {
    glShaderSource(s, 3, parts, nullptr);
  }
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) return Refused(s, glGetShaderInfoLog, glDeleteShader, "shader: ", error);
  return s;
}

}  // namespace

namespace {

// Programs that fail to compile or link are counted in neither field.
LinkCounts g_counts;

// What a cached binary was made by and from: the driver, the version line,
// the defines and both sources.
std::uint64_t ProgramKey(const char* vs, const char* fs, const char* defines) {
  // Each byte is xored in and the result multiplied, wrapping at 64 bits, so the order of the
  // bytes counts too.
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const char* text) {
    // Null text, from absent defines or a failed glGetString, hashes like an empty one.
    for (const char* c = text ? text : ""; *c; ++c) h = (h ^ static_cast<unsigned char>(*c)) * 1099511628211ull;
    // Without this end mark, "ab" followed by "c" would hash the same as "a" followed by "bc".
    h = (h ^ 0xFFu) * 1099511628211ull;  // parts never run into each other
  };
  // A driver update that changes one of these strings leads to a new file name, so the old binary
  // is not even tried.
  for (GLenum e : {GL_VENDOR, GL_RENDERER, GL_VERSION}) mix(reinterpret_cast<const char*>(glGetString(e)));
  mix(defines);
  mix(vs);
  mix(fs);
  return h;
}

// Writes the key as 16 hex digits, highest first and with leading zeros: key 0x1f gives
// "cache/gl-program-000000000000001f.bin".
std::string CacheName(std::uint64_t key) {
  static const char* const kHex = "0123456789abcdef";
  std::string name = "cache/gl-program-";
  for (int i = 15; i >= 0; --i) name += kHex[(key >> (i * 4)) & 0xF];
  return name + ".bin";
}

// A cached program file: this tag, the binary's format, then its bytes.
constexpr char kTag[8] = {'F', 'R', 'G', 'L', 'P', 'R', 'G', '1'};
// 12 bytes: the 8 of the tag and 4 for the format.
constexpr std::size_t kHeader = sizeof kTag + 4;
// 4 MiB, applied to both reading and writing, so a file too large to load again is never stored.
constexpr std::size_t kMaxProgramFile = 4u << 20;

// Formats stays 0 if the driver does not know the query, and a driver may also know it yet offer
// no format. Either way Link then skips the cache altogether.
bool BinariesSupported() {
  GLint formats = 0;
  glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
  return formats > 0 && Files::Folder().usable();
}

// Returns a linked program, or 0 when the file is absent, malformed or refused; Link treats these
// alike and compiles.
GLuint LoadCached(const std::string& name) {
  const std::optional<std::string> file = Files::Folder().Read(name, kMaxProgramFile);
  if (!file) return 0;
  // The size is checked first, so the tag comparison stays within the data; a file of just the
  // header holds no binary and is turned down too.
  if (file->size() <= kHeader || std::memcmp(file->data(), kTag, sizeof kTag) != 0) {
    Log::Warning("Renderer: ", name, " is not a program file; compiling again");
    return 0;
  }
  std::uint32_t format = 0;
  // Copied rather than read through a pointer, as the bytes need not be aligned for an integer.
  // StoreCached writes them in the same machine order.
  std::memcpy(&format, file->data() + sizeof kTag, 4);
  GLuint p = glCreateProgram();
  // Takes the place of compiling and linking. The driver may refuse a binary for reasons of its
  // own, and the link status is where that shows.
  glProgramBinary(p, format, file->data() + kHeader, static_cast<GLsizei>(file->size() - kHeader));
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    // Another driver's, or damaged: made again from the sources.
    Log::Info("Renderer: ", name, " no longer loads; compiling again");
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// Failing here does no harm to the program, which is already linked and in use; it will just be
// compiled again next time.
void StoreCached(GLuint p, const std::string& name) {
  GLint length = 0;
  glGetProgramiv(p, GL_PROGRAM_BINARY_LENGTH, &length);
  // A length of 0 means the driver has no binary to give for this program.
  if (length <= 0 || static_cast<std::size_t>(length) > kMaxProgramFile - kHeader) return;
  // Leaves room for the header, so the driver writes its bytes straight into place behind it.
  std::string file(kHeader + static_cast<std::size_t>(length), '\0');
  GLenum format = 0;
  GLsizei written = 0;
  glGetProgramBinary(p, length, &written, &format, file.data() + kHeader);
  if (written <= 0) return;
  // The driver may write less than it announced; the unused tail must not reach the file, where
  // its size tells LoadCached the binary's length.
  file.resize(kHeader + static_cast<std::size_t>(written));
  std::memcpy(file.data(), kTag, sizeof kTag);
  const std::uint32_t f = format;
  std::memcpy(file.data() + sizeof kTag, &f, 4);
  if (!Files::Folder().Write(name, file)) Log::Warning("Renderer: could not keep ", name);
}

}  // namespace

// Refers to the live counters, so a kept reference also shows later links.
const LinkCounts& ProgramLinkCounts() { return g_counts; }

// The caller owns the returned program. When the cache answers, no shader is compiled and `error`
// is left untouched.
GLuint Link(const char* vs, const char* fs, std::string* error, const char* defines) {
  const bool cached = BinariesSupported();
  // Stays empty without a cache; both uses below are guarded by the same flag.
  const std::string name = cached ? CacheName(ProgramKey(vs, fs, defines)) : std::string();
  if (cached) {
    if (GLuint p = LoadCached(name)) {
      ++g_counts.fromCache;
      return p;
    }
  }
  GLuint v = Compile(GL_VERTEX_SHADER, vs, error, defines);
  if (!v) return 0;
  GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error, defines);
  if (!f) {
    // The vertex shader is already made by now and would leak on this way out.
    glDeleteShader(v);
    return 0;
  }
  GLuint p = glCreateProgram();
  // Only takes effect at the next link, so it must come before glLinkProgram.
  if (cached) glProgramParameteri(p, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Attached shaders are only marked here and live on until the program itself is deleted, so
  // neither the success nor the failure path has to free them.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) return Refused(p, glGetProgramInfoLog, glDeleteProgram, "program: ", error);
  // Counted and stored only once the link has succeeded, so a broken program never enters the
  // cache.
  ++g_counts.compiled;
  if (cached) StoreCached(p, name);
  return p;
}

}  // namespace engine::gl
