// Polygon mesh of triangles or quadrilaterals. Positions, normals and face
// indices are packed arrays that drawers hand to OpenGL as they are; face
// and vertex normals are brought up to date lazily, only for what moved.
#pragma once

#include <toolkit/io/vy_ParserData.h>
#include <toolkit/math/vy_OrthoMatrix.h>
#include <toolkit/math/vy_FVector.h>
#include <toolkit/math/vy_Vector.h>
#include <toolkit/shape/vy_Palette.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class vy_D3DXAnimation;
class vy_MQOParser;
struct vy_D3DXMotion;

enum vy_FaceType { VY_FACE_UNDEFINED = 0, VY_FACE_TRIANGLES = 1, VY_FACE_QUADS = 2 };

class vy_IndexFaceSet : public vy_ParserData {
 public:
  vy_IndexFaceSet();
  ~vy_IndexFaceSet() override;
  vy_IndexFaceSet(const vy_IndexFaceSet &) = delete;
  vy_IndexFaceSet &operator=(const vy_IndexFaceSet &) = delete;

  // --- building from reader lists and the file format slots
  bool makeFromData(const std::vector<vy_Vector> *vertices,
                    const std::vector<std::vector<int>> *faces, const std::vector<int> *materials,
                    bool flag) override;
  void clearData() override {}
  // Takes the index and material arrays over; refused like makeFromData.
  bool makeFromPackedData(vy_PackedMesh &&mesh, bool flag) override;
  bool readSMFFile(const std::string &file) override;
  bool readVRMLFile(const std::string &file, bool materialMode, bool merge) override;
  bool readSTLFile(const std::string &file, bool merge, double unused) override;
  bool readHRCFile(const std::string &file) override;
  bool readRDSFile(const std::string &file, bool flag) override;
  bool readDXFFile(const std::string &file, bool merge) override;
  bool readMQOFile(const std::string &file, const std::string &object, bool flag,
                   bool seamSplit, bool paletteMode) override;
  bool writeVRMLFile(const std::string &file, const std::vector<double> *keyTimes,
                     const std::vector<vy_Vector> *keyPositions, const vy_Material *material,
                     bool flag) override;
  bool writeVRMLFile(const std::string &file, const vy_Material *material, bool flag) override;
  bool writeSTLFile(const std::string &file) override;
  // binary: the binary STL form in place of the text form.
  bool writeSTLFile(const std::string &file, bool binary) override;
  bool writeDXFFile(const std::string &file, bool trianglesAsThree) override;
  bool readMQOData(const char *text, const std::string &object, bool flag, bool seamSplit,
                   bool paletteMode);
  bool readD3DXFile(const std::string &file, const std::string &object, bool flag);
  bool writeMQOFile(const std::string &file) override;
  bool writeOBJFile(const std::string &file) override;
  bool writePLYFile(const std::string &file, bool ascii) override;
  // Triangles or quadrilaterals.
  int getMostCorners() const override { return 4; }

  // --- queries; `order` is the index origin of the caller's numbering
  // Inline: the normal and edge loops ask for these once per face.
  int getPosSize() const { return mesh_.vertexCount > 0 ? mesh_.vertexCount : 0; }
  int getFaceSize() const { return mesh_.faceCount > 0 ? mesh_.faceCount : 0; }
  vy_FaceType getFaceType() const { return mesh_.faceType; }
  // 3 for triangles, 4 for quadrilaterals, 0 before the first build.
  int getCornerCount() const {
    return mesh_.faceType == VY_FACE_TRIANGLES ? 3 : mesh_.faceType == VY_FACE_QUADS ? 4 : 0;
  }
  vy_Vector getPosVec(int vertex) const;
  int getFaceData(int face, int corner) const;
  std::vector<int> getFaceData(int face) const;
  vy_Vector getFaceNormal(int face, int order = 0) const;
  vy_Vector getVertexNormal(int vertex, int order = 0) const;
  int getElemMaterialID(int face) const;
  bool usesElemMaterials() const { return mesh_.faceMaterialsUsed; }
  bool isPositionMoved() const { return mesh_.positionsMoved; }

