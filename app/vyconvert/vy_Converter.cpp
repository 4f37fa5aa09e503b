#include "vy_Converter.h"

#include <toolkit/io/vy_DXFParser.h>
#include <toolkit/io/vy_MQOParser.h>
#include <toolkit/io/vy_STLParser.h>
#include <toolkit/io/vy_VRMLParser.h>
#include <toolkit/shape/vy_IndexFaceSet.h>
#include <toolkit/solid/vy_FileInput.h>
#include <toolkit/solid/vy_FileOutput.h>
#include <toolkit/solid/vy_Solid.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <ostream>

namespace {

constexpr int kEveryMaterial = -1;
// A face set holds triangles or quadrilaterals.
constexpr int kMostFaceSetCorners = 4;

std::string lowerCase(std::string text) {
  for (char &c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// The shape a conversion goes through: a face set, or a half-edge solid
// where the formats or the options need one.
struct Model {
  explicit Model(bool useSolid) : isSolid(useSolid) {}

  vy_ParserData &shape() { return isSolid ? static_cast<vy_ParserData &>(solid) : faceSet; }
  int vertexCount() const { return isSolid ? solid.getVertexCount() : faceSet.getPosSize(); }
  int faceCount() const { return isSolid ? solid.getLoopCount() : faceSet.getFaceSize(); }
  // The first material of the shape's palette, or null.
  const vy_Material *firstMaterial() {
    vy_ParserData &s = shape();
    return s.getPaletteSize() > 0 ? &s.getMaterial(0) : nullptr;
  }

  bool isSolid;
  vy_IndexFaceSet faceSet;
  vy_Solid solid;
};

// "reason" or "reason at line n".
template <typename Parser>
std::string failureText(const Parser &parser) {
  std::string text = Parser::failureName(parser.getFailure());
  if (parser.getFailurePlace() > 0) text += " at line " + std::to_string(parser.getFailurePlace());
  return text;
}

bool readModel(Model &model, const vy_Converter::Options &options, vy_Converter::Format format,
               std::string *why) {
  vy_ParserData &shape = model.shape();
  switch (format) {
    case vy_Converter::VY_FORMAT_MQO: {
      // A missing object would read as an empty one.
      const std::vector<std::string> names = vy_Converter::mqoObjectNames(options.input);
      const std::string object = options.object.empty() && !names.empty() ? names[0] : options.object;
      if (std::find(names.begin(), names.end(), object) == names.end()) {
        *why = object.empty() ? "no object in the file" : "no object \"" + object + "\" in the file";
        return false;
      }
      vy_MQOParser parser;
      parser.setParserData(&shape);
      // Texture seams mean nothing here: every position stays one vertex.
      parser.setSeamSplit(false);
      parser.setPaletteMode(options.palette);
      if (parser.readMQOFile(options.input, object, kEveryMaterial, true)) return true;
      *why = vy_MQOParser::failureName(parser.getFailure());
      return false;
    }
    case vy_Converter::VY_FORMAT_STL: {
      vy_STLParser parser;
      parser.setParserData(&shape);
      if (!model.isSolid) parser.setMaxCorners(kMostFaceSetCorners);
      if (parser.read(options.input, options.merge)) return true;
      *why = failureText(parser);
      return false;
    }
    case vy_Converter::VY_FORMAT_VRML: {
      vy_VRMLParser parser;
      parser.setParserData(&shape);
      if (parser.read(options.input, options.palette, options.merge)) return true;
      *why = failureText(parser);
      return false;
    }
    case vy_Converter::VY_FORMAT_DXF: {
      vy_DXFParser parser;
      parser.setParserData(&shape);
      if (parser.read(options.input, options.merge)) return true;
      *why = failureText(parser);
      return false;
    }
    case vy_Converter::VY_FORMAT_DATA: {
      model.solid.clearData();
      vy_FileInput input(model.solid.getDataBase());
      if (input.read(options.input, true)) return true;
      model.solid.clearData();
      *why = vy_FileInput::failureName(input.getFailure());
      return false;
    }
    case vy_Converter::VY_FORMAT_UNKNOWN: break;
  }
  *why = "unknown format";
  return false;
}

bool writeModel(Model &model, const vy_Converter::Options &options, vy_Converter::Format format) {
  const std::string &file = options.output;
  if (format == vy_Converter::VY_FORMAT_DATA) {
    const int form = options.binary ? VY_DATA_BINARY : VY_DATA_TEXT;
    return model.solid.writeData(file, form);
  }
  if (model.isSolid) {
    vy_Solid &solid = model.solid;
    switch (format) {
      case vy_Converter::VY_FORMAT_MQO: return solid.writeMQOFile(file);
      case vy_Converter::VY_FORMAT_STL: return solid.writeSTLFile(file, options.binary);
      case vy_Converter::VY_FORMAT_VRML:
        return solid.writeVRMLFile(file, model.firstMaterial(), options.splitQuads);
      case vy_Converter::VY_FORMAT_DXF: return solid.writeDXFFile(file, options.trianglesAsThree);
      default: return false;
    }
  }
  vy_IndexFaceSet &set = model.faceSet;
  switch (format) {
    case vy_Converter::VY_FORMAT_MQO: return set.writeMQOFile(file);
    case vy_Converter::VY_FORMAT_STL: return set.writeSTLFile(file, options.binary);
    case vy_Converter::VY_FORMAT_VRML: return set.writeVRMLFile(file, model.firstMaterial(), false);
    case vy_Converter::VY_FORMAT_DXF: return set.writeDXFFile(file, options.trianglesAsThree);
    default: return false;
  }
}

std::string counts(const Model &model) {
  return std::to_string(model.vertexCount()) + " vertices, " + std::to_string(model.faceCount()) +
         " faces";
}

}  // namespace

vy_Converter::Format vy_Converter::formatOf(const std::string &file) {
  const std::size_t dot = file.find_last_of('.');
  const std::size_t slash = file.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    return VY_FORMAT_UNKNOWN;
  const std::string extension = lowerCase(file.substr(dot + 1));
  if (extension == "mqo") return VY_FORMAT_MQO;
  if (extension == "stl") return VY_FORMAT_STL;
  if (extension == "wrl" || extension == "vrml") return VY_FORMAT_VRML;
  if (extension == "dxf") return VY_FORMAT_DXF;
  if (extension == "vyd") return VY_FORMAT_DATA;
  return VY_FORMAT_UNKNOWN;
}

const char *vy_Converter::formatName(Format format) {
  switch (format) {
    case VY_FORMAT_MQO: return "Metasequoia";
    case VY_FORMAT_STL: return "STL";
    case VY_FORMAT_VRML: return "VRML 2.0";
    case VY_FORMAT_DXF: return "DXF";
    case VY_FORMAT_DATA: return "vy data file";
    case VY_FORMAT_UNKNOWN: break;
  }
  return "unknown";
}

std::string vy_Converter::usage() {
  return "usage: vyconvert [options] INPUT OUTPUT\n"
         "Converts a model file; the formats follow the file name extensions:\n"
         "  .mqo        Metasequoia text (read: one object; written: one object \"obj1\")\n"
         "  .stl        STL, text or binary (read: either; written: text unless --binary)\n"
         "  .wrl .vrml  VRML 2.0 (read: indexed face sets and materials)\n"
         "  .dxf        DXF 3DFACE entities\n"
         "  .vyd        the toolkit's solid data file, text or binary\n"
         "options:\n"
         "  --merge               join corners that share a position (STL, VRML, DXF)\n"
         "  --object NAME         the Metasequoia object to read (default: the first)\n"
         "  --solid               convert through a half-edge solid (faces of any corner\n"
         "                        count; always so for .vyd)\n"
         "  --palette             the shape draws with the file's materials (MQO, VRML)\n"
         "  --binary              write binary STL or a binary data file\n"
         "  --triangles-as-three  DXF triangles without a repeated fourth corner\n"
         "  --split-quads         VRML from a solid: quadrilaterals as two triangles\n"
         "  --help                this text\n"
         "Prints the counts read and written; exits with 1 when a file cannot be read\n"
         "or written, with 2 on wrong arguments.\n";
}

bool vy_Converter::parseArguments(const std::vector<std::string> &arguments, Options *options,
                                  std::string *error) {
  std::vector<std::string> files;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string &a = arguments[i];
    if (a == "--help" || a == "-h") {
      options->help = true;
    } else if (a == "--merge") {
      options->merge = true;
    } else if (a == "--solid") {
      options->solid = true;
    } else if (a == "--palette") {
      options->palette = true;
    } else if (a == "--binary") {
      options->binary = true;
    } else if (a == "--triangles-as-three") {
      options->trianglesAsThree = true;
    } else if (a == "--split-quads") {
      options->splitQuads = true;
    } else if (a == "--object") {
      if (++i == arguments.size()) {
        *error = "--object needs a name";
        return false;
      }
      options->object = arguments[i];
    } else if (a.size() > 1 && a[0] == '-') {
      *error = "unknown option " + a;
      return false;
    } else {
      files.push_back(a);
    }
  }
  if (options->help) return true;
  if (files.size() != 2) {
    *error = "give one input and one output file";
    return false;
  }
  options->input = files[0];
  options->output = files[1];
  for (const std::string &file : files)
    if (formatOf(file) == VY_FORMAT_UNKNOWN) {
      *error = "no known format for " + file + " (use .mqo, .stl, .wrl, .vrml, .dxf or .vyd)";
      return false;
    }
  return true;
}

int vy_Converter::run(const std::vector<std::string> &arguments, std::ostream &out,
                      std::ostream &err) {
  Options options;
  std::string error;
  if (!parseArguments(arguments, &options, &error)) {
    err << "vyconvert: " << error << "\n" << usage();
    return kBadUsage;
  }
  if (options.help) {
    out << usage();
    return kSuccess;
  }
  return convert(options, out, err);
}

int vy_Converter::convert(const Options &options, std::ostream &out, std::ostream &err) {
  const Format from = formatOf(options.input), to = formatOf(options.output);
  auto model = std::make_unique<Model>(options.solid || from == VY_FORMAT_DATA);
  std::string why;
  if (!readModel(*model, options, from, &why)) {
    if (!model->isSolid && why == "TargetRefused")
      why += " (a face set holds faces of one corner count, three or four; --solid takes any)";
    err << "vyconvert: cannot read " << options.input << " as " << formatName(from) << ": " << why
        << "\n";
    return kFileFailed;
  }
  out << "read " << options.input << " (" << formatName(from) << "): " << counts(*model) << "\n";
  // The data file holds solids: a face set goes over first.
  if (to == VY_FORMAT_DATA && !model->isSolid) {
    auto solid = std::make_unique<Model>(true);
    if (model->faceSet.getFaceSize() > 0 && !model->faceSet.putSolid(&solid->solid)) {
      err << "vyconvert: the faces of " << options.input << " make no solid\n";
      return kFileFailed;
    }
    model = std::move(solid);
  }
  if (!writeModel(*model, options, to)) {
    err << "vyconvert: cannot write " << options.output << " as " << formatName(to) << "\n";
    return kFileFailed;
  }
  out << "wrote " << options.output << " (" << formatName(to) << "): " << counts(*model) << "\n";
  return kSuccess;
}

std::vector<std::string> vy_Converter::mqoObjectNames(const std::string &file) {
  std::vector<std::string> names;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line.compare(at, 7, "Object ") != 0) continue;
    const std::size_t open = line.find('"', at);
    const std::size_t close = open == std::string::npos ? open : line.find('"', open + 1);
    if (close != std::string::npos) names.push_back(line.substr(open + 1, close - open - 1));
  }
  return names;
}
