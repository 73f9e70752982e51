/*
 * Works out where UI objects lie, which one a pointer hits and which texts can be seen. Layout()
 * builds the full list in drawing order and HitTest() walks it backwards, while ElementOf() places
 * a single object by climbing to its canvas and coming back down. Pointer calls only queue events;
 * ProcessPointers() handles them, and _captures remembers which widget holds each pointer id until
 * it is released or cancelled. Scripts skip the pointers and reach widgets by name through Press()
 * and Slide().
 */
#include "engine/ui/UISystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Log.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/input/ScriptedInput.h"
#include "engine/ui/TouchControls.h"

namespace engine {

namespace {

bool SceneRunning(const Scene& s) {
  Engine* e = Engine::Current();
  if (!e) return false;
  for (Scene* r : e->runningScenes()) {
    if (r == &s) return true;
  }
  return false;
}

// The rectangle of `go` inside `parent`, and the scale its children inherit.
void Place(const GameObject& go, const ScreenRect& parent, Vec2 parentScale, ScreenRect& rect, Vec2& scale) {
  const UIRect* r = go.GetComponent<UIRect>();
  rect = r ? r->Compute(parent, parentScale) : parent;
  const Vec3 ls = go.transform().localScale();
  scale = parentScale * Vec2(ls.x, ls.y);
  // Compute() has applied the parent's scale, so only the object's own is left, and it resizes the
  // rectangle about the pivot: a box 100 wide at x 200 with pivot 0.5 and scale 2 becomes 200 wide
  // at x 150.
  if (ls.x != 1.0f || ls.y != 1.0f) {
    const Vec2 pivot = r ? r->pivot : Vec2(0.5f, 0.5f);
    const float px = rect.x + rect.w * pivot.x, py = rect.y + rect.h * pivot.y;
    // A mirrored (negative) scale must not give a negative size, which Contains() could not match;
    // the scale handed to the children keeps its sign.
    rect.w *= std::abs(ls.x);
    rect.h *= std::abs(ls.y);
    rect.x = px - rect.w * pivot.x;
    rect.y = py - rect.h * pivot.y;
  }
}

bool TakesRay(const GameObject& go) {
  if (auto* img = go.GetComponent<UIImage>(); img && img->enabled() && img->raycastTarget) return true;
  if (auto* txt = go.GetComponent<UIText>(); txt && txt->enabled() && txt->raycastTarget) return true;
  if (auto* w = go.GetComponent<UIInteractive>(); w && w->enabled()) return true;
  return false;
}

}  // namespace

// The handlers capture nothing, so they hold no pointer to this object that could dangle, and they
// return false when there is no UI system.
UISystem::UISystem() {
  // Scripts press buttons by name through whichever UI system exists now.
  ScriptedInput::SetPressHandler([](const std::string& name) {
    Engine* e = Engine::Current();
    UISystem* ui = e ? e->GetSystem<UISystem>() : nullptr;
    return ui && ui->Press(name);
  });
  ScriptedInput::SetSlideHandler([](const std::string& name, float value) {
    Engine* e = Engine::Current();
    UISystem* ui = e ? e->GetSystem<UISystem>() : nullptr;
    return ui && ui->Slide(name, value);
  });
}

UISystem::~UISystem() = default;

void UISystem::SetScreenSize(Vec2 size) {
  if (size.x < 1 || size.y < 1) {
    Log::Warning("UI: ignoring screen size ", size.x, "x", size.y);
    return;
  }
  _screen = size;
}

std::vector<Canvas*> UISystem::RootCanvases() const {
  std::vector<Canvas*> out;
  Engine* e = Engine::Current();
  if (!e) return out;
  for (Scene* s : e->runningScenes()) {
    for (Canvas* c : s->FindObjectsOfType<Canvas>()) {
      if (!c->enabled()) continue;
      const Transform* p = c->transform().parent();
      bool nested = false;
      // A canvas above counts even when it is disabled. A canvas below a disabled one is therefore
      // not taken for a root, and disappears along with it.
      for (; p; p = p->parent()) nested = nested || p->gameObject().GetComponent<Canvas>() != nullptr;
      if (!nested) out.push_back(c);
    }
  }
  return out;
}

// Adds `go` before its children, so children are drawn over their parent. An inactive object, or
// one about to be destroyed, cuts off its whole subtree. Inner canvases are not entered but handed
// back in `nested`, with their parent's element to be placed in.
void UISystem::Collect(GameObject& go, Canvas* canvas, const ScreenRect& parent, Vec2 scale,
                       std::vector<UIElement>& out, std::vector<std::pair<Canvas*, UIElement>>& nested) const {
  if (!go.activeInHierarchy() || go.destroyRequested()) return;
  UIElement el;
  el.object = &go;
  el.canvas = canvas;
  Place(go, parent, scale, el.rect, el.scale);
  out.push_back(el);
  for (Transform* child : go.transform().children()) {
    GameObject& c = child->gameObject();
    if (Canvas* inner = c.GetComponent<Canvas>()) {
      // A canvas inside a canvas keeps the layout but sorts on its own.
      if (inner->enabled() && c.activeInHierarchy()) nested.push_back({inner, el});
      continue;
    }
    Collect(c, canvas, el.rect, el.scale, out, nested);
  }
}

// Each canvas becomes a group of elements in hierarchy order. `pending` starts with the root
// canvases and grows at its end as inner ones are found, so canvases are visited level by level.
std::vector<UIElement> UISystem::Layout() const {
  struct Group {
    Canvas* canvas;
    std::vector<UIElement> elements;
  };
  std::vector<Group> groups;
  std::vector<std::pair<Canvas*, UIElement>> pending;
  for (Canvas* c : RootCanvases()) {
    UIElement root;
    root.rect = {0, 0, _screen.x, _screen.y};
    const float s = c->ScaleFactor(_screen);
    root.scale = {s, s};
    pending.push_back({c, root});
  }
  // Goes by index, and copies the entry, because the body appends to `pending` and may move its
  // storage.
  for (std::size_t i = 0; i < pending.size(); ++i) {
    auto [canvas, parent] = pending[i];
    Group g{canvas, {}};
    std::vector<std::pair<Canvas*, UIElement>> nested;
    GameObject& go = canvas->gameObject();
    // Only the root entries were queued without an object; an inner canvas carries the element of
    // the object above it.
    if (parent.object == nullptr) {
      // A root canvas covers the screen whatever its own rectangle says.
      UIElement el;
      el.object = &go;
      el.canvas = canvas;
      el.rect = parent.rect;
      const Vec3 ls = go.transform().localScale();
      el.scale = parent.scale * Vec2(ls.x, ls.y);
      g.elements.push_back(el);
      for (Transform* child : go.transform().children()) {
        GameObject& c = child->gameObject();
        if (Canvas* inner = c.GetComponent<Canvas>()) {
          if (inner->enabled() && c.activeInHierarchy()) nested.push_back({inner, el});
          continue;
        }
        Collect(c, canvas, el.rect, el.scale, g.elements, nested);
      }
    } else {
      std::vector<UIElement> els;
      Collect(go, canvas, parent.rect, parent.scale, els, nested);
      for (auto& e : els) e.canvas = canvas;
      g.elements = std::move(els);
    }
    groups.push_back(std::move(g));
    for (auto& n : nested) pending.push_back(n);
  }
  // The sort must be stable: canvases of equal order keep the order they were found in, so an
  // inner canvas stays above its outer one. With a lower sortOrder it is drawn beneath it.
  std::stable_sort(groups.begin(), groups.end(),
                   [](const Group& a, const Group& b) { return a.canvas->sortOrder < b.canvas->sortOrder; });
  std::vector<UIElement> out;
  for (auto& g : groups) out.insert(out.end(), g.elements.begin(), g.elements.end());
  return out;
}

// Places one object without laying out the rest. The result is empty when the object is inactive,
// about to be destroyed, outside the running scenes, under no canvas, or under a disabled one.
std::optional<UIElement> UISystem::ElementOf(const GameObject& go) const {
  if (!go.activeInHierarchy() || go.destroyRequested() || !SceneRunning(go.scene())) return std::nullopt;
  std::vector<const GameObject*> chain;
  for (const Transform* t = &go.transform(); t; t = t->parent()) chain.push_back(&t->gameObject());
  // The outermost canvas gives the screen; every canvas on the way must be on.
  std::size_t rootIndex = chain.size();
  for (std::size_t i = 0; i < chain.size(); ++i) {
    if (const Canvas* c = chain[i]->GetComponent<Canvas>()) {
      if (!c->enabled()) return std::nullopt;
      // The chain runs outwards from the object, so the last canvas to be stored here is the
      // outermost.
      rootIndex = i;
    }
  }
  if (rootIndex == chain.size()) return std::nullopt;
  const Canvas* root = chain[rootIndex]->GetComponent<Canvas>();
  UIElement el;
  el.rect = {0, 0, _screen.x, _screen.y};
  const float s = root->ScaleFactor(_screen);
  const Vec3 ls = chain[rootIndex]->transform().localScale();
  el.scale = Vec2(s, s) * Vec2(ls.x, ls.y);
  el.object = const_cast<GameObject*>(chain[rootIndex]);
  el.canvas = const_cast<Canvas*>(root);
  // Counts an unsigned index down from rootIndex - 1 to 0. The root is left out because its
  // rectangle is the screen: for the chain button, panel, canvas, rootIndex is 2, so the panel is
  // placed and then the button inside it.
  for (std::size_t i = rootIndex; i-- > 0;) {
    ScreenRect r;
    Vec2 sc;
    Place(*chain[i], el.rect, el.scale, r, sc);
    el.rect = r;
    el.scale = sc;
    el.object = const_cast<GameObject*>(chain[i]);
    if (Canvas* c = chain[i]->GetComponent<Canvas>()) el.canvas = c;
  }
  return el;
}

std::optional<ScreenRect> UISystem::ScreenRectOf(const GameObject& go) const {
  auto el = ElementOf(go);
  if (!el) return std::nullopt;
  return el->rect;
}

// The first element from the top that contains the point and takes the ray ends the search, even
// when no widget belongs to it. `target` is then set and `widget` stays null, which is how a plain
// image blocks a button underneath.
UIHit UISystem::HitTest(Vec2 pos) const {
  UIHit hit;
  auto elements = Layout();
  for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
    GameObject& go = *it->object;
    if (!it->rect.Contains(pos) || !TakesRay(go)) continue;
    hit.target = &go;
    // The hit may be a label or an image inside a button, so the widget is looked for upwards, as
    // far as the nearest canvas. One that is not interactable also ends the climb, so the press
    // does not pass to a widget further up.
    for (Transform* t = &go.transform(); t; t = t->parent()) {
      auto* w = t->gameObject().GetComponent<UIInteractive>();
      if (w && w->isActiveAndEnabled()) {
        if (w->interactable) hit.widget = w;
        break;
      }
      if (t->gameObject().GetComponent<Canvas>()) break;
    }
    return hit;
  }
  return hit;
}

