// Reads a Wavefront OBJ file, with the materials of its MTL files, into any
// vy_ParserData, or into a textured face set.
//
// Read: "v x y z" (a fourth number, the weight w of rational curves, is
// ignored; three more after x y z are a vertex colour r g b), "vt u [v
// [w]]", "vn x y z", "f" with corners "v", "v/vt", "v//vn" or "v/vt/vn",
// each index counted from 1 or, negative, back from the last one read so
// far; polygons of any corner count; "o" and "g" as the groups of the
// faces that follow; "mtllib" files (beside the OBJ file) and "usemtl"
// with Kd, Ka, Ks, Ke, Ns, d or Tr, and map_Kd as the texture of a textured
// face set. Lines continue after a trailing backslash, may end in CR LF or
// lack the last line feed, and the file may start with a UTF-8 byte-order
// mark; "#" starts a comment.
//
// Skipped and named (getSkipped): "l" lines and "p" points, smoothing
// groups, free-form curves and surfaces, any other statement, material
// statements other than those above, and vertex lines that cannot be read
// but that no face uses.
//
// Faces of more than three corners are cut into triangles inside their
// outline for a target that takes triangles (vy_PolygonMesh);
// setKeepPolygons hands them over as they stand (a solid takes any corner
// count). Vertices no face uses are left out. A face set computes normals of
// its own: the file's normals are checked, not used.
//
// The file is untrusted: an index outside its list, a face of fewer than
// three corners, a vertex that a face uses but that is no vertex, or a
// malformed corner refuses the file with false. Nothing is printed: the
// failure record of the base tells why and on which line (and in which MTL
// file, when it is one), and the target is cleared and not built.
#pragma once

#include <toolkit/io/vy_ParserBase.h>
#include <toolkit/io/vy_PolygonMesh.h>
#include <toolkit/shape/vy_Material.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class vy_IFSTexture;

class vy_OBJParser : public vy_ParserBase {
 public:
  // The faces of one "o" or "g" name, in the target's face numbering.
  struct Group {
    std::string name;
    std::size_t firstFace = 0;
    std::size_t faceCount = 0;
  };

  vy_OBJParser() = default;
  ~vy_OBJParser() override = default;

  // Faces of more than three corners stay polygons (for a solid); by
  // default they are cut into triangles.
  void setKeepPolygons(bool keep) { keepPolygons_ = keep; }
  bool getKeepPolygons() const { return keepPolygons_; }
  // The target draws with its palette (the file's materials) when faces
  // use materials.
  void setPaletteMode(bool on) { paletteMode_ = on; }
  bool getPaletteMode() const { return paletteMode_; }
  // A textured face set as the target: every pair of a position and a
  // texture coordinate the faces use becomes one vertex, the first map_Kd
  // texture its image.
  void setIFSTexture(vy_IFSTexture *target);

  // Reads the file into the target; MTL files are looked for beside it.
  // flag is handed to makeFromData.
  bool read(const std::string &file, bool flag = true);
  // The same over the bytes of a file in memory; MTL files are looked for
  // in folder (none are read when it is empty).
  bool readBytes(std::string_view bytes, const std::string &folder = std::string(),
                 bool flag = true);

  // What the last read found (getFaceCount counts the faces as the file
  // gives them, a polygon cut into triangles once; getVertexCount the
  // vertices handed over).
  const vy_PolygonMesh::CutCounts &getCutCounts() const { return cut_; }
  const std::vector<Group> &getGroups() const { return groups_; }
  // The palette's materials by name, in palette order.
  const std::vector<std::string> &getMaterialNames() const { return materialNames_; }
  const std::vector<vy_Material> &getMaterials() const { return materials_; }
  // The texture image given to a textured target; empty without one.
  const std::string &getTextureFile() const { return textureFile_; }
  // For a textured face set: per vertex, the vertices made of the same
  // position with other texture coordinates (as vy_IFSTexture keeps them).
  const std::vector<std::vector<int>> &getSeamDuplicates() const { return seamDuplicates_; }
  // Per vertex of the target: the file's vertex colours (empty without).
  const std::vector<vy_VertexColor> &getColors() const { return mesh_.colors; }

 private:
  struct MaterialFile;

  void resetRead();
  bool readInput(Input &input, bool flag);
  bool parse(LineReader &lines);
  bool parseLine(std::string_view line);
  bool parseStatement(std::string_view keyword, std::string_view rest);
  bool parseVertex(std::string_view rest);
  void parseTexCoord(std::string_view rest);
  void parseNormal(std::string_view rest);
  bool parseFace(std::string_view rest);
  bool resolve(long long number, std::size_t count, std::size_t *index, std::size_t *forward,
               std::size_t *forwardLine);
  void setGroup(std::string_view name);
  void useMaterial(std::string_view name);
  int addMaterial(std::string_view name);
  bool loadMaterialFiles(std::string_view names);
  std::string besideFile(std::string_view name) const;
  bool loadMaterialFile(const std::string &path);
  bool parseMaterialLine(std::string_view line, MaterialFile &file);

  bool finish(bool flag);
  bool checkForwardReferences();
  bool pairCoordinates();
  void fillGroups();
  void applyMaterials(vy_ParserData *target);
  void applyTexture();

  bool keepPolygons_ = false;
  bool paletteMode_ = false;
  vy_IFSTexture *ifsTarget_ = nullptr;

  // The read in progress.
  std::string folder_;
  std::size_t lineNumber_ = 0;
  std::string joined_;  // a statement continued over several lines
  vy_PolygonMesh mesh_;
  std::vector<vy_TexCoord> coords_;       // every vt line
  std::size_t normalCount_ = 0;           // vn lines
  // Lines of the v, vt and vn statements that could not be read, by their
  // index in their list; none of them may be used.
  std::vector<std::size_t> badVertexLines_, badCoordLines_;
  std::vector<std::size_t> badVertices_, badCoords_;  // their indices
  std::size_t badNormals_ = 0;
  std::size_t firstBadNormalLine_ = 0, firstNormalLine_ = 0;
  bool hasColors_ = false;
  // Per corner: the texture coordinate index, or -1; kept once any corner
  // has one.
  std::vector<int> cornerCoords_;
  std::vector<int> corner_;       // the face being read
  std::vector<int> cornerCoord_;  // and its coordinates
  // The highest index a face gave beyond what was read so far, per list,
  // and its line: checked once the file is read.
  std::size_t forwardVertex_ = 0, forwardVertexLine_ = 0;
  std::size_t forwardCoord_ = 0, forwardCoordLine_ = 0;
  std::size_t forwardNormal_ = 0, forwardNormalLine_ = 0;
  int material_ = -1;
  int group_ = -1;
  std::vector<std::string> groupNames_;
  std::map<std::string, int, std::less<>> groupIndex_;
  std::vector<std::string> materialNames_;
  std::vector<vy_Material> materials_;
  std::vector<std::string> materialTextures_;  // map_Kd per material, as written
  std::vector<std::string> materialFolders_;   // where each material's file lies
  std::map<std::string, int, std::less<>> materialIndex_;

  // What the read found.
  vy_PolygonMesh::CutCounts cut_;
  std::vector<Group> groups_;
  std::string textureFile_;
  std::vector<std::vector<int>> seamDuplicates_;
};
