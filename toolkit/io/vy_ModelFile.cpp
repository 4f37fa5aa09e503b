/*
 * Reads and writes model files, picking the format from the file name's extension and passing the
 * shape to that format's parser or writer. readModel first resets the error, the skipped list and
 * the counts, then dispatches. Each parser read ends in finishRead, which records what the parser
 * reports and turns a failed or empty read into one error line. writeModel calls the shape's own
 * writer for the format. Every failing path returns through refuse, which stores the error and
 * gives false.
 */
#include <toolkit/io/vy_ModelFile.h>

#include <toolkit/io/vy_DXFParser.h>
#include <toolkit/io/vy_MQOParser.h>
#include <toolkit/io/vy_OBJParser.h>
#include <toolkit/io/vy_PLYParser.h>
#include <toolkit/io/vy_ParserData.h>
#include <toolkit/io/vy_STLParser.h>
#include <toolkit/io/vy_VRMLParser.h>

#include <algorithm>
#include <type_traits>

namespace {

constexpr int kEveryMaterial = -1;
// The forms of the data file (the solid's vy_DataFileForm).
constexpr int kDataText = 0, kDataBinary = 1;
// Metasequoia objects go to the shape with shared edges (a solid checks
// them).
constexpr bool kSharedEdges = true;

const std::string kUnknownFormat =
    "no known format for the file name (.mqo, .stl, .wrl, .vrml, .dxf, .obj, .ply or .vyd)";

// Only ASCII letters change and other bytes pass through, so "MODEL.STL" and "model.stl" give the
// same format.
std::string lowerCase(std::string text) {
  for (char &c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// "BadIndex at line 12 (an index that is no integer, ...)": the failure,
// its place and what it means, or the meaning given.
std::string readFailure(const vy_ParserBase &parser, const std::string &meaning = std::string()) {
  return parser.describeFailure() + " (" +
         (meaning.empty() ? vy_ParserBase::failureMeaning(parser.getFailure()) : meaning) + ")";
}

// "no faces: 1 Sphere at line 4, 1 Text at line 9 skipped", or what an
// empty file gives.
std::string noFaces(const vy_ParserBase &parser) {
  return parser.getSkipped().empty() ? "no faces in the file"
                                     : "no faces: " + parser.describeSkipped(true) + " skipped";
}

}  // namespace

vy_ModelFormat vy_ModelFile::formatOf(const std::string &file) {
  // A dot before the last slash belongs to a directory: "scans.old/part" has the dot at 5 and the
  // slash at 9, so it has no extension and is unknown.
  const std::size_t dot = file.find_last_of('.');
  const std::size_t slash = file.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    return VY_MODEL_UNKNOWN;
  // A name ending in "." gives an empty extension, which matches nothing and falls to
  // VY_MODEL_UNKNOWN.
  const std::string extension = lowerCase(file.substr(dot + 1));
  if (extension == "mqo") return VY_MODEL_MQO;
  if (extension == "stl") return VY_MODEL_STL;
  if (extension == "wrl" || extension == "vrml") return VY_MODEL_VRML;
  if (extension == "dxf") return VY_MODEL_DXF;
  if (extension == "vyd") return VY_MODEL_DATA;
  if (extension == "obj") return VY_MODEL_OBJ;
  if (extension == "ply") return VY_MODEL_PLY;
  return VY_MODEL_UNKNOWN;
}

const char *vy_ModelFile::formatName(vy_ModelFormat format) {
  switch (format) {
    case VY_MODEL_MQO: return "Metasequoia";
    case VY_MODEL_STL: return "STL";
    case VY_MODEL_VRML: return "VRML 2.0";
    case VY_MODEL_DXF: return "DXF";
    case VY_MODEL_DATA: return "vy data file";
    case VY_MODEL_OBJ: return "Wavefront OBJ";
    case VY_MODEL_PLY: return "PLY";
    case VY_MODEL_UNKNOWN: break;
  }
  return "unknown";
}

bool vy_ModelFile::refuse(std::string error) {
  error_ = std::move(error);
  return false;
}

bool vy_ModelFile::readModel(const std::string &file, vy_ParserData *shape,
                             const ReadOptions &options) {
  // The reset comes before any refusal, so the getters never report a previous read after this one
  // fails early.
  error_.clear();
  skipped_.clear();
  facesRead_ = verticesRead_ = 0;
  if (shape == nullptr) return refuse("no shape to read into");
  switch (formatOf(file)) {
    case VY_MODEL_MQO: return readMQO(file, shape, options);
    case VY_MODEL_STL: {
      vy_STLParser parser;
      parser.setParserData(shape);
      // The parser gets the shape's corner limit, so a face it cannot hold ends the read with a
      // failure that finishRead can explain.
      parser.setMaxCorners(shape->getMostCorners());
      const bool ok = parser.read(file, options.merge);
      return finishRead(parser, ok, *shape);
    }
    case VY_MODEL_VRML: {
      vy_VRMLParser parser;
      parser.setParserData(shape);
      const bool ok = parser.read(file, options.palette, options.merge);
      return finishRead(parser, ok, *shape);
    }
    case VY_MODEL_DXF: {
      vy_DXFParser parser;
      parser.setParserData(shape);
      const bool ok = parser.read(file, options.merge);
      return finishRead(parser, ok, *shape);
    }
    case VY_MODEL_OBJ: return readPolygons<vy_OBJParser>(file, shape, options);
    case VY_MODEL_PLY: return readPolygons<vy_PLYParser>(file, shape, options);
    case VY_MODEL_DATA: {
      // The data file holds a solid's topology as it stands.
      if (shape->readData(file, true)) return true;
      // A data file failure without its own text gets a general reason, since a face set cannot
      // read data files.
      const std::string failure = shape->getDataFailure();
      return refuse(failure.empty() ? "not a data file a solid reads (a face set reads none)" : failure);
    }
    case VY_MODEL_UNKNOWN: break;
  }
  return refuse(kUnknownFormat);
}

// A read that found no faces is refused too, with what the file held.
bool vy_ModelFile::finishRead(const vy_ParserBase &parser, bool ok, const vy_ParserData &shape) {
  skipped_ = parser.describeSkipped();
  facesRead_ = parser.getFaceCount();
  verticesRead_ = parser.getVertexCount();
  // A read the parser accepts but that yields zero faces is still refused, under the NoFaces
  // failure name, with what was skipped.
  if (ok && facesRead_ > 0) return true;
  if (ok) return refuse(std::string(vy_ParserBase::failureName(vy_ParserBase::Failure::NoFaces)) +
                        " (" + noFaces(parser) + ")");
  switch (parser.getFailure()) {
    case vy_ParserBase::Failure::NoFaces: return refuse(readFailure(parser, noFaces(parser)));
    case vy_ParserBase::Failure::TargetRefused:
    case vy_ParserBase::Failure::TooManyCorners:
      // A positive corner limit marks a face set (readPolygons keeps polygons only at zero), so
      // the message adds why a solid could take the face.
      if (shape.getMostCorners() > 0)
        return refuse(readFailure(parser, std::string(vy_ParserBase::failureMeaning(parser.getFailure())) +
                                              "; a face set holds triangles and quadrilaterals, "
                                              "a solid faces of any corner count"));
      break;
    default: break;
  }
  return refuse(readFailure(parser));
}

// The object asked for (also one the file hides), or every object it shows.
bool vy_ModelFile::readMQO(const std::string &file, vy_ParserData *shape,
                           const ReadOptions &options) {
  vy_MQOParser parser;
  // Checking the name against the listed objects first gives a clear "no object" error instead of
  // a read that finds no faces.
  if (!options.object.empty()) {
    std::vector<vy_MQOParser::ObjectEntry> objects;
    if (!parser.listObjects(file, &objects)) return refuse(readFailure(parser));
    const bool found = std::any_of(objects.begin(), objects.end(),
                                   [&](const auto &entry) { return entry.name == options.object; });
    if (!found) return refuse("no object \"" + options.object + "\" in the file");
  }
  parser.setParserData(shape);
  // Texture seams mean nothing to the shape: every position stays one vertex.
  parser.setSeamSplit(false);
  parser.setPaletteMode(options.palette);
  // An empty option name means every object, passed as the parser's own constant for that.
  const std::string &object = options.object.empty() ? vy_MQOParser::kEveryObject : options.object;
  const bool ok = parser.readMQOFile(file, object, kEveryMaterial, kSharedEdges);
  return finishRead(parser, ok, *shape);
}

// The polygon formats: a face set gets triangles, a solid the polygons as
// they stand; the merge switch makes a solid's faces share their edges.
template <typename Parser>
bool vy_ModelFile::readPolygons(const std::string &file, vy_ParserData *shape,
                                const ReadOptions &options) {
  Parser parser;
  parser.setParserData(shape);
  // With no corner limit (a solid) the polygons are kept whole; a face set's limit makes the
  // parser split them.
  parser.setKeepPolygons(shape->getMostCorners() == 0);
  // Only the OBJ parser takes palette mode; if constexpr means the PLY instantiation never names
  // setPaletteMode.
  if constexpr (std::is_same_v<Parser, vy_OBJParser>) parser.setPaletteMode(options.palette);
  const bool ok = parser.read(file, options.merge);
  return finishRead(parser, ok, *shape);
}

bool vy_ModelFile::writeModel(const std::string &file, vy_ParserData *shape,
                              const WriteOptions &options) {
  // Only the error is reset here; getSkipped and the read counts still describe the last read.
  error_.clear();
  if (shape == nullptr) return refuse("no shape to write");
  bool ok = false;
  switch (formatOf(file)) {
    case VY_MODEL_MQO: ok = shape->writeMQOFile(file); break;
    case VY_MODEL_STL: ok = shape->writeSTLFile(file, options.binary); break;
    case VY_MODEL_VRML: {
      // The first material of the palette, if any, colours the world.
      const vy_Material *material = shape->getPaletteSize() > 0 ? &shape->getMaterial(0) : nullptr;
      ok = shape->writeVRMLFile(file, material, options.splitQuads);
      break;
    }
    case VY_MODEL_DXF: ok = shape->writeDXFFile(file, options.trianglesAsThree); break;
    case VY_MODEL_DATA: ok = shape->writeData(file, options.binary ? kDataBinary : kDataText); break;
    case VY_MODEL_OBJ: ok = shape->writeOBJFile(file); break;
    case VY_MODEL_PLY: ok = shape->writePLYFile(file, options.ascii); break;
    case VY_MODEL_UNKNOWN:
      return refuse(kUnknownFormat);
  }
  // Success returns true without touching error_; a failed write sets the error, and refuse
  // supplies the false.
  return ok || refuse("the write failed or the shape cannot be written in the format");
}
