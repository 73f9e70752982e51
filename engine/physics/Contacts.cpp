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

namespace {

template <class Pairs>
auto FindPair(Pairs& pairs, const PhysicsWorld::Impl::Key& k) {
  auto it = std::lower_bound(pairs.begin(), pairs.end(), k, [](const auto& e, const auto& key) { return e.first < key; });
  return it != pairs.end() && it->first == k ? it : pairs.end();
}

}  // namespace

bool PhysicsWorld::Impl::HasTrigger(const Key& k) const { return FindPair(triggers, k) != triggers.end(); }
bool PhysicsWorld::Impl::HasContact(const Key& k) const { return FindPair(contacts, k) != contacts.end(); }

void PhysicsWorld::Impl::CollectEvents() {
  // No handler runs while the manifolds are read, so plain pointers hold.
  touchedTriggers.clear();
  touchedContacts.clear();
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
        touchedTriggers.push_back({{tr->instanceId(), ot->instanceId()}, tr, ot});
        continue;
      }
      if (pt.getDistance() > 0.01f) continue;
      const bool swap = c0->instanceId() > c1->instanceId();
      Collider* a = swap ? c1 : c0;
      Collider* b = swap ? c0 : c1;
      // Bullet's normal points from body1 toward body0.
      Vec3 normal = FromBt(pt.m_normalWorldOnB);
      if (swap) normal = -normal;
      Vec3 point = FromBt(swap ? pt.getPositionWorldOnB() : pt.getPositionWorldOnA());
      auto vel = [](const btCollisionObject* o) {
        const btRigidBody* rb = btRigidBody::upcast(o);
        return rb ? FromBt(rb->getLinearVelocity()) : Vec3(0);
      };
      const Vec3 rv = swap ? vel(o1) - vel(o0) : vel(o0) - vel(o1);
      touchedContacts.push_back({{a->instanceId(), b->instanceId()}, a, b, point, normal, rv});
    }
  }
  // One entry a pair; a contact keeps its first point, as the manifolds gave them.
  auto byKey = [](const auto& x, const auto& y) { return x.key < y.key; };
  auto sameKey = [](const auto& x, const auto& y) { return x.key == y.key; };
  std::stable_sort(touchedTriggers.begin(), touchedTriggers.end(), byKey);
  touchedTriggers.erase(std::unique(touchedTriggers.begin(), touchedTriggers.end(), sameKey), touchedTriggers.end());
  std::stable_sort(touchedContacts.begin(), touchedContacts.end(), byKey);
  touchedContacts.erase(std::unique(touchedContacts.begin(), touchedContacts.end(), sameKey), touchedContacts.end());

  // Merge against the last step's pairs: ended, begun and continuing overlaps.
  // A handler may step again or drop pairs, so the lists are this call's own.
  EventLists ev = std::move(spareEvents);
  ev.Clear();
  {
    std::vector<std::pair<Key, TriggerPair>> now = std::move(spareTriggerPairs);
    now.clear();
    auto old = triggers.begin();
    for (const TouchedTrigger& t : touchedTriggers) {
      for (; old != triggers.end() && old->first < t.key; ++old) ev.exits.push_back(std::move(*old));
      if (old != triggers.end() && old->first == t.key) {
        old->second.stayed = true;
        now.push_back(std::move(*old));
        ++old;
        ev.stays.push_back(t.key);
      } else {
        now.push_back({t.key, TriggerPair{Ref<Collider>(t.trigger), Ref<Collider>(t.other), false}});
        ev.enters.push_back(t.key);
      }
    }
    for (; old != triggers.end(); ++old) ev.exits.push_back(std::move(*old));
    triggers.swap(now);
    now.clear();
    spareTriggerPairs = std::move(now);
  }
  {
    std::vector<std::pair<Key, ContactPair>> now = std::move(spareContactPairs);
    now.clear();
    auto old = contacts.begin();
    for (const TouchedContact& t : touchedContacts) {
      for (; old != contacts.end() && old->first < t.key; ++old) ev.contactExits.push_back(std::move(*old));
      if (old != contacts.end() && old->first == t.key) {
        now.push_back(std::move(*old));
        ++old;
      } else {
        now.push_back({t.key, ContactPair{Ref<Collider>(t.a), Ref<Collider>(t.b), t.point, t.normal, t.relVel}});
        ev.contactEnters.push_back(t.key);
      }
    }
    for (; old != contacts.end(); ++old) ev.contactExits.push_back(std::move(*old));
    contacts.swap(now);
    now.clear();
    spareContactPairs = std::move(now);
  }

  // Handlers may disable or destroy colliders: every event re-checks that its
  // pair still stands.
  for (auto& [k, p] : ev.exits) {
    Collider* tr = p.trigger.get();
    Collider* ot = p.other.get();
    if (!tr || !ot) continue;
    SendTriggerExit(*tr, *ot);
    SendTriggerExit(*ot, *tr);
  }
  auto sendTrigger = [&](const Key& k, void (*send)(Collider&, Collider&)) {
    auto it = FindPair(triggers, k);
    if (it == triggers.end()) return;
    Collider* tr = it->second.trigger.get();
    Collider* ot = it->second.other.get();
    if (!tr || !ot) return;
    send(*tr, *ot);
    if (HasTrigger(k)) send(*ot, *tr);
  };
  for (const Key& k : ev.enters) sendTrigger(k, SendTriggerEnter);
  for (const Key& k : ev.stays) sendTrigger(k, SendTriggerStay);
  auto sendContact = [&](const ContactPair& p, const Key& k, bool enter) {
    Collider* a = p.a.get();
    Collider* b = p.b.get();
    if (!a || !b) return;
    const Vec3 rv = enter ? p.relVel : Vec3(0);
    Collision ca{b, &b->gameObject(), b->attachedRigidbody(), p.point, p.normal, rv};
    Collision cb{a, &a->gameObject(), a->attachedRigidbody(), p.point, -p.normal, -rv};
    if (enter) {
      SendCollisionEnter(*a, ca);
      if (HasContact(k)) SendCollisionEnter(*b, cb);
    } else {
      SendCollisionExit(*a, ca);
      SendCollisionExit(*b, cb);
    }
  };
  for (auto& [k, p] : ev.contactExits) sendContact(p, k, false);
  for (const Key& k : ev.contactEnters) {
    auto it = FindPair(contacts, k);
    if (it == contacts.end()) continue;
    const ContactPair p = it->second;  // a handler may drop it from the list
    sendContact(p, k, true);
  }
  ev.Clear();
  spareEvents = std::move(ev);
}

}  // namespace engine
