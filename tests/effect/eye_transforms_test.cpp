// Warp matrices of both eyes: each adjustment on its own, the flips, the affine
// bottom row, manual and automatic crop, and which eye comes back where.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "effect/eye_transforms.h"

namespace {

using Mat3 = cv::Matx33d;

// Both eyes for one set of values: A (view 0) and B (view 1).
struct Eyes {
  Mat3 a, b;
};

struct Values {
  double width = 1920, height = 1080;
  int flipHorizontal = 0, flipVertical = 0;
  double rotation = 0, keystone = 0, zoom = 0, vertical = 0, horizontal = 0, crop = 0;
  bool autoCrop = false;
};

Eyes build(const Values& v) {
  cv::Mat other;
  const cv::Mat a = computeEyeTransforms(v.width, v.height, 0, v.flipHorizontal, v.flipVertical, v.rotation, v.keystone,
                                         v.zoom, v.vertical, v.horizontal, v.crop, v.autoCrop, &other);
  EXPECT_EQ(a.type(), CV_64F);
  EXPECT_EQ(a.rows, 3);
  EXPECT_EQ(a.cols, 3);
  EXPECT_EQ(other.type(), CV_64F);
  return Eyes{Mat3(a.ptr<double>()), Mat3(other.ptr<double>())};
}

std::string text(const Mat3& m) {
  std::string s;
  for (int i = 0; i < 9; ++i) s += std::to_string(m.val[i]) + (i % 3 == 2 ? "; " : ", ");
  return s;
}

void expectExact(const Mat3& actual, const Mat3& expected, const char* what) {
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(actual.val[i], expected.val[i]) << what << " element " << i << ": " << text(actual);
}

void expectNear(const Mat3& actual, const Mat3& expected, double tolerance, const char* what) {
  for (int i = 0; i < 9; ++i)
    EXPECT_NEAR(actual.val[i], expected.val[i], tolerance) << what << " element " << i << ": " << text(actual);
}

Mat3 translation(double tx, double ty) { return Mat3(1, 0, tx, 0, 1, ty, 0, 0, 1); }

// Uniform scale s about (cx, cy).
Mat3 scaleAbout(double s, double cx, double cy) { return Mat3(s, 0, cx - s * cx, 0, s, cy - s * cy, 0, 0, 1); }

cv::Point2d mapPoint(const Mat3& m, cv::Point2d p) {
  const double w = m(2, 0) * p.x + m(2, 1) * p.y + m(2, 2);
  return {(m(0, 0) * p.x + m(0, 1) * p.y + m(0, 2)) / w, (m(1, 0) * p.x + m(1, 1) * p.y + m(1, 2)) / w};
}

}  // namespace

TEST(EyeTransforms, NoAdjustmentGivesIdentityForBothEyes) {
  const Eyes eyes = build(Values{});
  expectExact(eyes.a, Mat3::eye(), "eye A");
  expectExact(eyes.b, Mat3::eye(), "eye B");
}

TEST(EyeTransforms, OffsetsSplitInOppositeHalves) {
  Values horizontal;
  horizontal.horizontal = 0.1;
  Eyes eyes = build(horizontal);
  expectExact(eyes.a, translation(-96, 0), "horizontal, eye A");
  expectExact(eyes.b, translation(96, 0), "horizontal, eye B");

  Values vertical;
  vertical.vertical = 0.1;
  eyes = build(vertical);
  expectExact(eyes.a, translation(0, 54), "vertical, eye A");
  expectExact(eyes.b, translation(0, -54), "vertical, eye B");
}

TEST(EyeTransforms, ZoomScalesEachEyeAboutTheCentre) {
  Values v;
  v.zoom = 0.2;
  const Eyes eyes = build(v);
  expectNear(eyes.a, scaleAbout(0.9, 960, 540), 1e-12, "eye A");
  expectNear(eyes.b, scaleAbout(1.1, 960, 540), 1e-12, "eye B");
}

