// Navigation mesh: tiled Recast build from the scene's static colliders,
// Detour queries. Agents live in NavAgent.cpp.
#include <algorithm>
#include <cmath>
#include <cstring>

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/nav/NavInternal.h"
#include "engine/physics/Physics.h"

namespace engine {

namespace {

constexpr unsigned short kWalkFlag = 1;
constexpr int kMaxPathPolys = 2048;
constexpr int kMaxCorners = 512;

// A triangle soup with per-triangle XZ bounds, so each tile takes only what touches it.
struct Soup {
  std::vector<Vec3> verts;
  std::vector<int> tris;
  std::vector<float> bounds;  // minx, minz, maxx, maxz per triangle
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
    if (b[2] < minX || b[0] > maxX || b[3] < minZ || b[1] > maxZ) continue;
    const int base = static_cast<int>(verts.size() / 3);
    for (int k = 0; k < 3; ++k) {
      const Vec3& v = s.verts[s.tris[t * 3 + k]];
      verts.insert(verts.end(), {v.x, v.y, v.z});
      tris.push_back(base + k);
    }
  }
}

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

unsigned NextPow2(unsigned v) {
  v--;
  v |= v >> 1;
  v |= v >> 2;
  v |= v >> 4;
  v |= v >> 8;
  v |= v >> 16;
  return v + 1;
}

unsigned Log2(unsigned v) {
  unsigned r = 0;
  while (v >>= 1) ++r;
  return r;
}

}  // namespace

float NavPath::length() const {
  float d = 0;
  for (std::size_t i = 1; i < corners.size(); ++i) d += glm::distance(corners[i - 1], corners[i]);
  return d;
}

NavMeshSystem::Impl::~Impl() { Clear(); }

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
  if (dtStatusFailed(query->findNearestPoly(&p.x, ext, &filter, &ref, nearest)) || !ref) return 0;
  if (out) *out = Vec3(nearest[0], nearest[1], nearest[2]);
  return ref;
}

NavMeshSystem::NavMeshSystem() : _impl(std::make_unique<Impl>()) {
  _impl->filter.setIncludeFlags(kWalkFlag);
  _impl->filter.setExcludeFlags(0);
}

NavMeshSystem::~NavMeshSystem() {
  for (NavAgent* a : _agents) a->_sys = nullptr;
}

bool NavMeshSystem::built() const { return _impl->mesh != nullptr; }

void NavMeshSystem::Clear() {
  _impl->Clear();
  for (NavAgent* a : _agents) a->Unplace();
}

int NavMeshSystem::tileCount() const {
  if (!_impl->mesh) return 0;
  const dtNavMesh* m = _impl->mesh;
  int n = 0;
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
  const bool ok =
      BuildImpl(g.terrains, g.walkable.verts, g.walkable.tris, g.obstacles.verts, g.obstacles.tris, settings);
  _builtFrom = ok ? scene : nullptr;
  return ok;
}

bool NavMeshSystem::BuildFromTriangles(const std::vector<Vec3>& verts, const std::vector<int>& tris,
                                       const NavMeshSettings& settings) {
  _builtFrom = nullptr;
  return BuildImpl({}, verts, tris, {}, {}, settings);
}

