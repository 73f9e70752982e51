#pragma once
// A rail vehicle that drives along a list of route splines. Each fixed step it
// sets its speed from the engines, the acceleration input and the brakes, then
// moves its transform along the routes (kinematically: physics reads the
// transform). At the end of a route it goes on to the next route of its list,
// or to the route's `next`; with neither it stops there. Speeds are km/h,
// distances metres, the acceleration rate km/h per second.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class RouteSpline;
class Carriage;

class Locomotive : public Component {
 public:
  // The route the train follows, in order. Scenes and checkpoint restores set
  // it; switches replace what lies ahead.
  std::vector<Ref<RouteSpline>> routes;

  float maxSpeed = 35.0f;          // km/h
  float accelerationRate = 5.0f;   // km/h gained per second at full input
  // -1..1: > 0 drives forward along the routes, < 0 backward.
  float accelerationInput = 0.0f;
  bool emergencyBrakes = false;
  bool enginesOn = false;
  float coastDeceleration = 1.5f;   // km/h lost per second without traction
  float brakeDeceleration = 15.0f;  // km/h lost per second under the emergency brakes
  float heightOffset = 0.0f;        // the pivot above the rail, metres

  struct CustomStart {
    bool enabled = false;
    int routeIndex = 0;     // into `routes`
    float distance = 0.0f;  // metres along that route
  };
  CustomStart customStart;

  // Raised once each time the train comes to rest at the end of its route.
  Event<> onReachedRouteEnd;

  void SetCustomStart(int routeIndex, float distance);
  // Puts the train (and its carriages) at its custom start, or at the start of
  // its first route, at rest. Nothing is triggered on the way.
  void MoveToStart();
  // Places the train at a route and distance at once, at rest.
  void PlaceAt(int routeIndex, float distance);

  // From `after` (the first time it appears at or ahead of the train's route;
  // null: the current route) the train continues on `branch` instead of what
  // was planned. False when `after` is not ahead.
  bool ContinueOnto(const RouteSpline* after, RouteSpline* branch);

  float speed() const { return _speedKmh; }             // km/h, < 0 backward
  float speedMetresPerSecond() const { return _speedKmh / 3.6f; }
  int direction() const { return _speedKmh > 0 ? 1 : _speedKmh < 0 ? -1 : 0; }
  RouteSpline* currentRoute() const;
  int currentRouteIndex() const { return _index; }
  float distance() const { return _distance; }  // along the current route
  bool atRouteEnd() const { return _atEnd; }

  void AttachCarriage(Carriage* c);
  const std::vector<Ref<Carriage>>& carriages() const { return _carriages; }

  // A point `back` metres behind the train along the track (beyond the start
  // of the first route the track is carried on straight).
  void SampleBehind(float back, Vec3& point, Vec3& tangent) const;

  void Start() override;
  void FixedUpdate() override;
  void RemapReferences(const CloneMap& map) override;
  void DumpState(nlohmann::json& out) const override;

 private:
  void UpdateSpeed(float dt);
  void Advance(float metres);
  bool NextRoute();
  void Place();
  void PlaceCarriages();
  RouteSpline* RouteAt(int i) const;

  int _index = 0;
  float _distance = 0.0f;
  float _speedKmh = 0.0f;
  bool _atEnd = false;
  bool _placed = false;
  bool _warnedNoRoute = false;
  std::vector<Ref<Carriage>> _carriages;
};

// A car that follows its locomotive at a fixed distance along the track.
class Carriage : public Component {
 public:
  Ref<Locomotive> locomotive;
  float spacing = 12.0f;      // metres behind the locomotive's pivot
  float heightOffset = 0.0f;

  void Start() override;
  void RemapReferences(const CloneMap& map) override;
};

}  // namespace engine