void UISystem::PointerDown(int id, Vec2 p) { _queue.push_back({PointerEventQueued::Down, id, p}); }
void UISystem::PointerMove(int id, Vec2 p) { _queue.push_back({PointerEventQueued::Move, id, p}); }
void UISystem::PointerUp(int id, Vec2 p) { _queue.push_back({PointerEventQueued::Up, id, p}); }
void UISystem::Tap(Vec2 p, int id) {
  PointerDown(id, p);
  PointerUp(id, p);
}

void UISystem::SetTouchInput(bool on) {
  if (_touchInput == on) return;
  _touchInput = on;
  Log::Info("UI: ", on ? "touch screen in use: touch controls shown" : "touch controls folded into key hints");
  ShowLooks();
}

void UISystem::SetPadHints(bool pad) {
  if (_padHints == pad) return;
  _padHints = pad;
  ShowLooks();
}

void UISystem::ShowLooks() const {
  Engine* e = Engine::Current();
  if (!e) return;
  for (Scene* s : e->runningScenes()) {
    for (TouchControls* tc : s->FindObjectsOfType<TouchControls>()) tc->ShowLook(_touchInput, _padHints);
  }
}

void UISystem::CancelPointers() {
  std::vector<int> ids;
  // The ids are copied first because Release() erases from _captures, which would break a loop
  // running over the map.
  for (auto& [id, cap] : _captures) ids.push_back(id);
  for (int id : ids) Release(id);
}

