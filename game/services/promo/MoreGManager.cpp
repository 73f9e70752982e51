/*
 * Fetches a JSON list of games, caches the promoted ones' images and offers them through a button
 * and a panel. The manager's work is a chain: the configuration's answer starts the list download,
 * the parsed list starts one image routine per promoted game, and a repeating check raises a ready
 * flag once the images are in. The button and the panel poll that flag through the single
 * instance, so they may start before it is raised. Once a list has arrived, good or bad, the
 * manager doesn't fetch another.
 */
#include "game/services/promo/MoreGManager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Files.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Singleton.h"
#include "engine/net/Network.h"
#include "engine/ui/ImageFile.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "game/services/config/FileNames.h"
#include "game/services/promo/PromoImages.h"
#include "game/services/config/ServiceCalls.h"
#include "game/services/config/ServicesSettings.h"
#include "sdk/links/Links.h"

namespace frostrail {

namespace {
using Json = nlohmann::json;

// A missing key leaves the field empty; a key of the wrong type spoils the list.
bool ReadText(const Json& o, const char* key, std::string* out) {
  auto it = o.find(key);
  // An explicit null counts as a missing key.
  if (it == o.end() || it->is_null()) return true;
  if (!it->is_string()) return false;
  *out = it->get<std::string>();
  return true;
}

bool PlainHost(const std::string& host) {
  // 253 characters is the longest a DNS name may be. The colon lets a port through, as in
  // host:8080, while a slash, an @ or a space is refused, so the setting can't bring its own path
  // or user part into the URL built around it.
  if (host.empty() || host.size() > 253) return false;
  for (char c : host) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '-' || c == ':';
    if (!ok) return false;
  }
  return true;
}
}  // namespace

std::optional<allGamesData> ParseGamesList(const std::string& text) {
  // The false turns exceptions off: text that isn't JSON gives a discarded value, which the next
  // line tests.
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  allGamesData list;
  auto it = j.find("allData");
  // No list, or a null one, is a valid empty list; a member of another type is an error and gives
  // nothing.
  if (it == j.end() || it->is_null()) return list;
  if (!it->is_array()) return std::nullopt;
  for (const Json& e : *it) {
    if (!e.is_object()) return std::nullopt;
    GameData g;
    if (auto s = e.find("gameState"); s != e.end() && !s->is_null()) {
      if (!s->is_boolean()) return std::nullopt;
      g.gameState = s->get<bool>();
    }
    if (!ReadText(e, "gameIdentifier", &g.gameIdentifier) || !ReadText(e, "textureFullName", &g.textureFullName) ||
        !ReadText(e, "advertisingImageLink", &g.advertisingImageLink) ||
        !ReadText(e, "destinationLink", &g.destinationLink))
      return std::nullopt;
    // The name later becomes part of a path that is written or deleted, so it is checked before
    // the entry leaves the parser. Only this entry is lost here, while a wrong type above rejects
    // the whole list.
    if (!IsPlainFileName(g.textureFullName)) {
      engine::Log::Warning("more games: an entry's image name is not a plain file name; the entry is dropped");
      continue;
    }
    list.allData.push_back(std::move(g));
  }
  return list;
}

void MoreGManager::Awake() { engine::ClaimFirstOrDestroy(instance, this); }

std::string MoreGManager::ImageName(const std::string& textureFullName) {
  return std::string(kImagesFolder) + "/" + textureFullName;
}

std::filesystem::path MoreGManager::ImagesFolder() { return engine::Files::persistentDataPath() / kImagesFolder; }

std::filesystem::path MoreGManager::ImagePath(const std::string& textureFullName) {
  return ImagesFolder() / textureFullName;
}

// Ends in a slash because the list's file name is appended as it is. StartGamesListDownload checks
// the host before it starts the routine that calls this.
std::string MoreGManager::BuildMoreGamesBaseUrl() const {
  return "https://" + ServicesSettings::Current().moreGamesHost + "/MoreGames/";
}

