/*
 * Checks the projection types: vy_ProjectBase with its mode, and the vy_Perspective, vy_Frustum
 * and vy_Ortho projections. The mode fixes the object kind. Perspective setters check ranges; a
 * refusal emits a report, collected by the fixture's ReportCapture, and leaves the old value in
 * place. Frustum and ortho planes accept any finite value and refuse only NaN and infinities. The
 * perspective refusals run as one parameterised table, so each case is a separately named test.
 */
#include <toolkit/scene/vy_ProjectBase.h>

#include <support/vy_Near.h>
#include <support/vy_ReportCapture.h>

#include <functional>
#include <limits>
#include <ostream>

using vy_test::kPi;
using vy_test::Near;
using vy_test::ReportCapture;
using vy_test::reportText;

namespace {

// Non-finite inputs that every setter tested here must refuse.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class ProjectionTest : public ::testing::Test {
 protected:
  ReportCapture reports;
};

TEST_F(ProjectionTest, ModeDecidesTheObjectKind) {
  // A base built with no mode is of the base kind, while a base built with the ortho mode reports
  // the same kind as vy_Ortho.
  EXPECT_EQ(vy_ProjectBase().getMode(), VY_PROJECTION_NONE);
  EXPECT_EQ(vy_ProjectBase().getObjectKind(), VY_KIND_PROJECTBASE);
  EXPECT_EQ(vy_ProjectBase(VY_PROJECTION_ORTHO).getObjectKind(), VY_KIND_ORTHO);
  EXPECT_EQ(vy_Perspective().getMode(), VY_PROJECTION_PERSPECTIVE);
  EXPECT_EQ(vy_Perspective().getObjectKind(), VY_KIND_PERSPECTIVE);
  EXPECT_EQ(vy_Frustum().getMode(), VY_PROJECTION_FRUSTUM);
  EXPECT_EQ(vy_Frustum().getObjectKind(), VY_KIND_FRUSTUM);
  EXPECT_EQ(vy_Ortho().getMode(), VY_PROJECTION_ORTHO);
  EXPECT_EQ(vy_Ortho().getObjectKind(), VY_KIND_ORTHO);
}

TEST_F(ProjectionTest, Defaults) {
  const vy_Perspective p;
  // Defaults are compared exactly, since they are stored constants and not computed.
  EXPECT_EQ(p.getFovy(), 0.6981317007977318);
  EXPECT_EQ(p.getNear(), 1.0);
  EXPECT_EQ(p.getFar(), 6000.0);
  const vy_Frustum f;
  EXPECT_EQ(f.getLeft(), -10.0);
  EXPECT_EQ(f.getRight(), 10.0);
  EXPECT_EQ(f.getBottom(), -10.0);
  EXPECT_EQ(f.getTop(), 10.0);
  EXPECT_EQ(f.getNear(), 1.0);
  EXPECT_EQ(f.getFar(), 6000.0);
  const vy_Ortho o;
  EXPECT_EQ(o.getLeft(), -500.0);
  EXPECT_EQ(o.getRight(), 500.0);
  EXPECT_EQ(o.getBottom(), -500.0);
  EXPECT_EQ(o.getTop(), 500.0);
  // The ortho near plane defaults to 0, a value that perspective's setNear refuses.
  EXPECT_EQ(o.getNear(), 0.0);
  EXPECT_EQ(o.getFar(), 10000.0);
  EXPECT_EQ(reports.take(), "");
}

TEST_F(ProjectionTest, PerspectiveAcceptsItsRanges) {
  vy_Perspective p;
  // A fovy of kPi is accepted; the table shows 3.2, just above it, being refused.
  EXPECT_TRUE(p.setFovy(kPi));
  EXPECT_EQ(p.getFovy(), kPi);
  EXPECT_TRUE(p.setNear(1e-6));
  EXPECT_TRUE(p.setFar(600));
  EXPECT_TRUE(p.setNear(1000));  // beyond the far plane: not tested
  EXPECT_EQ(p.getNear(), 1000.0);
  EXPECT_EQ(p.getFar(), 600.0);
  EXPECT_EQ(reports.take(), "");
}

