/*
 * Loads one promotion from a JSON file with a PNG beside it and offers it in a popup with Get and
 * Close buttons. Initialize has to succeed before either show method does anything. Both of them
 * go through Open, which takes a pause hold, and both buttons end in OnClose, which gives it back
 * and runs the caller's callback. _popupShown ties the two ends together so that hold and release
 * stay paired.
 */
#include "sdk/crosspromo/CrossPromo.h"

#include <nlohmann/json.hpp>

#include "engine/core/Files.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ImageFile.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIModal.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UIText.h"
#include "sdk/links/Links.h"

namespace sdk::crosspromo {

namespace {
constexpr int kPopupSortOrder = 990;
constexpr const char* kPauseHold = "cross-promotion";
constexpr std::size_t kMaxPromotionFileBytes = 16 * 1024;
constexpr std::size_t kMaxTitleBytes = 200;

// Confines the image to the promotion file's own folder. "promo_1.png" passes, while "../a.png",
// "art/a.png" and ".hidden" fail on the slash or the leading dot.
bool PlainName(const std::string& n) {
  if (n.empty() || n.size() > 64 || n[0] == '.') return false;
  for (char c : n) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

engine::GameObject* Child(engine::Scene& s, const char* name, engine::GameObject* parent) {
  return s.CreateObject(name, &parent->transform());
}
}  // namespace

// Checks the cheap text fields first and decodes the picture last. A Promotion is returned only
// when all parts are usable; otherwise the reason goes to why, which may be null.
std::optional<Promotion> ReadPromotionFile(const std::filesystem::path& file, std::string* why) {
  auto fail = [&](const std::string& reason) -> std::optional<Promotion> {
    if (why) *why = reason;
    return std::nullopt;
  };
  if (file.empty()) return fail("no promotion file set");
  std::string err;
  auto text = engine::ReadWholeFile(file, kMaxPromotionFileBytes, &err);
  if (!text) return fail("cannot read the promotion file: " + err);
  auto j = nlohmann::json::parse(*text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return fail("the promotion file is not a JSON object");
  // A missing key and a value of another type give the same result, so a number as title is
  // refused like no title.
  auto str = [&](const char* key) -> std::optional<std::string> {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
  };
  auto title = str("title");
  auto image = str("image");
  auto link = str("link");
  if (!title || !image || !link) return fail("the promotion file lacks a title, an image or a link");
  // The limit counts bytes, not letters: 100 two-byte UTF-8 characters already fill the 200.
  if (title->empty() || title->size() > kMaxTitleBytes) return fail("the promotion's title is empty or too long");
  if (!PlainName(*image)) return fail("the promotion's image is not a plain file name");
  std::string linkWhy;
  auto resolved = links::ResolveLink(*link, "https://invalid/", &linkWhy);
  if (!resolved || link->rfind("https://", 0) != 0) return fail("the promotion's link is not https");
  auto bytes = engine::ReadWholeFile(file.parent_path() / *image, engine::ImageLimits{}.maxBytes + 1, &err);
  if (!bytes) return fail("cannot read the promotion's image: " + err);
  std::string imgWhy;
  auto probe = engine::ProbeImage(*bytes, {}, &imgWhy);
  // The format is checked before the full decode, so an image of another kind is turned away
  // without decoding its pixels.
  if (!probe || probe->kind != engine::ImageKind::Png) return fail("the promotion's image is not a usable PNG");
  auto decoded = engine::DecodeImage(*bytes, {}, &imgWhy);
  if (!decoded) return fail("the promotion's image does not decode");
  Promotion p;
  p.title = *title;
  p.link = *resolved;
  // Only the pixel buffer is moved out, so width and height stay readable in whatever order the
  // arguments are evaluated.
  p.image = engine::Sprite::FromPixels(*image, decoded->width, decoded->height, std::move(decoded->rgba));
  return p;
}

CrossPromo* CrossPromo::Get() {
  engine::Engine* e = engine::Engine::Current();
  return e ? &e->GetOrAddSystem<CrossPromo>() : nullptr;
}

void CrossPromo::BeginFrame() {
  // Callbacks run from a local list, so one that calls Initialize again queues its answer for the
  // next frame instead of changing the list being walked.
  auto posted = std::move(_posted);
  _posted.clear();
  for (auto& fn : posted) fn();
}

// Reads and decodes the files during the call; only the answer waits for BeginFrame.
void CrossPromo::Initialize(std::function<void(bool, std::string)> onDone) {
  std::string why;
  auto p = ReadPromotionFile(promotionFile, &why);
  if (p) {
    _promotion = std::move(*p);
    _initialized = true;
  } else {
    engine::Log::Error("cross-promotion: ", why);
  }
  // Reports the lasting state, not just this attempt: after an earlier success, a failed reload
  // keeps the old promotion and still answers true with an empty reason.
  const bool ok = _initialized;
  _posted.push_back([onDone = std::move(onDone), ok, why] {
    if (onDone) onDone(ok, ok ? std::string() : why);
  });
}

void CrossPromo::ShowCrossPromoPopup(std::function<void()> onClosed) {
  // Counts requests, including those refused below; _timesShown counts actual openings. A refused
  // request drops its onClosed without calling it.
  ++_showRequests;
  if (!_initialized || _popupShown) return;
  const double now = engine::Time::realtimeSinceStartup();
  // _everShown lets the first popup through, when there is no earlier time to measure from. With
  // an interval of 60 and a popup opened at 100, a request at 150 is refused and one at 160 opens.
  if (_everShown && now - _lastShownAt < ordinaryShowIntervalSeconds) return;
  Open(std::move(onClosed));
}

// Skips the interval but not the other checks. Open still records the time, so a forced popup
// delays the next ordinary one.
void CrossPromo::ForceShowPopup(std::function<void()> onClosed) {
  ++_showRequests;
  if (!_initialized || _popupShown) return;
  Open(std::move(onClosed));
}

void CrossPromo::Open(std::function<void()> onClosed) {
  // Obtained before any state changes, so without an engine no pause hold is taken and the popup
  // isn't marked as shown.
  engine::GameObject* popup = EnsurePopup();
  if (!popup) return;
  _popupShown = true;
  _everShown = true;
  ++_timesShown;
  _lastShownAt = engine::Time::realtimeSinceStartup();
  _onClosed = std::move(onClosed);
  engine::Time::HoldPause(kPauseHold);
  popup->SetActive(true);
}

void CrossPromo::OnGet() {
  if (!_popupShown) return;
  links::OpenURL(_promotion.link);
  // Get also closes the popup, so onClosed runs whichever button was pressed.
  OnClose();
}

void CrossPromo::OnClose() {
  if (!_popupShown) return;
  _popupShown = false;
  if (auto* p = _popup.get()) p->SetActive(false);
  engine::Time::ReleasePause(kPauseHold);
  // Taken out and cleared before the call, with the popup already marked closed. The callback may
  // therefore open another popup, and the onClosed stored for that one isn't wiped afterwards.
  auto cb = std::move(_onClosed);
  _onClosed = {};
  if (cb) cb();
}

// Builds the popup once and reuses it. Title and picture are taken from _promotion at that moment,
// which is why both show methods require a successful Initialize first.
engine::GameObject* CrossPromo::EnsurePopup() {
  if (auto* p = _popup.get()) return p;
  engine::Engine* e = engine::Engine::Current();
  if (!e) return nullptr;
  engine::Scene& s = e->scenes().persistentScene();
  engine::GameObject* root = s.CreateObject("CrossPromoCanvas");
  root->AddComponent<engine::Canvas>()->sortOrder = kPopupSortOrder;
  engine::GameObject* popup = Child(s, "CrossPromoPopup", root);
  popup->AddComponent<engine::UIRect>()->Stretch();
  popup->AddComponent<engine::UIImage>()->color = {0, 0, 0, 0.75f};
  engine::GameObject* picture = Child(s, "CrossPromoImage", popup);
  picture->AddComponent<engine::UIRect>()->Place({0.5f, 0.42f}, {0, 0}, {560, 560}, {0.5f, 0.5f});
  auto* img = picture->AddComponent<engine::UIImage>();
  img->sprite = _promotion.image;
  engine::GameObject* title = Child(s, "CrossPromoTitle", popup);
  title->AddComponent<engine::UIRect>()->Place({0.5f, 0.1f}, {0, 0}, {1400, 120}, {0.5f, 0.5f});
  title->AddComponent<engine::UIText>(_promotion.title, 56)->alignment = engine::TextAnchor::MiddleCenter;
  auto* modal = popup->AddComponent<engine::UIModal>();
  // Returns the new button so that Close can also be set as the modal's closeButton below; Get
  // ignores the result.
  auto button = [&](const char* name, const char* label, float x, engine::Color color, std::function<void()> fn) {
    engine::GameObject* b = Child(s, name, popup);
    b->AddComponent<engine::UIRect>()->Place({0.5f, 0.86f}, {x, 0}, {400, 110}, {0.5f, 0.5f});
    b->AddComponent<engine::UIImage>()->color = color;
    auto* btn = b->AddComponent<engine::UIButton>();
    btn->onClick.AddPersistentListener(std::move(fn));
    engine::GameObject* l = Child(s, "Label", b);
    l->AddComponent<engine::UIRect>()->Stretch();
    l->AddComponent<engine::UIText>(label, 48)->alignment = engine::TextAnchor::MiddleCenter;
    return btn;
  };
  button("CrossPromoGet", "Get", -240, {0.2f, 0.6f, 0.3f, 1}, [this] { OnGet(); });
  modal->closeButton = button("CrossPromoClose", "Close", 240, {0.4f, 0.4f, 0.45f, 1}, [this] { OnClose(); });
  // Stays hidden until Open has set its state and activates it.
  popup->SetActive(false);
  _popup = popup;
  return popup;
}

}  // namespace sdk::crosspromo
