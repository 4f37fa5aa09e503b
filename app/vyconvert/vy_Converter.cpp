/*
 * Runs the vyconvert command line: run parses the arguments into Options, prints the usage on help
 * or on an error, and otherwise calls convert. convert switches the toolkit's report mode to
 * queued, drains older reports, runs convertQuietly and then restores the earlier mode, so reports
 * made while converting wait in the queue. convertQuietly reads the input through vy_ModelFile
 * into one shape, a face set or a half-edge solid, and writes that same shape out, printing counts
 * on out. After each step gatheredReports drains the queue, so each report ends up in the line of
 * the step that made it.
 */
#include "vy_Converter.h"

#include <toolkit/render/vy_Report.h>
#include <toolkit/shape/vy_IndexFaceSet.h>
#include <toolkit/solid/vy_Solid.h>

#include <memory>
#include <ostream>

namespace {

// The shape a conversion goes through: a face set, or a half-edge solid
// where the options or the formats need one.
struct Model {
  // isSolid is fixed at construction, so shape and both counts always use the same member; both
  // members are built either way.
  explicit Model(bool useSolid) : isSolid(useSolid) {}

  // The solid is cast to its vy_ParserData base so both branches of the conditional have the same
  // type.
  vy_ParserData &shape() { return isSolid ? static_cast<vy_ParserData &>(solid) : faceSet; }
  int vertexCount() const { return isSolid ? solid.getVertexCount() : faceSet.getPosSize(); }
  // For a solid, the faces counted are its loops.
  int faceCount() const { return isSolid ? solid.getLoopCount() : faceSet.getFaceSize(); }

  bool isSolid;
  vy_IndexFaceSet faceSet;
  vy_Solid solid;
};

std::string counts(const Model &model) {
  return std::to_string(model.vertexCount()) + " vertices, " + std::to_string(model.faceCount()) +
         " faces";
}

// What was read: the faces as the file gave them, and the triangles a face
// set made of them when it split quadrilaterals.
std::string readCounts(const Model &model, const vy_ModelFile &files) {
  // The plain count is printed when the reader reported no faces or the shape holds as many as it
  // read; 10 quadrilaterals split by a face set instead give "10 faces (20 triangles)".
  if (files.getFacesRead() == 0 || static_cast<int>(files.getFacesRead()) == model.faceCount())
    return counts(model);
  return std::to_string(model.vertexCount()) + " vertices, " + std::to_string(files.getFacesRead()) +
         " faces (" + std::to_string(model.faceCount()) + " triangles)";
}

// The reports the toolkit made while a step ran, each as one line:
// "Class::operation (code n): message".
std::string gatheredReports() {
  std::string text;
  // Taking the reports empties the queue, so each report is told at most once.
  for (const vy_ReportRecord &record : vy_TakeReports()) {
    // A record without an origin starts empty and contributes only its message.
    std::string line = record.hasOrigin ? record.className + "::" + record.operationName +
                                              " (code " + std::to_string(record.code) + ")"
                                        : std::string();
    // A record with origin and message gives, say, "A::b (code 3): text"; with only a message,
    // just the text.
    if (!record.message.empty()) line += (line.empty() ? "" : ": ") + record.message;
    // Newlines become spaces so the whole output stays on one line.
    for (char &c : line)
      if (c == '\n') c = ' ';
    // Records with neither an origin nor a message are dropped.
    if (line.empty()) continue;
    text += (text.empty() ? "" : "; ") + line;
  }
  return text;
}

// One line for a problem, with what the toolkit reported on the way.
void reportProblem(std::ostream &err, const std::string &problem) {
  // Gathered first, so the reports follow the problem on the same line.
  const std::string reports = gatheredReports();
  err << "vyconvert: " << problem;
  if (!reports.empty()) err << "; the toolkit reported: " << reports;
  err << "\n";
}

}  // namespace

std::string vy_Converter::usage() {
  return "usage: vyconvert [options] INPUT OUTPUT\n"
         "Converts a model file; the formats follow the file name extensions:\n"
         "  .mqo        Metasequoia text (read: every object it shows, mirrors applied;\n"
         "              written: one object \"obj1\")\n"
         "  .stl        STL, text or binary (read: either; written: text unless --binary)\n"
         "  .wrl .vrml  VRML 2.0 (read: the indexed face sets a scene shows, placed by its\n"
         "              transforms, with their materials)\n"
         "  .dxf        DXF (read: 3DFACE, polyface and polygon meshes, block inserts;\n"
         "              written: 3DFACE entities)\n"
         "  .obj        Wavefront OBJ, with its MTL files (read: faces of any corner\n"
         "              count, groups, materials; written: with an MTL file beside it\n"
         "              when faces carry materials)\n"
         "  .ply        PLY (read: ascii, binary little- or big-endian; written: binary\n"
         "              little-endian unless --ascii)\n"
         "  .vyd        the toolkit's solid data file, text or binary\n"
         "options:\n"
         "  --merge               join corners that share a position (STL, VRML, DXF);\n"
         "                        OBJ, PLY: a solid's faces share their edges\n"
         "  --object NAME         the one Metasequoia object to read (default: all shown)\n"
         "  --solid               convert through a half-edge solid (faces of any corner\n"
         "                        count, kept as they are; always so for .vyd)\n"
         "  --palette             the shape draws with the file's materials (MQO, VRML,\n"
         "                        OBJ)\n"
         "  --binary              write binary STL or a binary data file\n"
         "  --ascii               write ascii PLY\n"
         "  --triangles-as-three  DXF triangles without a repeated fourth corner\n"
         "  --split-quads         VRML from a solid: quadrilaterals as two triangles\n"
         "  --help                this text\n"
         "Prints the counts read and written and what the reader skipped; without\n"
         "--solid, quadrilaterals mixed with triangles become two triangles each.\n"
         "Exits with 1 when a file cannot be read or written (one line on the\n"
         "standard error says why), with 2 on wrong arguments.\n";
}