TEST(EyeTransforms, RotationUsesTheDivisor365AndTheTruncatedPi) {
  Values v;
  v.rotation = 36.5;
  const Eyes eyes = build(v);
  // 36.5 / -365 is -0.1; the angle is scaled by 3.141592654, not by full-precision pi
  // (which would move the sine by about 4e-11, far more than one unit in the last place).
  const double angle = -0.1 * 3.141592654;
  EXPECT_EQ(eyes.a(0, 0), std::cos(angle));
  EXPECT_EQ(eyes.a(1, 0), std::sin(angle));
  EXPECT_EQ(eyes.a(0, 1), -std::sin(angle));
  EXPECT_EQ(eyes.b(0, 0), std::cos(-angle));
  EXPECT_EQ(eyes.b(1, 0), std::sin(-angle));
  EXPECT_NE(eyes.a(1, 0), std::sin(-0.1 * M_PI));
  // About the centre: the centre stays where it is.
  for (const Mat3& m : {eyes.a, eyes.b}) {
    const cv::Point2d c = mapPoint(m, {960, 540});
    EXPECT_NEAR(c.x, 960, 1e-9);
    EXPECT_NEAR(c.y, 540, 1e-9);
  }
}

TEST(EyeTransforms, FlipChoicesMirrorTheirEyes) {
  const Mat3 mirrorX(-1, 0, 1920, 0, 1, 0, 0, 0, 1);
  const Mat3 mirrorY(1, 0, 0, 0, -1, 1080, 0, 0, 1);
  const Mat3 identity = Mat3::eye();
  struct Case {
    int choice;
    bool eyeA, eyeB;
  };
  for (const Case c : {Case{0, false, false}, Case{1, true, false}, Case{2, false, true}, Case{3, true, true}}) {
    SCOPED_TRACE("choice " + std::to_string(c.choice));
    Values h;
    h.flipHorizontal = c.choice;
    Eyes eyes = build(h);
    expectExact(eyes.a, c.eyeA ? mirrorX : identity, "horizontal, eye A");
    expectExact(eyes.b, c.eyeB ? mirrorX : identity, "horizontal, eye B");

    Values v;
    v.flipVertical = c.choice;
    eyes = build(v);
    expectExact(eyes.a, c.eyeA ? mirrorY : identity, "vertical, eye A");
    expectExact(eyes.b, c.eyeB ? mirrorY : identity, "vertical, eye B");
  }
  Values both;
  both.flipHorizontal = 1;
  both.flipVertical = 1;
  expectExact(build(both).a, Mat3(-1, 0, 1920, 0, -1, 1080, 0, 0, 1), "both flips, eye A");
}

TEST(EyeTransforms, KeystoneShortensOneEdgeAndLengthensTheOther) {
  Values v;
  v.keystone = 0.1;  // d = 54 at 1080 rows
  const Eyes eyes = build(v);
  const cv::Point2d corners[4] = {{0, 0}, {1920, 0}, {0, 1080}, {1920, 1080}};
  const cv::Point2d targetA[4] = {{0, 54}, {1920, -54}, {0, 1026}, {1920, 1134}};
  const cv::Point2d targetB[4] = {{0, -54}, {1920, 54}, {0, 1134}, {1920, 1026}};
  for (int i = 0; i < 4; ++i) {
    const cv::Point2d pa = mapPoint(eyes.a, corners[i]), pb = mapPoint(eyes.b, corners[i]);
    EXPECT_NEAR(pa.x, targetA[i].x, 1e-6) << "corner " << i;
    EXPECT_NEAR(pa.y, targetA[i].y, 1e-6) << "corner " << i;
    EXPECT_NEAR(pb.x, targetB[i].x, 1e-6) << "corner " << i;
    EXPECT_NEAR(pb.y, targetB[i].y, 1e-6) << "corner " << i;
  }
  EXPECT_NE(eyes.a(2, 0), 0.0);
  EXPECT_NE(eyes.b(2, 0), 0.0);
}

