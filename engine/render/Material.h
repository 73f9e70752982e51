#pragma once
// Surface look shared by every renderer that points at it: switching the
// emission keyword on a shared material lights all of them, which is how an
// item's hover highlight works.
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

inline constexpr const char* kEmissionKeyword = "_EMISSION";

enum class BlendMode { Opaque, Transparent, Additive };

class Material {
 public:
  Material() = default;
  explicit Material(const Vec4& color, std::string name = {}) : color(color), name(std::move(name)) {}
  static std::shared_ptr<Material> Create(const Vec4& color, std::string name = {}) {
    return std::make_shared<Material>(color, std::move(name));
  }

  Vec4 color{1, 1, 1, 1};
  Vec3 emissionColor{0, 0, 0};  // added when the emission keyword is on
  std::string name;
  BlendMode blend = BlendMode::Opaque;
  bool unlit = false;       // colour as is: no sun, ambient or fog-free look
  bool doubleSided = false;
  // Drawn last, over walls and roofs, and free of fog: objective markers seen
  // from wherever the player stands.
  bool overlay = false;

  void EnableKeyword(std::string_view k) { _keywords.emplace(k); }
  void DisableKeyword(std::string_view k) {
    auto it = _keywords.find(k);
    if (it != _keywords.end()) _keywords.erase(it);
  }
  bool IsKeywordEnabled(std::string_view k) const { return _keywords.find(k) != _keywords.end(); }
  void SetEmission(bool on) { on ? EnableKeyword(kEmissionKeyword) : DisableKeyword(kEmissionKeyword); }
  bool emissionEnabled() const { return IsKeywordEnabled(kEmissionKeyword); }

 private:
  std::set<std::string, std::less<>> _keywords;
};

}  // namespace engine
