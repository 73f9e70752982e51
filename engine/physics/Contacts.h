#pragma once
// What a collision handler hears about the other side.
//
// Trigger rules: a trigger collider reports enter / stay / exit with every
// solid (non-trigger) collider of another object that it overlaps, as long as
// one of the two moves with a Rigidbody (its own or a parent's, kinematic or
// not): fixed volumes never report fixed scenery. Enter comes on the first step of an
// overlap, stay on every later step, exit on the first step without it, or at
// once when either collider is disabled, deactivated or destroyed. Two
// triggers never report each other. Events go to the components of the
// collider's object and, when different, of its Rigidbody's object.
#include "engine/core/Math.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

struct Collision {
  Collider* collider = nullptr;  // the other collider
  GameObject* gameObject = nullptr;
  Rigidbody* rigidbody = nullptr;  // the other body, when it has one
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 0, 0};  // from the other collider toward the receiver
  Vec3 relativeVelocity{0, 0, 0};
};

}  // namespace engine
