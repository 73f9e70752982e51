#pragma once
// The more-games promotion: when the configuration switches it on, the list of
// the makers' other games is fetched, every promoted game's image is cached
// in the data folder's more-games/ folder, and withdrawn games' images are
// deleted. When every image is in, the list is ready: the button opens the
// panel, which shows distinct games chosen at random. A single instance kept
// for the whole run.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class UIButton;
class UIImage;
class UIText;
}  // namespace engine

namespace frostrail {

struct GameData {
  std::string gameIdentifier;
  bool gameState = false;
  std::string textureFullName;
  std::string advertisingImageLink;
  std::string destinationLink;
};

struct allGamesData {
  std::vector<GameData> allData;
};

// The list's text as the reader takes it: nothing when it is not JSON or a
// member has the wrong type. Entries whose image name is not a plain name are dropped.
std::optional<allGamesData> ParseGamesList(const std::string& text);

class MoreGManager : public engine::Component {
 public:
  static inline engine::Ref<MoreGManager> instance;
  static constexpr const char* kDefaultListName = "Android-MoreGames.json";
  static constexpr const char* kImagesFolder = "more-games";
  static constexpr double kRetrySeconds = 15;
  static constexpr std::size_t kMaxListBytes = 256 * 1024;

  void Awake() override;

  void AfterMetadataGrabbing(bool promoteMoreGIsON, std::string moreGJsonFileName);
  void OnMetaDataGrabFail();

  bool IsCrossPromoON() const { return _isCrossPromotionON; }
  const std::vector<GameData>& PROMOTABLE_GAMESDATA() const { return _promotableGames; }
  bool HAS_GRABBED_DATA() const { return _hasGrabbedData; }
  const std::string& moreGJsonFileName() const { return _moreGJsonFileName; }
  int grabbedTextures() const { return static_cast<int>(_grabbedTextures.size()); }
  int textureChecks() const { return _textureChecks; }
  bool listReceived() const { return _listReceived; }
  // A list or image download, or its caching, is under way.
  bool downloading() const { return _chainRunning || _texturesInFlight > 0; }

  // The cached image's name in the data folder: every read, write and delete
  // goes through the folder's resolver with it.
  static std::string ImageName(const std::string& textureFullName);
  // Where that is, for a look from outside (tests).
  static std::filesystem::path ImagesFolder();
  static std::filesystem::path ImagePath(const std::string& textureFullName);

 private:
  std::string BuildMoreGamesBaseUrl() const;
  void StartGamesListDownload();
  engine::Routine GamesListDownloadRoutine();
  engine::Routine GameTextureDownloadRoutine(std::string link, std::string textureFullName);
  void CheckTexturesGrabbed();

  bool _isCrossPromotionON = false;
  std::string _moreGJsonFileName = kDefaultListName;
  allGamesData _allGamesData;
  std::vector<GameData> _promotableGames;
  std::vector<int> _grabbedTextures;
  int _maxTextureChecks = 200;
  int _textureChecks = 0;
  bool _hasGrabbedData = false;
  bool _chainRunning = false;
  int _texturesInFlight = 0;
  bool _listReceived = false;
};

class MoreGBtnActivator : public engine::Component {
 public:
  engine::Ref<engine::GameObject> _moreGamesPanel;
  int _maxCheckingAttempts = 300;
  double _checkingDelay = 0.25;
  engine::Ref<engine::UIButton> _moreGBtn;
  engine::Ref<engine::UIImage> _moreGImage;
  engine::Ref<engine::UIText> _textChildren;
  engine::Event<> _additionalCallback;

  void Start() override;
  void DeclareSceneReferences(engine::SceneReferences& refs) const override;
  void HandleOnMoreGBtnClicked();
  int checkingAttempts() const { return _checkingAttempts; }

 private:
  void ActivateWhenDataReady();
  void HandleMoreGBtnClickAndCallback();
  int _checkingAttempts = 0;
};

class PanelMoreGUser : public engine::Component {
 public:
  static constexpr double kRefillSeconds = 7;
  // One per spot, each with a button and an image.
  std::vector<engine::Ref<engine::GameObject>> _moreGamesSpots;

  void OnEnable() override;
  void DeclareSceneReferences(engine::SceneReferences& refs) const override;
  void OnOpenMoreGameBtnClicked(std::string link);
  // The chosen spots' pictures are still being decoded.
  bool picturesLoading() const { return _picturesRoutine.running(); }

  // Distinct indices into `games`, `count` of them (all, in order, when there are fewer).
  static std::vector<int> PickGameIndices(int count, const std::vector<GameData>& games);

 private:
  void FillMoreGamesSpots();
  // Shows each chosen spot once its cached picture is decoded (off the frame).
  engine::Routine ShowSpotPicturesRoutine(std::vector<engine::Ref<engine::GameObject>> spots,
                                          std::vector<std::string> images);
  engine::RoutineHandle _picturesRoutine;
};

}  // namespace frostrail
