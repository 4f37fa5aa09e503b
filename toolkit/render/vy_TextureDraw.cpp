/*
 * Draws the textured shapes of a model with the fixed-function OpenGL pipeline and keeps one
 * process-wide cache of texture objects keyed by image pointer. drawTexture checks the model,
 * shape and image, applies a material, then calls prepareTexture, which either creates a texture
 * through createTexture or re-sends changed pixels through updateTexture. bindTexture then binds
 * it, and the kind-specific drawer emits the geometry. The cache keeps a running byte total that
 * every add, resize and removal adjusts. Images reach releaseTexture through the release hook
 * installed here, and lastTexture_ must be reset whenever a texture name may have been reused.
 */
#include <toolkit/render/vy_GL.h>
#include <toolkit/io/vy_IFSTexture.h>
#include <toolkit/io/vy_Image.h>
#include <toolkit/io/vy_MeshTexture.h>
#include <toolkit/io/vy_RectTexture.h>
#include <toolkit/io/vy_TriTexture.h>
#include <toolkit/render/internal/vy_DrawSupport.h>
#include <toolkit/render/vy_GLObject.h>
#include <toolkit/render/vy_Report.h>
#include <toolkit/render/vy_TextureDraw.h>
#include <toolkit/scene/vy_Model.h>
#include <toolkit/shape/vy_IndexFaceSet.h>

#include <algorithm>
#include <cstring>

namespace {

// RGBA bytes; the cache byte counts and the row offsets in uploadArea assume the buffer is packed
// at 4 bytes per pixel.
constexpr int kBytesPerPixel = 4;

// The process-wide texture cache: one entry per image that has a texture
// object, holding the owner of that object and the bytes it was given.
// Released entries are removed; the owner deletes the texture under the
// context it was made in (or when that context is next current).
struct CacheEntry {
  // Erasing the entry destroys this owner, so the entry must leave the vector only when its
  // texture should go.
  vy_GLTexture texture;
  vy_Image *image = nullptr;
  int bytes = 0;
};

// bytes always equals the sum of the entries' bytes, so getTextureMemory needs no walk over the
// entries.
struct TextureCache {
  std::vector<CacheEntry> entries;
  int bytes = 0;
};

// A function-local static is built on first use and shared by every vy_TextureDraw instance.
TextureCache &cache() {
  static TextureCache instance;
  return instance;
}

// A linear search by pointer; there is at most one entry per image because createTexture drops any
// old entry before pushing.
std::vector<CacheEntry>::iterator findEntry(const vy_Image *image) {
  std::vector<CacheEntry> &entries = cache().entries;
  return std::find_if(entries.begin(), entries.end(),
                      [image](const CacheEntry &entry) { return entry.image == image; });
}

// The pointer aims into the vector, so any later push_back or erase invalidates it; use it before
// changing the cache.
CacheEntry *entryOf(const vy_Image *image) {
  const auto found = findEntry(image);
  return found != cache().entries.end() ? &*found : nullptr;
}

// Removes an image's entry, deleting its texture; the image forgets the name.
void dropEntry(vy_Image *image) {
  // An image without an entry is left alone, including its texture state; the bytes are subtracted
  // before erase invalidates the iterator.
  TextureCache &textures = cache();
  const auto found = findEntry(image);
  if (found == textures.entries.end()) return;
  textures.bytes -= found->bytes;
  textures.entries.erase(found);
  vy_Texture::clearTexState(image);
}

// Counts the buffer size rather than the image size; for example, a 256 x 128 buffer gives 256 *
// 128 * 4 = 131072 bytes.
int bufferBytes(const vy_Image *image) {
  const vy_Dimension *buffer = image->getBufferSize();
  return buffer->width * buffer->height * kBytesPerPixel;
}

// Any mode other than REPLACE or DECAL, including unknown values, falls back to GL_MODULATE.
GLint environmentMode(int textureMode) {
  switch (textureMode) {
    case vy_Texture::REPLACE:
      return GL_REPLACE;
    case vy_Texture::DECAL:
      return GL_DECAL;
    default:
      return GL_MODULATE;
  }
}

// An unrecognised mode returns before any call, so the bound texture keeps whatever filters it
// already had.
void applyFilter(int filterMode) {
  GLint filter = 0;
  if (filterMode == vy_Texture::NEAREST)
    filter = GL_NEAREST;
  else if (filterMode == vy_Texture::LINEAR)
    filter = GL_LINEAR;
  else
    return;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
}

// With an alignment of 1, rows of any width are read without padding. allocate re-specifies the
// storage at the buffer's size; otherwise the existing storage must already have exactly that
// size.
void uploadWholeBuffer(const vy_Image *image, bool allocate) {
  const vy_Dimension *buffer = image->getBufferSize();
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (allocate) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, buffer->width, buffer->height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, image->getBufPointer());
  } else {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, buffer->width, buffer->height, GL_RGBA,
                    GL_UNSIGNED_BYTE, image->getBufPointer());
  }
}

