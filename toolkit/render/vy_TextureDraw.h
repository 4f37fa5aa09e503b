// Draws the texture shapes (rectangle, triangle, mesh, textured face set)
// and keeps the process-wide cache of the OpenGL texture objects made from
// images. Drawing needs the window's context current and follows the
// drawers' GL state policy (internal/vy_DrawSupport.h). The cache owns each
// texture through a vy_GLTexture, so a texture released while another
// context (or none) is current is deleted later under its own context.
#pragma once

#include <vector>

class vy_Image;
class vy_Model;
class vy_Texture;
class vy_RectTexture;
class vy_TriTexture;
class vy_MeshTexture;
class vy_IFSTexture;

class vy_TextureDraw {
 public:
  vy_TextureDraw();
  virtual ~vy_TextureDraw();
  vy_TextureDraw(const vy_TextureDraw &) = delete;
  vy_TextureDraw &operator=(const vy_TextureDraw &) = delete;

  void drawTexture(vy_Model *model, bool lit, bool pick);

  void setArrayMode(bool on) { arrayMode_ = on; }
  bool getArrayMode() const { return arrayMode_; }
  void setTextureBindCache(bool on) { bindCache_ = on; }
  bool getTextureBindCache() const { return bindCache_; }
  // The engine forgets the last binding at the start of every scene draw.
  void resetLastTexture() { lastTexture_ = 0; }
  unsigned getLastTexture() const { return lastTexture_; }

  // The shared cache.
  static void clearTextureCache();
  static void releaseTexture(vy_Image *image);
  static int getTextureMemory();
  // Number of entries in the cache: one per image with a texture object.
  static int getTextureCount();

 private:
  // Creates or refreshes the image's texture object; its name.
  unsigned prepareTexture(vy_Image *image, int filterMode);
  void bindTexture(unsigned name, int textureMode);

  void drawPick(const vy_Texture *texture);
  void drawRect(const vy_RectTexture *rect);
  void drawTri(const vy_TriTexture *tri);
  void drawMesh(const vy_MeshTexture *mesh);
  void drawFaceSet(vy_IFSTexture *ifs);

  bool arrayMode_ = false;
  bool bindCache_ = false;
  unsigned lastTexture_ = 0;
};
