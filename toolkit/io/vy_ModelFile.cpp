#include <toolkit/io/vy_ModelFile.h>

#include <toolkit/io/vy_DXFParser.h>
#include <toolkit/io/vy_MQOParser.h>
#include <toolkit/io/vy_ParserData.h>
#include <toolkit/io/vy_STLParser.h>
#include <toolkit/io/vy_VRMLParser.h>

#include <algorithm>

namespace {

constexpr int kEveryMaterial = -1;
// The forms of the data file (the solid's vy_DataFileForm).
constexpr int kDataText = 0, kDataBinary = 1;
// Metasequoia objects go to the shape with shared edges (a solid checks
// them).
constexpr bool kSharedEdges = true;

std::string lowerCase(std::string text) {
  for (char &c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// "BadIndex at line 12 (an index that is no integer, ...)": the failure,
// its place and what it means, or the meaning given.
std::string readFailure(const vy_ParserBase &parser, const char *meaning = nullptr) {
  std::string text = parser.describeFailure() + " (";
  text += meaning ? meaning : vy_ParserBase::failureMeaning(parser.getFailure());
  if (parser.getFailure() == vy_ParserBase::Failure::NoFaces && !parser.getSkipped().empty())
    text += "; skipped: " + parser.describeSkipped();
  return text + ")";
}

}  // namespace

vy_ModelFormat vy_ModelFile::formatOf(const std::string &file) {
  const std::size_t dot = file.find_last_of('.');
  const std::size_t slash = file.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    return VY_MODEL_UNKNOWN;
  const std::string extension = lowerCase(file.substr(dot + 1));
  if (extension == "mqo") return VY_MODEL_MQO;
  if (extension == "stl") return VY_MODEL_STL;
  if (extension == "wrl" || extension == "vrml") return VY_MODEL_VRML;
  if (extension == "dxf") return VY_MODEL_DXF;
  if (extension == "vyd") return VY_MODEL_DATA;
  return VY_MODEL_UNKNOWN;
}

const char *vy_ModelFile::formatName(vy_ModelFormat format) {
  switch (format) {
    case VY_MODEL_MQO: return "Metasequoia";
    case VY_MODEL_STL: return "STL";
    case VY_MODEL_VRML: return "VRML 2.0";
    case VY_MODEL_DXF: return "DXF";
    case VY_MODEL_DATA: return "vy data file";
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
  error_.clear();
  skipped_.clear();
  if (shape == nullptr) return refuse("no shape to read into");
  const auto finish = [&](const vy_ParserBase &parser, bool ok) {
    skipped_ = parser.describeSkipped();
    if (ok) return true;
    const bool faceSetRefused =
        parser.getFailure() == vy_ParserBase::Failure::TargetRefused && shape->getMostCorners() > 0;
    return refuse(readFailure(parser, faceSetRefused ? "a face set holds faces of one corner count, "
                                                       "three or four; a solid takes any"
                                                     : nullptr));
  };
  switch (formatOf(file)) {
    case VY_MODEL_MQO: return readMQO(file, shape, options);
    case VY_MODEL_STL: {
      vy_STLParser parser;
      parser.setParserData(shape);
      parser.setMaxCorners(shape->getMostCorners());
      return finish(parser, parser.read(file, options.merge));
    }
    case VY_MODEL_VRML: {
      vy_VRMLParser parser;
      parser.setParserData(shape);
      return finish(parser, parser.read(file, options.palette, options.merge));
    }
    case VY_MODEL_DXF: {
      vy_DXFParser parser;
      parser.setParserData(shape);
      return finish(parser, parser.read(file, options.merge));
    }
    case VY_MODEL_DATA:
      // The data file holds a solid's topology as it stands.
      if (shape->readData(file, true)) return true;
      return refuse("not a data file a solid reads (a face set reads none)");
    case VY_MODEL_UNKNOWN: break;
  }
  return refuse("no known format for the file name (.mqo, .stl, .wrl, .vrml, .dxf or .vyd)");
}

// The object asked for, or the file's first: a missing object would read as
// an empty one.
bool vy_ModelFile::readMQO(const std::string &file, vy_ParserData *shape,
                           const ReadOptions &options) {
  vy_MQOParser parser;
  std::vector<std::string> names;
  if (!parser.listObjects(file, &names)) return refuse(readFailure(parser));
  const std::string object = options.object.empty() && !names.empty() ? names[0] : options.object;
  if (std::find(names.begin(), names.end(), object) == names.end())
    return refuse(object.empty() ? "no object in the file" : "no object \"" + object + "\" in the file");
  parser.setParserData(shape);
  // Texture seams mean nothing to the shape: every position stays one vertex.
  parser.setSeamSplit(false);
  parser.setPaletteMode(options.palette);
  if (parser.readMQOFile(file, object, kEveryMaterial, kSharedEdges)) return true;
  return refuse(readFailure(parser));
}

bool vy_ModelFile::writeModel(const std::string &file, vy_ParserData *shape,
                              const WriteOptions &options) {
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
    case VY_MODEL_UNKNOWN:
      return refuse("no known format for the file name (.mqo, .stl, .wrl, .vrml, .dxf or .vyd)");
  }
  return ok || refuse("the write failed or the shape cannot be written in the format");
}
