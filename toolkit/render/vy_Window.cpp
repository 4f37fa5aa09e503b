#include <toolkit/render/vy_Window.h>

#include <toolkit/render/vy_GLObject.h>
#include <toolkit/render/vy_PickData.h>

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/XKBlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdarg>
#include <ctime>
#include <iterator>

namespace {

constexpr int kSnapJpegQuality = 80;
constexpr std::uint32_t kWaitMargin = 25;  // stop waiting this long before the deadline
constexpr int kButtonStateBit = 24;        // FL_BUTTON1 is bit 24 of the event state

constexpr int kSpecialKeyCodes[] = {
    0xFFE2, 0xFFE1, 0xFFE4, 0xFFE3, 0xFFEA, 0xFFE9, 0xFF0D, 0xFF08,
    0xFFFF, 0xFFE5, 0xFF09, 0xFF55, 0xFF56, 0xFF50, 0xFF57, 0xFF63,
    0xFF51, 0xFF53, 0xFF52, 0xFF54, 0xFFBE, 0xFFBF, 0xFFC0, 0xFFC1,
    0xFFC2, 0xFFC3, 0xFFC4, 0xFFC5, 0xFFC6, 0xFFC7, 0xFFC8, 0xFFC9};

std::uint32_t monotonicMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint32_t>(now.tv_sec * 1000u + now.tv_nsec / 1000000);
}

vy_Window::TimeSource &timeSource() {
  static vy_Window::TimeSource source = monotonicMilliseconds;
  return source;
}

// Every live window sees every event FLTK converts, before FLTK hands it to
// a widget: key-up events only reach the focus widget, and several wheel
// events in one Fl::check() would otherwise leave only the last step.
std::vector<vy_Window *> &recordingWindows() {
  static std::vector<vy_Window *> windows;
  return windows;
}

Fl_Event_Dispatch &dispatchBeforeRecording() {
  static Fl_Event_Dispatch previous = nullptr;
  return previous;
}

}  // namespace

int vy_Window::liveWindows_ = 0;

void vy_Window::setTimeSource(TimeSource source) {
  timeSource() = source ? source : monotonicMilliseconds;
}

vy_Window::vy_Window(int x, int y, int w, int h, std::string title)
    : Fl_Gl_Window(x, y, w, h), vy_BaseObject(VY_KIND_WINDOW), width_(w), height_(h), posX_(x), posY_(y) {
  copy_label(title.c_str());
  engine_.initWindowSize(w, h);
  setFrameMode(VY_FRAME_FREE);
  ++liveWindows_;
  startRecordingInput();
}

vy_Window::~vy_Window() {
  stopRecordingInput();
  snapImage_.clear();
  // Fl_Gl_Window's destructor hides the window without calling our hide().
  releaseContextObjects();
  if (--liveWindows_ == 0) vy_TextOutput::release();
}

void vy_Window::hide() {
  if (context() != nullptr) releaseContextObjects();
  Fl_Gl_Window::hide();
}

void vy_Window::releaseContextObjects() {
  if (context() != nullptr) make_current();
  // Textures of this context go now; those of other contexts wait for them.
  engine_.clearTextureCache();
  if (context() == nullptr) return;
  vy_DeletePendingGLObjects();
  vy_ForgetGLContext(context());
}

// --- drawing

void vy_Window::draw() {
  vy_DeletePendingGLObjects();
  if (!valid()) {
    preInit();
    engine_.initOpenGL();
    postInit();
  }
  preDraw();
  if (stereo_) {
    engine_.selectDrawBuffer(0);
    preDrawLeft();
    engine_.drawStereo(0);
    postDrawLeft();
    engine_.selectDrawBuffer(1);
    preDrawRight();
    engine_.drawStereo(1);
    postDrawRight();
  } else {
    engine_.drawScene(false);
  }
  postDraw();
  if (!drawnOnce_) reportKeyRepeatWithoutRelease();
  drawnOnce_ = true;
}

// By default X reports a held key's auto-repeat as release and press pairs,
// which the input record would count as new presses; asked this way, the
// server sends only the repeated presses.
void vy_Window::reportKeyRepeatWithoutRelease() {
  if (fl_display) XkbSetDetectableAutoRepeat(fl_display, True, nullptr);
}

// --- frame pacing

void vy_Window::setFrameMode(int mode) {
  frameMode_ = mode;
  if (mode != VY_FRAME_FREE) lastTime_ = timeSource()();
}

void vy_Window::setFrameInterval(int milliseconds) {
  if (milliseconds >= 0) frameInterval_ = milliseconds;
}

