// Per-eye warp matrices: offsets, zoom, keystone and rotation split in opposite
// halves between the eyes, the flips, and the final magnification about the centre
// (manual crop, or automatic crop from the frame corners left bare by the warp).
//
// Every step multiplies the matrix on the right (M <- M * X), so a later step acts on
// the source coordinates before the earlier ones. The products are fixed-size 3 x 3
// products computed in this file (each element summed over k = 0, 1, 2 in order), so
// the optimiser can call the builder 1600 times per iteration without heap traffic
// and every machine gets the same bits.
#include "effect/eye_transforms.h"

#include <cmath>

#include <opencv2/imgproc.hpp>

namespace {

using Mat3 = cv::Matx33d;

// a * b, each element summed over k = 0, 1, 2 in that order.
inline Mat3 operator*(const Mat3& a, const Mat3& b) {
  Mat3 p;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) p(i, j) = a(i, 0) * b(0, j) + a(i, 1) * b(1, j) + a(i, 2) * b(2, j);
  return p;
}

Mat3 translation(double tx, double ty) { return Mat3(1, 0, tx, 0, 1, ty, 0, 0, 1); }

Mat3 scaling(double s) { return Mat3(s, 0, 0, 0, s, 0, 0, 0, 1); }

Mat3 rotationBy(double a) {
  const double c = std::cos(a), s = std::sin(a);
  return Mat3(c, -s, 0, s, c, 0, 0, 0, 1);
}

// X about the picture centre: T(w/2, h/2) * X * T(-w/2, -h/2).
Mat3 aboutCentre(const Mat3& x, double width, double height) {
  return translation(width * 0.5, height * 0.5) * x * translation(width * -0.5, height * -0.5);
}

// The perspective map that takes the frame corners (0,0), (w,0), (0,h), (w,h) onto
// (0,d), (w,-d), (0,h-d), (w,h+d): for d > 0 the edge at x = 0 shrinks and the edge at
// x = w grows, both about the middle row. Eye A takes d, eye B -d.
Mat3 keystoneMap(double width, double height, double d) {
  const cv::Point2f source[4] = {cv::Point2f(0.0f, 0.0f), cv::Point2f(float(width), 0.0f),
                                 cv::Point2f(0.0f, float(height)), cv::Point2f(float(width), float(height))};
  const cv::Point2f target[4] = {cv::Point2f(0.0f, float(d)), cv::Point2f(float(width), float(-d)),
                                 cv::Point2f(0.0f, float(height - d)), cv::Point2f(float(width), float(height + d))};
  const cv::Mat k = cv::getPerspectiveTransform(source, target);
  return Mat3(k.ptr<double>());
}

// A point that the perspective divide sends to infinity has no position: it comes back
// as not a number, which meets no segment.
cv::Point2d mapPoint(const Mat3& m, const cv::Point2d& p) {
  const double w = m(2, 0) * p.x + m(2, 1) * p.y + m(2, 2);
  if (w == 0) return cv::Point2d(std::nan(""), std::nan(""));
  return cv::Point2d((m(0, 0) * p.x + m(0, 1) * p.y + m(0, 2)) / w, (m(1, 0) * p.x + m(1, 1) * p.y + m(1, 2)) / w);
}

double distance(const cv::Point2d& a, const cv::Point2d& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

// The largest ratio over the four frame corners (K00, K10, K11, K01) for one eye.
double largestCropRatio(const Mat3& eye, const cv::Point2d& centre, const cv::Point2d corners[4]) {
  // corners[] is K00, K10, K11, K01: the mapped quadrilateral follows the same order.
  cv::Point2d quad[4];
  for (int i = 0; i < 4; ++i) quad[i] = mapPoint(eye, corners[i]);
  double largest = 0.0;
  for (int i = 0; i < 4; ++i) {
    cv::Point2d hit;
    double ratio = 0.0;
    if (intersectSegmentWithQuad(hit, centre, corners[i], quad[0], quad[1], quad[2], quad[3]))
      ratio = autoCropRatio(corners[i], hit, centre);
    if (i == 0 || ratio > largest) largest = ratio;
  }
  return largest;
}

}  // namespace

bool eyeMatrixPlacesPicture(const Mat3& m) {
  for (int i = 0; i < 9; ++i)
    if (!std::isfinite(m.val[i])) return false;
  const double det = cv::determinant(m);
  return std::isfinite(det) && det != 0;
}

bool intersectSegments(cv::Point2d& hit, const cv::Point2d& p1, const cv::Point2d& p2, const cv::Point2d& p3,
                       const cv::Point2d& p4) {
  const double a1 = p2.y - p1.y, b1 = p1.x - p2.x, c1 = p2.x * p1.y - p1.x * p2.y;
  const double r3 = a1 * p3.x + b1 * p3.y + c1, r4 = a1 * p4.x + b1 * p4.y + c1;
  if (r3 != 0 && r4 != 0 && (r3 > 0) == (r4 > 0)) return false;

  const double a2 = p4.y - p3.y, b2 = p3.x - p4.x, c2 = p4.x * p3.y - p3.x * p4.y;
  const double r1 = a2 * p1.x + b2 * p1.y + c2, r2 = a2 * p2.x + b2 * p2.y + c2;
  if (r1 != 0 && r2 != 0 && (r1 > 0) == (r2 > 0)) return false;

  const double denom = a1 * b2 - a2 * b1;
  if (denom == 0) return false;  // parallel or collinear
  const double offset = denom < 0 ? denom * -0.5 : denom * 0.5;

  double num = b1 * c2 - b2 * c1;
  const double x = num < 0 ? (num - offset) / denom : (num + offset) / denom;
  num = a2 * c1 - a1 * c2;
  const double y = num < 0 ? (num - offset) / denom : (num + offset) / denom;
  hit = cv::Point2d(x, y);
  return true;
}

