// Per-eye warp matrices of the stereoscopic adjust effect.
//
// Each eye's geometry is one 3 x 3 matrix of doubles that maps a source pixel
// position to an output pixel position in homogeneous form, in buffer coordinates
// as OpenCV addresses them (x to the right, y growing with the memory row).
// Eye A is view 0 (the left eye), eye B view 1 (the right eye). The builder keeps
// no state and may run on any number of threads at once.
#pragma once

#include <opencv2/core.hpp>

// Builds the matrices of both eyes from the effect's geometry values and returns the
// one of `view` (0: eye A, any other value: eye B). When `otherEye` is not null the
// other eye's matrix is assigned to it. Flip choices: 0 none, 1 eye A, 2 eye B, 3 both.
cv::Mat computeEyeTransforms(double width, double height, int view, int flipHorizontal, int flipVertical,
                             double rotation, double keystone, double zoom, double vertical, double horizontal,
                             double crop, bool autoCrop, cv::Mat* otherEye);

// The same pair as fixed-size matrices, without any heap allocation except inside
// OpenCV's perspective solve (keystone only): eyeA for view 0, eyeB for view 1.
void computeEyeTransformPair(double width, double height, int flipHorizontal, int flipVertical, double rotation,
                             double keystone, double zoom, double vertical, double horizontal, double crop,
                             bool autoCrop, cv::Matx33d& eyeA, cv::Matx33d& eyeB);

// Whether a matrix places a picture at all: every element finite and the matrix
// invertible (its determinant finite and not 0). Values that are not numbers or are
// infinite, and a zoom or crop that shrinks an eye to a point, make matrices that place
// none; every road renders such an eye transparent black (its bar still painted), and
// the automatic crop leaves such an eye out.
bool eyeMatrixPlacesPicture(const cv::Matx33d& m);

// Intersection of segment p1-p2 with segment p3-p4. On a hit writes the point and
// answers true. The point is the exact intersection moved half a unit away from zero
// in each coordinate (the rounding offset of the division is kept on purpose: the
// automatic crop is computed from these points).
bool intersectSegments(cv::Point2d& hit, const cv::Point2d& p1, const cv::Point2d& p2, const cv::Point2d& p3,
                       const cv::Point2d& p4);

// The first edge of quadrilateral q1 q2 q3 q4 (q1-q2, q2-q3, q3-q4, q4-q1, in that
// order) that segment p1-p2 meets; the point is that hit.
bool intersectSegmentWithQuad(cv::Point2d& hit, const cv::Point2d& p1, const cv::Point2d& p2, const cv::Point2d& q1,
                              const cv::Point2d& q2, const cv::Point2d& q3, const cv::Point2d& q4);

// How much an eye must be enlarged about its centre so that the frame corner moves
// out past the picture edge hit on the way from the centre: |corner - hit| divided by
// |corner - centre| - |corner - hit|. A hit that lies as far from the corner as the
// centre does (the picture edge passes through the centre) gives 0: no finite
// magnification about the centre can move that edge.
double autoCropRatio(const cv::Point2d& corner, const cv::Point2d& hit, const cv::Point2d& centre);
