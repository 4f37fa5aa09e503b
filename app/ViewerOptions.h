// The demo's command line: options, then the model files to show in place
// of the robot.
//
//   vydemo [--help] [--version] [--size WxH] [--screenshot FILE] [FILE...]
#pragma once

#include <string>
#include <vector>

struct ViewerOptions {
  bool help = false;
  bool version = false;
  // The window's size at start.
  int width = 960;
  int height = 540;
  // Draw the scene, save it as this PNG file and end; empty: run.
  std::string screenshot;
  // Model files shown in place of the robot.
  std::vector<std::string> files;

  // Sizes --size accepts; smaller windows leave no room for the picture,
  // larger ones no frame buffer every driver makes.
  static constexpr int kMinWidth = 320;
  static constexpr int kMinHeight = 180;
  static constexpr int kMaxSide = 8192;

  // Reads the arguments (without the program's name). False, with the
  // reason in error, for arguments the demo cannot run with.
  static bool parse(const std::vector<std::string> &arguments, ViewerOptions *options, std::string *error);
  static std::string usage();
  static std::string versionLine();
};