// May come more than once. The switch and the list name take the newest values, but after a list
// has been received the start at the end does nothing.
void MoreGManager::AfterMetadataGrabbing(bool promoteMoreGIsON, std::string moreGJsonFileName) {
  NoteServiceCall("MoreGManager", "AfterMetadataGrabbing");
  if (IsPlainFileName(moreGJsonFileName)) {
    _moreGJsonFileName = std::move(moreGJsonFileName);
  } else {
    // No name at all is a document without one; anything else is refused.
    if (!moreGJsonFileName.empty())
      engine::Log::Warning("more games: the document's list name is not a plain file name; the default stays");
    _moreGJsonFileName = kDefaultListName;
  }
  _isCrossPromotionON = promoteMoreGIsON;
  if (promoteMoreGIsON) StartGamesListDownload();
}

void MoreGManager::OnMetaDataGrabFail() {
  NoteServiceCall("MoreGManager", "OnMetaDataGrabFail");
  _isCrossPromotionON = false;
}

void MoreGManager::StartGamesListDownload() {
  // One chain: a second document or a retry never runs beside a running one.
  if (_chainRunning || _listReceived) return;
  if (!PlainHost(ServicesSettings::Current().moreGamesHost)) {
    engine::Log::Warning("more games: no usable host in the settings; nothing is fetched");
    return;
  }
  auto* net = engine::net::Network::Get();
  if (!net) return;
  // Being offline doesn't mark the chain as running, so the retry 15 s later passes the guard at
  // the top.
  if (net->reachability() == engine::net::NetworkReachability::NotReachable) {
    Invoke("StartGamesListDownload", kRetrySeconds, [this] { StartGamesListDownload(); });
    return;
  }
  // Set before the routine starts, so a second call finds the chain taken while the request is
  // still waiting.
  _chainRunning = true;
  StartRoutine(GamesListDownloadRoutine());
}

// Waits for the reply without blocking the frame, then goes one of three ways: a failed request is
// tried again, a reply that doesn't parse ends the fetching, and a valid list starts the images.
// Each way out clears _chainRunning; left set, it would turn the retry away and keep downloading()
// true.
engine::Routine MoreGManager::GamesListDownloadRoutine() {
  const std::string url = BuildMoreGamesBaseUrl() + _moreGJsonFileName;
  engine::net::HttpRequest request = engine::net::Network::Get()->http().Get(url, kMaxListBytes);
  auto requestDone = [request] { return request.done(); };  // named: see WaitUntil
  co_await engine::WaitUntil(requestDone);
  const engine::net::HttpResponse& reply = request.response();
  if (!reply.ok()) {
    engine::Log::Warning("more games: the list did not come (", engine::net::HttpErrorName(reply.error), " ",
                         reply.status, "); again in 15 s");
    _chainRunning = false;
    Invoke("StartGamesListDownload", kRetrySeconds, [this] { StartGamesListDownload(); });
    co_return;
  }
  auto list = ParseGamesList(reply.body);
  if (!list) {
    engine::Log::Error("more games: the list is not a valid games list; it is not fetched again this run");
    _listReceived = true;
    _chainRunning = false;
    co_return;
  }
  _listReceived = true;
  _allGamesData = std::move(*list);
  // Every image side by side, each on its own routine with its own copies.
  for (const GameData& g : _allGamesData.allData) {
    if (g.gameState) {
      // One entry for each image routine started, so this list's size is the number of images
      // CheckTexturesGrabbed waits for.
      _promotableGames.push_back(g);
      StartRoutine(GameTextureDownloadRoutine(g.advertisingImageLink, g.textureFullName));
    } else {
      // Missing: nothing to do; behind a link: refused and said, never followed.
      engine::Files::Delete(ImageName(g.textureFullName));
    }
  }
  _chainRunning = false;
  Invoke("CheckTexturesGrabbed", 1, [this] { CheckTexturesGrabbed(); });
}

// Fetches one image and has it cached by a job. _texturesInFlight goes up once and comes down on
// both ways out, so downloading() covers the caching as well as the transfer. A failed image isn't
// tried again, and one is enough to keep the ready flag down, because the two counts then can't
// meet.
engine::Routine MoreGManager::GameTextureDownloadRoutine(std::string link, std::string textureFullName) {
  ++_texturesInFlight;
  engine::net::HttpRequest image = engine::net::Network::Get()->http().Get(link, engine::ImageLimits{}.maxBytes);
  auto imageDone = [image] { return image.done(); };  // named: see WaitUntil
  co_await engine::WaitUntil(imageDone);
  const engine::net::HttpResponse& got = image.response();
  if (!got.ok()) {
    engine::Log::Warning("more games: an image did not come (", engine::net::HttpErrorName(got.error), " ",
                         got.status, ": ", got.detail, ")");
    --_texturesInFlight;
    co_return;
  }
  auto job = CacheImageAsync(got.body, engine::Files::Folder(), ImageName(textureFullName), true);
  auto jobDone = [job] { return job->ready(); };  // named: see WaitUntil
  co_await engine::WaitUntil(jobDone);
  const CacheOutcome outcome = job->result.get();
  // An image that was already there counts like a new one. Only the size of this vector is read;
  // the value 1 carries nothing.
  if (outcome == CacheOutcome::Written || outcome == CacheOutcome::KeptExisting) _grabbedTextures.push_back(1);
  --_texturesInFlight;
}

