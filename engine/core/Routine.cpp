/*
 * Builds the waits a routine can co_await and the awaiters that hand them to the scheduler.
 * Nothing is resumed here: an awaiter passes its Wait and the routine's shared state to SetWait,
 * and going on is left to the scheduler.
 */
#include "engine/core/Routine.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"

namespace engine {

Wait WaitForSeconds(double s) { return {Wait::Kind::GameSeconds, s, {}}; }
Wait WaitForSecondsRealtime(double s) { return {Wait::Kind::RealSeconds, s, {}}; }
Wait NextFrame() { return {Wait::Kind::Frame, 0, {}}; }
Wait WaitUntil(std::function<bool()> c) { return {Wait::Kind::Condition, 0, std::move(c)}; }
Wait WaitWhile(std::function<bool()> c) {
  return {Wait::Kind::Condition, 0, [c = std::move(c)] { return !c(); }};
}

// Only a Routine still holding its handle owns the frame. Release and the move constructor null
// the handle, so the frame is not destroyed twice.
Routine::~Routine() {
  if (_h) _h.destroy();  // never started
}

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error("routine ended by an exception: ", e.what());
  } catch (...) {
    Log::Error("routine ended by an unknown exception");
  }
}

void Routine::promise_type::WaitAwaiter::await_suspend(std::coroutine_handle<>) noexcept {
  if (Engine* e = Engine::Current(); e && promise->state) e->scheduler().SetWait(*promise->state, std::move(wait));
}

// Without an engine, a state or a living owner the child is not started: a.child stays null,
// await_ready returns true and the parent runs straight on.
Routine::promise_type::ChildAwaiter Routine::promise_type::await_transform(Routine child) {
  ChildAwaiter a{this, nullptr};
  Engine* e = Engine::Current();
  if (e && state && state->owner) a.child = e->scheduler().StartChild(state->owner.get(), std::move(child));
  return a;
}

bool Routine::promise_type::ChildAwaiter::await_ready() const noexcept { return !child || child->done; }

void Routine::promise_type::ChildAwaiter::await_suspend(std::coroutine_handle<>) noexcept {
  if (!promise->state) return;
  auto c = child;
  promise->state->waitingOn = c;
  if (Engine* e = Engine::Current()) {
    // A stop request also ends the wait, so the parent does not depend on a stopped child reaching
    // done.
    e->scheduler().SetWait(*promise->state, WaitUntil([c] { return c->done || c->stopRequested; }));
  }
}

bool RoutineHandle::running() const {
  auto s = _state.lock();
  return s && !s->done && !s->stopRequested;
}

void RoutineHandle::Stop() const { Scheduler::Stop(*this); }

}  // namespace engine