// One refused perspective call: the test name, the call to make, and the operation name and
// message its report must carry.
struct PerspectiveRefusal {
  const char *label;
  std::function<bool(vy_Perspective &)> operation;
  const char *op;
  const char *message;
};

// Names the case in test listings.
void PrintTo(const PerspectiveRefusal &value, std::ostream *os) {
  *os << value.label;
}

class PerspectiveRefusalTest : public ::testing::TestWithParam<PerspectiveRefusal> {
 protected:
  ReportCapture reports;
};

TEST_P(PerspectiveRefusalTest, ReportsAndKeepsTheOldValue) {
  // All three values are valid, so construction emits no report, and take() sees only the refused
  // call.
  vy_Perspective p(0.5, 2.0, 300.0);
  EXPECT_FALSE(GetParam().operation(p));
  EXPECT_EQ(reports.take(), reportText("vy_Perspective", GetParam().op, 1, GetParam().message));
  EXPECT_EQ(p.getFovy(), 0.5);
  EXPECT_EQ(p.getNear(), 2.0);
  EXPECT_EQ(p.getFar(), 300.0);
}

const PerspectiveRefusal kPerspectiveRefusals[] = {
    {"FovyZero", [](vy_Perspective &p) { return p.setFovy(0.0); }, "setFovy", "Fovy Angle Error."},
    {"FovyNegative", [](vy_Perspective &p) { return p.setFovy(-1.0); }, "setFovy", "Fovy Angle Error."},
    {"FovyTooWide", [](vy_Perspective &p) { return p.setFovy(3.2); }, "setFovy", "Fovy Angle Error."},
    {"NearZero", [](vy_Perspective &p) { return p.setNear(0.0); }, "setNear", "Near Plane Distance Error."},
    {"NearNegative", [](vy_Perspective &p) { return p.setNear(-3.0); }, "setNear", "Near Plane Distance Error."},
    {"FarZero", [](vy_Perspective &p) { return p.setFar(0.0); }, "setFar", "Far Plane Distance Error."},
    {"FarNegative", [](vy_Perspective &p) { return p.setFar(-1.0); }, "setFar", "Far Plane Distance Error."},
    // NaN fails both range comparisons; it must not slip through them.
    {"FovyNaN", [](vy_Perspective &p) { return p.setFovy(kNaN); }, "setFovy", "Fovy Angle Error."},
    {"NearNaN", [](vy_Perspective &p) { return p.setNear(kNaN); }, "setNear", "Near Plane Distance Error."},
    {"FarNaN", [](vy_Perspective &p) { return p.setFar(kNaN); }, "setFar", "Far Plane Distance Error."},
    {"NearInfinite", [](vy_Perspective &p) { return p.setNear(kInf); }, "setNear", "Near Plane Distance Error."},
    {"FarInfinite", [](vy_Perspective &p) { return p.setFar(kInf); }, "setFar", "Far Plane Distance Error."},
};

INSTANTIATE_TEST_SUITE_P(FailureTable, PerspectiveRefusalTest,
                         ::testing::ValuesIn(kPerspectiveRefusals),
                         [](const testing::TestParamInfo<PerspectiveRefusal> &info) {
                           // The label becomes the test name, for example
                           // FailureTable/PerspectiveRefusalTest.ReportsAndKeepsTheOldValue/FovyNaN.
                           return std::string(info.param.label);
                         });

TEST_F(ProjectionTest, SetAllAppliesEachSetter) {
  vy_Perspective p;
  // setAll runs each setter on its own: the refused fovy keeps its default while near and far are
  // still stored.
  p.setAll(0.0, 2.0, 3.0);
  EXPECT_EQ(reports.take(), reportText("vy_Perspective", "setFovy", 1, "Fovy Angle Error."));
  EXPECT_EQ(p.getFovy(), 0.6981317007977318);
  EXPECT_EQ(p.getNear(), 2.0);
  EXPECT_EQ(p.getFar(), 3.0);
}