int vy_Window::refreshWindow(bool drawFlag) {
  if (!parent()) return 0;
  if (!drawFlag) return 1;
  if (frameMode_ != VY_FRAME_FREE) {
    nowTime_ = timeSource()();
    if ((frameMode_ & VY_FRAME_SKIP) && skipThisFrame()) return 1;
    if (frameMode_ & VY_FRAME_WAIT) waitForDeadline();
  }
  redraw();
  if (frameMode_ != VY_FRAME_FREE) lastTime_ = nowTime_;
  return 1;
}

bool vy_Window::skipThisFrame() {
  const std::uint32_t interval = static_cast<std::uint32_t>(frameInterval_);
  if (lastTime_ + interval * static_cast<std::uint32_t>(skipCount_) < nowTime_) {
    ++skipCount_;
    return true;
  }
  skipCount_ = 1;
  return false;
}

void vy_Window::waitForDeadline() {
  const std::uint32_t deadline = lastTime_ + static_cast<std::uint32_t>(frameInterval_);
  while (nowTime_ + kWaitMargin < deadline) {
    Fl::wait((deadline - nowTime_ - kWaitMargin) / 1000.0);
    nowTime_ = timeSource()();
  }
}

// --- input polling

Fl_Window *vy_Window::topWindow() const {
  const Fl_Widget *root = this;
  while (root->parent()) root = root->parent();
  return const_cast<Fl_Widget *>(root)->as_window();
}

bool vy_Window::isMouseInside() const {
  int mx = 0, my = 0;
  Fl::get_mouse(mx, my);
  if (const Fl_Window *top = topWindow()) {
    mx -= top->x();
    my -= top->y();
  }
  return mx >= posX_ && mx < posX_ + width_ && my >= posY_ && my < posY_ + height_;
}

bool vy_Window::isKeyDown(char key, bool insideOnly) const {
  if (!passesInsideRule(insideOnly)) return false;
  return Fl::get_key(static_cast<unsigned char>(key)) != 0;
}

bool vy_Window::isSpecialKeyDown(int key, bool insideOnly) const {
  if (!passesInsideRule(insideOnly)) return false;
  if (key < 0 || key >= static_cast<int>(std::size(kSpecialKeyCodes))) return false;
  return Fl::get_key(kSpecialKeyCodes[key]) != 0;
}

bool vy_Window::isMouseButtonDown(int button, bool insideOnly) const {
  if (!passesInsideRule(insideOnly)) return false;
  if (button < VY_MOUSE_LEFT || button > VY_MOUSE_RIGHT) return false;
  return (Fl::event_state() & (1 << (kButtonStateBit + button))) != 0;
}

void vy_Window::getMousePosition(int *x, int *y, bool insideOnly) const {
  int px = -1, py = -1;
  if (passesInsideRule(insideOnly)) {
    // The root coordinates are used because Fl::event_x() is relative to
    // whichever window received the event, which may be this child window.
    const Fl_Window *top = topWindow();
    px = Fl::event_x_root() - (top ? top->x() : 0) - posX_;
    py = Fl::event_y_root() - (top ? top->y() : 0) - posY_;
  }
  if (x) *x = px;
  if (y) *y = py;
}

int vy_Window::takeKeyPresses(char key, bool insideOnly) {
  const int code = static_cast<unsigned char>(key);
  const auto found = pendingPresses_.find(code);
  const int presses = found == pendingPresses_.end() ? 0 : found->second;
  if (found != pendingPresses_.end()) pendingPresses_.erase(found);
  return passesInsideRule(insideOnly) ? presses : 0;
}

int vy_Window::takeWheelDelta() {
  const int delta = pendingWheelSteps_;
  pendingWheelSteps_ = 0;
  Fl::e_dy = 0;
  return delta;
}

// --- input recording

void vy_Window::startRecordingInput() {
  std::vector<vy_Window *> &windows = recordingWindows();
  if (windows.empty()) {
    dispatchBeforeRecording() = Fl::event_dispatch();
    Fl::event_dispatch(recordAndDispatch);
  }
  windows.push_back(this);
}

void vy_Window::stopRecordingInput() {
  std::vector<vy_Window *> &windows = recordingWindows();
  windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
  if (windows.empty()) Fl::event_dispatch(dispatchBeforeRecording());
}

int vy_Window::recordAndDispatch(int event, Fl_Window *window) {
  for (vy_Window *w : recordingWindows()) w->recordEvent(event, window);
  const Fl_Event_Dispatch previous = dispatchBeforeRecording();
  return previous ? previous(event, window) : Fl::handle_(event, window);
}

