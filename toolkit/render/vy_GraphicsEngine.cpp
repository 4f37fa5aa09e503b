/*
 * Draws the attached display link with fixed-function OpenGL and converts between window and world
 * coordinates. Each frame re-applies the projection when the window was resized or the shared
 * engine counter is above 2, and applies the link's projection and fog again when its ID or
 * revision differs from the tracked pair. The camera is applied as the inverse of its parent
 * chain, up to eight lights are set, and each model goes to the point, line, face or texture
 * drawer. Picking draws through the same path in GL_SELECT mode, naming each pickable model by its
 * index in pickList_ and decoding the hit records afterwards.
 */
#include <toolkit/render/vy_GraphicsEngine.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <toolkit/render/vy_GL.h>

#include <toolkit/math/vy_MathConstants.h>
#include <toolkit/render/internal/vy_DrawSupport.h>
#include <toolkit/render/vy_FaceDraw.h>
#include <toolkit/render/vy_LineDraw.h>
#include <toolkit/render/vy_PickData.h>
#include <toolkit/render/vy_PointDraw.h>
#include <toolkit/render/vy_Report.h>
#include <toolkit/render/vy_TextureDraw.h>
#include <toolkit/scene/vy_DisplayLink.h>
#include <toolkit/scene/vy_Light.h>
#include <toolkit/scene/vy_Model.h>
#include <toolkit/scene/vy_Plane.h>
#include <toolkit/scene/vy_ProjectBase.h>
#include <toolkit/scene/vy_Scene.h>

// Each initWindowSize takes the current value as its ID and increments it. After one engine the
// counter is 2 and projectionSharedWithOthers stays false; a second engine, or a
// clearTextureCache, makes it 3, and from then on every frame re-applies the projection.
int vy_GraphicsEngine::engineCounter_ = 1;

