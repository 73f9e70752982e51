/*
 * Turns ImGui's draw data into GL calls with a single shader program, a vertex array and two
 * buffers refilled for each draw list. Init only sets ImGui's IO fields; the next NewFrame makes
 * the GL objects, taking a zero handle to mean not made yet, and Render draws nothing until the
 * program exists. ImGui's context must be alive for Init, Shutdown and the font upload, which
 * reach into its IO.
 */
#include "engine/render/gl/GlImGui.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include <imgui.h>

#include "engine/core/Log.h"
#include "engine/render/gl/GlShaders.h"

namespace engine {

namespace {

const char* const kUiVs = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProj;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uProj * vec4(aPos, 0.0, 1.0);
}
)";

const char* const kUiFs = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  fragColor = vColor * texture(uTexture, vUv);
}
)";

}  // namespace

bool GlImGui::Init() {
  ImGuiIO& io = ImGui::GetIO();
  io.BackendRendererName = "frostrail_gl33";
  // Draw commands carry a vertex offset: large lists need no 32-bit indices.
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  _ready = true;
  return true;
}

// GL ignores the name zero in its delete calls, so this also works when NewFrame has made nothing
// yet.
void GlImGui::Shutdown() {
  if (!_ready) return;
  if (_font) {
    glDeleteTextures(1, &_font);
    ImGui::GetIO().Fonts->SetTexID(nullptr);
  }
  glDeleteProgram(_program);
  glDeleteVertexArrays(1, &_vao);
  glDeleteBuffers(1, &_vbo);
  glDeleteBuffers(1, &_ibo);
  _program = _vao = _vbo = _ibo = _font = 0;
  ImGuiIO& io = ImGui::GetIO();
  io.BackendRendererName = nullptr;
  io.BackendFlags &= ~ImGuiBackendFlags_RendererHasVtxOffset;
  _ready = false;
}

bool GlImGui::CreateObjects() {
  std::string error;
  // A failed link leaves _program at zero: Render then draws nothing, and the next NewFrame tries
  // again.
  _program = gl::Link(kUiVs, kUiFs, &error);
  if (!_program) {
    Log::Error("Window: the HUD's program failed: ", error);
    return false;
  }
  _uProj = glGetUniformLocation(_program, "uProj");
  _uTexture = glGetUniformLocation(_program, "uTexture");
  glGenVertexArrays(1, &_vao);
  glGenBuffers(1, &_vbo);
  glGenBuffers(1, &_ibo);
  glBindVertexArray(_vao);
  glBindBuffer(GL_ARRAY_BUFFER, _vbo);
  // The vertex array remembers the index buffer but not the GL_ARRAY_BUFFER binding, which is why
  // Render binds _vbo again and not _ibo.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
  const GLsizei stride = sizeof(ImDrawVert);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
  glBindVertexArray(0);
  return true;
}

void GlImGui::CreateFontTexture() {
  ImGuiIO& io = ImGui::GetIO();
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  GLint previous = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  glGenTextures(1, &_font);
  glBindTexture(GL_TEXTURE_2D, _font);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
  // ImGui carries the texture name as an opaque ID, and Render casts it back before binding.
  io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(_font)));
}

void GlImGui::NewFrame() {
  if (!_ready) return;
  if (!_program && !CreateObjects()) return;
  if (!_font) CreateFontTexture();
}

void GlImGui::RebuildFonts() {
  if (_font) glDeleteTextures(1, &_font);
  _font = 0;
  if (_ready) CreateFontTexture();
}

void GlImGui::Render(const ImDrawData* data) {
  if (!_ready || !_program || !data) return;
  // Size in pixels: 1280 by 720 at a scale of 1.5 gives 1920 by 1080. An empty target returns
  // before the projection would divide by zero.
  const int fbW = static_cast<int>(data->DisplaySize.x * data->FramebufferScale.x);
  const int fbH = static_cast<int>(data->DisplaySize.y * data->FramebufferScale.y);
  if (fbW <= 0 || fbH <= 0) return;

  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  // Alpha has its own factors so that coverage adds up in the target: a half-transparent pixel
  // over alpha 0 leaves 0.5, where the colour factors would leave 0.25.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_STENCIL_TEST);
  glEnable(GL_SCISSOR_TEST);
  glDisable(GL_PRIMITIVE_RESTART);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glViewport(0, 0, fbW, fbH);
  // Display space to clip space, y down.
  const float l = data->DisplayPos.x, r = data->DisplayPos.x + data->DisplaySize.x;
  const float t = data->DisplayPos.y, b = data->DisplayPos.y + data->DisplaySize.y;
  // Column by column, as GL reads it. For a display from 0 to 1280 across, x = 1280 becomes 2 - 1
  // = 1; for 0 to 720 down, y = 0 becomes 1 (the top) and y = 720 becomes -2 + 1 = -1.
  const float proj[16] = {2.0f / (r - l), 0, 0, 0, 0, 2.0f / (t - b), 0, 0, 0, 0, -1, 0,
                          (r + l) / (l - r), (t + b) / (b - t), 0, 1};
  glUseProgram(_program);
  glUniform1i(_uTexture, 0);
  glUniformMatrix4fv(_uProj, 1, GL_FALSE, proj);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(_vao);
  glBindBuffer(GL_ARRAY_BUFFER, _vbo);

  const ImVec2 clipOff = data->DisplayPos, clipScale = data->FramebufferScale;
  constexpr GLenum kIndexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
  for (int n = 0; n < data->CmdListsCount; ++n) {
    const ImDrawList* list = data->CmdLists[n];
    // Each list replaces the whole contents of both buffers, so the offsets in its commands count
    // from the start of that list.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->VtxBuffer.Size) * sizeof(ImDrawVert),
                 list->VtxBuffer.Data, GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->IdxBuffer.Size) * sizeof(ImDrawIdx),
                 list->IdxBuffer.Data, GL_STREAM_DRAW);
    for (int c = 0; c < list->CmdBuffer.Size; ++c) {
      const ImDrawCmd& cmd = list->CmdBuffer[c];
      if (cmd.UserCallback) {
        // ImDrawCallback_ResetRenderState is a marker value and not a real function, so it must
        // not be called.
        if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(list, &cmd);
        continue;
      }
      const float x0 = (cmd.ClipRect.x - clipOff.x) * clipScale.x, y0 = (cmd.ClipRect.y - clipOff.y) * clipScale.y;
      const float x1 = (cmd.ClipRect.z - clipOff.x) * clipScale.x, y1 = (cmd.ClipRect.w - clipOff.y) * clipScale.y;
      if (x1 <= x0 || y1 <= y0) continue;
      // GL measures the scissor box from the bottom edge: with fbH 1080, a rectangle ending at y1
      // = 300 from the top starts at 780.
      glScissor(static_cast<GLint>(x0), static_cast<GLint>(fbH - y1), static_cast<GLsizei>(x1 - x0),
                static_cast<GLsizei>(y1 - y0));
      glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(cmd.GetTexID())));
      // IdxOffset counts indices and GL wants bytes. VtxOffset is added to each index, which lets
      // 16-bit indices reach vertices past 65535.
      glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), kIndexType,
                               reinterpret_cast<void*>(static_cast<std::uintptr_t>(cmd.IdxOffset) * sizeof(ImDrawIdx)),
                               static_cast<GLint>(cmd.VtxOffset));
    }
  }
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glUseProgram(0);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
}

}  // namespace engine
