#pragma once
// A keyed story item (keys, boxes, bombs). Shared between the pickup that
// carried it and the inventory, so either can go first without the other
// holding a dangling record.
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace frostrail {

struct Item {
  std::string itemName;
  std::string itemUniqueID;
  bool destroyOnPickUp = false;
  engine::Vec3 hiddenitemPos{0, -10, 0};
  engine::Ref<engine::GameObject> itemTR;
};

using ItemPtr = std::shared_ptr<Item>;

inline ItemPtr MakeItem(std::string name, std::string id, bool destroyOnPickUp = false) {
  auto item = std::make_shared<Item>();
  item->itemName = std::move(name);
  item->itemUniqueID = std::move(id);
  item->destroyOnPickUp = destroyOnPickUp;
  return item;
}

}  // namespace frostrail