  // --- packed arrays for the drawers (null while empty)
  const vy_FVector *getPositionData() const { return dataOrNull(mesh_.positions); }
  const vy_FVector *getVertexNormalData() const { return dataOrNull(mesh_.vertexNormals); }
  const vy_FVector *getFaceNormalData() const { return dataOrNull(mesh_.faceNormals); }
  const int *getFaceIndexData() const { return dataOrNull(mesh_.faceIndices); }
  const std::vector<vy_FVector> &getPositions() const { return mesh_.positions; }
  const std::vector<vy_FVector> &getVertexNormals() const { return mesh_.vertexNormals; }
  const std::vector<vy_FVector> &getFaceNormals() const { return mesh_.faceNormals; }
  const std::vector<int> &getFaceIndices() const { return mesh_.faceIndices; }
  const std::vector<int> &getElemMaterialIDs() const { return mesh_.faceMaterialIDs; }
  // Vertex index pairs (smaller, larger), one pair per distinct edge.
  const std::vector<int> &getEdges() const { return mesh_.edges; }
  int getEdgeSize() const { return static_cast<int>(mesh_.edges.size() / 2); }
  // Faces using vertex (twice for a face using it twice); empty while the
  // vertex-to-face table has not been built.
  std::vector<int> getVertexFaces(int vertex) const;

  // --- changes
  // Refused (false, nothing changed) for fewer than one face, corners other
  // than 3 or 4, fewer than 3 vertices, null arrays, counts beyond the int
  // index range or an index that does not name a vertex.
  bool makeIFSet(int faceCount, int corners, const int indices[], int vertexCount,
                 const vy_Vector positions[], int order = 0);
  bool moveVPosition(int vertex, const vy_Vector &position, int order = 0);
  bool moveVPosition(int vertex, double x, double y, double z, int order = 0);
  bool moveVPosition(int vertex, const double xyz[3], int order = 0);
  bool setFaceNormal(int face, const vy_Vector &normal, int order = 0);
  bool setVertexNormal(int vertex, const vy_Vector &normal, int order = 0);
  bool setElemMaterialID(int face, int id);
  void cloneShape(const vy_IndexFaceSet *source);
  // Hands the mesh to a solid (any vy_ParserData) as one surface.
  bool putSolid(vy_ParserData *solid) const;
  void printPositions(const std::string &tag) const;

  // --- normals
  void updateFaceNormals();
  void updateVertexNormals();
  void makeFaceNormals();
  void makeVertexNormals();
  void updateFaceNormal(int face);
  void makeEdgeTable();
  void makeVertexFaceTable();
  // Number of face normals computed so far (full and incremental).
  std::uint64_t getFaceNormalComputeCount() const { return faceNormalComputeCount_; }

  // --- generators and their adjusters; a refused call changes nothing
  bool makeBlock(double x, double y, double z);
  bool makeSphere(int divide, double radius);
  bool makeCircle(int divide, double radius);
  bool makePrism(int divide, double topRadius, double bottomRadius, double height);
  bool makeCone(int divide, double radius, double height);
  bool setBlockSize(double x, double y, double z);
  bool setBlockSize(double length, vy_AxisId axis);
  bool setBlockScale(double x, double y, double z);
  bool setBlockScale(double scale, vy_AxisId axis);
  bool setBlockScale(double scale);
  bool setSphereDivide(int divide);
  bool setSphereRadius(double radius);
  bool setSphereScale(double scale);
  bool setCircleDivide(int divide);
  bool setCircleRadius(double radius);
  bool setCircleScale(double scale);
  bool setPrismDivide(int divide);
  bool setPrismTopRadius(double radius);
  bool setPrismBottomRadius(double radius);
  bool setPrismHeight(double height);
  bool setConeDivide(int divide);
  bool setConeRadius(double radius);
  bool setConeHeight(double height);