namespace {

// Starting length of the selection buffer in GLuint entries, and the floor for setPickBufferLimit.
constexpr int kSelectBufferSize = 2560;
// 64 MiB of hits, some 3.3 million elements under one pick square.
constexpr int kDefaultPickBufferLimit = 1 << 24;
// Each overflow multiplies the length by 4, capped at the limit. From 2560 it goes 10240, 40960,
// 163840, 655360, 2621440, 10485760, then is capped at 16777216, which takes seven growths.
constexpr int kSelectBufferGrowth = 4;
// Entries of one hit record before its names: name count, minimum and
// maximum depth.
constexpr std::size_t kHitHeader = 3;
// OpenGL stores selection depths as unsigned integers scaled to 2^32-1; dividing by this maps them
// back to [0, 1].
constexpr double kSelectDepthScale = 4294967295.0;
// Fixed-function OpenGL provides the slots GL_LIGHT0 to GL_LIGHT7; lights past the eighth are
// ignored.
constexpr int kMaxLights = 8;
// Scene angles are in radians, while glRotated, gluPerspective and GL_SPOT_CUTOFF take degrees.
constexpr double kRadToDeg = 180.0 / vy_Pi;
// Homogeneous w values below this are treated as zero, and the projection fails rather than
// dividing.
constexpr double kTinyW = 1e-8;

using vy_draw::colorToArray;
using vy_draw::setCapability;

// A w of 0 makes OpenGL treat the vector as a direction, used for parallel lights and the spot
// direction. A w of 1 makes it a position.
void setLightVector(GLenum light, GLenum name, const vy_Vector &v, double w) {
  const GLfloat values[4] = {static_cast<GLfloat>(v.x), static_cast<GLfloat>(v.y),
                             static_cast<GLfloat>(v.z), static_cast<GLfloat>(w)};
  glLightfv(light, name, values);
}

// Attenuation index 0 is linear, 1 is quadratic and 2 is constant.
void setAttenuation(GLenum light, const vy_Light &shape) {
  glLightf(light, GL_LINEAR_ATTENUATION, static_cast<GLfloat>(shape.getAttenuation(0)));
  glLightf(light, GL_QUADRATIC_ATTENUATION, static_cast<GLfloat>(shape.getAttenuation(1)));
  glLightf(light, GL_CONSTANT_ATTENUATION, static_cast<GLfloat>(shape.getAttenuation(2)));
}

// The light's colours come from the model's effective material, not from the light shape. OpenGL
// transforms the position by the model-view current at this call, so the camera must already be
// applied.
void setupLight(GLenum light, vy_Model &model, const vy_Light &shape) {
  const vy_Material &material = *model.getEffectiveMaterial();
  GLfloat rgba[4];
  colorToArray(material.getAmbient(), rgba);
  glLightfv(light, GL_AMBIENT, rgba);
  colorToArray(material.getDiffuse(), rgba);
  glLightfv(light, GL_DIFFUSE, rgba);
  colorToArray(material.getSpecular(), rgba);
  glLightfv(light, GL_SPECULAR, rgba);

  switch (shape.getLightType()) {
    case VY_LIGHT_PARALLEL:
      // An OpenGL directional light's position points towards the light, hence the negated
      // direction.
      setLightVector(light, GL_POSITION, -model.getGlobalVec(), 0.0);
      break;
    case VY_LIGHT_POINT:
      setLightVector(light, GL_POSITION, model.getGlobalPosition(), 1.0);
      setAttenuation(light, shape);
      // A cutoff of 180 makes the slot omnidirectional again after an earlier frame used it for a
      // spot light.
      glLightf(light, GL_SPOT_CUTOFF, 180.0f);
      break;
    case VY_LIGHT_SPOT:
      setLightVector(light, GL_POSITION, model.getGlobalPosition(), 1.0);
      setLightVector(light, GL_SPOT_DIRECTION, model.getGlobalVec(), 0.0);
      setAttenuation(light, shape);
      glLightf(light, GL_SPOT_EXPONENT, static_cast<GLfloat>(shape.getSpotExponent()));
      glLightf(light, GL_SPOT_CUTOFF,
               static_cast<GLfloat>(shape.getSpotCutOff() * kRadToDeg));
      break;
    default:
      break;
  }
  glEnable(light);
}

// OpenGL keeps matrices column by column; vy_Matrix row by row.
vy_Matrix matrixFromGL(const GLdouble values[16]) {
  vy_Matrix m;
  for (int row = 0; row < 4; ++row) {
    // Row r, column c is read from values[c*4 + r], so the translation x at row 0, column 3 comes
    // from values[12].
    for (int col = 0; col < 4; ++col) m.set(row, col, values[col * 4 + row]);
  }
  return m;
}

// M x (v, w) divided by its w; false when that w is too small.
bool projectPoint(const vy_Matrix &m, const vy_HVector &v, vy_HVector *out) {
  vy_HVector h = m * v;
  if (std::fabs(h.w) < kTinyW) return false;
  *out = vy_HVector(vy_Vector(h.x / h.w, h.y / h.w, h.z / h.w), 1.0);
  return true;
}

}  // namespace

// The drawers are owned here. The selection buffer starts with 2560 zeroed entries.
vy_GraphicsEngine::vy_GraphicsEngine()
    : pointDraw_(std::make_unique<vy_PointDraw>()),
      lineDraw_(std::make_unique<vy_LineDraw>()),
      faceDraw_(std::make_unique<vy_FaceDraw>()),
      textureDraw_(std::make_unique<vy_TextureDraw>()),
      selectBuffer_(kSelectBufferSize, 0u),
      pickBufferLimit_(kDefaultPickBufferLimit) {}

vy_GraphicsEngine::~vy_GraphicsEngine() = default;

void vy_GraphicsEngine::initWindowSize(int newWidth, int newHeight) {
  // A link tracker of -1 makes the first frame treat the attached link as changed, unless the link
  // reports -1 itself.
  engineID_ = engineCounter_++;
  linkRevision_ = -1;
  linkID_ = -1;
  width_ = newWidth;
  height_ = newHeight;
  displayLink_ = nullptr;
  sizeChanged_ = false;
  textureOn_ = false;
  setArrayMode(true);
  setTextureBindCache(true);
}

void vy_GraphicsEngine::setScene(vy_DisplayLink *link) {
  displayLink_ = link;
  linkID_ = -1;
  linkRevision_ = -1;
}

