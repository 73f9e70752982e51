// Objective markers and the small animators.
#include <gtest/gtest.h>

#include "engine/render/MeshRenderer.h"
#include "game/story/NextTargetPosUpdater.h"
#include "game/player/PlayerMoveController.h"
#include "../player/PlayerTestWorld.h"

namespace {

using frostrail::ArrowSpriteAnimator;
using frostrail::NextTargetPosUpdater;
using frostrail::TransparentAnimation;

// Builds a player world holding one marker wired to a canvas, a map twin and, if asked, a ring.
// The lambda captures this, so it fills the pointers below while w is being constructed.
struct MarkerWorld {
  explicit MarkerWorld(bool ring = true)
      : w({.lever = false, .extra = [this, ring](engine::Scene& s) {
             auto* holder = s.CreateObject("Marker");
             marker = holder->AddComponent<NextTargetPosUpdater>();
             canvas = s.CreateObject("MarkerCanvas");
             marker->_remainingDistanceCanvasObj = canvas;
             marker->_leftDistanceTextSpot = canvas->AddComponent<engine::WorldText>();
             mapTwin = s.CreateObject("MapTwin");
             marker->_mapRenderImageObj = mapTwin;
             // Without a ring the marker's _externalRedCircle is left unassigned and ringObj stays
             // null, so tests must check ring before touching ringObj.
             if (ring) marker->_externalRedCircle = ringObj = s.CreateObject("Ring");
           }}) {}

  // Read afresh at each call. PlaceAt adds only a z offset to this point, so the straight-line
  // distance to the canvas is exactly the metres given.
  engine::Vec3 eyes() { return w.rig.root->transform().position(); }
  // The marker at `metres` straight ahead of the player.
  void PlaceAt(float metres) { canvas->transform().SetPosition(eyes() + engine::Vec3(0, 0, metres)); }
  std::string text() { return marker->_leftDistanceTextSpot->text; }

