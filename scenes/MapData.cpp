/*
 * Builds one MapData from terrain.json, places.json, routes.json and objects.json. A Reader parses
 * a file and collects its problems as text; Load functions fill the structs, and later steps check
 * geometry that needs routes and ground together. Ground height is layered: noise, hills and
 * ravine, then pads, then anchors, then the rail bed, and the result is baked into a grid that
 * later lookups interpolate. Routes are sampled in plan first, take their bed heights from the
 * ground without rails, and then shape the final ground, so the order in LoadMapData matters. A
 * load that reports a problem returns null, and CachedMapData keeps successful loads by folder.
 */
#include "scenes/MapData.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace scenes {

using nlohmann::json;

namespace {

// Rises from 0 at e0 to 1 at e1 with zero slope at both ends, so blended ground shows no crease. A
// quarter of the way gives 0.0625 * 2.5 = 0.156, and halfway gives 0.5.
float Smoothstep(float e0, float e1, float x) {
  // Equal edges would divide by zero, so they become a hard step. That happens when a blend width
  // is 0, for example.
  if (e0 == e1) return x < e0 ? 0.0f : 1.0f;
  float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// Distance from p to segment ab, and the parameter of the nearest point.
float SegmentDistance(const Vec2& p, const Vec2& a, const Vec2& b, float* tOut) {
  Vec2 ab = b - a;
  float len2 = glm::dot(ab, ab);
  // A segment of zero length has no direction to divide by; it counts as the point a, with
  // parameter 0.
  float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  if (tOut) *tOut = t;
  return glm::length(p - (a + ab * t));
}

// Mixes a lattice point and seed into 32 bits. All arithmetic is unsigned, so overflow wraps in a
// defined way and negative coordinates work too. Changing any constant or shift here moves the
// noise, and with it the ground of every map.
std::uint32_t Hash(std::int32_t x, std::int32_t z, std::uint32_t seed) {
  std::uint32_t h = seed * 0x9E3779B1u;
  h ^= static_cast<std::uint32_t>(x) * 0x85EBCA77u;
  h = (h << 13) | (h >> 19);
  h ^= static_cast<std::uint32_t>(z) * 0xC2B2AE3Du;
  h *= 0x27D4EB2Fu;
  h ^= h >> 15;
  return h;
}

// Scales the low 24 bits of the hash to -1..1: 0 gives -1 and 0xFFFFFF gives +1. A float holds
// every 24-bit integer exactly, so nothing is rounded before the division.
float Lattice(std::int32_t x, std::int32_t z, std::uint32_t seed) {
  return static_cast<float>(Hash(x, z, seed) & 0xFFFFFF) / static_cast<float>(0xFFFFFF) * 2.0f - 1.0f;
}

// Blends the values at the four surrounding lattice points. The result stays within -1..1 because
// it is a weighted mean of values in that range.
float ValueNoise(float x, float z, std::uint32_t seed) {
  // Floor, not a plain cast, keeps negative coordinates continuous: -0.3 belongs to cell -1 with
  // fraction 0.7, while a cast would put it in cell 0 with a negative fraction.
  float fx = std::floor(x), fz = std::floor(z);
  auto ix = static_cast<std::int32_t>(fx), iz = static_cast<std::int32_t>(fz);
  float tx = x - fx, tz = z - fz;
  // Easing the fractions makes the slope zero at cell borders, so neighbouring cells join without
  // visible edges.
  tx = tx * tx * (3 - 2 * tx);
  tz = tz * tz * (3 - 2 * tz);
  float a = Lattice(ix, iz, seed), b = Lattice(ix + 1, iz, seed);
  float c = Lattice(ix, iz + 1, seed), d = Lattice(ix + 1, iz + 1, seed);
  return glm::mix(glm::mix(a, b, tx), glm::mix(c, d, tx), tz);
}

// Centripetal-free uniform Catmull-Rom with mirrored end points, so a route
// leaves its first point along its first segment and arrives along its last.
Vec2 CatmullRom(const std::vector<Vec2>& p, int seg, float t) {
  // Needs at least two points, since the mirrored ends read p[1] and p[n - 2]. LoadRoutes turns
  // away shorter routes before they are sampled.
  int n = static_cast<int>(p.size());
  auto at = [&](int i) -> Vec2 {
    if (i < 0) return p[0] * 2.0f - p[1];
    if (i >= n) return p[n - 1] * 2.0f - p[n - 2];
    return p[i];
  };
  // The curve runs from p1 at t = 0 to p2 at t = 1, so it passes through every control point. On
  // the first segment the mirrored p0 makes the starting tangent (p2 - p0) / 2 equal to p2 - p1,
  // which is the direction CheckRails measures at a junction.
  Vec2 p0 = at(seg - 1), p1 = at(seg), p2 = at(seg + 1), p3 = at(seg + 2);
  float t2 = t * t, t3 = t2 * t;
  return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                 (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

// Reads one file and reports problems as "file: entry: what".
class Reader {
 public:
  // Reads and parses at once; callers test ok() before using doc(). The error list belongs to the
  // caller and must outlive the reader, because later checks still report through it.
  Reader(std::filesystem::path folder, std::string file, std::vector<std::string>* errors)
      : _file(std::move(file)), _errors(errors) {
    auto text = engine::ReadWholeFile(folder / _file);
    if (!text) {
      Fail("", "cannot be read");
      return;
    }
    try {
      _doc = json::parse(*text);
      // The field readers look up keys, so a file whose top level is a list or a number is refused
      // here.
      _ok = _doc.is_object();
      if (!_ok) Fail("", "is not a JSON object");
    } catch (const json::exception& e) {
      Fail("", std::string("is not valid JSON (") + e.what() + ")");
    }
  }
  bool ok() const { return _ok; }
  const json& doc() const { return _doc; }
  const std::string& file() const { return _file; }

  // Records a problem and carries on, so one load can report many mistakes. Nothing is thrown: the
  // caller has to look at the return value, at ok(), or at the length of the error list.
  void Fail(const std::string& entry, const std::string& what) {
    _ok = false;
    _errors->push_back(entry.empty() ? _file + ": " + what : _file + ": " + entry + ": " + what);
  }

  // Field readers: `entry` names the object for messages.
  bool Num(const json& o, const char* key, const std::string& entry, float* out, bool required = true) {
    auto it = o.find(key);
    if (it == o.end()) {
      if (required) Fail(entry, std::string("missing \"") + key + "\"");
      return false;
    }
    if (!it->is_number()) {
      Fail(entry, std::string("\"") + key + "\" is not a number");
      return false;
    }
    float v = it->get<float>();
    // The JSON number is read as a float, so a value too large for one, such as 1e300, could
    // arrive as infinity and would spread through every height computed from it.
    if (!std::isfinite(v)) {
      Fail(entry, std::string("\"") + key + "\" is not finite");
      return false;
    }
    *out = v;
    return true;
  }
  bool Int(const json& o, const char* key, const std::string& entry, int* out, bool required = true) {
    auto it = o.find(key);
    if (it == o.end()) {
      if (required) Fail(entry, std::string("missing \"") + key + "\"");
      return false;
    }
    // Stricter than Num: 3.0 is a floating-point value in JSON terms and is refused, while 3
    // passes.
    if (!it->is_number_integer()) {
      Fail(entry, std::string("\"") + key + "\" is not an integer");
      return false;
    }
    *out = it->get<int>();
    return true;
  }
  bool Str(const json& o, const char* key, const std::string& entry, std::string* out, bool required = true) {
    auto it = o.find(key);
    if (it == o.end()) {
      if (required) Fail(entry, std::string("missing \"") + key + "\"");
      return false;
    }
    // An empty string counts as an error even for an optional key; to leave a value out, the key
    // itself must be left out.
    if (!it->is_string() || it->get<std::string>().empty()) {
      Fail(entry, std::string("\"") + key + "\" is not a non-empty string");
      return false;
    }
    *out = it->get<std::string>();
    return true;
  }
  // Flags are optional everywhere: a missing key keeps the default and is no error. The result
  // says whether a value was read, not what the value is.
  bool Bool(const json& o, const char* key, const std::string& entry, bool* out) {
    auto it = o.find(key);
    if (it == o.end()) return false;
    if (!it->is_boolean()) {
      Fail(entry, std::string("\"") + key + "\" is not true or false");
      return false;
    }
    *out = it->get<bool>();
    return true;
  }
  // [x, z] pairs.
  bool XZ(const json& v, const std::string& entry, const char* what, Vec2* out) {
    // The size is tested before the elements are touched, so a short list is reported rather than
    // read past its end.
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
      Fail(entry, std::string(what) + " is not an [x, z] pair");
      return false;
    }
    *out = {v[0].get<float>(), v[1].get<float>()};
    return true;
  }
  bool Vec(const json& o, const char* key, const std::string& entry, Vec3* out, bool required = true) {
    auto it = o.find(key);
    if (it == o.end()) {
      if (required) Fail(entry, std::string("missing \"") + key + "\"");
      return false;
    }
    if (!it->is_array() || it->size() != 3 || !(*it)[0].is_number() || !(*it)[1].is_number() ||
        !(*it)[2].is_number()) {
      Fail(entry, std::string("\"") + key + "\" is not a list of three numbers");
      return false;
    }
    *out = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
    return true;
  }
  // The returned pointer, like the one from Object, points into the parsed document. It is valid
  // as long as the object it was found in, and null means absent or of the wrong type.
  const json* Array(const json& o, const char* key, const std::string& entry, bool required = true) {
    auto it = o.find(key);
    if (it == o.end()) {
      if (required) Fail(entry, std::string("missing \"") + key + "\"");
      return nullptr;
    }
    if (!it->is_array()) {
      Fail(entry, std::string("\"") + key + "\" is not a list");
      return nullptr;
    }
    return &*it;
  }
  const json* Object(const json& o, const char* key, const std::string& entry, bool required = true) {
    auto it = o.find(key);
    if (it == o.end()) {
      if (required) Fail(entry, std::string("missing \"") + key + "\"");
      return nullptr;
    }
    if (!it->is_object()) {
      Fail(entry, std::string("\"") + key + "\" is not an object");
      return nullptr;
    }
    return &*it;
  }
  // "list[3] \"Name\"" for messages.
  static std::string EntryName(const std::string& list, std::size_t i, const json& o) {
    std::string s = list + "[" + std::to_string(i) + "]";
    // Looking up a key in a value that is not an object finds nothing, so a malformed entry still
    // gets its index as a name.
    auto it = o.find("name");
    if (it != o.end() && it->is_string()) s += " \"" + it->get<std::string>() + "\"";
    return s;
  }

 private:
  std::string _file;
  std::vector<std::string>* _errors;
  json _doc;
  bool _ok = false;
};

}  // namespace

// ---- Terrain ----------------------------------------------------------------

int Terrain::tilesX() const { return static_cast<int>(std::ceil((maxX - minX) / tileSize - 1e-4f)); }
int Terrain::tilesZ() const { return static_cast<int>(std::ceil((maxZ - minZ) / tileSize - 1e-4f)); }
// LoadTerrain accepts only sizes that divide within a small tolerance, so rounding to the nearest
// integer recovers the intended count.
int Terrain::cellsPerTile() const { return static_cast<int>(std::lround(tileSize / cellSize)); }

// Sums octaves, each with half the amplitude and twice the frequency of the one before, then
// divides by the sum of the amplitudes. With three octaves that sum is 1 + 0.5 + 0.25 = 1.75, so
// the result stays within plus or minus noiseAmplitude whatever the octave count.
float Terrain::Noise(float x, float z) const {
  float sum = 0, amp = 1, norm = 0, freq = 1.0f / noiseWavelength;
  for (int o = 0; o < noiseOctaves; ++o) {
    // Shifting the seed per octave gives each its own pattern; with one seed the octaves would
    // repeat the same lattice values at different scales.
    sum += amp * ValueNoise(x * freq, z * freq, noiseSeed + static_cast<std::uint32_t>(o) * 1013u);
    norm += amp;
    amp *= 0.5f;
    freq *= 2.0f;
  }
  // With zero octaves nothing was summed, so the ground gets no noise instead of a division by
  // zero.
  return norm > 0 ? sum / norm * noiseAmplitude : 0.0f;
}

// Measures to the centre line, not to the edge of the ravine. With fewer than two points there is
// no segment and the huge starting value comes back, which reads as "far away".
float Terrain::DistanceToRavine(float x, float z) const {
  float best = 1e30f;
  for (std::size_t i = 0; i + 1 < ravine.points.size(); ++i) {
    best = std::min(best, SegmentDistance({x, z}, ravine.points[i], ravine.points[i + 1], nullptr));
  }
  return best;
}

// Share of the ravine's full depth at a point, 0 to 1. It multiplies a cross profile, flat over
// the floor and rising to the rim, by a fade toward the last point. With width 40, floorWidth 20
// and taper 60, a point 15 from the centre line and 30 from the end gets 0.5 * 0.5 = 0.25.
float Terrain::RavineFactor(float x, float z) const {
  // The cumulative lengths come from Prepare. Until they match the points, the ravine is treated
  // as absent rather than read out of range.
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
      // The segment parameter is turned into a distance along the whole line, because the taper is
      // measured along the ravine and not in a straight line from its end.
      float along = cum[i] + t * (cum[i + 1] - cum[i]);
      fromEnd = total - along;
    }
  }
  if (best >= ravine.width * 0.5f) return 0;
  float across = 1 - Smoothstep(ravine.floorWidth * 0.5f, ravine.width * 0.5f, best);
  float along = Smoothstep(0, ravine.taper, fromEnd);
  return across * along;
}

