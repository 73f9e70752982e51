// Contact manifolds turned into trigger enter / stay / exit and collision
// enter / exit events, and their delivery to the components on both sides.
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {

namespace {

// Receivers of a contact event on `c`'s side, less those known to keep the
// default of this handler (when one is named).
template <class Fn>
void ForReceivers(Collider& c, int skipDefault, Fn&& fn) {
  GameObject* own = &c.gameObject();
  Rigidbody* rb = c.attachedRigidbody();
  GameObject* body = rb ? &rb->gameObject() : nullptr;
  for (GameObject* go : {own, body == own ? nullptr : body}) {
    if (!go || !go->activeInHierarchy()) continue;
    // A copy: handlers may add components. Most objects have a handful.
    constexpr std::size_t kInline = 16;
    Component* inlineList[kInline];
    std::vector<Component*> longList;
    std::size_t n = 0;
    for (const auto& comp : go->components()) {
      if (comp->destroyed() || (skipDefault && comp->HasDefault(static_cast<Component::DefaultHandler>(skipDefault)))) {
        continue;
      }
      if (n < kInline) {
        inlineList[n] = comp.get();
      } else {
        if (longList.empty()) longList.assign(inlineList, inlineList + kInline);
        longList.push_back(comp.get());
      }
      ++n;
    }
    Component* const* list = n > kInline ? longList.data() : inlineList;
    for (std::size_t i = 0; i < n; ++i) fn(*list[i]);
  }
}

// Whether a fixed or kinematic object kept its pose since the last step. Bullet
// bumps an object's revision whenever its pose or shape is set; the first user
// index remembers the revision seen, the second the step it last changed in.
bool Unmoved(btCollisionObject* o, int step) {
  if (!o->isStaticOrKinematicObject()) return false;  // simulated: moves by itself
  if (o->getUserIndex() != kOwnerCollider && o->getUserIndex() != kOwnerBody) return false;
  const int revision = o->getUpdateRevisionInternal();
  if (revision != o->getUserIndex2()) {
    o->setUserIndex2(revision);
    o->setUserIndex3(step);
  }
  return o->getUserIndex3() != step;
}

}  // namespace

void NearCallbackSkippingUnmoved(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                 const btDispatcherInfo& info) {
  // A new pair has no algorithm yet and is always tested once.
  if (pair.m_algorithm) {
    const int step = static_cast<StepDispatcher&>(dispatcher).step;
    const bool still0 = Unmoved(static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject), step);
    const bool still1 = Unmoved(static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject), step);
    if (still0 && still1) return;
  }
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

void SendTriggerEnter(Collider& self, Collider& other) {
  ForReceivers(self, 0, [&](Component& c) { c.OnTriggerEnter(other); });
}
void SendTriggerStay(Collider& self, Collider& other) {
  ForReceivers(self, Component::kDefaultTriggerStay, [&](Component& c) { c.OnTriggerStay(other); });
}
void SendTriggerExit(Collider& self, Collider& other) {
  ForReceivers(self, 0, [&](Component& c) { c.OnTriggerExit(other); });
}
void SendCollisionEnter(Collider& self, const Collision& col) {
  ForReceivers(self, 0, [&](Component& c) { c.OnCollisionEnter(col); });
}
void SendCollisionExit(Collider& self, const Collision& col) {
  ForReceivers(self, 0, [&](Component& c) { c.OnCollisionExit(col); });
}

void PhysicsWorld::Impl::DropPairsOf(Collider* c, bool notify) {
  const std::uint64_t id = c->instanceId();
  std::vector<TriggerPair> endedTriggers;
  for (auto it = triggers.begin(); it != triggers.end();) {
    if (it->first.first == id || it->first.second == id) {
      endedTriggers.push_back(it->second);
      it = triggers.erase(it);
    } else {
      ++it;
    }
  }
  std::vector<ContactPair> endedContacts;
  for (auto it = contacts.begin(); it != contacts.end();) {
    if (it->first.first == id || it->first.second == id) {
      endedContacts.push_back(it->second);
      it = contacts.erase(it);
    } else {
      ++it;
    }
  }
  if (!notify) return;
  for (auto& p : endedTriggers) {
    Collider* tr = p.trigger.get();
    Collider* ot = p.other.get();
    if (!tr || !ot) continue;
    SendTriggerExit(*tr, *ot);
    SendTriggerExit(*ot, *tr);
  }
  for (auto& p : endedContacts) {
    Collider* a = p.a.get();
    Collider* b = p.b.get();
    if (!a || !b) continue;
    Collision ca{b, &b->gameObject(), b->attachedRigidbody(), p.point, p.normal, {}};
    Collision cb{a, &a->gameObject(), a->attachedRigidbody(), p.point, -p.normal, {}};
    SendCollisionExit(*a, ca);
    SendCollisionExit(*b, cb);
  }
}