bool NavMeshSystem::BuildImpl(const std::vector<const HeightfieldCollider*>& terrains,
                              const std::vector<Vec3>& walkVerts, const std::vector<int>& walkTris,
                              const std::vector<Vec3>& obstacleVerts, const std::vector<int>& obstacleTris,
                              const NavMeshSettings& st) {
  _settings = st;
  _autoBuildTried = true;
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
  for (const Vec3& v : obstacleVerts) g.bmax.y = std::max(g.bmax.y, v.y);
  if (st.boundsMin.x <= st.boundsMax.x) {
    g.bmin = glm::max(g.bmin, st.boundsMin);
    g.bmax = glm::min(g.bmax, st.boundsMax);
  }
  if (!(g.bmin.x < g.bmax.x) || !(g.bmin.z < g.bmax.z)) {
    Log::Warning("NavMesh: nothing walkable to build from");
    return false;
  }
  if (!(st.cellSize > 0) || !(st.cellHeight > 0) || st.tileSize < 16) {
    Log::Error("NavMesh: cell size ", st.cellSize, ", cell height ", st.cellHeight, " and tile size ", st.tileSize,
               " are not usable");
    return false;
  }
  g.walkable.Index();
  g.obstacles.Index();

  rcConfig cfg{};
  cfg.cs = st.cellSize;
  cfg.ch = st.cellHeight;
  cfg.walkableSlopeAngle = st.agentMaxSlope;
  cfg.walkableHeight = static_cast<int>(std::ceil(st.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(st.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(st.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(st.edgeMaxLen / cfg.cs);
  cfg.maxSimplificationError = st.edgeMaxError;
  cfg.minRegionArea = static_cast<int>(st.regionMinSize * st.regionMinSize);
  cfg.mergeRegionArea = static_cast<int>(st.regionMergeSize * st.regionMergeSize);
  cfg.maxVertsPerPoly = 6;
  cfg.tileSize = st.tileSize;
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.tileSize + cfg.borderSize * 2;
  cfg.detailSampleDist = st.detailSampleDist < 0.9f ? 0 : cfg.cs * st.detailSampleDist;
  cfg.detailSampleMaxError = cfg.ch * st.detailSampleMaxError;

  const float tileWorld = cfg.tileSize * cfg.cs;
  const int tw = static_cast<int>(std::ceil((g.bmax.x - g.bmin.x) / tileWorld));
  const int th = static_cast<int>(std::ceil((g.bmax.z - g.bmin.z) / tileWorld));
  const unsigned tileBits = std::min(Log2(NextPow2(static_cast<unsigned>(tw * th))), 14u);
  const unsigned polyBits = 22 - tileBits;
  dtNavMeshParams params{};
  params.orig[0] = g.bmin.x;
  params.orig[1] = g.bmin.y;
  params.orig[2] = g.bmin.z;
  params.tileWidth = tileWorld;
  params.tileHeight = tileWorld;
  params.maxTiles = 1 << tileBits;
  params.maxPolys = 1 << polyBits;
  if (tw * th > params.maxTiles) {
    Log::Error("NavMesh: ", tw * th, " tiles is more than the mesh can hold; raise the tile size");
    return false;
  }
  dtNavMesh* mesh = dtAllocNavMesh();
  if (!mesh || dtStatusFailed(mesh->init(&params))) {
    dtFreeNavMesh(mesh);
    Log::Error("NavMesh: could not set up the mesh");
    return false;
  }

  rcContext ctx(false);
  std::vector<float> verts;
  std::vector<int> tris;
  std::vector<unsigned char> areas;
  std::vector<Vec3> hfVerts;
  std::vector<int> hfTris;
  int tiles = 0;
  for (int ty = 0; ty < th; ++ty) {
    for (int tx = 0; tx < tw; ++tx) {
      float bmin[3] = {g.bmin.x + tx * tileWorld, g.bmin.y, g.bmin.z + ty * tileWorld};
      float bmax[3] = {bmin[0] + tileWorld, g.bmax.y, bmin[2] + tileWorld};
      bmin[0] -= cfg.borderSize * cfg.cs;
      bmin[2] -= cfg.borderSize * cfg.cs;
      bmax[0] += cfg.borderSize * cfg.cs;
      bmax[2] += cfg.borderSize * cfg.cs;
      rcVcopy(cfg.bmin, bmin);
      rcVcopy(cfg.bmax, bmax);

      RecastScratch rs;
      rs.hf = rcAllocHeightfield();
      if (!rs.hf || !rcCreateHeightfield(&ctx, *rs.hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        continue;
      }
      verts.clear();
      tris.clear();
      hfVerts.clear();
      hfTris.clear();
      for (const HeightfieldCollider* hf : g.terrains) {
        hf->AppendTrianglesInRect(bmin[0], bmin[2], bmax[0], bmax[2], hfVerts, hfTris);
      }
      for (const Vec3& v : hfVerts) verts.insert(verts.end(), {v.x, v.y, v.z});
      tris = hfTris;
      Gather(g.walkable, bmin[0], bmin[2], bmax[0], bmax[2], verts, tris);
      if (tris.empty()) continue;
      const int nv = static_cast<int>(verts.size() / 3), nt = static_cast<int>(tris.size() / 3);
      areas.assign(nt, 0);
      rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, tris.data(), nt, areas.data());
      rcRasterizeTriangles(&ctx, verts.data(), nv, tris.data(), areas.data(), nt, *rs.hf, cfg.walkableClimb);
      // Obstacles block as solid, never as ground.
      verts.clear();
      tris.clear();
      Gather(g.obstacles, bmin[0], bmin[2], bmax[0], bmax[2], verts, tris);
      if (!tris.empty()) {
        areas.assign(tris.size() / 3, RC_NULL_AREA);
        rcRasterizeTriangles(&ctx, verts.data(), static_cast<int>(verts.size() / 3), tris.data(), areas.data(),
                             static_cast<int>(tris.size() / 3), *rs.hf, cfg.walkableClimb);
      }
      rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *rs.hf);
      rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *rs.hf);
      rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *rs.hf);
      rs.chf = rcAllocCompactHeightfield();
      if (!rs.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *rs.hf, *rs.chf)) continue;
      if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *rs.chf)) continue;
      if (!rcBuildDistanceField(&ctx, *rs.chf)) continue;
      if (!rcBuildRegions(&ctx, *rs.chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) continue;
      rs.cset = rcAllocContourSet();
      if (!rs.cset || !rcBuildContours(&ctx, *rs.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *rs.cset)) continue;
      if (rs.cset->nconts == 0) continue;
      rs.pmesh = rcAllocPolyMesh();
      if (!rs.pmesh || !rcBuildPolyMesh(&ctx, *rs.cset, cfg.maxVertsPerPoly, *rs.pmesh)) continue;
      rs.dmesh = rcAllocPolyMeshDetail();
      if (!rs.dmesh || !rcBuildPolyMeshDetail(&ctx, *rs.pmesh, *rs.chf, cfg.detailSampleDist,
                                              cfg.detailSampleMaxError, *rs.dmesh)) {
        continue;
      }
      if (rs.pmesh->npolys == 0 || rs.pmesh->nverts >= 0xffff) continue;
      for (int i = 0; i < rs.pmesh->npolys; ++i) {
        rs.pmesh->flags[i] = rs.pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
      }
      dtNavMeshCreateParams cp{};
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
      cp.walkableHeight = st.agentHeight;
      cp.walkableRadius = st.agentRadius;
      cp.walkableClimb = st.agentMaxClimb;
      cp.tileX = tx;
      cp.tileY = ty;
      cp.tileLayer = 0;
      rcVcopy(cp.bmin, rs.pmesh->bmin);
      rcVcopy(cp.bmax, rs.pmesh->bmax);
      cp.cs = cfg.cs;
      cp.ch = cfg.ch;
      cp.buildBvTree = true;
      unsigned char* data = nullptr;
      int size = 0;
      if (!dtCreateNavMeshData(&cp, &data, &size)) continue;
      if (dtStatusFailed(mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
        dtFree(data);
        continue;
      }
      ++tiles;
    }
  }
  if (tiles == 0) {
    dtFreeNavMesh(mesh);
    Log::Warning("NavMesh: the build produced no walkable area");
    return false;
  }
  dtNavMeshQuery* query = dtAllocNavMeshQuery();
  if (!query || dtStatusFailed(query->init(mesh, 4096))) {
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
    Log::Error("NavMesh: could not set up path queries");
    return false;
  }
  _impl->mesh = mesh;
  _impl->query = query;
  _impl->extents = Vec3(std::max(2.0f, st.agentRadius * 4), std::max(4.0f, st.agentHeight * 2),
                        std::max(2.0f, st.agentRadius * 4));
  for (NavAgent* a : _agents) a->Unplace();
  return true;
}

