// The background sound: an endless ambience of random environment clips on
// one source, and the chase track the monster switches on and off.
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "game/director/GameplayManager.h"

namespace frostrail {

void GameplayManager::PlayBGEnvironmentLoops() {
  // One loop per scene: a second start would play two clips over each other.
  if (_bgEnvironmentLoopsRoutine.running()) return;
  _bgEnvironmentLoopsRoutine = StartRoutine(BGEnvironmentLoopsRoutine());
}

engine::Routine GameplayManager::BGEnvironmentLoopsRoutine() {
  auto* src = _BGEnvironmentSFXsPlayer.get();
  const int count = static_cast<int>(_bgEnvironmentsClips.size());
  // No clips: the ambience stays silent.
  if (!src || count == 0) co_return;
  int oldIndex = 0;
  for (;;) {
    // The same clip never comes twice in a row, unless there is only one.
    int newIndex = 0;
    if (count > 1) {
      do {
        newIndex = engine::Random::Range(0, count);
      } while (newIndex == oldIndex);
    }
    oldIndex = newIndex;
    const int randomRepeate = engine::Random::Range(1, 4);
    for (int j = 0; j < randomRepeate; ++j) {
      src = _BGEnvironmentSFXsPlayer.get();
      if (!src) co_return;
      const engine::AudioClipPtr& clip = _bgEnvironmentsClips[newIndex];
      src->clip = clip;
      src->Play();
      ++_bgClipsPlayed;
      _lastBgClipIndex = newIndex;
      co_await engine::WaitForSeconds(clip ? clip->length() : 0.0);
    }
    co_await engine::WaitForSeconds(0.5);
  }
}

void GameplayManager::ControlBGEnvironmentVolumeState(bool mute) {
  auto* src = _BGEnvironmentSFXsPlayer.get();
  if (!src) return;
  const float target = mute ? 0.0f : _defaultBGEnvSFXsVolume;
  // Against the last request, not the volume a running fade has reached, so
  // a mute and an unmute in one frame both take effect.
  const float last = _bgVolumeTarget >= 0 ? _bgVolumeTarget : src->volume;
  if (last == target) return;
  _bgVolumeTarget = target;
  src->FadeVolume(target, 1.0);
}

void GameplayManager::ControlChasedByTrainMonsterSFXLoop(bool on) {
  _chaseSFXLoopRoutine.Stop();
  if (on) {
    _chaseSFXLoopRoutine = StartRoutine(ChasedByMonsterSFXLoopRoutine());
    return;
  }
  auto* src = _ChasedByMonsterTrainSFXPlayer.get();
  if (!src) return;
  _chaseVolumeTarget = 0;
  engine::Ref<GameplayManager> self(this);
  src->FadeVolume(0, 1.0, [self] {
    if (auto* gm = self.get()) gm->StopChaseSFX();
  });
}

engine::Routine GameplayManager::ChasedByMonsterSFXLoopRoutine() {
  auto* src = _ChasedByMonsterTrainSFXPlayer.get();
  if (!src) co_return;
  src->volume = 0;
  src->Play();
  // This fade replaces a pending fade-out, whose stop then never comes.
  _chaseVolumeTarget = _defaultTrainChaseSFXsVolume;
  src->FadeVolume(_defaultTrainChaseSFXsVolume, 0.35);
  const double length = src->clip ? src->clip->length() : 0.0;
  co_await engine::WaitForSeconds(length - 3.0);
  if (!(src = _ChasedByMonsterTrainSFXPlayer.get())) co_return;
  _chaseVolumeTarget = 0;
  src->FadeVolume(0, 1.0);
  co_await engine::WaitForSeconds(1.0);
  if ((src = _ChasedByMonsterTrainSFXPlayer.get())) src->Stop();
}

void GameplayManager::StopChaseSFX() {
  if (auto* src = _ChasedByMonsterTrainSFXPlayer.get()) src->Stop();
}

}  // namespace frostrail
