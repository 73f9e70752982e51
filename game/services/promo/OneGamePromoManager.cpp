/*
 * Carries the promotion from the configuration to the screen. The manager stores the links and the
 * title, downloads the icon, has it cached under a fixed file name and only then turns the
 * promotion on. The widget polls the manager until that happens, loads the cached file back as a
 * sprite, fills in the picture, title and button, and reveals its content last. The two halves
 * share no picture in memory, only the file in the data folder and the manager's getters.
 * Downloads, file work and waits run in routines, so what the manager holds can change between two
 * steps.
 */
#include "game/services/promo/OneGamePromoManager.h"

#include "engine/core/Files.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Singleton.h"
#include "engine/net/Network.h"
#include "engine/ui/ImageFile.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "game/services/promo/PromoImages.h"
#include "game/services/config/ServiceCalls.h"
#include "sdk/links/Links.h"

namespace frostrail {

void OneGamePromoManager::Awake() { engine::ClaimFirstOrDestroy(instance, this); }

// The link must be stored before the download starts, because the routine reads it when it makes
// its request. Once an icon is cached, a later call still replaces the title and the store link
// but starts no new download.
void OneGamePromoManager::AfterMetadataGrabbing(bool on, std::string iconLink, std::string storeLink,
                                                std::string title) {
  NoteServiceCall("OneGamePromoManager", "AfterMetadataGrabbing");
  // Shown only once the icon of this run is cached.
  _wantedOn = on;
  _remoteIconLink = std::move(iconLink);
  _targetAppStoreLink = std::move(storeLink);
  _promoTitleText = std::move(title);
  if (on) StartIconDownload();
}

void OneGamePromoManager::OnMetaDataGrabFail() {
  NoteServiceCall("OneGamePromoManager", "OnMetaDataGrabFail");
  _wantedOn = false;
  _promoteChapterTwoIsON = false;
  _remoteIconLink.clear();
  _targetAppStoreLink.clear();
  _promoTitleText.clear();
  // Without this reset the guard in StartIconDownload would turn away the download of a later
  // configuration.
  _hasGrabbedTexture = false;
}

// Lets one download chain run at a time and does nothing once the icon is cached. With no network
// it makes no request and calls itself again after kRetrySeconds.
void OneGamePromoManager::StartIconDownload() {
  if (_chainRunning || _hasGrabbedTexture) return;
  auto* net = engine::net::Network::Get();
  if (!net) return;
  if (net->reachability() == engine::net::NetworkReachability::NotReachable) {
    Invoke("StartIconDownload", kRetrySeconds, [this] { StartIconDownload(); });
    return;
  }
  // Set before the routine starts, so another call finds the chain taken.
  _chainRunning = true;
  StartRoutine(PromoIconDownloadRoutine());
}

engine::Routine OneGamePromoManager::PromoIconDownloadRoutine() {
  ++_downloadsStarted;
  engine::net::HttpRequest request =
      engine::net::Network::Get()->http().Get(_remoteIconLink, engine::ImageLimits{}.maxBytes);
  auto requestDone = [request] { return request.done(); };  // named: see WaitUntil
  co_await engine::WaitUntil(requestDone);
  bool cached = false;
  if (request.response().ok()) {
    auto job = CacheImageAsync(request.response().body, engine::Files::Folder(), _promotedGameTextureName, false);
    auto jobDone = [job] { return job->ready(); };  // named: see WaitUntil
    co_await engine::WaitUntil(jobDone);
    // Only Written counts as success. The job is asked to overwrite, so KeptExisting cannot come
    // back here.
    cached = job->result.get() == CacheOutcome::Written;
  } else {
    engine::Log::Warning("one-game promotion: the icon did not come (",
                         engine::net::HttpErrorName(request.response().error), "); again in 15 s");
  }
  // Cleared before the retry is planned; left set, it would make StartIconDownload return at its
  // guard.
  _chainRunning = false;
  if (!cached) {
    // A failed request, a refused image and a failed write all end here: a failure at second 40 is
    // tried again at second 55.
    Invoke("RetryIconDownload", kRetrySeconds, [this] { RetryIconDownload(); });
    co_return;
  }
  // Both flags rise together after the file is written, so a widget that sees the promotion on can
  // read the icon at once.
  _hasGrabbedTexture = true;
  _promoteChapterTwoIsON = true;
}

// Asks again whether the promotion is wanted, since the configuration may have changed during the
// 15 seconds.
void OneGamePromoManager::RetryIconDownload() {
  if (_wantedOn) StartIconDownload();
}

// ---- the widget --------------------------------------------------------------------

void OneGamePromoWidget::Awake() {
  if (auto* c = _contentObj.get()) c->SetActive(false);
  // A desktop build shows the Android store's button picture.
  if (auto* cta = _CTAImage.get()) cta->sprite = engine::Sprite::Named("AndroidCTA");
}

bool OneGamePromoWidget::shown() const {
  auto* c = _contentObj.get();
  return c && c->activeSelf();
}

void OneGamePromoWidget::Start() {
  auto* m = OneGamePromoManager::instance.get();
  if (m && m->PromoteChapterTwoIsON()) {
    StartRoutine(ShowPromoRoutine());
  } else {
    _waitRoutine = StartRoutine(WaitForPromoRoutine());
  }
}

// Looks twice a second in real time and ends itself once it has started the show routine.
engine::Routine OneGamePromoWidget::WaitForPromoRoutine() {
  for (;;) {
    auto* m = OneGamePromoManager::instance.get();
    if (m && m->PromoteChapterTwoIsON()) {
      StartRoutine(ShowPromoRoutine());
      co_return;
    }
    co_await engine::WaitForSecondsRealtime(0.5);
  }
}

engine::Routine OneGamePromoWidget::ShowPromoRoutine() {
  for (;;) {
    auto* m = OneGamePromoManager::instance.get();
    if (m && m->HasGrabbedTexture()) break;
    co_await engine::WaitForSeconds(1);
  }
  // The loop above leaves only with a live manager and nothing suspends in between, so this access
  // needs no check. The name is copied because the routine suspends below.
  const std::string picture = OneGamePromoManager::instance.get()->PromotedGameTextureName();
  auto job = LoadSpriteAsync(engine::Files::Folder(), picture);
  auto decoded = [job] { return job->ready(); };  // named: see WaitUntil
  co_await engine::WaitUntil(decoded);
  auto sprite = job->result.get();
  // Fetched again because the manager may have gone while the picture was decoding. With no
  // manager or no sprite the content stays hidden.
  auto* m = OneGamePromoManager::instance.get();
  if (!sprite || !m) co_return;
  if (auto* img = _chapTwoPromoImg.get()) img->sprite = std::move(sprite);
  auto* button = _realCTAButton.get();
  // Removes earlier listeners, so one click opens one link.
  if (button) button->onClick.RemoveAllListeners();
  if (auto* t = _tilteText.get()) t->text = m->PromoTitleText();
  if (button) {
    // The link as it stands when the promotion shows.
    button->onClick.AddListener([link = m->TargetAppStoreLink()] { sdk::links::OpenURL(link); });
  }
  if (auto* c = _contentObj.get()) c->SetActive(true);
  if (_showForALimitedTime) {
    StopWaitRoutine();
    // Ends an earlier countdown, which would otherwise hide the content before the new duration is
    // over.
    StopHideRoutine();
    _hideRoutine = StartRoutine(HideAfterDurationRoutine());
  }
}

engine::Routine OneGamePromoWidget::HideAfterDurationRoutine() {
  co_await engine::WaitForSecondsRealtime(_showingDuration);
  if (auto* c = _contentObj.get()) c->SetActive(false);
}

void OneGamePromoWidget::StopWaitRoutine() { _waitRoutine.Stop(); }
void OneGamePromoWidget::StopHideRoutine() { _hideRoutine.Stop(); }

// Also serves OnDestroy. The handles may be empty here, for instance when Start found the
// promotion already on and stored no wait.
void OneGamePromoWidget::OnDisable() {
  StopWaitRoutine();
  StopHideRoutine();
  _waitRoutine = {};
  _hideRoutine = {};
}

void OneGamePromoWidget::OnDestroy() { OnDisable(); }

void OneGamePromoWidget::DeclareSceneReferences(engine::SceneReferences& r) const {
  SCENE_NEED(r, _contentObj);
  SCENE_NEED(r, _chapTwoPromoImg);
  SCENE_NEED(r, _CTAImage);
  SCENE_NEED(r, _realCTAButton);
  SCENE_NEED(r, _tilteText);
}

}  // namespace frostrail
