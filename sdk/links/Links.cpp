/*
 * Turns a link into an https address and passes it to a separate opener program. OpenURL finds the
 * current engine's LinkService; its Open has ResolveLink check the link, then calls the launcher
 * or, without one, SpawnOpener. A refused link stops before either, with the reason carried back
 * in a string, and the service records what it sent and what it refused.
 */
#include "sdk/links/Links.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "engine/core/Log.h"

extern char** environ;

namespace sdk::links {

namespace {
constexpr std::string_view kStorePrefix = "market://details?id=";

bool Refuse(std::string* why, const char* reason) {
  if (why) *why = reason;
  return false;
}

bool Clean(std::string_view s, std::string* why) {
  // Unsigned, so that bytes from 0x80 up, as in UTF-8 text, do not turn negative and fall under
  // 0x20.
  for (unsigned char c : s) {
    if (c < 0x20 || c == 0x7f) return Refuse(why, "control character");
    if (c == ' ') return Refuse(why, "space");
  }
  return true;
}

// "https://" and a host before any path: no user info, nothing empty.
bool HttpsWithHost(std::string_view s, std::string* why) {
  constexpr std::string_view scheme = "https://";
  if (s.size() < scheme.size() || s.substr(0, scheme.size()) != scheme) return Refuse(why, "not https");
  std::string_view rest = s.substr(scheme.size());
  std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
  if (host.empty()) return Refuse(why, "no host");
  if (host.find('@') != std::string_view::npos) return Refuse(why, "user info in the address");
  return true;
}

bool StoreIdAllowed(std::string_view id) {
  if (id.empty() || id.size() > 256) return false;
  for (char c : id) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
    if (!ok) return false;
  }
  return true;
}
}  // namespace

std::optional<std::string> ResolveLink(std::string_view link, std::string_view storePageBase, std::string* why) {
  // The comma drops Refuse's false once the reason is stored, and nullopt is returned.
  if (link.empty()) return Refuse(why, "empty"), std::nullopt;
  if (link.size() > kMaxLinkBytes) return Refuse(why, "longer than 2 KiB"), std::nullopt;
  if (!Clean(link, why)) return std::nullopt;
  if (link.substr(0, std::min(link.size(), kStorePrefix.size())) == kStorePrefix) {
    std::string_view id = link.substr(kStorePrefix.size());
    // Checked before joining, as an '&' or '#' in the identifier would change the rest of the
    // store address.
    if (!StoreIdAllowed(id)) return Refuse(why, "not an application identifier"), std::nullopt;
    std::string page = std::string(storePageBase) + std::string(id);
    if (!HttpsWithHost(page, why)) return std::nullopt;
    return page;
  }
  if (!HttpsWithHost(link, why)) return std::nullopt;
  return std::string(link);
}

bool SpawnOpener(const std::string& program, const std::string& url) {
  std::string arg0 = program;
  std::string arg1 = url;
  char* argv[] = {arg0.data(), arg1.data(), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (rc != 0) {
    // posix_spawnp returns its error number, so rc is read here and not errno.
    engine::Log::Error("links: cannot start ", program, ": ", std::strerror(rc));
    return false;
  }
  // The opener may linger (a browser starting); nothing waits for it on the frame.
  std::thread([pid] {
    // A signal can cut the wait short, so it starts again; an ended child nobody waits for stays a
    // zombie.
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

LinkService* LinkService::Get() {
  engine::Engine* e = engine::Engine::Current();
  return e ? &e->GetOrAddSystem<LinkService>() : nullptr;
}

bool LinkService::Open(std::string_view link) {
  std::string why;
  auto url = ResolveLink(link, storePageBase, &why);
  if (!url) {
    // The link itself may be hostile or huge: its length only.
    engine::Log::Warning("links: refused a link of ", link.size(), " bytes (", why, ")");
    _refused.emplace_back(link.substr(0, std::min<std::size_t>(link.size(), kMaxLinkBytes)));
    return false;
  }
  const bool sent = launcher ? launcher(*url) : SpawnOpener(openerProgram, *url);
  // A link that resolved but could not be sent goes in neither list.
  if (sent) _opened.push_back(*url);
  return sent;
}

bool OpenURL(std::string_view link) {
  LinkService* s = LinkService::Get();
  return s && s->Open(link);
}

}  // namespace sdk::links
