// Picking: the pick data's records, and the engine's selection pass in a
// real window, with the names every drawer gives faces, loops, edges and
// vertices.
#include <gtest/gtest.h>

#include "vy_EngineTestWindow.h"

#include <toolkit/io/vy_IFSTexture.h>
#include <toolkit/io/vy_Image.h>
#include <toolkit/io/vy_RectTexture.h>
#include <toolkit/io/vy_TriTexture.h>
#include <toolkit/render/vy_PickData.h>
#include <toolkit/scene/vy_Model.h>
#include <toolkit/scene/vy_Scene.h>
#include <toolkit/shape/vy_IndexFaceSet.h>
#include <toolkit/shape/vy_Point.h>
#include <toolkit/solid/vy_Solid.h>

#include "solid/vy_SolidTestSupport.h"
#include "support/vy_HeapUse.h"
#include "support/vy_ReportCapture.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// --- records ---------------------------------------------------------------

TEST(PickDataTest, RecordsReadBackByIndexAndSortNearestFirst) {
  vy_Model a, b;
  vy_PickData data;
  EXPECT_EQ(data.getObjectKind(), VY_KIND_PICKDATA);
  data.addRecord(&a, 7, VY_KIND_LOOP, 0.5, 0.6);
  data.addRecord(&b, 3, VY_KIND_EDGE, 0.25, 0.3);
  data.addRecord(&a, 4, VY_KIND_VERTEX, 0.5, 0.5);
  ASSERT_EQ(data.getRecordCount(), 3);
  EXPECT_EQ(data.getModel(1), &b);
  EXPECT_EQ(data.getElementID(1), 3);
  EXPECT_EQ(data.getElementKind(1), VY_KIND_EDGE);
  EXPECT_EQ(data.getNearDepth(1), 0.25);
  EXPECT_EQ(data.getFarDepth(1), 0.3);

  const vy_PickData copy = data;
  data.sortByNearDepth();
  // Nearest first; the two records at 0.5 keep their order, and every value
  // moves with its record.
  const std::vector<std::pair<int, int>> sorted = {{3, VY_KIND_EDGE}, {7, VY_KIND_LOOP}, {4, VY_KIND_VERTEX}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(data.getElementID(i), sorted[i].first) << i;
    EXPECT_EQ(data.getElementKind(i), sorted[i].second) << i;
  }
  EXPECT_EQ(data.getModel(0), &b);
  EXPECT_EQ(data.getFarDepth(1), 0.6);
  EXPECT_EQ(data.getFarDepth(2), 0.5);

  // The copy is independent of the sorted original.
  EXPECT_EQ(copy.getObjectKind(), VY_KIND_PICKDATA);
  EXPECT_EQ(copy.getElementID(0), 7);
  data.clearPicks();
  EXPECT_EQ(data.getRecordCount(), 0);
  EXPECT_EQ(copy.getRecordCount(), 3);
}

TEST(PickDataTest, IndexOutsideTheRecordsIsReportedAndAnswersNeutralValues) {
  vy_Model model;
  vy_PickData data;
  data.addRecord(&model, 1, VY_KIND_LOOP, 0.1, 0.2);
  for (int index : {-1, 1}) {
    SCOPED_TRACE(index);
    const std::string expected = vy_test::reportText("vy_PickData", "getModel", 1, "Record Index Error.") +
                                 vy_test::reportText("vy_PickData", "getElementID", 1, "Record Index Error.") +
                                 vy_test::reportText("vy_PickData", "getElementKind", 1, "Record Index Error.") +
                                 vy_test::reportText("vy_PickData", "getNearDepth", 1, "Record Index Error.") +
                                 vy_test::reportText("vy_PickData", "getFarDepth", 1, "Record Index Error.");
    const std::string reported = vy_test::reportedBy([&] {
      EXPECT_EQ(data.getModel(index), nullptr);
      EXPECT_EQ(data.getElementID(index), -1);
      EXPECT_EQ(data.getElementKind(index), -1);
      EXPECT_EQ(data.getNearDepth(index), 1.0);
      EXPECT_EQ(data.getFarDepth(index), 1.0);
    });
    EXPECT_EQ(reported, expected);
  }
}

