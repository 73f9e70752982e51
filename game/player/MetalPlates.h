#pragma once
// Single metal plates lying in the world, and the record of which were picked,
// kept in "inGamePlatesStatus.json" so a picked plate stays gone across scene
// loads until a new game deletes the file.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/MeshRenderer.h"
#include "game/common/SimpleInteractable.h"

namespace frostrail {

class PickableMetalPlate : public SimpleInteractable {
 public:
  std::vector<engine::Ref<engine::MeshRenderer>> _metalPlateRenderers;
  std::shared_ptr<engine::Material> _metalPlateMat;

  void Start() override;
  void DeclareSceneReferences(engine::SceneReferences& refs) const override;
  std::string GetHelpingDescription() override { return "Pick Metal Plate"; }
  bool HasSpecialEffectsOnHovering() override { return true; }
  void OnHoveringOverObjectStarted() override;
  void OnHoveringOverObjectEnded() override;
  void InteractWithObject() override;
  // Listed in the file: gone without paying again.
  void OnPreviouslyConsumedDetectedAtStart();

 private:
  void Vanish();
};

class InGameMetalPlatesManager : public engine::Component {
 public:
  static constexpr const char* kDefaultFileName = "inGamePlatesStatus.json";
  // The last manager created takes it.
  static inline engine::Ref<InGameMetalPlatesManager> instance;

  std::string _localFileName = kDefaultFileName;

  void Awake() override;
  void Start() override;

  void AddItemToList(PickableMetalPlate* plate);
  void RecordAConsumedMetalPlate(PickableMetalPlate* plate);
  void DeletePreviouslySavedData();

  std::size_t remainingPlates() const;
  const std::vector<std::string>& consumedPlates() const { return _consumedEnvironmentMetalPlates; }

 private:
  void LoadPreviouslyConsumedPlates();
  // The names in the file; an unreadable file reads as none, logged.
  std::vector<std::string> ReadConsumedFile() const;
  void WriteConsumedFile(const std::vector<std::string>& names) const;

  std::vector<engine::Ref<PickableMetalPlate>> _allEnvironmentMetalPlatesList;
  std::vector<std::string> _consumedEnvironmentMetalPlates;
  std::map<std::string, engine::Ref<PickableMetalPlate>, std::less<>> _platesByName;
};

}  // namespace frostrail