void vy_GraphicsEngine::setWindowSize(int newWidth, int newHeight) {
  width_ = newWidth;
  height_ = newHeight;
  sizeChanged_ = true;
}

// Keeps all four drawers in the same mode. arrayMode_ is only read back by getArrayMode.
void vy_GraphicsEngine::setArrayMode(bool mode) {
  arrayMode_ = mode;
  pointDraw_->setArrayMode(mode);
  lineDraw_->setArrayMode(mode);
  faceDraw_->setArrayMode(mode);
  textureDraw_->setArrayMode(mode);
}

void vy_GraphicsEngine::setTextureBindCache(bool mode) {
  textureDraw_->setTextureBindCache(mode);
}

bool vy_GraphicsEngine::getTextureBindCache() const {
  return textureDraw_->getTextureBindCache();
}

void vy_GraphicsEngine::clearTextureCache() {
  vy_TextureDraw::clearTextureCache();
  // Other windows' contexts may have held the cleared textures: every
  // engine sets its projection on each frame from now on.
  ++engineCounter_;
}

int vy_GraphicsEngine::getTextureMemory() const { return vy_TextureDraw::getTextureMemory(); }

// --- OpenGL state ----------------------------------------------------------

void vy_GraphicsEngine::initOpenGL() {
  glDisable(GL_LIGHTING);
  glEnable(GL_DEPTH_TEST);
  // Together with glAlphaFunc below, fragments with alpha at or below 0.01 are discarded.
  glEnable(GL_ALPHA_TEST);
  glEnable(GL_NORMALIZE);
  glEnable(GL_POINT_SMOOTH);
  glEnable(GL_LINE_SMOOTH);
  glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
  glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glCullFace(GL_BACK);
  glEnable(GL_CULL_FACE);
  glShadeModel(GL_FLAT);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Filled polygons are pushed slightly back in depth, so points and lines drawn over them win the
  // depth test.
  glPolygonOffset(1.0f, 1.0f);
  // Byte alignment means pixel rows of any width are transferred without padding.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPolygonMode(GL_FRONT, GL_FILL);
  // Blending stays off until prepareFrame sets it from the scene's blend mode.
  glDisable(GL_BLEND);
  glAlphaFunc(GL_GREATER, 0.01f);
  // A new context knows neither the projection, the fog nor texturing:
  // make the next frame set them again.
  glDisable(GL_TEXTURE_2D);
  textureOn_ = false;
  linkRevision_ = -1;
  linkID_ = -1;
  sizeChanged_ = true;
}

void vy_GraphicsEngine::selectDrawBuffer(int eye) {
  switch (eye) {
    case 0: glDrawBuffer(GL_BACK_LEFT); break;
    case 1: glDrawBuffer(GL_BACK_RIGHT); break;
    default: glDrawBuffer(GL_BACK); break;
  }
}

// --- projection and transforms ---------------------------------------------

void vy_GraphicsEngine::loadProjection(const vy_ProjectBase *projection) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  multiplyProjection(projection);
  // Leaves GL_MODELVIEW current with the identity view; the camera and the models are multiplied
  // onto that.
  loadIdentityView();
}

// The identity, written as the camera at the origin looking down -Z.
void vy_GraphicsEngine::loadIdentityView() {
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  gluLookAt(0.0, 0.0, 0.0, 0.0, 0.0, -1.0, 0.0, 1.0, 0.0);
}

