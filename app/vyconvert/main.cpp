// vyconvert: converts a model file between the formats of the vy toolkit.
#include <toolkit/render/vy_Report.h>

#include <iostream>
#include <string>
#include <vector>

#include "vy_Converter.h"

int main(int argc, char **argv) {
  // Misuse reports of the toolkit go to the console, never to a dialog.
  vy_SetReportMode(VY_REPORT_STDERR);
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return vy_Converter::run(arguments, std::cout, std::cerr);
}
