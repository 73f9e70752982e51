#include "engine/core/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {
bool WriteAll(int fd, std::string_view data) {
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}
}  // namespace

bool AtomicWriteFile(const fs::path& path, std::string_view data, std::string* error) {
  auto fail = [&](const char* what) {
    if (error) *error = std::string(what) + ": " + std::strerror(errno);
    return false;
  };
  fs::path dir = path.parent_path();
  std::string hidden = ".";  // built in steps: g++ 12 warns falsely on "." + string&&
  hidden += path.filename().string();
  hidden += ".XXXXXX";
  std::string tmpl = (dir / hidden).string();
  int fd = ::mkstemp(tmpl.data());
  if (fd < 0) return fail("cannot create temporary file");
  bool ok = WriteAll(fd, data) && ::fsync(fd) == 0;
  int savedErrno = errno;
  ::close(fd);
  if (!ok) {
    ::unlink(tmpl.c_str());
    errno = savedErrno;
    return fail("cannot write temporary file");
  }
  if (::rename(tmpl.c_str(), path.c_str()) != 0) {
    savedErrno = errno;
    ::unlink(tmpl.c_str());
    errno = savedErrno;
    return fail("cannot replace file");
  }
  // The rename itself must reach the disk too.
  int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

std::optional<std::string> ReadWholeFile(const fs::path& path, std::size_t maxBytes, std::string* error) {
  auto fail = [&](std::string what) -> std::optional<std::string> {
    if (error) *error = std::move(what);
    return std::nullopt;
  };
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return fail(std::string("cannot open: ") + std::strerror(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail("not a regular file");
  }
  if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
    ::close(fd);
    return fail("larger than " + std::to_string(maxBytes) + " bytes");
  }
  std::string data;
  data.resize(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  // The file may grow while read: never read past the limit.
  for (;;) {
    if (got == data.size()) {
      if (data.size() >= maxBytes) {
        char probe;
        ssize_t n = ::read(fd, &probe, 1);
        if (n == 0) break;
        ::close(fd);
        return fail(n < 0 ? std::string("read error: ") + std::strerror(errno)
                          : "larger than " + std::to_string(maxBytes) + " bytes");
      }
      data.resize(std::min(maxBytes, std::max<std::size_t>(data.size() * 2, 4096)));
    }
    ssize_t n = ::read(fd, data.data() + got, data.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      ::close(fd);
      return fail(std::string("read error: ") + std::strerror(e));
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  data.resize(got);
  return data;
}

fs::path DefaultDataFolder() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x && fs::path(x).is_absolute()) {
    return fs::path(x) / "frostrail";
  }
  const char* home = std::getenv("HOME");
  return fs::path(home && *home ? home : "/tmp") / ".local" / "share" / "frostrail";
}

fs::path DefaultConfigFolder() {
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x && fs::path(x).is_absolute()) {
    return fs::path(x) / "frostrail";
  }
  const char* home = std::getenv("HOME");
  return fs::path(home && *home ? home : "/tmp") / ".config" / "frostrail";
}

DataFolder::DataFolder(fs::path root) : _root(std::move(root)) {
  std::error_code ec;
  fs::create_directories(_root, ec);
  _usable = fs::is_directory(_root, ec) && ::access(_root.c_str(), R_OK | W_OK | X_OK) == 0;
  if (!_usable) {
    Log::Error("data folder ", _root.string(), " is not usable; progress will not be saved this run");
  } else {
    _root = fs::canonical(_root, ec);
  }
}

std::optional<fs::path> DataFolder::Resolve(std::string_view name) const {
  if (name.empty() || name.find('\0') != std::string_view::npos) return std::nullopt;
  fs::path rel(name);
  if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) return std::nullopt;
  for (const auto& part : rel) {
    if (part == ".." || part == ".") return std::nullopt;
  }
  fs::path full = _root / rel;
  // A link inside the folder, at any level including the name itself, must not lead out of it.
  std::error_code ec;
  fs::path real = fs::weakly_canonical(full, ec);
  if (ec) return std::nullopt;
  auto [r, p] = std::mismatch(_root.begin(), _root.end(), real.begin(), real.end());
  if (r != _root.end()) return std::nullopt;
  return full;
}

bool DataFolder::Exists(std::string_view name) const {
  auto p = Resolve(name);
  std::error_code ec;
  return p && fs::is_regular_file(*p, ec);
}

std::optional<std::string> DataFolder::Read(std::string_view name) const {
  auto p = Resolve(name);
  if (!p) {
    Log::Error("refused to read '", name, "': outside the data folder");
    return std::nullopt;
  }
  return ReadWholeFile(*p);
}

bool DataFolder::Write(std::string_view name, std::string_view data) const {
  auto p = Resolve(name);
  if (!p) {
    Log::Error("refused to write '", name, "': outside the data folder");
    return false;
  }
  std::error_code ec;
  fs::create_directories(p->parent_path(), ec);
  std::string err;
  if (!AtomicWriteFile(*p, data, &err)) {
    Log::Error("cannot write ", p->string(), ": ", err);
    return false;
  }
  return true;
}

bool DataFolder::Delete(std::string_view name) const {
  auto p = Resolve(name);
  if (!p) return false;
  std::error_code ec;
  return fs::remove(*p, ec);
}

// Facade on the current engine's data folder.
namespace {
const DataFolder* F() {
  Engine* e = Engine::Current();
  return e ? &e->files() : nullptr;
}
}  // namespace

const std::filesystem::path& Files::persistentDataPath() {
  static const std::filesystem::path none;
  return F() ? F()->root() : none;
}
bool Files::Exists(std::string_view n) { return F() && F()->Exists(n); }
std::optional<std::string> Files::Read(std::string_view n) { return F() ? F()->Read(n) : std::nullopt; }
bool Files::Write(std::string_view n, std::string_view d) { return F() && F()->Write(n, d); }
bool Files::Delete(std::string_view n) { return F() && F()->Delete(n); }

}  // namespace engine
