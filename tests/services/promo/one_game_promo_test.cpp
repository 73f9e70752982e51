/*
 * Exercises the one-game promotion against a loopback HTTP server: the metadata call hands over a
 * switch, icon address, store link and title, the service fetches and caches the icon, and a
 * widget built in the active scene shows once the icon is there. Each test owns a fresh OneGame
 * and with it the World that holds the engine, the server and the recorded links. A test that
 * needs an icon sets the server's route before SwitchOn, because switching on is what starts the
 * fetching.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Files.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UIText.h"
#include "game/services/promo/PromoImages.h"
#include "tests/services/ServicesTestWorld.h"

using frostrail::OneGamePromoWidget;
using services_test::LoopbackReply;
using services_test::PngBytes;
using services_test::World;
using services_test::WorldOptions;

namespace {

class OneGame {
 public:
  OneGame() : w(services_test::NoServer()) { w.eng.RunFrames(1); }
  std::string IconUrl() const { return w.server.baseUrl() + "icon.png"; }
  // Stands in for the metadata document. With false the address, link and title are still passed,
  // so the switch alone has to hold back the fetch.
  void SwitchOn(bool on = true) {
    w.oneGame->AfterMetadataGrabbing(on, IconUrl(), "https://store.example/two", "Chapter Two");
  }
  // The widget as a scene holds it, on a canvas.
  OneGamePromoWidget* Widget(bool limited = false) {
    engine::Scene& s = *w.eng.scenes().activeScene();
    engine::GameObject* canvas = s.CreateObject("PromoCanvas");
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* root = s.CreateObject("Promo", &canvas->transform());
    engine::GameObject* content = s.CreateObject("Content", &root->transform());
    content->AddComponent<engine::UIRect>()->Stretch();
    engine::GameObject* icon = s.CreateObject("Icon", &content->transform());
    icon->AddComponent<engine::UIRect>()->Stretch();
    engine::GameObject* title = s.CreateObject("Title", &content->transform());
    title->AddComponent<engine::UIRect>()->Stretch();
    // The name matters: the store test presses this button through the UI system as GetBtn.
    engine::GameObject* cta = s.CreateObject("GetBtn", &content->transform());
    cta->AddComponent<engine::UIRect>()->Place({0.5f, 0.5f}, {0, 0}, {100, 50}, {0.5f, 0.5f});
    // Woken once its references are in, as a built scene's are.
    root->SetActive(false);
    auto* widget = root->AddComponent<OneGamePromoWidget>();
    widget->_contentObj = content;
    widget->_chapTwoPromoImg = icon->AddComponent<engine::UIImage>();
    widget->_CTAImage = cta->AddComponent<engine::UIImage>();
    widget->_realCTAButton = cta->AddComponent<engine::UIButton>();
    widget->_tilteText = title->AddComponent<engine::UIText>("", 20);
    widget->_showForALimitedTime = limited;
    root->SetActive(true);
    return widget;
  }
  // The callback tells the World whether a download is in flight. Callers assert the result, so a
  // condition not met within the given seconds ends the test there.
  bool Until(const std::function<bool()>& done, double seconds) {
    return w.RunUntilCreeping([this] { return w.oneGame->downloading(); }, done, seconds);
  }
  void For(double seconds) { w.RunCreeping([this] { return w.oneGame->downloading(); }, seconds); }
  // Counts what reached the server, failed and undecodable answers included, so it shows retries
  // as well as needless second fetches.
  int IconGets() const { return w.server.requestCount("/icon.png"); }

  World w;
};

}  // namespace

TEST(OneGamePromotion, TheIconTitleAndButtonShowOnceTheIconIsCachedAndTheButtonOpensTheStore) {
  OneGame g;
  g.w.server.SetRoute("/icon.png", LoopbackReply::Ok(PngBytes(48, 48)));
  auto* widget = g.Widget();
  g.For(2);
  EXPECT_FALSE(widget->shown()) << "waiting for the promotion";
  g.SwitchOn();
  ASSERT_TRUE(g.Until([&] { return g.w.oneGame->HasGrabbedTexture(); }, 10));
  // Taken as soon as the texture is seen, so the difference below measures only the widget's own
  // delay: one second, with 0.05 to spare for frame steps.
  const double cached = engine::Time::time();
  ASSERT_TRUE(g.Until([&] { return widget->shown(); }, 3));
  EXPECT_LE(engine::Time::time() - cached, 1.05);
  // The icon must also be readable from disk, not merely held in memory.
  EXPECT_TRUE(frostrail::LoadSpriteFromFile(engine::Files::persistentDataPath() / "OneGamePromIcon"));
  auto& ui = g.w.eng.GetOrAddSystem<engine::UISystem>();
  EXPECT_TRUE(ui.IsTextShown("Chapter Two"));
  ASSERT_TRUE(ui.Press("GetBtn"));
  EXPECT_EQ(g.w.links->opened(), std::vector<std::string>{"https://store.example/two"});
  EXPECT_EQ(g.IconGets(), 1);
}

TEST(OneGamePromotion, ALimitedWidgetHidesAfter30RealSecondsEvenWhilePaused) {
  OneGame g;
  g.w.server.SetRoute("/icon.png", LoopbackReply::Ok(PngBytes(16, 16)));
  g.SwitchOn();
  ASSERT_TRUE(g.Until([&] { return g.w.oneGame->HasGrabbedTexture(); }, 10));
  auto* widget = g.Widget(true);
  ASSERT_TRUE(g.Until([&] { return widget->shown(); }, 2));
  // Scaled time now stands still, so a widget that still hides must be counting real seconds.
  engine::Time::SetTimeScale(0);
  g.For(29.5);
  EXPECT_TRUE(widget->shown());
  // 29.5 s was inside the limit and 30.5 s is past it.
  g.For(1);
  EXPECT_FALSE(widget->shown());
  engine::Time::SetTimeScale(1);
}

TEST(OneGamePromotion, SwitchedOffNothingIsFetchedOrShownAndADisabledWaitingWidgetNeverShows) {
  {
    OneGame g;
    auto* widget = g.Widget();
    g.SwitchOn(false);
    // Longer than the 15-second retry, so a fetch merely put off to a later attempt would be
    // counted too.
    g.For(20);
    EXPECT_EQ(g.IconGets(), 0);
    EXPECT_FALSE(widget->shown());
  }
  {
    OneGame g;
    g.w.server.SetRoute("/icon.png", LoopbackReply::Ok(PngBytes(16, 16)));
    auto* widget = g.Widget();
    g.For(1);
    // Switching off ends the widget's wait and switching on does not begin another, so the icon
    // cached below no longer concerns it.
    widget->gameObject().SetActive(false);
    widget->gameObject().SetActive(true);
    g.SwitchOn();
    ASSERT_TRUE(g.Until([&] { return g.w.oneGame->HasGrabbedTexture(); }, 10));
    g.For(5);
    EXPECT_FALSE(widget->shown());
  }
}

TEST(OneGamePromotion, FailedAndUndecodableIconsAreFetchedAgainEvery15Seconds) {
  OneGame g;
  // Served in order, one per request: an error status, a success whose body is no image, then a
  // real PNG.
  g.w.server.SetRoute("/icon.png", {LoopbackReply::Status(500), LoopbackReply::Ok("<html>maintenance</html>"),
                                    LoopbackReply::Ok(PngBytes(16, 16))});
  g.SwitchOn();
  ASSERT_TRUE(g.Until([&] { return g.IconGets() == 1; }, 5));
  // 14 s is still short of the 15-second pause; the 2-second window after it takes in the retry.
  g.For(14);
  EXPECT_EQ(g.IconGets(), 1);
  ASSERT_TRUE(g.Until([&] { return g.IconGets() == 2; }, 2));
  EXPECT_FALSE(g.w.oneGame->HasGrabbedTexture()) << "an HTML page is not an icon";
  ASSERT_TRUE(g.Until([&] { return g.w.oneGame->HasGrabbedTexture(); }, 20));
  EXPECT_EQ(g.IconGets(), 3);
  EXPECT_TRUE(g.w.oneGame->PromoteChapterTwoIsON());
  // The document's failure switches it all off.
  g.w.oneGame->OnMetaDataGrabFail();
  EXPECT_FALSE(g.w.oneGame->PromoteChapterTwoIsON());
  EXPECT_EQ(g.w.oneGame->TargetAppStoreLink(), "");
}
