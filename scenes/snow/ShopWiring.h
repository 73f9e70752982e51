#pragma once
// The train's upgrade shop wired to its panel in one call, as "Snow_Scene"
// and the shop's test world build it: each stat's words, gauge and button,
// the free-plates button and its wait, and who opens and closes it.
#include <vector>

namespace engine {
class GameObject;
class UIButton;
class UIImage;
class UISlider;
class UIText;
}  // namespace engine

namespace frostrail {
class GameplayManager;
class MonsterTrainAIController;
class PanelShownRelay;
class SteamTrainController;
class TrainUpgradesUIManager;
}  // namespace frostrail

namespace scenes {

// One row of the shop: its level (the health: its counter), its gauge, the
// upgrade's price on its button, and what a click flashes.
struct ShopStat {
  engine::UIText* current = nullptr;
  engine::UISlider* gauge = nullptr;
  engine::UIText* upgrade = nullptr;  // the next level's price; the repair's is fixed
  engine::UIButton* button = nullptr;
  std::vector<engine::UIImage*> flashImages{};
  std::vector<engine::UIText*> flashTexts{};
};

struct ShopWorld {
  frostrail::SteamTrainController* train = nullptr;
  frostrail::GameplayManager* director = nullptr;
  engine::GameObject* panel = nullptr;
  // Tells the shop when its panel is shown and hidden.
  frostrail::PanelShownRelay* relay = nullptr;
  engine::UIText* plates = nullptr;
  ShopStat health{}, speed{}, damage{}, armor{};
  engine::UIButton* freePlatesButton = nullptr;
  engine::UIText* freePlatesWait = nullptr;
  // Its hunts close the shop; none: nothing does.
  frostrail::MonsterTrainAIController* monster = nullptr;
};
// Also hooks the rows' and the free-plates buttons to the shop.
void WireShop(frostrail::TrainUpgradesUIManager& shop, const ShopWorld& world);

}  // namespace scenes