// `rect` and `inside` keep their defaults when the widget has no place on a canvas at the moment.
PointerEvent UISystem::MakeEvent(int id, Vec2 pos, Vec2 delta, UIInteractive& w) const {
  PointerEvent ev;
  ev.pointerId = id;
  ev.position = pos;
  ev.delta = delta;
  if (auto r = ScreenRectOf(w.gameObject())) {
    ev.rect = *r;
    ev.inside = r->Contains(pos);
  }
  return ev;
}

// Ends a hold without a normal release: the widget gets OnPointerCancel() instead of
// OnPointerUp(). An id that holds nothing is ignored, so callers need not check first.
void UISystem::Release(int id) {
  auto it = _captures.find(id);
  if (it == _captures.end()) return;
  if (UIInteractive* w = it->second.widget.get()) {
    w->_pointers = std::max(0, w->_pointers - 1);
    w->OnPointerCancel(id);
  }
  _captures.erase(it);
}

void UISystem::CancelLostPointers() {
  std::vector<int> lost;
  for (auto& [id, cap] : _captures) {
    UIInteractive* w = cap.widget.get();
    if (!w || !w->IsInteractable() || !IsShown(w->gameObject())) lost.push_back(id);
  }
  for (int id : lost) Release(id);
}

void UISystem::ProcessPointers() {
  // Runs before the queued events, so a widget that was destroyed, hidden or made unusable while
  // held is let go, and an Up waiting in the queue no longer reaches it.
  CancelLostPointers();
  // The events are moved out first, so those queued by a widget's callback wait for the next call
  // and do not disturb this loop.
  auto queue = std::move(_queue);
  _queue.clear();
  for (const auto& q : queue) {
    switch (q.kind) {
      case PointerEventQueued::Down: {
        // A Down may come for an id that is still held, with no Up in between. The old hold is
        // cancelled so that its widget's pointer count goes back down.
        Release(q.id);
        if (q.id != kMousePointer && !_touchInput) SetTouchInput(true);
        UIHit hit = HitTest(q.position);
        if (!hit.widget) break;
        // The capture and both counters are in place before the callback, so a callback that
        // cancels pointers finds this one and can undo it.
        _captures[q.id] = Capture{Ref<UIInteractive>(hit.widget), q.position};
        hit.widget->_pointers++;
        hit.widget->_presses++;
        hit.widget->OnPointerDown(MakeEvent(q.id, q.position, {0, 0}, *hit.widget));
        break;
      }
      case PointerEventQueued::Move: {
        // Moves follow the widget that took the press, even outside its rectangle. A pointer that
        // pressed no widget has no capture and is ignored.
        auto it = _captures.find(q.id);
        if (it == _captures.end()) break;
        const Vec2 delta = q.position - it->second.last;
        it->second.last = q.position;
        if (UIInteractive* w = it->second.widget.get()) w->OnPointerDrag(MakeEvent(q.id, q.position, delta, *w));
        break;
      }
      case PointerEventQueued::Up: {
        auto it = _captures.find(q.id);
        if (it == _captures.end()) break;
        // The reference is copied and the capture erased before any callback, so cancelling
        // pointers from inside one cannot release this pointer a second time.
        Ref<UIInteractive> ref = it->second.widget;
        const Vec2 delta = q.position - it->second.last;
        _captures.erase(it);
        if (UIInteractive* w = ref.get()) {
          w->_pointers = std::max(0, w->_pointers - 1);
          // Movement since the last event is delivered as a final drag: last seen at x 100 and
          // released at x 130, the widget gets a delta of 30, so a slider ends where the finger
          // left it.
          if (delta != Vec2(0, 0)) w->OnPointerDrag(MakeEvent(q.id, q.position, delta, *w));
          // The drag callback may have destroyed the widget, so the reference is read again.
          if (UIInteractive* still = ref.get()) still->OnPointerUp(MakeEvent(q.id, q.position, {0, 0}, *still));
        }
        break;
      }
    }
  }
}

