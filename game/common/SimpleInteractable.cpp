/*
 * Switches whether the interaction ray can find an object by changing its physics layer.
 */
#include "game/common/SimpleInteractable.h"

#include "engine/core/GameObject.h"

namespace frostrail {

void SimpleInteractable::MakeObjectInteractable() { gameObject().SetLayer(_interactableLayer); }

void SimpleInteractable::MakeObjectUnInteractable() { gameObject().SetLayer(0); }

}  // namespace frostrail
