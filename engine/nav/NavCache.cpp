/*
 * Turns a navigation mesh bake into one byte string and back, tied to a 128-bit key hashed from
 * whatever the bake depends on. The key from NavKeyHasher is written into the header by
 * EncodeNavBake(), and DecodeNavBake() accepts the bytes only if the caller's key matches. The
 * layout is magic, version, key, mesh parameters, tile count, each tile as size and data, then a
 * checksum; writer and reader must keep the same order.
 */
#include "engine/nav/NavCache.h"

#include <cstring>

#include <xxhash.h>

namespace engine {

namespace {

constexpr char kMagic[8] = {'F', 'R', 'N', 'A', 'V', 'M', 'S', 'H'};
// Bump when the bake itself changes (settings mapping, filters), so old files rebuild.
constexpr std::uint32_t kFormatVersion = 1;
constexpr std::size_t kChecksumBytes = 16;

void Put(std::string& out, const void* p, std::size_t n) { out.append(static_cast<const char*>(p), n); }

// Writes the value's raw memory, so T must be a plain type without pointers, and the bytes follow
// this machine's layout.
template <class T>
void Put(std::string& out, const T& v) {
  Put(out, &v, sizeof v);
}

struct Reader {
  std::string_view in;
  std::size_t at = 0;
  bool Take(void* p, std::size_t n) {
    // `at` never passes the end, so the subtraction cannot wrap, whereas `at + n` could for a huge
    // `n`.
    if (in.size() - at < n) return false;
    std::memcpy(p, in.data() + at, n);
    at += n;
    return true;
  }
  template <class T>
  bool Take(T* v) {
    return Take(v, sizeof *v);
  }
};

XXH128_hash_t Checksum(std::string_view bytes) { return XXH3_128bits(bytes.data(), bytes.size()); }

}  // namespace

NavKeyHasher::NavKeyHasher() : _state(XXH3_createState()) {
  XXH3_128bits_reset(static_cast<XXH3_state_t*>(_state));
  // Detour's tile layout and this file's format are part of what a bake depends on.
  const std::uint32_t versions[] = {kFormatVersion, DT_NAVMESH_VERSION, static_cast<std::uint32_t>(sizeof(void*))};
  Add(versions, sizeof versions);
}

NavKeyHasher::~NavKeyHasher() { XXH3_freeState(static_cast<XXH3_state_t*>(_state)); }

// Only content and order count, not how it is split: 2 bytes and then 3 hash like the same 5 in
// one call.
void NavKeyHasher::Add(const void* data, std::size_t bytes) {
  XXH3_128bits_update(static_cast<XXH3_state_t*>(_state), data, bytes);
}

// Taking the digest leaves the state as it was, so more data can still be added afterwards.
NavBakeKey NavKeyHasher::Finish() const {
  const XXH128_hash_t h = XXH3_128bits_digest(static_cast<XXH3_state_t*>(_state));
  return {h.low64, h.high64};
}

std::string EncodeNavBake(const NavBakeKey& key, const NavBake& bake) {
  std::string out;
  std::size_t total = 0;
  for (const NavBakedTile& t : bake.tiles) total += t.data.size() + sizeof(std::uint32_t);
  out.reserve(total + 128);
  Put(out, kMagic, sizeof kMagic);
  Put(out, kFormatVersion);
  Put(out, key.lo);
  Put(out, key.hi);
  Put(out, bake.params);
  Put(out, static_cast<std::uint32_t>(bake.tiles.size()));
  for (const NavBakedTile& t : bake.tiles) {
    Put(out, static_cast<std::uint32_t>(t.data.size()));
    Put(out, t.data.data(), t.data.size());
  }
  // Covers everything written so far, so it has to come last.
  const XXH128_hash_t sum = Checksum(out);
  Put(out, sum.low64);
  Put(out, sum.high64);
  return out;
}

std::optional<NavBake> DecodeNavBake(std::string_view bytes, const NavBakeKey& key, std::string* why) {
  auto fail = [&](const char* reason) -> std::optional<NavBake> {
    if (why) *why = reason;
    return std::nullopt;
  };
  if (bytes.size() < sizeof kMagic + kChecksumBytes) return fail("too short");
  const std::string_view body = bytes.substr(0, bytes.size() - kChecksumBytes);
  XXH128_hash_t stored;
  std::memcpy(&stored.low64, bytes.data() + body.size(), 8);
  std::memcpy(&stored.high64, bytes.data() + body.size() + 8, 8);
  // Checked before any field is read, so damage is reported as such and not as a wrong key or
  // version.
  if (!XXH128_isEqual(stored, Checksum(body))) return fail("checksum mismatch (damaged or cut short)");
  Reader r{body};
  char magic[sizeof kMagic];
  std::uint32_t version = 0;
  NavBakeKey fileKey;
  if (!r.Take(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof magic) != 0) return fail("not a mesh file");
  if (!r.Take(&version) || version != kFormatVersion) return fail("another format version");
  if (!r.Take(&fileKey.lo) || !r.Take(&fileKey.hi)) return fail("no key");
  if (!(fileKey == key)) return fail("baked from other map data or settings");
  NavBake bake;
  std::uint32_t count = 0;
  if (!r.Take(&bake.params) || !r.Take(&count)) return fail("no header");
  // A negative `maxTiles` turns into a huge unsigned number and would pass the first test; the
  // second one catches it.
  if (count > static_cast<std::uint32_t>(bake.params.maxTiles) || bake.params.maxTiles <= 0) {
    return fail("more tiles than the mesh holds");
  }
  bake.tiles.resize(count);
  for (NavBakedTile& t : bake.tiles) {
    std::uint32_t size = 0;
    // Checked before the resize, so a bad size cannot ask for more memory than the bytes left, and
    // the Take() below has enough to read.
    if (!r.Take(&size) || size > body.size() - r.at) return fail("tile cut short");
    t.data.resize(size);
    r.Take(t.data.data(), size);
  }
  if (r.at != body.size()) return fail("trailing bytes");
  return bake;
}

}  // namespace engine