// Ready means as many cached images as promoted games. With 3 promoted and 2 cached it looks again
// in 0.25 s, and after 200 rechecks, about 50 s, it stops. If every listed game is withdrawn, 0
// equals 0 and the flag goes up at the first check with nothing to show; an empty list never
// raises it.
void MoreGManager::CheckTexturesGrabbed() {
  if (!_allGamesData.allData.empty() && _grabbedTextures.size() == _promotableGames.size()) _hasGrabbedData = true;
  if (!_hasGrabbedData && _textureChecks < _maxTextureChecks) {
    ++_textureChecks;
    Invoke("CheckTexturesGrabbed", 0.25, [this] { CheckTexturesGrabbed(); });
  }
}

// ---- the button --------------------------------------------------------------------

void MoreGBtnActivator::Start() {
  if (!_moreGBtn) _moreGBtn = GetComponent<engine::UIButton>();
  if (!_moreGImage) _moreGImage = GetComponent<engine::UIImage>();
  // Everything starts off, so the player sees no button before there is something behind it.
  // ActivateWhenDataReady switches these back on, except the panel, which waits for the click.
  if (auto* b = _moreGBtn.get()) b->interactable = false;
  if (auto* i = _moreGImage.get()) i->SetEnabled(false);
  if (auto* t = _textChildren.get()) t->SetEnabled(false);
  if (auto* p = _moreGamesPanel.get()) p->SetActive(false);
  ActivateWhenDataReady();
}

// Polls the manager, by default every 0.25 s for up to 300 rechecks, about 75 s. After that
// nothing here tries again, so data that comes later leaves the button off.
void MoreGBtnActivator::ActivateWhenDataReady() {
  auto* m = MoreGManager::instance.get();
  if (!m || !m->HAS_GRABBED_DATA()) {
    if (_checkingAttempts < _maxCheckingAttempts) {
      ++_checkingAttempts;
      Invoke("ActivateWhenDataReady", _checkingDelay, [this] { ActivateWhenDataReady(); });
    }
    return;
  }
  auto* b = _moreGBtn.get();
  auto* i = _moreGImage.get();
  if (!b || !i) return;
  b->interactable = true;
  i->SetEnabled(true);
  if (auto* t = _textChildren.get()) t->SetEnabled(true);
  b->onClick.RemoveAllListeners();
  b->onClick.AddListener([this] { HandleMoreGBtnClickAndCallback(); });
}

void MoreGBtnActivator::HandleOnMoreGBtnClicked() {
  if (auto* p = _moreGamesPanel.get()) p->SetActive(true);
}

void MoreGBtnActivator::HandleMoreGBtnClickAndCallback() {
  // The panel opens first, so a callback that looks at it finds it already active.
  HandleOnMoreGBtnClicked();
  _additionalCallback.Invoke();
}

// ---- the panel ---------------------------------------------------------------------

void PanelMoreGUser::OnEnable() { FillMoreGamesSpots(); }

// The case of too few games must be taken out first: with 2 games and 4 spots the drawing loop
// could never find 4 distinct indices and wouldn't end. From n equal to count upwards, repeats are
// thrown away until enough distinct ones are found; when the two are equal, the result is all the
// games in random order.
std::vector<int> PanelMoreGUser::PickGameIndices(int count, const std::vector<GameData>& games) {
  std::vector<int> out;
  const int n = static_cast<int>(games.size());
  if (n < count) {
    for (int i = 0; i < n; ++i) out.push_back(i);
    return out;
  }
  while (static_cast<int>(out.size()) < count) {
    const int k = engine::Random::Range(0, n);
    if (std::find(out.begin(), out.end(), k) == out.end()) out.push_back(k);
  }
  return out;
}

