#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

Scheduler::~Scheduler() { Clear(); }

RoutineHandle Scheduler::Start(Component* owner, Routine r) {
  auto s = StartChild(owner, std::move(r));
  return RoutineHandle(s);
}

std::shared_ptr<RoutineState> Scheduler::StartChild(Component* owner, Routine r) {
  auto h = r.Release();
  if (!h) return nullptr;
  auto s = std::make_shared<RoutineState>();
  s->handle = h;
  s->owner = owner;
  s->ownerId = owner ? owner->instanceId() : 0;
  h.promise().state = s;
  _routines.push_back(s);
  ResumeOne(s);  // first step inside the start call
  return s;
}

void Scheduler::ResumeOne(const std::shared_ptr<RoutineState>& s) {
  s->running = true;
  s->handle.resume();
  s->running = false;
  // A finished or stopped routine's frame goes at once, while its owner is still there.
  if (s->handle.done() || s->stopRequested) Release(*s);
}

void Scheduler::SetWait(RoutineState& s, Wait w) {
  const TimeState& t = _engine.time();
  s.waitSetFrame = t.frameCount;
  switch (w.kind) {
    case Wait::Kind::GameSeconds: s.waitDeadline = t.time + w.seconds; break;
    case Wait::Kind::RealSeconds: s.waitDeadline = t.realtimeSinceStartup + w.seconds; break;
    default: s.waitDeadline = 0; break;
  }
  s.wait = std::move(w);
}

void Scheduler::Stop(const RoutineHandle& h) {
  if (auto s = h._state.lock()) s->stopRequested = true;
}

void Scheduler::StopAllOf(const Component* owner) {
  if (!owner) return;
  const std::uint64_t id = owner->instanceId();
  for (auto& s : _routines) {
    if (s->ownerId == id) s->stopRequested = true;
  }
}

bool Scheduler::WaitOver(const RoutineState& s) const {
  const TimeState& t = _engine.time();
  if (t.frameCount <= s.waitSetFrame) return false;  // never in the frame the wait began
  switch (s.wait.kind) {
    case Wait::Kind::Frame: return true;
    case Wait::Kind::GameSeconds: return t.time >= s.waitDeadline - 1e-9;
    case Wait::Kind::RealSeconds: return t.realtimeSinceStartup >= s.waitDeadline - 1e-9;
    case Wait::Kind::Condition:
      try {
        return !s.wait.condition || s.wait.condition();
      } catch (const std::exception& e) {
        Log::Error("routine wait condition failed: ", e.what());
      } catch (...) {
        Log::Error("routine wait condition failed");
      }
      return true;  // a broken condition must not hold the routine for ever
  }
  return true;
}

void Scheduler::ResumeRoutines() {
  // Index loop: routines started while resuming join the list (their waits
  // begin this frame, so they are not resumed again until the next one).
  for (std::size_t i = 0; i < _routines.size(); ++i) {
    auto s = _routines[i];
    if (s->done || s->stopRequested) continue;
    Component* owner = s->owner.get();
    if (!owner || owner->destroyRequested() || !owner->gameObject().activeInHierarchy()) {
      s->stopRequested = true;
      continue;
    }
    if (WaitOver(*s)) {
      s->waitingOn.reset();
      ResumeOne(s);
    }
  }
  std::erase_if(_routines, [this](const std::shared_ptr<RoutineState>& s) {
    if (!(s->done || s->stopRequested) || s->running) return false;
    Release(*s);
    return true;
  });
}

namespace {
struct CallLater {
  template <class P>
  bool operator()(const P& a, const P& b) const {
    return a->due != b->due ? a->due > b->due : a->seq > b->seq;
  }
};
}  // namespace