TEST_F(ProjectionTest, RefusedConstructorArgumentsKeepTheDefaults) {
  // The refusals are reported in setter order, fovy then near; far 50 is accepted.
  const vy_Perspective p(-1.0, 0.0, 50.0);
  EXPECT_EQ(reports.take(),
            reportText("vy_Perspective", "setFovy", 1, "Fovy Angle Error.") +
                reportText("vy_Perspective", "setNear", 1, "Near Plane Distance Error."));
  EXPECT_EQ(p.getFovy(), 0.6981317007977318);
  EXPECT_EQ(p.getNear(), 1.0);
  EXPECT_EQ(p.getFar(), 50.0);
}

TEST_F(ProjectionTest, PerspectiveCopies) {
  const vy_Perspective source(1.0, 2.0, 3.0);
  // Copying and assigning keep the values and the perspective mode.
  vy_Perspective copy(source);
  EXPECT_EQ(copy.getFovy(), 1.0);
  EXPECT_EQ(copy.getNear(), 2.0);
  EXPECT_EQ(copy.getFar(), 3.0);
  vy_Perspective assigned;
  assigned = source;
  EXPECT_EQ(assigned.getFovy(), 1.0);
  EXPECT_EQ(assigned.getMode(), VY_PROJECTION_PERSPECTIVE);
}

TEST_F(ProjectionTest, BoxProjectionsStoreAnything) {
  // Box planes are not checked against each other, so inverted bounds, a negative near and a zero
  // far are all stored.
  vy_Frustum f(1, 2, 3, 4, 5, 6);
  EXPECT_EQ(f.getLeft(), 1.0);
  EXPECT_EQ(f.getFar(), 6.0);
  f.setAll(-1, -2, -3, -4, -5, -6);
  EXPECT_EQ(f.getRight(), -2.0);
  EXPECT_EQ(f.getTop(), -4.0);
  f.setLeft(7);
  f.setRight(8);
  f.setBottom(9);
  f.setTop(10);
  f.setNear(-11);
  f.setFar(0);
  EXPECT_EQ(f.getLeft(), 7.0);
  EXPECT_EQ(f.getRight(), 8.0);
  EXPECT_EQ(f.getBottom(), 9.0);
  EXPECT_EQ(f.getTop(), 10.0);
  EXPECT_EQ(f.getNear(), -11.0);
  EXPECT_EQ(f.getFar(), 0.0);
  vy_Ortho o;
  o.setAll(1, 2, 3, 4, 5, 6);
  const vy_Ortho copy(o);
  vy_Ortho assigned;
  assigned = o;
  EXPECT_EQ(copy.getBottom(), 3.0);
  EXPECT_EQ(assigned.getNear(), 5.0);
  EXPECT_EQ(assigned.getMode(), VY_PROJECTION_ORTHO);
  EXPECT_EQ(reports.take(), "");
}

TEST_F(ProjectionTest, BoxProjectionsRefuseNonFinitePlanes) {
  vy_Frustum f(1, 2, 3, 4, 5, 6);
  f.setLeft(kNaN);
  f.setFar(kInf);
  // This setAll is all or nothing: one NaN leaves left at 1, even though its 0 was valid, unlike
  // vy_Perspective::setAll.
  f.setAll(0, 0, 0, 0, kNaN, 0);
  EXPECT_EQ(reports.take(), reportText("vy_Frustum", "setLeft", 1, "Plane Value Error.") +
                                reportText("vy_Frustum", "setFar", 1, "Plane Value Error.") +
                                reportText("vy_Frustum", "setAll", 1, "Plane Value Error."));
  EXPECT_EQ(f.getLeft(), 1.0);
  EXPECT_EQ(f.getNear(), 5.0);
  EXPECT_EQ(f.getFar(), 6.0);
  vy_Ortho o;
  // Negative infinity is refused as well, and the default top of 500 stays.
  o.setTop(-kInf);
  EXPECT_EQ(reports.take(), reportText("vy_Ortho", "setTop", 1, "Plane Value Error."));
  EXPECT_EQ(o.getTop(), 500.0);
}

}  // namespace
