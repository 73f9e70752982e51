#pragma once
// Listener lists in two tiers: scene-wired listeners stay for the life of the
// list; run-time listeners can be removed. Listeners added or removed while the
// list is being invoked take effect from the next invocation.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
 public:
  using Fn = std::function<void(Args...)>;
  using ListenerId = std::uint64_t;

  void AddPersistentListener(Fn f) { _persistent.push_back(std::move(f)); }
  ListenerId AddListener(Fn f) {
    ListenerId id = ++_nextId;
    _runtime.push_back({id, std::move(f)});
    return id;
  }
  void RemoveListener(ListenerId id) {
    std::erase_if(_runtime, [id](const auto& e) { return e.first == id; });
  }
  // Removes the run-time listeners only, as scene wiring must survive.
  void RemoveAllListeners() { _runtime.clear(); }
  std::size_t persistentCount() const { return _persistent.size(); }
  std::size_t listenerCount() const { return _runtime.size(); }

  void Invoke(Args... args) const {
    auto persistent = _persistent;
    auto runtime = _runtime;
    for (auto& f : persistent) {
      if (f) f(args...);
    }
    for (auto& e : runtime) {
      if (e.second) e.second(args...);
    }
  }

 private:
  std::vector<Fn> _persistent;
  std::vector<std::pair<ListenerId, Fn>> _runtime;
  ListenerId _nextId = 0;
};


using VoidEvent = Event<>;

}  // namespace engine
