#pragma once
// A weapon's data: the damage of one hit for each train damage level.
#include <algorithm>
#include <string>
#include <vector>

namespace frostrail {

struct TrainWeaponScriptableObject {
  std::string weaponName;  // for the people editing the data
  // Entry k - 1: one hit's damage at train damage level k (levels 1..10).
  std::vector<float> _weaponDamagerPerHitPerTrainLevel;

  // One hit at a damage level; a level outside the table reads its nearest
  // entry, and an empty table does no damage.
  float DamagePerHitAtLevel(int trainDamageLevel) const {
    const auto& t = _weaponDamagerPerHitPerTrainLevel;
    if (t.empty()) return 0.0f;
    const int last = static_cast<int>(t.size()) - 1;
    return t[static_cast<std::size_t>(std::clamp(trainDamageLevel - 1, 0, last))];
  }
};

}  // namespace frostrail
