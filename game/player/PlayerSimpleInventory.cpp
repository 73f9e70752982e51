/*
 * Keeps the carried items in one vector, in the order they were added, with no two sharing an id.
 * Adding and both ways of removing go through the same linear lookup by id.
 */
#include "game/player/PlayerSimpleInventory.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Singleton.h"
#include "game/common/GameLog.h"

namespace frostrail {

engine::Ref<PlayerSimpleInventory> PlayerSimpleInventory::instance;

void PlayerSimpleInventory::Awake() { engine::ClaimFirst(instance, this); }

void PlayerSimpleInventory::AddItemToInventory(ItemPtr item) {
  if (!item) return;
  if (IsItemInInventory(item->itemUniqueID)) {
    GameLog::LogError("ERROR: Item ID is already in Inventory!");
    return;
  }
  _inventoryItems.push_back(std::move(item));
}

bool PlayerSimpleInventory::IsItemInInventory(std::string_view id) const {
  return CheckIfItemInInventory(id) != nullptr;
}

ItemPtr PlayerSimpleInventory::CheckIfItemInInventory(std::string_view id) const {
  for (const auto& item : _inventoryItems) {
    // Dereferenced without a check, which relies on AddItemToInventory having turned null items
    // away.
    if (item->itemUniqueID == id) return item;
  }
  return nullptr;
}

void PlayerSimpleInventory::removeItemFromInventory(const ItemPtr& item) {
  if (!item || !IsItemInInventory(item->itemUniqueID)) {
    GameLog::LogError("ERROR: Item ID Is Not EXISTING IN Inventory and you want to remove it...!");
    return;
  }
  // The check above goes by id but this erase compares pointers, so the caller must pass the very
  // record that was added.
  std::erase(_inventoryItems, item);
}

void PlayerSimpleInventory::removeItemFromInventory(std::string_view id) {
  // An unknown id arrives in the other overload as null, which logs the error and changes nothing.
  removeItemFromInventory(CheckIfItemInInventory(id));
}

void PlayerSimpleInventory::DumpState(nlohmann::json& out) const {
  auto& ids = out["items"] = nlohmann::json::array();
  for (const auto& item : _inventoryItems) ids.push_back(item->itemUniqueID);
}

}  // namespace frostrail
