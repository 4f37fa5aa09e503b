#include <toolkit/render/internal/vy_BrowserWindow.h>

#include <FL/Fl_Multi_Browser.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>

namespace {

vy_BrowserWindow &errorWindow() {
  static vy_BrowserWindow window("VY Error Window");
  return window;
}

}  // namespace

// --- vy_BrowserWindow

vy_BrowserWindow::vy_BrowserWindow(std::string title) : title_(std::move(title)) {}

vy_BrowserWindow::~vy_BrowserWindow() { destroy(); }

void vy_BrowserWindow::create() {
  window_ = new Fl_Window(320, 520, title_.c_str());
  browser_ = new Fl_Multi_Browser(10, 10, 300, 500);
  window_->size_range(320, 520, 0, 0);
  window_->resizable(browser_);
  window_->end();
  window_->show();
}

void vy_BrowserWindow::addText(const std::string &text) {
  if (!window_) create();
  size_t start = 0;
  for (size_t nl = text.find('\n'); nl != std::string::npos; nl = text.find('\n', start)) {
    browser_->add(text.substr(start, nl - start).c_str());
    start = nl + 1;
  }
  if (start < text.size()) browser_->add(text.substr(start).c_str());
  browser_->bottomline(99999999);
}

void vy_BrowserWindow::clear() {
  if (browser_) browser_->clear();
}

void vy_BrowserWindow::destroy() {
  delete window_;  // the browser is the window's child and goes with it
  window_ = nullptr;
  browser_ = nullptr;
}

// --- vy_ErrorBrowser

// The error browser deletes the error window when it goes at exit, so the
// window object is built first, to go last.
vy_ErrorBrowser::vy_ErrorBrowser() { errorWindow(); }

vy_ErrorBrowser::~vy_ErrorBrowser() { errorWindow().destroy(); }

void vy_ErrorBrowser::showAlert(const std::string &text) { fl_alert("%s", text.c_str()); }

void vy_ErrorBrowser::addText(const std::string &text) { errorWindow().addText(text); }

Fl_Window *vy_ErrorBrowser::window() { return errorWindow().window(); }

Fl_Multi_Browser *vy_ErrorBrowser::browser() { return errorWindow().browser(); }

// --- attachment to the report facility

namespace {

// The reporter is made before this is complete (vy_SetReportListener makes
// it at the latest), so it goes after this at exit; this detaches first, so
// that no report made later at exit reaches a browser that is gone.
class AttachedErrorBrowser {
 public:
  AttachedErrorBrowser() { vy_SetReportListener(&browser_); }
  ~AttachedErrorBrowser() {
    if (vy_GetReportListener() == &browser_) vy_SetReportListener(nullptr);
  }
  vy_ErrorBrowser &browser() { return browser_; }

 private:
  vy_ErrorBrowser browser_;
};

}  // namespace

extern "C" void vy_AttachReportWindow() {
  static AttachedErrorBrowser attached;
  vy_SetReportListener(&attached.browser());
}

namespace {

// Attached before main, so that the window modes work from the start.
[[maybe_unused]] const bool kReportWindowAttached = (vy_AttachReportWindow(), true);

}  // namespace
