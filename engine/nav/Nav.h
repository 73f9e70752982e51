#pragma once
// Navigation mesh (Recast/Detour) and path-finding agents.
//
// What the game asks of its agent, and the names here:
//   may-move switch            -> NavAgent::canMove / SetCanMove
//   maximum speed (m/s)        -> maxSpeed / SetMaxSpeed
//   rotation speed (deg/s)     -> rotationSpeed / SetRotationSpeed
//   slow-down time (s)         -> slowdownTime / SetSlowdownTime
//   remaining path distance    -> remainingDistance()
//   reached-destination flag   -> reachedDestination()
//   reached-end-of-path flag   -> reachedEndOfPath() (a partial path counts)
//   teleport with path clear   -> Teleport(p, true)
//   destination follows marker -> SetTarget(marker)
//   on/off switch              -> the component's SetEnabled
//
// The mesh is built from the active scene's static colliders: every enabled
// HeightfieldCollider and MeshCollider is walkable ground; the colliders of an
// object that carries a NavMeshObstacle (or has one on a parent) are carved
// out. Colliders on dynamic bodies and triggers are left out.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {

class NavAgent;
class HeightfieldCollider;
struct NavBake;

// Marks an object (and its children) as an obstacle for the mesh build.
class NavMeshObstacle : public Component {
 public:
  NavMeshObstacle() { MarkWithoutFrameHandlers(); }
};

struct NavMeshSettings {
  float cellSize = 0.5f;      // horizontal voxel size, m
  float cellHeight = 0.2f;    // vertical voxel size, m
  float agentRadius = 0.6f;
  float agentHeight = 2.0f;
  float agentMaxClimb = 0.6f;
  float agentMaxSlope = 45.0f;  // degrees
  int tileSize = 128;           // voxels per tile side
  float regionMinSize = 8;
  float regionMergeSize = 20;
  float edgeMaxLen = 12;
  float edgeMaxError = 1.3f;
  float detailSampleDist = 6;
  float detailSampleMaxError = 1;
  // Empty (min > max): the bounds of the walkable geometry.
  Vec3 boundsMin{1, 1, 1};
  Vec3 boundsMax{0, 0, 0};
  // Build() keeps the bake in the data folder's cache, keyed by its input and
  // these settings, and loads it from there while neither changes.
  bool cache = true;
};

enum class NavBuildSource { None, Baked, Cache };

struct NavPath {
  std::vector<Vec3> corners;  // straightened path, start first
  bool partial = false;       // ends at the closest reachable point
  float length() const;
};

class NavMeshSystem : public EngineSystem {
 public:
  NavMeshSystem();
  ~NavMeshSystem() override;

  // Agents move after the physics world, in every fixed step.
  int order() const override { return Engine::SystemOrder::Navigation; }
  void PhysicsStep(double dt) override;
  void OnSceneUnloading(Scene& s) override;

  // Builds from the active scene's colliders; false (logged) when there is nothing walkable.
  bool Build(const NavMeshSettings& settings = {});
  // Same, from explicit world triangles (walkable) - used by tools and tests.
  bool BuildFromTriangles(const std::vector<Vec3>& verts, const std::vector<int>& tris,
                          const NavMeshSettings& settings = {});
  bool built() const;
  void Clear();
  const NavMeshSettings& settings() const { return _settings; }
  int tileCount() const;
  int polyCount() const;
  // Where the current mesh came from: a fresh bake or the cache.
  NavBuildSource lastBuildSource() const { return _lastSource; }
  // The data-folder name of a scene's cached bake.
  static std::string CacheNameFor(std::string_view sceneName);

  // Path from start to end; false when either end is off the mesh.
  bool FindPath(const Vec3& start, const Vec3& end, NavPath* path) const;
  // Nearest mesh point within `radius` of p.
  bool SamplePosition(const Vec3& p, float radius, Vec3* out) const;
  // Straight walk along the mesh surface; true and the hit point when an edge blocks it.
  bool Raycast(const Vec3& start, const Vec3& end, Vec3* hitPoint) const;

