// Declared scene references: a scene whose build leaves one empty does not
// start, and the log names every gap by class and field; optional ones and
// scenes built as isolated pieces are not held to it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneReferences.h"
#include "tests/support/TestEngine.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::SceneManager;

class Lamp : public engine::Component {
 public:
  void Awake() override { ++awakes; }
  // Shared by all lamps and carried over between tests, so ReferencesWorld sets it back to 0
  // before each load.
  static inline int awakes = 0;
};

class Switchboard : public engine::Component {
 public:
  Ref<Lamp> _mainLamp;
  Ref<GameObject> _panel;
  std::vector<Ref<Lamp>> _spareLamps;
  Ref<GameObject> _ring;  // the game lets it be absent
  // Only what is listed here can be reported. A new reference field needs its own line, and one
  // the game can do without belongs under SCENE_OPTIONAL.
  void DeclareSceneReferences(engine::SceneReferences& r) const override {
    SCENE_NEED(r, _mainLamp);
    SCENE_NEED(r, _panel);
    // A list counts as missing when it has no entries, and also when one of its entries is empty.
    SCENE_NEED(r, _spareLamps);
    SCENE_OPTIONAL(r, _ring);
  }
};

// The defaults describe a fully wired board, so a case names just the part it leaves out.
struct Wiring {
  bool lamp = true, panel = true, spares = true, emptySpare = false;
};

struct ReferencesWorld {
  testsupport::TestEngine eng;
  std::vector<std::string> errors;
  ReferencesWorld() {
    engine::Log::SetSink([this](engine::LogLevel l, std::string_view m) {
      if (l == engine::LogLevel::Error) errors.emplace_back(m);
    });
    Lamp::awakes = 0;
  }
  // The sink is removed before the members are destroyed. `errors` goes before `eng`, so an error
  // logged during engine shutdown would otherwise be written to a dead vector.
  ~ReferencesWorld() { engine::Log::SetSink(nullptr); }

  // The wiring is captured by value because the builder is stored with the scene and must not
  // depend on this call's parameter.
  bool Load(Wiring w, SceneManager::References check = SceneManager::References::Checked) {
    eng.scenes().Register(
        "Board",
        [w](engine::Scene& s) {
          GameObject* root = s.CreateObject("Hall");
          GameObject* boardObj = s.CreateObject("Board", &root->transform());
          boardObj->SetActive(false);  // inactive objects are checked too
          auto* board = boardObj->AddComponent<Switchboard>();
          if (w.lamp) board->_mainLamp = s.CreateObject("Lamp")->AddComponent<Lamp>();
          if (w.panel) board->_panel = s.CreateObject("Panel");
          if (w.spares) board->_spareLamps.emplace_back(s.CreateObject("Spare")->AddComponent<Lamp>());
          // Added after the valid spare, so the list is not empty and the gap is a single entry in
          // it.
          if (w.emptySpare) board->_spareLamps.emplace_back(nullptr);
          return true;
        },
        check);
    return eng.scenes().LoadNow("Board");
  }
  bool Logged(const std::string& text) const {
    for (const auto& e : errors) {
      if (e.find(text) != std::string::npos) return true;
    }
    return false;
  }
};

TEST(SceneReferences, AWiredSceneStartsWithItsOptionalReferenceLeftEmpty) {
  ReferencesWorld w;
  EXPECT_TRUE(w.Load({}));
  EXPECT_TRUE(w.errors.empty());
  // The main lamp and the spare each wake once. Their objects are active roots, not children of
  // the inactive board.
  EXPECT_EQ(Lamp::awakes, 2);
  EXPECT_TRUE(engine::FindMissingSceneReferences(*w.eng.scenes().activeScene()).empty());
}

TEST(SceneReferences, ASceneWithGapsDoesNotStartAndNamesEachByClassFieldAndObject) {
  struct Case {
    const char* what;
    Wiring wiring;
    std::vector<std::string> named;
  };
  const Case cases[] = {
      {"one reference", {.lamp = false}, {"Switchboard._mainLamp (on \"Hall/Board\") is not set"}},
      {"every gap at once",
       {.lamp = false, .panel = false},
       {"Switchboard._mainLamp", "Switchboard._panel", "2 scene references are missing"}},
      {"an empty list", {.spares = false}, {"Switchboard._spareLamps"}},
      {"a list with an empty entry", {.emptySpare = true}, {"Switchboard._spareLamps"}},
  };
  // A fresh world for each case keeps errors and awake counts from leaking into the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReferencesWorld w;
    EXPECT_FALSE(w.Load(c.wiring));
    EXPECT_EQ(w.eng.scenes().activeScene(), nullptr);
    EXPECT_EQ(Lamp::awakes, 0) << "no handler of a refused scene runs";
    for (const std::string& n : c.named) EXPECT_TRUE(w.Logged(n)) << n;
    EXPECT_TRUE(w.Logged("scene 'Board' did not start"));
    // `_ring` is empty in these cases too, but an optional reference must not be named among the
    // gaps.
    EXPECT_FALSE(w.Logged("_ring"));
  }
}

TEST(SceneReferences, APieceBuiltInIsolationMayLeaveItsNeighboursOut) {
  ReferencesWorld w;
  EXPECT_TRUE(w.Load({.lamp = false}, SceneManager::References::Unchecked));
  EXPECT_TRUE(w.errors.empty());
  ASSERT_NE(w.eng.scenes().activeScene(), nullptr);
  // Unchecked only lifts the check at load time; asking directly still finds the gap.
  const auto missing = engine::FindMissingSceneReferences(*w.eng.scenes().activeScene());
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_EQ(missing[0].className, "Switchboard");
  EXPECT_EQ(missing[0].field, "_mainLamp");
}

}  // namespace