TEST(EyeTransforms, BottomRowStaysAffineExactlyWhenKeystoneIsZero) {
  struct Case {
    const char* name;
    double keystone;
    bool autoCrop;
    double crop;
  };
  for (const Case c :
       {Case{"no keystone", 0.0, false, 0.0}, Case{"manual crop", 0.0, false, 0.2}, Case{"auto crop", 0.0, true, 0.0},
        Case{"keystone", 0.05, false, 0.0}, Case{"keystone, auto crop", -0.05, true, 0.0}}) {
    SCOPED_TRACE(c.name);
    Values v;
    v.horizontal = 0.03;
    v.vertical = -0.02;
    v.zoom = 0.07;
    v.rotation = 5.5;
    v.flipHorizontal = 3;
    v.flipVertical = 2;
    v.keystone = c.keystone;
    v.autoCrop = c.autoCrop;
    v.crop = c.crop;
    const Eyes eyes = build(v);
    for (const Mat3& m : {eyes.a, eyes.b}) {
      const bool affine = m(2, 0) == 0.0 && m(2, 1) == 0.0 && m(2, 2) == 1.0;
      EXPECT_EQ(affine, c.keystone == 0.0) << text(m);
    }
  }
}

TEST(EyeTransforms, ManualCropEnlargesBothEyesAboutTheOutputCentre) {
  Values v;
  v.crop = 0.1;
  Eyes eyes = build(v);
  expectNear(eyes.a, scaleAbout(1.1, 960, 540), 1e-12, "eye A");
  expectNear(eyes.b, scaleAbout(1.1, 960, 540), 1e-12, "eye B");

  // With an offset the magnification is about the point that lands on the output
  // centre, so the output centre keeps its source point.
  v.vertical = 0.1;
  eyes = build(v);
  expectNear(eyes.a, scaleAbout(1.1, 960, 540) * translation(0, 54), 1e-9, "offset, eye A");
  expectNear(eyes.b, scaleAbout(1.1, 960, 540) * translation(0, -54), 1e-9, "offset, eye B");
}

TEST(EyeTransforms, AutoCropWithoutAdjustmentsFindsTheHalfUnitAtEachCorner) {
  Values v;
  v.autoCrop = true;
  const Eyes eyes = build(v);
  // Each ray from the centre meets its quadrilateral at the frame corner, moved half a
  // unit away from zero in x and in y: |K - X| = sqrt(0.5).
  const double halfDiagonal = std::hypot(960.0, 540.0);
  const double m = std::sqrt(0.5) / (halfDiagonal - std::sqrt(0.5));
  EXPECT_NEAR(m, 6.42388e-4, 1e-9);  // a few ten-thousandths
  expectNear(eyes.a, scaleAbout(1 + m, 960, 540), 1e-12, "eye A");
  expectNear(eyes.b, scaleAbout(1 + m, 960, 540), 1e-12, "eye B");

  // The manual crop value is then ignored.
  v.crop = 0.3;
  const Eyes withCrop = build(v);
  expectExact(withCrop.a, eyes.a, "eye A");
  expectExact(withCrop.b, eyes.b, "eye B");
}

TEST(EyeTransforms, AutoCropKeepsTheMatricesWhenNoRayMeetsThePicture) {
  // Offsets this large move each eye's picture wholly off the frame, so no ray from
  // the centre to a corner crosses it: the magnification is exactly 1, also with
  // keystone.
  for (const double keystone : {0.0, 0.1}) {
    SCOPED_TRACE("keystone " + std::to_string(keystone));
    Values v;
    v.horizontal = 3;
    v.keystone = keystone;
    const Eyes plain = build(v);
    v.autoCrop = true;
    const Eyes cropped = build(v);
    expectExact(cropped.a, plain.a, "eye A");
    expectExact(cropped.b, plain.b, "eye B");
  }
}

TEST(EyeTransforms, AutoCropOfOnePixelStaysFinite) {
  // At 1 x 1 the half-unit hit of the corner rays falls exactly on the centre, and the
  // ratio's denominator is 0: those rays do not count, instead of making the
  // magnification infinite.
  Values v;
  v.width = 1;
  v.height = 1;
  v.autoCrop = true;
  const Eyes eyes = build(v);
  expectExact(eyes.a, Mat3::eye(), "eye A");
  expectExact(eyes.b, Mat3::eye(), "eye B");
}