// Multiplies the current (projection) matrix by the link's projection.
void vy_GraphicsEngine::multiplyProjection(const vy_ProjectBase *projection) {
  // A height of 0 is treated as 1, so an 800x0 window gets an aspect of 800 instead of dividing by
  // zero.
  const double aspect =
      static_cast<double>(width_) / static_cast<double>(height_ > 0 ? height_ : 1);
  // Without a link or a projection, a 40-degree perspective from 1 to 6000 is used.
  if (displayLink_ == nullptr || projection == nullptr) {
    gluPerspective(40.0, aspect, 1.0, 6000.0);
  } else {
    switch (projection->getMode()) {
      case VY_PROJECTION_PERSPECTIVE: {
        // The static casts rely on getMode matching the projection's concrete type.
        const auto &p = static_cast<const vy_Perspective &>(*projection);
        gluPerspective(p.getFovy() * kRadToDeg, aspect, p.getNear(), p.getFar());
        break;
      }
      case VY_PROJECTION_FRUSTUM: {
        const auto &f = static_cast<const vy_Frustum &>(*projection);
        glFrustum(f.getLeft(), f.getRight(), f.getBottom(), f.getTop(), f.getNear(),
                  f.getFar());
        break;
      }
      case VY_PROJECTION_ORTHO: {
        const auto &o = static_cast<const vy_Ortho &>(*projection);
        glOrtho(o.getLeft(), o.getRight(), o.getBottom(), o.getTop(), o.getNear(),
                o.getFar());
        break;
      }
      default:
        break;
    }
  }
}

void vy_GraphicsEngine::applyProjection() {
  // loadProjection also resets the model-view to the identity view, discarding any camera applied
  // before.
  glViewport(0, 0, width_, height_);
  loadProjection(displayLink_ != nullptr ? displayLink_->getProjection() : nullptr);
}

void vy_GraphicsEngine::applyStereoProjection(int eye) {
  glViewport(0, 0, width_, height_);
  const vy_ProjectBase *projection = nullptr;
  if (displayLink_ != nullptr) {
    projection = displayLink_->getStereoProjection(eye);
    // An eye without a projection of its own falls back to the link's mono projection.
    if (projection == nullptr) projection = displayLink_->getProjection();
  }
  loadProjection(projection);
}

void vy_GraphicsEngine::applyCamera(const vy_Model *camera) {
  // Walks from the camera up to the root and multiplies each node's inverse transform in turn.
  // This yields the inverse of the whole chain, C^-1 * P^-1 and so on. Each node's steps undo
  // applyModelMatrix in reverse order with opposite signs.
  for (const vy_Model *c = camera; c != nullptr; c = c->getParent()) {
    const vy_Angle angle = c->getAngle();
    const vy_Vector position = c->getPosition();
    glRotated(angle.b * kRadToDeg, 0.0, 0.0, 1.0);
    glRotated(-angle.p * kRadToDeg, 1.0, 0.0, 0.0);
    glRotated(angle.h * kRadToDeg, 0.0, 1.0, 0.0);
    glTranslated(-position.x, -position.y, -position.z);
  }
}

void vy_GraphicsEngine::applyModelMatrix(const vy_Model *model) {
  if (model == nullptr) return;
  // The recursion applies the root first, so the final matrix is root * ... * parent * model.
  applyModelMatrix(model->getParent());
  const vy_Angle angle = model->getAngle();
  const vy_Vector position = model->getPosition();
  glTranslated(position.x, position.y, position.z);
  glRotated(-angle.h * kRadToDeg, 0.0, 1.0, 0.0);
  glRotated(angle.p * kRadToDeg, 1.0, 0.0, 0.0);
  glRotated(-angle.b * kRadToDeg, 0.0, 0.0, 1.0);
  // The effective scale on each axis is the uniform scale times that axis factor; for example, 2
  // and 1.5 give 3 on x.
  if (model->getScaleMode()) {
    const double s = model->getScale();
    glScaled(s * model->getScale(vy_AxisX), s * model->getScale(vy_AxisY),
             s * model->getScale(vy_AxisZ));
  }
}

// --- frame set-up ----------------------------------------------------------