// First layer of the ground: base height, noise, hills and ravine. It depends on no pads, anchors
// or rails, which lets Prepare derive pad heights from it.
float Terrain::RawHeight(float x, float z) const {
  float h = baseHeight + Noise(x, z);
  for (const Hill& hill : hills) {
    float d = glm::length(Vec2(x, z) - hill.center);
    if (d < hill.radius) {
      // Squaring q makes both height and slope reach zero at the rim, so a hill blends into the
      // ground. At half the radius q is 0.75 and the hill has 0.5625 of its height: 11.25 for a
      // hill of 20.
      float q = 1 - (d / hill.radius) * (d / hill.radius);
      h += hill.height * q * q;
    }
  }
  h -= ravine.depth * RavineFactor(x, z);
  return h;
}

// Second layer: each pad pulls the ground to its own height, fully within 55% of its radius and
// fading out to the rim. Pads are applied in list order, so where two overlap the later one acts
// on the result of the earlier.
float Terrain::PaddedHeight(float x, float z) const {
  float h = RawHeight(x, z);
  for (const Pad& pad : pads) {
    float d = glm::length(Vec2(x, z) - pad.center);
    if (d < pad.radius) {
      float w = 1 - Smoothstep(pad.radius * 0.55f, pad.radius, d);
      h = glm::mix(h, pad.height, w);
    }
  }
  return h;
}

// Third layer: shifts the ground so that it passes through each anchor's authored height. It
// leaves the rails out, which is why ProfileRoute can take bed heights from it before any bed
// exists.
float Terrain::NaturalHeight(float x, float z) const {
  float h = PaddedHeight(x, z);
  if (anchors.empty()) return h;
  // Compactly supported Shepard weights: exact at every anchor, nothing beyond the radius.
  float num = 0, den = 0, nearest = 1e30f;
  for (const Anchor& a : anchors) {
    float d = glm::length(Vec2(x, z) - a.at);
    nearest = std::min(nearest, d);
    // At the anchor itself the weight below would divide by zero. The residual is the whole
    // difference there, so returning it directly meets the authored height.
    if (d < 1e-4f) return h + a.residual;
    if (d >= anchorRadius) continue;
    // Weights grow without limit toward an anchor and fall to zero at the radius. With radius 20,
    // anchors at 5 and 10 weigh 0.15 squared and 0.05 squared, a ratio of 9 to 1, so the
    // correction is 0.9 of the first residual plus 0.1 of the second.
    float w = (anchorRadius - d) / (anchorRadius * d);
    w *= w;
    num += w * a.residual;
    den += w;
  }
  if (den <= 0) return h;
  // The weighted mean alone would keep a lone anchor's full residual right up to the radius and
  // then drop to nothing. The fade depends on the nearest anchor: full within 30% of the radius,
  // gone at its edge.
  float fade = 1 - Smoothstep(anchorRadius * 0.3f, anchorRadius, nearest);
  return h + num / den * fade;
}

// Top layer: cuts or fills the natural ground to meet the rail bed. With halfWidth 2 and blend 4,
// a point 4 from the track gets half bed, half natural ground. It searches the route index on
// every call, so repeated queries should go through GridHeight.
float Terrain::Height(float x, float z) const {
  float h = NaturalHeight(x, z);
  if (!_routes) return h;
  float dist, bed;
  // dist and bed are written only when a bed is found, so they must not be read outside this
  // branch.
  if (_routes->NearestBed(x, z, railBed.halfWidth + railBed.blend, &dist, &bed)) {
    float w = 1 - Smoothstep(railBed.halfWidth, railBed.halfWidth + railBed.blend, dist);
    h = glm::mix(h, bed, w);
  }
  return h;
}

// Derives what the height layers need, in the order of the layers: ravine lengths, then pad
// heights from the raw ground, then anchor residuals from the padded ground. Run it after all pads
// and anchors are loaded, and again if hills, ravine, pads or anchors change.
void Terrain::Prepare() {
  _ravineLengths.assign(ravine.points.size(), 0);
  for (std::size_t i = 1; i < ravine.points.size(); ++i) {
    _ravineLengths[i] = _ravineLengths[i - 1] + glm::length(ravine.points[i] - ravine.points[i - 1]);
  }
  // Taking the raw height, not the padded one, keeps a pad's level independent of the other pads
  // and of their order.
  for (Pad& pad : pads) pad.height = RawHeight(pad.center.x, pad.center.y);
  for (Anchor& a : anchors) a.residual = a.y - PaddedHeight(a.at.x, a.at.y);
}

// Evaluates the full ground once per grid point. Rails must be attached first, or their beds are
// missing from the grid; after a change to any layer the grid is stale until this runs again.
void Terrain::BakeGrid() {
  // One more point than cells, so both borders carry samples: 1000 wide with cells of 2 gives 501
  // columns.
  _gridCols = static_cast<int>(std::lround((maxX - minX) / cellSize)) + 1;
  _gridRows = static_cast<int>(std::lround((maxZ - minZ) / cellSize)) + 1;
  _grid.assign(static_cast<std::size_t>(_gridCols) * _gridRows, 0.0f);
  // Rows are independent: share them among a few threads (the bake is most of a load).
  unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  std::vector<std::thread> pool;
  for (unsigned w = 0; w < workers; ++w) {
    // Worker w fills rows w, w + workers, w + 2 * workers and so on. No two threads write the same
    // element and Height reads only shared data that stays unchanged meanwhile, so no lock is
    // needed. The loop variable is captured by value because it changes while the threads run.
    pool.emplace_back([this, w, workers] {
      for (int j = static_cast<int>(w); j < _gridRows; j += static_cast<int>(workers)) {
        float z = minZ + j * cellSize;
        for (int i = 0; i < _gridCols; ++i) {
          _grid[static_cast<std::size_t>(j) * _gridCols + i] = Height(minX + i * cellSize, z);
        }
      }
    });
  }
  // The threads write into this object's grid, so it must not be read or destroyed until all have
  // been joined.
  for (auto& t : pool) t.join();
}

