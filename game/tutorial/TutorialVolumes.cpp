#include "game/tutorial/TutorialVolumes.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/rail/Locomotive.h"

namespace frostrail {

void TutorialTrainVolume::OnTriggerEnter(engine::Collider& other) {
  if (!other.gameObject().GetComponentInParent<engine::Locomotive>()) return;
  const long long frame = engine::Time::frameCount();
  if (frame == _lastEntryFrame) return;
  _lastEntryFrame = frame;
  ++_entries;
  _onTrainEntered.Invoke();
}

void FirstAreaBoundaryWatch::Update() {
  auto* player = _player.get();
  if (_fired || !player) return;
  // The player's place in the area's own axes.
  const engine::Vec3 local =
      glm::inverse(transform().rotation()) * (player->transform().position() - transform().position());
  const float hx = _size.x * 0.5f, hz = _size.z * 0.5f;
  if (std::abs(local.x) > hx || std::abs(local.z) > hz) return;
  const float toWall = std::min(hx - std::abs(local.x), hz - std::abs(local.z));
  if (toWall > _reach) return;
  _fired = true;
  _onBoundaryReached.Invoke();
}

}  // namespace frostrail