void PanelMoreGUser::FillMoreGamesSpots() {
  auto* m = MoreGManager::instance.get();
  // Opened too early, the panel leaves its spots as they are and tries again after kRefillSeconds.
  if (!m || !m->HAS_GRABBED_DATA()) {
    Invoke("FillMoreGamesSpots", kRefillSeconds, [this] { FillMoreGamesSpots(); });
    return;
  }
  // All spots go off first, because there may be fewer games than spots: with 2 games and 4 spots
  // the last two stay hidden.
  for (auto& s : _moreGamesSpots) {
    if (auto* go = s.get()) go->SetActive(false);
  }
  const auto& games = m->PROMOTABLE_GAMESDATA();
  const std::vector<int> indices = PickGameIndices(static_cast<int>(_moreGamesSpots.size()), games);
  const int n = static_cast<int>(indices.size());
  for (int k = 0; k < n; ++k) {
    // Switched on so that activeInHierarchy below depends only on the parents: a spot under a
    // hidden parent still fails that test and is skipped.
    if (auto* go = _moreGamesSpots[k].get()) go->SetActive(true);
  }
  std::vector<engine::Ref<engine::GameObject>> waiting;
  std::vector<std::string> images;
  for (int k = 0; k < n; ++k) {
    auto* spot = _moreGamesSpots[k].get();
    if (!spot || !spot->activeInHierarchy()) continue;
    const GameData& game = games[indices[k]];
    if (auto* b = spot->GetComponent<engine::UIButton>()) {
      b->onClick.RemoveAllListeners();
      // The link is copied into the listener, so a click doesn't depend on the manager's list.
      b->onClick.AddListener([this, link = game.destinationLink] { OnOpenMoreGameBtnClicked(link); });
    }
    // Out of sight until its own picture is in: never the last opening's beside this link.
    spot->SetActive(false);
    // Both lists grow together and a skipped spot adds to neither, so index k means the same spot
    // in each.
    waiting.emplace_back(spot);
    images.push_back(MoreGManager::ImageName(game.textureFullName));
  }
  // The last opening's routine is stopped first; still running, it could put an old picture on a
  // spot that now has a new link.
  StopRoutine(_picturesRoutine);
  _picturesRoutine = StartRoutine(ShowSpotPicturesRoutine(std::move(waiting), std::move(images)));
}

// Starts every decode before waiting for the first, then shows the pictures in spot order. A slow
// one delays the showing of those after it, but not their decoding. Each spot is looked up only
// after its wait, as it may have gone in the meantime.
engine::Routine PanelMoreGUser::ShowSpotPicturesRoutine(std::vector<engine::Ref<engine::GameObject>> spots,
                                                        std::vector<std::string> images) {
  std::vector<std::shared_ptr<SpriteJob>> jobs;
  for (const std::string& name : images) jobs.push_back(LoadSpriteAsync(engine::Files::Folder(), name));
  for (std::size_t k = 0; k < jobs.size(); ++k) {
    auto job = jobs[k];
    auto decoded = [job] { return job->ready(); };  // named: see WaitUntil
    co_await engine::WaitUntil(decoded);
    auto sprite = job->result.get();
    auto* spot = spots[k].get();
    auto* img = spot ? spot->GetComponent<engine::UIImage>() : nullptr;
    // A picture that is missing or does not decode leaves its spot hidden.
    if (!sprite || !img) continue;
    img->sprite = std::move(sprite);
    spot->SetActive(true);
  }
}

void PanelMoreGUser::OnOpenMoreGameBtnClicked(std::string link) { sdk::links::OpenURL(link); }

void MoreGBtnActivator::DeclareSceneReferences(engine::SceneReferences& r) const {
  SCENE_NEED(r, _moreGamesPanel);
  // Left unset, they are the button's own.
  r.Require("_moreGBtn", _moreGBtn || GetComponent<engine::UIButton>());
  r.Require("_moreGImage", _moreGImage || GetComponent<engine::UIImage>());
  // Start and ActivateWhenDataReady both test the label for null, so the button works without one.
  SCENE_OPTIONAL(r, _textChildren);
}

void PanelMoreGUser::DeclareSceneReferences(engine::SceneReferences& r) const {
  SCENE_NEED(r, _moreGamesSpots);
}

}  // namespace frostrail
