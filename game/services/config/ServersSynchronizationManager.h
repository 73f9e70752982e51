#pragma once
// The internet-required monitor: once the game has run for a minimum real
// time, it checks the network every 10 s and, while the network is
// unreachable, holds the game (a pause hold) behind the "internet required"
// pop-up until it returns. The configuration switches it and sets the minimum;
// both are saved for the next launch, and each showing shortens the minimum of
// later launches. A single instance kept across scene loads.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace frostrail {

class ServersSynchronizationManager : public engine::Component {
 public:
  static inline engine::Ref<ServersSynchronizationManager> instance;
  static constexpr const char* kStateKey = "LastRemotelySScState";
  static constexpr const char* kValueKey = "LastRemotelyGrabbedSScVal";
  static constexpr const char* kShownCountKey = "ServersSyncShownCountPOP";

  // Scene-set; built beside the manager when left empty.
  engine::Ref<engine::GameObject> _serversMsgUICanvasObj;

  void Awake() override;
  void DeclareSceneReferences(engine::SceneReferences& refs) const override;
  void Start() override;

  void AfterMetadataGrabbing(bool monitoringOn, float minimumPlaytime);
  // offline: the device stayed offline for 12 checks (else the download failed for good).
  void OnMetaDataGrabFail(bool offline);

  bool monitoringSystemIsON() const { return _monitoringSystemIsON; }
  float minimumPlaytimeToActivateSystem() const { return _minimumPlaytimeToActivateSystem; }
  bool popUpIsHidden() const { return _popUpIsHidden; }
  bool monitorRunning() const { return _monitorRoutine.running(); }

 private:
  void ApplyMonitoringState();
  void ShortenPlaytimeByShownCount();
  void StartMonitoring();
  void StopMonitoring();
  engine::Routine MonitorInternetRoutine();
  void ShowInternetPopUp();
  void HideInternetPopUp();
  static bool InternetReachable();
  static void LogMonitorEvent(const char* value);
  void BuildDefaultPopUp();

  bool _monitoringSystemIsON = false;
  float _minimumPlaytimeToActivateSystem = 420;
  bool _internetIsReachable = true;
  engine::RoutineHandle _monitorRoutine;
  bool _popUpIsHidden = true;
  int _shownCountCap = 3;
  float _basePlaytimeToActivateSystem = 0;
};

}  // namespace frostrail