  struct Impl;  // Detour side, private to the nav sources

 private:
  friend class NavAgent;
  bool BuildImpl(const std::vector<const HeightfieldCollider*>& terrains, const std::vector<Vec3>& walkVerts,
                 const std::vector<int>& walkTris, const std::vector<Vec3>& obstacleVerts,
                 const std::vector<int>& obstacleTris, const NavMeshSettings& settings,
                 const std::string& cacheName);
  bool Install(const NavBake& bake);
  std::unique_ptr<Impl> _impl;
  NavMeshSettings _settings;
  std::vector<NavAgent*> _agents;
  bool _autoBuildTried = false;
  NavBuildSource _lastSource = NavBuildSource::None;
  const Scene* _builtFrom = nullptr;  // the mesh goes with this scene
  bool EnsureBuilt();
};

class NavAgent : public Component {
 public:
  NavAgent();
  NavAgent(const NavAgent& o);
  ~NavAgent() override;

  void SetDestination(const Vec3& p);
  const Vec3& destination() const { return _destination; }
  // The destination follows this object's position each step; empty to stop following.
  void SetTarget(Ref<GameObject> marker) { _target = marker; }
  Ref<GameObject> target() const { return _target; }

  float maxSpeed() const { return _maxSpeed; }
  void SetMaxSpeed(float s) { _maxSpeed = s < 0 ? 0 : s; }
  float rotationSpeed() const { return _rotationSpeed; }
  void SetRotationSpeed(float degPerSec) { _rotationSpeed = degPerSec; }
  // Time spent braking before the end of the path; 0 runs at full speed to the end.
  float slowdownTime() const { return _slowdownTime; }
  void SetSlowdownTime(float s) { _slowdownTime = s < 0 ? 0 : s; }
  // Within this distance of the end the end counts as reached.
  float endReachedDistance() const { return _endReachedDistance; }
  void SetEndReachedDistance(float d) { _endReachedDistance = d; }
  // Height of the object's origin above the mesh surface.
  float baseOffset() const { return _baseOffset; }
  void SetBaseOffset(float o) { _baseOffset = o; }

  bool canMove() const { return _canMove; }
  void SetCanMove(bool m) { _canMove = m; }
  bool isStopped() const { return _isStopped; }
  void SetStopped(bool s);
  // Halts and forgets the path; the destination stays for a later resume.
  void Stop();
  void Teleport(const Vec3& p, bool clearPath = true);

  // Along the path to its end; while a path is pending, the straight-line
  // distance to the destination; infinity with no destination at all.
  float remainingDistance() const;
  bool reachedDestination() const;
  bool reachedEndOfPath() const;
  bool hasPath() const { return _hasPath; }
  bool pathPending() const { return _pathPending; }
  bool pathPartial() const { return _hasPath && _partial; }
  Vec3 velocity() const { return _velocity; }
  Vec3 steeringTarget() const;
  std::vector<Vec3> pathCorners() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavMeshSystem;
  void Step(NavMeshSystem& sys, float dt);
  void Plan(NavMeshSystem& sys);
  bool Place(NavMeshSystem& sys, const Vec3& p);
  void Unplace();
  void ClearPath();
  // Path corners from the agent on (cached per step), and their length.
  const std::vector<Vec3>& Corners() const;

  struct State;
  std::unique_ptr<State> _s;
  Ref<GameObject> _target;
  Vec3 _destination{0, 0, 0};
  bool _hasDestination = false;
  float _maxSpeed = 3.5f;
  float _rotationSpeed = 360.0f;
  float _slowdownTime = 0.5f;
  float _endReachedDistance = 0.2f;
  float _baseOffset = 0.0f;
  bool _canMove = true;
  bool _isStopped = false;
  bool _hasPath = false;
  bool _pathPending = false;
  bool _partial = false;
  bool _atEnd = false;
  Vec3 _velocity{0, 0, 0};
  Vec3 _lastPos{0, 0, 0};
  bool _placed = false;
  NavMeshSystem* _sys = nullptr;
};

}  // namespace engine
