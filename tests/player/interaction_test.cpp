// The centre ray: prompts by situation, hover rules, the ray switch, doors,
// and the interstitial in front of every use while ads are allowed.
#include <gtest/gtest.h>

#include "engine/render/Screen.h"
#include "engine/ui/UIText.h"
#include "game/world/DoorManaging.h"
#include "game/player/InteractController.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "PlayerTestWorld.h"

namespace {

using engine::Vec3;
using playertest::MapOptions;
using playertest::PlayerWorld;
using playertest::TestLever;

// Aims the player's centre ray at objects placed before the spawn point and checks what the HUD
// offers and what a press then does. A test changes the world, runs a few frames so the ray and
// the HUD catch up, and reads the result through ReadPrompt, the lever's counters or the ads
// manager's request count. A press passes through the ads manager first when ads are allowed, and
// the object's action follows once the interstitial closes. Hovering is tracked apart from the
// prompt, so the two can disagree.
struct Prompt {
  bool button, dot;
  std::string hint;
};

Prompt ReadPrompt(PlayerWorld& w) {
  auto* hud = w.rig.hud.refs;
  return {w.Shown(hud->InteractButton()), w.Shown(hud->CenterCircleSprite()), hud->HelpingDescription()->text};
}

// Puts a second box right where the lever is, and moves the lever away.
void SwapTargetTo(PlayerWorld& w, engine::GameObject* other) {
  const Vec3 spot = w.leverObj->transform().position();
  // Raised out of the ray's way instead of destroyed, so its counters can still be read. The
  // position was saved first, because the other box needs the old one.
  w.leverObj->transform().SetPosition(spot + Vec3(0, 50, 0));
  other->transform().SetPosition(spot);
}

TEST(Interaction, PromptFollowsTheSituation) {
  struct Case {
    const char* name;
    std::function<void(PlayerWorld&)> setup;
    Prompt expected;
  };
  // Button and dot are opposites in each row: one usable target shows the button, and the
  // remaining rows fall back to the dot. A hint without a button appears just when the object has
  // a special message.
  const Case cases[] = {
      {"usable", [](PlayerWorld&) {}, {true, false, "Pull the lever"}},
      {"stuck with message",
       [](PlayerWorld& w) {
         w.lever->usable = false;
         w.lever->specialMsg = true;
       },
       {false, true, "The lever is stuck"}},
      {"stuck without message", [](PlayerWorld& w) { w.lever->usable = false; }, {false, true, ""}},
      {"untagged", [](PlayerWorld& w) { w.leverObj->SetTag("Untagged"); }, {false, true, ""}},
      {"out of reach",
       [](PlayerWorld& w) { w.leverObj->transform().SetPosition(Vec3(0, 1.6f, 1.8f)); },
       {false, true, ""}},
      {"made uninteractable", [](PlayerWorld& w) { w.lever->MakeObjectUnInteractable(); }, {false, true, ""}},
      {"ray switched off", [](PlayerWorld& w) { w.rig.interact->SetCanRayCastCheck(false); }, {false, true, ""}},
  };
  for (const auto& c : cases) {
    // A fresh world for each row, since the set-ups alter the lever or the ray for good.
    PlayerWorld w;
    c.setup(w);
    w.Run(0.1);
    Prompt p = ReadPrompt(w);
    EXPECT_EQ(p.button, c.expected.button) << c.name;
    EXPECT_EQ(p.dot, c.expected.dot) << c.name;
    EXPECT_EQ(p.hint, c.expected.hint) << c.name;
    // The interact key uses only what the button would: no button, no use.
    w.Tap("Interact");
    EXPECT_EQ(w.lever->uses, c.expected.button ? 1 : 0) << c.name;
  }
}

TEST(Interaction, TaggedObjectWithoutInteractableLogsAndIgnoresThePress) {
  PlayerWorld w({.lever = false, .extra = [](engine::Scene& s) {
                   // Carries the tag but no interactable component, so the ray finds an object it
                   // cannot use.
                   auto* go = playertest::Box(s, "Crate", {0, 1.6f, 1.0f}, {0.3f, 0.3f, 0.3f}, 6);
                   go->SetTag("Interactable");
                 }});
  w.Run(0.1);
  Prompt p = ReadPrompt(w);
  EXPECT_FALSE(p.button);
  EXPECT_TRUE(p.dot);
  EXPECT_TRUE(w.Logged("WEIRD: No Interactable Script Found On Object named: Crate"));
  w.Tap("Interact");
  // There is no lever here to count uses, so the missing ad request is the sign that the press was
  // dropped.
  EXPECT_EQ(w.ads->interstitialRequests(), 0);
}

TEST(Interaction, MissKeepsDotHiddenWhileTheHudIsMomentarilyHidden) {
  PlayerWorld w({.lever = false});
  w.Run(0.1);
  // A miss normally shows the dot. The 5 s hiding outlasts the run below, so the ray keeps missing
  // while the HUD is hidden.
  w.rig.hud.refs->DeactivateMobileRigUIForAWhile(5);
  w.Run(0.1);
  EXPECT_FALSE(w.Shown(w.rig.hud.refs->CenterCircleSprite()));
}

TEST(Interaction, HoverStaysWithTheFirstInteractableUntilAFrameOfMiss) {
  engine::GameObject* second = nullptr;
  TestLever* secondLever = nullptr;
  PlayerWorld w({.extra = [&](engine::Scene& s) {
    // Waits off to the side until it is swapped in. The lambda fills the two locals by reference
    // while the world is being built, so they must be declared before it.
    second = playertest::Box(s, "Lever2", {5, 1.6f, 5}, {0.3f, 0.3f, 0.3f}, 6);
    second->SetTag("Interactable");
    secondLever = second->AddComponent<TestLever>();
    secondLever->hoverEffects = true;
  }});
  w.lever->hoverEffects = true;
  w.Run(0.1);
  EXPECT_EQ(w.lever->hoverStarts, 1);
  // The swap happens between two frames, so the ray passes from one box straight to the other
  // without a miss. The first lever therefore stays the hovered one and the second gets no start.
  SwapTargetTo(w, second);
  w.Run(0.1);
  EXPECT_EQ(w.lever->hoverEnds, 0);
  EXPECT_EQ(secondLever->hoverStarts, 0);
  EXPECT_EQ(w.rig.interact->hoveredInteractable(), w.lever);
  // The ray now misses everything: the first hover ends, and the next target starts its own.
  second->transform().SetPosition(Vec3(5, 1.6f, 5));
  w.Run(0.1);
  EXPECT_EQ(w.lever->hoverEnds, 1);
  EXPECT_FALSE(w.rig.interact->isHovering());
  second->transform().SetPosition(Vec3(0, 1.6f, 1.0f));
  w.Run(0.1);
  EXPECT_EQ(secondLever->hoverStarts, 1);
}

TEST(Interaction, SwitchingTheRayOffWhileHoveringKeepsTheHoverEffect) {
  PlayerWorld w;
  w.lever->hoverEffects = true;
  w.Run(0.1);
  w.rig.interact->SetCanRayCastCheck(false);
  w.Run(0.2);
  // A ray that is switched off is not a miss: hovering goes on, while the button disappears and a
  // press does nothing.
  EXPECT_EQ(w.lever->hoverEnds, 0);
  EXPECT_TRUE(w.rig.interact->isHovering());
  EXPECT_FALSE(w.Shown(w.rig.hud.refs->InteractButton()));
  w.Tap("Interact");
  EXPECT_EQ(w.lever->uses, 0);
}

TEST(Interaction, UseRunsOnceBehindAnInterstitialOnlyWhileAdsAreAllowed) {
  for (bool adsAllowed : {true, false}) {
    PlayerWorld w;
    w.director->SetCurrentlyAdsAreAllowed(adsAllowed);
    w.Run(0.1);
    w.Tap("Interact");
    w.Run(0.1);
    EXPECT_EQ(w.lever->uses, 1) << "ads " << adsAllowed;
    // The lever is used once either way; only the number of requests depends on the director's
    // setting.
    EXPECT_EQ(w.ads->interstitialRequests(), adsAllowed ? 1 : 0);
  }
}

TEST(Interaction, ActionWaitsForTheShownInterstitialToClose) {
  PlayerWorld w;
  w.ads->SetHoldInterstitials(true);
  w.Run(0.1);
  w.Tap("Interact");
  w.Run(0.5);
  EXPECT_EQ(w.lever->uses, 0);
  EXPECT_TRUE(w.ads->interstitialOnScreen());
  w.ads->OnInterstitialClosed();
  // A second close must not repeat the action: the first one has used it up.
  w.ads->OnInterstitialClosed();
  EXPECT_EQ(w.lever->uses, 1);
}

TEST(Interaction, HoldingInteractUsesOnce) {
  PlayerWorld w;
  w.director->SetCurrentlyAdsAreAllowed(false);
  w.Run(0.1);
  w.Button("Interact", true);
  // Held over many frames, but only the press going down counts, so the lever is used once.
  w.Run(1.0);
  EXPECT_EQ(w.lever->uses, 1);
}

TEST(Interaction, DoorsOpenAndCloseAsDoorsEvenWithAnInteractable) {
  frostrail::DoorManaging* door = nullptr;
  PlayerWorld w({.lever = false, .extra = [&](engine::Scene& s) {
                   auto* go = playertest::Box(s, "HouseDoor", {0, 1.6f, 1.0f}, {1, 2, 0.1f}, 6);
                   door = go->AddComponent<frostrail::DoorManaging>();
                   // Gives the ray two candidates on one object. The door must win, and the
                   // lever's counter staying at 0 proves it.
                   go->AddComponent<TestLever>();
                 }});
  w.director->SetCurrentlyAdsAreAllowed(true);
  w.Run(0.1);
  auto* go = &door->gameObject();
  // The test never tags the object; the door does that itself.
  EXPECT_EQ(go->tag(), "Interactable");
  EXPECT_TRUE(w.Shown(w.rig.hud.refs->InteractButton()));
  w.Tap("Interact");
  EXPECT_TRUE(door->IsDoorOpened());
  w.Run(0.1);
  w.Tap("Interact");
  EXPECT_FALSE(door->IsDoorOpened());
  EXPECT_EQ(go->GetComponent<TestLever>()->uses, 0);
  EXPECT_EQ(w.ads->interstitialRequests(), 2);
  door->isLocked = true;
  w.Run(0.1);
  w.Tap("Interact");
  EXPECT_FALSE(door->IsDoorOpened());
  // Still 2, one for opening and one for closing: a locked door turns the press away before an ad
  // is requested.
  EXPECT_EQ(w.ads->interstitialRequests(), 2);
}

TEST(Interaction, PlainDoorGetsAPromptOfItsOwn) {
  frostrail::DoorManaging* door = nullptr;
  PlayerWorld w({.lever = false, .extra = [&](engine::Scene& s) {
                   auto* go = playertest::Box(s, "ShedDoor", {0, 1.6f, 1.0f}, {1, 2, 0.1f}, 6);
                   door = go->AddComponent<frostrail::DoorManaging>();
                   door->isCloseable = false;
                 }});
  w.director->SetCurrentlyAdsAreAllowed(false);
  w.Run(0.1);
  // Nothing here added an interactable, so the door has supplied its own to have a prompt to show.
  EXPECT_NE(door->gameObject().GetComponent<frostrail::SimpleInteractable>(), nullptr);
  EXPECT_TRUE(w.Shown(w.rig.hud.refs->InteractButton()));
  w.Tap("Interact");
  EXPECT_TRUE(door->IsDoorOpened());
  // Not closeable: it leaves the ray's layers.
  w.Run(0.1);
  EXPECT_FALSE(w.Shown(w.rig.hud.refs->InteractButton()));
}

TEST(Interaction, ScreenCentreIsFixedAtStart) {
  PlayerWorld w;
  w.Run(0.1);
  const Vec3 centre = w.rig.interact->screenCenter();
  // Halving 800 by 400 would give a different centre if it were worked out again. The stored point
  // stays the same and the ray still finds the lever, as the button shows.
  engine::Screen::state()->SetNativeSize(800, 400);
  w.Run(0.1);
  EXPECT_EQ(w.rig.interact->screenCenter(), centre);
  EXPECT_TRUE(w.Shown(w.rig.hud.refs->InteractButton()));
}

}  // namespace
