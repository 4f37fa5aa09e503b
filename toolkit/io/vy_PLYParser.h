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
// unknown data never derails the read; getSkipped names what was (an
// element as its records, a property as its values, each with the header
// line that declares it).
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
// (DataCutOff, where it ends). A malformed file is refused with false,
// nothing is printed (the failure record of the base tells why and where:
// a line of an ascii file or header, a byte offset in a binary body), and
// the target is cleared and not built. A file with vertices but no faces
// (a point cloud) is refused as NoFaces.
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

  vy_PLYParser();
  ~vy_PLYParser() override;

  // Faces of more than three corners stay polygons (for a solid); by
  // default they are cut into triangles.
  void setKeepPolygons(bool keep) { keepPolygons_ = keep; }
  bool getKeepPolygons() const { return keepPolygons_; }

  // Reads the file, or its bytes in memory, into the target; flag is
  // handed to makeFromData.
  bool read(const std::string &file, bool flag = true);
  bool readBytes(std::string_view bytes, bool flag = true);

  // What the last read found (getFaceCount counts the faces as the file
  // gives them, a polygon cut into triangles once; getVertexCount the
  // vertices handed over).
  Form getForm() const { return form_; }
  const vy_PolygonMesh::CutCounts &getCutCounts() const { return cut_; }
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

  // A failure at a line, or at a byte when byte is set.
  bool failAt(Failure failure, std::uint64_t place, bool byte);
  bool readFrom(Source &source, bool flag);
  bool readHeader(Source &source);
  bool parseHeaderLine(std::string_view line);
  bool prepareElements(std::uint64_t bodyBytes);
  std::uint64_t recordsWithin(const Element &element, std::uint64_t bytes) const;
  bool prepareVertexElement(Element &element, std::uint64_t bodyBytes);
  bool prepareFaceElement(Element &element);
  void skipProperty(const Element &element, const Property &property);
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
  std::vector<Element> elements_;
  std::size_t headerLines_ = 0;
  std::size_t lineNumber_ = 0;
  bool swap_ = false;  // the binary body's byte order is not the machine's
  bool floatPositions_ = false;
  bool hasNormals_ = false;
  bool hasCoords_ = false;
  bool hasColors_ = false;
  double colorScale_[4] = {1.0, 1.0, 1.0, 1.0};  // red, green, blue, alpha
  std::size_t shortFaces_ = 0;
  std::size_t firstShortFaceLine_ = 0;  // in an ascii body
  std::vector<int> corners_;  // the face being read
  vy_PolygonMesh mesh_;
  vy_PolygonMesh::CutCounts cut_;
};