// --- the selection pass ----------------------------------------------------

using Element = std::pair<int, int>;  // element ID, element kind

// A flat grid of cols x rows quads in the plane z, spanning x from -w/2 to
// w/2 and y from -h/2 to h/2; face r * cols + c is column c of row r, rows
// counted upwards.
void makeGrid(vy_IndexFaceSet *faces, int cols, int rows, double w, double h, double z = 0.0) {
  std::vector<vy_Vector> positions;
  for (int r = 0; r <= rows; ++r)
    for (int c = 0; c <= cols; ++c) positions.emplace_back(-w / 2 + w * c / cols, -h / 2 + h * r / rows, z);
  std::vector<int> indices;
  const auto vertex = [cols](int c, int r) { return r * (cols + 1) + c; };
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      for (int v : {vertex(c, r), vertex(c + 1, r), vertex(c + 1, r + 1), vertex(c, r + 1)}) indices.push_back(v);
  ASSERT_TRUE(faces->makeIFSet(cols * rows, 4, indices.data(), static_cast<int>(positions.size()), positions.data(), 0));
}

// The index of the face set's edge between two vertices, -1 when none.
int edgeIndex(const vy_IndexFaceSet &faces, int a, int b) {
  const std::vector<int> &edges = faces.getEdges();
  for (int i = 0; i < faces.getEdgeSize(); ++i) {
    if ((edges[2 * i] == a && edges[2 * i + 1] == b) || (edges[2 * i] == b && edges[2 * i + 1] == a)) return i;
  }
  return -1;
}

class PickTest : public ::testing::Test {
 protected:
  static void hideWindow(void *window) { static_cast<vy_Window *>(window)->hide(); }

  void SetUp() override {
    ASSERT_TRUE(vy_test::haveTestDisplay());
    camera.glPosition(0.0, 0.0, 20.0);
    camera.glFocus(0.0, 0.0, 0.0);
    scene.setCamera(&camera);
    window.setScene(&scene);
  }

  // Enters the models into the scene with their pick mode on and draws a
  // frame.
  void showPickable(std::initializer_list<vy_Model *> models) {
    for (vy_Model *model : models) {
      model->setPickMode(true);
      scene.addModel(model);
    }
    window.render();
  }

  // The window pixel a world point projects to.
  std::pair<int, int> screenOf(const vy_Vector &world) {
    vy_Vector screen;
    EXPECT_TRUE(window.worldToScreen(world, &screen));
    return {static_cast<int>(std::lround(screen.x)), static_cast<int>(std::lround(screen.y))};
  }
  double depthOf(const vy_Vector &world) {
    vy_Vector screen;
    EXPECT_TRUE(window.worldToScreen(world, &screen));
    return screen.z;
  }

  // Picks with a square of `size` pixels around the pixel a world point
  // projects to.
  bool pickAt(const vy_Vector &world, int size = 3) {
    const auto [x, y] = screenOf(world);
    return window.pickModels(&data, size, x, y);
  }

  // The records of one model as (ID, kind), in record order.
  std::vector<Element> elementsOf(const vy_Model *model) const {
    std::vector<Element> found;
    for (int i = 0; i < data.getRecordCount(); ++i)
      if (data.getModel(i) == model) found.emplace_back(data.getElementID(i), data.getElementKind(i));
    return found;
  }

  vy_EngineTestWindow window{96, 96};
  vy_Model camera;
  vy_Scene scene;
  vy_PickData data;
};