TEST(EyeTransforms, ViewSelectsTheReturnedEyeAndOtherEyeGetsTheRest) {
  Values v;
  v.horizontal = 0.1;
  cv::Mat other;
  struct Case {
    int view;
    double returned, otherX;
  };
  for (const Case c : {Case{0, -96, 96}, Case{1, 96, -96}, Case{2, 96, -96}}) {
    SCOPED_TRACE("view " + std::to_string(c.view));
    const cv::Mat m = computeEyeTransforms(1920, 1080, c.view, 0, 0, 0, 0, 0, 0, 0.1, 0, false, &other);
    EXPECT_EQ(m.at<double>(0, 2), c.returned);
    EXPECT_EQ(other.at<double>(0, 2), c.otherX);
  }
  // Without otherEye only the selected eye is built into the result.
  const cv::Mat alone = computeEyeTransforms(1920, 1080, 1, 0, 0, 0, 0, 0, 0, 0.1, 0, false, nullptr);
  EXPECT_EQ(alone.at<double>(0, 2), 96);
}

TEST(EyeTransforms, AMatrixPlacesAPictureWhenFiniteAndInvertible) {
  const double nan = std::nan(""), inf = INFINITY;
  struct Case {
    const char* name;
    Mat3 m;
    bool places;
  } cases[] = {
      {"identity", Mat3::eye(), true},
      {"a mirror", Mat3(-1, 0, 1920, 0, 1, 0, 0, 0, 1), true},
      {"a tiny scale", scaleAbout(1e-6, 960, 540), true},
      {"a huge finite scale", scaleAbout(1e30, 960, 540), true},
      {"a perspective map", Mat3(1, 0.1, 0, 0, 1, 0, 1e-4, 0, 1), true},
      {"scale 0: a point", scaleAbout(0, 960, 540), false},
      {"one column collapsed: a line", Mat3(0, 0, 5, 0, 1, 0, 0, 0, 1), false},
      {"a NaN offset", translation(nan, 0), false},
      {"an infinite offset", translation(0, -inf), false},
      {"an infinite scale", scaleAbout(inf, 960, 540), false},
      {"a determinant beyond the double range", scaleAbout(1e200, 960, 540), false},
  };
  for (const Case& c : cases) EXPECT_EQ(eyeMatrixPlacesPicture(c.m), c.places) << c.name;
}