// Adapts the hook's reference parameter to releaseTexture's pointer.
void releaseFromImage(vy_Image &image) { vy_TextureDraw::releaseTexture(&image); }

GLuint createTexture(vy_Image *image, int filterMode) {
  // From now on images must give their texture back when they are cleared.
  vy_Image::setTextureReleaseHook(&releaseFromImage);
  // A name this context does not know (made in another one, or deleted
  // behind the cache's back) is replaced, not listed twice.
  dropEntry(image);

  // The new texture stays bound after this function, which is why prepareTexture forgets
  // lastTexture_.
  vy_GLTexture texture = vy_GLTexture::create();
  const GLuint name = texture.get();
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  applyFilter(filterMode);
  uploadWholeBuffer(image, true);
  image->setTexID(name);
  // The upload just made holds the current pixels, so no pending update is left.
  image->setUpdate(false);
  TextureCache &textures = cache();
  const int bytes = bufferBytes(image);
  // The owner moves into the entry; from here the cache decides when the GL name is deleted.
  textures.entries.push_back(CacheEntry{std::move(texture), image, bytes});
  textures.bytes += bytes;
  return name;
}

// The part of the update area that lies inside the image; empty when none.
vy_Rect clippedUpdateArea(const vy_Image *image) {
  // Example: area x = -10, w = 30 on a 16-wide image gives left 0 and right min(20, 16) = 16, so w
  // = 16. An area lying wholly outside leaves right <= left and returns the zero rectangle.
  const vy_Rect area = image->getUpdateArea();
  const int left = std::max(area.x, 0);
  const int top = std::max(area.y, 0);
  const int right = std::min(area.x + area.w, image->getWidth());
  const int bottom = std::min(area.y + area.h, image->getHeight());
  vy_Rect clipped{};
  if (right > left && bottom > top) clipped = vy_Rect{left, top, right - left, bottom - top};
  return clipped;
}

// Sends the area's rows: image rows y .. y + h - 1 lie in buffer rows
// height - y - h .. height - y - 1, which is also where OpenGL wants them.
void uploadArea(const vy_Image *image, const vy_Rect &area) {
  const vy_Dimension *buffer = image->getBufferSize();
  // Example: an image height of 100 with area y = 10 and h = 20 gives firstRow 70, so buffer rows
  // 70..89 are sent.
  const int firstRow = image->getHeight() - area.y - area.h;
  const std::size_t rowBytes = static_cast<std::size_t>(area.w) * kBytesPerPixel;
  // The rows are packed into scratch because glTexSubImage2D reads area.w pixels per row, while
  // the buffer's stride is buffer->width.
  std::vector<unsigned char> scratch(rowBytes * static_cast<std::size_t>(area.h));
  const unsigned char *pixels = image->getBufPointer();
  for (int row = 0; row < area.h; ++row) {
    const std::size_t source =
        (static_cast<std::size_t>(firstRow + row) * buffer->width + area.x) * kBytesPerPixel;
    std::memcpy(&scratch[row * rowBytes], pixels + source, rowBytes);
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, area.x, firstRow, area.w, area.h, GL_RGBA, GL_UNSIGNED_BYTE,
                  scratch.data());
}

void updateTexture(vy_Image *image) {
  glBindTexture(GL_TEXTURE_2D, image->getTexID());
  GLint width = 0;
  GLint height = 0;
  // The size the texture really has decides whether its storage can be reused.
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
  const vy_Dimension *buffer = image->getBufferSize();
  if (width == buffer->width && height == buffer->height) {
    const vy_Rect requested = image->getUpdateArea();
    // A zero-sized request means the whole buffer. A non-empty request that clips to nothing
    // uploads nothing, yet the update flag is still cleared below.
    if (requested.w > 0 && requested.h > 0) {
      const vy_Rect area = clippedUpdateArea(image);
      if (area.w > 0 && area.h > 0) uploadArea(image, area);
    } else {
      uploadWholeBuffer(image, false);
    }
  } else {
    // The size changed, so storage is reallocated and the cache total moves by the difference: 64
    // x 64 to 128 x 64 adds 32768 - 16384 = 16384 bytes. An image with no entry only gets the
    // upload.
    uploadWholeBuffer(image, true);
    if (CacheEntry *entry = entryOf(image)) {
      const int bytes = bufferBytes(image);
      cache().bytes += bytes - entry->bytes;
      entry->bytes = bytes;
    }
  }
  image->setUpdate(false);
}

