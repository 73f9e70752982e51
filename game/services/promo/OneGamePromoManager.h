#pragma once
// The one-game promotion: an icon, a title and a button that opens one other
// game's store page, all from the configuration. The manager downloads the
// icon and caches it as PNG (retrying every 15 s); the widget waits for the
// promotion and the icon, then shows them, optionally for a limited time.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class UIButton;
class UIImage;
class UIText;
}  // namespace engine

namespace frostrail {

class OneGamePromoManager : public engine::Component {
 public:
  static inline engine::Ref<OneGamePromoManager> instance;
  static constexpr double kRetrySeconds = 15;

  void Awake() override;

  void AfterMetadataGrabbing(bool promoOneGameIsON, std::string promoIconLink, std::string targetAppStoreLink,
                             std::string promoTitleText);
  void OnMetaDataGrabFail();

  bool PromoteChapterTwoIsON() const { return _promoteChapterTwoIsON; }
  bool HasGrabbedTexture() const { return _hasGrabbedTexture; }
  const std::string& PromotedGameTextureName() const { return _promotedGameTextureName; }
  const std::string& TargetAppStoreLink() const { return _targetAppStoreLink; }
  const std::string& PromoTitleText() const { return _promoTitleText; }
  int downloadsStarted() const { return _downloadsStarted; }
  // The icon's download or its caching is under way.
  bool downloading() const { return _chainRunning; }

 private:
  void StartIconDownload();
  engine::Routine PromoIconDownloadRoutine();
  void RetryIconDownload();

  bool _promoteChapterTwoIsON = false;
  bool _wantedOn = false;
  std::string _remoteIconLink;
  std::string _targetAppStoreLink;
  std::string _promoTitleText;
  bool _hasGrabbedTexture = false;
  std::string _promotedGameTextureName = "OneGamePromIcon";
  bool _chainRunning = false;
  int _downloadsStarted = 0;
};

class OneGamePromoWidget : public engine::Component {
 public:
  engine::Ref<engine::GameObject> _contentObj;
  engine::Ref<engine::UIImage> _chapTwoPromoImg;
  engine::Ref<engine::UIImage> _CTAImage;
  engine::Ref<engine::UIButton> _realCTAButton;
  engine::Ref<engine::UIText> _tilteText;
  bool _showForALimitedTime = false;
  double _showingDuration = 30;

  void Awake() override;
  void DeclareSceneReferences(engine::SceneReferences& refs) const override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

  bool shown() const;

 private:
  void StopWaitRoutine();
  void StopHideRoutine();
  engine::Routine WaitForPromoRoutine();
  engine::Routine ShowPromoRoutine();
  engine::Routine HideAfterDurationRoutine();

  engine::RoutineHandle _waitRoutine;
  engine::RoutineHandle _hideRoutine;
};

}  // namespace frostrail