// Face 7 of a 4 x 2 grid is the top right quad; the point is the middle of
// its top edge, on the grid's border, so the square meets that face and that
// edge and nothing else.
TEST_F(PickTest, FaceAndTheEdgeOverItGiveOneRecordEach) {
  vy_IndexFaceSet faces;
  makeGrid(&faces, 4, 2, 8.0, 4.0);
  vy_Model unpickable(&faces);  // drawn first, over the same place
  vy_Model model(&faces);
  model.setDrawMode(VY_DRAW_FACE | VY_DRAW_LINE);
  unpickable.setDrawMode(VY_DRAW_FACE | VY_DRAW_LINE);
  scene.addModel(&unpickable);
  showPickable({&model});

  ASSERT_TRUE(pickAt(vy_Vector(3.0, 2.0, 0.0)));
  const int edge = edgeIndex(faces, 2 * 5 + 3, 2 * 5 + 4);
  ASSERT_GE(edge, 0);
  EXPECT_EQ(data.getRecordCount(), 2);
  const std::vector<Element> found = elementsOf(&model);
  EXPECT_EQ(std::set<Element>(found.begin(), found.end()),
            (std::set<Element>{{7, VY_KIND_LOOP}, {edge, VY_KIND_EDGE}}));
  // Faces are drawn before lines.
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(found.front(), Element(7, VY_KIND_LOOP));
}

TEST_F(PickTest, SolidGivesItsFrontLoopTheEdgesAndTheVertexAtACorner) {
  vy_Solid solid;
  ASSERT_NE(vy_test::makeSheet(solid, {{-2, -2, 0}, {2, -2, 0}, {2, 2, 0}, {-2, 2, 0}}), nullptr);
  vy_Model model(&solid);
  model.setDrawMode(VY_DRAW_FACE | VY_DRAW_LINE | VY_DRAW_POINT);
  model.setPointSize(5.0);
  showPickable({&model});

  const vy_Vector corner(2, 2, 0);
  ASSERT_TRUE(pickAt(corner, 5));
  solid.refreshDrawCache();
  std::set<Element> expected;
  for (vy_Vertex *v : solid.getDrawVertices())
    if ((v->getPosition() - corner).length() < 1e-9) expected.emplace(v->getID(), VY_KIND_VERTEX);
  for (vy_Edge *e : solid.getDrawEdges()) {
    const bool atCorner = (e->getLeft()->getVertex()->getPosition() - corner).length() < 1e-9 ||
                          (e->getRight()->getVertex()->getPosition() - corner).length() < 1e-9;
    if (atCorner) expected.emplace(e->getID(), VY_KIND_EDGE);
  }
  // Of the sheet's two loops only the one facing the camera is drawn.
  for (vy_Loop *loop : solid.getDrawLoops())
    if (loop->getNormal() != nullptr && loop->getNormal()->z > 0) expected.emplace(loop->getID(), VY_KIND_LOOP);
  ASSERT_EQ(expected.size(), 4u);

  const std::vector<Element> found = elementsOf(&model);
  EXPECT_EQ(found.size(), 4u);
  EXPECT_EQ(std::set<Element>(found.begin(), found.end()), expected);
}

// The single face of a rectangle or triangle texture is element 0.
TEST_F(PickTest, TextureRectangleAndTriangleAreElementZeroOfKindLoop) {
  vy_Image image;
  image.newImage(64, 64, true);
  vy_RectTexture rect(&image);
  rect.setTextureSize(4.0, 4.0);
  vy_TriTexture tri(&image);
  tri.setVertexPos(0, 2.5, -2.0, 0.0);
  tri.setVertexPos(1, 5.0, -2.0, 0.0);
  tri.setVertexPos(2, 5.0, 2.0, 0.0);
  vy_Model rectModel(&rect), triModel(&tri);
  showPickable({&rectModel, &triModel});

  ASSERT_TRUE(pickAt(vy_Vector(1.0, 1.0, 0.0)));
  EXPECT_EQ(elementsOf(&rectModel), (std::vector<Element>{{0, VY_KIND_LOOP}}));
  EXPECT_EQ(data.getRecordCount(), 1);
  ASSERT_TRUE(pickAt(vy_Vector(4.5, -1.0, 0.0)));
  EXPECT_EQ(elementsOf(&triModel), (std::vector<Element>{{0, VY_KIND_LOOP}}));
  EXPECT_EQ(data.getRecordCount(), 1);
}

