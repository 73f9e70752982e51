/*
 * Tests the rating pop-up, the social media buttons and the cross-promotion manager in a World
 * with no server; the metadata document's answer is given by calling the managers directly.
 * Buttons are pressed by object name through the UI system, and the addresses they lead to are
 * read back from w.links. An open rating or promotion pop-up holds the time scale at 0 and closing
 * it restores 1. Menu buttons start hidden and look for the document's answer at intervals, so the
 * tests let several seconds pass before expecting them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Files.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UISystem.h"
#include "sdk/crosspromo/CrossPromo.h"
#include "tests/services/ServicesTestWorld.h"

using services_test::NoServer;
using services_test::World;
using services_test::WorldOptions;

namespace {

// Compared as a whole string with what the rating code opens, so the two must change together.
const std::string kStorePage = "https://play.google.com/store/apps/details?id=com.frostrail.snowtrain";

// A button on a menu canvas, as the menus hold them.
template <class T>
T* MenuButton(World& w, const char* name) {
  engine::Scene& s = *w.eng.scenes().activeScene();
  // The first call makes the canvas and later calls find it by name, so buttons of one world share
  // a menu.
  engine::GameObject* menu = s.Find("Menu");
  if (!menu) {
    menu = s.CreateObject("Menu");
    menu->AddComponent<engine::Canvas>();
  }
  engine::GameObject* go = s.CreateObject(name, &menu->transform());
  go->AddComponent<engine::UIRect>()->Place({0.5f, 0.5f}, {0, 0}, {100, 100}, {0.5f, 0.5f});
  go->AddComponent<engine::UIImage>();
  go->AddComponent<engine::UIButton>();
  // The behaviour goes on last, when the image and button it switches on and off are already
  // there.
  return go->AddComponent<T>();
}

// Both the click handling and the picture must be enabled; a half-hidden button counts as hidden.
// The component's object must carry a UIButton and a UIImage, as MenuButton's do.
bool Shown(engine::Component* c) {
  auto* b = c->GetComponent<engine::UIButton>();
  return b->enabled() && c->GetComponent<engine::UIImage>()->enabled();
}

}  // namespace

TEST(Rating, ARequestWaitsTheMinimumSinceLaunchAndSinceTheLastClose) {
  World w(NoServer());
  w.frameSleepMicros = 0;  // nothing to download: only the clock matters
  w.eng.RunFrames(1);
  auto* r = w.rating;
  // The minimum wait is 240 s: the request after about 200 s is too early, the one after about 241
  // s passes.
  r->AfterMetadataGrabbing(true, 240, "123");
  w.Run(200);
  r->RequestGameRating();
  EXPECT_FALSE(r->popUpShown());
  w.Run(41);
  r->RequestGameRating();
  ASSERT_TRUE(r->popUpShown());
  EXPECT_EQ(engine::Time::timeScale(), 0);
  // Each way of closing the pop-up restarts the wait: submit, then not now.
  for (auto close : {&frostrail::NewRatingManager::OnSubmitRatingBtnClicked,
                     &frostrail::NewRatingManager::OnNotNowBtnClicked}) {
    (r->*close)();
    EXPECT_FALSE(r->popUpShown());
    EXPECT_EQ(engine::Time::timeScale(), 1);
    // 100 s after the close is too soon and 241 s is enough. Were the wait still counted from
    // launch, the first of these requests would already pass.
    w.Run(100);
    r->RequestGameRating();
    EXPECT_FALSE(r->popUpShown()) << "the wait restarts at the close";
    w.Run(141);
    r->RequestGameRating();
    // Left open on purpose: the next pass closes it the other way, and after the last pass the
    // submit below does.
    EXPECT_TRUE(r->popUpShown());
  }
  // Switched off, nothing shows whatever the time.
  r->OnSubmitRatingBtnClicked();
  // A minimum of 0 rules out the wait as the reason, so only the switch can keep the pop-up
  // hidden.
  r->AfterMetadataGrabbing(false, 0, "");
  w.Run(1);
  r->RequestGameRating();
  EXPECT_FALSE(r->popUpShown());
}

TEST(Rating, TwoStarsCloseThreeOpenTheStoreAndAnUntouchedPopUpKeepsTheLastCount) {
  World w(NoServer());
  w.eng.RunFrames(1);
  auto& ui = w.eng.GetOrAddSystem<engine::UISystem>();
  auto* r = w.rating;
  // The forced request needs neither the document's answer nor the minimum wait.
  r->ForceRequestGameRating();
  // Star buttons are numbered from 0, so StarBtn1 gives two stars and StarBtn2 below gives three,
  // the count at which submit opens the store.
  ASSERT_TRUE(ui.Press("StarBtn1"));
  EXPECT_EQ(r->selectedStars(), 2);
  ASSERT_TRUE(ui.Press("SubmitRatingBtn"));
  EXPECT_TRUE(w.links->opened().empty());
  EXPECT_FALSE(r->popUpShown());
  r->ForceRequestGameRating();
  ASSERT_TRUE(ui.Press("StarBtn2"));
  ASSERT_TRUE(ui.Press("SubmitRatingBtn"));
  EXPECT_EQ(w.links->opened(), std::vector<std::string>{kStorePage});
  // Opening again empties the stars but keeps three: submit opens the store once more.
  r->ForceRequestGameRating();
  auto* star = ui.FindButton("StarBtn0")->GetComponent<engine::UIImage>();
  EXPECT_EQ(star->sprite, r->_emptyStarSprite);
  ASSERT_TRUE(ui.Press("SubmitRatingBtn"));
  EXPECT_EQ(w.links->opened().size(), 2u);
}

TEST(Rating, NotNowClosesAndAsksForOneInterstitialAndRateUsCanGoStraightToTheStore) {
  World w(NoServer());
  w.eng.RunFrames(1);
  auto& ui = w.eng.GetOrAddSystem<engine::UISystem>();
  w.rating->ForceRequestGameRating();
  ASSERT_TRUE(ui.Press("NotNowBtn"));
  EXPECT_FALSE(w.rating->popUpShown());
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_EQ(w.ads->interstitialRequests(), 1);

  auto* direct = MenuButton<frostrail::RateUsBtnManager>(w, "RateUsDirect");
  direct->_sendDirectlyToStore = true;
  MenuButton<frostrail::RateUsBtnManager>(w, "RateUsPopUp");
  w.eng.RunFrames(1);
  EXPECT_FALSE(Shown(direct)) << "hidden until the document says";
  w.rating->AfterMetadataGrabbing(true, 240, "");
  // The buttons do not react to the metadata call itself but at a later check, which 7.6 s takes
  // in.
  w.Run(7.6);
  ASSERT_TRUE(Shown(direct));
  ASSERT_TRUE(ui.Press("RateUsDirect"));
  EXPECT_EQ(w.links->opened(), std::vector<std::string>{kStorePage});
  EXPECT_FALSE(w.rating->popUpShown());
  // The store opening restarts the minimum wait.
  w.Run(230);
  w.rating->RequestGameRating();
  EXPECT_FALSE(w.rating->popUpShown());
  // This button opens the pop-up at once, although the request just above was refused.
  ASSERT_TRUE(ui.Press("RateUsPopUp"));
  EXPECT_TRUE(w.rating->popUpShown());
}

TEST(SocialButtons, HiddenUntilTheDocumentThenEachOpensItsOwnLink) {
  World w(NoServer());
  // Its profile stays at the default, which the links expected below show to be YouTube.
  auto* youtube = MenuButton<frostrail::SocialMediaBtns>(w, "YoutubeBtn");
  auto* discord = MenuButton<frostrail::SocialMediaBtns>(w, "DiscordBtn");
  discord->_buttonProfile = frostrail::SocialMediaPlatform::DISCORD;
  w.eng.RunFrames(1);
  EXPECT_FALSE(Shown(youtube));
  w.social->AfterMetadataGrabbing(true, "https://yt.example/c", "https://dc.example/s", "https://tw.example/p");
  // Still hidden after 7 s and shown after 7.6 s: the next check falls between the two.
  w.Run(7);
  EXPECT_FALSE(Shown(youtube)) << "until its next check";
  w.Run(0.6);
  ASSERT_TRUE(Shown(youtube));
  ASSERT_TRUE(Shown(discord));
  auto& ui = w.eng.GetOrAddSystem<engine::UISystem>();
  // The link is read at the click.
  w.social->SetDiscordLink("https://dc.example/new");
  ASSERT_TRUE(ui.Press("DiscordBtn"));
  ASSERT_TRUE(ui.Press("YoutubeBtn"));
  EXPECT_EQ(w.links->opened(), (std::vector<std::string>{"https://dc.example/new", "https://yt.example/c"}));
  // Switched off, the listener stays but the button does not answer.
  discord->ControlBtnState(false);
  EXPECT_EQ(discord->GetComponent<engine::UIButton>()->onClick.listenerCount(), 1);
  EXPECT_FALSE(ui.Press("DiscordBtn"));
  // A link that is not https goes nowhere.
  w.social->SetYoutubeLink("javascript:alert(1)");
  // The press itself succeeds. The refusal comes where links are opened, so opened() stays at 2
  // and the address is counted in refused().
  EXPECT_TRUE(ui.Press("YoutubeBtn"));
  EXPECT_EQ(w.links->opened().size(), 2u);
  EXPECT_EQ(w.links->refused().size(), 1u);
}

TEST(SocialButtons, TheDocumentsFailureHidesThem) {
  World w(NoServer());
  auto* b = MenuButton<frostrail::SocialMediaBtns>(w, "TwitterBtn");
  w.eng.RunFrames(1);
  w.social->OnMetaDataGrabFail();
  w.Run(8);
  // A failure is an answer too: the state counts as detected while the button stays hidden, even
  // after 8 s, when a good answer would have shown it.
  EXPECT_TRUE(w.social->StateHasBeenDetected());
  EXPECT_FALSE(Shown(b));
}

namespace {
// Writes a promotion the package accepts, its image beside the JSON and named relative to it, and
// returns the JSON's path. The test of bad files also uses it, for the image.
std::filesystem::path WritePromotion(const std::filesystem::path& dir) {
  engine::AtomicWriteFile(dir / "promo.png", services_test::PngBytes(64, 64));
  engine::AtomicWriteFile(dir / "promo.json",
                          R"({"title": "Night Rails", "image": "promo.png", "link": "https://store.example/night"})");
  return dir / "promo.json";
}
}  // namespace

TEST(CrossPromotion, RequestsBeforeTheCallbackOrWithTheSwitchOffShowNothing) {
  World w(NoServer());
  auto* promo = sdk::crosspromo::CrossPromo::Get();
  // Set before any frame runs, because the first frame starts the package.
  promo->promotionFile = WritePromotion(w.dir);
  w.crossPromo->AfterMetadataGrabbing(true);
  // The first frame starts the package; its answer comes a frame later.
  w.eng.RunFrames(1);
  // A request made before the answer is dropped, not kept for later: the pop-up is still absent
  // once the manager has initialized.
  w.crossPromo->ShowCrossPromoPopUp(true);
  EXPECT_FALSE(promo->popupShown());
  w.eng.RunFrames(2);
  ASSERT_TRUE(w.crossPromo->sucessfullyInitialized());
  w.crossPromo->AfterMetadataGrabbing(false);
  w.crossPromo->ShowCrossPromoPopUp(true);
  EXPECT_FALSE(promo->popupShown()) << "off wins even over the forced show";
  w.crossPromo->AfterMetadataGrabbing(true);
  w.crossPromo->ShowCrossPromoPopUp(false);
  ASSERT_TRUE(promo->popupShown());
  auto& ui = w.eng.GetOrAddSystem<engine::UISystem>();
  EXPECT_TRUE(ui.IsTextShown("Night Rails"));
  EXPECT_EQ(engine::Time::timeScale(), 0);
  ASSERT_TRUE(ui.Press("CrossPromoGet"));
  EXPECT_EQ(w.links->opened(), std::vector<std::string>{"https://store.example/night"});
  // Get may or may not close the pop-up by itself; either way it has to be gone before the time
  // scale is checked.
  if (promo->popupShown()) {
    ASSERT_TRUE(ui.Press("CrossPromoClose"));
  }
  EXPECT_EQ(engine::Time::timeScale(), 1);
  // The ordinary show waits 10 minutes; the forced one does not.
  w.Run(60);
  w.crossPromo->ShowCrossPromoPopUp(false);
  EXPECT_FALSE(promo->popupShown());
  w.crossPromo->ShowCrossPromoPopUp(true);
  EXPECT_TRUE(promo->popupShown());
}

TEST(CrossPromotion, ABadPromotionFileLeavesThePopUpOffAndASecondManagerRemovesItself) {
  // Text that is not JSON, a link that is not https, an image path that climbs out of the folder,
  // and an image that is not there. In the http case the image is good, so only the link can cause
  // the refusal.
  const char* bad[] = {"not json", R"({"title": "x", "image": "promo.png", "link": "http://plain.example/"})",
                       R"({"title": "x", "image": "../promo.png", "link": "https://store.example/"})",
                       R"({"title": "x", "image": "missing.png", "link": "https://store.example/"})"};
  for (const char* text : bad) {
    World w(NoServer());
    WritePromotion(w.dir);
    engine::AtomicWriteFile(w.dir / "bad.json", text);
    sdk::crosspromo::CrossPromo::Get()->promotionFile = w.dir / "bad.json";
    w.crossPromo->AfterMetadataGrabbing(true);
    // A good file is initialized after three frames in the test above, so false here means refused
    // and not merely still waiting.
    w.eng.RunFrames(3);
    EXPECT_FALSE(w.crossPromo->sucessfullyInitialized()) << text;
    w.crossPromo->ShowCrossPromoPopUp(true);
    EXPECT_FALSE(sdk::crosspromo::CrossPromo::Get()->popupShown()) << text;
  }
  World w(NoServer());
  w.eng.RunFrames(1);
  auto* first = w.crossPromo;
  first->AfterMetadataGrabbing(true);
  auto* second = w.eng.scenes().activeScene()->CreateObject("Another")->AddComponent<frostrail::GleyCrossPromoManager>();
  (void)second;
  w.eng.RunFrames(2);
  // The later manager gives way: the instance stays the first one, and the switch set on it before
  // the second appeared is kept.
  EXPECT_EQ(frostrail::GleyCrossPromoManager::instance.get(), first);
  EXPECT_TRUE(first->_GleyCrossPromoSystemIsON);
}