bool NavMeshSystem::EnsureBuilt() {
  if (built()) return true;
  if (_autoBuildTried) return false;
  _autoBuildTried = true;
  Log::Info("NavMesh: building from the active scene on first use");
  return Build(_settings);
}

bool NavMeshSystem::SamplePosition(const Vec3& p, float radius, Vec3* out) const {
  if (!built() || !(radius > 0)) return false;
  Vec3 nearest;
  if (!_impl->Nearest(p, Vec3(radius), &nearest)) return false;
  if (glm::distance(nearest, p) > radius) return false;
  if (out) *out = nearest;
  return true;
}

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
    partial = (st & DT_PARTIAL_RESULT) || polys[n - 1] != er;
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
  if (t >= 1.0f) return false;
  if (hitPoint) *hitPoint = s + (end - s) * t;
  return true;
}

void NavMeshSystem::PhysicsStep(double dt) {
  if (_agents.empty()) return;
  // Copy: an agent's move may enable or disable others through handlers.
  std::vector<NavAgent*> agents = _agents;
  for (NavAgent* a : agents) {
    if (std::find(_agents.begin(), _agents.end(), a) != _agents.end()) a->Step(*this, static_cast<float>(dt));
  }
}

void NavMeshSystem::OnSceneUnloading(Scene& s) {
  // The mesh belongs to the scene it was built from; the next scene builds its own.
  if (_builtFrom == &s) {
    _impl->Clear();
    _builtFrom = nullptr;
  }
  _autoBuildTried = false;
}

}  // namespace engine