// A point set's vertices are named by their IDs; a removed point is not
// drawn and keeps the later IDs where they were.
TEST_F(PickTest, PointSetNamesItsPointsByID) {
  const std::vector<vy_Vector> positions = {{-3, 0, 0}, {-1, 0, 0}, {1, 0, 0}, {3, 0, 0}};
  vy_Point points(&positions);
  ASSERT_TRUE(points.removeVertex(2));
  vy_Model model(&points);
  model.setPointSize(5.0);
  showPickable({&model});

  ASSERT_TRUE(pickAt(vy_Vector(3.0, 0.0, 0.0), 5));
  EXPECT_EQ(elementsOf(&model), (std::vector<Element>{{3, VY_KIND_VERTEX}}));
  ASSERT_TRUE(pickAt(vy_Vector(1.0, 0.0, 0.0), 5));
  EXPECT_EQ(data.getRecordCount(), 0);
  ASSERT_TRUE(pickAt(vy_Vector(0.0, 0.0, 0.0), 200));
  EXPECT_EQ(elementsOf(&model), (std::vector<Element>{{0, VY_KIND_VERTEX}, {1, VY_KIND_VERTEX}, {3, VY_KIND_VERTEX}}));
}

TEST_F(PickTest, OutsideEveryModelTheDataIsEmptied) {
  vy_IndexFaceSet faces;
  makeGrid(&faces, 1, 1, 2.0, 2.0);
  vy_Model model(&faces);
  showPickable({&model});

  ASSERT_TRUE(pickAt(vy_Vector(0.0, 0.0, 0.0)));
  ASSERT_EQ(data.getRecordCount(), 1);
  ASSERT_TRUE(pickAt(vy_Vector(5.0, 5.0, 0.0)));
  EXPECT_EQ(data.getRecordCount(), 0);
  // Null data: nothing to fill, nothing drawn.
  EXPECT_FALSE(window.pickModels(nullptr, 3, 48, 48));
  EXPECT_FALSE(window.getEngine().pick(nullptr, 3, 48, 48));
}

// Two squares over each other, the farther one first in the scene: the
// records follow the drawing order, but the near depth tells which is in
// front, as the window's depth of each square.
TEST_F(PickTest, NearerOfTwoOverlappingModelsHasTheSmallerNearDepth) {
  vy_IndexFaceSet back, front;
  makeGrid(&back, 1, 1, 4.0, 4.0, 0.0);
  makeGrid(&front, 1, 1, 2.0, 2.0, 5.0);
  vy_Model backModel(&back), frontModel(&front);
  showPickable({&backModel, &frontModel});

  ASSERT_TRUE(pickAt(vy_Vector(0.0, 0.0, 5.0)));
  ASSERT_EQ(data.getRecordCount(), 2);
  EXPECT_EQ(data.getModel(0), &backModel);
  EXPECT_EQ(data.getModel(1), &frontModel);
  for (int i = 0; i < 2; ++i) {
    EXPECT_GE(data.getNearDepth(i), 0.0);
    EXPECT_LE(data.getNearDepth(i), data.getFarDepth(i));
    EXPECT_LE(data.getFarDepth(i), 1.0);
  }
  EXPECT_LT(data.getNearDepth(1), data.getNearDepth(0));
  EXPECT_NEAR(data.getNearDepth(0), depthOf(vy_Vector(0, 0, 0)), 1e-4);
  EXPECT_NEAR(data.getNearDepth(1), depthOf(vy_Vector(0, 0, 5)), 1e-4);
  data.sortByNearDepth();
  EXPECT_EQ(data.getModel(0), &frontModel);

  // Without its pick mode the front square is left out entirely.
  frontModel.setPickMode(false);
  ASSERT_TRUE(pickAt(vy_Vector(0.0, 0.0, 5.0)));
  ASSERT_EQ(data.getRecordCount(), 1);
  EXPECT_EQ(data.getModel(0), &backModel);
}

