/*
 * Replaces, reads, appends and links files with plain system calls, and ties named access to one
 * data folder. The DataFolder methods pass each name through Resolve, which gives a path under
 * _root or a reason for refusing, and then hand that path to the free functions. New content is
 * prepared under a temporary name in the target's folder and renamed into place, so an interrupted
 * write leaves the old file whole and at most a stray file for RemoveInterruptedWrites.
 * DataFolderLock marks the folder as held by one process. The Files functions forward to the
 * current engine's folder and report failure or emptiness when there is no engine.
 */
#include "engine/core/Files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {
// One write may take fewer bytes than asked: if the first takes 6 of 10, the next starts at byte 6
// with 4 left. On false, part of the data may already be written and errno tells why.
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

namespace {
// ".<name>.XXXXXX" beside the file: hidden, and recognisable after a crash.
std::string TempTemplate(const fs::path& path) {
  std::string hidden = ".";  // built in steps: g++ 12 warns falsely on "." + string&&
  hidden += path.filename().string();
  // mkostemp needs the six X's at the very end and replaces them. IsTempName recognises this form,
  // so the two must change together.
  hidden += ".XXXXXX";
  // The same folder as the target, because rename cannot cross file systems.
  return (path.parent_path() / hidden).string();
}

// Best effort: a folder that cannot be opened or synced is passed over, since the file itself is
// already in place.
void SyncFolder(const fs::path& dir) {
  int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}
}  // namespace

// Readers see either the whole old file or the whole new one. The data is synced before the
// rename, so that after a power cut the name does not lead to content that never reached the disk.
// The result is a new file with the owner-only mode mkostemp gives, not the mode of the file it
// replaces.
bool AtomicWriteFile(const fs::path& path, std::string_view data, std::string* error, bool sync) {
  auto fail = [&](const char* what) {
    if (error) *error = std::string(what) + ": " + std::strerror(errno);
    return false;
  };
  std::string tmpl = TempTemplate(path);
  int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd < 0) return fail("cannot create temporary file");
  bool ok = WriteAll(fd, data) && (!sync || ::fsync(fd) == 0);
  // close and unlink can change errno, so the cause is kept and put back before fail reads it.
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
  if (sync) SyncFolder(path.parent_path());
  return true;
}

// Makes `to` a second name for the same file. A later AtomicWriteFile on `from` puts a new file
// under that name, so `to` keeps the old content; an append in place would show under both.
bool KeepLinkedCopy(const fs::path& from, const fs::path& to, std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
    return false;
  };
  // A free temp name, then the link under it: link() never replaces anything.
  std::string tmpl = TempTemplate(to);
  int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd < 0) return fail("cannot create temporary name");
  ::close(fd);
  ::unlink(tmpl.c_str());
  if (::link(from.c_str(), tmpl.c_str()) == 0) {
    // rename() replaces a link at `to` itself, never what it points at.
    if (::rename(tmpl.c_str(), to.c_str()) == 0) {
      // When `to` already was this very file, rename does nothing and leaves the temp name.
      ::unlink(tmpl.c_str());
      return true;
    }
    int e = errno;
    ::unlink(tmpl.c_str());
    errno = e;
    return fail("cannot rename into place");
  }
  // These errors mean that a link cannot be made here, for instance across file systems or at the
  // link limit, and lead to the copy below. Other errors, such as a missing source, end the call.
  if (errno != EPERM && errno != EXDEV && errno != ENOTSUP && errno != EMLINK) return fail("cannot link");
  // A folder without hard links: copy instead (bounded, and written atomically).
  std::string why;
  auto text = ReadWholeFile(from, kDefaultReadLimit, &why);
  if (!text) {
    if (error) *error = "cannot copy: " + why;
    return false;
  }
  return AtomicWriteFile(to, *text, error);
}

namespace {
// ".<name>.XXXXXX", as AtomicWriteFile and KeepLinkedCopy make them.
bool IsTempName(const std::string& n) {
  // The shortest match is a one-letter name such as ".a.XXXXXX", 9 characters. In
  // ".prefs.json.a1B2c3", 18 characters long, the second dot checked is at index 11.
  if (n.size() < 9 || n[0] != '.' || n[n.size() - 7] != '.') return false;
  for (std::size_t i = n.size() - 6; i < n.size(); ++i) {
    if (!std::isalnum(static_cast<unsigned char>(n[i]))) return false;
  }
  return true;
}

// The data folder's own subfolders are one or two levels deep.
constexpr int kCleanUpDepth = 4;

// Only collects paths, so no folder changes while it is being listed. A folder that cannot be
// listed ends its own scan quietly, and the others go on.
void FindInterruptedWrites(const fs::path& dir, int depth, std::vector<fs::path>& doomed) {
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    std::error_code sec;
    // A link to a folder is not one: what it points at is never looked into.
    auto st = fs::symlink_status(p, sec);
    if (sec) continue;
    if (fs::is_directory(st)) {
      if (depth > 0) FindInterruptedWrites(p, depth - 1, doomed);
      continue;
    }
    if (IsTempName(p.filename().string())) doomed.push_back(p);
  }
}
}  // namespace

