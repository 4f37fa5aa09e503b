// Reads a PLY file (the Stanford polygon format) into any vy_ParserData: the
// ascii, binary_little_endian and binary_big_endian forms.
//
// The header declares elements, each a count of records of typed
// properties. Of the first "vertex" element the reader takes x, y, z (any
// numeric type), nx, ny, nz, the texture coordinates s, t (or u, v,
// texture_u, texture_v, texture_s, texture_t) and the colour red, green,
// blue, alpha (also diffuse_red ...; integer types scaled by their largest
// value, so uchar 255 is 1); of the first "face" element the list
// vertex_indices (or vertex_index) of any count and integer index types.
// Every other element and property is skipped by its declared type, so
// unknown data never derails the read; getSkipped names what was.
//
// Faces of more than three corners are cut into triangles for a target that
// takes triangles (vy_PolygonMesh); setKeepPolygons hands them over as they
// stand (a solid takes any corner count). Faces of fewer than three corners
// are lines or points: skipped and counted.
//
// The file is untrusted: memory is set aside for no more records than the
// bytes after the header can hold, whatever the counts declare; every index
// is checked against the vertex count, every value against its type's
// range; a file that ends before its declared records is cut off
// (DataCutOff, where it ends). A malformed file is
// refused with false, nothing is printed (getFailure and getFailurePlace
// tell why and where: a line of an ascii file or header, a byte offset in a
// binary body), and the target is cleared and not built. A file with
// vertices but no faces (a point cloud) is refused as NoFaces.
#pragma once

#include <toolkit/io/vy_ParserBase.h>
#include <toolkit/io/vy_PolygonMesh.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class vy_PLYParser : public vy_ParserBase {
 public:
  enum class Form { Unknown, Ascii, BinaryLittleEndian, BinaryBigEndian };

  enum class Failure {
    None,
    NoTarget,          // no shape to read into
    CannotOpen,        // the file cannot be opened
    ReadError,         // the file cannot be read to its end or its size told
    NotPLY,            // the first line is not "ply"
    BadFormat,         // no valid "format ascii|binary_little_endian|binary_big_endian 1.0" line
    BadHeaderLine,     // a header line of another keyword, or a malformed one
    BadType,           // a property type that is not one of PLY's
    PropertyOutsideElement,  // a property before any element
    NoEndHeader,       // the file ends inside the header
    NoPositions,       // the vertex element lacks x, y or z as plain values
    NoFaceIndices,     // the face element has no vertex_indices list of integers
    TooManyVertices,   // more vertices or corners than an int can number
    BadValue,          // an ascii value that is no number of its type, or out of its range
    MissingValue,      // an ascii record shorter than its element
    ExtraValue,        // an ascii record longer than its element
    NotFinite,         // a position, normal, coordinate or colour that is NaN or infinite
    DataCutOff,        // the file ends before the declared records do
    ExtraData,         // more than blanks after the last record
    IndexOutOfRange,   // a face names a vertex the file does not have
    NoFaces,           // vertices only (a point cloud): nothing to build
    TargetRefused,     // makeFromData refused the faces
  };

  vy_PLYParser();
  ~vy_PLYParser() override;

  // Faces of more than three corners stay polygons (for a solid); by
  // default they are cut into triangles.
  void setKeepPolygons(bool keep) { keepPolygons_ = keep; }
  bool getKeepPolygons() const { return keepPolygons_; }

  // Reads the file, or size bytes in memory, into the target; flag is handed
  // to makeFromData.
  bool read(const std::string &file, bool flag = true);
  bool readData(const void *bytes, std::size_t size, bool flag = true);

  Failure getFailure() const { return failure_; }
  static const char *failureName(Failure failure);
  // Where the read failed: a line of the header or of an ascii body (from
  // 1), or a byte offset of a binary body (isFailurePlaceByte); 0 when the
  // failure belongs to no one place.
  std::uint64_t getFailurePlace() const { return failurePlace_; }
  bool isFailurePlaceByte() const { return failurePlaceIsByte_; }
  // "reason", "reason at line N" or "reason at byte N".
  std::string failureText() const;

  // What the last read found.
  Form getForm() const { return form_; }
  std::size_t getVertexCount() const { return vertexCount_; }
  std::size_t getFaceCount() const { return faceCount_; }
  const vy_PolygonMesh::CutCounts &getCutCounts() const { return cut_; }
  // The elements and properties skipped, faces of fewer than three corners
  // among them, each as "N name" or "property element.name".
  const std::vector<std::string> &getSkipped() const { return skipped_; }
  // Per vertex of the target (empty when the file has none): the file's
  // normals, texture coordinates and colours. A face set computes normals
  // of its own.
  const std::vector<vy_FVector> &getNormals() const { return mesh_.normals; }
  const std::vector<vy_TexCoord> &getTexCoords() const { return mesh_.texCoords; }
  const std::vector<vy_VertexColor> &getColors() const { return mesh_.colors; }

 private:
  class Source;
  struct Property;
  struct Element;

  bool fail(Failure failure, std::uint64_t place = 0, bool byte = false);
  bool readFrom(Source &source, bool flag);
  bool readHeader(Source &source);
  bool parseHeaderLine(std::string_view line);
  bool prepareElements(std::uint64_t bodyBytes);
  std::uint64_t recordsWithin(const Element &element, std::uint64_t bytes) const;
  bool prepareVertexElement(Element &element, std::uint64_t bodyBytes);
  bool prepareFaceElement(Element &element);
  bool readBody(Source &source);
  bool readAsciiElement(Source &source, Element &element);
  bool readAsciiRecord(std::string_view line, Element &element);
  bool readBinaryElement(Source &source, Element &element);
  bool readBinaryRecord(Source &source, Element &element);
  bool isPlainFloatPositions(const Element &element) const;
  bool readFloatPositions(Source &source, Element &element);
  bool readPackedTriangles(Source &source, Element &element);
  // values: one per role, as the .cpp numbers them.
  bool storeVertex(const double *values, std::uint64_t place, bool byte);
  // The face in corners_, or one more skipped when it has fewer than three.
  void addFace();
  bool checkRest(Source &source);
  bool build(bool flag);

  bool keepPolygons_ = false;
  Form form_ = Form::Unknown;
  Failure failure_ = Failure::None;
  std::uint64_t failurePlace_ = 0;
  bool failurePlaceIsByte_ = false;
  std::vector<Element> elements_;
  std::size_t headerLines_ = 0;
  std::size_t lineNumber_ = 0;
  bool swap_ = false;  // the binary body's byte order is not the machine's
  bool floatPositions_ = false;
  bool hasNormals_ = false;
  bool hasCoords_ = false;
  bool hasColors_ = false;
  double colorScale_[4] = {1.0, 1.0, 1.0, 1.0};  // red, green, blue, alpha
  std::size_t vertexCount_ = 0;
  std::size_t faceCount_ = 0;
  std::size_t shortFaces_ = 0;
  std::vector<int> corners_;  // the face being read
  vy_PolygonMesh mesh_;
  vy_PolygonMesh::CutCounts cut_;
  std::vector<std::string> skipped_;
};