bool vy_Converter::parseArguments(const std::vector<std::string> &arguments, Options *options,
                                  std::string *error) {
  std::vector<std::string> files;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string &a = arguments[i];
    // Options are flags, so repeating one changes nothing.
    if (a == "--help" || a == "-h") {
      options->help = true;
    } else if (a == "--merge") {
      options->read.merge = true;
    } else if (a == "--solid") {
      options->solid = true;
    } else if (a == "--palette") {
      options->read.palette = true;
    } else if (a == "--binary") {
      options->write.binary = true;
    } else if (a == "--ascii") {
      options->write.ascii = true;
    } else if (a == "--triangles-as-three") {
      options->write.trianglesAsThree = true;
    } else if (a == "--split-quads") {
      options->write.splitQuads = true;
    } else if (a == "--object") {
      // The next argument is taken as the name even when it starts with '-'; at the end of the
      // list it is an error.
      if (++i == arguments.size()) {
        *error = "--object needs a name";
        return false;
      }
      // A later --object replaces an earlier one.
      options->read.object = arguments[i];
    } else if (a.size() > 1 && a[0] == '-') {
      *error = "unknown option " + a;
      return false;
    } else {
      files.push_back(a);
    }
  }
  // File checks are skipped with help, so --help succeeds with any number of files; an unknown
  // option or a missing --object name still fails, since those return during the scan.
  if (options->help) return true;
  if (files.size() != 2) {
    *error = "give one input and one output file";
    return false;
  }
  options->input = files[0];
  options->output = files[1];
  // The input is checked first, so its name is the one told when both extensions are unknown.
  for (const std::string &file : files)
    if (vy_ModelFile::formatOf(file) == VY_MODEL_UNKNOWN) {
      *error = "no known format for " + file + " (use .mqo, .stl, .wrl, .vrml, .dxf, .obj, .ply or .vyd)";
      return false;
    }
  return true;
}

int vy_Converter::run(const std::vector<std::string> &arguments, std::ostream &out,
                      std::ostream &err) {
  Options options;
  std::string error;
  if (!parseArguments(arguments, &options, &error)) {
    // The reason comes first, then the full usage, both on err.
    err << "vyconvert: " << error << "\n" << usage();
    return kBadUsage;
  }
  if (options.help) {
    out << usage();
    return kSuccess;
  }
  // Returns kSuccess or kFileFailed from the conversion; kBadUsage only comes from parsing.
  return convert(options, out, err);
}

int vy_Converter::convert(const Options &options, std::ostream &out, std::ostream &err) {
  const vy_ModelFormat from = vy_ModelFile::formatOf(options.input);
  const vy_ModelFormat to = vy_ModelFile::formatOf(options.output);
  // The toolkit's reports wait in the queue; each problem's line tells them.
  const int reportMode = vy_GetReportMode();
  vy_SetReportMode(VY_REPORT_STDERR_QUEUED);
  // Drains reports made before this conversion so they cannot appear in its lines.
  vy_TakeReports();
  const int status = convertQuietly(options, from, to, out, err);
  // The earlier mode comes back whatever the status.
  vy_SetReportMode(reportMode);
  return status;
}

int vy_Converter::convertQuietly(const Options &options, vy_ModelFormat from, vy_ModelFormat to,
                                 std::ostream &out, std::ostream &err) {
  // The data file holds solids only.
  auto model = std::make_unique<Model>(options.solid || from == VY_MODEL_DATA || to == VY_MODEL_DATA);
  // Reading and writing go through this one object, whose getError tells the last failure.
  vy_ModelFile files;
  // The write uses this same shape, so it sees exactly what was read.
  if (!files.readModel(options.input, &model->shape(), options.read)) {
    reportProblem(err, "cannot read " + options.input + " as " + vy_ModelFile::formatName(from) +
                           ": " + files.getError());
    return kFileFailed;
  }
  out << "read " << options.input << " (" << vy_ModelFile::formatName(from)
      << "): " << readCounts(*model, files) << "\n";
  if (!files.getSkipped().empty()) out << "skipped: " << files.getSkipped() << "\n";
  // Draining here makes the reading's reports a note and keeps them out of any writing problem's
  // line.
  const std::string readReports = gatheredReports();
  if (!readReports.empty()) err << "vyconvert: note on reading " << options.input << ": " << readReports << "\n";
  // Options are passed as given; for formats where a flag has no use, what happens depends on
  // vy_ModelFile.
  if (!files.writeModel(options.output, &model->shape(), options.write)) {
    reportProblem(err, "cannot write " + options.output + " as " + vy_ModelFile::formatName(to) +
                           ": " + files.getError());
    return kFileFailed;
  }
  // These are the shape's own counts, so after a face set split quadrilaterals they show triangles
  // where the read line showed faces.
  out << "wrote " << options.output << " (" << vy_ModelFile::formatName(to) << "): " << counts(*model)
      << "\n";
  const std::string writeReports = gatheredReports();
  // Only reports made while writing remain in the queue at this point.
  if (!writeReports.empty()) err << "vyconvert: note on writing " << options.output << ": " << writeReports << "\n";
  return kSuccess;
}