// Looks in dir and up to four levels of folders below it. Call it only while nobody else writes
// there, as a temporary file still in use looks the same as an abandoned one.
std::size_t RemoveInterruptedWrites(const fs::path& dir) {
  std::vector<fs::path> doomed;
  FindInterruptedWrites(dir, kCleanUpDepth, doomed);
  std::size_t removed = 0;
  for (const fs::path& p : doomed) {
    if (::unlink(p.c_str()) == 0) ++removed;
  }
  if (removed > 0) Log::Info("removed ", removed, " temporary files left by interrupted writes in ", dir.string());
  return removed;
}

std::optional<std::string> ReadWholeFile(const fs::path& path, std::size_t maxBytes, std::string* error,
                                         FileLinks links) {
  auto fail = [&](std::string what) -> std::optional<std::string> {
    if (error) *error = std::move(what);
    return std::nullopt;
  };
  const int noFollow = links == FileLinks::Refuse ? O_NOFOLLOW : 0;
  // O_NONBLOCK keeps the open from waiting on a named pipe without a writer; the check for a
  // regular file then turns the pipe away. O_NOFOLLOW concerns only the last part of the path.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | noFollow);
  if (fd < 0) {
    if (errno == ELOOP && noFollow) return fail("a link, not followed");
    return fail(std::string("cannot open: ") + std::strerror(errno));
  }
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
    // A full buffer either grows or, at the limit, is probed for one more byte. With a limit of
    // 1000, a 100-byte file fills its buffer, the buffer grows to 1000, and the next read returns
    // 0. A file of exactly 1000 bytes passes because the probe finds the end.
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
  // Cuts off the unused room left by growing the buffer.
  data.resize(got);
  return data;
}

// The descriptor must be open for reading and appending. On failure the file is cut back to its
// earlier length, so a caller normally finds either all the lines or none.
bool AppendWholeLines(int fd, std::string_view lines, std::string* error) {
  auto fail = [&](const char* what) {
    if (error) *error = std::string(what) + ": " + std::strerror(errno);
    return false;
  };
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail("cannot look at the file");
  // Also the length to cut back to, which holds only while there is one writer: lines added by
  // another in the meantime would be cut too.
  const off_t start = st.st_size;
  std::string text;
  // Starts as a newline so that an empty file gets no blank first line.
  char last = '\n';
  // A line cut off earlier (a crash mid-write) is ended, so the next one stays its own.
  if (start > 0 && ::pread(fd, &last, 1, start - 1) != 1) return fail("cannot read the file's end");
  // Appending "c\n" to a file holding "a\nb" gives "a\nb\nc\n".
  if (last != '\n') text.push_back('\n');
  text.append(lines);
  if (!WriteAll(fd, text)) {
    const int e = errno;
    // Never leave half a line for the next append to be glued to.
    if (::ftruncate(fd, start) != 0) {
      errno = e;
      return fail("cannot write, nor cut the file back");
    }
    errno = e;
    return fail("cannot write");
  }
  return true;
}

namespace {
// HOME, else the password database; empty when neither names one.
fs::path HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home && fs::path(home).is_absolute()) return home;
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf returns -1 when it has no fixed size to suggest, and 16384 is used then.
  std::vector<char> buf(size > 0 ? static_cast<std::size_t>(size) : 16384);
  struct passwd pw {};
  struct passwd* found = nullptr;
  // ERANGE means the entry did not fit, so the buffer doubles until it reaches 1 MiB. The strings
  // in pw point into buf, which is why the folder is returned as a path of its own.
  while (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == ERANGE && buf.size() < (1u << 20)) {
    buf.resize(buf.size() * 2);
  }
  if (found && found->pw_dir && *found->pw_dir && fs::path(found->pw_dir).is_absolute()) return found->pw_dir;
  return {};
}