void vy_GraphicsEngine::prepareFrame(bool mayResetProjection) {
  if (displayLink_ == nullptr) {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    return;
  }
  // Only a scene carries fog, blending and a background colour; other kinds of link clear to
  // black.
  vy_Scene *scene = displayLink_->getObjectKind() == VY_KIND_SCENE
                        ? dynamic_cast<vy_Scene *>(displayLink_)
                        : nullptr;
  bool fogDue = false;
  // A new link, or a new revision of the same one, counts as changed.
  if (displayLink_->getID() != linkID_ || displayLink_->getRevision() != linkRevision_) {
    linkID_ = displayLink_->getID();
    linkRevision_ = displayLink_->getRevision();
    // drawStereo passes false because it applies the eye's own projection afterwards.
    if (mayResetProjection) applyProjection();
    fogDue = true;
    // The scene's fog change flag is taken and its result dropped, since fog is applied anyway on
    // a new link or revision.
    if (scene != nullptr) scene->takeFogChange();
  } else if (scene != nullptr) {
    // Otherwise fog is applied only when takeFogChange reports a change.
    fogDue = scene->takeFogChange();
  }
  if (scene == nullptr) {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    return;
  }
  setCapability(GL_BLEND, scene->getBlendMode());
  if (fogDue) applyFog(*scene);
  const vy_Color background = scene->getBackgroundColor();
  glClearColor(background.getR(), background.getG(), background.getB(), 1.0f);
}

void vy_GraphicsEngine::applyFog(vy_Scene &scene) {
  const int mode = scene.getFogMode();
  if (mode == VY_FOG_OFF) {
    glDisable(GL_FOG);
    return;
  }
  glEnable(GL_FOG);
  switch (mode) {
    case VY_FOG_LINEAR: glFogi(GL_FOG_MODE, GL_LINEAR); break;
    case VY_FOG_EXP:
    case VY_FOG_EXP2: glFogi(GL_FOG_MODE, GL_EXP); break;  // EXP2 is drawn as EXP
    default: break;
  }
  switch (scene.getFogHint()) {
    case VY_FOG_FASTEST: glHint(GL_FOG_HINT, GL_FASTEST); break;
    case VY_FOG_NICEST: glHint(GL_FOG_HINT, GL_NICEST); break;
    case VY_FOG_DONT_CARE: glHint(GL_FOG_HINT, GL_DONT_CARE); break;
    default: break;
  }
  // Density, start and end are all set in every mode. OpenGL reads start and end for linear fog
  // and density for exponential fog.
  glFogf(GL_FOG_DENSITY, static_cast<GLfloat>(scene.getFogDensity()));
  glFogf(GL_FOG_START, static_cast<GLfloat>(scene.getFogStart()));
  glFogf(GL_FOG_END, static_cast<GLfloat>(scene.getFogEnd()));
  GLfloat rgba[4];
  colorToArray(scene.getFogColor(), rgba);
  glFogfv(GL_FOG_COLOR, rgba);
}

bool vy_GraphicsEngine::setupLights() {
  // All slots are cleared first, so lights removed from the list or skipped this frame do not
  // linger from the previous frame.
  for (int i = 0; i < kMaxLights; ++i) glDisable(GL_LIGHT0 + i);
  const auto &lights = displayLink_->getLightList();
  int used = 0;
  for (vy_Model *model : lights) {
    if (used == kMaxLights) break;
    const auto *shape = model != nullptr ? dynamic_cast<const vy_Light *>(model->getShape())
                                         : nullptr;
    // Entries without a vy_Light shape use no slot, so the lights that are kept stay packed from
    // GL_LIGHT0.
    if (shape == nullptr) continue;
    setupLight(GL_LIGHT0 + used, *model, *shape);
    ++used;
  }
  // Lighting is requested whenever the list has any entry, counted before the vy_Light filter.
  return !lights.empty();
}

// --- drawing ---------------------------------------------------------------

void vy_GraphicsEngine::drawModel(vy_Model *model, bool lit, bool pick) {
  if (model == nullptr) return;
  if (pick) {
    // In the selection pass, models that are not pickable are not drawn at all, so they cannot
    // hide what lies behind them.
    if (!model->getPickMode()) return;
    // The name is the index the model is about to take: the Nth pickable model gets name N, and
    // addHits maps it back through pickList_.
    glLoadName(static_cast<GLuint>(pickList_.size()));
    pickList_.push_back(model);
  }
  vy_Shape *shape = model->getShape();
  if (shape == nullptr) return;

  // The model's transform is pushed and popped so it does not leak into the next model.
  glPushMatrix();
  applyModelMatrix(model);
  model->preDraw();
  if (vy_IsTextureKind(shape->getObjectKind())) {
    // textureOn_ mirrors GL_TEXTURE_2D, so texturing is toggled only when switching between
    // textured and untextured shapes.
    if (!textureOn_) {
      glEnable(GL_TEXTURE_2D);
      textureOn_ = true;
    }
    textureDraw_->drawTexture(model, lit, pick);
  } else {
    drawShape(model, lit, pick);
  }
  model->postDraw();
  glPopMatrix();
}

