/*
 * Sends lines of text to standard output, standard error, a browser window or an appended file, as
 * chosen by a mode kept in one process-wide state created on first use. The mode defaults to the
 * window. printText and printTextV format into a bounded buffer and hand the result to putText,
 * which writes it as one line and flushes the stream. setFile replaces the open file, and release
 * destroys the window and closes the file.
 */
#include <toolkit/render/vy_TextOutput.h>

#include <toolkit/render/internal/vy_BrowserWindow.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace {

// Formatted text longer than this is cut to this many characters.
constexpr int kPrintTextLimit = 65535;

struct TextOutputState {
  ~TextOutputState() { closeFile(); }

  void closeFile() {
    // The stream pointer is cleared with the close so that file mode after a
    // release writes nothing instead of touching a closed stream.
    if (file) std::fclose(file);
    file = nullptr;
  }

  int mode = VY_TEXT_WINDOW;
  // The window's title is fixed here.
  vy_BrowserWindow browserWindow{"VY PutStr Window"};
  FILE *file = nullptr;
};

TextOutputState &state() {
  static TextOutputState instance;
  return instance;
}

}  // namespace

void vy_TextOutput::setMode(int mode) { state().mode = mode; }

int vy_TextOutput::getMode() { return state().mode; }

void vy_TextOutput::putText(const std::string &text) {
  TextOutputState &s = state();
  switch (s.mode) {
    case VY_TEXT_STDOUT:
      std::fprintf(stdout, "%s\n", text.c_str());
      std::fflush(stdout);
      break;
    case VY_TEXT_STDERR:
      std::fprintf(stderr, "%s\n", text.c_str());
      std::fflush(stderr);
      break;
    case VY_TEXT_WINDOW: s.browserWindow.addText(text); break;
    case VY_TEXT_FILE:
      // File mode with no open file drops the text.
      if (s.file) {
        std::fprintf(s.file, "%s\n", text.c_str());
        std::fflush(s.file);
      }
      break;
    // An unknown mode writes nothing.
    default: break;
  }
}

void vy_TextOutput::printText(const char *format, ...) {
  va_list args;
  va_start(args, format);
  printTextV(format, args);
  va_end(args);
}

void vy_TextOutput::printTextV(const char *format, va_list args) {
  std::string text(static_cast<size_t>(kPrintTextLimit) + 1, '\0');
  // The va_list is used by this one call only; n is the full length wanted, so 70000 characters
  // are cut to 65535 and an encoding error gives an empty line.
  int n = std::vsnprintf(&text[0], text.size(), format, args);
  text.resize(n < 0 ? 0 : static_cast<size_t>(std::min(n, kPrintTextLimit)));
  putText(text);
}

void vy_TextOutput::clearWindow() { state().browserWindow.clear(); }

bool vy_TextOutput::setFile(const std::string &fileName) {
  TextOutputState &s = state();
  // The old file is closed first, so a failed open leaves file mode with no file.
  s.closeFile();
  s.file = std::fopen(fileName.c_str(), "a");
  return s.file != nullptr;
}

void vy_TextOutput::release() {
  // After this the file pointer is null, so file mode writes nothing until setFile succeeds.
  state().browserWindow.destroy();
  state().closeFile();
}

Fl_Window *vy_TextOutput::window() { return state().browserWindow.window(); }

Fl_Multi_Browser *vy_TextOutput::browser() { return state().browserWindow.browser(); }

bool vy_TextOutput::hasFile() { return state().file != nullptr; }
