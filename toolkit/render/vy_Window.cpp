#include <toolkit/render/vy_Window.h>

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/gl.h>

#include <algorithm>
#include <cstdarg>
#include <ctime>
#include <iterator>

namespace {

constexpr int kKindWindow = 36;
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

}  // namespace

int vy_Window::liveWindows = 0;

void vy_Window::setTimeSource(TimeSource source) {
  timeSource() = source ? source : monotonicMilliseconds;
}

vy_Window::vy_Window(int x, int y, int w, int h, std::string title)
    : Fl_Gl_Window(x, y, w, h), objectKind(kKindWindow), width(w), height(h), posX(x), posY(y) {
  copy_label(title.c_str());
  engine.initWindowSize(w, h);
  setFrameMode(VY_FRAME_FREE);
  ++liveWindows;
}

vy_Window::~vy_Window() {
  engine.clearTextureCache();
  if (--liveWindows == 0) vy_TextOutput::release();
}

// --- drawing

void vy_Window::draw() {
  if (!valid()) {
    preInit();
    engine.initOpenGL();
    postInit();
  }
  preDraw();
  if (stereo) {
    engine.selectDrawBuffer(0);
    preDrawLeft();
    engine.drawStereo(0);
    postDrawLeft();
    engine.selectDrawBuffer(1);
    preDrawRight();
    engine.drawStereo(1);
    postDrawRight();
  } else {
    engine.drawScene(false);
  }
  postDraw();
  drawnOnce = true;
}

// --- frame pacing

void vy_Window::setFrameMode(int mode) {
  frameMode = mode;
  if (mode != VY_FRAME_FREE) lastTime = timeSource()();
}

void vy_Window::setFrameInterval(int milliseconds) {
  if (milliseconds >= 0) frameInterval = milliseconds;
}

int vy_Window::refreshWindow(bool drawFlag) {
  if (!parent()) return 0;
  if (!drawFlag) return 1;
  if (frameMode != VY_FRAME_FREE) {
    nowTime = timeSource()();
    if ((frameMode & VY_FRAME_SKIP) && skipThisFrame()) return 1;
    if (frameMode & VY_FRAME_WAIT) waitForDeadline();
  }
  redraw();
  if (frameMode != VY_FRAME_FREE) lastTime = nowTime;
  return 1;
}

bool vy_Window::skipThisFrame() {
  const std::uint32_t interval = static_cast<std::uint32_t>(frameInterval);
  if (lastTime + interval * static_cast<std::uint32_t>(skipCount) < nowTime) {
    ++skipCount;
    return true;
  }
  skipCount = 1;
  return false;
}

void vy_Window::waitForDeadline() {
  const std::uint32_t deadline = lastTime + static_cast<std::uint32_t>(frameInterval);
  while (nowTime + kWaitMargin < deadline) {
    Fl::wait((deadline - nowTime - kWaitMargin) / 1000.0);
    nowTime = timeSource()();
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
  return mx >= posX && mx < posX + width && my >= posY && my < posY + height;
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
    px = Fl::event_x_root() - (top ? top->x() : 0) - posX;
    py = Fl::event_y_root() - (top ? top->y() : 0) - posY;
  }
  if (x) *x = px;
  if (y) *y = py;
}

int vy_Window::takeWheelDelta() {
  const int delta = Fl::event_dy();
  Fl::e_dy = 0;
  return delta;
}

char vy_Window::getLastKey() {
  if (Fl::focus() && Fl::focus() == topWindow())
    lastKey = static_cast<char>(Fl::event_key() & 0xFF);
  return lastKey;
}

void vy_Window::waitForClick(int *x, int *y) {
  int lastX = -1, lastY = -1;
  while (!isMouseButtonDown(VY_MOUSE_LEFT, true)) {
    if (isMouseButtonDown(VY_MOUSE_MIDDLE, true) || isMouseButtonDown(VY_MOUSE_RIGHT, true)) break;
    if (Fl::check() == 0) break;
    if (drawnOnce) getMousePosition(&lastX, &lastY, true);
  }
  if (x) *x = lastX;
  if (y) *y = lastY;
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
  engine.clearTextureCache();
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
      stereo = true;
    } else {
      setStereoMode(false);
    }
    return;
  }
  switchGlMode(mode() & ~FL_STEREO);
  stereo = false;
}

// --- geometry

void vy_Window::resizeWindow(int x, int y, int w, int h) {
  posX = x;
  posY = y;
  width = w;
  height = h;
  engine.setWindowSize(w, h);
  resize(x, y, w, h);
}

// --- text output

void vy_Window::printText(const char *format, ...) {
  va_list args;
  va_start(args, format);
  vy_TextOutput::printTextV(format, args);
  va_end(args);
}
