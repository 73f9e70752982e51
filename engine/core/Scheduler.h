#pragma once
// Routines and delayed calls of every component. Both belong to their owner:
// they end when it is destroyed (routines also when its object is deactivated)
// and when its scene unloads.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class Component;
class Engine;

struct RoutineState {
  std::coroutine_handle<Routine::promise_type> handle;
  Ref<Component> owner;
  std::uint64_t ownerId = 0;  // never reused, unlike the address
  Wait wait;
  double waitDeadline = 0;
  long long waitSetFrame = 0;
  std::shared_ptr<RoutineState> waitingOn;  // child routine being awaited
  bool running = false;
  bool done = false;
  bool stopRequested = false;
};

class Scheduler {
 public:
  explicit Scheduler(Engine& engine) : _engine(engine) {}
  ~Scheduler();

  RoutineHandle Start(Component* owner, Routine r);
  std::shared_ptr<RoutineState> StartChild(Component* owner, Routine r);
  static void Stop(const RoutineHandle& h);
  void StopAllOf(const Component* owner);
  void Invoke(Component* owner, std::string name, double delay, double repeat, std::function<void()> fn);
  void CancelInvoke(const Component* owner, std::string_view name);  // empty name: all
  bool IsInvoking(const Component* owner, std::string_view name) const;
  // Everything owned by a component that is going away.
  void ForgetOwner(const Component* owner);

  // Frame phases.
  void ResumeRoutines();
  void RunDueCalls();
  void Clear();

  std::size_t routineCount() const { return _routines.size(); }
  std::size_t pendingCallCount() const;
  // Called from await_suspend: records the wait of the running routine.
  void SetWait(RoutineState& s, Wait w);

 private:
  bool WaitOver(const RoutineState& s) const;
  static void Release(RoutineState& s);  // destroys the frame
  void ResumeOne(const std::shared_ptr<RoutineState>& s);

  struct Call {
    Ref<Component> owner;
    std::uint64_t ownerId;
    std::string name;
    double due;
    double repeat;  // 0: once
    std::uint64_t seq;
    std::function<void()> fn;
    bool cancelled = false;
  };
  Engine& _engine;
  std::vector<std::shared_ptr<RoutineState>> _routines;
  std::vector<std::shared_ptr<Call>> _calls;  // min-heap on (due, seq)
  std::vector<std::shared_ptr<Call>> _dueNow;  // the batch RunDueCalls is running
  std::uint64_t _seq = 0;
  bool _resuming = false;
};

}  // namespace engine
