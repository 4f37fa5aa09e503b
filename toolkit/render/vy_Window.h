// The toolkit's drawing surface: an OpenGL child window inside an FLTK
// top-level window. It owns a graphics engine, paces frames, runs first-time
// OpenGL set-up, can drive quad-buffer stereo and answers polling queries
// for keyboard and mouse. Subclasses override the eight drawing hooks.
#pragma once

#include <toolkit/render/vy_GL.h>  // before any gl.h
#include <toolkit/io/vy_Image.h>
#include <toolkit/render/vy_GraphicsEngine.h>
#include <toolkit/render/vy_TextOutput.h>
#include <toolkit/shape/vy_BaseObject.h>

#include <FL/Fl_Gl_Window.H>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class vy_PickData;

enum vy_MouseButton { VY_MOUSE_LEFT = 0, VY_MOUSE_MIDDLE = 1, VY_MOUSE_RIGHT = 2 };

enum vy_SpecialKey {
  VY_KEY_RIGHT_SHIFT = 0,
  VY_KEY_LEFT_SHIFT = 1,
  VY_KEY_RIGHT_CONTROL = 2,
  VY_KEY_LEFT_CONTROL = 3,
  VY_KEY_RIGHT_ALT = 4,
  VY_KEY_LEFT_ALT = 5,
  VY_KEY_ENTER = 6,
  VY_KEY_BACKSPACE = 7,
  VY_KEY_DELETE = 8,
  VY_KEY_CAPS_LOCK = 9,
  VY_KEY_TAB = 10,
  VY_KEY_PAGE_UP = 11,
  VY_KEY_PAGE_DOWN = 12,
  VY_KEY_HOME = 13,
  VY_KEY_END = 14,
  VY_KEY_INSERT = 15,
  VY_KEY_LEFT = 16,
  VY_KEY_RIGHT = 17,
  VY_KEY_UP = 18,
  VY_KEY_DOWN = 19,
  VY_KEY_F1 = 20,
  VY_KEY_F12 = 31
};

// Where a capture reads the window's picture from.
enum vy_CaptureSource { VY_CAPTURE_FRONT = 0, VY_CAPTURE_BACK = 1, VY_CAPTURE_SCREEN = 2 };

// File formats of captureToFile; any other value writes a bitmap.
enum vy_CaptureFormat { VY_CAPTURE_BMP = 0, VY_CAPTURE_PNG = 1, VY_CAPTURE_JPEG = 2 };

// Frame pacing bits of setFrameMode.
enum vy_FrameMode { VY_FRAME_FREE = 0, VY_FRAME_WAIT = 1, VY_FRAME_SKIP = 2 };

class vy_Window : public Fl_Gl_Window, public vy_BaseObject {
 public:
  // Milliseconds of a monotonic clock; replaceable so that pacing can be
  // driven by a controlled clock.
  using TimeSource = std::uint32_t (*)();

  vy_Window(int x, int y, int w, int h, std::string title);
  ~vy_Window() override;
  vy_Window(const vy_Window &) = delete;
  vy_Window &operator=(const vy_Window &) = delete;

  // --- per-frame control
  int refreshWindow(bool drawFlag);
  bool hasDrawnFrame() const { return drawnOnce_; }
  void setFrameMode(int mode);
  int getFrameMode() const { return frameMode_; }
  void setFrameInterval(int milliseconds);
  int getFrameInterval() const { return frameInterval_; }
  int getSkippedFrames() const { return skipCount_ - 1; }

  // --- input polling; none of these waits
  // From the first drawn frame on, the window records the key presses and
  // wheel steps that arrive between two polls, so that a loop running at a
  // few frames per second still sees a quick tap and every wheel notch.
  bool isMouseInside() const;
  bool isKeyDown(char key, bool insideOnly) const;
  // Presses of the key (down after being up; auto-repeat does not count)
  // recorded since the previous call, which forgets them. With insideOnly
  // set and the pointer outside, they are forgotten and 0 is returned.
  int takeKeyPresses(char key, bool insideOnly);
  bool isSpecialKeyDown(int key, bool insideOnly) const;
  bool isMouseButtonDown(int button, bool insideOnly) const;
  void getMousePosition(int *x, int *y, bool insideOnly) const;
  // The wheel steps recorded since the previous call, summed.
  int takeWheelDelta();
  char getLastKey();
  void waitForClick(int *x, int *y);
  // Left double-clicks inside the window recorded since the previous call,
  // which forgets them: true with the position (window coordinates, y
  // down) of the latest; false, and the outputs untouched, when none came.
  bool takeDoubleClick(int *x, int *y);

  // --- picking (the engine's pick pass; see vy_GraphicsEngine::pick)
  // Waits for a left click (waitForClick), then picks at its position.
  bool pickModels(vy_PickData *data, int pixelSize);
  bool pickModels(vy_PickData *data, int pixelSize, int x, int y);
  // With waitFirst, the click's position replaces x and y. When the wait
  // records no position (no frame drawn yet, another button pressed, the
  // windows closed) nothing is picked and the data is left empty.
  bool pickModels(bool waitFirst, vy_PickData *data, int pixelSize, int x, int y);

