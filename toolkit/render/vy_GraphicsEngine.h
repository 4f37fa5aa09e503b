// The per-window renderer: draws the display link attached to it with
// OpenGL 1.x through the drawers it owns, and converts between window and
// world coordinates.
#pragma once

#include <memory>
#include <vector>

class vy_DisplayLink;
class vy_FaceDraw;
class vy_LineDraw;
class vy_Matrix;
class vy_Model;
class vy_PickData;
class vy_Plane;
class vy_PointDraw;
class vy_ProjectBase;
class vy_Scene;
class vy_TextureDraw;
class vy_Vector;

class vy_GraphicsEngine {
 public:
  vy_GraphicsEngine();
  virtual ~vy_GraphicsEngine();
  vy_GraphicsEngine(const vy_GraphicsEngine &) = delete;
  vy_GraphicsEngine &operator=(const vy_GraphicsEngine &) = delete;

  // Set-up right after construction: takes an engine ID and turns array
  // mode and the texture bind cache on.
  void initWindowSize(int width, int height);
  // A new window size; the projection is set again on the next frame.
  void setWindowSize(int width, int height);
  // A new link is drawn as if never seen: a link can take over the ID and
  // the revision of a destroyed one, so the next frame applies its
  // projection and fog whatever the trackers held.
  void setScene(vy_DisplayLink *link);
  vy_DisplayLink *getScene() const { return displayLink_; }

  // OpenGL state defaults; run on every new context.
  void initOpenGL();
  // 0 back-left, 1 back-right, any other value the back buffer.
  void selectDrawBuffer(int eye);

  // One mono frame (pick is for the selection pass).
  void drawScene(bool pick = false);
  // One eye (0 left, 1 right) of a quad-buffer stereo frame.
  void drawStereo(int eye);

  // Selection pass around window point (x, y), y growing downwards: the
  // scene's pickable models are drawn in OpenGL selection mode through a
  // pick square of pixelSize pixels (at least 1), and the data is refilled
  // with one record per element hit. The selection buffer grows until every
  // hit fits, up to the pick buffer limit; a pass that outgrows even that is
  // reported and leaves the data empty. False then, or for null data.
  bool pick(vy_PickData *data, int pixelSize, int x, int y);
  // Largest selection buffer a pick may use, in 32-bit entries (each hit
  // takes five). Values below the starting size of 2560 entries are raised
  // to it.
  void setPickBufferLimit(int entries);
  int getPickBufferLimit() const { return pickBufferLimit_; }

  // Window coordinates (y down) and depth in [0, 1] of a world point.
  bool worldToScreen(const vy_Vector &world, vy_Vector *out);
  // The point distance away from the camera on the viewing ray through a
  // window point.
  bool screenToWorld(double x, double y, double distance, vy_Vector *out);
  // Where the viewing ray through a window point meets a plane.
  bool screenToPlane(double x, double y, vy_Plane *plane, vy_Vector *out);

  void setArrayMode(bool mode);
  bool getArrayMode() const { return arrayMode_; }
  void setTextureBindCache(bool mode);
  bool getTextureBindCache() const;
  void clearTextureCache();
  int getTextureMemory() const;

  int getEngineID() const { return engineID_; }
  int getWidth() const { return width_; }
  int getHeight() const { return height_; }

  // The engine counter shared by all engines of the process.
  static int getEngineCounter() { return engineCounter_; }

 private:
  bool projectionSharedWithOthers() const { return engineCounter_ > 2; }

  void applyProjection();
  void applyStereoProjection(int eye);
  void loadProjection(const vy_ProjectBase *projection);
  void multiplyProjection(const vy_ProjectBase *projection);
  static void loadIdentityView();
  static void applyCamera(const vy_Model *camera);
  static void applyModelMatrix(const vy_Model *model);
  void prepareFrame(bool mayResetProjection);
  static void applyFog(vy_Scene &scene);
  bool setupLights();
  void drawModel(vy_Model *model, bool lit, bool pick);
  void drawShape(vy_Model *model, bool lit, bool pick);
  void drawModels(bool pick, bool stereo);

  // One pass in selection mode; OpenGL's hit count, negative on overflow.
  int selectionPass(int pixelSize, int x, int y);
  // False when the buffer is at its limit already.
  bool growSelectBuffer();
  void addHits(vy_PickData *data, int hits) const;

  // Projection x model-view of the current camera; false without a link.
  bool readViewMatrix(vy_Matrix *projectionView);
  bool viewingRay(double x, double y, vy_Vector *nearPoint, vy_Vector *farPoint);

  std::unique_ptr<vy_PointDraw> pointDraw_;
  std::unique_ptr<vy_LineDraw> lineDraw_;
  std::unique_ptr<vy_FaceDraw> faceDraw_;
  std::unique_ptr<vy_TextureDraw> textureDraw_;

  int engineID_ = 0;
  vy_DisplayLink *displayLink_ = nullptr;
  int linkRevision_ = 0;
  int linkID_ = 0;
  int width_ = 0;
  int height_ = 0;
  std::vector<unsigned int> selectBuffer_;
  int pickBufferLimit_;
  bool arrayMode_ = false;
  bool sizeChanged_ = false;
  bool textureOn_ = false;
  std::vector<vy_Model *> pickList_;
  int viewport_[4] = {0, 0, 0, 0};
  std::vector<unsigned char> readBuffer_;

  static int engineCounter_;
};
