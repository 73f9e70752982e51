// A scripted player walks up to a lever, sees its prompt, presses interact,
// and the lever acts once, with and without ads allowed.
#include <gtest/gtest.h>

#include "engine/input/ScriptedInput.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/UIText.h"
#include "game/player/InteractController.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "PlayerTestWorld.h"

namespace {

using playertest::PlayerWorld;
using playertest::TestLever;

TEST(LeverScenario, WalkToTheLeverSeeThePromptAndUseItOnce) {
  const char* script = R"(
# walk up to the lever, stop, look, use it, walk on a little
0.3 axis Vertical 1
1.4 axis Vertical 0
2.5 tap Interact
3.5 axis Vertical 1
3.6 axis Vertical 0
)";
  // Each pass builds a fresh world, so the second run starts with an unused lever.
  for (bool adsAllowed : {false, true}) {
    TestLever* lever = nullptr;
    engine::MeshRenderer* look = nullptr;
    PlayerWorld w({.lever = false, .extra = [&](engine::Scene& s) {
                     auto* go = playertest::Box(s, "Lever", {0, 1.6f, 4.0f}, {0.3f, 0.3f, 0.3f}, 6);
                     go->SetTag("Interactable");
                     lever = go->AddComponent<TestLever>();
                     look = go->AddComponent<engine::MeshRenderer>();
                   }});
    w.director->SetCurrentlyAdsAreAllowed(adsAllowed);
    engine::ScriptParseError err;
    auto entries = engine::ParseInputScript(script, &err);
    ASSERT_TRUE(entries) << err.message;
    engine::ScriptedInput scripted(std::move(*entries));
    w.input().AddSource(&scripted);
    auto* hud = w.rig.hud.refs;

    // The walk starts at 0.3 s, so at 1.0 s he has covered only about 1.9 m at 2.75 m/s.
    w.Run(1.0);  // still far away
    EXPECT_FALSE(w.Shown(hud->InteractButton()));
    EXPECT_FALSE(look->highlighted);
    EXPECT_TRUE(w.Shown(hud->CenterCircleSprite()));
    // The clock now stands at 2.4 s: the axis went back to 0 at 1.4 s, after about 3 m, and the
    // tap at 2.5 s is still ahead, so the lever must show no use yet.
    w.Run(1.4);  // stopped in reach
    EXPECT_TRUE(w.Shown(hud->InteractButton()));
    EXPECT_FALSE(w.Shown(hud->CenterCircleSprite()));
    EXPECT_EQ(hud->HelpingDescription()->text, "Pull the lever");
    EXPECT_TRUE(look->highlighted) << "what the button would use glows";
    EXPECT_EQ(lever->uses, 0);
    // Ends at 4.4 s, past the last entry at 3.6 s, which finished() needs. The short walk after
    // the tap must not cause a second use.
    w.Run(2.0);
    EXPECT_TRUE(scripted.finished());
    EXPECT_EQ(lever->uses, 1) << "ads " << adsAllowed;
    EXPECT_EQ(w.ads->interstitialRequests(), adsAllowed ? 1 : 0);
    w.rig.interact->canRayCastCheck = false;
    w.Run(0.1);
    EXPECT_FALSE(look->highlighted) << "no prompt, no glow";
    // The world holds a bare pointer and outlives the script source, which is declared later and
    // so destroyed first; the source has to be taken out before this scope ends.
    w.input().RemoveSource(&scripted);
  }
}

}  // namespace
