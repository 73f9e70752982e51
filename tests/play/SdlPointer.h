#pragma once
// The mouse and keys as SDL reports them to a real window (the offscreen
// driver in tests): clicks at a UI object's place, key taps, and a stand-in
// for the driver's relative mode, which the offscreen driver lacks.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/core/Engine.h"
#include "engine/input/SdlInput.h"
#include "engine/ui/UISystem.h"
#include "game/content/InputNames.h"
#include "tests/support/TestEngine.h"

namespace playtest {

using engine::GameObject;
using engine::Scene;
using engine::SdlInput;
using engine::UISystem;
using engine::Vec2;

class SdlPointer {
 public:
  explicit SdlPointer(engine::Engine& eng) : _eng(eng) {}

  // The window's input layer; `gameKeys`: with this game's key table.
  // `fakeDriver`: relative mode as a desktop driver gives it (`relative` is
  // what it was last asked).
  void Attach(bool fakeDriver = true, bool gameKeys = true) {
    sdl = _eng.GetSystem<SdlInput>();
    ASSERT_NE(sdl, nullptr);
    if (gameKeys) sdl->keyboardMouse().bindings() = frostrail::KeyboardMouseBindings();
    if (fakeDriver) {
      sdl->relativeMouseMode = [this](bool on) {
        relative = on;
        return true;
      };
    }
    ui = _eng.GetSystem<UISystem>();
  }
  void Push(Uint32 type, Vec2 at) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(at.x);
    e.button.y = static_cast<int>(at.y);
    SDL_PushEvent(&e);
  }
  void ClickAt(Vec2 at) {
    Push(SDL_MOUSEBUTTONDOWN, at);
    Push(SDL_MOUSEBUTTONUP, at);
    _eng.RunFrames(2);
  }
  // Where a player would click the object: its middle, or a corner inside it.
  Vec2 Spot(const char* path, bool corner = false) {
    GameObject* go = Find(path);
    EXPECT_NE(go, nullptr) << path;
    if (!go) return {0, 0};
    auto r = ui->ScreenRectOf(*go);
    EXPECT_TRUE(r) << path << " is not shown";
    if (!r) return {0, 0};
    return corner ? Vec2(r->x + 12, r->y + 12) : r->center();
  }
  void Click(const char* path, bool corner = false) { ClickAt(Spot(path, corner)); }
  void Key(SDL_Keycode sym, SDL_Scancode code) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = code;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    SDL_PushEvent(&e);
    _eng.RunFrames(2);
  }
  void Escape() { Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE); }
  GameObject* Find(const char* path) {
    for (Scene* s : _eng.runningScenes()) {
      if (GameObject* go = s->Find(path)) return go;
    }
    return nullptr;
  }
  bool Shown(const char* path) {
    GameObject* go = Find(path);
    return go && ui->IsShown(*go);
  }
  // Mouse look, as the player and the driver see it.
  bool Looking() const { return sdl->pointerCaptured() && relative; }

  SdlInput* sdl = nullptr;
  UISystem* ui = nullptr;
  bool relative = false;

 private:
  engine::Engine& _eng;
};

}  // namespace playtest
