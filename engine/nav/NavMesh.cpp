// Navigation mesh: tiled Recast build from the scene's static colliders,
// Detour queries. Agents live in NavAgent.cpp.
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/nav/NavCache.h"
#include "engine/nav/NavInternal.h"
#include "engine/physics/Physics.h"

namespace engine {

namespace {

// The flag bit BakeTile puts on walkable polygons and the query filter asks for. Both must use the
// same bit, or queries find no polygon; it is also stored in the tile data that goes into the
// cache file.
constexpr unsigned short kWalkFlag = 1;
// Longest polygon route FindPath takes from Detour. A longer one is cut at its far end, and
// FindPath then reports it as partial.
constexpr int kMaxPathPolys = 2048;
constexpr int kMaxCorners = 512;
// A whole map's bake is a few megabytes; anything far larger is not ours.
constexpr std::size_t kMaxCacheBytes = 256u << 20;

// A triangle soup with per-triangle XZ bounds, so each tile takes only what touches it.
struct Soup {
  std::vector<Vec3> verts;
  // Three indices into verts per triangle.
  std::vector<int> tris;
  std::vector<float> bounds;  // minx, minz, maxx, maxz per triangle
  // Must run after the triangles are in and before Gather, which reads the bounds. Six indices are
  // two triangles, so bounds gets 6 / 3 * 4 = 8 floats.
  void Index() {
    bounds.resize(tris.size() / 3 * 4);
    for (std::size_t t = 0; t * 3 < tris.size(); ++t) {
      const Vec3& a = verts[tris[t * 3]];
      const Vec3& b = verts[tris[t * 3 + 1]];
      const Vec3& c = verts[tris[t * 3 + 2]];
      bounds[t * 4 + 0] = std::min({a.x, b.x, c.x});
      bounds[t * 4 + 1] = std::min({a.z, b.z, c.z});
      bounds[t * 4 + 2] = std::max({a.x, b.x, c.x});
      bounds[t * 4 + 3] = std::max({a.z, b.z, c.z});
    }
  }
};

struct Geometry {
  std::vector<const HeightfieldCollider*> terrains;
  Soup walkable;
  Soup obstacles;
  // Starts inside out, so the first Grow sets both corners. With no ground at all it stays that
  // way, and the extent check in BuildImpl turns the build down.
  Vec3 bmin{1e30f}, bmax{-1e30f};
  void Grow(const Vec3& p) {
    bmin = glm::min(bmin, p);
    bmax = glm::max(bmax, p);
  }
};

bool IsObstacle(const Collider& c) { return c.GetComponentInParent<NavMeshObstacle>() != nullptr; }

// Triangles of one tile's rectangle, flattened for Recast.
void Gather(const Soup& s, float minX, float minZ, float maxX, float maxZ, std::vector<float>& verts,
            std::vector<int>& tris) {
  for (std::size_t t = 0; t * 3 < s.tris.size(); ++t) {
    const float* b = &s.bounds[t * 4];
    // Touching counts as inside: for a rectangle from x 10 to 20, a triangle ending at exactly x
    // 10 is kept. Height is not compared.
    if (b[2] < minX || b[0] > maxX || b[3] < minZ || b[1] > maxZ) continue;
    // Each triangle gets three vertices of its own, numbered from what verts already holds, so the
    // terrain triangles BakeTile put there first keep their indices.
    const int base = static_cast<int>(verts.size() / 3);
    for (int k = 0; k < 3; ++k) {
      const Vec3& v = s.verts[s.tris[t * 3 + k]];
      verts.insert(verts.end(), {v.x, v.y, v.z});
      tris.push_back(base + k);
    }
  }
}

// Frees what was allocated on whichever way BakeTile leaves, as it returns early from many steps.
// The Recast free functions accept null, so steps not reached need no check.
struct RecastScratch {
  rcHeightfield* hf = nullptr;
  rcCompactHeightfield* chf = nullptr;
  rcContourSet* cset = nullptr;
  rcPolyMesh* pmesh = nullptr;
  rcPolyMeshDetail* dmesh = nullptr;
  ~RecastScratch() {
    rcFreeHeightField(hf);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(cset);
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
  }
};

// Smallest power of two not below v: the highest set bit of v - 1 is copied into all lower bits
// and one is added. 5 gives 4, then 7, then 8, and 8 stays 8. Zero wraps round and gives 0.
unsigned NextPow2(unsigned v) {
  v--;
  v |= v >> 1;
  v |= v >> 2;
  v |= v >> 4;
  v |= v >> 8;
  v |= v >> 16;
  return v + 1;
}

// Rounds down, so it is exact for the powers of two NextPow2 makes; 0 and 1 both give 0.
unsigned Log2(unsigned v) {
  unsigned r = 0;
  while (v >>= 1) ++r;
  return r;
}

}  // namespace

// "Level 1" becomes cache/navmesh-Level_1.bin, and so does "Level_1". Two such scenes share one
// file, and the bake key inside tells whose it is.
std::string NavMeshSystem::CacheNameFor(std::string_view sceneName) {
  // Scene names come from the game; keep the file name to plain characters.
  std::string name = "cache/navmesh-";
  for (char c : sceneName) name += std::isalnum(static_cast<unsigned char>(c)) || c == '-' ? c : '_';
  return name + ".bin";
}

float NavPath::length() const {
  float d = 0;
  // Starts at the second corner, so a path of no corners or one has length 0.
  for (std::size_t i = 1; i < corners.size(); ++i) d += glm::distance(corners[i - 1], corners[i]);
  return d;
}

NavMeshSystem::Impl::~Impl() { Clear(); }

// The query refers to the mesh, so it goes first. Both pointers are nulled because built() tests
// the mesh and the destructor calls this again.
void NavMeshSystem::Impl::Clear() {
  dtFreeNavMeshQuery(query);
  dtFreeNavMesh(mesh);
  query = nullptr;
  mesh = nullptr;
}

dtPolyRef NavMeshSystem::Impl::Nearest(const Vec3& p, const Vec3& half, Vec3* out) const {
  if (!query) return 0;
  dtPolyRef ref = 0;
  float nearest[3];
  const float ext[3] = {half.x, half.y, half.z};
  // Detour reports success with a zero reference when the box holds no polygon, so both are
  // tested. Callers read 0 as nothing found, and *out is then untouched.
  if (dtStatusFailed(query->findNearestPoly(&p.x, ext, &filter, &ref, nearest)) || !ref) return 0;
  if (out) *out = Vec3(nearest[0], nearest[1], nearest[2]);
  return ref;
}

NavMeshSystem::NavMeshSystem() : _impl(std::make_unique<Impl>()) {
  // A polygon passes when it shares a bit with the include flags, so one whose flags are 0 is left
  // out of the queries.
  _impl->filter.setIncludeFlags(kWalkFlag);
  _impl->filter.setExcludeFlags(0);
}

NavMeshSystem::~NavMeshSystem() {
  // Agents still registered may outlive the system, so their way back to it is cut.
  for (NavAgent* a : _agents) a->_sys = nullptr;
}

bool NavMeshSystem::built() const { return _impl->mesh != nullptr; }

// Unlike Impl::Clear, this also unplaces the agents, since the mesh they were placed on is gone.
void NavMeshSystem::Clear() {
  _impl->Clear();
  for (NavAgent* a : _agents) a->Unplace();
}

int NavMeshSystem::tileCount() const {
  if (!_impl->mesh) return 0;
  const dtNavMesh* m = _impl->mesh;
  int n = 0;
  // getMaxTiles is the capacity, a power of two chosen in BuildImpl, so unused slots are told
  // apart by their missing header.
  for (int i = 0; i < m->getMaxTiles(); ++i) {
    const dtMeshTile* t = m->getTile(i);
    if (t && t->header) ++n;
  }
  return n;
}

int NavMeshSystem::polyCount() const {
  if (!_impl->mesh) return 0;
  const dtNavMesh* m = _impl->mesh;
  int n = 0;
  for (int i = 0; i < m->getMaxTiles(); ++i) {
    const dtMeshTile* t = m->getTile(i);
    if (t && t->header) n += t->header->polyCount;
  }
  return n;
}

// Sorts the scene's colliders into terrain, walkable triangles and obstacles for BuildImpl. The
// obstacle mark wins over the collider's type, so a marked mesh blocks instead of carrying agents.
// An unmarked collider that is neither heightfield nor mesh is left out.
bool NavMeshSystem::Build(const NavMeshSettings& settings) {
  Engine* e = Engine::Current();
  Scene* scene = e ? e->scenes().activeScene() : nullptr;
  if (!scene) {
    Log::Error("NavMesh: no active scene to build from");
    return false;
  }
  Geometry g;
  for (Collider* c : scene->FindObjectsOfType<Collider>()) {
    if (!c->isActiveAndEnabled() || c->isTrigger()) continue;
    Rigidbody* rb = c->attachedRigidbody();
    if (rb && !rb->isKinematic()) continue;  // moving things are not ground
    const bool obstacle = IsObstacle(*c);
    if (auto* hf = dynamic_cast<const HeightfieldCollider*>(c); hf && !obstacle) {
      if (hf->heights().empty()) continue;
      g.terrains.push_back(hf);
      Bounds b = hf->bounds();
      g.Grow(b.min());
      g.Grow(b.max());
    } else if (dynamic_cast<const MeshCollider*>(c) && !obstacle) {
      const std::size_t first = g.walkable.verts.size();
      c->AppendTriangles(g.walkable.verts, g.walkable.tris);
      for (std::size_t i = first; i < g.walkable.verts.size(); ++i) g.Grow(g.walkable.verts[i]);
    } else if (obstacle) {
      c->AppendTriangles(g.obstacles.verts, g.obstacles.tris);
    }
  }
  // An empty name turns the cache off in BuildImpl.
  const std::string cacheName = settings.cache ? CacheNameFor(scene->name()) : std::string();
  const bool ok = BuildImpl(g.terrains, g.walkable.verts, g.walkable.tris, g.obstacles.verts, g.obstacles.tris,
                            settings, cacheName);
  // Lets OnSceneUnloading drop the mesh together with its scene.
  _builtFrom = ok ? scene : nullptr;
  return ok;
}

bool NavMeshSystem::BuildFromTriangles(const std::vector<Vec3>& verts, const std::vector<int>& tris,
                                       const NavMeshSettings& settings) {
  // With no scene recorded, a scene's unloading does not free this mesh; it stays until Clear, the
  // next build or the end of the system.
  _builtFrom = nullptr;
  return BuildImpl({}, verts, tris, {}, {}, settings, {});
}

namespace {

// Recast's settings for one tile, in voxels.
rcConfig TileConfig(const NavMeshSettings& st) {
  rcConfig cfg{};
  cfg.cs = st.cellSize;
  cfg.ch = st.cellHeight;
  cfg.walkableSlopeAngle = st.agentMaxSlope;
  // Height and radius round up and climb rounds down, so rounding does not favour the agent. With
  // cells of 0.25, height 2 gives 8, climb 0.9 gives 3 (from 3.6) and radius 0.6 gives 3 (from
  // 2.4).
  cfg.walkableHeight = static_cast<int>(std::ceil(st.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(st.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(st.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(st.edgeMaxLen / cfg.cs);
  cfg.maxSimplificationError = st.edgeMaxError;
  // The setting is a side length and Recast wants an area in cells: 8 gives 64.
  cfg.minRegionArea = static_cast<int>(st.regionMinSize * st.regionMinSize);
  cfg.mergeRegionArea = static_cast<int>(st.regionMergeSize * st.regionMergeSize);
  cfg.maxVertsPerPoly = 6;
  cfg.tileSize = st.tileSize;
  // Extra cells around the tile, so erosion and region building at its edge see the neighbour's
  // geometry. A radius of 2 gives a border of 5, and a tile of 64 cells is then rasterized 74
  // wide.
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.tileSize + cfg.borderSize * 2;
  // Below 0.9 height sampling is off. Otherwise the distance goes from cells to world units: 6
  // cells of 0.25 give 1.5.
  cfg.detailSampleDist = st.detailSampleDist < 0.9f ? 0 : cfg.cs * st.detailSampleDist;
  cfg.detailSampleMaxError = cfg.ch * st.detailSampleMaxError;
  return cfg;
}

// Everything one tile's bake reads. Terrain triangles are taken on the calling
// thread, so the workers touch no scene object.
struct TileJob {
  int tx = 0, ty = 0;
  // The tile's box with the border included, as BuildImpl lays it out.
  float bmin[3], bmax[3];
  std::vector<Vec3> groundVerts;
  std::vector<int> groundTris;
  std::vector<unsigned char> result;  // Detour tile data; empty when the tile has nothing walkable
};

// Runs Recast's steps for one tile and leaves the Detour data in job.result. An early return
// leaves that empty, and BuildImpl then skips the tile. cfg is a copy because each tile writes its
// own box into it; g is shared by the threads and only read.
void BakeTile(const Geometry& g, const NavMeshSettings& st, rcConfig cfg, TileJob& job) {
  rcVcopy(cfg.bmin, job.bmin);
  rcVcopy(cfg.bmax, job.bmax);
  rcContext ctx(false);
  std::vector<float> verts;
  std::vector<int> tris = std::move(job.groundTris);
  verts.reserve(job.groundVerts.size() * 3);
  for (const Vec3& v : job.groundVerts) verts.insert(verts.end(), {v.x, v.y, v.z});
  // The jobs stay alive until the last tile is done, so each gives back its input early.
  job.groundVerts = {};
  Gather(g.walkable, job.bmin[0], job.bmin[2], job.bmax[0], job.bmax[2], verts, tris);
  // Obstacles alone make no ground, so a tile without ground stops before they are gathered.
  if (tris.empty()) return;
  RecastScratch rs;
  rs.hf = rcAllocHeightfield();
  if (!rs.hf || !rcCreateHeightfield(&ctx, *rs.hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) return;
  const int nv = static_cast<int>(verts.size() / 3), nt = static_cast<int>(tris.size() / 3);
  // Zero is Recast's null area; the next call raises only triangles within the slope limit to
  // walkable.
  std::vector<unsigned char> areas(nt, 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, tris.data(), nt, areas.data());
  rcRasterizeTriangles(&ctx, verts.data(), nv, tris.data(), areas.data(), nt, *rs.hf, cfg.walkableClimb);
  // Obstacles block as solid, never as ground.
  verts.clear();
  tris.clear();
  Gather(g.obstacles, job.bmin[0], job.bmin[2], job.bmax[0], job.bmax[2], verts, tris);
  if (!tris.empty()) {
    areas.assign(tris.size() / 3, RC_NULL_AREA);
    rcRasterizeTriangles(&ctx, verts.data(), static_cast<int>(verts.size() / 3), tris.data(), areas.data(),
                         static_cast<int>(tris.size() / 3), *rs.hf, cfg.walkableClimb);
  }
  // The filters compare a span with those above and beside it, so they run after both ground and
  // obstacles are rasterized.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *rs.hf);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *rs.hf);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *rs.hf);
  rs.chf = rcAllocCompactHeightfield();
  if (!rs.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *rs.hf, *rs.chf)) return;
  // Pulls the walkable area back from walls and edges by the agent's radius, so paths can treat
  // the agent as a point. It must come before the regions, which are built from what is left.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *rs.chf)) return;
  if (!rcBuildDistanceField(&ctx, *rs.chf)) return;
  if (!rcBuildRegions(&ctx, *rs.chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) return;
  rs.cset = rcAllocContourSet();
  if (!rs.cset || !rcBuildContours(&ctx, *rs.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *rs.cset)) return;
  if (rs.cset->nconts == 0) return;
  rs.pmesh = rcAllocPolyMesh();
  if (!rs.pmesh || !rcBuildPolyMesh(&ctx, *rs.cset, cfg.maxVertsPerPoly, *rs.pmesh)) return;
  rs.dmesh = rcAllocPolyMeshDetail();
  if (!rs.dmesh ||
      !rcBuildPolyMeshDetail(&ctx, *rs.pmesh, *rs.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *rs.dmesh)) {
    return;
  }
  // Recast's vertex indices are 16 bits wide with 0xffff meaning none, so a tile with that many
  // vertices is given up.
  if (rs.pmesh->npolys == 0 || rs.pmesh->nverts >= 0xffff) return;
  for (int i = 0; i < rs.pmesh->npolys; ++i) {
    // Without this the flags stay 0 and the query filter passes over the whole tile.
    rs.pmesh->flags[i] = rs.pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
  }
  dtNavMeshCreateParams cp{};
  // cp only points into the Recast arrays, so rs must live until dtCreateNavMeshData has read
  // them.
  cp.verts = rs.pmesh->verts;
  cp.vertCount = rs.pmesh->nverts;
  cp.polys = rs.pmesh->polys;
  cp.polyAreas = rs.pmesh->areas;
  cp.polyFlags = rs.pmesh->flags;
  cp.polyCount = rs.pmesh->npolys;
  cp.nvp = rs.pmesh->nvp;
  cp.detailMeshes = rs.dmesh->meshes;
  cp.detailVerts = rs.dmesh->verts;
  cp.detailVertsCount = rs.dmesh->nverts;
  cp.detailTris = rs.dmesh->tris;
  cp.detailTriCount = rs.dmesh->ntris;
  // World units here, unlike the cell counts in cfg.
  cp.walkableHeight = st.agentHeight;
  cp.walkableRadius = st.agentRadius;
  cp.walkableClimb = st.agentMaxClimb;
  cp.tileX = job.tx;
  cp.tileY = job.ty;
  cp.tileLayer = 0;
  // Recast has taken the border off the poly mesh's box, so this box is used and not cfg's;
  // neighbouring tiles then meet edge to edge.
  rcVcopy(cp.bmin, rs.pmesh->bmin);
  rcVcopy(cp.bmax, rs.pmesh->bmax);
  cp.cs = cfg.cs;
  cp.ch = cfg.ch;
  cp.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&cp, &data, &size)) return;
  // Copied out of Detour's memory, so the tile is a plain value that can be encoded to disk.
  // Install copies it back into memory Detour may free.
  job.result.assign(data, data + size);
  dtFree(data);
}

// Tiles are independent: bake them on a few threads. The result does not
// depend on the thread count, since each tile's bake reads only its own input.
void BakeTiles(const Geometry& g, const NavMeshSettings& st, const rcConfig& cfg, std::vector<TileJob>& jobs) {
  // hardware_concurrency may return 0 when the count is unknown.
  const unsigned hw = std::max(1u, std::thread::hardware_concurrency());
  // 16 cores give 8 threads for 100 jobs and 3 threads for 3 jobs.
  const unsigned threads = std::min<unsigned>({hw, 8u, static_cast<unsigned>(jobs.size())});
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    // fetch_add hands each index to one thread, so the jobs need no lock; the vector must not be
    // resized meanwhile.
    for (std::size_t i; (i = next.fetch_add(1)) < jobs.size();) BakeTile(g, st, cfg, jobs[i]);
  };
  std::vector<std::thread> pool;
  // Starts at 1 because the calling thread works too.
  for (unsigned i = 1; i < threads; ++i) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
}

// The key of a bake: every input it reads, and the settings.
NavBakeKey KeyOf(const Geometry& g, const NavMeshSettings& st) {
  NavKeyHasher h;
  // A setting that changes the bake belongs among the hashed values, or a file baked with its old
  // value would still match. An array of floats has no padding bytes to upset the key.
  const float fields[] = {st.cellSize,      st.cellHeight,    st.agentRadius,        st.agentHeight,
                          st.agentMaxClimb, st.agentMaxSlope, st.regionMinSize,      st.regionMergeSize,
                          st.edgeMaxLen,    st.edgeMaxError,  st.detailSampleDist,   st.detailSampleMaxError,
                          st.boundsMin.x,   st.boundsMin.y,   st.boundsMin.z,        st.boundsMax.x,
                          st.boundsMax.y,   st.boundsMax.z};
  h.Add(fields, sizeof fields);
  h.Add(st.tileSize);
  h.Add(g.terrains.size());
  for (const HeightfieldCollider* hf : g.terrains) {
    const Transform& t = hf->transform();
    const Vec3 pos = t.position(), scale = t.lossyScale();
    const Quat rot = t.rotation();
    // Terrain goes in as pose, grid size and heights, so a cache hit saves making its triangles.
    const float pose[] = {pos.x, pos.y, pos.z, scale.x, scale.y, scale.z, rot.x, rot.y, rot.z, rot.w, hf->cellSize()};
    h.Add(pose, sizeof pose);
    h.Add(hf->columns());
    h.Add(hf->rows());
    h.AddVector(hf->heights());
  }
  h.AddVector(g.walkable.verts);
  h.AddVector(g.walkable.tris);
  h.AddVector(g.obstacles.verts);
  h.AddVector(g.obstacles.tris);
  return h.Finish();
}

}  // namespace

bool NavMeshSystem::BuildImpl(const std::vector<const HeightfieldCollider*>& terrains,
                              const std::vector<Vec3>& walkVerts, const std::vector<int>& walkTris,
                              const std::vector<Vec3>& obstacleVerts, const std::vector<int>& obstacleTris,
                              const NavMeshSettings& st, const std::string& cacheName) {
  _settings = st;
  // Counts as the one automatic try too, so EnsureBuilt does not repeat a build that failed here.
  _autoBuildTried = true;
  _lastSource = NavBuildSource::None;
  // The old mesh goes before any check, so a failed build leaves no mesh at all.
  Clear();
  Geometry g;
  g.terrains = terrains;
  g.walkable.verts = walkVerts;
  g.walkable.tris = walkTris;
  g.obstacles.verts = obstacleVerts;
  g.obstacles.tris = obstacleTris;
  for (const Vec3& v : walkVerts) g.Grow(v);
  for (const HeightfieldCollider* hf : terrains) {
    Bounds b = hf->bounds();
    g.Grow(b.min());
    g.Grow(b.max());
  }
  // Obstacles raise only the top of the box, so tall ones are not cut off. They do not widen it,
  // since tiles without ground would be empty.
  for (const Vec3& v : obstacleVerts) g.bmax.y = std::max(g.bmax.y, v.y);
  // Limits with min.x above max.x count as not set.
  if (st.boundsMin.x <= st.boundsMax.x) {
    g.bmin = glm::max(g.bmin, st.boundsMin);
    g.bmax = glm::min(g.bmax, st.boundsMax);
  }
  // Written as "not less than" so a NaN is refused as well as an empty or inside-out box.
  if (!(g.bmin.x < g.bmax.x) || !(g.bmin.z < g.bmax.z)) {
    Log::Warning("NavMesh: nothing walkable to build from");
    return false;
  }
  // Must come before TileConfig, which divides by both cell sizes.
  if (!(st.cellSize > 0) || !(st.cellHeight > 0) || st.tileSize < 16) {
    Log::Error("NavMesh: cell size ", st.cellSize, ", cell height ", st.cellHeight, " and tile size ", st.tileSize,
               " are not usable");
    return false;
  }

  const rcConfig cfg = TileConfig(st);
  const float tileWorld = cfg.tileSize * cfg.cs;
  // Rounds up so the last tile covers the rest: 100 units in tiles of 16 are 6.25, so 7 tiles.
  const int tw = static_cast<int>(std::ceil((g.bmax.x - g.bmin.x) / tileWorld));
  const int th = static_cast<int>(std::ceil((g.bmax.z - g.bmin.z) / tileWorld));
  // A 32 bit polygon reference is shared by tile, polygon and salt, and Detour wants at least 10
  // bits for the salt, leaving 22. A 7 by 5 grid is 35 tiles, rounded to 64: 6 tile bits and 16
  // polygon bits. More tile bits mean fewer polygons per tile.
  const unsigned tileBits = std::min(Log2(NextPow2(static_cast<unsigned>(tw * th))), 14u);
  const unsigned polyBits = 22 - tileBits;
  NavBake bake;
  dtNavMeshParams& params = bake.params;
  params.orig[0] = g.bmin.x;
  params.orig[1] = g.bmin.y;
  params.orig[2] = g.bmin.z;
  params.tileWidth = tileWorld;
  params.tileHeight = tileWorld;
  params.maxTiles = 1 << tileBits;
  params.maxPolys = 1 << polyBits;
  // Only reached when the 14 bit cap took effect, above 16384 tiles.
  if (tw * th > params.maxTiles) {
    Log::Error("NavMesh: ", tw * th, " tiles is more than the mesh can hold; raise the tile size");
    return false;
  }

  // Stays empty when there is no cache name or no usable data folder; loading and saving are then
  // both skipped.
  std::optional<std::filesystem::path> cachePath;
  NavBakeKey key;
  if (!cacheName.empty()) {
    Engine* e = Engine::Current();
    std::string why;
    if (e && e->files().usable()) {
      cachePath = e->files().Resolve(cacheName, &why);
      if (!cachePath) Log::Warning("NavMesh: the bake is not kept in the data folder (", cacheName, ": ", why, ")");
    }
  }
  bool fromCache = false;
  if (cachePath) {
    key = KeyOf(g, st);
    std::string why;
    if (auto bytes = ReadWholeFile(*cachePath, kMaxCacheBytes, &why)) {
      if (auto cached = DecodeNavBake(*bytes, key, &why)) {
        bake = std::move(*cached);
        fromCache = true;
      }
    }
    // A file that does not exist yet is the normal first run and is not logged.
    if (!fromCache && std::filesystem::exists(*cachePath)) {
      Log::Info("NavMesh: the cached bake ", cachePath->string(), " is not usable (", why, "); baking anew");
    }
  }
  if (!fromCache) {
    g.walkable.Index();
    g.obstacles.Index();
    std::vector<TileJob> jobs;
    jobs.reserve(static_cast<std::size_t>(tw) * th);
    const float border = cfg.borderSize * cfg.cs;
    for (int ty = 0; ty < th; ++ty) {
      for (int tx = 0; tx < tw; ++tx) {
        TileJob& j = jobs.emplace_back();
        j.tx = tx;
        j.ty = ty;
        // Neighbouring boxes overlap by twice the border. With tiles of 16, a border of 1.25 and
        // the mesh starting at x 0, tile 1 spans 14.75 to 33.25.
        j.bmin[0] = g.bmin.x + tx * tileWorld - border;
        j.bmin[1] = g.bmin.y;
        j.bmin[2] = g.bmin.z + ty * tileWorld - border;
        j.bmax[0] = g.bmin.x + (tx + 1) * tileWorld + border;
        j.bmax[1] = g.bmax.y;
        j.bmax[2] = g.bmin.z + (ty + 1) * tileWorld + border;
        for (const HeightfieldCollider* hf : g.terrains) {
          hf->AppendTrianglesInRect(j.bmin[0], j.bmin[2], j.bmax[0], j.bmax[2], j.groundVerts, j.groundTris);
        }
      }
    }
    BakeTiles(g, st, cfg, jobs);
    for (TileJob& j : jobs) {
      // Kept in job order, row by row, so the encoded file does not depend on which thread
      // finished first.
      if (!j.result.empty()) bake.tiles.push_back({std::move(j.result)});
    }
  }
  if (bake.tiles.empty()) {
    Log::Warning("NavMesh: the build produced no walkable area");
    return false;
  }
  if (!Install(bake)) return false;
  // Search box for FindPath and Raycast, growing with the agent: radius 0.5 keeps the minimum of
  // 2, radius 1 gives 4.
  _impl->extents = Vec3(std::max(2.0f, st.agentRadius * 4), std::max(4.0f, st.agentHeight * 2),
                        std::max(2.0f, st.agentRadius * 4));
  _lastSource = fromCache ? NavBuildSource::Cache : NavBuildSource::Baked;
  // Saved only after Install took the bake. The mesh is already in use by then, so a failed write
  // costs a warning and a new bake next time.
  if (cachePath && !fromCache) {
    std::error_code ec;
    std::filesystem::create_directories(cachePath->parent_path(), ec);
    std::string err;
    if (!AtomicWriteFile(*cachePath, EncodeNavBake(key, bake), &err)) {
      Log::Warning("NavMesh: cannot keep the bake in ", cachePath->string(), ": ", err);
    }
  }
  for (NavAgent* a : _agents) a->Unplace();
  return true;
}

// Builds mesh and query aside and hands them to _impl only when both are ready. _impl must be
// empty by then, since its old pointers are overwritten without being freed.
bool NavMeshSystem::Install(const NavBake& bake) {
  dtNavMesh* mesh = dtAllocNavMesh();
  if (!mesh || dtStatusFailed(mesh->init(&bake.params))) {
    dtFreeNavMesh(mesh);
    Log::Error("NavMesh: could not set up the mesh");
    return false;
  }
  for (const NavBakedTile& t : bake.tiles) {
    // The mesh owns and frees its tiles' data, which must come from Detour's allocator.
    if (t.data.size() < sizeof(dtMeshHeader)) continue;
    auto* data = static_cast<unsigned char*>(dtAlloc(t.data.size(), DT_ALLOC_PERM));
    if (!data) continue;
    std::memcpy(data, t.data.data(), t.data.size());
    // Detour takes the data over only on success, so a refused tile is freed here. The other tiles
    // are still added.
    if (dtStatusFailed(mesh->addTile(data, static_cast<int>(t.data.size()), DT_TILE_FREE_DATA, 0, nullptr))) {
      dtFree(data);
    }
  }
  dtNavMeshQuery* query = dtAllocNavMeshQuery();
  // 4096 is the node limit of one search; a search that runs out ends with a partial path.
  if (!query || dtStatusFailed(query->init(mesh, 4096))) {
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
    Log::Error("NavMesh: could not set up path queries");
    return false;
  }
  _impl->mesh = mesh;
  _impl->query = query;
  return true;
}

bool NavMeshSystem::EnsureBuilt() {
  if (built()) return true;
  if (_autoBuildTried) return false;
  // Set before Build, which returns without reaching BuildImpl when no scene is active. Otherwise
  // each call would try again.
  _autoBuildTried = true;
  Log::Info("NavMesh: building from the active scene on first use");
  return Build(_settings);
}

bool NavMeshSystem::SamplePosition(const Vec3& p, float radius, Vec3* out) const {
  if (!built() || !(radius > 0)) return false;
  Vec3 nearest;
  if (!_impl->Nearest(p, Vec3(radius), &nearest)) return false;
  // The search box reaches further than the radius at its corners: with radius 2, a point 1.9 off
  // in both x and z is in the box but about 2.69 away.
  if (glm::distance(nearest, p) > radius) return false;
  if (out) *out = nearest;
  return true;
}

// Returns true for a partial path as well; path->partial tells the two apart.
bool NavMeshSystem::FindPath(const Vec3& start, const Vec3& end, NavPath* path) const {
  if (!built()) return false;
  Vec3 s, e;
  const dtPolyRef sr = _impl->Nearest(start, _impl->extents, &s);
  if (!sr) return false;
  dtPolyRef er = _impl->Nearest(end, _impl->extents, &e);
  std::vector<dtPolyRef> polys(kMaxPathPolys);
  int n = 0;
  bool partial = false;
  if (!er) {
    // The end is off the mesh: go as near as the start's own area allows.
    polys[0] = sr;
    n = 1;
    e = s;
    partial = true;
  } else {
    const dtStatus st = _impl->query->findPath(sr, er, &s.x, &e.x, &_impl->filter, polys.data(), &n, kMaxPathPolys);
    if (dtStatusFailed(st) || n == 0) return false;
    // The last polygon is compared too, which catches a route cut at kMaxPathPolys.
    partial = (st & DT_PARTIAL_RESULT) || polys[n - 1] != er;
    // Aims at the end as asked for, not at its snapped point, which lies on a polygon the route
    // did not reach.
    if (partial) _impl->query->closestPointOnPoly(polys[n - 1], &end.x, &e.x, nullptr);
  }
  std::vector<float> corners(kMaxCorners * 3);
  int nc = 0;
  _impl->query->findStraightPath(&s.x, &e.x, polys.data(), n, corners.data(), nullptr, nullptr, &nc, kMaxCorners);
  if (path) {
    path->corners.clear();
    for (int i = 0; i < nc; ++i) path->corners.emplace_back(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]);
    path->partial = partial;
  }
  return true;
}

// True means the way is blocked. False means a clear way, but also no mesh or a start too far from
// it.
bool NavMeshSystem::Raycast(const Vec3& start, const Vec3& end, Vec3* hitPoint) const {
  if (!built()) return false;
  Vec3 s;
  const dtPolyRef sr = _impl->Nearest(start, _impl->extents, &s);
  if (!sr) return false;
  float t = 0;
  float normal[3];
  dtPolyRef polys[256];
  int n = 0;
  _impl->query->raycast(sr, &s.x, &end.x, &_impl->filter, &t, normal, polys, &n, 256);
  // Detour leaves a huge t when the ray meets no wall before the end.
  if (t >= 1.0f) return false;
  if (hitPoint) *hitPoint = s + (end - s) * t;
  return true;
}

void NavMeshSystem::PhysicsStep(double dt) {
  if (_agents.empty()) return;
  // Copy: an agent's move may enable or disable others through handlers.
  std::vector<NavAgent*> agents = _agents;
  for (NavAgent* a : agents) {
    // An agent that an earlier Step took out of _agents is skipped. Its pointer is only compared,
    // so it may already be dangling.
    if (std::find(_agents.begin(), _agents.end(), a) != _agents.end()) a->Step(*this, static_cast<float>(dt));
  }
}

void NavMeshSystem::OnSceneUnloading(Scene& s) {
  // The mesh belongs to the scene it was built from; the next scene builds its own.
  if (_builtFrom == &s) {
    _impl->Clear();
    _builtFrom = nullptr;
  }
  // Gives the next scene its own automatic try, even if this one's failed.
  _autoBuildTried = false;
}

}  // namespace engine
