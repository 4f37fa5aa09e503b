#include "ModelFiles.h"

#include <toolkit/io/vy_ModelFile.h>
#include <toolkit/render/vy_Report.h>
#include <toolkit/shape/vy_IndexFaceSet.h>
#include <toolkit/solid/vy_Solid.h>

#include <vector>

namespace {

// Corners that share a position are joined, so that neighbouring faces
// share them and the normals come out smooth.
vy_ModelFile::ReadOptions demoReadOptions() {
  vy_ModelFile::ReadOptions options;
  options.merge = true;
  return options;
}

bool readShape(const std::string &file, vy_IndexFaceSet *faces, std::string *why) {
  vy_ModelFile files;
  if (vy_ModelFile::formatOf(file) != VY_MODEL_DATA) {
    if (files.readModel(file, faces, demoReadOptions())) return true;
    *why = files.getError();
    return false;
  }
  // The data file holds a solid's topology: read as a solid, shown as
  // its triangles.
  vy_Solid solid;
  if (!files.readModel(file, &solid, demoReadOptions())) {
    *why = files.getError();
    return false;
  }
  if (solid.giveTriangles(faces)) return true;
  *why = "the solid's " + std::to_string(solid.getLoopCount()) + " faces give no triangles to show";
  return false;
}

// The reports the toolkit made since the queue was last emptied, each as
// one line, joined by "; ".
std::string takeReportLines() {
  std::string text;
  for (const vy_ReportRecord &record : vy_TakeReports()) {
    std::string line = record.text();
    for (char &c : line)
      if (c == '\n') c = ' ';
    if (!line.empty()) text += (text.empty() ? "" : "; ") + line;
  }
  return text;
}

}  // namespace

bool readModelFile(const std::string &file, vy_IndexFaceSet *faces, std::string *why) {
  // The toolkit's reports wait in the queue, to be told with the failure
  // they belong to rather than on their own.
  const int reportMode = vy_GetReportMode();
  vy_SetReportMode(VY_REPORT_STDERR_QUEUED);
  bool ok = readShape(file, faces, why);
  if (ok && faces->getFaceSize() <= 0) {
    *why = "no faces in the file";
    ok = false;
  }
  const std::string reports = takeReportLines();
  vy_SetReportMode(reportMode);
  if (!ok && !reports.empty()) *why += "; the toolkit reported: " + reports;
  return ok;
}
