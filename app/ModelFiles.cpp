#include "ModelFiles.h"

#include <toolkit/io/vy_ModelFile.h>
#include <toolkit/render/vy_Report.h>
#include <toolkit/shape/vy_IndexFaceSet.h>
#include <toolkit/solid/vy_Solid.h>
#include <toolkit/solid/vy_SolidMeshSource.h>

#include <vector>

namespace {

// Corners that share a position are joined, so that neighbouring faces
// share them and the normals come out smooth.
vy_ModelFile::ReadOptions demoReadOptions() {
  vy_ModelFile::ReadOptions options;
  options.merge = true;
  return options;
}

// The solid's loops as the face set's triangles (a face set holds faces of
// one corner count).
bool takeFacesOf(const vy_Solid &solid, vy_IndexFaceSet *faces) {
  const vy_SolidMeshSource source(solid, vy_SolidMeshSource::VY_LOOPS_TRIANGLES);
  std::vector<vy_Vector> vertices(static_cast<std::size_t>(source.getVertexCount()));
  for (int v = 0; v < source.getVertexCount(); ++v) vertices[static_cast<std::size_t>(v)] = source.getVertex(v);
  std::vector<std::vector<int>> corners(static_cast<std::size_t>(source.getFaceCount()));
  for (int f = 0; f < source.getFaceCount(); ++f) {
    std::vector<int> &face = corners[static_cast<std::size_t>(f)];
    source.getFace(f, &face);
    for (int &corner : face) ++corner;  // vertex numbers count from 1
  }
  return faces->makeFromData(&vertices, &corners, nullptr, false);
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
  if (takeFacesOf(solid, faces)) return true;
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