void UISystem::BeginFrame() { ProcessPointers(); }

void UISystem::AddModal(UIModal* modal) {
  if (modal) _modals.emplace_back(modal);
}

void UISystem::RemoveModal(UIModal* modal) {
  // Also sweeps out references whose pop-up is already gone.
  std::erase_if(_modals, [modal](const Ref<UIModal>& m) { return !m || m.get() == modal; });
}

UIModal* UISystem::TopModal() const {
  UIModal* top = nullptr;
  int topOrder = 0;
  for (const Ref<UIModal>& ref : _modals) {
    UIModal* m = ref.get();
    // Hidden pop-ups stay registered and are passed over here, so showing one again needs no new
    // AddModal().
    if (!m || !m->isActiveAndEnabled()) continue;
    auto el = ElementOf(m->gameObject());
    if (!el || !el->canvas) continue;
    // Later ones win a tie: made later, drawn later in the same layer.
    if (!top || el->canvas->sortOrder >= topOrder) {
      top = m;
      topOrder = el->canvas->sortOrder;
    }
  }
  return top;
}

void UISystem::OnSceneUnloading(Scene& s) {
  std::vector<int> doomed;
  for (auto& [id, cap] : _captures) {
    UIInteractive* w = cap.widget.get();
    // Holds whose widget no longer exists are released too; pointers held in other scenes carry
    // on.
    if (!w || &w->gameObject().scene() == &s) doomed.push_back(id);
  }
  for (int id : doomed) Release(id);
}

