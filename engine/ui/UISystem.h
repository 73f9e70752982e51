#pragma once
// The UI system: finds the canvases of the running scenes, lays out their
// rectangles, routes mouse and touch pointers to the topmost widget, answers
// what is shown (headless, for tests and scripts), and draws everything with
// Dear ImGui when a window exists.
//
// Hit order: higher canvas sort order first, then later in hierarchy order
// first (what is drawn on top takes the press). Inactive objects take
// nothing; images (and texts marked as targets) block what lies under them;
// a non-interactable widget swallows the press and does nothing.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIInteractive.h"
#include "engine/ui/UIModal.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UIText.h"
#include "engine/ui/WorldText.h"

namespace engine {

// A point of the world seen by the camera: where it lands on screen and how
// many pixels one metre covers there.
struct ScreenPoint {
  Vec2 position{0, 0};
  float pixelsPerMetre = 1;
  float distance = 0;  // metres from the camera
};
// Returns nothing when the point is behind the camera or off screen.
using WorldProjector = std::function<std::optional<ScreenPoint>(const Vec3& world)>;

struct UIElement {
  GameObject* object = nullptr;
  Canvas* canvas = nullptr;
  ScreenRect rect;
  Vec2 scale{1, 1};  // canvas units to pixels, with local scales
};

struct ShownText {
  std::string text;
  GameObject* object = nullptr;
  bool world = false;
};

struct UIHit {
  GameObject* target = nullptr;        // topmost object that took the ray
  UIInteractive* widget = nullptr;     // the usable widget that gets it, if any
};

class UISystem final : public EngineSystem {
 public:
  UISystem();
  ~UISystem() override;

  // After the window pumps its events (-200) and before the input state
  // (-100), so touch widgets are current when the devices are polled.
  int order() const override { return Engine::SystemOrder::UI; }
  void BeginFrame() override;
  void OnSceneUnloading(Scene& s) override;
  void DumpState(nlohmann::json& out) const override;

  // Screen size in pixels (the window's drawable size; 1920x1080 headless).
  void SetScreenSize(Vec2 size);
  Vec2 screenSize() const { return _screen; }
  void SetProjector(WorldProjector projector) { _projector = std::move(projector); }

  // Layout: every shown UI object in drawing order.
  std::vector<UIElement> Layout() const;
  std::optional<ScreenRect> ScreenRectOf(const GameObject& go) const;

  // Pointers (mouse: id kMousePointer; touch: finger ids). Queued and handled
  // at the start of the next frame.
  static constexpr int kMousePointer = -1;
  void PointerDown(int id, Vec2 position);
  void PointerMove(int id, Vec2 position);
  void PointerUp(int id, Vec2 position);
  // Down and up at one place.
  void Tap(Vec2 position, int id = kMousePointer);
  // Whether a touch screen has been used: set by the first finger that goes
  // down (any pointer but the mouse), before that finger is hit-tested. The
  // on-screen controls show their touch look from then on, compact hints before.
  bool touchInput() const { return _touchInput; }
  void SetTouchInput(bool on);
  // Whether the hints name pad buttons (a pad was used last) or keys; the
  // input layer says which.
  bool padHints() const { return _padHints; }
  void SetPadHints(bool pad);
  // Ends every pointer held now (the window lost focus: their releases never come).
  void CancelPointers();
  // Handles queued pointer events now (BeginFrame does this each frame).
  void ProcessPointers();

  UIHit HitTest(Vec2 position) const;

  // Full-window pop-ups (UIModal, registered when they first wake). While one
  // is shown the pointer is the UI's; the top one is drawn over the others.
  void AddModal(UIModal* modal);
  void RemoveModal(UIModal* modal);
  bool PointerWanted() const { return TopModal() != nullptr; }
  UIModal* TopModal() const;

  // Queries.
  // On an active object under an enabled canvas of a running scene.
  bool IsShown(const GameObject& go) const;
  // A button by object name (or "Parent/Child" path); a shown one wins over a hidden one.
  UIButton* FindButton(std::string_view name) const;
  // Clicks a button by name, as a tap on it would; false when it is missing,
  // hidden or not interactable.
  bool Press(std::string_view name);
  // Sets a shown, usable slider found by object name, as a drag to that value
  // would; false when it is missing, hidden or not interactable.
  bool Slide(std::string_view name, float value);
  // Texts on screen now, in drawing order (world texts last).
  std::vector<ShownText> VisibleTexts() const;
  bool IsTextShown(std::string_view text) const;

  // Draws every canvas and world text into the current ImGui frame's
  // background draw list (no-op without an ImGui context).
  void DrawImGui();

 private:
  struct PointerEventQueued {
    enum Kind { Down, Move, Up } kind;
    int id;
    Vec2 position;
  };
  struct Capture {
    Ref<UIInteractive> widget;
    Vec2 last{0, 0};
  };

  std::vector<Canvas*> RootCanvases() const;
  void Collect(GameObject& go, Canvas* canvas, const ScreenRect& parent, Vec2 scale, std::vector<UIElement>& out,
               std::vector<std::pair<Canvas*, UIElement>>& nested) const;
  std::optional<UIElement> ElementOf(const GameObject& go) const;
  PointerEvent MakeEvent(int id, Vec2 pos, Vec2 delta, UIInteractive& w) const;
  void Release(int id);
  void CancelLostPointers();
  void ShowLooks() const;

  Vec2 _screen{1920, 1080};
  WorldProjector _projector;
  std::vector<PointerEventQueued> _queue;
  std::map<int, Capture> _captures;
  std::vector<Ref<UIModal>> _modals;
  bool _touchInput = false;
  bool _padHints = false;
};

}  // namespace engine