  // --- animation
  // Creates an own animation object when there is none.
  vy_D3DXAnimation *getAnimation();
  void setAnimationMotion(const vy_D3DXMotion *motion);
  void setAnimationTime(double time);
  bool isAnimationShared() const { return animationShared_; }
  const vy_IndexFaceSet *getCloneSource() const { return cloneSource_; }
  const std::vector<vy_IndexFaceSet *> &getClones() const { return clones_; }

 private:
  void prepareMQOParser(vy_MQOParser &parser, bool seamSplit, bool paletteMode);

  struct Mesh {
    std::vector<vy_FVector> positions;
    std::vector<vy_FVector> restPositions;
    std::vector<vy_FVector> vertexNormals;
    std::vector<vy_FVector> faceNormals;
    std::vector<int> faceIndices;
    std::vector<int> edges;
    // Vertex-to-face table: faces of vertex v are
    // vertexFaceList[vertexFaceStart[v] .. vertexFaceStart[v + 1]).
    std::vector<int> vertexFaceStart;
    std::vector<int> vertexFaceList;
    bool positionsMoved = true;
    std::vector<std::uint8_t> vertexMarks;  // 1 = vertex normal pending
    std::vector<int> pendingVertices;       // the vertices whose mark is 1
    // Every vertex of a face is pending, whatever its mark (after all face
    // normals were computed anew): one flag instead of a mark per corner.
    bool allCornersPending = false;
    std::vector<std::uint8_t> faceMarks;    // 1 = may be recomputed in this update
    std::vector<int> touchedFaces;          // faces whose mark dropped to 0
    std::vector<int> movedVertices;
    std::vector<std::uint8_t> movedFlags;   // 1 = vertex is in movedVertices
    std::vector<int> faceMaterialIDs;
    bool faceMaterialsUsed = false;
    int vertexCount = -1;
    int faceCount = -1;
    vy_FaceType faceType = VY_FACE_UNDEFINED;
  };

  template <typename T>
  static const T *dataOrNull(const std::vector<T> &v) {
    return v.empty() ? nullptr : v.data();
  }

  static bool countsAcceptable(long long faceCount, int corners, long long vertexCount);
  void allocIFSet(int faceCount, int corners, int vertexCount);
  void resetDerivedData(int vertexCount);
  bool buildFromZeroBased(int corners, const std::vector<int> &indices,
                          const std::vector<vy_Vector> &positions);
  bool isFace(int face) const { return face >= 0 && face < mesh_.faceCount; }
  bool isVertex(int vertex) const { return vertex >= 0 && vertex < mesh_.vertexCount; }
  vy_Vector computeFaceNormal(int face) const;
  template <typename NormalOf>
  void fillFaceNormals(NormalOf normalOf);
  void sumVertexNormals(bool onlyFaceVertices);
  void makeEdgesAndNormals();
  void makeOwnCornerEdgeTable();
  void makeAllNormals(bool ownCorners);
  bool cornersAreOwnVertices() const;
  void recomputeMarkedFace(int face);
  void resetTouchedFaceMarks();
  void markVertexPending(int vertex);
  void clearMovedVertices();

  bool isBlockLayout() const;
  bool placeBlock(const vy_Vector &size);
  vy_Vector blockSize() const;
  bool placeOnCircle(int first, int count, double radius, double z);

  void unlinkAnimation();
  void detachClones();
  void shareAnimationWithClones();
  void takeOwnAnimation();

  vy_Palette palette_;
  Mesh mesh_;
  std::unique_ptr<vy_D3DXAnimation> ownAnimation_;
  vy_D3DXAnimation *animation_ = nullptr;
  bool animationShared_ = false;
  // The sharing links change when a const source is cloned.
  mutable std::vector<vy_IndexFaceSet *> clones_;
  const vy_IndexFaceSet *cloneSource_ = nullptr;
  std::uint64_t faceNormalComputeCount_ = 0;
};