bool UISystem::IsShown(const GameObject& go) const {
  if (!go.alive() || !go.activeInHierarchy() || go.destroyRequested() || !SceneRunning(go.scene())) return false;
  if (ElementOf(go)) return true;
  // World text needs no canvas: it is shown when the projector can place it and it is near enough,
  // with a maxDistance of 0 or less meaning no limit. Without a projector it never counts as
  // shown.
  if (auto* wt = go.GetComponent<WorldText>(); wt && wt->enabled() && _projector) {
    auto sp = _projector(go.transform().position());
    return sp && (wt->maxDistance <= 0 || sp->distance <= wt->maxDistance);
  }
  return false;
}

UIButton* UISystem::FindButton(std::string_view name) const {
  Engine* e = Engine::Current();
  if (!e || name.empty()) return nullptr;
  const bool isPath = name.find('/') != std::string_view::npos;
  UIButton* hidden = nullptr;
  for (Scene* s : e->runningScenes()) {
    for (auto& go : s->objects()) {
      if (go->destroyRequested()) continue;
      if (isPath) {
        const std::string p = go->path();
        if (p.size() < name.size() || p.compare(p.size() - name.size(), name.size(), name) != 0) continue;
        // A path must match whole names from the end: "Menu/Play" finds "Root/Menu/Play" but not
        // "Root/MainMenu/Play", where the character before the match is 'n' and not '/'.
        if (p.size() > name.size() && p[p.size() - name.size() - 1] != '/') continue;
      } else if (go->name() != name) {
        continue;
      }
      UIButton* b = go->GetComponent<UIButton>();
      if (!b) continue;
      if (b->enabled() && IsShown(*go)) return b;
      // The first hidden match is kept as a fallback, which lets Press() report a hidden button
      // differently from a missing one.
      if (!hidden) hidden = b;
    }
  }
  return hidden;
}

bool UISystem::Slide(std::string_view name, float value) {
  Engine* e = Engine::Current();
  if (!e || name.empty()) return false;
  for (Scene* s : e->runningScenes()) {
    for (auto& go : s->objects()) {
      if (go->destroyRequested() || go->name() != name) continue;
      UISlider* slider = go->GetComponent<UISlider>();
      // An unusable match does not end the search, so a later slider of the same name can still be
      // set.
      if (!slider || !slider->IsInteractable() || !IsShown(*go)) continue;
      slider->SetValue(value);
      // True says that a slider was found and given the value; SetValue() may have clamped it or
      // left it unchanged.
      return true;
    }
  }
  return false;
}

bool UISystem::Press(std::string_view name) {
  UIButton* b = FindButton(name);
  if (!b) {
    Log::Warning("UI: no button named '", name, "' to press");
    return false;
  }
  if (!IsShown(b->gameObject()) || !b->IsInteractable()) {
    Log::Info("UI: button '", b->gameObject().path(), "' is not shown or not interactable; press ignored");
    return false;
  }
  // A press by name is a tap: what reads the press count (touch controls) sees it too.
  b->_presses++;
  return b->Click();
}

std::vector<ShownText> UISystem::VisibleTexts() const {
  std::vector<ShownText> out;
  for (const UIElement& el : Layout()) {
    // Objects in the layout are already active and under enabled canvases, so only the text's own
    // state is checked. Its rectangle is not compared with the screen, so a label placed outside
    // still counts.
    auto* t = el.object->GetComponent<UIText>();
    if (t && t->enabled() && !t->text.empty() && t->color.w > 0) out.push_back({t->text, el.object, false});
  }
  if (!_projector) return out;
  Engine* e = Engine::Current();
  if (!e) return out;
  for (Scene* s : e->runningScenes()) {
    for (WorldText* wt : s->FindObjectsOfType<WorldText>()) {
      if (!wt->enabled() || wt->text.empty() || wt->color.w <= 0) continue;
      auto sp = _projector(wt->transform().position());
      if (!sp || (wt->maxDistance > 0 && sp->distance > wt->maxDistance)) continue;
      out.push_back({wt->text, &wt->gameObject(), true});
    }
  }
  return out;
}

bool UISystem::IsTextShown(std::string_view text) const {
  for (auto& t : VisibleTexts()) {
    // The whole string has to match exactly; a part of a longer text does not count.
    if (t.text == text) return true;
  }
  return false;
}

void UISystem::DumpState(nlohmann::json& out) const {
  auto& texts = out["texts"] = nlohmann::json::array();
  for (auto& t : VisibleTexts()) texts.push_back(t.text);
  out["screen"] = {_screen.x, _screen.y};
  out["touchInput"] = _touchInput;
  out["padHints"] = _padHints;
}

}  // namespace engine