void vy_GraphicsEngine::drawShape(vy_Model *model, bool lit, bool pick) {
  const int mode = model->getDrawMode();
  if (mode == VY_DRAW_NONE) return;
  if (textureOn_) {
    glDisable(GL_TEXTURE_2D);
    textureOn_ = false;
  }
  // Draw mode is a bit set. Faces are drawn before points and lines, which then lie over them
  // thanks to the polygon offset.
  if ((mode & VY_DRAW_FACE) != 0) faceDraw_->drawFaces(model, lit, mode, pick);
  if ((mode & VY_DRAW_POINT) != 0) pointDraw_->drawPoints(model, pick);
  if ((mode & VY_DRAW_LINE) != 0) lineDraw_->drawLines(model, pick);
  // Restores the frame's lighting state, since drawers such as vy_LineDraw turn GL_LIGHTING off.
  setCapability(GL_LIGHTING, lit);
}

void vy_GraphicsEngine::drawModels(bool pick, bool stereo) {
  if (displayLink_ == nullptr) return;
  const bool lit = setupLights();
  // Cleared on every selection pass so model indices start at 0 each time.
  if (pick) pickList_.clear();
  textureDraw_->resetLastTexture();
  // The drawers' entry state (internal/vy_DrawSupport.h): no client array
  // on, whatever the window's hooks did before.
  vy_draw::disableClientArrays();
  for (vy_Model *model : displayLink_->getModelList()) drawModel(model, lit, pick);

  const auto &overlays = displayLink_->getOverlayList();
  if (overlays.empty()) return;
  // With stereo overlay mode off, overlays use the mono projection and camera for both eyes. The
  // camera is applied again because applyProjection resets the model-view.
  if (stereo && !displayLink_->getStereoOverlayMode()) {
    applyProjection();
    applyCamera(displayLink_->getCamera());
  }
  // Overlays are drawn without depth testing, so they appear over the scene in list order.
  glDisable(GL_DEPTH_TEST);
  for (vy_Model *model : overlays) drawModel(model, lit, pick);
  glEnable(GL_DEPTH_TEST);
}

void vy_GraphicsEngine::drawScene(bool pick) {
  // The projection is applied before prepareFrame, which may apply it again when the link changed.
  if (sizeChanged_ || projectionSharedWithOthers()) {
    applyProjection();
    sizeChanged_ = false;
  }
  prepareFrame(true);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // A window's own drawing hooks may leave another matrix mode current.
  glMatrixMode(GL_MODELVIEW);
  // The camera is pushed above the identity view, so popping restores it for the next frame.
  glPushMatrix();
  if (displayLink_ != nullptr) applyCamera(displayLink_->getCamera());
  drawModels(pick, false);
  glPopMatrix();
  glFlush();
}

void vy_GraphicsEngine::drawStereo(int eye) {
  // The flag is only cleared here, because applyStereoProjection runs for every eye anyway.
  if (sizeChanged_ || projectionSharedWithOthers()) sizeChanged_ = false;
  prepareFrame(false);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  applyStereoProjection(eye);
  glPushMatrix();
  if (displayLink_ != nullptr) {
    const vy_Model *camera = displayLink_->getStereoCamera(eye);
    applyCamera(camera != nullptr ? camera : displayLink_->getCamera());
  }
  drawModels(false, true);
  glPopMatrix();
  glFlush();
}

// --- picking ---------------------------------------------------------------

void vy_GraphicsEngine::setPickBufferLimit(int entries) {
  // Limits below the starting size are raised, so 100 becomes 2560. The current buffer is not
  // shrunk, and a buffer already at or above the limit stops growing.
  pickBufferLimit_ = std::max(entries, kSelectBufferSize);
}