fs::path XdgFolder(const char* variable, const char* underHome) {
  // An unset, empty or relative value is passed over, as a relative one would depend on the folder
  // the game was started from.
  if (const char* x = std::getenv(variable); x && *x && fs::path(x).is_absolute()) return fs::path(x) / "frostrail";
  fs::path home = HomeFolder();
  if (home.empty()) {
    Log::Error("no home folder (HOME is unset and the user has none): set ", variable,
               " or pass --data-dir; nothing will be saved");
    return {};
  }
  return home / underHome / "frostrail";
}
}  // namespace

fs::path DefaultDataFolder() { return XdgFolder("XDG_DATA_HOME", ".local/share"); }

fs::path DefaultConfigFolder() { return XdgFolder("XDG_CONFIG_HOME", ".config"); }

// A null result with a holder means another process has the folder; without one, the lock could
// not be tried or failed for another reason. The kernel drops the lock when the process ends, even
// in a crash, so a leftover .lock file blocks nobody.
std::unique_ptr<DataFolderLock> DataFolderLock::Acquire(const fs::path& dir, std::string* holder) {
  if (holder) holder->clear();
  const fs::path file = dir / ".lock";
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    Log::Warning("cannot open ", file.string(), ": ", std::strerror(errno));
    return nullptr;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int e = errno;
    if (e != EWOULDBLOCK) {
      Log::Warning("cannot lock ", file.string(), ": ", std::strerror(e));
    } else if (holder) {
      char buf[32] = {};
      ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
      // The holder may not have written its number yet. The fallback text below keeps *holder
      // non-empty, which is how the Engine constructor tells a held folder from one that cannot be
      // locked.
      std::string pid = n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
      while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
      *holder = pid.empty() ? std::string("another process") : "process " + pid;
    }
    ::close(fd);
    return nullptr;
  }
  // Who holds it, for the message a second game shows.
  const std::string me = std::to_string(::getpid()) + "\n";
  // Emptied first, since "678\n" written over "12345\n" would leave "678\n5\n". A failure is
  // ignored because the number is only for display and the lock is already held.
  if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, me.data(), me.size(), 0);
  return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd));
}

// Closing releases the lock. The file stays, because after a removal two processes could each lock
// a different file of the same name.
DataFolderLock::~DataFolderLock() { ::close(_fd); }

DataFolder::DataFolder(fs::path root) : _root(std::move(root)) {
  if (_root.empty()) return;  // no home folder: logged where that was found
  std::error_code ec;
  fs::create_directories(_root, ec);
  // Listing needs read permission and reaching the files inside needs execute. A folder that
  // passes here but not the write test below can still be read, and the engine then makes its
  // preferences read-only.
  _readable = fs::is_directory(_root, ec) && ::access(_root.c_str(), R_OK | X_OK) == 0;
  _usable = _readable && ::access(_root.c_str(), W_OK) == 0;
  if (!_readable) {
    Log::Error("data folder ", _root.string(), " is not usable; progress will not be saved this run");
  } else {
    // Links on the way to the folder itself are settled once here, so Resolve has to look only at
    // the parts below it.
    _root = fs::canonical(_root, ec);
  }
}

// Judges the name as text first, then looks at each existing part on disk. "saves/a.json" passes,
// while "../a", "/a" and "saves/" are refused. The answer describes the moment of the call; Read
// and AppendLines also open without following a link at the last part.
std::optional<fs::path> DataFolder::Resolve(std::string_view name, std::string* why) const {
  auto refuse = [&](std::string reason) -> std::optional<fs::path> {
    if (why) *why = std::move(reason);
    return std::nullopt;
  };
  if (!_readable) return refuse("there is no usable data folder");
  // System calls end a name at the first NUL, so they would act on a shorter name than the one
  // given.
  if (name.empty() || name.find('\0') != std::string_view::npos) return refuse("not a file name");
  fs::path rel(name);
  if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) return refuse("outside the data folder");
  for (const auto& part : rel) {
    // An empty part is a trailing slash, which would follow a link at the name before it.
    if (part == ".." || part == "." || part.empty()) return refuse("outside the data folder");
  }
  // No link at any level, whether it leads out of the folder or back into it.
  fs::path at = _root;
  for (const auto& part : rel) {
    at /= part;
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0) {
      // Nothing can exist below a missing part, so there are no further links to look for.
      if (errno == ENOENT) break;  // the rest is made when written
      return refuse(std::string("cannot look at it: ") + std::strerror(errno));
    }
    if (S_ISLNK(st.st_mode)) {
      std::string reason = "'";  // in steps: g++ 12 warns falsely on "'" + string&&
      reason += part.string();
      reason += "' is a link, which is not followed";
      return refuse(std::move(reason));
    }
  }
  return _root / rel;
}