void drawTriangle(const vy_Vector *corners, const vy_TexCoord *coords, double sx, double sy,
                  const vy_Vector &normal) {
  // One normal per triangle gives flat shading. Texture coordinates are scaled per corner by the
  // buffer scale.
  glNormal3d(normal.x, normal.y, normal.z);
  for (int corner = 0; corner < 3; ++corner) {
    glTexCoord2d(coords[corner].x * sx, coords[corner].y * sy);
    glVertex3d(corners[corner].x, corners[corner].y, corners[corner].z);
  }
}

// False when the triangle is too thin to have a normal.
bool triangleNormal(const vy_Vector *corners, vy_Vector *normal) {
  *normal = (corners[1] - corners[0]) ^ (corners[2] - corners[0]);
  return normal->normalize();
}

}  // namespace

// The hook is installed as soon as any drawer exists, so clearing an image always reaches the
// cache.
vy_TextureDraw::vy_TextureDraw() { vy_Image::setTextureReleaseHook(&releaseFromImage); }

vy_TextureDraw::~vy_TextureDraw() = default;

void vy_TextureDraw::drawTexture(vy_Model *model, bool lit, bool pick) {
  if (!model || !(model->getDrawMode() & VY_DRAW_TEXTURE)) return;
  vy_Shape *shape = model->getShape();
  if (!shape || !vy_IsTextureKind(shape->getObjectKind())) return;
  auto *texture = static_cast<vy_Texture *>(shape);
  vy_Image *image = texture->getImage();
  if (!image) return;
  // Picking runs before the pixel and material checks, so a shape can be picked even when it has
  // no drawable image.
  if (pick) {
    drawPick(texture);
    return;
  }
  // Without pixels there is nothing to upload or show.
  if (!texture->hasDrawableImage()) return;
  // Textures released while this context was not current go now.
  vy_DeletePendingGLObjects();

  const vy_MaterialUse use = texture->getMaterialMode();
  // VY_MATERIAL_NONE skips the draw entirely, not just the material.
  if (use == VY_MATERIAL_NONE) return;
  const int colorID = texture->getMaterialID();
  // The texture's own material is used only when a colour ID is set; otherwise the model's
  // effective material applies.
  if (use == VY_MATERIAL_OWN && colorID != -1)
    vy_draw::applyMaterial(texture->getMaterial(colorID), lit);
  else
    vy_draw::applyMaterial(*model->getEffectiveMaterial(), lit);

  const unsigned name = prepareTexture(image, texture->getFilterMode());
  bindTexture(name, texture->getTextureMode());
  model->setTextureID(static_cast<int>(name));

  switch (shape->getObjectKind()) {
    case VY_KIND_RECTTEXTURE:
      drawRect(static_cast<const vy_RectTexture *>(texture));
      break;
    case VY_KIND_TRITEXTURE:
      drawTri(static_cast<const vy_TriTexture *>(texture));
      break;
    case VY_KIND_MESHTEXTURE:
      drawMesh(static_cast<const vy_MeshTexture *>(texture));
      break;
    case VY_KIND_IFSTEXTURE:
      drawFaceSet(static_cast<vy_IFSTexture *>(texture));
      break;
    default:
      break;
  }
  // Lighting is left on or off according to lit once the shape is drawn.
  vy_draw::setCapability(GL_LIGHTING, lit);
}

unsigned vy_TextureDraw::prepareTexture(vy_Image *image, int filterMode) {
  // glIsTexture is false for 0 and for any name the current context does not know, so a texture
  // made under another context is recreated here.
  if (!glIsTexture(image->getTexID())) {
    const unsigned name = createTexture(image, filterMode);
    // The new name may equal a deleted one still remembered as bound.
    lastTexture_ = 0;
    return name;
  }
  // Refreshing binds the texture, so the remembered binding is no longer reliable either.
  if (image->getUpdate()) {
    updateTexture(image);
    lastTexture_ = 0;
  }
  return image->getTexID();
}

void vy_TextureDraw::bindTexture(unsigned name, int textureMode) {
  // With the bind cache on, the test compares names only; the environment mode and wrap settings
  // change only when the name changes.
  if (!bindCache_ || name != lastTexture_) {
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, environmentMode(textureMode));
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  }
  // Recorded in both branches, so turning the bind cache on later starts from the last real bind.
  lastTexture_ = name;
}

