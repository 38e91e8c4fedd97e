// The CPU render of one band of an eye view: the source picture moved into the output
// through the eye's warp matrix, then the eye's floating-window bar painted over it.
//
// Two roads give the same picture. The common case (8-bit pixels, no keystone, no
// rotation) is an axis-aligned scale and shift, done by the DIB engine's bilinear
// sub-pixel copy straight from the source memory (a horizontal mirror through a
// private copy, a vertical one by walking the source rows backwards), wherever the
// engine's 2.14 rectangle and steps hold the picture within half a pixel of the matrix
// over the frame (copy_road_placement.h); every other case, large magnifications
// among them, goes through OpenCV's affine or perspective warp. Output that no source
// pixel reaches is transparent black on both roads.
#pragma once

#include "effect/eye_image.h"

// The adjustments of one render, as the processors hold them: every double parameter
// in single precision.
struct EyeAdjustments {
  float horizontal = 0.0f;
  float vertical = 0.0f;
  float zoom = 0.0f;
  float keystone = 0.0f;
  float rotation = 0.0f;
  int flipHorizontal = 0;  // 0 none, 1 left eye, 2 right eye, 3 both
  int flipVertical = 0;
  bool autoCrop = false;
  float crop = 0.0f;
  float floatingWindowLeft = 0.0f;
  float floatingWindowRight = 0.0f;
};

// Whether a band may go through the DIB engine's copy: an 8-bit source (the output has
// the same depth), and keystone and rotation exactly 0 (a NaN is not 0). It then does
// where the copy holds the picture's placement, else it takes the affine warp.
bool usesSubPixelCopy(const EyeImage& src, const EyeAdjustments& values);

// Renders the picture rows y1..y2-1 (cut to dst's region of definition) of the eye
// `renderView` (0 left, 1 right, any other view: the right eye's matrix and no bar)
// into dst, writing those rows across the whole width and nothing else. Rendering the
// rows of a frame in any number of bands gives the picture of one band over them all.
//
// dst must be usable (checkEyeImage), and so must src when it is not null; both have
// the same depth. A null src clears the rows to transparent black. The source is
// placed by the matrix built for dst's size, its memory row 0 on dst's memory row 0;
// parts of dst that a smaller source leaves bare are transparent black, and so is the
// whole band when the matrix places no picture (eyeMatrixPlacesPicture).
//
// besideOthers: other bands of the frame run at the same time on other threads, so
// the band keeps its work on the calling thread (OpenCV's warps in pieces that OpenCV
// does not split); a band alone lets OpenCV use its thread pool.
//
// Throws std::bad_alloc when the private copy of a mirrored source cannot be made,
// and OpenCV's exceptions from the warps.
void renderEyeBand(const EyeImage& dst, const EyeImage* src, const EyeAdjustments& values, int renderView, int y1,
                   int y2, bool besideOthers = false);
