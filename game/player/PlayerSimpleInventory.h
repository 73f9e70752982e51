#pragma once
// What the player carries. Held in memory only: a scene load starts it empty
// and the director gives back what a restored checkpoint implies.
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/player/Item.h"

namespace frostrail {

class PlayerSimpleInventory : public engine::Component {
 public:
  static engine::Ref<PlayerSimpleInventory> instance;

  void Awake() override;

  void AddItemToInventory(ItemPtr item);
  bool IsItemInInventory(std::string_view itemUniqueID) const;
  ItemPtr CheckIfItemInInventory(std::string_view itemUniqueID) const;
  // By identity: another record with a carried id removes nothing.
  void removeItemFromInventory(const ItemPtr& item);
  void removeItemFromInventory(std::string_view itemUniqueID);

  const std::vector<ItemPtr>& inventoryItems() const { return _inventoryItems; }
  void DumpState(nlohmann::json& out) const override;

 private:
  std::vector<ItemPtr> _inventoryItems;
};

}  // namespace frostrail