bool vy_GraphicsEngine::pick(vy_PickData *data, int pixelSize, int x, int y) {
  if (data == nullptr) return false;
  // Records are cleared up front, so a failed pick leaves the data empty.
  data->clearPicks();
  // OpenGL reports an overflowing pass by a negative count and keeps no
  // usable record of it; the pass is drawn again into a larger buffer.
  bool complete = false;
  for (;;) {
    const int hits = selectionPass(pixelSize, x, y);
    if (hits >= 0) {
      addHits(data, hits);
      complete = true;
      break;
    }
    if (!growSelectBuffer()) {
      vy_ReportError("vy_GraphicsEngine", "pick", 1, "Select Buffer Overflow Error.");
      break;
    }
  }
  // The pass left the pick matrix in the projection; the normal projection is restored whatever
  // the outcome.
  applyProjection();
  return complete;
}

int vy_GraphicsEngine::selectionPass(int pixelSize, int x, int y) {
  // gluPickMatrix needs the viewport, which is read back after being set to the whole window.
  glViewport(0, 0, width_, height_);
  GLint pickViewport[4];
  glGetIntegerv(GL_VIEWPORT, pickViewport);
  // OpenGL writes hits into this storage until glRenderMode returns, so the buffer must not be
  // resized during the pass.
  glSelectBuffer(static_cast<GLsizei>(selectBuffer_.size()), selectBuffer_.data());
  glRenderMode(GL_SELECT);
  glInitNames();
  // Gives glLoadName in drawModel an entry on the name stack to replace.
  glPushName(0);

  // A size below one pixel would make the pick matrix a no-op, picking the
  // whole window.
  const double size = std::max(pixelSize, 1);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // Window y grows downwards and OpenGL's upwards; in a 480-pixel window, y=10 becomes 470.
  gluPickMatrix(x, height_ - y, size, size, pickViewport);
  // Multiplying after the pick matrix narrows the normal projection to the pick square.
  multiplyProjection(displayLink_ != nullptr ? displayLink_->getProjection() : nullptr);
  loadIdentityView();
  if (displayLink_ != nullptr) applyCamera(displayLink_->getCamera());
  drawModels(true, false);
  // Leaving selection mode returns the number of hits, which is negative when the buffer
  // overflowed.
  return glRenderMode(GL_RENDER);
}

bool vy_GraphicsEngine::growSelectBuffer() {
  const std::size_t limit = static_cast<std::size_t>(pickBufferLimit_);
  if (selectBuffer_.size() >= limit) return false;
  // The old contents are discarded, since the next pass draws everything again.
  selectBuffer_.assign(std::min(selectBuffer_.size() * kSelectBufferGrowth, limit), 0u);
  return true;
}

// Each hit: name count, minimum and maximum depth, then the names: the
// model's index in pickList, then the element name a drawer pushed. Only
// the hits OpenGL counted are read, and none past the buffer's end.
void vy_GraphicsEngine::addHits(vy_PickData *data, int hits) const {
  const std::size_t size = selectBuffer_.size();
  std::size_t at = 0;
  // The loop also stops when a full three-entry header no longer fits.
  for (int hit = 0; hit < hits && at + kHitHeader <= size; ++hit) {
    const std::size_t names = selectBuffer_[at];
    const std::size_t end = at + kHitHeader + names;
    // Checking names against size first keeps the end computation from wrapping around for a huge
    // name count.
    if (names > size || end > size) return;
    const std::size_t modelIndex = selectBuffer_[at + kHitHeader];
    // A hit outside any element's name (one name only) names no element.
    if (names >= 2 && modelIndex < pickList_.size()) {
      // The last name is the element's; decodePickName splits it into an element ID and kind.
      const vy_draw::PickedElement element = vy_draw::decodePickName(selectBuffer_[end - 1]);
      data->addRecord(pickList_[modelIndex], element.id, element.kind,
                      selectBuffer_[at + 1] / kSelectDepthScale,
                      selectBuffer_[at + 2] / kSelectDepthScale);
    }
    at = end;
  }
}