// Faces whose corners all lie outside the pick square, on different sides
// of it, or even behind the camera, are hit where they cover the square.
TEST_F(PickTest, FaceReachingAcrossThePickSquareIsHitWhateverItsCorners) {
  const vy_Vector wide[] = {{-100, -100, 0}, {100, -100, 0}, {100, 100, 0}, {-100, 100, 0}};
  // The floor below the camera, from behind it (z = 40) to far ahead.
  const vy_Vector floor[] = {{-5, -2, 40}, {5, -2, 40}, {5, -2, -40}, {-5, -2, -40}};
  const int quad[] = {0, 1, 2, 3};
  vy_IndexFaceSet wideFace, floorFace;
  ASSERT_TRUE(wideFace.makeIFSet(1, 4, quad, 4, wide, 0));
  ASSERT_TRUE(floorFace.makeIFSet(1, 4, quad, 4, floor, 0));
  vy_Model wideModel(&wideFace), floorModel(&floorFace);
  wideModel.setDrawMode(VY_DRAW_FACE | VY_DRAW_BOTH);
  floorModel.setDrawMode(VY_DRAW_FACE | VY_DRAW_BOTH);
  showPickable({&wideModel, &floorModel});

  ASSERT_TRUE(pickAt(vy_Vector(0.0, 1.0, 0.0)));
  EXPECT_EQ(elementsOf(&wideModel), (std::vector<Element>{{0, VY_KIND_LOOP}}));
  ASSERT_TRUE(pickAt(vy_Vector(0.0, -2.0, 10.0)));
  EXPECT_EQ(elementsOf(&floorModel), (std::vector<Element>{{0, VY_KIND_LOOP}}));
}

// 40 x 40 quads with their edges and vertices: 6561 hits, 32805 entries of
// the selection buffer, many times its starting 2560.
TEST_F(PickTest, DenseMeshUnderALargeSquareGivesEveryHit) {
  constexpr int kCells = 40;
  vy_IndexFaceSet faces;
  makeGrid(&faces, kCells, kCells, 10.0, 10.0);
  vy_Model model(&faces);
  model.setDrawMode(VY_DRAW_FACE | VY_DRAW_LINE | VY_DRAW_POINT);
  showPickable({&model});
  const int faceCount = faces.getFaceSize();
  const int edgeCount = faces.getEdgeSize();
  const int vertexCount = faces.getPosSize();
  ASSERT_GT(5 * (faceCount + edgeCount + vertexCount), 2560);

  // A buffer held to its starting size cannot take them: reported, and no
  // partial records.
  window.getEngine().setPickBufferLimit(0);
  EXPECT_EQ(window.getEngine().getPickBufferLimit(), 2560);
  const std::string reported = vy_test::reportedBy([&] { EXPECT_FALSE(window.pickModels(&data, 200, 48, 48)); });
  EXPECT_EQ(reported, vy_test::reportText("vy_GraphicsEngine", "pick", 1, "Select Buffer Overflow Error."));
  EXPECT_EQ(data.getRecordCount(), 0);

  window.getEngine().setPickBufferLimit(1 << 24);
  EXPECT_EQ(vy_test::reportedBy([&] { EXPECT_TRUE(window.pickModels(&data, 200, 48, 48)); }), "");
  std::map<int, std::set<int>> idsByKind;
  for (int i = 0; i < data.getRecordCount(); ++i) idsByKind[data.getElementKind(i)].insert(data.getElementID(i));
  EXPECT_EQ(data.getRecordCount(), faceCount + edgeCount + vertexCount);
  EXPECT_EQ(idsByKind[VY_KIND_LOOP].size(), static_cast<size_t>(faceCount));
  EXPECT_EQ(idsByKind[VY_KIND_EDGE].size(), static_cast<size_t>(edgeCount));
  EXPECT_EQ(idsByKind[VY_KIND_VERTEX].size(), static_cast<size_t>(vertexCount));
  EXPECT_EQ(*idsByKind[VY_KIND_LOOP].rbegin(), faceCount - 1);
}

// A Metasequoia object "grid" of cells x cells textured quads, one unit
// each, centred on the origin.
std::string texturedGridDocument(int cells) {
  std::ostringstream doc;
  doc << "Metasequoia Document\nFormat Text Ver 1.0\nObject \"grid\" {\n\tvertex " << (cells + 1) * (cells + 1)
      << " {\n";
  for (int r = 0; r <= cells; ++r)
    for (int c = 0; c <= cells; ++c) doc << "\t\t" << c - cells / 2.0 << " " << r - cells / 2.0 << " 0\n";
  doc << "\t}\n\tface " << cells * cells << " {\n";
  for (int r = 0; r < cells; ++r)
    for (int c = 0; c < cells; ++c) {
      const int v = r * (cells + 1) + c;
      doc << "\t\t4 V(" << v + cells + 1 << " " << v + cells + 2 << " " << v + 1 << " " << v
          << ") UV(0 0 1 0 1 1 0 1)\n";
    }
  doc << "\t}\n}\n";
  return doc.str();
}

