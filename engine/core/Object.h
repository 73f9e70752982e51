#pragma once
// Base of everything a scene owns, and the weak handle to it. A handle reads as
// empty once its target is destroyed, so stale references never dangle.
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Object {
 public:
  Object();
  Object(const Object&);  // a copy is a new object: it gets its own identity
  Object& operator=(const Object&) { return *this; }
  virtual ~Object();

  std::uint64_t instanceId() const { return _id; }
  // False from the moment the object is actually destroyed.
  bool alive() const { return _life != nullptr; }

 protected:
  // Called by the owner when the object is really going away.
  void MarkDead() { _life.reset(); }

 private:
  template <class T> friend class Ref;
  std::shared_ptr<char> _life;
  std::uint64_t _id;
};

// Weak reference to an Object (GameObject or Component). Cheap to copy.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { Reset(p); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) {
    if (U* p = other.get()) Reset(p);
  }

  T* get() const { return _life.expired() ? nullptr : _ptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void Reset(T* p = nullptr) {
    _ptr = p;
    if (p) {
      _life = static_cast<const Object*>(p)->_life;
    } else {
      _life.reset();
    }
  }

 private:
  T* _ptr = nullptr;
  std::weak_ptr<char> _life;
};

}  // namespace engine