void PhysicsWorld::Impl::CollectEvents() {
  std::map<Key, TriggerPair> nowTriggers;
  std::map<Key, ContactPair> nowContacts;
  std::map<Key, Vec3> relVel;
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int nc = m->getNumContacts();
    if (nc == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    for (int k = 0; k < nc; ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      Collider* c0 = Resolve(o0, pt.m_index0);
      Collider* c1 = Resolve(o1, pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      if (c0->isTrigger() || c1->isTrigger()) {
        if (pt.getDistance() > 0) continue;
        Collider* tr = c0->isTrigger() ? c0 : c1;
        Collider* ot = tr == c0 ? c1 : c0;
        Key key{tr->instanceId(), ot->instanceId()};
        if (!nowTriggers.count(key)) nowTriggers[key] = TriggerPair{Ref<Collider>(tr), Ref<Collider>(ot), false};
        continue;
      }
      if (pt.getDistance() > 0.01f) continue;
      const bool swap = c0->instanceId() > c1->instanceId();
      Collider* a = swap ? c1 : c0;
      Collider* b = swap ? c0 : c1;
      Key key{a->instanceId(), b->instanceId()};
      if (nowContacts.count(key)) continue;
      // Bullet's normal points from body1 toward body0.
      Vec3 normal = FromBt(pt.m_normalWorldOnB);
      if (swap) normal = -normal;
      Vec3 point = FromBt(swap ? pt.getPositionWorldOnB() : pt.getPositionWorldOnA());
      nowContacts[key] = ContactPair{Ref<Collider>(a), Ref<Collider>(b), point, normal};
      auto vel = [](const btCollisionObject* o) {
        const btRigidBody* rb = btRigidBody::upcast(o);
        return rb ? FromBt(rb->getLinearVelocity()) : Vec3(0);
      };
      relVel[key] = swap ? vel(o1) - vel(o0) : vel(o0) - vel(o1);
    }
  }

  // Ended, then begun, then continuing overlaps. Handlers may disable or
  // destroy colliders: every event re-checks that its pair still stands.
  std::vector<std::pair<Key, TriggerPair>> exits, enters, stays;
  for (auto& [k, p] : triggers) {
    if (!nowTriggers.count(k)) exits.emplace_back(k, p);
  }
  for (auto& [k, p] : nowTriggers) {
    auto it = triggers.find(k);
    if (it == triggers.end()) {
      enters.emplace_back(k, p);
    } else {
      p.stayed = true;
      stays.emplace_back(k, p);
    }
  }
  std::vector<std::pair<Key, ContactPair>> cExits, cEnters;
  for (auto& [k, p] : contacts) {
    if (!nowContacts.count(k)) cExits.emplace_back(k, p);
  }
  for (auto& [k, p] : nowContacts) {
    if (!contacts.count(k)) cEnters.emplace_back(k, p);
  }
  triggers = std::move(nowTriggers);
  contacts = std::move(nowContacts);

  for (auto& [k, p] : exits) {
    Collider* tr = p.trigger.get();
    Collider* ot = p.other.get();
    if (!tr || !ot) continue;
    SendTriggerExit(*tr, *ot);
    SendTriggerExit(*ot, *tr);
  }
  for (auto& [k, p] : enters) {
    if (!triggers.count(k)) continue;
    Collider* tr = p.trigger.get();
    Collider* ot = p.other.get();
    if (!tr || !ot) continue;
    SendTriggerEnter(*tr, *ot);
    if (triggers.count(k)) SendTriggerEnter(*ot, *tr);
  }
  for (auto& [k, p] : stays) {
    if (!triggers.count(k)) continue;
    Collider* tr = p.trigger.get();
    Collider* ot = p.other.get();
    if (!tr || !ot) continue;
    SendTriggerStay(*tr, *ot);
    if (triggers.count(k)) SendTriggerStay(*ot, *tr);
  }
  auto send = [&](const std::pair<Key, ContactPair>& e, bool enter) {
    Collider* a = e.second.a.get();
    Collider* b = e.second.b.get();
    if (!a || !b) return;
    const Vec3 rv = relVel.count(e.first) ? relVel[e.first] : Vec3(0);
    Collision ca{b, &b->gameObject(), b->attachedRigidbody(), e.second.point, e.second.normal, rv};
    Collision cb{a, &a->gameObject(), a->attachedRigidbody(), e.second.point, -e.second.normal, -rv};
    if (enter) {
      SendCollisionEnter(*a, ca);
      if (contacts.count(e.first)) SendCollisionEnter(*b, cb);
    } else {
      SendCollisionExit(*a, ca);
      SendCollisionExit(*b, cb);
    }
  };
  for (auto& e : cExits) send(e, false);
  for (auto& e : cEnters) {
    if (contacts.count(e.first)) send(e, true);
  }
}

}  // namespace engine
