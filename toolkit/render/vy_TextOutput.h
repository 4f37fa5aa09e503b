// Class-wide text output of the GL window: application text goes to the
// console, a browser window titled "VY PutStr Window" or an append file.
// vy_Window's static text operations forward here.
#pragma once

#include <cstdarg>
#include <string>

class Fl_Window;
class Fl_Multi_Browser;

enum vy_TextOutMode {
  VY_TEXT_NONE = 0,
  VY_TEXT_STDOUT = 1,
  VY_TEXT_STDERR = 2,
  VY_TEXT_WINDOW = 3,
  VY_TEXT_FILE = 4
};

class vy_TextOutput {
 public:
  vy_TextOutput() = delete;

  static void setMode(int mode);
  static int getMode();

  static void putText(const std::string &text);
  static void printText(const char *format, ...) __attribute__((format(printf, 1, 2)));
  static void printTextV(const char *format, va_list args);
  static void clearWindow();
  // Closes the previous file, opens the named one for appending.
  static bool setFile(const std::string &fileName);

  // Deletes the browser window and closes the file; called when the last
  // window goes away. Later output creates a new browser window.
  static void release();

  static Fl_Window *window();
  static Fl_Multi_Browser *browser();
  static bool hasFile();
};