// Every kind of element under a large pick square, picked again and again:
// after the first passes the heap (the driver's included) holds no more.
// OpenGL's selection path in Mesa keeps the vertex buffer of every
// immediate-mode primitive sent while it is on, so this catches a pick form
// that draws with glBegin.
TEST_F(PickTest, RepeatedPicksKeepNoMemory) {
  vy_IndexFaceSet faces;
  makeGrid(&faces, 30, 30, 10.0, 10.0);
  vy_Model grid(&faces);
  grid.setDrawMode(VY_DRAW_FACE | VY_DRAW_LINE | VY_DRAW_POINT);
  vy_Solid solid;
  ASSERT_NE(vy_test::makeSheet(solid, {{-2, -2, 1}, {2, -2, 1}, {2, 2, 1}, {-2, 2, 1}}), nullptr);
  vy_Model sheet(&solid);
  sheet.setDrawMode(VY_DRAW_FACE | VY_DRAW_LINE | VY_DRAW_POINT);
  vy_Image image;
  image.newImage(64, 64, true);
  vy_IFSTexture textured(&image);
  ASSERT_TRUE(textured.readMQOData(texturedGridDocument(30).c_str(), "grid", -1, true));
  vy_Model texturedModel(&textured);
  texturedModel.glPosition(0.0, 0.0, -1.0);
  showPickable({&grid, &sheet, &texturedModel});

  const auto pickMany = [&](int times) {
    for (int i = 0; i < times; ++i) ASSERT_TRUE(window.pickModels(&data, 200, 48, 48));
  };
  pickMany(10);
  ASSERT_GT(data.getRecordCount(), 3 * 30 * 30);
  const std::size_t before = vy_test::liveHeapBytes();
  pickMany(100);
  const std::size_t after = vy_test::liveHeapBytes();
  // Each pass sends some 8000 elements: a kept vertex buffer would be some
  // 150 kB a pass.
  EXPECT_LT(after, before + 1024 * 1024) << "grew by " << (after - before) / 1024 << " kB";
}

// The pick that waits: the left button pressed over the square picks it
// where the pointer was.
TEST_F(PickTest, PickingAfterAClickPicksWhereThePointerWas) {
  vy_IndexFaceSet faces;
  makeGrid(&faces, 2, 1, 4.0, 2.0);
  vy_Model model(&faces);
  showPickable({&model});

  const auto [x, y] = screenOf(vy_Vector(1.0, 0.0, 0.0));  // inside face 1
  const std::string point = std::to_string(window.x() + x) + " " + std::to_string(window.y() + y);
  ASSERT_TRUE(vy_test::xdotool("mousemove " + point));
  ASSERT_TRUE(vy_test::pumpUntil([&] { return window.isMouseInside(); }));
  vy_test::pumpEvents(5);
  // Pressed a moment after the wait has begun; the limit ends a wait that
  // never sees the press.
  ASSERT_EQ(std::system("(sleep 0.5; xdotool mousedown 1) >/dev/null 2>&1 &"), 0);
  Fl::add_timeout(20.0, &hideWindow, &window);
  const bool picked = window.pickModels(&data, 3);
  Fl::remove_timeout(&hideWindow, &window);
  vy_test::xdotool("mouseup 1");
  ASSERT_TRUE(picked);
  EXPECT_EQ(elementsOf(&model), (std::vector<Element>{{1, VY_KIND_LOOP}}));

  // The same through the form that waits on request, told not to.
  ASSERT_TRUE(window.pickModels(false, &data, 3, screenOf(vy_Vector(-1.0, 0.0, 0.0)).first, y));
  EXPECT_EQ(elementsOf(&model), (std::vector<Element>{{0, VY_KIND_LOOP}}));
}

}  // namespace