// --- coordinate conversions ------------------------------------------------

bool vy_GraphicsEngine::readViewMatrix(vy_Matrix *projectionView) {
  // Re-applies the projection under the same counter rule that drawScene uses.
  if (projectionSharedWithOthers()) applyProjection();
  GLdouble projection[16];
  GLdouble modelView[16];
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  // The camera is applied inside a push and pop, so OpenGL's model-view is unchanged afterwards.
  // The viewport is cached in viewport_ for the callers.
  if (displayLink_ != nullptr) applyCamera(displayLink_->getCamera());
  glGetIntegerv(GL_VIEWPORT, viewport_);
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
  glPopMatrix();
  *projectionView = matrixFromGL(projection) * matrixFromGL(modelView);
  return true;
}

bool vy_GraphicsEngine::worldToScreen(const vy_Vector &world, vy_Vector *out) {
  if (out == nullptr) return false;
  vy_Matrix projectionView;
  readViewMatrix(&projectionView);
  vy_HVector h;
  if (!projectPoint(projectionView, vy_HVector(world, 1.0), &h)) return false;
  // Converts normalized device coordinates to window coordinates with y flipped downwards. With a
  // viewport of 0,0,640,480 and a height of 480, NDC (0,0,0) becomes (320, 239, 0.5).
  out->set(viewport_[2] * (h.x + 1.0) / 2.0 + viewport_[0],
           viewport_[1] + height_ - 1 - viewport_[3] * (h.y + 1.0) / 2.0,
           (h.z + 1.0) / 2.0);
  return true;
}

bool vy_GraphicsEngine::viewingRay(double x, double y, vy_Vector *nearPoint,
                                   vy_Vector *farPoint) {
  vy_Matrix projectionView;
  readViewMatrix(&projectionView);
  // An empty viewport would divide by zero below.
  if (viewport_[2] <= 0 || viewport_[3] <= 0) return false;
  vy_Matrix inverse = projectionView;
  if (!inverse.invert()) return false;
  // This inverts worldToScreen's mapping: with the same viewport, window (320, 239) gives NDC (0,
  // 0).
  const double nx = (x - viewport_[0]) * 2.0 / viewport_[2] - 1.0;
  const double ny = (height_ - y - 1.0 - viewport_[1]) * 2.0 / viewport_[3] - 1.0;
  vy_HVector nearH;
  vy_HVector farH;
  // NDC z of -1 and 1 unproject to points on the near and far planes.
  if (!projectPoint(inverse, vy_HVector(vy_Vector(nx, ny, -1.0), 1.0), &nearH)) return false;
  if (!projectPoint(inverse, vy_HVector(vy_Vector(nx, ny, 1.0), 1.0), &farH)) return false;
  *nearPoint = nearH.getVector();
  *farPoint = farH.getVector();
  return true;
}

bool vy_GraphicsEngine::screenToWorld(double x, double y, double distance,
                                      vy_Vector *out) {
  if (displayLink_ == nullptr || out == nullptr) return false;
  vy_Vector nearPoint;
  vy_Vector farPoint;
  if (!viewingRay(x, y, &nearPoint, &farPoint)) return false;
  vy_Vector direction = farPoint - nearPoint;
  direction.normalize();
  const vy_Model *camera = displayLink_->getCamera();
  // The point is measured from the camera's global position, not from the near point; without a
  // camera, from the origin.
  const vy_Vector eye = camera != nullptr ? camera->getGlobalPosition() : vy_Vector();
  *out = eye + direction * distance;
  return true;
}

bool vy_GraphicsEngine::screenToPlane(double x, double y, vy_Plane *plane,
                                      vy_Vector *out) {
  if (displayLink_ == nullptr || plane == nullptr || out == nullptr) return false;
  vy_Vector nearPoint;
  vy_Vector farPoint;
  if (!viewingRay(x, y, &nearPoint, &farPoint)) return false;
  // The near and far points bound the segment passed to the plane; the result is whatever
  // intersectPoint reports.
  return plane->intersectPoint(nearPoint, farPoint, *out);
}
