#include "scenes/map/Routes.h"

#include <algorithm>
#include <cmath>

#include "scenes/map/Geometry.h"

namespace scenes {

Vec3 Route::PointAt(float s) const {
  if (samples.empty()) return Vec3(0);
  s = std::clamp(s, 0.0f, length);
  float f = s / step;
  auto i = std::min(static_cast<std::size_t>(f), samples.size() - 1);
  if (i + 1 >= samples.size()) return samples.back();
  float segLen = (i + 2 == samples.size()) ? (length - i * step) : step;
  float t = segLen > 0 ? (s - i * step) / segLen : 0;
  return glm::mix(samples[i], samples[i + 1], std::clamp(t, 0.0f, 1.0f));
}

Vec3 Route::TangentAt(float s) const {
  float a = std::max(0.0f, s - 1.0f), b = std::min(length, s + 1.0f);
  Vec3 d = PointAt(b) - PointAt(a);
  d.y = 0;
  float l = glm::length(d);
  return l > 1e-6f ? d / l : Vec3(0, 0, 1);
}

std::vector<Vec3> Route::ControlPoints3D() const {
  std::vector<Vec3> out;
  for (const Vec2& c : control) {
    float s = Project(c);
    out.push_back({c.x, PointAt(s).y, c.y});
  }
  return out;
}

float Route::Project(const Vec2& p, float* distanceOut) const {
  float best = 1e30f, bestS = 0;
  for (std::size_t i = 0; i + 1 < samples.size(); ++i) {
    float t;
    float d = SegmentDistance(p, {samples[i].x, samples[i].z}, {samples[i + 1].x, samples[i + 1].z}, &t);
    if (d < best) {
      best = d;
      float segLen = (i + 2 == samples.size()) ? (length - i * step) : step;
      bestS = i * step + t * segLen;
    }
  }
  if (distanceOut) *distanceOut = best;
  return bestS;
}

void RouteSet::BuildIndex() {
  float minX = 1e30f, minZ = 1e30f, maxX = -1e30f, maxZ = -1e30f;
  for (const Route& r : routes) {
    for (const Vec3& p : r.samples) {
      minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
      minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
    }
  }
  _cells.clear();
  if (minX > maxX) return;
  _minX = minX - _cell;
  _minZ = minZ - _cell;
  _cols = static_cast<int>((maxX - _minX) / _cell) + 2;
  _rows = static_cast<int>((maxZ - _minZ) / _cell) + 2;
  _cells.assign(static_cast<std::size_t>(_cols) * _rows, {});
  for (int ri = 0; ri < static_cast<int>(routes.size()); ++ri) {
    const Route& r = routes[ri];
    for (int si = 0; si < static_cast<int>(r.samples.size()); ++si) {
      if (r.onBridge[si]) continue;
      int cx = static_cast<int>((r.samples[si].x - _minX) / _cell);
      int cz = static_cast<int>((r.samples[si].z - _minZ) / _cell);
      _cells[static_cast<std::size_t>(cz) * _cols + cx].refs.push_back({ri, si});
    }
  }
}

bool RouteSet::NearestBed(float x, float z, float maxDist, float* dist, float* bedY) const {
  if (_cells.empty()) return false;
  int cx = static_cast<int>(std::floor((x - _minX) / _cell));
  int cz = static_cast<int>(std::floor((z - _minZ) / _cell));
  int reach = static_cast<int>(std::ceil(maxDist / _cell)) + 1;
  float best = maxDist;
  bool found = false;
  for (int j = cz - reach; j <= cz + reach; ++j) {
    if (j < 0 || j >= _rows) continue;
    for (int i = cx - reach; i <= cx + reach; ++i) {
      if (i < 0 || i >= _cols) continue;
      for (auto [ri, si] : _cells[static_cast<std::size_t>(j) * _cols + i].refs) {
        const Route& r = routes[ri];
        // Distance to the bed segment on either side of the sample.
        for (int k : {si - 1, si}) {
          if (k < 0 || k + 1 >= static_cast<int>(r.samples.size())) continue;
          if (r.onBridge[k] || r.onBridge[k + 1]) continue;
          float t;
          float d = SegmentDistance({x, z}, {r.samples[k].x, r.samples[k].z},
                                    {r.samples[k + 1].x, r.samples[k + 1].z}, &t);
          if (d < best) {
            best = d;
            *bedY = glm::mix(r.bedY[k], r.bedY[k + 1], t);
            found = true;
          }
        }
      }
    }
  }
  if (found) *dist = best;
  return found;
}

}  // namespace scenes
