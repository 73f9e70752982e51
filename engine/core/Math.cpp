/*
 * Angle, interpolation and rotation helpers that take degrees and use radians only inside, for the
 * trigonometry. The two Euler conversions are a pair and must keep the same Y * X * Z order, or a
 * round trip changes the rotation. The wrappers normalise the Euler output and the signed
 * difference between two angles.
 */
#include "engine/core/Math.h"

#include <algorithm>

namespace engine {

Quat AngleAxis(float degrees, const Vec3& axis) {
  return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis));
}

Quat QuatFromEuler(const Vec3& e) {
  return AngleAxis(e.y, kVecUp) * AngleAxis(e.x, kVecRight) * AngleAxis(e.z, kVecForward);
}

float WrapAngle360(float d) {
  float r = std::fmod(d, 360.0f);
  if (r < 0) r += 360.0f;
  // Adding 360 to a tiny negative remainder such as -1e-8 rounds to exactly 360 in float; this
  // brings it back to 0 and keeps the range half open.
  if (r >= 360.0f) r -= 360.0f;
  return r;
}

float WrapAngle180(float d) {
  float r = WrapAngle360(d);
  return r > 180.0f ? r - 360.0f : r;
}

// From 350 to 10 the raw -340 wraps to 20; from 10 to 350 the result is -20.
float DeltaAngle(float a, float b) { return WrapAngle180(b - a); }

Vec3 EulerFromQuat(const Quat& qIn) {
  // Inverse of Ry * Rx * Rz: read the matrix and solve for x first.
  Quat q = glm::normalize(qIn);
  glm::mat3 m = glm::mat3_cast(q);
  // m[col][row]
  float sinX = -m[2][1];
  // Rounding can push the element just past 1, and asin would then return NaN.
  sinX = std::clamp(sinX, -1.0f, 1.0f);
  float x = std::asin(sinX);
  float y, z;
  if (std::abs(sinX) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: put all of the remaining turn into yaw.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return {WrapAngle360(x * kRad2Deg), WrapAngle360(y * kRad2Deg), WrapAngle360(z * kRad2Deg)};
}

Quat LookRotation(const Vec3& forwardIn, const Vec3& upIn) {
  Vec3 f = SafeNormalize(forwardIn);
  if (glm::length2(f) < 1e-12f) return kQuatIdentity;
  Vec3 up = SafeNormalize(upIn);
  Vec3 r = glm::cross(up, f);
  if (glm::length2(r) < 1e-10f) {
    // Forward is parallel to up: pick any perpendicular right.
    r = glm::cross(std::abs(f.y) < 0.99f ? kVecUp : kVecForward, f);
  }
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);
  return glm::normalize(glm::quat_cast(m));
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float ClampFinite(float v, float lo, float hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : lo; }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float InverseLerp(float a, float b, float v) {
  if (a == b) return 0.0f;
  return Clamp01((v - a) / (b - a));
}
float MoveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}
Vec3 SafeNormalize(const Vec3& v, float minLength) {
  float len = glm::length(v);
  if (len <= minLength) return kVecZero;
  return v / len;
}
float Distance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }

float AngleBetween(const Quat& a, const Quat& b) {
  // q and -q are the same rotation, hence the absolute value. The dot is the cosine of half the
  // angle, so the result is doubled.
  float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  return 2.0f * std::acos(d) * kRad2Deg;
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  float angle = AngleBetween(from, to);
  if (angle <= 1e-4f) return to;
  // At 90 degrees apart with a step of 30, t is 1/3.
  float t = std::min(1.0f, maxDegrees / angle);
  return glm::slerp(from, to, t);
}

}  // namespace engine
