/*
 * Lets the player collect metal plates and remembers the taken ones in a JSON file of object
 * names. Plates register with the manager in their Start; after a delay the manager reads the file
 * and makes the plates named there vanish. A pickup raises the train's plate count, then has the
 * manager add the name to the file. Names are the only link between file and scene, so a renamed
 * plate would appear again.
 */
#include "game/player/MetalPlates.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/audio/SoundManager.h"
#include "engine/core/Files.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Singleton.h"
#include "game/common/GameLog.h"
#include "game/train/SteamTrainController.h"

namespace frostrail {

namespace {
// Leaves the plates time to register first: loading finds them by name, and one not yet registered
// would be reported as missing.
constexpr double kLoadDelay = 1.5;
constexpr double kRemoveDelay = 1.0;
}  // namespace

void PickableMetalPlate::Start() {
  OnHoveringOverObjectEnded();
  if (auto* manager = InGameMetalPlatesManager::instance.get()) {
    manager->AddItemToList(this);
  } else {
    GameLog::LogError("PickableMetalPlate: no plates manager in the scene");
  }
}

void PickableMetalPlate::OnHoveringOverObjectStarted() {
  if (_metalPlateMat) _metalPlateMat->SetEmission(true);
}

void PickableMetalPlate::OnHoveringOverObjectEnded() {
  if (_metalPlateMat) _metalPlateMat->SetEmission(false);
}

// Shared by a fresh pickup and a restored one, so it holds only what both need: no sound, no
// count, no saving.
void PickableMetalPlate::Vanish() {
  for (const auto& r : _metalPlateRenderers) {
    if (r) r->SetEnabled(false);
  }
  MakeObjectUnInteractable();
  // The object and its colliders stay; only the pickup goes.
  Invoke("RemovePlate", kRemoveDelay, [this] { engine::Destroy(this); });
}

void PickableMetalPlate::InteractWithObject() {
  engine::SoundManager::Play("itemPick2D");
  Vanish();
  if (auto* train = SteamTrainController::instance.get()) {
    train->SetPlayerMetalPlatesCount(train->PlayerMetalPlatesCount() + 1);
  } else {
    GameLog::LogError("PickableMetalPlate: no train to count the plate");
  }
  // The plate is still alive here, because Vanish only schedules its removal; the manager needs
  // its name and pointer.
  if (auto* manager = InGameMetalPlatesManager::instance.get()) manager->RecordAConsumedMetalPlate(this);
}

void PickableMetalPlate::OnPreviouslyConsumedDetectedAtStart() { Vanish(); }

void InGameMetalPlatesManager::Awake() { engine::ClaimLast(instance, this); }

void InGameMetalPlatesManager::Start() {
  Invoke("LoadPreviouslyConsumedPlates", kLoadDelay, [this] { LoadPreviouslyConsumedPlates(); });
}

void InGameMetalPlatesManager::AddItemToList(PickableMetalPlate* plate) {
  if (!plate) return;
  // Registering the same plate twice must not count it twice in remainingPlates.
  if (std::find(_allEnvironmentMetalPlatesList.begin(), _allEnvironmentMetalPlatesList.end(), plate) !=
      _allEnvironmentMetalPlatesList.end()) {
    return;
  }
  _allEnvironmentMetalPlatesList.emplace_back(plate);
  // A later plate with the same name replaces the earlier one in this map, though both stay in the
  // list.
  _platesByName[plate->name()] = plate;
}

// Plates destroyed without being recorded leave empty references in the list, so its size alone
// would be too high.
std::size_t InGameMetalPlatesManager::remainingPlates() const {
  return static_cast<std::size_t>(std::count_if(_allEnvironmentMetalPlatesList.begin(),
                                                _allEnvironmentMetalPlatesList.end(),
                                                [](const auto& p) { return static_cast<bool>(p); }));
}

std::vector<std::string> InGameMetalPlatesManager::ReadConsumedFile() const {
  auto text = engine::Files::Read(_localFileName);
  std::vector<std::string> names;
  // Parsing with exceptions off yields a discarded value for bad text. That is not an object, so
  // unreadable, malformed and wrongly shaped files all take the same error path below.
  auto doc = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
  const nlohmann::json* list = doc.is_object() && doc.contains("consumedPlates") ? &doc["consumedPlates"] : nullptr;
  if (!list || !list->is_array()) {
    // The next pick-up writes a sound file over it: what it held is kept beside it first.
    const std::string copy = _localFileName + ".damaged";
    const bool kept = engine::Files::Exists(_localFileName) && engine::Files::KeepCopy(_localFileName, copy);
    GameLog::LogError("InGameMetalPlatesManager: " + _localFileName + (text ? " is damaged" : " cannot be read") +
                      "; no plate counts as picked" + (kept ? " (its content is kept in " + copy + ")" : ""));
    return {};
  }
  for (const auto& n : *list) {
    // Entries that are not strings are dropped and repeats are merged: ["A", 3, "A", "B"] gives A
    // and B.
    if (!n.is_string()) continue;
    auto s = n.get<std::string>();
    if (std::find(names.begin(), names.end(), s) == names.end()) names.push_back(std::move(s));
  }
  return names;
}

void InGameMetalPlatesManager::WriteConsumedFile(const std::vector<std::string>& names) const {
  nlohmann::json doc{{"consumedPlates", names}};
  if (!engine::Files::Write(_localFileName, doc.dump(2))) {
    GameLog::LogError("InGameMetalPlatesManager: cannot save " + _localFileName);
  }
}

void InGameMetalPlatesManager::LoadPreviouslyConsumedPlates() {
  // The list is rebuilt from the file, which already holds any plate picked up and saved before
  // this delayed load.
  _consumedEnvironmentMetalPlates.clear();
  if (!engine::Files::Exists(_localFileName)) return;
  for (const auto& name : ReadConsumedFile()) {
    auto it = _platesByName.find(name);
    PickableMetalPlate* plate = it == _platesByName.end() ? nullptr : it->second.get();
    // A name without a usable plate is logged and skipped, and the remaining names are still
    // handled.
    if (!plate || plate->destroyRequested()) {
      GameLog::LogError("ERROR: Found a NULL Previously Consumed Plate");
      continue;
    }
    std::erase(_allEnvironmentMetalPlatesList, plate);
    _consumedEnvironmentMetalPlates.push_back(plate->name());
    plate->OnPreviouslyConsumedDetectedAtStart();
  }
}

void InGameMetalPlatesManager::RecordAConsumedMetalPlate(PickableMetalPlate* plate) {
  if (!plate) return;
  const std::string& n = plate->name();
  if (std::find(_consumedEnvironmentMetalPlates.begin(), _consumedEnvironmentMetalPlates.end(), n) !=
      _consumedEnvironmentMetalPlates.end()) {
    return;
  }
  _consumedEnvironmentMetalPlates.push_back(n);
  std::erase(_allEnvironmentMetalPlatesList, plate);
  // The file is read again and extended, not rewritten from memory, so saved names that matched no
  // plate in this scene are kept.
  std::vector<std::string> names;
  if (engine::Files::Exists(_localFileName)) names = ReadConsumedFile();
  if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
  WriteConsumedFile(names);
}

// Deletes only the file; the lists in memory and the plates already gone stay as they are.
void InGameMetalPlatesManager::DeletePreviouslySavedData() {
  if (engine::Files::Exists(_localFileName)) engine::Files::Delete(_localFileName);
}

void PickableMetalPlate::DeclareSceneReferences(engine::SceneReferences& r) const {
  SCENE_NEED(r, _metalPlateRenderers);
  SCENE_NEED(r, _metalPlateMat);
}

}  // namespace frostrail