// Interpolates the baked grid. Points outside the bounds get the height of the nearest border
// point, and before the bake the call falls back to the exact but slower Height.
float Terrain::GridHeight(float x, float z) const {
  if (_grid.empty()) return Height(x, z);
  float fx = (std::clamp(x, minX, maxX) - minX) / cellSize;
  float fz = (std::clamp(z, minZ, maxZ) - minZ) / cellSize;
  // A point exactly on the far border would start a cell that does not exist. With 501 columns,
  // 500 is pulled back to cell 499 with fraction 1, which lands on the last sample.
  int i = std::min(static_cast<int>(fx), _gridCols - 2);
  int j = std::min(static_cast<int>(fz), _gridRows - 2);
  float tx = fx - i, tz = fz - j;
  auto at = [&](int a, int b) { return _grid[static_cast<std::size_t>(b) * _gridCols + a]; };
  // Same split as the collider and the mesh: two triangles per cell.
  float h00 = at(i, j), h10 = at(i + 1, j), h01 = at(i, j + 1), h11 = at(i + 1, j + 1);
  return glm::mix(glm::mix(h00, h10, tx), glm::mix(h01, h11, tx), tz);
}

// Takes central differences one cell to each side, so the rise is over 2 * e, which is also the
// upward component before normalizing. Flat ground gives (0, 1, 0). At the border the outer lookup
// is clamped, so the slope comes out gentler there.
Vec3 Terrain::GridNormal(float x, float z) const {
  float e = cellSize;
  float hx = GridHeight(x + e, z) - GridHeight(x - e, z);
  float hz = GridHeight(x, z + e) - GridHeight(x, z - e);
  return glm::normalize(Vec3(-hx, 2 * e, -hz));
}

