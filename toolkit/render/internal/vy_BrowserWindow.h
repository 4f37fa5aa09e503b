// Internal to the message output: the FLTK browser windows that reports and
// window text go to. Only the renderer's sources (and tests) see these
// classes; the public report API is vy_Report.h.
#pragma once

#include <toolkit/render/vy_Report.h>

#include <string>

class Fl_Window;
class Fl_Multi_Browser;

// A top-level window of 320 by 520 holding a multi-line browser; each output
// line becomes one browser line and the view follows the newest line.
class vy_BrowserWindow {
 public:
  explicit vy_BrowserWindow(std::string title);
  ~vy_BrowserWindow();
  vy_BrowserWindow(const vy_BrowserWindow &) = delete;
  vy_BrowserWindow &operator=(const vy_BrowserWindow &) = delete;

  // Adds one line per newline-terminated segment, plus the non-empty rest.
  void addText(const std::string &text);
  void clear();
  // Deletes the window; the next addText creates and shows a new one.
  void destroy();

  Fl_Window *window() const { return window_; }
  Fl_Multi_Browser *browser() const { return browser_; }

 private:
  void create();

  std::string title_;
  Fl_Window *window_ = nullptr;
  Fl_Multi_Browser *browser_ = nullptr;
};

// The browser window of the report facility, titled "VY Error Window", and
// the alert dialog of the alert modes.
class vy_ErrorBrowser : public vy_ReportListener {
 public:
  vy_ErrorBrowser();
  ~vy_ErrorBrowser() override;

  void showAlert(const std::string &text) override;
  void addText(const std::string &text) override;

  static Fl_Window *window();
  static Fl_Multi_Browser *browser();
};

// Attaches the process's error browser to the report facility (again, when
// another listener took its place). Runs before main in every program that
// links the whole toolkit: the library asks the linker for this symbol.
extern "C" void vy_AttachReportWindow();