bool DataFolder::Exists(std::string_view name) const {
  auto p = Resolve(name);
  std::error_code ec;
  // A refused name, a folder and a missing file all give false, without a log line.
  return p && fs::is_regular_file(*p, ec);
}

std::optional<std::string> DataFolder::Read(std::string_view name, std::size_t maxBytes) const {
  std::string why;
  auto p = Resolve(name, &why);
  if (!p) {
    Log::Error("refused to read '", name, "': ", why);
    return std::nullopt;
  }
  // The reason is dropped, so a missing or oversized file gives an empty result without a log
  // line; only refused names are logged above.
  return ReadWholeFile(*p, maxBytes, nullptr, FileLinks::Refuse);
}

bool DataFolder::Write(std::string_view name, std::string_view data) const {
  std::string why;
  auto p = Resolve(name, &why);
  if (!p) {
    Log::Error("refused to write '", name, "': ", why);
    return false;
  }
  std::error_code ec;
  // Its error is not checked, because without the folder the write below fails and reports the
  // cause.
  fs::create_directories(p->parent_path(), ec);
  std::string err;
  if (!AtomicWriteFile(*p, data, &err)) {
    Log::Error("cannot write ", p->string(), ": ", err);
    return false;
  }
  return true;
}

bool DataFolder::Delete(std::string_view name) const {
  std::string why;
  auto p = Resolve(name, &why);
  if (!p) {
    Log::Error("refused to delete '", name, "': ", why);
    return false;
  }
  // Removes files only, and a name that does not exist gives false.
  return ::unlink(p->c_str()) == 0;
}

// Adds to the file in place, unlike Write. It logs nothing itself and hands the reason to `error`.
bool DataFolder::AppendLines(std::string_view name, std::string_view lines, bool sync, std::string* error) const {
  std::string why;
  auto p = Resolve(name, &why);
  if (!p) {
    if (error) *error = "refused: " + why;
    return false;
  }
  std::error_code ec;
  fs::create_directories(p->parent_path(), ec);
  // Opened for reading too, because AppendWholeLines looks at the last byte.
  const int fd = ::open(p->c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    if (error) *error = errno == ELOOP ? std::string("refused: a link, which is not followed")
                                       : std::string("cannot open: ") + std::strerror(errno);
    return false;
  }
  bool ok = AppendWholeLines(fd, lines, error);
  // After a failed sync the lines are already in the file, so a caller that tries again may add
  // them twice.
  if (ok && sync && ::fsync(fd) != 0) {
    if (error) *error = std::string("cannot sync: ") + std::strerror(errno);
    ok = false;
  }
  ::close(fd);
  return ok;
}

bool DataFolder::KeepCopy(std::string_view name, std::string_view copyName) const {
  std::string why;
  auto from = Resolve(name, &why);
  // Skipped when the first name is refused, so `why` keeps the reason for the name that failed.
  auto to = from ? Resolve(copyName, &why) : std::nullopt;
  std::string err;
  if (!from || !to || !KeepLinkedCopy(*from, *to, &err)) {
    Log::Error("cannot keep a copy of '", name, "' as '", copyName, "': ", from && to ? err : why);
    return false;
  }
  return true;
}

// Facade on the current engine's data folder.
namespace {
// Looked up on each call, because the current engine changes as engines are made and destroyed.
const DataFolder* F() {
  Engine* e = Engine::Current();
  return e ? &e->files() : nullptr;
}
}  // namespace

const std::filesystem::path& Files::persistentDataPath() {
  // A static, so the returned reference stays valid when there is no engine.
  static const std::filesystem::path none;
  return F() ? F()->root() : none;
}
bool Files::Exists(std::string_view n) { return F() && F()->Exists(n); }
std::optional<std::string> Files::Read(std::string_view n) { return F() ? F()->Read(n) : std::nullopt; }
bool Files::Write(std::string_view n, std::string_view d) { return F() && F()->Write(n, d); }
bool Files::Delete(std::string_view n) { return F() && F()->Delete(n); }
bool Files::KeepCopy(std::string_view n, std::string_view c) { return F() && F()->KeepCopy(n, c); }
// Returns a copy that can outlive the engine; the lock stays with the engine and is not part of
// it.
DataFolder Files::Folder() { return F() ? *F() : DataFolder(fs::path()); }

}  // namespace engine
