#pragma once
// Engine math: glm vectors and quaternions with the game's axis convention:
// +X right, +Y up, +Z forward. A positive yaw turns forward toward right and a
// positive pitch looks down. Euler angles are applied Z, then X, then Y.
#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/norm.hpp>

#include <cmath>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

inline const Vec3 kVecZero{0, 0, 0};
inline const Vec3 kVecOne{1, 1, 1};
inline const Vec3 kVecUp{0, 1, 0};
inline const Vec3 kVecRight{1, 0, 0};
inline const Vec3 kVecForward{0, 0, 1};
inline const Quat kQuatIdentity{1, 0, 0, 0};  // glm order: w, x, y, z

// Rotation from Euler degrees (x pitch, y yaw, z roll).
Quat QuatFromEuler(const Vec3& eulerDegrees);
// Euler degrees of a rotation, each component in [0, 360).
Vec3 EulerFromQuat(const Quat& q);
// Rotation whose forward is `forward` and whose up is as close to `up` as possible.
Quat LookRotation(const Vec3& forward, const Vec3& up = kVecUp);
Quat AngleAxis(float degrees, const Vec3& axis);
// Angle in [0, 360).
float WrapAngle360(float degrees);
// Angle in (-180, 180].
float WrapAngle180(float degrees);
// Shortest signed difference from a to b, in degrees.
float DeltaAngle(float a, float b);
float Clamp01(float v);
// NaN and the infinities read as `lo`.
float ClampFinite(float v, float lo, float hi);
float Lerp(float a, float b, float t);
float InverseLerp(float a, float b, float v);
float MoveTowards(float current, float target, float maxDelta);
Vec3 SafeNormalize(const Vec3& v, float minLength = 1e-5f);
float Distance(const Vec3& a, const Vec3& b);
// Rotate `from` toward `to` by at most maxDegrees.
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
float AngleBetween(const Quat& a, const Quat& b);

}  // namespace engine
