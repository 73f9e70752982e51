#pragma once
// Draws Dear ImGui's lists with our own GL 3.3 program, so it is linked (and
// kept in the program cache) like the renderer's, instead of compiled from
// source at every start by ImGui's GL backend. Needs a current GL context.
#include <epoxy/gl.h>

struct ImDrawData;

namespace engine {

class GlImGui {
 public:
  bool Init();
  void Shutdown();
  // Makes the program, buffers and the font texture where they are missing.
  void NewFrame();
  // After fonts were added: the atlas texture is made again.
  void RebuildFonts();
  void Render(const ImDrawData* data);

 private:
  bool CreateObjects();
  void CreateFontTexture();

  bool _ready = false;
  GLuint _program = 0, _vao = 0, _vbo = 0, _ibo = 0, _font = 0;
  GLint _uProj = -1, _uTexture = -1;
};

}  // namespace engine
