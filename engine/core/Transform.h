#pragma once
// Position, rotation and scale of a GameObject, local to its parent, with
// world getters and setters. Every GameObject has exactly one. The world pose
// is cached: a local change or a new parent marks it and every descendant's
// stale (with a new world version), and the next read recomputes it through
// the parent chain.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class GameObject;
class Transform;

// Hears when a watched transform's world pose may have changed (it or a parent
// moved), once until the watcher takes the news, and when it goes: a cache of
// world poses (physics) then looks only at what moved.
class TransformWatcher {
 public:
  virtual void TransformMoved(Transform& t) = 0;
  virtual void TransformGone(Transform& t) = 0;

 protected:
  ~TransformWatcher() = default;
};

class Transform {
 public:
  explicit Transform(GameObject* owner) : _owner(owner) {}
  ~Transform();
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *_owner; }

  // Local pose.
  const Vec3& localPosition() const { return _localPosition; }
  void SetLocalPosition(const Vec3& p);
  const Quat& localRotation() const { return _localRotation; }
  void SetLocalRotation(const Quat& q);
  const Vec3& localScale() const { return _localScale; }
  void SetLocalScale(const Vec3& s);
  // Euler angles in [0, 360); reading back returns what was last written.
  Vec3 localEulerAngles() const;
  void SetLocalEulerAngles(const Vec3& e);

  // World pose.
  Vec3 position() const;
  void SetPosition(const Vec3& p);
  Quat rotation() const;
  void SetRotation(const Quat& q);
  Vec3 eulerAngles() const;
  void SetEulerAngles(const Vec3& e);
  Vec3 lossyScale() const;
  void SetPositionAndRotation(const Vec3& p, const Quat& q);

  Vec3 forward() const { return rotation() * kVecForward; }
  Vec3 right() const { return rotation() * kVecRight; }
  Vec3 up() const { return rotation() * kVecUp; }
  void SetForward(const Vec3& f) { SetRotation(LookRotation(f, kVecUp)); }
  void LookAt(const Vec3& worldTarget, const Vec3& worldUp = kVecUp);
  void Rotate(const Vec3& eulerDegrees, bool worldSpace = false);
  void Translate(const Vec3& delta, bool worldSpace = false);

  Mat4 localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const;
  Vec3 TransformPoint(const Vec3& p) const;
  Vec3 InverseTransformPoint(const Vec3& p) const;
  Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
  Vec3 InverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }

  // Changes whenever the world pose or scale may have changed: this
  // transform's own values, a parent's, or the parent itself. Caches of world
  // poses (physics) compare it to skip what did not move.
  std::uint64_t worldVersion() const { return _worldVersion; }
  // The newest version handed out: unchanged means no transform changed at all.
  static std::uint64_t lastWorldVersion() { return s_lastVersion; }
  // One watcher at a time; it hears of the next move after each TakeMoveNews.
  void SetWatcher(TransformWatcher* w);
  TransformWatcher* watcher() const { return _watcher; }
  bool moveNewsPending() const { return _moveNews; }
  void TakeMoveNews() { _moveNews = false; }

  // Hierarchy.
  Transform* parent() const { return _parent; }
  Transform* root();
  // Keeps the world pose when worldPositionStays; otherwise keeps the local pose.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  std::size_t childCount() const { return _children.size(); }
  Transform* GetChild(std::size_t i) const { return i < _children.size() ? _children[i] : nullptr; }
  const std::vector<Transform*>& children() const { return _children; }
  // Finds a descendant by a slash-separated path of names ("Cab/Lever").
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& other) const;
  std::size_t GetSiblingIndex() const;
  // Order among siblings (UI draws and hit-tests in this order).
  void SetSiblingIndex(std::size_t index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();

 private:
  friend class GameObject;
  friend class Scene;
  void DetachFromParent();
  // This transform's world pose changed, and so everything below it: their
  // cached poses are stale and they get a new world version.
  void Moved();
  void StampVersion(std::uint64_t v);
  void RefreshWorld() const;

  GameObject* _owner;
  Transform* _parent = nullptr;
  std::vector<Transform*> _children;
  Vec3 _localPosition{0, 0, 0};
  Quat _localRotation{1, 0, 0, 0};
  Vec3 _localScale{1, 1, 1};
  Vec3 _eulerHint{0, 0, 0};
  bool _eulerHintValid = true;
  // World pose cache, refreshed on the first read after a move.
  mutable bool _worldStale = true;
  mutable Vec3 _worldPosition{0, 0, 0};
  mutable Quat _worldRotation{1, 0, 0, 0};
  mutable Vec3 _worldScale{1, 1, 1};
  std::uint64_t _worldVersion = 0;
  TransformWatcher* _watcher = nullptr;
  bool _moveNews = false;  // the watcher was told and has not taken it yet
  static inline std::uint64_t s_lastVersion = 0;
};

}  // namespace engine
