/*
 * Computes the ground height in layers and bakes it into a grid for fast reading. Base height,
 * noise, hills and the ravine come first, then the pads, then the anchors that pull the ground to
 * given heights, and last the rail beds. Prepare must run once the shapes are set and before
 * heights are asked for, since it fills values the layers read. BakeGrid comes after the routes
 * have their beds and index; from then on GridHeight, and with it the normals and tiles, reads the
 * stored grid.
 */
#include "scenes/map/Terrain.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "scenes/map/Geometry.h"
#include "scenes/map/Routes.h"

namespace scenes {

namespace {

// The result depends on nothing but its arguments, so the ground is the same on every load.
// Changing a constant or a shift reshapes the noise everywhere. Unsigned arithmetic is used
// because its overflow is well defined.
std::uint32_t Hash(std::int32_t x, std::int32_t z, std::uint32_t seed) {
  std::uint32_t h = seed * 0x9E3779B1u;
  h ^= static_cast<std::uint32_t>(x) * 0x85EBCA77u;
  h = (h << 13) | (h >> 19);
  h ^= static_cast<std::uint32_t>(z) * 0xC2B2AE3Du;
  h *= 0x27D4EB2Fu;
  h ^= h >> 15;
  return h;
}

float Lattice(std::int32_t x, std::int32_t z, std::uint32_t seed) {
  // Keeps 24 bits, which a float holds exactly, and maps them onto -1 to 1.
  return static_cast<float>(Hash(x, z, seed) & 0xFFFFFF) / static_cast<float>(0xFFFFFF) * 2.0f - 1.0f;
}

float ValueNoise(float x, float z, std::uint32_t seed) {
  // Floor, not a cast, so cells continue evenly below zero: x = -0.25 falls in cell -1 with tx =
  // 0.75.
  float fx = std::floor(x), fz = std::floor(z);
  auto ix = static_cast<std::int32_t>(fx), iz = static_cast<std::int32_t>(fz);
  float tx = x - fx, tz = z - fz;
  tx = tx * tx * (3 - 2 * tx);
  tz = tz * tz * (3 - 2 * tz);
  float a = Lattice(ix, iz, seed), b = Lattice(ix + 1, iz, seed);
  float c = Lattice(ix, iz + 1, seed), d = Lattice(ix + 1, iz + 1, seed);
  return glm::mix(glm::mix(a, b, tx), glm::mix(c, d, tx), tz);
}

}  // namespace

// A partly covered tile counts as a whole one. The slack keeps a ratio of 20.00001, a rounding
// error, from becoming 21 tiles.
int Terrain::tilesX() const { return static_cast<int>(std::ceil((maxX - minX) / tileSize - 1e-4f)); }
int Terrain::tilesZ() const { return static_cast<int>(std::ceil((maxZ - minZ) / tileSize - 1e-4f)); }
int Terrain::cellsPerTile() const { return static_cast<int>(std::lround(tileSize / cellSize)); }

float Terrain::Noise(float x, float z) const {
  float sum = 0, amp = 1, norm = 0, freq = 1.0f / noiseWavelength;
  for (int o = 0; o < noiseOctaves; ++o) {
    sum += amp * ValueNoise(x * freq, z * freq, noiseSeed + static_cast<std::uint32_t>(o) * 1013u);
    norm += amp;
    amp *= 0.5f;
    freq *= 2.0f;
  }
  // Dividing by the summed weights, 1.75 for three octaves, keeps the noise within the amplitude
  // however many octaves are set.
  return norm > 0 ? sum / norm * noiseAmplitude : 0.0f;
}

float Terrain::DistanceToRavine(float x, float z) const {
  float best = 1e30f;
  for (std::size_t i = 0; i + 1 < ravine.points.size(); ++i) {
    best = std::min(best, SegmentDistance({x, z}, ravine.points[i], ravine.points[i + 1], nullptr));
  }
  return best;
}

float Terrain::RavineFactor(float x, float z) const {
  // Without Prepare the lengths do not match the points, and the ravine is left out.
  if (ravine.points.size() < 2 || _ravineLengths.size() != ravine.points.size()) return 0;
  // Nearest point, and how far it lies from the closed end (the last point).
  float best = 1e30f, fromEnd = 0;
  const std::vector<float>& cum = _ravineLengths;
  float total = cum.back();
  for (std::size_t i = 0; i + 1 < ravine.points.size(); ++i) {
    float t;
    float d = SegmentDistance({x, z}, ravine.points[i], ravine.points[i + 1], &t);
    if (d < best) {
      best = d;
      float along = cum[i] + t * (cum[i + 1] - cum[i]);
      fromEnd = total - along;
    }
  }
  if (best >= ravine.width * 0.5f) return 0;
  // Full depth over the floor, none at the rim: with a width of 40 and a floor of 10, the factor
  // falls from 1 at 5 m to 0 at 20 m.
  float across = 1 - Smoothstep(ravine.floorWidth * 0.5f, ravine.width * 0.5f, best);
  float along = Smoothstep(0, ravine.taper, fromEnd);
  return across * along;
}

float Terrain::RawHeight(float x, float z) const {
  float h = baseHeight + Noise(x, z);
  for (const Hill& hill : hills) {
    float d = glm::length(Vec2(x, z) - hill.center);
    if (d < hill.radius) {
      // Slopes to zero at both the top and the foot, so the hill leaves no crease. Halfway out q
      // is 0.75, which gives 0.5625 of the height.
      float q = 1 - (d / hill.radius) * (d / hill.radius);
      h += hill.height * q * q;
    }
  }
  h -= ravine.depth * RavineFactor(x, z);
  return h;
}

float Terrain::PaddedHeight(float x, float z) const {
  float h = RawHeight(x, z);
  for (const Pad& pad : pads) {
    float d = glm::length(Vec2(x, z) - pad.center);
    if (d < pad.radius) {
      // The inner 55% of the radius is level. Where pads overlap, the later one in the list is
      // blended over the earlier.
      float w = 1 - Smoothstep(pad.radius * 0.55f, pad.radius, d);
      h = glm::mix(h, pad.height, w);
    }
  }
  return h;
}

float Terrain::NaturalHeight(float x, float z) const {
  float h = PaddedHeight(x, z);
  if (anchors.empty()) return h;
  // Compactly supported Shepard weights: exact at every anchor, nothing beyond the radius.
  float num = 0, den = 0, nearest = 1e30f;
  for (const Anchor& a : anchors) {
    float d = glm::length(Vec2(x, z) - a.at);
    nearest = std::min(nearest, d);
    // Returns before the weight below would divide by zero.
    if (d < 1e-4f) return h + a.residual;
    if (d >= anchorRadius) continue;
    float w = (anchorRadius - d) / (anchorRadius * d);
    w *= w;
    num += w * a.residual;
    den += w;
  }
  if (den <= 0) return h;
  // A lone anchor's weighted mean equals its residual at any distance, so without this fade the
  // ground would drop in a step at the radius.
  float fade = 1 - Smoothstep(anchorRadius * 0.3f, anchorRadius, nearest);
  return h + num / den * fade;
}

float Terrain::Height(float x, float z) const {
  float h = NaturalHeight(x, z);
  if (!_routes) return h;
  float dist, bed;
  if (_routes->NearestBed(x, z, railBed.halfWidth + railBed.blend, &dist, &bed)) {
    float w = 1 - Smoothstep(railBed.halfWidth, railBed.halfWidth + railBed.blend, dist);
    h = glm::mix(h, bed, w);
  }
  return h;
}

void Terrain::Prepare() {
  // The order matters: RawHeight needs the ravine lengths, and PaddedHeight needs the pad heights
  // that the anchor residuals are measured from.
  _ravineLengths.assign(ravine.points.size(), 0);
  for (std::size_t i = 1; i < ravine.points.size(); ++i) {
    _ravineLengths[i] = _ravineLengths[i - 1] + glm::length(ravine.points[i] - ravine.points[i - 1]);
  }
  for (Pad& pad : pads) pad.height = RawHeight(pad.center.x, pad.center.y);
  for (Anchor& a : anchors) a.residual = a.y - PaddedHeight(a.at.x, a.at.y);
}

void Terrain::BakeGrid() {
  _gridCols = static_cast<int>(std::lround((maxX - minX) / cellSize)) + 1;
  _gridRows = static_cast<int>(std::lround((maxZ - minZ) / cellSize)) + 1;
  _grid.assign(static_cast<std::size_t>(_gridCols) * _gridRows, 0.0f);
  // Rows are independent: share them among a few threads (the bake is most of a load).
  unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  std::vector<std::thread> pool;
  for (unsigned w = 0; w < workers; ++w) {
    // Each thread writes its own rows, every `workers`-th one, and Height only reads, so no lock
    // is needed as long as terrain and routes stay unchanged until the joins.
    pool.emplace_back([this, w, workers] {
      for (int j = static_cast<int>(w); j < _gridRows; j += static_cast<int>(workers)) {
        float z = minZ + j * cellSize;
        for (int i = 0; i < _gridCols; ++i) {
          _grid[static_cast<std::size_t>(j) * _gridCols + i] = Height(minX + i * cellSize, z);
        }
      }
    });
  }
  for (auto& t : pool) t.join();
}

float Terrain::GridHeight(float x, float z) const {
  if (_grid.empty()) return Height(x, z);
  float fx = (std::clamp(x, minX, maxX) - minX) / cellSize;
  float fz = (std::clamp(z, minZ, maxZ) - minZ) / cellSize;
  // On the far edge the last cell is used with a fraction of 1: with 501 columns fx is 500, so i
  // is 499 and no read goes past the grid.
  int i = std::min(static_cast<int>(fx), _gridCols - 2);
  int j = std::min(static_cast<int>(fz), _gridRows - 2);
  float tx = fx - i, tz = fz - j;
  auto at = [&](int a, int b) { return _grid[static_cast<std::size_t>(b) * _gridCols + a]; };
  // Same split as the collider and the mesh: two triangles per cell.
  float h00 = at(i, j), h10 = at(i + 1, j), h01 = at(i, j + 1), h11 = at(i + 1, j + 1);
  return glm::mix(glm::mix(h00, h10, tx), glm::mix(h01, h11, tx), tz);
}

Vec3 Terrain::GridNormal(float x, float z) const {
  float e = cellSize;
  float hx = GridHeight(x + e, z) - GridHeight(x - e, z);
  float hz = GridHeight(x, z + e) - GridHeight(x, z - e);
  return glm::normalize(Vec3(-hx, 2 * e, -hz));
}

std::vector<float> Terrain::TileHeights(int tileX, int tileZ) const {
  // One more sample than cells, so neighbouring tiles repeat their shared border and meet without
  // a gap. Samples beyond the map take the height at its edge.
  int n = cellsPerTile() + 1;
  std::vector<float> out(static_cast<std::size_t>(n) * n);
  Vec2 c = TileCorner(tileX, tileZ);
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      out[static_cast<std::size_t>(j) * n + i] = GridHeight(c.x + i * cellSize, c.y + j * cellSize);
    }
  }
  return out;
}

}  // namespace scenes