bool intersectSegmentWithQuad(cv::Point2d& hit, const cv::Point2d& p1, const cv::Point2d& p2, const cv::Point2d& q1,
                              const cv::Point2d& q2, const cv::Point2d& q3, const cv::Point2d& q4) {
  return intersectSegments(hit, p1, p2, q1, q2) || intersectSegments(hit, p1, p2, q2, q3) ||
         intersectSegments(hit, p1, p2, q3, q4) || intersectSegments(hit, p1, p2, q4, q1);
}

double autoCropRatio(const cv::Point2d& corner, const cv::Point2d& hit, const cv::Point2d& centre) {
  const double toHit = distance(corner, hit);
  const double rest = distance(corner, centre) - toHit;
  // The division would give an infinite (or, for a hit on the corner itself, an
  // undefined) magnification that turns the whole matrix into infinities and NaNs.
  if (rest == 0) return 0.0;
  return toHit / rest;
}

void computeEyeTransformPair(double width, double height, int flipHorizontal, int flipVertical, double rotation,
                             double keystone, double zoom, double vertical, double horizontal, double crop,
                             bool autoCrop, Mat3& a, Mat3& b) {
  a = Mat3::eye();
  b = Mat3::eye();

  if (horizontal != 0) {
    a = a * translation(-0.5 * horizontal * width, 0);
    b = b * translation(0.5 * horizontal * width, 0);
  }
  if (vertical != 0) {
    a = a * translation(0, 0.5 * vertical * height);
    b = b * translation(0, -0.5 * vertical * height);
  }
  if (zoom != 0) {
    a = a * aboutCentre(scaling(1 - zoom * 0.5), width, height);
    b = b * aboutCentre(scaling(1 + zoom * 0.5), width, height);
  }
  if (keystone != 0) {
    const double d = 0.5 * keystone * height;
    a = a * keystoneMap(width, height, d);
    b = b * keystoneMap(width, height, -d);
  }
  if (rotation != 0) {
    // The divisor 365 and the truncated constant are this effect's angle scale.
    const double angle = rotation / -365.0 * 3.141592654;
    a = a * aboutCentre(rotationBy(angle), width, height);
    b = b * aboutCentre(rotationBy(-angle), width, height);
  }

  const Mat3 mirrorX(-1, 0, width, 0, 1, 0, 0, 0, 1);
  const Mat3 mirrorY(1, 0, 0, 0, -1, height, 0, 0, 1);
  if (flipHorizontal == 1 || flipHorizontal == 3) a = a * mirrorX;
  if (flipVertical == 1 || flipVertical == 3) a = a * mirrorY;
  if (flipHorizontal == 2 || flipHorizontal == 3) b = b * mirrorX;
  if (flipVertical == 2 || flipVertical == 3) b = b * mirrorY;

  if (crop == 0 && !autoCrop) return;

  // An eye that places no picture has no inverse to find its centre with and no edges
  // to crop: it stays without a picture (a product with it places none either), and
  // the automatic crop comes from the other eye alone.
  const bool placesA = eyeMatrixPlacesPicture(a), placesB = eyeMatrixPlacesPicture(b);
  const cv::Point2d centre(width * 0.5, height * 0.5);
  const cv::Point2d centreA = placesA ? mapPoint(a.inv(cv::DECOMP_LU), centre) : centre;
  const cv::Point2d centreB = placesB ? mapPoint(b.inv(cv::DECOMP_LU), centre) : centre;
  double m = crop;
  if (autoCrop) {
    const cv::Point2d corners[4] = {cv::Point2d(0, 0), cv::Point2d(width, 0), cv::Point2d(width, height),
                                    cv::Point2d(0, height)};
    const double ratioA = placesA ? largestCropRatio(a, centreA, corners) : 0.0;
    const double ratioB = placesB ? largestCropRatio(b, centreB, corners) : 0.0;
    m = ratioB > ratioA ? ratioB : ratioA;
    m = m * (1 + std::fabs(1.4 * keystone));
  }
  a = a * translation(centreA.x, centreA.y) * scaling(1 + m) * translation(-centreA.x, -centreA.y);
  b = b * translation(centreB.x, centreB.y) * scaling(1 + m) * translation(-centreB.x, -centreB.y);
}

cv::Mat computeEyeTransforms(double width, double height, int view, int flipHorizontal, int flipVertical,
                             double rotation, double keystone, double zoom, double vertical, double horizontal,
                             double crop, bool autoCrop, cv::Mat* otherEye) {
  Mat3 a, b;
  computeEyeTransformPair(width, height, flipHorizontal, flipVertical, rotation, keystone, zoom, vertical, horizontal,
                          crop, autoCrop, a, b);
  if (otherEye) *otherEye = cv::Mat(view == 0 ? b : a, true);
  return cv::Mat(view == 0 ? a : b, true);
}
