#pragma once
// The cross-promotion package's desktop stand-in. Initialisation reads a
// promotion file (JSON: "title", "image" a PNG beside it, "link" https) from
// the game's assets; the pop-up is a modal with the picture, the title, a Get
// button that opens the link and a Close button, and it holds the game (time
// scale 0) like an ad. The ordinary show opens at most once per 10 minutes of
// real time; the forced show always does.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Sprite;
}  // namespace engine

namespace sdk::crosspromo {

struct Promotion {
  std::string title;
  std::string link;
  std::shared_ptr<engine::Sprite> image;
};

class CrossPromo final : public engine::EngineSystem {
 public:
  static CrossPromo* Get();

  void BeginFrame() override;

  // The promotion file; set before Initialize.
  std::filesystem::path promotionFile;
  double ordinaryShowIntervalSeconds = 600;

  // onDone(success, error) comes on a later frame.
  void Initialize(std::function<void(bool, std::string)> onDone);
  void ShowCrossPromoPopup(std::function<void()> onClosed = {});
  void ForceShowPopup(std::function<void()> onClosed = {});

  // The pop-up's buttons.
  void OnGet();
  void OnClose();

  // Record.
  bool initialized() const { return _initialized; }
  const Promotion& promotion() const { return _promotion; }
  bool popupShown() const { return _popupShown; }
  int timesShown() const { return _timesShown; }
  int showRequests() const { return _showRequests; }

 private:
  void Open(std::function<void()> onClosed);
  engine::GameObject* EnsurePopup();

  std::vector<std::function<void()>> _posted;
  Promotion _promotion;
  bool _initialized = false;
  bool _popupShown = false;
  int _timesShown = 0;
  int _showRequests = 0;
  double _lastShownAt = 0;
  bool _everShown = false;
  std::function<void()> _onClosed;
  engine::Ref<engine::GameObject> _popup;
};

// Reads and checks a promotion file; nothing, with the reason, when it is not usable.
std::optional<Promotion> ReadPromotionFile(const std::filesystem::path& file, std::string* why);

}  // namespace sdk::crosspromo
