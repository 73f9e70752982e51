#pragma once
// An engine with a throwaway data folder, a scene built from a lambda and a
// few object makers shared by the physics tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Physics.h"
#include "tests/support/TestEngine.h"

namespace phystest {

using namespace engine;

struct World {
  testsupport::TestEngine eng;
  Scene* scene = nullptr;
  void Load(std::function<void(Scene&)> build) {
    eng.scenes().Register("T", [build](Scene& s) {
      build(s);
      return true;
    });
    EXPECT_TRUE(eng.scenes().LoadNow("T"));
    scene = eng.scenes().activeScene();
    eng.RunFrames(1, 0.02);  // the first frame has no time, hence no step
  }
  // Exactly n fixed steps of 0.02 s.
  void Steps(int n) { eng.RunFrames(n, 0.02); }
};

inline GameObject* Box(Scene& s, const std::string& name, Vec3 pos, Vec3 size, bool trigger = false, int layer = 0) {
  GameObject* go = s.CreateObject(name);
  go->transform().SetPosition(pos);
  go->SetLayer(layer);
  auto* c = go->AddComponent<BoxCollider>(size);
  c->SetTrigger(trigger);
  return go;
}

inline GameObject* Ball(Scene& s, const std::string& name, Vec3 pos, float radius, bool kinematic = false) {
  GameObject* go = s.CreateObject(name);
  go->transform().SetPosition(pos);
  go->AddComponent<SphereCollider>(radius);
  auto* rb = go->AddComponent<Rigidbody>();
  rb->SetKinematic(kinematic);
  return go;
}

// Writes "<tag of other> enter|stay|exit" for trigger and collision events.
class EventLog : public Component {
 public:
  explicit EventLog(std::vector<std::string>* out) : _out(out) {}
  void OnTriggerEnter(Collider& o) override { _out->push_back(o.gameObject().name() + " enter"); }
  void OnTriggerStay(Collider& o) override { _out->push_back(o.gameObject().name() + " stay"); }
  void OnTriggerExit(Collider& o) override { _out->push_back(o.gameObject().name() + " exit"); }
  void OnCollisionEnter(const Collision& c) override { _out->push_back(c.gameObject->name() + " hit"); }
  void OnCollisionExit(const Collision& c) override { _out->push_back(c.gameObject->name() + " apart"); }

 private:
  std::vector<std::string>* _out;
};

inline int Count(const std::vector<std::string>& v, const std::string& s) {
  int n = 0;
  for (auto& x : v) n += x == s;
  return n;
}

}  // namespace phystest
