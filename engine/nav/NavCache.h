#pragma once
// The baked navigation mesh on disk, so a map is baked once per version.
// A file holds the mesh parameters and every tile's Detour data, under the
// key of what it was baked from and a checksum of the whole, so a file from
// another map version, or one cut short or damaged, is never loaded.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <recastnavigation/DetourNavMesh.h>

namespace engine {

struct NavBakeKey {
  std::uint64_t lo = 0, hi = 0;
  bool operator==(const NavBakeKey&) const = default;
};

// Streams the bake's input into its key.
class NavKeyHasher {
 public:
  NavKeyHasher();
  ~NavKeyHasher();
  NavKeyHasher(const NavKeyHasher&) = delete;
  void Add(const void* data, std::size_t bytes);
  template <class T>
  void Add(const T& value) {
    Add(&value, sizeof value);
  }
  template <class T>
  void AddVector(const std::vector<T>& v) {
    Add(v.size());
    if (!v.empty()) Add(v.data(), v.size() * sizeof(T));
  }
  NavBakeKey Finish() const;

 private:
  void* _state;
};

struct NavBakedTile {
  std::vector<unsigned char> data;  // as made by dtCreateNavMeshData
};

struct NavBake {
  dtNavMeshParams params{};
  std::vector<NavBakedTile> tiles;
};

std::string EncodeNavBake(const NavBakeKey& key, const NavBake& bake);
// Nothing (with the reason in *why) unless the bytes are a whole file of this
// format, for this key, with a matching checksum.
std::optional<NavBake> DecodeNavBake(std::string_view bytes, const NavBakeKey& key, std::string* why);

}  // namespace engine
