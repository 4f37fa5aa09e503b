#include "ModelFiles.h"

#include <toolkit/io/vy_DXFParser.h>
#include <toolkit/io/vy_MQOParser.h>
#include <toolkit/io/vy_OBJParser.h>
#include <toolkit/io/vy_PLYParser.h>
#include <toolkit/io/vy_STLParser.h>
#include <toolkit/io/vy_VRMLParser.h>
#include <toolkit/shape/vy_IndexFaceSet.h>

#include <cctype>
#include <fstream>

namespace {

constexpr int kEveryMaterial = -1;
constexpr bool kMergeCorners = true;  // neighbouring faces share corners: smooth normals
constexpr int kFaceSetCorners = 4;    // a face set holds triangles or quadrilaterals

std::string extensionOf(const std::string &file) {
  const std::size_t dot = file.find_last_of('.');
  const std::size_t slash = file.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string extension = file.substr(dot + 1);
  for (char &c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

// "reason", or "reason at line n" (byte n of a binary file).
template <typename Parser>
bool readWith(Parser &parser, bool read, std::string *why) {
  if (read) return true;
  *why = Parser::failureName(parser.getFailure());
  if (parser.getFailurePlace() > 0) *why += " at line " + std::to_string(parser.getFailurePlace());
  return false;
}

// The name of a Metasequoia file's first object: its line reads
// Object "name" {
bool firstMQOObject(const std::string &file, std::string *name) {
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    const std::size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line.compare(at, 7, "Object ") != 0) continue;
    const std::size_t open = line.find('"', at);
    const std::size_t close = open == std::string::npos ? open : line.find('"', open + 1);
    if (close == std::string::npos) return false;
    *name = line.substr(open + 1, close - open - 1);
    return true;
  }
  return false;
}

bool readByFormat(const std::string &file, vy_IndexFaceSet *faces, std::string *why) {
  const std::string extension = extensionOf(file);
  if (extension == "mqo") {
    std::string object;
    if (!firstMQOObject(file, &object)) {
      *why = "no object in the file";
      return false;
    }
    vy_MQOParser parser;
    parser.setParserData(faces);
    if (parser.readMQOFile(file, object, kEveryMaterial, true)) return true;
    *why = vy_MQOParser::failureName(parser.getFailure());
    return false;
  }
  if (extension == "stl") {
    vy_STLParser parser;
    parser.setParserData(faces);
    parser.setMaxCorners(kFaceSetCorners);
    return readWith(parser, parser.read(file, kMergeCorners), why);
  }
  if (extension == "wrl" || extension == "vrml") {
    vy_VRMLParser parser;
    parser.setParserData(faces);
    return readWith(parser, parser.read(file, true, kMergeCorners), why);
  }
  if (extension == "dxf") {
    vy_DXFParser parser;
    parser.setParserData(faces);
    return readWith(parser, parser.read(file, kMergeCorners), why);
  }
  if (extension == "obj") {
    vy_OBJParser parser;
    parser.setParserData(faces);
    return readWith(parser, parser.read(file), why);
  }
  if (extension == "ply") {
    vy_PLYParser parser;
    parser.setParserData(faces);
    return readWith(parser, parser.read(file), why);
  }
  *why = "not a model file the demo reads (.mqo, .stl, .wrl, .dxf, .obj, .ply)";
  return false;
}

}  // namespace

bool readModelFile(const std::string &file, vy_IndexFaceSet *faces, std::string *why) {
  if (!readByFormat(file, faces, why)) return false;
  if (faces->getFaceSize() <= 0) {
    *why = "no faces in the file";
    return false;
  }
  return true;
}