// Sends each shape's geometry under pick names. Rectangles and triangles are face 0, mesh
// triangles are named by their index, and face-set faces by their face number.
void vy_TextureDraw::drawPick(const vy_Texture *texture) {
  vy_PickSender sender;
  switch (texture->getObjectKind()) {
    case VY_KIND_RECTTEXTURE: {
      const vy_TexCoord size = static_cast<const vy_RectTexture *>(texture)->getTextureSize();
      const double w = size.x / 2.0;
      const double h = size.y / 2.0;
      // These are the same corners that drawRect emits, so the pick area matches the drawn quad.
      const vy_Vector corners[] = {{-w, -h, 0.0}, {w, -h, 0.0}, {w, h, 0.0}, {-w, h, 0.0}};
      sender.send(vy_draw::pickName(0, vy_draw::PICK_FACE), GL_QUADS, corners, 4);
      break;
    }
    case VY_KIND_TRITEXTURE:
      sender.send(vy_draw::pickName(0, vy_draw::PICK_FACE), GL_TRIANGLES,
                  static_cast<const vy_TriTexture *>(texture)->getPosArray(), 3);
      break;
    case VY_KIND_MESHTEXTURE: {
      const auto *mesh = static_cast<const vy_MeshTexture *>(texture);
      const std::vector<vy_Vector> &positions = mesh->getPosArray();
      for (int tri = 0; tri < mesh->getTriNum(); ++tri)
        sender.send(vy_draw::pickName(tri, vy_draw::PICK_FACE), GL_TRIANGLES,
                    &positions[3 * static_cast<std::size_t>(tri)], 3);
      break;
    }
    case VY_KIND_IFSTEXTURE: {
      const vy_IndexFaceSet *set = static_cast<const vy_IFSTexture *>(texture)->getFaceSet();
      const int corners = set->getCornerCount();
      const vy_FVector *positions = set->getPositionData();
      const int *indices = set->getFaceIndexData();
      // An empty or incomplete face set sends nothing.
      if (corners == 0 || !positions || !indices) break;
      const vy_PickVolume volume(positions, set->getPosSize());
      for (int face = 0; face < set->getFaceSize(); ++face) {
        // Faces are stored corners indices apart, so face f starts at f * corners; faces the pick
        // volume excludes are not sent.
        if (volume.excludes(&indices[face * corners], corners)) continue;
        sender.send(vy_draw::pickName(face, vy_draw::PICK_FACE), GL_POLYGON, positions,
                    &indices[face * corners], corners);
      }
      break;
    }
    default:
      break;
  }
}

void vy_TextureDraw::drawRect(const vy_RectTexture *rect) {
  const vy_TexCoord size = rect->getTextureSize();
  const double w = size.x / 2.0;
  const double h = size.y / 2.0;
  double s0 = 0.0;
  double t0 = 0.0;
  double s1 = 0.0;
  double t1 = 0.0;
  // In repeat mode the coordinates run from 0 to the repeat counts, and GL_REPEAT tiles the image:
  // repeat (2, 3) shows it twice across and three times up.
  if (rect->getRepeatMode()) {
    const vy_TexCoord repeat = rect->getRepeatParam();
    s1 = repeat.x;
    t1 = repeat.y;
  } else {
    // Otherwise the two stored corner coordinates are scaled by the buffer scale.
    const double sx = rect->getBufferScaleX();
    const double sy = rect->getBufferScaleY();
    const vy_TexCoord start = rect->getTextureCoord(0);
    const vy_TexCoord end = rect->getTextureCoord(1);
    s0 = start.x * sx;
    t0 = start.y * sy;
    s1 = end.x * sx;
    t1 = end.y * sy;
  }
  // The corners run counter-clockwise seen from +z, matching the +z normal.
  glNormal3d(0.0, 0.0, 1.0);
  glBegin(GL_QUADS);
  glTexCoord2d(s0, t0);
  glVertex3d(-w, -h, 0.0);
  glTexCoord2d(s1, t0);
  glVertex3d(w, -h, 0.0);
  glTexCoord2d(s1, t1);
  glVertex3d(w, h, 0.0);
  glTexCoord2d(s0, t1);
  glVertex3d(-w, h, 0.0);
  glEnd();
}