  // These must stay declared above w. Members are initialised in declaration order, and building w
  // runs the lambda that sets them; with w first, the nullptr initialisers would then wipe out
  // what it stored.
  NextTargetPosUpdater* marker = nullptr;
  engine::GameObject *canvas = nullptr, *mapTwin = nullptr, *ringObj = nullptr;
  playertest::PlayerWorld w;
};

TEST(TargetMarker, StartsHiddenShowsItsDistanceAboutOnceASecondAndHidesWhenReached) {
  // Both rounds make the same calls, so showing and hiding must also work with no ring assigned.
  for (bool ring : {true, false}) {
    MarkerWorld m(ring);
    m.w.Run(0.5);
    EXPECT_FALSE(m.canvas->activeSelf());
    EXPECT_FALSE(m.mapTwin->activeSelf());
    m.PlaceAt(300.4f);
    m.marker->ControlCrossPosCanvasUI(true);
    EXPECT_TRUE(m.canvas->activeSelf() && m.mapTwin->activeSelf());
    if (ring) {
      EXPECT_TRUE(m.ringObj->activeSelf());
    }
    m.w.Run(1.0);
    EXPECT_EQ(m.text(), "") << "the first refresh comes a little after 1 s";
    m.w.Run(0.1);
    EXPECT_EQ(m.text(), "300 m");
    // 300.4 reads the same rounded or truncated; 27.8 tells them apart, since rounding would give
    // 28.
    m.PlaceAt(27.8f);
    m.w.Run(1.2);
    EXPECT_EQ(m.text(), "27 m") << "whole metres, truncated";
    EXPECT_TRUE(m.marker->IsReadyToShowAgain());

    // The marker hides on whole metres: 11.0 truncates to 11 and stays, 10.9 truncates to 10 and
    // goes.
    m.PlaceAt(11.0f);
    m.w.Run(1.2);
    EXPECT_TRUE(m.marker->isShowing()) << "11.0 m stays";
    EXPECT_TRUE(m.marker->IsReadyToShowAgain());
    m.PlaceAt(10.9f);
    // No frame has run since the move, so this answer must come from the current position and not
    // from the last refresh. Hiding, by contrast, waits for the next refresh.
    EXPECT_FALSE(m.marker->IsReadyToShowAgain());
    m.w.Run(1.2);
    EXPECT_FALSE(m.marker->isShowing()) << "10.9 m counts as 10";
    EXPECT_FALSE(m.canvas->activeSelf() || m.mapTwin->activeSelf());
    if (ring) {
      EXPECT_FALSE(m.ringObj->activeSelf());
    }
  }
}

TEST(TargetMarker, ShownAgainItKeepsTheTimeItHadCounted) {
  // Shown and hidden by direct calls, as the story's routines do: the marker alone.
  MarkerWorld m;
  m.w.Run(0.5);
  m.PlaceAt(300.4f);
  // Frames of a quarter second: the fifth takes the count past 1 s, the sixth refreshes.
  m.marker->ControlCrossPosCanvasUI(true);
  m.w.eng.RunFrames(5, 0.25);
  EXPECT_EQ(m.text(), "");
  m.marker->ControlCrossPosCanvasUI(false);
  // Five hidden seconds must neither refresh the text nor throw away the 1.25 s already counted.
  m.w.eng.RunFrames(20, 0.25);
  m.PlaceAt(120.2f);
  m.marker->ControlCrossPosCanvasUI(true);
  m.w.eng.RunFrames(1, 0.25);
  EXPECT_EQ(m.text(), "120 m") << "more than 1 s counted before: at once";
  // Hidden with 0.5 s counted, it needs only the rest.
  m.w.eng.RunFrames(2, 0.25);
  // Two frames have counted 0.5 s since the refresh. Three more make 1.25 s, and the fourth
  // refreshes. Had hiding reset the count, four frames would reach only 1.0 s and the text would
  // still read 120 m.
  m.marker->ControlCrossPosCanvasUI(false);
  m.PlaceAt(80.5f);
  m.marker->ControlCrossPosCanvasUI(true);
  m.w.eng.RunFrames(3, 0.25);
  EXPECT_EQ(m.text(), "120 m");
  m.w.eng.RunFrames(1, 0.25);
  EXPECT_EQ(m.text(), "80 m");
}

TEST(TargetMarker, WithoutAPlayerItNeverRefreshes) {
  MarkerWorld m;
  m.w.Run(0.1);
  // The player has to be gone before the second marker is created, so that this marker never has
  // one to find.
  frostrail::PlayerMoveController::instance.Reset();
  auto* lone = m.w.eng.scenes().activeScene()->CreateObject("Lone");
  auto* marker = lone->AddComponent<NextTargetPosUpdater>();
  // The new marker borrows the first one's canvas and text, so m.text() reads what it would write.
  // The first marker is never told to show here.
  marker->_remainingDistanceCanvasObj = m.canvas;
  marker->_leftDistanceTextSpot = m.canvas->GetComponent<engine::WorldText>();
  m.w.Run(0.1);
  marker->ControlCrossPosCanvasUI(true);
  m.w.Run(3.0);
  EXPECT_EQ(m.text(), "");
  EXPECT_FALSE(marker->IsReadyToShowAgain());
}

TEST(Arrow, BobsAlongItsOwnUpAndGoesHomeWhenDisabled) {
  engine::GameObject* arrow = nullptr;
  playertest::PlayerWorld w({.lever = false, .extra = [&](engine::Scene& s) {
                               auto* parent = s.CreateObject("ArrowHolder");
                               // The turned parent makes local and world axes differ, so a bob
                               // along world axes would miss the expected points.
                               parent->transform().SetEulerAngles({0, 90, 0});
                               arrow = s.CreateObject("Arrow", &parent->transform());
                               arrow->transform().SetLocalPosition({1, 2, 3});
                               arrow->transform().SetLocalEulerAngles({0, 0, 90});  // its up points sideways
                               arrow->AddComponent<ArrowSpriteAnimator>();
                             }});
  const engine::Vec3 start{1, 2, 3};
  // Up in the parent's space, the same space as localPosition. A 90 degree turn about z takes (0,
  // 1, 0) to (-1, 0, 0), so the top of the bob is near (0.89, 2, 3).
  const engine::Vec3 up = arrow->transform().localRotation() * engine::kVecUp;
  w.Run(1.25);
  EXPECT_NEAR(glm::distance(arrow->transform().localPosition(), start + up * 0.11f), 0, 0.01f);
  w.Run(1.25);
  EXPECT_NEAR(glm::distance(arrow->transform().localPosition(), start), 0, 0.01f) << "a bob takes 2.5 s";
  // Stops partway through a bob, so the arrow is away from home when it is disabled.
  w.Run(0.6);
  arrow->SetActive(false);
  EXPECT_NEAR(glm::distance(arrow->transform().localPosition(), start), 0, 1e-4f);
  w.Run(1.0);
  EXPECT_NEAR(glm::distance(arrow->transform().localPosition(), start), 0, 1e-4f) << "its tween is gone";
  // Enabling must begin a new bob from home. One resumed at 0.6 s would be past its top after
  // another 1.25 s.
  arrow->SetActive(true);
  w.Run(1.25);
  EXPECT_NEAR(glm::distance(arrow->transform().localPosition(), start + up * 0.11f), 0, 0.01f);
}

TEST(TransparentPulse, FadesOutIn1Point1SecondsOnItsOwnMaterial) {
  engine::MeshRenderer *a = nullptr, *b = nullptr;
  TransparentAnimation* pulse = nullptr;
  // One material serves both renderers, so a fade written to it directly would also show on b.
  auto shared = engine::Material::Create({1, 0, 0, 1});
  playertest::PlayerWorld w({.lever = false, .extra = [&](engine::Scene& s) {
                               a = s.CreateObject("A")->AddComponent<engine::MeshRenderer>(nullptr, shared);
                               b = s.CreateObject("B")->AddComponent<engine::MeshRenderer>(nullptr, shared);
                               pulse = a->gameObject().AddComponent<TransparentAnimation>();
                               pulse->_renderer = a;
                             }});
  w.eng.RunFrames(1);  // its first frame
  EXPECT_NEAR(pulse->alpha(), 0.4f, 1e-6f);
  w.eng.RunFrames(1);
  EXPECT_NEAR(pulse->alpha(), 0.4f - 0.4f / 1.1f / 60, 1e-5) << "about 0.006 a frame at 60 fps";
  // Starts at 1 for the fading step just run. At 60 fps, 1.1 s is 66 frames; the limits of 200 and
  // 400 end the loops if alpha never gets there.
  int frames = 1;
  while (pulse->alpha() > 0 && frames < 200) {
    w.eng.RunFrames(1);
    ++frames;
  }
  EXPECT_NEAR(frames, 66, 1) << "out in 1.1 s";
  while (pulse->alpha() < 0.4f && frames < 400) {
    w.eng.RunFrames(1);
    ++frames;
  }
  EXPECT_NEAR(frames, 132, 2) << "and back in again: a pulse every 2.2 s";
  EXPECT_EQ(b->material->color.w, 1.0f) << "the shared look is untouched";
}

}  // namespace
