// Draws a small HUD through ImGui into an offscreen GL window and checks the
// picture: the button's colour and the text's pixels are where the layout
// says. Skipped when no GL context can be made.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>

#include "UITest.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIGpu.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"

namespace uitest {
namespace {

class DrawTest : public UITest {
 protected:
  void SetUp() override {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    if (!OpenContext()) GTEST_SKIP() << SDL_GetError();
  }
  void TearDown() override {
    CloseContext();
    SDL_Quit();
  }
  // A window with a GL context of its own and the ImGui overlay on it.
  bool OpenContext() {
    window = SDL_CreateWindow("ui", 0, 0, kW, kH, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) return false;
    gl = SDL_GL_CreateContext(window);
    if (!gl) return false;
    SDL_GL_MakeCurrent(window, gl);
    engine::ui_gpu::NewContext();  // as the game window's hook-up says
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini where the test runs
    ImGui::GetIO().DisplaySize = ImVec2(kW, kH);
    ready = ImGui_ImplOpenGL3_Init("#version 330");
    return ready;
  }
  void CloseContext() {
    if (ready) ImGui_ImplOpenGL3_Shutdown();
    ready = false;
    if (ImGui::GetCurrentContext()) ImGui::DestroyContext();
    if (gl) SDL_GL_DeleteContext(gl);
    gl = nullptr;
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
  }
  // One frame of the overlay; returns the framebuffer as RGBA, top row first.
  std::vector<unsigned char> Frame() {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::GetIO().DeltaTime = 1.0f / 60;
    ImGui::NewFrame();
    ui->DrawImGui();
    ImGui::Render();
    glViewport(0, 0, kW, kH);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    glFinish();
    std::vector<unsigned char> px(kW * kH * 4), flipped(px.size());
    glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    for (int y = 0; y < kH; ++y) std::copy_n(&px[(kH - 1 - y) * kW * 4], kW * 4, &flipped[y * kW * 4]);
    return flipped;
  }
  static int Lit(const std::vector<unsigned char>& px, ScreenRect r) {
    int n = 0;
    for (int y = int(r.y); y < int(r.yMax()); ++y) {
      for (int x = int(r.x); x < int(r.xMax()); ++x) n += px[(y * kW + x) * 4 + 1] > 128;
    }
    return n;
  }
  static constexpr int kW = 480, kH = 270;
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  bool ready = false;
};

TEST_F(DrawTest, ButtonImageAndTextsShowWhereLaidOut) {
  UIText *label = nullptr, *cjk = nullptr;
  GameObject* bar = nullptr;
  Load([&](Scene& s) {
    GameObject* c = MakeCanvas(s, "HUD");
    GameObject* btn = MakeBox(s, c, "Green", {80, 80}, {200, 200});
    btn->AddComponent<UIImage>()->color = {0, 1, 0, 1};
    btn->AddComponent<UIButton>();
    label = MakeBox(s, c, "Label", {1000, 100}, {800, 200})->AddComponent<UIText>("Hello Привет", 120);
    cjk = MakeBox(s, c, "CJK", {1000, 500}, {800, 200})->AddComponent<UIText>("你好 こんにちは 안녕", 100);
    bar = MakeBox(s, c, "Bar", {80, 700}, {1600, 100});
    auto* img = bar->AddComponent<UIImage>();
    img->color = {0, 1, 0, 1};
    img->fillMethod = FillMethod::Horizontal;
    img->SetFillAmount(0.25f);
  });
  auto px = Frame();
  ASSERT_FALSE(HasFailure());
  // 1920x1080 canvas on a 480x270 window: a quarter of the size.
  EXPECT_EQ(ui->screenSize(), Vec2(kW, kH));
  const ScreenRect button = *ui->ScreenRectOf(*eng.scenes().activeScene()->Find("HUD/Green"));
  EXPECT_FLOAT_EQ(button.w, 50);
  EXPECT_GT(Lit(px, button), int(0.95f * button.w * button.h));
  const ScreenRect labelRect = *ui->ScreenRectOf(label->gameObject());
  EXPECT_GT(Lit(px, labelRect), 50);
  EXPECT_GT(Lit(px, *ui->ScreenRectOf(cjk->gameObject())), 50);
  // The bar is lit over its first quarter only.
  const ScreenRect r = *ui->ScreenRectOf(*bar);
  EXPECT_GT(Lit(px, {r.x + 2, r.y + 2, r.w * 0.25f - 4, r.h - 4}), 0);
  EXPECT_EQ(Lit(px, {r.x + r.w * 0.25f + 2, r.y, r.w * 0.75f - 2, r.h}), 0);

  // Hidden texts draw nothing.
  label->gameObject().SetActive(false);
  px = Frame();
  EXPECT_EQ(Lit(px, labelRect), 0);
}

// A window opened after another one gets a new context, whose texture names
// start again and soon mean other textures: the UI makes its glyph atlas and
// its sprites again there, and never deletes a name it had in the old one.
TEST_F(DrawTest, ANewContextDrawsWithItsOwnTexturesAndLeavesOthersAlone) {
  std::vector<std::uint8_t> greenPixels(4 * 4 * 4, 0);
  for (std::size_t i = 0; i < 16; ++i) greenPixels[i * 4 + 1] = greenPixels[i * 4 + 3] = 255;
  std::shared_ptr<Sprite> green = Sprite::FromPixels("green", 4, 4, greenPixels);
  std::shared_ptr<Sprite> doomed = Sprite::FromPixels("doomed", 4, 4, greenPixels);
  UIImage* picture = nullptr;
  UIImage* gone = nullptr;
  UIText* label = nullptr;
  Load([&](Scene& s) {
    GameObject* c = MakeCanvas(s, "HUD");
    picture = MakeBox(s, c, "Picture", {80, 80}, {200, 200})->AddComponent<UIImage>();
    picture->sprite = green;
    gone = MakeBox(s, c, "Gone", {400, 80}, {200, 200})->AddComponent<UIImage>();
    gone->sprite = doomed;
    label = MakeBox(s, c, "Label", {1000, 100}, {800, 200})->AddComponent<UIText>("Hello", 120);
    label->color = {0, 1, 0, 1};
  });
  auto px = Frame();
  const ScreenRect pictureRect = *ui->ScreenRectOf(picture->gameObject());
  const ScreenRect labelRect = *ui->ScreenRectOf(label->gameObject());
  ASSERT_GT(Lit(px, pictureRect), int(0.95f * pictureRect.w * pictureRect.h));
  const int letters = Lit(px, labelRect);
  ASSERT_GT(letters, 50);

  // The old window goes; a picture it drew goes after it, as a scene torn down later does.
  CloseContext();
  gone->sprite.reset();
  doomed.reset();
  ASSERT_TRUE(OpenContext());
  // The new context's own textures, red, under the names the old one used.
  std::vector<GLuint> others(8);
  glGenTextures(static_cast<GLsizei>(others.size()), others.data());
  const std::vector<std::uint8_t> red = {255, 0, 0, 255};
  for (GLuint t : others) {
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, red.data());
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  px = Frame();
  EXPECT_GT(Lit(px, pictureRect), int(0.95f * pictureRect.w * pictureRect.h)) << "the sprite drew from a stale texture";
  EXPECT_NEAR(Lit(px, labelRect), letters, letters / 10) << "the text drew from a stale atlas";
  for (GLuint t : others) EXPECT_TRUE(glIsTexture(t)) << "texture " << t << " of the new context was deleted";
  glDeleteTextures(static_cast<GLsizei>(others.size()), others.data());
}

}  // namespace
}  // namespace uitest
