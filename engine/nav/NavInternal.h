#pragma once
// Shared by the nav sources only.
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include "engine/nav/Nav.h"

namespace engine {

struct NavMeshSystem::Impl {
  ~Impl();
  void Clear();
  // Nearest polygon within the box of half size `half` around p.
  dtPolyRef Nearest(const Vec3& p, const Vec3& half, Vec3* out) const;

  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtQueryFilter filter;
  Vec3 extents{2, 4, 2};
  long long stepCount = 0;
};

}  // namespace engine
