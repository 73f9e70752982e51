#pragma once
// Timed routines on C++20 coroutines. A routine is a member function returning
// Routine that takes its arguments by value (reference parameters and lambda
// captures dangle after the first suspension). Starting one runs its first step
// inside the start call; each co_await of a Wait suspends it until the wait is
// over, checked once per frame after the frame handlers, in start order.
#include <coroutine>
#include <functional>
#include <memory>

namespace engine {

class Component;
struct RoutineState;

struct Wait {
  enum class Kind { Frame, GameSeconds, RealSeconds, Condition };
  Kind kind = Kind::Frame;
  double seconds = 0;
  std::function<bool()> condition;
};

// Resume at the first frame whose game time is `seconds` later (0 or less: next frame).
Wait WaitForSeconds(double seconds);
// The same on real time since start-up; goes on at time scale 0.
Wait WaitForSecondsRealtime(double seconds);
Wait NextFrame();
// Checked once a frame, starting the next frame. A condition that owns
// something (a shared_ptr capture) must be a named local, not a closure written
// in the co_await: g++ 12 releases such a temporary twice when a waiting
// routine is destroyed.
Wait WaitUntil(std::function<bool()> condition);
Wait WaitWhile(std::function<bool()> condition);

class Routine {
 public:
  struct promise_type {
    std::shared_ptr<RoutineState> state;
    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    struct WaitAwaiter {
      promise_type* promise;
      Wait wait;
      bool await_ready() const noexcept { return false; }
      void await_suspend(std::coroutine_handle<>) noexcept;
      void await_resume() const noexcept {}
    };
    struct ChildAwaiter {
      promise_type* promise;
      std::shared_ptr<RoutineState> child;
      bool await_ready() const noexcept;
      void await_suspend(std::coroutine_handle<>) noexcept;
      void await_resume() const noexcept {}
    };
    WaitAwaiter await_transform(Wait w) { return {this, std::move(w)}; }
    // co_await of another routine starts it under the same owner and waits for its end.
    ChildAwaiter await_transform(Routine child);
  };

  Routine(Routine&& o) noexcept : _h(o._h) { o._h = nullptr; }
  Routine& operator=(Routine&&) = delete;
  Routine(const Routine&) = delete;
  ~Routine();

 private:
  friend class Scheduler;
  explicit Routine(std::coroutine_handle<promise_type> h) : _h(h) {}
  std::coroutine_handle<promise_type> Release() {
    auto h = _h;
    _h = nullptr;
    return h;
  }
  std::coroutine_handle<promise_type> _h;
};

// Records the routine last started for a purpose. Stopping a finished or empty
// handle does nothing; stopping does not clear the handle.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  bool running() const;
  // Set once a routine was started through it; stopping or finishing keeps it set.
  explicit operator bool() const { return _set; }
  void Stop() const;

 private:
  friend class Scheduler;
  explicit RoutineHandle(std::weak_ptr<RoutineState> s) : _state(std::move(s)), _set(!_state.expired()) {}
  std::weak_ptr<RoutineState> _state;
  bool _set = false;
};

}  // namespace engine
