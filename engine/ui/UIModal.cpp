/*
 * Keeps the UI system's list of pop-ups current: waking creates the system if needed, while
 * destruction only looks it up.
 */
#include "engine/ui/UIModal.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/UISystem.h"

namespace engine {

void UIModal::Awake() { gameObject().scene().engine().GetOrAddSystem<UISystem>().AddModal(this); }

void UIModal::OnDestroy() {
  if (auto* ui = gameObject().scene().engine().GetSystem<UISystem>()) ui->RemoveModal(this);
}

}  // namespace engine