// Heights of one tile, row by row along z with x running fastest.
std::vector<float> Terrain::TileHeights(int tileX, int tileZ) const {
  // The extra row and column repeat the edge shared with the next tile, so neighbouring tiles meet
  // without a gap. A tile of 50 with cells of 2 has 26 points a side.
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

// ---- routes -------------------------------------------------------------------

Vec3 Route::PointAt(float s) const {
  if (samples.empty()) return Vec3(0);
  s = std::clamp(s, 0.0f, length);
  float f = s / step;
  auto i = std::min(static_cast<std::size_t>(f), samples.size() - 1);
  if (i + 1 >= samples.size()) return samples.back();
  // The last segment holds whatever is left over. With length 25 and step 4 the samples end at 24
  // and 25, so s = 24.5 falls in segment 6, whose length is 1, at fraction 0.5.
  float segLen = (i + 2 == samples.size()) ? (length - i * step) : step;
  float t = segLen > 0 ? (s - i * step) / segLen : 0;
  return glm::mix(samples[i], samples[i + 1], std::clamp(t, 0.0f, 1.0f));
}

// Horizontal unit direction, taken over up to one metre on each side so that a single bend between
// samples does not make it jump. A route too short to give a direction answers +Z.
Vec3 Route::TangentAt(float s) const {
  float a = std::max(0.0f, s - 1.0f), b = std::min(length, s + 1.0f);
  Vec3 d = PointAt(b) - PointAt(a);
  d.y = 0;
  float l = glm::length(d);
  return l > 1e-6f ? d / l : Vec3(0, 0, 1);
}

// Keeps the authored x and z and borrows only y from the nearest place on the sampled line. The
// heights are meaningful once LoadMapData has raised the samples to rail level; before that they
// are 0.
std::vector<Vec3> Route::ControlPoints3D() const {
  std::vector<Vec3> out;
  for (const Vec2& c : control) {
    float s = Project(c);
    out.push_back({c.x, PointAt(s).y, c.y});
  }
  return out;
}

// Distance along the route of the point nearest to p, measured in plan and ignoring height.
// PlaceBridge relies on that, as it runs before the samples have heights. With no segments the
// answer is 0 at a huge distance.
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

// Sorts route samples into square cells so that NearestBed looks only at nearby ones. The index
// stores route and sample numbers, so it must be rebuilt when routes, samples or bridge marks
// change.
void RouteSet::BuildIndex() {
  float minX = 1e30f, minZ = 1e30f, maxX = -1e30f, maxZ = -1e30f;
  for (const Route& r : routes) {
    for (const Vec3& p : r.samples) {
      minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
      minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
    }
  }
  _cells.clear();
  // No samples at all: the cell list stays empty, which NearestBed takes as "nothing here".
  if (minX > maxX) return;
  // One cell of margin keeps the sample offsets positive, so the truncating casts below round
  // down. With cell size 10 and samples from 0 to 95, the origin is -10, there are 12 columns, and
  // the sample at 95 goes into column 10.
  _minX = minX - _cell;
  _minZ = minZ - _cell;
  _cols = static_cast<int>((maxX - _minX) / _cell) + 2;
  _rows = static_cast<int>((maxZ - _minZ) / _cell) + 2;
  _cells.assign(static_cast<std::size_t>(_cols) * _rows, {});
  for (int ri = 0; ri < static_cast<int>(routes.size()); ++ri) {
    const Route& r = routes[ri];
    for (int si = 0; si < static_cast<int>(r.samples.size()); ++si) {
      // Samples on the bridge are left out so that the ground under the deck is not raised to the
      // track.
      if (r.onBridge[si]) continue;
      int cx = static_cast<int>((r.samples[si].x - _minX) / _cell);
      int cz = static_cast<int>((r.samples[si].z - _minZ) / _cell);
      _cells[static_cast<std::size_t>(cz) * _cols + cx].refs.push_back({ri, si});
    }
  }
}

// Finds the closest bed nearer than maxDist and its height there, interpolated between two
// samples. A false result leaves *dist untouched.
bool RouteSet::NearestBed(float x, float z, float maxDist, float* dist, float* bedY) const {
  if (_cells.empty()) return false;
  // The query may lie left of or below the index; floor gives it a negative cell, which the loops
  // then skip.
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
        // Only samples are filed in cells, but the nearest bed point may lie between two of them,
        // so both adjoining segments are tried. A segment can be tested twice from its two ends;
        // the strict comparison makes that harmless.
        const Route& r = routes[ri];
        // Distance to the bed segment on either side of the sample.
        for (int k : {si - 1, si}) {
          if (k < 0 || k + 1 >= static_cast<int>(r.samples.size())) continue;
          // A segment with either end on the bridge is part of the span and shapes no ground.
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

// ---- lookups --------------------------------------------------------------------

const Place* MapData::FindPlace(std::string_view name) const {
  for (const Place& p : places) {
    if (p.name == name) return &p;
  }
  return nullptr;
}
const Route* MapData::FindRoute(std::string_view name) const {
  for (const Route& r : rails.routes) {
    if (r.name == name) return &r;
  }
  return nullptr;
}
const Junction* MapData::FindJunction(std::string_view name) const {
  for (const Junction& j : junctions) {
    if (j.name == name) return &j;
  }
  return nullptr;
}
const House* MapData::FindHouse(std::string_view name) const {
  for (const House& h : houses) {
    if (h.name == name) return &h;
  }
  return nullptr;
}
// Looks a lever up by zone, not by junction. LoadRoutes refuses a second lever for a zone, so at
// most one matches; the list is filled by CheckRails and is empty before that.
const Lever* MapData::FindLever(std::string_view zone) const {
  for (const Lever& l : levers) {
    if (l.zone == zone) return &l;
  }
  return nullptr;
}
// LoadRoutes reports a checkpoint claimed by two starts, so in a loaded map the first match is the
// only one.
const TrainStart* MapData::StartForCheckpoint(int checkpoint) const {
  for (const TrainStart& t : trainStarts) {
    if (std::find(t.checkpoints.begin(), t.checkpoints.end(), checkpoint) != t.checkpoints.end()) return &t;
  }
  return nullptr;
}
std::vector<const Place*> MapData::PlacesOfKind(std::string_view kind) const {
  std::vector<const Place*> out;
  for (const Place& p : places) {
    if (p.kind == kind) out.push_back(&p);
  }
  return out;
}
// Names of the routes that can follow a given one, each listed once and in link order. An empty
// result marks the end of a line, which CheckRails allows only for routes with a train start.
std::vector<std::string> MapData::Successors(std::string_view route) const {
  std::vector<std::string> out;
  for (const Link& l : links) {
    if (l.from == route && std::find(out.begin(), out.end(), l.to) == out.end()) out.push_back(l.to);
  }
  return out;
}

// ---- loading ----------------------------------------------------------------------

std::filesystem::path DefaultAssetsDir() {
  // The environment variable wins over the path set at build time, and an empty value counts as
  // unset. Without either, the relative folder depends on the working directory.
  if (const char* env = std::getenv("FROSTRAIL_ASSETS"); env && *env) return env;
#ifdef FROSTRAIL_ASSETS_DIR
  return FROSTRAIL_ASSETS_DIR;
#else
  return "assets";
#endif
}

std::filesystem::path DefaultMapDir() { return DefaultAssetsDir() / "map"; }

namespace {

// Inserts the name as it checks it, so call this only once the entry is otherwise valid; a name
// taken by a rejected entry would cause a misleading second message.
bool UniqueName(Reader& r, std::set<std::string>& names, const std::string& entry, const std::string& name) {
  if (!names.insert(name).second) {
    r.Fail(entry, "the name \"" + name + "\" is used twice");
    return false;
  }
  return true;
}

void LoadTerrain(Reader& r, Terrain& t) {
  const json& d = r.doc();
  if (const json* b = r.Object(d, "bounds", "bounds")) {
    r.Num(*b, "minX", "bounds", &t.minX);
    r.Num(*b, "maxX", "bounds", &t.maxX);
    r.Num(*b, "minZ", "bounds", &t.minZ);
    r.Num(*b, "maxZ", "bounds", &t.maxZ);
    // Strict order is needed: equal bounds would give a map without width and a grid with too few
    // points to interpolate.
    if (t.minX >= t.maxX || t.minZ >= t.maxZ) r.Fail("bounds", "minimum is not below maximum");
  }
  r.Num(d, "tileSize", "tileSize", &t.tileSize);
  r.Num(d, "cellSize", "cellSize", &t.cellSize);
  // Signs are tested first because the later branches divide by these sizes. Tile 50 with cell 2
  // passes as 25 cells; cell 3 gives 16.67 and fails. The tolerance allows for decimal sizes that
  // a float cannot hold exactly.
  if (t.cellSize <= 0 || t.tileSize <= 0) {
    r.Fail("tileSize", "tile and cell sizes must be positive");
  } else if (std::fabs(t.tileSize / t.cellSize - std::round(t.tileSize / t.cellSize)) > 1e-3f) {
    r.Fail("cellSize", "does not divide the tile size");
  } else if (std::fabs((t.maxX - t.minX) / t.tileSize - std::round((t.maxX - t.minX) / t.tileSize)) > 1e-3f ||
             std::fabs((t.maxZ - t.minZ) / t.tileSize - std::round((t.maxZ - t.minZ) / t.tileSize)) > 1e-3f) {
    r.Fail("tileSize", "does not divide the bounds into whole tiles");
  }
  r.Int(d, "tileLayer", "tileLayer", &t.tileLayer);
  r.Int(d, "hiddenTileLayer", "hiddenTileLayer", &t.hiddenTileLayer);
  for (int layer : {t.tileLayer, t.hiddenTileLayer}) {
    if (layer < 0 || layer > 31) r.Fail("tileLayer", "layers must be 0..31");
  }
  if (t.tileLayer == t.hiddenTileLayer) r.Fail("hiddenTileLayer", "must differ from tileLayer");
  r.Num(d, "baseHeight", "baseHeight", &t.baseHeight);
  if (const json* n = r.Object(d, "noise", "noise")) {
    int seed = 0;
    // A negative seed is legal and wraps to a large unsigned value.
    if (r.Int(*n, "seed", "noise", &seed)) t.noiseSeed = static_cast<std::uint32_t>(seed);
    r.Int(*n, "octaves", "noise", &t.noiseOctaves);
    r.Num(*n, "wavelength", "noise", &t.noiseWavelength);
    r.Num(*n, "amplitude", "noise", &t.noiseAmplitude);
    // The wavelength is divided by in Noise, so zero must not get through.
    if (t.noiseWavelength <= 0 || t.noiseOctaves < 0 || t.noiseOctaves > 8) {
      r.Fail("noise", "wavelength must be positive and octaves 0..8");
    }
  }
  std::set<std::string> names;
  if (const json* hills = r.Array(d, "hills", "hills")) {
    for (std::size_t i = 0; i < hills->size(); ++i) {
      const json& o = (*hills)[i];
      std::string e = Reader::EntryName("hills", i, o);
      Hill h;
      // The single & evaluates every reader, so all bad fields of an entry are reported in one
      // run; && would stop at the first. The && after is_object binds more loosely and guards the
      // whole group.
      bool ok = o.is_object() && r.Str(o, "name", e, &h.name) & r.Num(o, "x", e, &h.center.x) &
                                     r.Num(o, "z", e, &h.center.y) & r.Num(o, "radius", e, &h.radius) &
                                     r.Num(o, "height", e, &h.height);
      if (!o.is_object()) r.Fail(e, "is not an object");
      if (ok && h.radius <= 0) r.Fail(e, "radius must be positive");
      if (ok && UniqueName(r, names, e, h.name)) t.hills.push_back(h);
    }
  }
  if (const json* rv = r.Object(d, "ravine", "ravine")) {
    r.Str(*rv, "name", "ravine", &t.ravine.name);
    r.Num(*rv, "width", "ravine", &t.ravine.width);
    r.Num(*rv, "floorWidth", "ravine", &t.ravine.floorWidth);
    r.Num(*rv, "depth", "ravine", &t.ravine.depth);
    r.Num(*rv, "taper", "ravine", &t.ravine.taper);
    // The cross profile rises between half of floorWidth and half of width, so the floor has to be
    // the narrower of the two.
    if (t.ravine.floorWidth >= t.ravine.width) r.Fail("ravine", "floorWidth must be below width");
    if (const json* pts = r.Array(*rv, "points", "ravine")) {
      for (std::size_t i = 0; i < pts->size(); ++i) {
        Vec2 p;
        if (r.XZ((*pts)[i], "ravine", ("points[" + std::to_string(i) + "]").c_str(), &p)) t.ravine.points.push_back(p);
      }
      if (t.ravine.points.size() < 2) r.Fail("ravine", "needs at least two points");
    }
  }
  if (const json* pads = r.Array(d, "pads", "pads")) {
    for (std::size_t i = 0; i < pads->size(); ++i) {
      const json& o = (*pads)[i];
      std::string e = Reader::EntryName("pads", i, o);
      Pad p;
      if (!o.is_object()) {
        r.Fail(e, "is not an object");
        continue;
      }
      bool ok = r.Str(o, "name", e, &p.name) & r.Num(o, "x", e, &p.center.x) & r.Num(o, "z", e, &p.center.y) &
                r.Num(o, "radius", e, &p.radius);
      // Only centre and radius are authored; the pad's height is derived from the ground in
      // Prepare.
      if (ok && UniqueName(r, names, e, p.name)) t.pads.push_back(p);
    }
  }
  r.Num(d, "anchorRadius", "anchorRadius", &t.anchorRadius);
  if (const json* rb = r.Object(d, "railBed", "railBed")) {
    r.Num(*rb, "halfWidth", "railBed", &t.railBed.halfWidth);
    r.Num(*rb, "blend", "railBed", &t.railBed.blend);
    r.Num(*rb, "depth", "railBed", &t.railBed.depth);
    r.Num(*rb, "smoothing", "railBed", &t.railBed.smoothing);
    r.Num(*rb, "sampleStep", "railBed", &t.railBed.sampleStep);
    // Route sampling advances by this step and bed indices divide by it, so zero would never
    // finish and tiny steps would produce huge sample lists.
    if (t.railBed.sampleStep <= 0.1f) r.Fail("railBed", "sampleStep must be above 0.1");
  }
}

// Reads named points. Their y stays 0 here, since the ground is not ready, and CheckPlaces fills
// it in later.
void LoadPlaces(Reader& r, MapData& m) {
  const json* list = r.Array(r.doc(), "places", "places");
  if (!list) return;
  std::set<std::string> names;
  for (std::size_t i = 0; i < list->size(); ++i) {
    const json& o = (*list)[i];
    std::string e = Reader::EntryName("places", i, o);
    if (!o.is_object()) {
      r.Fail(e, "is not an object");
      continue;
    }
    Place p;
    float x = 0, z = 0;
    bool ok = r.Str(o, "name", e, &p.name) & r.Num(o, "x", e, &x) & r.Num(o, "z", e, &z) &
              r.Str(o, "kind", e, &p.kind);
    r.Str(o, "label", e, &p.label, false);
    // An optional y does more than place the entry: it becomes a terrain anchor below, which bends
    // the ground to that height. This is why places have to be loaded before Prepare and before
    // any route is profiled.
    p.authoredY = r.Num(o, "y", e, &p.authored, false);
    r.Num(o, "height", e, &p.height, false);
    r.Num(o, "yaw", e, &p.yaw, false);
    r.Num(o, "pitch", e, &p.pitch, false);
    p.position = {x, 0, z};
    if (!ok) continue;
    if (!m.terrain.Inside(x, z)) {
      r.Fail(e, "lies outside the map");
      continue;
    }
    if (UniqueName(r, names, e, p.name)) {
      if (p.authoredY) m.terrain.anchors.push_back({p.name, {x, z}, p.authored, 0});
      m.places.push_back(p);
    }
  }
}

// Arc-length samples of a route with its raw ground heights.
void SampleRoute(Route& route, float step) {
  std::vector<Vec2> dense;
  int segs = static_cast<int>(route.control.size()) - 1;
  for (int s = 0; s < segs; ++s) {
    float len = glm::length(route.control[s + 1] - route.control[s]);
    // Pieces of about half a metre, and at least four per segment so that short ones still bend:
    // 10 m gives 20 pieces, 1.2 m gives 4.
    int n = std::max(4, static_cast<int>(len / 0.5f));
    for (int k = 0; k < n; ++k) dense.push_back(CatmullRom(route.control, s, static_cast<float>(k) / n));
  }
  // The loop stops short of t = 1 on each segment to avoid doubled points, so the very last
  // control point is added here.
  dense.push_back(route.control.back());
  std::vector<float> cum(dense.size(), 0);
  for (std::size_t i = 1; i < dense.size(); ++i) cum[i] = cum[i - 1] + glm::length(dense[i] - dense[i - 1]);
  route.length = cum.back();
  route.step = step;
  route.samples.clear();
  // s only grows, so the search position carries over from sample to sample and the whole pass
  // stays linear.
  std::size_t k = 0;
  for (float s = 0;; s += step) {
    // The last sample sits exactly at the route's length. The small margin stops rounding from
    // adding a sliver of a segment after a sample that already is at the end.
    bool last = s >= route.length - 1e-3f;
    if (last) s = route.length;
    while (k + 1 < dense.size() && cum[k + 1] < s) ++k;
    Vec2 p = dense.back();
    if (k + 1 < dense.size()) {
      float span = cum[k + 1] - cum[k];
      float t = span > 0 ? (s - cum[k]) / span : 0;
      p = glm::mix(dense[k], dense[k + 1], std::clamp(t, 0.0f, 1.0f));
    }
    route.samples.push_back({p.x, 0, p.y});
    if (last) break;
  }
  route.onBridge.assign(route.samples.size(), false);
  route.bedY.assign(route.samples.size(), 0);
}

// Smoothed bed heights: a moving average whose window shrinks toward the
// ends, so every route meets its junctions at the ground height there.
void ProfileRoute(Route& route, const Terrain& t, const BridgeDesc* bridge) {
  std::size_t n = route.samples.size();
  std::vector<float> raw(n);
  for (std::size_t i = 0; i < n; ++i) raw[i] = t.NaturalHeight(route.samples[i].x, route.samples[i].z);
  // From here on, work is in sample indices. The start is rounded down and the end up, so the
  // marked span covers the whole bridge: with step 2, a bridge from 101 to 133 takes samples 50 to
  // 67, or 100 m to 134 m.
  std::size_t b0 = 0, b1 = 0;
  bool hasBridge = bridge && bridge->route == route.name && bridge->s1 > bridge->s0;
  if (hasBridge) {
    b0 = static_cast<std::size_t>(bridge->s0 / route.step);
    b1 = std::min(n - 1, static_cast<std::size_t>(std::ceil(bridge->s1 / route.step)));
    // The bed does not dip into the ravine: the span is straight between its ends.
    for (std::size_t i = b0; i <= b1; ++i) {
      float f = b1 > b0 ? static_cast<float>(i - b0) / (b1 - b0) : 0.0f;
      // Overwriting in place is fine because the factor is 0 at b0 and 1 at b1, so both end values
      // stay as they were while the interior is filled.
      raw[i] = glm::mix(raw[b0], raw[b1], f);
      route.onBridge[i] = true;
    }
  }
  // Running sums give each window's average with one subtraction, whatever its width. They are
  // doubles because the difference of two long float sums would lose precision.
  std::vector<double> prefix(n + 1, 0);
  for (std::size_t i = 0; i < n; ++i) prefix[i + 1] = prefix[i] + raw[i];
  int w = static_cast<int>(t.railBed.smoothing / route.step);
  for (std::size_t i = 0; i < n; ++i) {
    // The window is symmetric and cut to the distance from the nearer end. With a half width of 20
    // samples, sample 3 averages samples 0 to 6, and sample 0 is its own average.
    int wi = std::min({w, static_cast<int>(i), static_cast<int>(n - 1 - i)});
    std::size_t lo = i - wi, hi = i + wi;
    route.bedY[i] = static_cast<float>((prefix[hi + 1] - prefix[lo]) / static_cast<double>(hi - lo + 1)) -
                    t.railBed.depth;
  }
  // Smoothing mixes in ground beyond the bridge ends and bends the span again, so the bed is drawn
  // straight once more between the smoothed ends.
  if (hasBridge) {
    for (std::size_t i = b0; i <= b1; ++i) {
      float f = b1 > b0 ? static_cast<float>(i - b0) / (b1 - b0) : 0.0f;
      route.bedY[i] = glm::mix(route.bedY[b0], route.bedY[b1], f);
    }
  }
}

float HeadingDifference(const Vec2& a, const Vec2& b) {
  float la = glm::length(a), lb = glm::length(b);
  // A vector without length has no heading. Reporting 180 degrees makes it fail every tolerance
  // instead of slipping through.
  if (la < 1e-6f || lb < 1e-6f) return 180;
  // Rounding can push the cosine slightly past 1, where acos gives NaN, and a NaN would pass the
  // "greater than" test in CheckRails.
  float c = std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f);
  return std::acos(c) * engine::kRad2Deg;
}

// Reads the rail network as text and names: routes first, then junctions, bridge and train starts,
// which refer to routes by name. What depends on positions is left to CheckRails and PlaceBridge.
void LoadRoutes(Reader& r, MapData& m) {
  const json& d = r.doc();
  r.Num(d, "gauge", "gauge", &m.rails.gauge);
  r.Num(d, "railHeight", "railHeight", &m.rails.railHeight);
  std::set<std::string> names;
  if (const json* list = r.Array(d, "routes", "routes")) {
    for (std::size_t i = 0; i < list->size(); ++i) {
      const json& o = (*list)[i];
      std::string e = Reader::EntryName("routes", i, o);
      if (!o.is_object()) {
        r.Fail(e, "is not an object");
        continue;
      }
      Route route;
      bool ok = r.Str(o, "name", e, &route.name) & r.Str(o, "zone", e, &route.zone);
      r.Bool(o, "endZone", e, &route.endZone);
      if (const json* pts = r.Array(o, "points", e)) {
        for (std::size_t k = 0; k < pts->size(); ++k) {
          Vec2 p;
          if (!r.XZ((*pts)[k], e, ("points[" + std::to_string(k) + "]").c_str(), &p)) {
            ok = false;
          } else if (!m.terrain.Inside(p.x, p.y)) {
            r.Fail(e, "points[" + std::to_string(k) + "] lies outside the map");
            // Nearly equal neighbours would leave an end segment with almost no direction, and
            // junction headings are measured from those segments.
            ok = false;
          } else if (!route.control.empty() && glm::length(p - route.control.back()) < 0.5f) {
            r.Fail(e, "points[" + std::to_string(k) + "] repeats the point before it");
            ok = false;
          } else {
            route.control.push_back(p);
          }
        }
        if (route.control.size() < 2) {
          r.Fail(e, "needs at least two points");
          ok = false;
        }
      } else {
        ok = false;
      }
      if (ok && UniqueName(r, names, e, route.name)) {
        // Sampling needs only the control points and step, so it is done here; later steps rely on
        // the length it sets.
        SampleRoute(route, m.terrain.railBed.sampleStep);
        m.rails.routes.push_back(std::move(route));
      }
    }
  }

  auto routeExists = [&](const std::string& n) { return m.FindRoute(n) != nullptr; };
  std::set<std::string> junctionNames, leverZones;
  if (const json* list = r.Array(d, "junctions", "junctions")) {
    for (std::size_t i = 0; i < list->size(); ++i) {
      const json& o = (*list)[i];
      std::string e = Reader::EntryName("junctions", i, o);
      if (!o.is_object()) {
        r.Fail(e, "is not an object");
        continue;
      }
      Junction j;
      bool ok = r.Str(o, "name", e, &j.name);
      auto at = o.find("at");
      if (at == o.end()) {
        r.Fail(e, "missing \"at\"");
        ok = false;
      } else if (!r.XZ(*at, e, "\"at\"", &j.at)) {
        ok = false;
      }
      if (!ok || !UniqueName(r, junctionNames, e, j.name)) continue;
      // Adds a link only if both routes are known. The fourth value is the event text, built from
      // the names: "Main" and "Siding" give "Main to Siding". Entries in requiredEvents are
      // matched against that exact text, so renaming a route changes its events.
      auto addLink = [&](const std::string& from, const std::string& to, const std::string& lever, bool right) {
        for (const std::string& n : {from, to}) {
          if (!routeExists(n)) {
            r.Fail(e, "unknown route \"" + n + "\"");
            return;
          }
        }
        j.links.push_back({j.name, from, to, from + " to " + to, lever, right});
      };
      if (const json* links = r.Array(o, "links", e, false)) {
        for (std::size_t k = 0; k < links->size(); ++k) {
          const json& l = (*links)[k];
          std::string le = e + ": links[" + std::to_string(k) + "]";
          std::string from, to;
          if (l.is_object() && r.Str(l, "from", le, &from) & r.Str(l, "to", le, &to)) addLink(from, to, "", false);
        }
      }
      if (const json* levers = r.Array(o, "levers", e, false)) {
        for (std::size_t k = 0; k < levers->size(); ++k) {
          const json& l = (*levers)[k];
          std::string le = e + ": levers[" + std::to_string(k) + "]";
          Lever lv;
          lv.junction = j.name;
          if (!l.is_object() || !(r.Str(l, "zone", le, &lv.zone) & r.Str(l, "from", le, &lv.from) &
                                  r.Str(l, "right", le, &lv.right) & r.Str(l, "left", le, &lv.left))) {
            continue;
          }
          if (lv.right == lv.left) r.Fail(le, "right and left lead to the same route");
          if (!leverZones.insert(lv.zone).second) {
            r.Fail(le, "a lever of zone \"" + lv.zone + "\" exists already");
            continue;
          }
          // A lever becomes two links from the same route, marked with its zone and with which way
          // is right. The zone is what sets them apart from fixed links in the count below.
          addLink(lv.from, lv.right, lv.zone, true);
          addLink(lv.from, lv.left, lv.zone, false);
          j.levers.push_back(lv);
        }
      }
      if (j.links.empty()) r.Fail(e, "joins no routes");
      // One way out of every route end, unless a lever chooses.
      std::map<std::string, int> fixedFrom;
      for (const Link& l : j.links) {
        if (l.lever.empty()) ++fixedFrom[l.from];
      }
      for (const Lever& lv : j.levers) {
        if (fixedFrom.count(lv.from)) r.Fail(e, "route \"" + lv.from + "\" has both a lever and a fixed link");
      }
      for (auto& [from, count] : fixedFrom) {
        if (count > 1) r.Fail(e, "route \"" + from + "\" has " + std::to_string(count) + " fixed links");
      }
      m.junctions.push_back(std::move(j));
    }
  }
  if (const json* ev = r.Array(d, "requiredEvents", "requiredEvents")) {
    for (const json& v : *ev) {
      if (v.is_string()) m.requiredEvents.push_back(v.get<std::string>());
    }
  }
  if (const json* b = r.Object(d, "bridge", "bridge")) {
    BridgeDesc& br = m.bridge;
    // Starts from a clean description, so optional fields left out of the JSON take the struct's
    // defaults.
    br = {};
    auto s = b->find("start"), en = b->find("end");
    bool ok = r.Str(*b, "name", "bridge", &br.name) & r.Str(*b, "route", "bridge", &br.route);
    if (s == b->end() || en == b->end()) {
      r.Fail("bridge", "needs \"start\" and \"end\"");
      ok = false;
    } else {
      ok &= r.XZ(*s, "bridge", "\"start\"", &br.start) & r.XZ(*en, "bridge", "\"end\"", &br.end);
    }
    r.Num(*b, "deckWidth", "bridge", &br.deckWidth, false);
    r.Num(*b, "deckThickness", "bridge", &br.deckThickness, false);
    r.Int(*b, "pillars", "bridge", &br.pillars, false);
    if (ok && !routeExists(br.route)) r.Fail("bridge", "unknown route \"" + br.route + "\"");
    if (br.pillars < 1) r.Fail("bridge", "needs at least one pillar");
  }
  if (const json* list = r.Array(d, "trainStarts", "trainStarts")) {
    std::set<int> seen;
    for (std::size_t i = 0; i < list->size(); ++i) {
      const json& o = (*list)[i];
      std::string e = Reader::EntryName("trainStarts", i, o);
      TrainStart ts;
      if (!o.is_object() || !(r.Str(o, "name", e, &ts.name) & r.Str(o, "route", e, &ts.route) &
                              r.Num(o, "distance", e, &ts.distance))) {
        continue;
      }
      if (const json* cps = r.Array(o, "checkpoints", e)) {
        for (const json& c : *cps) {
          if (!c.is_number_integer()) {
            r.Fail(e, "checkpoints must be integers");
            continue;
          }
          int cp = c.get<int>();
          // The set spans all starts, since a checkpoint shared by two of them would make
          // StartForCheckpoint depend on list order.
          if (!seen.insert(cp).second) r.Fail(e, "checkpoint " + std::to_string(cp) + " has another start already");
          ts.checkpoints.push_back(cp);
        }
      }
      if (!routeExists(ts.route)) r.Fail(e, "unknown route \"" + ts.route + "\"");
      m.trainStarts.push_back(ts);
    }
  }
}

// Geometry checks that need the sampled routes and the ground.
void CheckRails(Reader& r, MapData& m, float leverSetBack, float leverSide) {
  const float kJoin = 0.25f;   // metres
  const float kHeading = 3.0f;  // degrees
  for (Junction& j : m.junctions) {
    std::string e = "junctions \"" + j.name + "\"";
    // Sets, because a lever gives two links with the same origin and each route should be checked
    // only once per side.
    std::set<std::string> in, out;
    for (const Link& l : j.links) {
      in.insert(l.from);
      out.insert(l.to);
    }
    Vec2 heading(0);
    bool haveHeading = false;
    auto check = [&](const Route& route, bool atEnd) {
      Vec2 p = atEnd ? route.control.back() : route.control.front();
      if (glm::length(p - j.at) > kJoin) {
        r.Fail(e, "route \"" + route.name + "\" " + (atEnd ? "ends" : "starts") + " " +
                      std::to_string(glm::length(p - j.at)) + " m away from the junction");
        return;
      }
      std::size_t n = route.control.size();
      Vec2 dir = atEnd ? route.control[n - 1] - route.control[n - 2] : route.control[1] - route.control[0];
      // The first route checked sets the heading for the junction and all others are compared with
      // it. Incoming routes are taken at their last segment and outgoing ones at their first, so
      // both directions point along the travel.
      if (!haveHeading) {
        heading = dir;
        haveHeading = true;
      } else if (HeadingDifference(heading, dir) > kHeading) {
        r.Fail(e, "route \"" + route.name + "\" meets it at " + std::to_string(HeadingDifference(heading, dir)) +
                      " degrees off the junction's heading");
      }
    };
    for (const std::string& n : in) {
      if (const Route* route = m.FindRoute(n)) check(*route, true);
    }
    for (const std::string& n : out) {
      if (const Route* route = m.FindRoute(n)) check(*route, false);
    }
    j.position = {j.at.x, 0, j.at.y};
    for (Lever& lv : j.levers) {
      const Route* from = m.FindRoute(lv.from);
      if (!from) continue;
      // Levers stand ahead of the junction, measured back along the incoming route: on 200 m with
      // a setback of 28 the lever is at 172 m. On a shorter route it moves to the start.
      float s = std::max(0.0f, from->length - leverSetBack);
      Vec3 p = from->PointAt(s), t = from->TangentAt(s);
      Vec3 rightDir(t.z, 0, -t.x);  // +X is right of +Z
      p += rightDir * leverSide;
      // The lever stands beside the track, so its height comes from the ground there and not from
      // the rail.
      p.y = m.terrain.GridHeight(p.x, p.z);
      lv.position = p;
      // Yaw is 0 when facing +Z and 90 when facing +X.
      lv.yaw = std::atan2(t.x, t.z) * engine::kRad2Deg;
      m.levers.push_back(lv);
    }
    for (const Link& l : j.links) m.links.push_back(l);
  }
  // This and the next check read the map-wide links, so they have to wait until the loop above has
  // gathered every junction.
  std::set<std::string> events;
  for (const Link& l : m.links) events.insert(l.event);
  for (const std::string& ev : m.requiredEvents) {
    if (!events.count(ev)) r.Fail("requiredEvents", "no junction raises \"" + ev + "\"");
  }
  // Every route end either meets a junction or is a buffer stop; only the train house ends in one.
  for (const Route& route : m.rails.routes) {
    if (m.Successors(route.name).empty()) {
      bool isStart = false;
      for (const TrainStart& ts : m.trainStarts) isStart |= ts.route == route.name;
      if (!isStart) r.Fail("routes \"" + route.name + "\"", "leads nowhere: no junction takes it on");
    }
  }
  for (const TrainStart& ts : m.trainStarts) {
    const Route* route = m.FindRoute(ts.route);
    if (route && (ts.distance < 0 || ts.distance > route->length)) {
      r.Fail("trainStarts \"" + ts.name + "\"", "distance " + std::to_string(ts.distance) + " is beyond the route's " +
                                                    std::to_string(route->length) + " m");
    }
  }
}

// Turns the authored end points into distances along the route. It must run before ProfileRoute,
// which needs s0 and s1 to level the span.
void PlaceBridge(Reader& r, MapData& m) {
  BridgeDesc& b = m.bridge;
  const Route* route = m.FindRoute(b.route);
  if (!route) return;
  float d0, d1;
  b.s0 = route->Project(b.start, &d0);
  b.s1 = route->Project(b.end, &d1);
  if (d0 > 5 || d1 > 5) r.Fail("bridge", "its ends are not on route \"" + b.route + "\"");
  // The ends may be authored in either order; everything after this assumes s0 is the smaller.
  if (b.s1 < b.s0) std::swap(b.s0, b.s1);
  if (b.s1 - b.s0 < 10) r.Fail("bridge", "is shorter than 10 m");
}

// Second half of the bridge set-up, once rails have heights and the grid is baked: end points,
// clearance check and pillars.
void FinishBridge(Reader& r, MapData& m) {
  BridgeDesc& b = m.bridge;
  const Route* route = m.FindRoute(b.route);
  if (!route) return;
  b.a = route->PointAt(b.s0);
  b.b = route->PointAt(b.s1);
  // The deck must clear the ravine: the ground under its middle lies well below.
  Vec3 mid = route->PointAt((b.s0 + b.s1) * 0.5f);
  if (m.terrain.GridHeight(mid.x, mid.z) > mid.y - 5) r.Fail("bridge", "does not span a ravine");
  for (int k = 0; k < b.pillars; ++k) {
    // Spaces the pillars evenly and keeps them off the ends: three pillars stand at 1/4, 1/2 and
    // 3/4 of the span.
    float f = static_cast<float>(k + 1) / (b.pillars + 1);
    Vec3 p = route->PointAt(glm::mix(b.s0, b.s1, f));
    // Route points are at rail level, so subtracting the rail height and the deck thickness gives
    // the underside of the deck, where a pillar ends.
    p.y -= m.rails.railHeight + b.deckThickness;
    b.pillarTops.push_back(p);
    b.pillarBottoms.push_back(m.terrain.GridHeight(p.x, p.z));
  }
}

Vec3 GroundPoint(const MapData& m, float x, float z, float height) {
  return {x, m.terrain.GridHeight(x, z) + height, z};
}

// Position of an entry: "place", or "route" + "distance", or "x" and "z".
bool ReadPosition(Reader& r, const MapData& m, const json& o, const std::string& e, Vec3* out) {
  float height = 0;
  r.Num(o, "height", e, &height, false);
  std::string placeName;
  if (o.contains("place")) {
    if (!r.Str(o, "place", e, &placeName)) return false;
    const Place* p = m.FindPlace(placeName);
    if (!p) {
      r.Fail(e, "unknown place \"" + placeName + "\"");
      return false;
    }
    *out = p->position + Vec3(0, height, 0);
    return true;
  }
  if (o.contains("route")) {
    std::string routeName;
    float dist = 0;
    if (!(r.Str(o, "route", e, &routeName) & r.Num(o, "distance", e, &dist))) return false;
    const Route* route = m.FindRoute(routeName);
    if (!route) {
      r.Fail(e, "unknown route \"" + routeName + "\"");
      return false;
    }
    if (dist < 0 || dist > route->length) {
      r.Fail(e, "distance is beyond the route");
      return false;
    }
    *out = route->PointAt(dist) + Vec3(0, height, 0);
    return true;
  }
  float x = 0, z = 0;
  if (!(r.Num(o, "x", e, &x) & r.Num(o, "z", e, &z))) return false;
  if (!m.terrain.Inside(x, z)) {
    r.Fail(e, "lies outside the map");
    return false;
  }
  *out = GroundPoint(m, x, z, height);
  return true;
}

// Reads points and boxes given relative to some body, so no map bounds or ground heights apply to
// them.
void LoadLocalPoints(Reader& r, const json& o, const std::string& e, LocalPoints* lp) {
  r.Str(o, "name", e, &lp->name);
  if (const json* pts = r.Object(o, "points", e)) {
    for (auto it = pts->begin(); it != pts->end(); ++it) {
      // Vec looks a value up by key, so each point is wrapped in a small object to reuse its
      // checks and messages.
      json wrap = {{"p", it.value()}};
      Vec3 v;
      if (r.Vec(wrap, "p", e + ": points \"" + it.key() + "\"", &v)) lp->points[it.key()] = v;
    }
  }
  auto readBox = [&](const json& b, const std::string& be) {
    LocalPoints::Box box;
    r.Str(b, "name", be, &box.name, false);
    if (r.Vec(b, "center", be, &box.center) & r.Vec(b, "size", be, &box.size)) {
      if (box.size.x <= 0 || box.size.y <= 0 || box.size.z <= 0) {
        r.Fail(be, "size must be positive");
      } else {
        lp->boxes.push_back(box);
      }
    }
  };
  if (const json* dets = r.Array(o, "detectors", e, false)) {
    for (std::size_t i = 0; i < dets->size(); ++i) readBox((*dets)[i], Reader::EntryName(e + ": detectors", i, (*dets)[i]));
  }
  if (const json* cv = r.Object(o, "contactVolume", e, false)) {
    json named = *cv;
    // The volume always gets this name, replacing one given in the JSON, so code can find it among
    // the other boxes.
    named["name"] = "ContactVolume";
    readBox(named, e + ": contactVolume");
  }
}

const std::set<std::string> kDoorKinds = {"single", "double", "slide", "bigHinged", "shootable"};
const std::set<std::string> kSurfaces = {"snow", "wood", "metal"};
// Callback names that items and milestone triggers may use. A new one has to be added here, or the
// maps that use it fail to load.
const std::set<std::string> kCallbacks = {
    "OnMilestoneProgressTriggered",      "OnTutorialStepSevenCallbackEvent",   "OnTutorialStepEightCallbackEvent",
    "PrepareForSecondAutoStopTrigger",   "OnPlayerFoundFirstKey",              "OnPlayerFoundMetalPlatesBox",
    "OnPlayerPickedUpRocketsLaunchersBox", "OnPlayerPickedUpMetalPlatesBoxTwo"};

// Loads everything that stands on the finished map: houses, items, props, plates, volumes, and the
// local points of train and monster. Ground, rails and place heights must be final, because
// positions are resolved as entries are read.
void LoadObjects(Reader& r, MapData& m) {
  const json& d = r.doc();
  std::set<std::string> names;
  for (const Place& p : m.places) names.insert(p.name);  // objects and places share one name space
  if (const json* list = r.Array(d, "houses", "houses")) {
    for (std::size_t i = 0; i < list->size(); ++i) {
      const json& o = (*list)[i];
      std::string e = Reader::EntryName("houses", i, o);
      if (!o.is_object()) {
        r.Fail(e, "is not an object");
        continue;
      }
      House h;
      float x = 0, z = 0;
      bool ok = r.Str(o, "name", e, &h.name) & r.Num(o, "x", e, &x) & r.Num(o, "z", e, &z) &
                r.Vec(o, "size", e, &h.size);
      r.Num(o, "yaw", e, &h.yaw, false);
      r.Str(o, "floor", e, &h.floor, false);
      r.Bool(o, "safeZone", e, &h.safeZone);
      r.Bool(o, "hiddenAtStart", e, &h.hiddenAtStart);
      if (!kSurfaces.count(h.floor)) r.Fail(e, "unknown floor \"" + h.floor + "\"");
      if (const json* door = r.Object(o, "door", e)) {
        std::string de = e + ": door";
        ok &= r.Str(*door, "name", de, &h.door.name);
        r.Str(*door, "side", de, &h.door.side, false);
        r.Str(*door, "kind", de, &h.door.kind, false);
        r.Num(*door, "width", de, &h.door.width, false);
        r.Num(*door, "height", de, &h.door.height, false);
        r.Int(*door, "hits", de, &h.door.hits, false);
        if (!kDoorKinds.count(h.door.kind)) r.Fail(de, "unknown kind \"" + h.door.kind + "\"");
        if (h.door.side != "south" && h.door.side != "north") r.Fail(de, "side must be \"south\" or \"north\"");
        if (h.door.width >= h.size.x || h.door.height >= h.size.y) r.Fail(de, "is larger than its wall");
        // Doors share the name space with houses and all other objects, so a door cannot carry the
        // name of a place, item or prop either.
        if (ok && !UniqueName(r, names, de, h.door.name)) ok = false;
      } else {
        ok = false;
      }
      if (!ok) continue;
      if (!m.terrain.Inside(x, z)) {
        r.Fail(e, "lies outside the map");
        continue;
      }
      h.position = GroundPoint(m, x, z, 0);
      if (UniqueName(r, names, e, h.name)) m.houses.push_back(h);
    }
  }
  std::set<std::string> ids;
  if (const json* list = r.Array(d, "items", "items")) {
    for (std::size_t i = 0; i < list->size(); ++i) {
      const json& o = (*list)[i];
      std::string e = Reader::EntryName("items", i, o);
      if (!o.is_object()) {
        r.Fail(e, "is not an object");
        continue;
      }
      ItemDesc it;
      bool ok = r.Str(o, "name", e, &it.name) & r.Str(o, "itemUniqueID", e, &it.itemUniqueID) &
                r.Str(o, "itemName", e, &it.itemName) & r.Str(o, "kind", e, &it.kind);
      r.Str(o, "keyItem", e, &it.keyItem, false);
      r.Str(o, "callback", e, &it.callback, false);
      r.Str(o, "group", e, &it.group, false);
      r.Bool(o, "hiddenAtStart", e, &it.hiddenAtStart);
      ok &= ReadPosition(r, m, o, e, &it.position);
      if (it.kind != "collectible" && it.kind != "lockedBox") r.Fail(e, "unknown kind \"" + it.kind + "\"");
      if (it.kind == "lockedBox" && it.keyItem.empty()) r.Fail(e, "a locked box needs \"keyItem\"");
      if (!it.callback.empty() && !kCallbacks.count(it.callback)) r.Fail(e, "unknown callback \"" + it.callback + "\"");
      // Item ids are kept apart from names: an id has to be unique among items only, while a name
      // has to be unique among all objects and places.
      if (ok && !ids.insert(it.itemUniqueID).second) r.Fail(e, "itemUniqueID \"" + it.itemUniqueID + "\" is used twice");
      if (ok && UniqueName(r, names, e, it.name)) m.items.push_back(it);
    }
  }
  if (const json* list = r.Array(d, "props", "props")) {
    for (std::size_t i = 0; i < list->size(); ++i) {
      const json& o = (*list)[i];
      std::string e = Reader::EntryName("props", i, o);
      PropDesc p;
      if (!o.is_object() || !(r.Str(o, "name", e, &p.name) & r.Str(o, "kind", e, &p.kind))) continue;
      r.Num(o, "yaw", e, &p.yaw, false);
      r.Int(o, "count", e, &p.count, false);
      if (ReadPosition(r, m, o, e, &p.position) && UniqueName(r, names, e, p.name)) m.props.push_back(p);
    }
  }
  if (const json* plates = r.Object(d, "plates", "plates")) {
    std::string prefix;
    float height = 0.3f;
    r.Str(*plates, "prefix", "plates", &prefix);
    r.Num(*plates, "height", "plates", &height, false);
    if (const json* spots = r.Array(*plates, "spots", "plates")) {
      for (std::size_t i = 0; i < spots->size(); ++i) {
        Vec2 p;
        std::string what = "spots[" + std::to_string(i) + "]";
        if (!r.XZ((*spots)[i], "plates", what.c_str(), &p)) continue;
        if (!m.terrain.Inside(p.x, p.y)) {
          r.Fail("plates", what + " lies outside the map");
          continue;
        }
        char buf[24];
        // Plates are numbered by their position in the list, starting at 01, so inserting a spot
        // in the middle renames all that follow. From the hundredth on the number simply has three
        // digits.
        std::snprintf(buf, sizeof buf, "%02zu", i + 1);
        Plate pl{prefix + buf, GroundPoint(m, p.x, p.y, height)};
        if (UniqueName(r, names, "plates " + what, pl.name)) m.plates.push_back(pl);
      }
    }
  }
  if (const json* list = r.Array(d, "volumes", "volumes")) {
    for (std::size_t i = 0; i < list->size(); ++i) {
      const json& o = (*list)[i];
      std::string e = Reader::EntryName("volumes", i, o);
      VolumeDesc v;
      if (!o.is_object() || !(r.Str(o, "name", e, &v.name) & r.Str(o, "kind", e, &v.kind) &
                              r.Vec(o, "size", e, &v.size))) {
        continue;
      }
      r.Bool(o, "train", e, &v.train);
      r.Int(o, "milestone", e, &v.milestone, false);
      r.Str(o, "callback", e, &v.callback, false);
      r.Str(o, "surface", e, &v.surface, false);
      r.Num(o, "yaw", e, &v.yaw, false);
      if (!ReadPosition(r, m, o, e, &v.center)) continue;
      // Positions mark the bottom of a volume, so the centre is raised by half its height. On a
      // route the base is the rail level, and taking off the rail height lets the volume start at
      // the bed.
      v.center.y += v.size.y * 0.5f - (o.contains("route") ? m.rails.railHeight : 0.0f);
      if (v.kind == "milestoneTrigger") {
        if (v.callback.empty()) r.Fail(e, "a milestone trigger needs \"callback\"");
        else if (!kCallbacks.count(v.callback)) r.Fail(e, "unknown callback \"" + v.callback + "\"");
        if (v.milestone < 1 || v.milestone > 17) r.Fail(e, "milestone must be 1..17");
      } else if (v.kind == "footstepZone") {
        if (!kSurfaces.count(v.surface)) r.Fail(e, "unknown surface \"" + v.surface + "\"");
      } else if (v.kind != "safeZone" && v.kind != "boundary") {
        r.Fail(e, "unknown kind \"" + v.kind + "\"");
        continue;
      }
      if (UniqueName(r, names, e, v.name)) m.volumes.push_back(v);
    }
  }
  // Volumes that come with the houses and the bridge.
  for (const House& h : m.houses) {
    // Shrinks the house to stay inside its walls: 8 x 3 x 6 becomes 7.4 x 2.6 x 5.4. The centre is
    // half the inner height above the floor, so the volume rests on it.
    Vec3 inner = h.size - Vec3(0.6f, 0.4f, 0.6f);
    Vec3 c = h.position + Vec3(0, inner.y * 0.5f, 0);
    if (h.safeZone) m.volumes.push_back({"SafeZone_" + h.name, "safeZone", c, inner, h.yaw, "", false, 0, ""});
    m.volumes.push_back({"Footsteps_" + h.name, "footstepZone", c, inner, h.yaw, h.floor, false, 0, ""});
  }
  if (const json* t = r.Object(d, "train", "train")) LoadLocalPoints(r, *t, "train", &m.train);
  if (const json* t = r.Object(d, "monster", "monster")) LoadLocalPoints(r, *t, "monster", &m.monster);
  // These points are required by name; leaving one out fails the load here and names the point.
  for (const char* needed : {"CabSpot", "CabLanding", "FollowPoint1", "FollowPoint2", "AttackPoint1", "AttackPoint2",
                             "BeforeJumpLeftSide", "JumpTargetLeftSide", "InsideTrainParent", "InTrainPosOne",
                             "BeforeGettingInTrain", "GunPlatformCam", "TrainFrontView"}) {
    if (!m.train.points.count(needed)) r.Fail("train", std::string("missing point \"") + needed + "\"");
  }
  if (m.train.boxes.empty()) r.Fail("train", "needs at least one detector");
}

// Trees: groves and a scattering, kept off rails, houses, places and the ravine floor.
void GrowForests(Reader& r, MapData& m) {
  const json* f = r.Object(r.doc(), "forests", "forests");
  if (!f) return;
  int seed = 1, scatter = 0;
  r.Int(*f, "seed", "forests", &seed);
  r.Int(*f, "scatter", "forests", &scatter, false);
  float clearRail = 9, clearHouse = 10, clearPlace = 6, clearRavine = 4;
  if (const json* c = r.Object(*f, "clearance", "forests", false)) {
    r.Num(*c, "rail", "forests: clearance", &clearRail, false);
    r.Num(*c, "house", "forests: clearance", &clearHouse, false);
    r.Num(*c, "place", "forests: clearance", &clearPlace, false);
    r.Num(*c, "ravineFloor", "forests: clearance", &clearRavine, false);
  }
  std::mt19937 rng(static_cast<std::uint32_t>(seed));
  std::uniform_real_distribution<float> u01(0, 1);
  float bedDist, bedY;
  // True where a tree may stand. It reads house positions, final place positions and the bridge
  // ends, so it has to run after those steps.
  auto free = [&](float x, float z) {
    if (!m.terrain.Inside(x, z)) return false;
    if (m.rails.NearestBed(x, z, clearRail, &bedDist, &bedY)) return false;
    for (const House& h : m.houses) {
      // Treats a house as a circle with half its longer side as radius, so its yaw does not
      // matter. An 8 x 6 house with a clearance of 10 keeps trees 14 away from its centre.
      float reach = 0.5f * std::max(h.size.x, h.size.z) + clearHouse;
      if (glm::length(Vec2(x - h.position.x, z - h.position.z)) < reach) return false;
    }
    for (const Place& p : m.places) {
      if (glm::length(Vec2(x - p.position.x, z - p.position.z)) < clearPlace) return false;
    }
    Vec3 a = m.bridge.a, b = m.bridge.b;
    float t;
    if (SegmentDistance({x, z}, {a.x, a.z}, {b.x, b.z}, &t) < 12) return false;
    if (m.terrain.RavineFactor(x, z) > 0.05f && m.terrain.DistanceToRavine(x, z) < m.terrain.ravine.width * 0.5f + clearRavine)
      return false;
    return true;
  };
  auto plant = [&](float x, float z) {
    // A rejected spot uses no draws for height and radius, so changing a clearance also alters the
    // trees that come later in the stream.
    if (!free(x, z)) return;
    Tree t;
    // Heights run from 6.5 to 12, and the radius is 26 to 32 percent of the height: a tree of 10
    // gets 2.6 to 3.2.
    t.height = 6.5f + 5.5f * u01(rng);
    t.radius = t.height * (0.26f + 0.06f * u01(rng));
    t.base = {x, m.terrain.GridHeight(x, z), z};
    m.trees.push_back(t);
  };
  if (const json* groves = r.Array(*f, "groves", "forests")) {
    for (std::size_t i = 0; i < groves->size(); ++i) {
      const json& g = (*groves)[i];
      std::string e = "forests: groves[" + std::to_string(i) + "]";
      float x = 0, z = 0, radius = 0;
      int count = 0;
      if (!g.is_object() || !(r.Num(g, "x", e, &x) & r.Num(g, "z", e, &z) & r.Num(g, "radius", e, &radius) &
                              r.Int(g, "count", e, &count))) {
        continue;
      }
      for (int k = 0; k < count; ++k) {
        // The square root spreads trees evenly over the disc. A draw of 0.25 gives half the
        // radius, and that inner circle holds a quarter of the area; without the root they would
        // crowd the middle.
        float a = u01(rng) * 2 * engine::kPi, d = std::sqrt(u01(rng)) * radius;
        plant(x + std::cos(a) * d, z + std::sin(a) * d);
      }
    }
  }
  const Terrain& t = m.terrain;
  // The scatter count is the number of attempts, not of trees, because blocked spots are dropped
  // and not retried. The same holds for grove counts.
  for (int k = 0; k < scatter; ++k) plant(glm::mix(t.minX, t.maxX, u01(rng)), glm::mix(t.minZ, t.maxZ, u01(rng)));
}

// Gives each place its final height and compares the finished ground with an authored y. An anchor
// meets that height in the natural ground, but a rail bed close by, or interpolation between grid
// points, can still move it; more than 0.5 is an error.
void CheckPlaces(Reader& r, MapData& m) {
  for (Place& p : m.places) {
    float ground = m.terrain.GridHeight(p.position.x, p.position.z);
    if (p.authoredY && std::fabs(ground - p.authored) > 0.5f) {
      r.Fail("places \"" + p.name + "\"", "authored y " + std::to_string(p.authored) + " is " +
                                            std::to_string(ground - p.authored) + " m off the ground");
    }
    p.position.y = ground + p.height;
  }
}

}  // namespace

// Runs the whole load in dependency order and returns null if any step reported a problem. The
// messages are in errors, if the caller gave a list.
std::shared_ptr<const MapData> LoadMapData(const std::filesystem::path& folder, std::vector<std::string>* errors) {
  std::vector<std::string> local;
  if (!errors) errors = &local;
  // The caller's list may already hold messages, so success is judged by whether it grew and not
  // by whether it is empty.
  std::size_t before = errors->size();
  auto m = std::make_shared<MapData>();
  m->folder = folder;

  Reader terrain(folder, "terrain.json", errors);
  if (terrain.ok()) LoadTerrain(terrain, m->terrain);
  if (errors->size() > before) return nullptr;  // everything else stands on the ground

  Reader places(folder, "places.json", errors);
  if (places.ok()) LoadPlaces(places, *m);
  // Anchors come from the places, so this cannot run earlier, and the bed profiles below read the
  // heights it derives.
  m->terrain.Prepare();

  Reader routes(folder, "routes.json", errors);
  float leverSetBack = 28, leverSide = 4.5f;
  if (routes.ok()) {
    LoadRoutes(routes, *m);
    routes.Num(routes.doc(), "leverSetBack", "leverSetBack", &leverSetBack, false);
    routes.Num(routes.doc(), "leverSideOffset", "leverSideOffset", &leverSide, false);
  }
  // Problems in places and routes are collected together up to here. The geometry below assumes
  // valid routes and a usable bridge entry, so it must not start after an error.
  if (errors->size() > before) return nullptr;

  // Beds from the natural ground; then the final ground and its grid.
  PlaceBridge(routes, *m);
  for (Route& route : m->rails.routes) ProfileRoute(route, m->terrain, &m->bridge);
  for (Route& route : m->rails.routes) {
    // The samples become the rail line, while bedY stays the ground below it. Everything that
    // calls PointAt from here on gets rail height.
    for (std::size_t i = 0; i < route.samples.size(); ++i) route.samples[i].y = route.bedY[i] + m->rails.railHeight;
  }
  // The index needs the bridge marks from ProfileRoute, the terrain needs the index, and the bake
  // needs both. Baking earlier would leave the rail beds out of the grid.
  m->rails.BuildIndex();
  // The terrain is handed the address of the rails in this same MapData, which lives on the heap
  // and does not move. A copy of the MapData would need its own rails set and must not rely on
  // this pointer.
  m->terrain.SetRails(&m->rails);
  m->terrain.BakeGrid();
  CheckPlaces(places, *m);
  CheckRails(routes, *m, leverSetBack, leverSide);
  FinishBridge(routes, *m);
  if (errors->size() > before) return nullptr;

  Reader objects(folder, "objects.json", errors);
  if (objects.ok()) {
    LoadObjects(objects, *m);
    GrowForests(objects, *m);
  }
  if (errors->size() > before) return nullptr;
  return m;
}

// Loads a folder once and then returns the same shared, read-only map. The lock is held during the
// load, so a second caller waits for the result instead of loading again; callers for other
// folders wait as well.
std::shared_ptr<const MapData> CachedMapData(const std::filesystem::path& folder, std::vector<std::string>* errors) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const MapData>> cache;
  std::lock_guard<std::mutex> lock(mutex);
  // Made absolute and normalized, so different spellings such as map and ./map share one entry.
  std::string key = std::filesystem::absolute(folder).lexically_normal().string();
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  auto data = LoadMapData(folder, errors);
  // Failures are not stored, so the next call reads the files again and reports their errors anew.
  // A stored map stays for the life of the process, even if its files change.
  if (data) cache[key] = data;
  return data;
}

}  // namespace scenes
