// Model files read and written by their names: the format follows the
// extension, and each read or write goes through the one reader or writer
// of that format. A program reads any model file the toolkit reads into a
// shape (a face set or a solid) and writes a shape in any format the
// toolkit writes, and gets one line that says why when it cannot.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class vy_ParserBase;
class vy_ParserData;

enum vy_ModelFormat {
  VY_MODEL_UNKNOWN,
  VY_MODEL_MQO,   // .mqo: Metasequoia text
  VY_MODEL_STL,   // .stl: STL, text or binary
  VY_MODEL_VRML,  // .wrl, .vrml: VRML 2.0
  VY_MODEL_DXF,   // .dxf: DXF text
  VY_MODEL_OBJ,   // .obj: Wavefront OBJ, with its MTL files
  VY_MODEL_PLY,   // .ply: PLY, ascii or binary
  VY_MODEL_DATA,  // .vyd: the toolkit's solid data file
};

class vy_ModelFile {
 public:
  struct ReadOptions {
    // Join corners that share a position (STL, VRML, DXF); OBJ and PLY
    // faces share their vertices already, and a solid's faces then share
    // their edges as well.
    bool merge = false;
    std::string object;    // the Metasequoia object to read; empty: every object it shows
    bool palette = false;  // the shape draws with the file's materials (MQO, VRML, OBJ)
  };
  struct WriteOptions {
    bool binary = false;            // binary STL, binary data file
    bool trianglesAsThree = false;  // DXF triangles without a repeated fourth corner
    bool splitQuads = false;        // VRML: a solid's quadrilaterals as two triangles
    bool ascii = false;             // PLY: the ascii form in place of binary little-endian
  };

  // The format of a file name, by its extension in any case.
  static vy_ModelFormat formatOf(const std::string &file);
  static const char *formatName(vy_ModelFormat format);

  // Reads file into shape. False when the file cannot be read into it, or
  // holds nothing the reader takes; getError then says why and where.
  bool readModel(const std::string &file, vy_ParserData *shape, const ReadOptions &options);
  // Writes shape to file; false, with getError, when the shape cannot be
  // written in the format or the write fails.
  bool writeModel(const std::string &file, vy_ParserData *shape, const WriteOptions &options);

  // Why the last read or write failed, as one line; empty after success.
  const std::string &getError() const { return error_; }
  // What the last read left out, "2 IndexedLineSet, 1 Sphere"; empty when
  // it took everything.
  const std::string &getSkipped() const { return skipped_; }
  // The faces the last read found in the file (a quadrilateral that a face
  // set holds as two triangles counts once; Metasequoia faces count as the
  // triangles its reader makes), and the vertices it handed over.
  std::size_t getFacesRead() const { return facesRead_; }
  std::size_t getVerticesRead() const { return verticesRead_; }

 private:
  bool readMQO(const std::string &file, vy_ParserData *shape, const ReadOptions &options);
  bool finishRead(const vy_ParserBase &parser, bool ok, const vy_ParserData &shape);
  template <typename Parser>
  bool readPolygons(const std::string &file, vy_ParserData *shape, const ReadOptions &options);
  bool refuse(std::string error);

  std::string error_;
  std::string skipped_;
  std::size_t facesRead_ = 0;
  std::size_t verticesRead_ = 0;
};
