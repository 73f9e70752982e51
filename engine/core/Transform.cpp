/*
 * Keeps a tree of local poses and derives world poses from it on demand. Local setters store their
 * value and call Moved(), which gives the whole subtree a new version and marks its cached poses
 * stale; position(), rotation() and lossyScale() then refresh the cache through RefreshWorld().
 * World setters convert into the parent's space and end in the local setters, so the local values
 * stay the only source. A watcher, if set, is told of the first move and then not again until it
 * takes the news.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine {

Transform::~Transform() {
  if (_watcher) _watcher->TransformGone(*this);
}

// The old watcher gets TransformGone although the transform lives on, so it can drop what it keeps
// for it. Setting the same watcher again changes nothing and leaves pending news in place.
void Transform::SetWatcher(TransformWatcher* w) {
  if (w == _watcher) return;
  if (_watcher) _watcher->TransformGone(*this);
  _watcher = w;
  _moveNews = false;
}

void Transform::Moved() { StampVersion(++s_lastVersion); }

void Transform::StampVersion(std::uint64_t v) {
  _worldVersion = v;
  _worldStale = true;
  // The watcher is called before the children are stamped, so inside TransformMoved a descendant
  // may still return its old cached pose.
  if (_watcher && !_moveNews) {
    _moveNews = true;
    _watcher->TransformMoved(*this);
  }
  // The walk goes on through children that are already stale, because caches comparing
  // worldVersion() need the new number there too.
  for (Transform* c : _children) c->StampVersion(v);
}

void Transform::RefreshWorld() const {
  if (!_worldStale) return;
  if (_parent) {
    // The same sums as reading through the chain each time, done once.
    _worldPosition = _parent->TransformPoint(_localPosition);
    // Reading the parent's rotation refreshes the parent first, and so on up to the root.
    // Normalizing at each level keeps rounding errors from growing down a deep chain.
    _worldRotation = glm::normalize(_parent->rotation() * _localRotation);
    // Scales multiply axis by axis and ignore rotation, so under a rotated child of an unevenly
    // scaled parent this is an approximation.
    _worldScale = _parent->lossyScale() * _localScale;
  } else {
    _worldPosition = _localPosition;
    _worldRotation = _localRotation;
    _worldScale = _localScale;
  }
  _worldStale = false;
}

void Transform::SetLocalPosition(const Vec3& p) {
  _localPosition = p;
  Moved();
}

void Transform::SetLocalScale(const Vec3& s) {
  _localScale = s;
  Moved();
}

void Transform::SetLocalRotation(const Quat& q) {
  _localRotation = glm::normalize(q);
  // The remembered angles no longer describe this rotation, so later reads derive them from the
  // quaternion.
  _eulerHintValid = false;
  Moved();
}

// Many angle triples describe one rotation, so converting back could return a different triple
// from the one written. The hint avoids that: after writing 370 degrees on an axis, 10 is read
// back.
Vec3 Transform::localEulerAngles() const {
  if (_eulerHintValid) return _eulerHint;
  return EulerFromQuat(_localRotation);
}

void Transform::SetLocalEulerAngles(const Vec3& e) {
  _localRotation = QuatFromEuler(e);
  _eulerHint = {WrapAngle360(e.x), WrapAngle360(e.y), WrapAngle360(e.z)};
  _eulerHintValid = true;
  Moved();
}

Vec3 Transform::position() const {
  RefreshWorld();
  return _worldPosition;
}

void Transform::SetPosition(const Vec3& p) { SetLocalPosition(_parent ? _parent->InverseTransformPoint(p) : p); }

Quat Transform::rotation() const {
  RefreshWorld();
  return _worldRotation;
}

void Transform::SetRotation(const Quat& q) {
  SetLocalRotation(_parent ? glm::inverse(_parent->rotation()) * q : q);
}

Vec3 Transform::eulerAngles() const {
  if (!_parent) return localEulerAngles();
  return EulerFromQuat(rotation());
}

void Transform::SetEulerAngles(const Vec3& e) {
  if (!_parent) {
    SetLocalEulerAngles(e);
    return;
  }
  SetRotation(QuatFromEuler(e));
}

Vec3 Transform::lossyScale() const {
  RefreshWorld();
  return _worldScale;
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  SetPosition(p);
  SetRotation(q);
}

void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
  Vec3 dir = target - position();
  // A target within about 1e-6 units gives no usable direction, so the rotation stays as it is.
  if (glm::length2(dir) < 1e-12f) return;
  SetRotation(LookRotation(dir, worldUp));
}

void Transform::Rotate(const Vec3& e, bool worldSpace) {
  Quat r = QuatFromEuler(e);
  // The order of the product picks the axes: with r on the left the turn is about the world axes,
  // with r on the right about the transform's own.
  if (worldSpace) {
    SetRotation(r * rotation());
  } else {
    SetLocalRotation(_localRotation * r);
  }
}

void Transform::Translate(const Vec3& d, bool worldSpace) {
  // A local delta is rotated but not scaled, so its length is in world units whatever the scale.
  SetPosition(position() + (worldSpace ? d : rotation() * d));
}

Mat4 Transform::localToWorldMatrix() const {
  Mat4 local = glm::translate(Mat4(1.0f), _localPosition) * glm::mat4_cast(_localRotation) *
               glm::scale(Mat4(1.0f), _localScale);
  return _parent ? _parent->localToWorldMatrix() * local : local;
}

Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vec3 Transform::TransformPoint(const Vec3& p) const {
  Vec3 local = _localRotation * (_localScale * p) + _localPosition;
  return _parent ? _parent->TransformPoint(local) : local;
}

// Undoes TransformPoint from the root downwards: position, then rotation, then scale. With
// position 1 and scale 2 on an axis and no rotation, 5 becomes (5 - 1) / 2 = 2. An axis with scale
// 0 gives 0 instead of a division by zero.
Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
  Vec3 inParent = _parent ? _parent->InverseTransformPoint(p) : p;
  Vec3 unrotated = glm::inverse(_localRotation) * (inParent - _localPosition);
  auto safeDiv = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
  return {safeDiv(unrotated.x, _localScale.x), safeDiv(unrotated.y, _localScale.y),
          safeDiv(unrotated.z, _localScale.z)};
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->_parent) t = t->_parent;
  return t;
}

void Transform::DetachFromParent() {
  if (!_parent) return;
  auto& siblings = _parent->_children;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  _parent = nullptr;
  Moved();
}

// A transform counts as a child of itself, which SetParent relies on to refuse making one its own
// parent.
bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->_parent) {
    if (t == &other) return true;
  }
  return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == _parent) return;
  if (newParent && newParent->IsChildOf(*this)) return;  // would make a cycle
  // The world pose must be read before detaching, as it still depends on the old parent.
  Vec3 worldPos = position();
  Quat worldRot = rotation();
  Vec3 worldScale = lossyScale();
  DetachFromParent();
  _parent = newParent;
  if (newParent) newParent->_children.push_back(this);
  Moved();
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    // A world scale of 6 under a parent scale of 2 gives a local 3; an axis where the parent's
    // scale is 0 gets 0.
    Vec3 ps = newParent ? newParent->lossyScale() : kVecOne;
    auto safeDiv = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    SetLocalScale({safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)});
  }
  _owner->OnParentChanged();
}

// An empty path returns this transform. At each level the first child with the name is taken and
// there is no backtracking, so a later sibling of the same name is not searched.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->_children) {
      if (c->_owner->name() == part) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

std::size_t Transform::GetSiblingIndex() const {
  if (!_parent) return 0;
  auto& s = _parent->_children;
  return static_cast<std::size_t>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(std::size_t index) {
  if (!_parent) return;
  auto& s = _parent->_children;
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  // The index counts positions after the removal and is clamped: moving A in A, B, C to index 3
  // clamps to 2 and gives B, C, A. SetAsLastSibling depends on this.
  s.insert(s.begin() + static_cast<std::ptrdiff_t>(std::min(index, s.size())), this);
}

void Transform::SetAsLastSibling() {
  if (_parent) SetSiblingIndex(_parent->_children.size());
}

}  // namespace engine