// Polling starts with the first frame: nothing earlier is kept.
void vy_Window::recordEvent(int event, const Fl_Window *window) {
  if (!drawnOnce_) return;
  switch (event) {
    case FL_PUSH:
      // FLTK counts a press of the same button soon after the previous one,
      // near where it was, as the next click of a multiple click; the second
      // makes the double-click (a third in the same run is not another).
      if (Fl::event_button() == FL_LEFT_MOUSE && Fl::event_clicks() == 1 && isInThisWindow(window)) {
        int x = -1, y = -1;
        getMousePosition(&x, &y, false);
        if (x >= 0 && x < width_ && y >= 0 && y < height_) {
          doubleClicked_ = true;
          doubleClickX_ = x;
          doubleClickY_ = y;
        }
      }
      break;
    case FL_KEYDOWN: {
      const int code = Fl::event_key();
      // Auto-repeat sends further key-down events without a key-up.
      if (heldKeys_.insert(code).second) ++pendingPresses_[code];
      break;
    }
    case FL_KEYUP:
      heldKeys_.erase(Fl::event_key());
      break;
    case FL_UNFOCUS:
      heldKeys_.clear();  // the key-up events go elsewhere now
      break;
    case FL_MOUSEWHEEL:
      pendingWheelSteps_ += Fl::event_dy();
      break;
    default:
      break;
  }
}

// Events reach the window FLTK found under the pointer: this one, or
// another window of this one's top-level window.
bool vy_Window::isInThisWindow(const Fl_Window *window) const {
  if (window == nullptr) return false;
  return window == this || window->top_window() == topWindow();
}

bool vy_Window::takeDoubleClick(int *x, int *y) {
  if (!doubleClicked_) return false;
  doubleClicked_ = false;
  if (x) *x = doubleClickX_;
  if (y) *y = doubleClickY_;
  return true;
}

char vy_Window::getLastKey() {
  if (Fl::focus() && Fl::focus() == topWindow())
    lastKey_ = static_cast<char>(Fl::event_key() & 0xFF);
  return lastKey_;
}

void vy_Window::waitForClick(int *x, int *y) {
  int lastX = -1, lastY = -1;
  while (!isMouseButtonDown(VY_MOUSE_LEFT, true)) {
    if (isMouseButtonDown(VY_MOUSE_MIDDLE, true) || isMouseButtonDown(VY_MOUSE_RIGHT, true)) break;
    if (Fl::check() == 0) break;
    if (drawnOnce_) getMousePosition(&lastX, &lastY, true);
  }
  if (x) *x = lastX;
  if (y) *y = lastY;
}

// --- picking

bool vy_Window::pickModels(vy_PickData *data, int pixelSize) {
  return pickModels(true, data, pixelSize, -1, -1);
}

bool vy_Window::pickModels(vy_PickData *data, int pixelSize, int x, int y) {
  return pickModels(false, data, pixelSize, x, y);
}

bool vy_Window::pickModels(bool waitFirst, vy_PickData *data, int pixelSize, int x, int y) {
  if (data == nullptr) return false;
  data->clearPicks();
  if (waitFirst) {
    waitForClick(&x, &y);
    if (x < 0 || y < 0) return false;
  }
  // The pass draws with this window's context, outside its draw.
  if (!makeContextCurrent()) return false;
  return engine_.pick(data, pixelSize, x, y);
}

// --- stereo

void vy_Window::switchGlMode(int newMode) {
  mode(newMode);
  // Without a matching visual FLTK cannot re-create the child window; bring
  // it back in the mode it had so the window never disappears.
  Fl_Window *top = topWindow();
  if (!shown() && top && top != this && top->shown()) show();
  Fl::check();
}

void vy_Window::setStereoMode(bool on) {
  engine_.clearTextureCache();
  if (on) {
    Fl_Window *top = topWindow();
    if (!top) return;
    top->show();
    const int stereoMode = mode() | FL_STEREO;
    // Asking first avoids FLTK destroying the window for a visual the
    // display does not offer; the outcome is the same mono fallback.
    if (!can_do(stereoMode)) {
      setStereoMode(false);
      return;
    }
    switchGlMode(stereoMode);
    GLboolean hasStereo = GL_FALSE;
    if (shown()) {
      make_current();
      glGetBooleanv(GL_STEREO, &hasStereo);
    }
    if (hasStereo) {
      stereo_ = true;
    } else {
      setStereoMode(false);
    }
    return;
  }
  switchGlMode(mode() & ~FL_STEREO);
  stereo_ = false;
}

// --- geometry

void vy_Window::resizeWindow(int x, int y, int w, int h) {
  posX_ = x;
  posY_ = y;
  width_ = w;
  height_ = h;
  engine_.setWindowSize(w, h);
  resize(x, y, w, h);
}

// --- text output

void vy_Window::printText(const char *format, ...) {
  va_list args;
  va_start(args, format);
  vy_TextOutput::printTextV(format, args);
  va_end(args);
}