void vy_TextureDraw::drawTri(const vy_TriTexture *tri) {
  const vy_Vector *corners = tri->getPosArray();
  vy_Vector normal;
  // A degenerate triangle is reported and nothing is drawn.
  if (!triangleNormal(corners, &normal)) {
    vy_ReportError("vy_Window", "DrawTriTextureObj", 1, "Triangle Normal Vector Error.");
    return;
  }
  glBegin(GL_TRIANGLES);
  drawTriangle(corners, tri->getTexCoordArray(), tri->getBufferScaleX(), tri->getBufferScaleY(),
               normal);
  glEnd();
}

void vy_TextureDraw::drawMesh(const vy_MeshTexture *mesh) {
  const std::vector<vy_Vector> &positions = mesh->getPosArray();
  const std::vector<vy_TexCoord> &coords = mesh->getTexCoordArray();
  const double sx = mesh->getBufferScaleX();
  const double sy = mesh->getBufferScaleY();
  glBegin(GL_TRIANGLES);
  for (int tri = 0; tri < mesh->getTriNum(); ++tri) {
    // Positions and coordinates both hold three consecutive entries per triangle.
    const std::size_t first = 3 * static_cast<std::size_t>(tri);
    vy_Vector normal;
    // A degenerate triangle is reported and skipped; the rest of the mesh is still drawn inside
    // the same glBegin.
    if (!triangleNormal(&positions[first], &normal)) {
      vy_ReportError("vy_Window", "DrawMeshTextureObj", 1, "Normal Vector Error.");
      continue;
    }
    drawTriangle(&positions[first], &coords[first], sx, sy, normal);
  }
  glEnd();
}

void vy_TextureDraw::drawFaceSet(vy_IFSTexture *ifs) {
  vy_IndexFaceSet *set = ifs->getFaceSet();
  GLenum primitive = 0;
  // Face types other than triangles and quads are not drawn.
  if (set->getFaceType() == VY_FACE_TRIANGLES)
    primitive = GL_TRIANGLES;
  else if (set->getFaceType() == VY_FACE_QUADS)
    primitive = GL_QUADS;
  else
    return;
  glShadeModel(GL_SMOOTH);
  // Vertex normals are recomputed on every draw, before they are read.
  set->updateVertexNormals();
  // The coordinate array must cover every vertex a face may name.
  ifs->padTextureCoords();
  const vy_FVector *positions = set->getPositionData();
  const vy_FVector *normals = set->getVertexNormalData();
  const int *indices = set->getFaceIndexData();
  const vy_TexCoord *coords = ifs->getTexCoordArray().data();
  if (!positions || !normals || !indices) return;
  const int corners = set->getCornerCount();
  // Example: 10 quads give 10 * 4 = 40 indices.
  const int cornerTotal = set->getFaceSize() * corners;

  // The client arrays stay enabled only for this scope. The pointers read positions and normals as
  // packed float triples and coordinates as packed float pairs, indexed by vertex.
  if (arrayMode_) {
    const vy_ClientArrayScope arrays(vy_draw::VERTEX_ARRAY | vy_draw::NORMAL_ARRAY |
                                     vy_draw::TEXCOORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, positions);
    glNormalPointer(GL_FLOAT, 0, normals);
    glTexCoordPointer(2, GL_FLOAT, 0, coords);
    glDrawElements(primitive, cornerTotal, GL_UNSIGNED_INT, indices);
    return;
  }
  glBegin(primitive);
  for (int i = 0; i < cornerTotal; ++i) {
    const int vertex = indices[i];
    // The normal and coordinate are set before glVertex3f because the vertex call emits them with
    // the current attributes.
    glNormal3f(normals[vertex].x, normals[vertex].y, normals[vertex].z);
    glTexCoord2f(coords[vertex].x, coords[vertex].y);
    glVertex3f(positions[vertex].x, positions[vertex].y, positions[vertex].z);
  }
  glEnd();
}

// ------------------------------------------------------------------ cache

void vy_TextureDraw::clearTextureCache() {
  // Each image forgets its texture before the owners are destroyed; the owners then delete their
  // textures now or under their own context later.
  TextureCache &textures = cache();
  for (CacheEntry &entry : textures.entries) vy_Texture::clearTexState(entry.image);
  textures.entries.clear();
  textures.bytes = 0;
}

void vy_TextureDraw::releaseTexture(vy_Image *image) {
  if (!image || image->getTexID() == 0) return;
  const CacheEntry *entry = entryOf(image);
  // An entry is dropped only when its name still matches the image's current ID; otherwise the
  // cache is left unchanged.
  if (entry == nullptr || entry->texture.get() != image->getTexID()) return;
  dropEntry(image);
}

int vy_TextureDraw::getTextureMemory() { return cache().bytes; }

int vy_TextureDraw::getTextureCount() { return static_cast<int>(cache().entries.size()); }
