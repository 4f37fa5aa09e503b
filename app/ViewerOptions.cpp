/*
 * Turns the demo's command-line arguments into ViewerOptions. Bare words, "-" and everything after
 * "--" become model files; "--size" and "--screenshot" take the next argument; any other word
 * starting with a dash is an error. Results are built in a local copy and copied to options only
 * when every argument passes, so a failed parse leaves options as they were.
 */
#include "ViewerOptions.h"

#include <cerrno>
#include <cstdlib>

namespace {

// A whole decimal number from 1 up to limit, and nothing after it.
bool parseSide(const std::string &text, int limit, int *value) {
  // Requiring a digit first refuses what strtol would accept, such as " 5", "+5" or "-3".
  if (text.empty() || text[0] < '0' || text[0] > '9') return false;
  errno = 0;
  char *end = nullptr;
  const long number = std::strtol(text.c_str(), &end, 10);
  // errno catches a value too large for long, and the end check refuses trailing text: "720p"
  // stops at 'p' and fails.
  if (errno != 0 || *end != '\0' || number < 1 || number > limit) return false;
  *value = static_cast<int>(number);
  return true;
}

bool parseSize(const std::string &text, ViewerOptions *options, std::string *error) {
  // The text splits at its first x or X: "1280x720" gives "1280" and "720", while "1280x720x2"
  // leaves "720x2", which fails the end check.
  const std::size_t x = text.find_first_of("xX");
  int width = 0, height = 0;
  if (x == std::string::npos || !parseSide(text.substr(0, x), ViewerOptions::kMaxSide, &width) ||
      !parseSide(text.substr(x + 1), ViewerOptions::kMaxSide, &height)) {
    *error = "--size takes WIDTHxHEIGHT in pixels, such as 1280x720, not \"" + text + "\"";
    return false;
  }
  // "300x720" passes parseSide but fails here, because 300 is below kMinWidth.
  if (width < ViewerOptions::kMinWidth || height < ViewerOptions::kMinHeight) {
    *error = "--size " + text + " is smaller than the smallest window, " + std::to_string(ViewerOptions::kMinWidth) +
             "x" + std::to_string(ViewerOptions::kMinHeight);
    return false;
  }
  options->width = width;
  options->height = height;
  return true;
}

}  // namespace

bool ViewerOptions::parse(const std::vector<std::string> &arguments, ViewerOptions *options, std::string *error) {
  ViewerOptions parsed;
  bool filesOnly = false;  // after "--" every argument is a file
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string &argument = arguments[i];
    const bool hasValue = i + 1 < arguments.size();
    // An empty argument also lands in files here and is refused after the loop.
    if (filesOnly || argument.empty() || argument[0] != '-' || argument == "-") {
      parsed.files.push_back(argument);
    } else if (argument == "--") {
      filesOnly = true;
    } else if (argument == "--help" || argument == "-h") {
      parsed.help = true;
    } else if (argument == "--version") {
      parsed.version = true;
    } else if (argument == "--size" || argument == "--screenshot") {
      if (!hasValue) {
        *error = argument + (argument == "--size" ? " needs WIDTHxHEIGHT" : " needs a file name");
        return false;
      }
      // The ++i uses up the value so the loop does not read it as an option; "--screenshot --help"
      // saves to a file named "--help".
      const std::string &value = arguments[++i];
      if (argument == "--size") {
        if (!parseSize(value, &parsed, error)) return false;
      } else if (value.empty()) {
        *error = "--screenshot needs a file name";
        return false;
      } else {
        parsed.screenshot = value;
      }
    } else {
      *error = "unknown option " + argument;
      return false;
    }
  }
  // Checked after the loop because empty names reach files both as bare arguments and after "--".
  for (const std::string &file : parsed.files) {
    if (file.empty()) {
      *error = "an empty model file name";
      return false;
    }
  }
  *options = parsed;
  return true;
}

std::string ViewerOptions::usage() {
  // The default size shown here repeats width and height in ViewerOptions; change both together.
  return "usage: vydemo [options] [FILE...]\n"
         "Shows a scene through a depth-of-field blur; with FILEs, their models in place of the robot\n"
         "(Metasequoia .mqo, STL .stl, VRML 2.0 .wrl, DXF .dxf, Wavefront .obj, PLY .ply).\n"
         "  --help              this text\n"
         "  --version           the program's version\n"
         "  --size WxH          the window's size in pixels (default 960x540)\n"
         "  --screenshot FILE   draw the scene, save it as a PNG file and end\n"
         "Keys: H shows the keys, the mouse actions and the live values over the picture.\n";
}

std::string ViewerOptions::versionLine() { return std::string("vydemo ") + VY_VERSION + "\n"; }