void Scheduler::Invoke(Component* owner, std::string name, double delay, double repeat, std::function<void()> fn) {
  auto c = std::make_shared<Call>();
  c->owner = owner;
  c->ownerId = owner ? owner->instanceId() : 0;
  c->name = std::move(name);
  c->due = _engine.time().time + std::max(0.0, delay);
  c->repeat = repeat;
  c->seq = ++_seq;
  c->fn = std::move(fn);
  _calls.push_back(std::move(c));
  std::push_heap(_calls.begin(), _calls.end(), CallLater{});
}

void Scheduler::CancelInvoke(const Component* owner, std::string_view name) {
  if (!owner) return;
  const std::uint64_t id = owner->instanceId();
  for (auto* list : {&_calls, &_dueNow}) {
    for (auto& c : *list) {
      if (c->ownerId == id && (name.empty() || c->name == name)) c->cancelled = true;
    }
  }
}

bool Scheduler::IsInvoking(const Component* owner, std::string_view name) const {
  if (!owner) return false;
  const std::uint64_t id = owner->instanceId();
  for (auto* list : {&_calls, &_dueNow}) {
    for (auto& c : *list) {
      if (!c->cancelled && c->ownerId == id && (name.empty() || c->name == name)) return true;
    }
  }
  return false;
}

std::size_t Scheduler::pendingCallCount() const {
  return static_cast<std::size_t>(std::count_if(_calls.begin(), _calls.end(), [](auto& c) { return !c->cancelled; }));
}

void Scheduler::ForgetOwner(const Component* owner) {
  // The frames go now, while their owner still exists: a routine's locals may
  // touch it as they are destroyed. A running one goes when its step ends.
  if (!owner) return;
  const std::uint64_t id = owner->instanceId();
  for (std::size_t i = 0; i < _routines.size(); ++i) {
    auto& s = _routines[i];
    if (s->ownerId != id) continue;
    s->stopRequested = true;
    if (!s->running) Release(*s);
  }
  CancelInvoke(owner, {});
}

void Scheduler::Release(RoutineState& s) {
  if (s.handle) {
    auto h = s.handle;
    s.handle = nullptr;
    s.done = true;
    h.destroy();
  }
  s.done = true;
}

void Scheduler::RunDueCalls() {
  const double now = _engine.time().time;
  // Take what is due first: calls scheduled by these calls wait for a later frame.
  // They stay visible to CancelInvoke and IsInvoking while the batch runs.
  _dueNow.clear();
  while (!_calls.empty() && _calls.front()->due <= now + 1e-9) {
    std::pop_heap(_calls.begin(), _calls.end(), CallLater{});
    _dueNow.push_back(std::move(_calls.back()));
    _calls.pop_back();
  }
  for (std::size_t i = 0; i < _dueNow.size(); ++i) {
    std::shared_ptr<Call> c = _dueNow[i];
    if (c->cancelled || !c->owner || c->owner->destroyRequested()) continue;
    if (c->repeat > 0) {
      // Repeat first, so the call can cancel itself.
      c->due = std::max(c->due + c->repeat, now + 1e-6);
      c->seq = ++_seq;
      _calls.push_back(c);
      std::push_heap(_calls.begin(), _calls.end(), CallLater{});
    }
    if (c->fn) {
      try {
        c->fn();
      } catch (const std::exception& e) {
        Log::Error("delayed call '", c->name, "' failed: ", e.what());
      } catch (...) {
        Log::Error("delayed call '", c->name, "' failed");
      }
    }
  }
  _dueNow.clear();
  // Drop cancelled calls now and then so the heap stays small.
  if (_calls.size() > 64) {
    std::size_t cancelled = _calls.size() - pendingCallCount();
    if (cancelled * 2 > _calls.size()) {
      std::erase_if(_calls, [](auto& c) { return c->cancelled; });
      std::make_heap(_calls.begin(), _calls.end(), CallLater{});
    }
  }
}

void Scheduler::Clear() {
  for (std::size_t i = 0; i < _routines.size(); ++i) {
    if (!_routines[i]->running) Release(*_routines[i]);
  }
  _routines.clear();
  _calls.clear();
  _dueNow.clear();
}

}  // namespace engine