// --- capture

bool vy_Window::captureImage(vy_Image *image, int source) {
  if (!image) return false;
  redraw();
  if (source == VY_CAPTURE_SCREEN) return captureScreen(image);
  return captureBuffer(image, source == VY_CAPTURE_FRONT ? 0 : 1);
}

bool vy_Window::captureToFile(const std::string &fileName, int format, int source) {
  if (!captureImage(&snapImage_, source)) return false;
  switch (format) {
    case VY_CAPTURE_PNG: return snapImage_.writePNG(fileName, false);
    case VY_CAPTURE_JPEG: return snapImage_.writeJPG(fileName, kSnapJpegQuality);
    default: return snapImage_.writeBMP(fileName, false);
  }
}

// Reads a colour buffer of the engine's size; OpenGL's rows run bottom-up,
// the image's top-down.
bool vy_Window::captureBuffer(vy_Image *image, int buffer) {
  if (!image) return false;
  const int w = engine_.getWidth();
  const int h = engine_.getHeight();
  if (w <= 0 || h <= 0 || !shown() || !context()) return false;
  make_current();
  if (image->getWidth() != w || image->getHeight() != h) image->newImage(w, h, false);
  readBack_.resize(static_cast<size_t>(w) * h * 3);
  GLint previousReadBuffer = GL_BACK;
  glGetIntegerv(GL_READ_BUFFER, &previousReadBuffer);
  glReadBuffer(buffer == 0 ? GL_FRONT : GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, readBack_.data());
  glReadBuffer(static_cast<GLenum>(previousReadBuffer));
  for (int i = 0; i < h; ++i) {
    const unsigned char *src = &readBack_[static_cast<size_t>(i) * w * 3];
    unsigned char *dst = image->getRowPointer(h - 1 - i);
    for (int j = 0; j < w; ++j, src += 3, dst += 4) {
      dst[0] = src[0];
      dst[1] = src[1];
      dst[2] = src[2];
      dst[3] = 255;
    }
  }
  image->setUpdate(true);
  return true;
}

namespace {

// Position of the lowest set bit and the width of a colour mask.
int maskShift(unsigned long mask) {
  int shift = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

int maskToByte(unsigned long pixel, unsigned long mask) {
  if (!mask) return 0;
  const unsigned long value = (pixel & mask) >> maskShift(mask);
  const unsigned long top = mask >> maskShift(mask);
  return static_cast<int>(value * 255 / top);
}

}  // namespace

// Copies the screen pixels under the window. Parts of the window that lie
// off the screen read as opaque black.
bool vy_Window::captureScreen(vy_Image *image) {
  if (!shown() || !fl_display) return false;
  Display *display = fl_display;
  const Window root = RootWindow(display, fl_screen);
  int screenX = 0, screenY = 0;
  Window child = 0;
  if (!XTranslateCoordinates(display, fl_xid(this), root, 0, 0, &screenX, &screenY, &child))
    return false;
  XWindowAttributes rootAttributes;
  if (!XGetWindowAttributes(display, root, &rootAttributes)) return false;
  const Visual *visual = rootAttributes.visual;
  if (!visual || !visual->red_mask) return false;  // only direct colour screens

  const int w = width_;
  const int h = height_;
  if (w <= 0 || h <= 0) return false;
  const int x0 = std::max(screenX, 0);
  const int y0 = std::max(screenY, 0);
  const int x1 = std::min(screenX + w, rootAttributes.width);
  const int y1 = std::min(screenY + h, rootAttributes.height);

  image->newImage(w, h, true);
  for (int i = 0; i < h; ++i) {
    unsigned char *row = image->getRowPointer(i);
    for (int j = 0; j < w; ++j) row[j * 4 + 3] = 255;
  }
  if (x1 > x0 && y1 > y0) {
    XSync(display, False);
    XImage *grab = XGetImage(display, root, x0, y0, static_cast<unsigned>(x1 - x0),
                             static_cast<unsigned>(y1 - y0), AllPlanes, ZPixmap);
    if (!grab) return false;
    for (int y = y0; y < y1; ++y) {
      unsigned char *row = image->getRowPointer(y - screenY);
      for (int x = x0; x < x1; ++x) {
        const unsigned long pixel = XGetPixel(grab, x - x0, y - y0);
        unsigned char *dst = row + (x - screenX) * 4;
        dst[0] = static_cast<unsigned char>(maskToByte(pixel, visual->red_mask));
        dst[1] = static_cast<unsigned char>(maskToByte(pixel, visual->green_mask));
        dst[2] = static_cast<unsigned char>(maskToByte(pixel, visual->blue_mask));
      }
    }
    XDestroyImage(grab);
  }
  image->setUpdate(true);
  return true;
}