TEST(EyeTransforms, EyesWithoutAPictureStayWithoutOneAndAutoCropLeavesThemOut) {
  const double nan = std::nan(""), inf = INFINITY;
  struct Case {
    const char* name;
    Values v;
    bool placesA, placesB;
  };
  auto values = [](double horizontal, double vertical, double zoom, double crop, bool autoCrop) {
    Values v;
    v.horizontal = horizontal;
    v.vertical = vertical;
    v.zoom = zoom;
    v.crop = crop;
    v.autoCrop = autoCrop;
    return v;
  };
  const Case cases[] = {
      {"Horizontal NaN", values(nan, 0, 0, 0, true), false, false},
      {"Vertical infinite", values(0, inf, 0, 0, true), false, false},
      {"Zoom infinite", values(0, 0, inf, 0, true), false, false},
      {"Zoom 2, AutoCrop off", values(0, 0, 2, 0, false), false, true},
      {"Zoom 2, AutoCrop on", values(0, 0, 2, 0, true), false, true},
      {"Zoom -2 with an offset, AutoCrop on", values(0.1, 0, -2, 0, true), true, false},
      {"Crop -1", values(0, 0, 0, -1, false), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Eyes eyes = build(c.v);
    EXPECT_EQ(eyeMatrixPlacesPicture(eyes.a), c.placesA) << text(eyes.a);
    EXPECT_EQ(eyeMatrixPlacesPicture(eyes.b), c.placesB) << text(eyes.b);
  }

  // The eye with a picture is cropped by its own ratio: Zoom 2 leaves eye B scaled by
  // 2, which covers the frame, so AutoCrop adds nothing to it.
  expectExact(build(values(0, 0, 2, 0, true)).b, build(values(0, 0, 2, 0, false)).b, "eye B of Zoom 2");
}

TEST(IntersectSegments, HitIsMovedHalfAUnitAwayFromZero) {
  struct Case {
    const char* name;
    cv::Point2d p1, p2, p3, p4;
    bool hits;
    cv::Point2d hit;
  };
  const Case cases[] = {
      {"crossing at (2, 3)", {0, 3}, {4, 3}, {2, 0}, {2, 6}, true, {2.5, 3.5}},
      {"crossing at (-2, -3)", {-4, -3}, {0, -3}, {-2, -6}, {-2, 0}, true, {-2.5, -3.5}},
      // A zero numerator moves by the sign of the denominator.
      {"crossing at the origin, positive denominator", {0.5, 0.5}, {0, 0}, {0, 0}, {1, 0}, true, {0.5, 0.5}},
      {"crossing at the origin, negative denominator", {0, 0}, {1, 0}, {0.5, 0.5}, {0, 0}, true, {-0.5, -0.5}},
      {"touching at an end point", {0, 0}, {2, 2}, {2, 2}, {4, 0}, true, {2.5, 2.5}},
      {"both ends on one side", {0, 0}, {4, 0}, {1, 1}, {3, 2}, false, {}},
      {"lines cross beyond the segments", {0, 0}, {1, 0}, {3, -1}, {3, 1}, false, {}},
      {"parallel", {0, 0}, {4, 0}, {0, 1}, {4, 1}, false, {}},
      {"collinear and overlapping", {0, 0}, {4, 0}, {2, 0}, {6, 0}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cv::Point2d hit(-7, -7);
    EXPECT_EQ(intersectSegments(hit, c.p1, c.p2, c.p3, c.p4), c.hits);
    if (c.hits) {
      EXPECT_EQ(hit.x, c.hit.x);
      EXPECT_EQ(hit.y, c.hit.y);
    } else {
      EXPECT_EQ(hit, cv::Point2d(-7, -7));
    }
  }
}

TEST(IntersectSegments, QuadEdgesAreTriedInOrder) {
  // A square from (0,0) to (10,10); the segment from (5,5) to (20,5) leaves it through
  // the edge q2-q3 (x = 10); one through the whole square crosses q2-q3 and q4-q1 and
  // the first in order wins.
  const cv::Point2d q1(0, 0), q2(10, 0), q3(10, 10), q4(0, 10);
  cv::Point2d hit;
  ASSERT_TRUE(intersectSegmentWithQuad(hit, {5, 4}, {20, 4}, q1, q2, q3, q4));
  EXPECT_EQ(hit, cv::Point2d(10.5, 4.5));
  ASSERT_TRUE(intersectSegmentWithQuad(hit, {-5, 4}, {20, 4}, q1, q2, q3, q4));
  EXPECT_EQ(hit, cv::Point2d(10.5, 4.5));
  ASSERT_TRUE(intersectSegmentWithQuad(hit, {5, 4}, {5, -20}, q1, q2, q3, q4));
  EXPECT_EQ(hit.y, 0.5);  // numerator 0: moved by the denominator's sign
  EXPECT_FALSE(intersectSegmentWithQuad(hit, {2, 2}, {8, 8}, q1, q2, q3, q4));
}

TEST(AutoCropRatio, DividesTheRemainingDistanceAndRefusesAZeroDivisor) {
  // Corner (0,0), centre (3,4): |K - CE| = 5.
  EXPECT_EQ(autoCropRatio({0, 0}, {1, 0}, {3, 4}), 0.25);
  EXPECT_EQ(autoCropRatio({0, 0}, {0, 5}, {3, 4}), 0.0);  // as far as the centre: no division
  EXPECT_EQ(autoCropRatio({0, 0}, {0, 0}, {0, 0}), 0.0);  // 0 / 0
  EXPECT_EQ(autoCropRatio({0, 0}, {0, 0}, {3, 4}), 0.0);  // hit on the corner
}
