/*
 * Turns distances along a sampled route into points and directions, turns points back into
 * distances, and finds the rail bed nearest to a spot on the ground. The Route methods share one
 * layout: samples `step` metres apart, with a last interval that may have another length.
 * BuildIndex copies the bed segments into a grid of cells, and NearestBed reads only that copy. So
 * BuildIndex has to run after the samples, bed heights and bridge flags are filled, and again
 * whenever they change.
 */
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
  // The last interval holds what is left of the length. With length 7 and step 2 the samples lie
  // at 0, 2, 4, 6 and 7; s = 6.5 gives i = 3, an interval of 1 and t = 0.5.
  float segLen = (i + 2 == samples.size()) ? (length - i * step) : step;
  float t = segLen > 0 ? (s - i * step) / segLen : 0;
  return glm::mix(samples[i], samples[i + 1], std::clamp(t, 0.0f, 1.0f));
}

Vec3 Route::TangentAt(float s) const {
  // The direction comes from points 1 m to either side, or from one side only at the route's ends.
  // Dropping y keeps slopes out of it, and a degenerate route answers +Z.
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
  // Distances are measured in plan, without height. On a tie the earlier stretch wins; with fewer
  // than two samples the result is 0 and the distance stays 1e30.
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
  _segments.clear();
  _cellStart.clear();
  _cellSegments.clear();
  float minX = 1e30f, minZ = 1e30f, maxX = -1e30f, maxZ = -1e30f;
  for (const Route& r : routes) {
    for (std::size_t k = 0; k + 1 < r.samples.size(); ++k) {
      // A segment touching the bridge is left out, or the bake would lift the ravine's ground up
      // to the deck.
      if (r.onBridge[k] || r.onBridge[k + 1]) continue;
      BedSegment seg{{r.samples[k].x, r.samples[k].z}, {r.samples[k + 1].x, r.samples[k + 1].z}, r.bedY[k],
                     r.bedY[k + 1]};
      for (const Vec2& p : {seg.a, seg.b}) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.y), maxZ = std::max(maxZ, p.y);
      }
      _segments.push_back(seg);
    }
  }
  if (_segments.empty()) return;
  _minX = minX;
  _minZ = minZ;
  _cols = static_cast<int>((maxX - minX) / kCell) + 1;
  _rows = static_cast<int>((maxZ - minZ) / kCell) + 1;
  // Each segment joins every cell its bounding box touches (two passes: count, fill).
  auto cellRange = [&](const BedSegment& s, int* i0, int* i1, int* j0, int* j1) {
    *i0 = static_cast<int>((std::min(s.a.x, s.b.x) - _minX) / kCell);
    *i1 = std::min(_cols - 1, static_cast<int>((std::max(s.a.x, s.b.x) - _minX) / kCell));
    *j0 = static_cast<int>((std::min(s.a.y, s.b.y) - _minZ) / kCell);
    *j1 = std::min(_rows - 1, static_cast<int>((std::max(s.a.y, s.b.y) - _minZ) / kCell));
  };
  // The extra slot lets the sums end with the total: counts 2, 0, 3 become starts 0, 2, 2, 5, and
  // cell c owns the entries from start c up to start c + 1.
  std::vector<std::uint32_t> count(static_cast<std::size_t>(_cols) * _rows + 1, 0);
  for (const BedSegment& s : _segments) {
    int i0, i1, j0, j1;
    cellRange(s, &i0, &i1, &j0, &j1);
    for (int j = j0; j <= j1; ++j) {
      for (int i = i0; i <= i1; ++i) ++count[static_cast<std::size_t>(j) * _cols + i];
    }
  }
  _cellStart.assign(count.size(), 0);
  for (std::size_t c = 1; c < count.size(); ++c) _cellStart[c] = _cellStart[c - 1] + count[c - 1];
  _cellSegments.assign(_cellStart.back(), 0);
  // A write position per cell, moved on as segments are placed; _cellStart itself must stay as it
  // is for the lookups.
  std::vector<std::uint32_t> fill(_cellStart.begin(), _cellStart.end() - 1);
  for (std::uint32_t n = 0; n < _segments.size(); ++n) {
    int i0, i1, j0, j1;
    cellRange(_segments[n], &i0, &i1, &j0, &j1);
    for (int j = j0; j <= j1; ++j) {
      for (int i = i0; i <= i1; ++i) _cellSegments[fill[static_cast<std::size_t>(j) * _cols + i]++] = n;
    }
  }
}

bool RouteSet::NearestBed(float x, float z, float maxDist, float* dist, float* bedY) const {
  if (_segments.empty() || !(maxDist > 0)) return false;
  // Cells the disc of radius maxDist touches, clamped to the index.
  auto first = [](float v) { return static_cast<int>(std::floor(v / kCell)); };
  // Rounding down matters left of the index, where a plain cast would turn -0.5 into cell 0. A
  // disc wholly outside gives an empty range, so nothing is found.
  int i0 = std::max(0, first(x - maxDist - _minX)), i1 = std::min(_cols - 1, first(x + maxDist - _minX));
  int j0 = std::max(0, first(z - maxDist - _minZ)), j1 = std::min(_rows - 1, first(z + maxDist - _minZ));
  // Starting at the limit with a strict comparison means a bed at exactly `maxDist` does not
  // count. When nothing is found, the outputs are left untouched.
  float best = maxDist;
  std::uint32_t bestSegment = 0;
  bool found = false;
  const Vec2 p(x, z);
  for (int j = j0; j <= j1; ++j) {
    for (int i = i0; i <= i1; ++i) {
      std::size_t cell = static_cast<std::size_t>(j) * _cols + i;
      for (std::uint32_t k = _cellStart[cell]; k < _cellStart[cell + 1]; ++k) {
        std::uint32_t n = _cellSegments[k];
        const BedSegment& s = _segments[n];
        float t;
        float d = SegmentDistance(p, s.a, s.b, &t);
        // Equally near segments (two routes side by side): the first route wins, whatever the cell order.
        if (d < best || (found && d == best && n < bestSegment)) {
          best = d;
          bestSegment = n;
          *bedY = glm::mix(s.bedA, s.bedB, t);
          found = true;
        }
      }
    }
  }
  if (found) *dist = best;
  return found;
}

}  // namespace scenes
