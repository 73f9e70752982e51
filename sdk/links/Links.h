#pragma once
// Opening store pages and web links in the desktop's browser. Only https
// leaves the game; a store link "market://details?id=X" becomes the store's
// https page for X. The link is handed to the opener as one argument of a
// spawned program, never through a shell. Tests replace the launcher with a
// recording one.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"

namespace sdk::links {

inline constexpr std::size_t kMaxLinkBytes = 2048;

// The https address to open, or nothing (with the reason in *why).
std::optional<std::string> ResolveLink(std::string_view link, std::string_view storePageBase,
                                       std::string* why = nullptr);

// Spawns `program url` (argv, PATH lookup, no shell); the child is reaped by
// a small waiter thread. False when the spawn itself failed.
bool SpawnOpener(const std::string& program, const std::string& url);

class LinkService final : public engine::EngineSystem {
 public:
  // The current engine's, added on first use; null without an engine.
  static LinkService* Get();

  std::string storePageBase = "https://play.google.com/store/apps/details?id=";
  std::string openerProgram = "xdg-open";
  // Empty: spawn openerProgram. Returns whether the link went out.
  std::function<bool(const std::string&)> launcher;

  // True when the link was resolved and handed to the launcher.
  bool Open(std::string_view link);

  // Record.
  const std::vector<std::string>& opened() const { return _opened; }
  const std::vector<std::string>& refused() const { return _refused; }

 private:
  std::vector<std::string> _opened;
  std::vector<std::string> _refused;
};

// Opens through the current engine's service; false without one.
bool OpenURL(std::string_view link);

}  // namespace sdk::links