  // --- stereo
  void setStereoMode(bool on);
  bool getStereoMode() const { return stereo_; }

  // --- geometry
  void resizeWindow(int x, int y, int w, int h);
  int getWindowWidth() const { return width_; }
  int getWindowHeight() const { return height_; }
  int getWindowX() const { return posX_; }
  int getWindowY() const { return posY_; }

  // --- capture
  // Colour buffers go through OpenGL (this window's context is made
  // current); the screen source copies the screen area the window covers.
  bool captureImage(vy_Image *image, int source);
  // Captures into snapImage and writes it as PNG (1), JPEG of quality 80
  // (2) or, for any other format, a bitmap.
  bool captureToFile(const std::string &fileName, int format, int source);
  const vy_Image &getSnapImage() const { return snapImage_; }

  // --- engine forwarders
  void setScene(vy_DisplayLink *link) { engine_.setScene(link); }
  void clearTextureCache() { engine_.clearTextureCache(); }
  vy_GraphicsEngine &getEngine() { return engine_; }
  void setArrayMode(bool mode) { engine_.setArrayMode(mode); }
  bool getArrayMode() const { return engine_.getArrayMode(); }
  void setTextureBindCache(bool mode) { engine_.setTextureBindCache(mode); }
  bool getTextureBindCache() const { return engine_.getTextureBindCache(); }
  int getTextureMemory() const { return engine_.getTextureMemory(); }
  // Window and world coordinates; they read this window's OpenGL state, so
  // they answer false until the window has been shown.
  bool worldToScreen(const vy_Vector &position, vy_Vector *out) {
    return makeContextCurrent() && engine_.worldToScreen(position, out);
  }
  bool screenToWorld(double x, double y, double distance, vy_Vector *out) {
    return makeContextCurrent() && engine_.screenToWorld(x, y, distance, out);
  }
  bool screenToPlane(double x, double y, vy_Plane *plane, vy_Vector *out) {
    return makeContextCurrent() && engine_.screenToPlane(x, y, plane, out);
  }

  // --- class-wide text output
  static void setTextOutMode(int mode) { vy_TextOutput::setMode(mode); }
  static int getTextOutMode() { return vy_TextOutput::getMode(); }
  static void putText(const std::string &text) { vy_TextOutput::putText(text); }
  static void printText(const char *format, ...) __attribute__((format(printf, 1, 2)));
  static void clearTextWindow() { vy_TextOutput::clearWindow(); }
  static bool setTextOutFile(const std::string &fileName) { return vy_TextOutput::setFile(fileName); }

  static int getLiveWindows() { return liveWindows_; }
  static void setTimeSource(TimeSource source);

  void draw() override;
  // Deletes what this window's context still holds of the toolkit's GL
  // objects before FLTK destroys the context.
  void hide() override;

  // --- drawing hooks, called only from draw
  virtual void preInit() {}
  virtual void postInit() {}
  virtual void preDraw() {}
  virtual void postDraw() {}
  virtual void preDrawLeft() {}
  virtual void postDrawLeft() {}
  virtual void preDrawRight() {}
  virtual void postDrawRight() {}

 protected:
  Fl_Window *topWindow() const;

  vy_GraphicsEngine engine_;
  vy_Image snapImage_;
  bool drawnOnce_ = false;
  int width_, height_, posX_, posY_;
  char lastKey_ = 0;
  int frameMode_ = VY_FRAME_FREE;
  std::uint32_t nowTime_ = 0;
  std::uint32_t lastTime_ = 0;
  int frameInterval_ = 0;
  int skipCount_ = 1;
  bool stereo_ = false;

 private:
  bool makeContextCurrent() {
    if (!shown()) return false;
    make_current();
    return true;
  }
  bool passesInsideRule(bool insideOnly) const { return !insideOnly || isMouseInside(); }
  static int recordAndDispatch(int event, Fl_Window *window);
  void recordEvent(int event, const Fl_Window *window);
  bool isInThisWindow(const Fl_Window *window) const;
  void startRecordingInput();
  static void reportKeyRepeatWithoutRelease();
  void stopRecordingInput();
  bool skipThisFrame();
  void waitForDeadline();
  void switchGlMode(int mode);
  bool captureBuffer(vy_Image *image, int buffer);
  bool captureScreen(vy_Image *image);
  void releaseContextObjects();

  std::vector<unsigned char> readBack_;  // colour buffer rows as read from OpenGL
  // Input recorded between polls, by FLTK key code.
  std::map<int, int> pendingPresses_;
  std::set<int> heldKeys_;  // down as far as the events tell
  int pendingWheelSteps_ = 0;
  bool doubleClicked_ = false;
  int doubleClickX_ = -1, doubleClickY_ = -1;
  static int liveWindows_;
};
