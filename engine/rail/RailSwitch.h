#pragma once
// Junctions. A RailSwitch joins two routes: a train it is applied to goes on
// from `from` onto `to`. A SwitchSensor is a point on a route: when a train
// passes it, it applies its switches to that train and raises its named event.
// A lever chooses a junction's branch by replacing a sensor's switch list.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {

class Locomotive;
class RouteSpline;

class RailSwitch : public Component {
 public:
  Ref<RouteSpline> from;  // empty: the route of the sensor that applies it
  Ref<RouteSpline> to;    // the branch

  // A disabled switch is left alone by sensors.
  bool Apply(Locomotive& train, const RouteSpline* sensorRoute = nullptr);

  void RemapReferences(const CloneMap& map) override;
  void DumpState(nlohmann::json& out) const override;
};

class SwitchSensor : public Component {
 public:
  Ref<RouteSpline> route;
  // Metres along the route; below 0: where the sensor's object stands, found on its first frame.
  float distance = -1.0f;
  std::vector<Ref<RailSwitch>> switches;
  std::string eventName;
  // Raised with `eventName` after the switches, once per pass of a train.
  Event<const std::string&> onTrainPassed;

  void ClearSwitches() { switches.clear(); }
  void AddSwitch(RailSwitch* s) { switches.emplace_back(s); }
  int passCount() const { return _passes; }

  // A train went over the sensor.
  void TrainPassed(Locomotive& train);

  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void RemapReferences(const CloneMap& map) override;
  void DumpState(nlohmann::json& out) const override;

 private:
  int _passes = 0;
};

// The sensors of the running scenes, for trains to test as they move.
class RailNetwork : public EngineSystem {
 public:
  static RailNetwork* Get();

  void Register(SwitchSensor* s);
  void Unregister(SwitchSensor* s);
  // A train moved along `route` from `from` to `to` metres; `entered`: it came
  // onto the route in this move, so a sensor right at its start counts.
  void TrainMoved(Locomotive& train, const RouteSpline* route, float from, float to, bool entered);

  std::size_t sensorCount() const { return _sensors.size(); }

 private:
  std::vector<Ref<SwitchSensor>> _sensors;
};

}  // namespace engine
