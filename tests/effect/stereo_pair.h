// The sample stereo pair for the alignment tests, as the host would hand it over:
// four 8-bit channels a pixel, rows in memory order with the picture's bottom row
// first. The pair is rectified, so the true correction is zero; a test warps the
// right view by the inverse of the correction that the effect's warp matrices apply
// for known settings, and Auto Align must find those settings again.
#pragma once

#include <stdexcept>
#include <string>

#include <opencv2/core/types_c.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "effect/eye_transforms.h"
#include "tools/png_io.h"

namespace stereotest {

struct Settings {
  double vertical = 0.0, zoom = 0.0, keystone = 0.0, rotation = 0.0;
};

// A PNG file of the test data as an 8-bit RGBA matrix in memory-row order (the file's
// bottom row first); throws when it cannot be read.
inline cv::Mat loadView(const std::string& name) {
  s3d::PngImage png;
  std::string why;
  const std::string path = std::string(QV_TEST_DATA_DIR) + "/" + name;
  if (!s3d::readPng(path, png, why) || png.bitDepth != 8) throw std::runtime_error(path + ": " + why);
  const cv::Mat samples(png.height, png.width, CV_16UC4, png.rgba.data());
  cv::Mat topFirst, memoryOrder;
  samples.convertTo(topFirst, CV_8U);
  cv::flip(topFirst, memoryOrder, 0);
  return memoryOrder;
}

inline cv::Mat leftView() { return loadView("aloe-left.png"); }
inline cv::Mat rightView() { return loadView("aloe-right.png"); }

// The two views, read once per program.
inline const cv::Mat& sampleLeft() {
  static const cv::Mat view = leftView();
  return view;
}
inline const cv::Mat& sampleRight() {
  static const cv::Mat view = rightView();
  return view;
}

// The right view as it must be for `s` to align it with the left one: the effect maps
// the left view through eye A and the right view through eye B, so the right view is
// warped by B^-1 * A first (edges replicated, bilinear).
inline cv::Mat misalignedRightView(const cv::Mat& right, const Settings& s) {
  cv::Mat eyeA;
  const cv::Mat eyeB = computeEyeTransforms(right.cols, right.rows, 1, 0, 0, s.rotation, s.keystone, s.zoom, s.vertical,
                                            0, 0, false, &eyeA);
  const cv::Mat warp = eyeB.inv(cv::DECOMP_LU) * eyeA;
  cv::Mat out;
  cv::warpPerspective(right, out, warp, right.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
  return out;
}

// An image header over a matrix's pixels, as the effect's adapter makes one over an
// OFX image (four channels, 8-bit or float, signed row bytes).
inline IplImage header(const cv::Mat& m) {
  IplImage h = cvIplImage();
  h.nChannels = m.channels();
  h.depth = m.depth() == CV_32F ? IPL_DEPTH_32F : m.depth() == CV_8U ? IPL_DEPTH_8U : 0;
  h.width = m.cols;
  h.height = m.rows;
  h.imageData = reinterpret_cast<char*>(const_cast<uchar*>(m.data));
  h.imageDataOrigin = h.imageData;
  h.widthStep = int(m.step[0]);
  h.imageSize = int(m.step[0] * m.rows);
  return h;
}

}  // namespace stereotest
