// One band of the CPU render: the DIB engine's sub-pixel copy or an OpenCV warp, then
// the floating-window bar.
//
// Rows. The band is given in picture rows; D's memory rows a..b-1 hold it (memory row
// r is picture row y1 + r). OpenCV sees memory rows in memory order, so the warp
// matrix applies to them as built. The DIB engine sees the same memory as a bottom-up
// DIB whose rectangles count rows from the top of the picture; the copy road therefore
// builds its matrix with the vertical offset negated, which is the same move seen from
// the other end (the offsets, the zoom about the centre, the flips and the crop all
// mirror onto themselves).
#include "effect/eye_band_render.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include <opencv2/core/core_c.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "dib/dib_copy.h"
#include "dib/dib_flags.h"
#include "dib/dib_flip.h"
#include "dib/dib_math.h"
#include "dib/global_block.h"
#include "effect/copy_road_placement.h"
#include "effect/eye_transforms.h"
#include "effect/floating_window.h"
#include "effect/image_adapters.h"

namespace {

// 2.14 rectangles, quality 3: the bilinear sub-pixel scaler.
const DWORD kSubPixelCopyFlags = QVDIB_SUBPIXEL | 3;
// OpenCV's warps split work of this many output pixels or more over its thread pool.
const int kOpenCVSerialPixels = 1 << 16;

// A coordinate in 2.14 fixed point, truncated toward zero.
LONG to14(double v) { return QvClampToLong(std::trunc(v * QV_ONE14)); }

BYTE* memoryRow(const EyeImage& image, int r) {
  return static_cast<BYTE*>(image.data) + (ptrdiff_t)r * (ptrdiff_t)image.rowBytes;
}

size_t pixelRowBytes(const EyeImage& image) {
  return (size_t)image.width() * (size_t)(QvOfxBitDepthToBitCount(image.depth) / 8);
}

void clearRows(const EyeImage& image, int a, int b) {
  const size_t bytes = pixelRowBytes(image);
  for (int r = a; r < b; ++r) std::memset(memoryRow(image, r), 0, bytes);
}

// The eye's matrix: the builder's pair without a heap block, the eye of the render
// view taken (0 the left eye, any other view the right eye).
cv::Matx33d eyeMatrix(const EyeImage& dst, const EyeAdjustments& v, int renderView, double vertical) {
  cv::Matx33d left, right;
  computeEyeTransformPair(dst.width(), dst.height(), v.flipHorizontal, v.flipVertical, (double)v.rotation,
                          (double)v.keystone, (double)v.zoom, vertical, (double)v.horizontal, (double)v.crop,
                          v.autoCrop, left, right);
  return renderView == 0 ? left : right;
}

cv::Point2d mapThrough(const cv::Matx33d& m, double x, double y) {
  const double w = m(2, 0) * x + m(2, 1) * y + m(2, 2);
  return cv::Point2d((m(0, 0) * x + m(0, 1) * y + m(0, 2)) / w, (m(1, 0) * x + m(1, 1) * y + m(1, 2)) / w);
}

// The whole pixels inside a 2.14 rectangle of a band of `rows` rows and `width`
// columns, in the band's own DIB coordinates (rows from its top); empty spans when the
// rectangle covers no pixel whole.
struct Covered {
  LONG left = 0, right = 0, top = 0, bottom = 0;
};
Covered coveredWhole(const RECT& r, LONG width, LONG rows) {
  auto up = [](LONGLONG v) { return (LONG)((v + 16383) >> 14); };
  auto down = [](LONGLONG v) { return (LONG)(v >> 14); };
  Covered c;
  c.left = std::max<LONG>(0, up(r.left));
  c.right = std::min<LONG>(width, down(r.right));
  c.top = std::max<LONG>(0, up(r.top));
  c.bottom = std::min<LONG>(rows, down(r.bottom));
  if (c.right <= c.left || c.bottom <= c.top) c = Covered{};
  return c;
}

// Clears the memory rows a..b-1 to zero bytes outside the covered pixels. Band DIB
// row t is memory row b - 1 - t.
void clearOutside(const EyeImage& image, int a, int b, const Covered& c) {
  const size_t pixelBytes = (size_t)(QvOfxBitDepthToBitCount(image.depth) / 8);
  const size_t rowBytes = (size_t)image.width() * pixelBytes;
  for (int r = a; r < b; ++r) {
    const LONG t = b - 1 - r;
    BYTE* row = memoryRow(image, r);
    if (t < c.top || t >= c.bottom) {
      std::memset(row, 0, rowBytes);
      continue;
    }
    std::memset(row, 0, (size_t)c.left * pixelBytes);
    std::memset(row + (size_t)c.right * pixelBytes, 0, rowBytes - (size_t)c.right * pixelBytes);
  }
}

// The copy road. The source frame, its memory row 0 on the output's, spans the
// output's DIB rows H - Hs to H; three of its corners through the matrix give the
// destination rectangle, and their order tells whether the eye is mirrored. Answers
// false, having written nothing, where the engine's 2.14 rectangle and steps would not
// hold the picture within half a pixel of the matrix over the frame; the decision
// rests on the frame alone, so every band of it takes the same road.
bool copyBand(const EyeImage& dst, const EyeImage& src, const EyeAdjustments& values, int renderView, int a, int b) {
  BITMAPINFOHEADER dh, sh;
  void *dstBits, *srcBits;
  LONG dstStride, srcStride;
  QvOfxImageToBitmapInfoHeader(dh, dstBits, dstStride, dst);
  QvOfxImageToBitmapInfoHeader(sh, srcBits, srcStride, src);
  const double h = dh.biHeight, ws = sh.biWidth, hs = sh.biHeight;

  const cv::Matx33d m = eyeMatrix(dst, values, renderView, -(double)values.vertical);
  if (!eyeMatrixPlacesPicture(m)) {
    clearRows(dst, a, b);
    return true;
  }
  const cv::Point2d p00 = mapThrough(m, 0, h - hs), p0h = mapThrough(m, 0, h), pwh = mapThrough(m, ws, h);
  const bool mirrorX = p0h.x > pwh.x;
  const bool mirrorY = p00.y > p0h.y;
  double left = p00.x, top = p00.y, right = pwh.x, bottom = pwh.y;
  if (mirrorX) std::swap(left, right);
  if (mirrorY) std::swap(top, bottom);
  if (!copyRoadHoldsPicture(left, top, right, bottom, sh.biWidth, sh.biHeight, dh.biWidth, dh.biHeight)) return false;

  // A horizontal mirror goes through a private copy of the source; a vertical one
  // reads the source rows from the other end.
  const BYTE* from = static_cast<const BYTE*>(srcBits);
  LONG step = srcStride;
  // The copy is a locked block of movable global memory, freed on every way out of the band.
  std::unique_ptr<BYTE, void (*)(void*)> mirror(nullptr, QvDibFreeLocked);
  if (mirrorX) {
    const size_t rowBytes = (size_t)std::abs((long long)srcStride);
    mirror.reset(QvDibAllocLocked(rowBytes * (size_t)sh.biHeight));
    if (!mirror) throw std::bad_alloc();
    for (int r = 0; r < sh.biHeight; ++r)
      std::memcpy(mirror.get() + (size_t)r * rowBytes, memoryRow(src, r), pixelRowBytes(src));
    QvDibFlip(&sh, mirror.get(), nullptr, (LONG)rowBytes, TRUE, FALSE);
    from = mirror.get();
    step = (LONG)rowBytes;
  }
  if (mirrorY) {
    from += (ptrdiff_t)(sh.biHeight - 1) * step;
    step = -step;
  }
  // The band is a DIB of its own rows: its top row is the frame's DIB row H - b.
  BITMAPINFOHEADER band = dh;
  band.biHeight = b - a;
  band.biSizeImage = (DWORD)std::abs((long long)dstStride) * (DWORD)(b - a);
  const double shift = (double)(dh.biHeight - b) * QV_ONE14;
  const RECT rect = {to14(left), QvClampToLong((double)to14(top) - shift), to14(right),
                     QvClampToLong((double)to14(bottom) - shift)};

  // The rows are cleared to transparent black first, except for the pixels that the
  // copy covers whole: it writes those outright, while it blends the pixels it covers
  // in part into what they hold.
  const Covered covered = coveredWhole(rect, dh.biWidth, b - a);
  clearOutside(dst, a, b, covered);
  const HRESULT hr =
      QvDibCopy(&band, memoryRow(dst, a), &rect, dstStride, &sh, from, nullptr, step, kSubPixelCopyFlags, 0.0, 0.0);
  if (FAILED(hr)) clearOutside(dst, a, b, Covered{});
  return true;
}

// An image's memory rows as a matrix over its pixels. OpenCV steps only forward
// through memory, so rows stored top first (negative row bytes) are seen from their
// lowest address: the matrix's rows then run opposite to the memory rows.
cv::Mat matrixOver(const EyeImage& image, bool& reversed) {
  IplImage header;
  QvOfxImageToIplImage(header, image);
  reversed = header.widthStep < 0;
  if (reversed) {
    header.imageData += (ptrdiff_t)(header.height - 1) * header.widthStep;
    header.widthStep = -header.widthStep;
  }
  return cv::cvarrToMat(&header, false);
}

// Index y of a reversed matrix's rows is memory row rows - 1 - y.
cv::Matx33d rowReversal(int rows) { return cv::Matx33d(1, 0, 0, 0, -1, rows - 1.0, 0, 0, 1); }

// The warp road.
void warpBand(const EyeImage& dst, const EyeImage& src, const EyeAdjustments& values, int renderView, int a, int b,
              bool besideOthers) {
  // OpenCV inverts the matrix it is given; one that places no picture would leave it
  // positions that are not numbers, which its warps take for the first source pixel.
  const cv::Matx33d eye = eyeMatrix(dst, values, renderView, (double)values.vertical);
  if (!eyeMatrixPlacesPicture(eye)) {
    clearRows(dst, a, b);
    return;
  }
  bool dstReversed, srcReversed;
  const cv::Mat d = matrixOver(dst, dstReversed);
  const cv::Mat s = matrixOver(src, srcReversed);

  // The matrix maps picture positions, where pixel i covers i to i + 1; OpenCV puts
  // pixel centres on whole numbers. Seen from there the matrix is moved by half a
  // pixel on both sides, so that the warp places the picture exactly where the copy
  // road does: a flip mirrors the frame onto itself instead of a pixel off it.
  const cv::Matx33d toCentres(1, 0, -0.5, 0, 1, -0.5, 0, 0, 1), fromCentres(1, 0, 0.5, 0, 1, 0.5, 0, 0, 1);
  cv::Matx33d m = toCentres * eye * fromCentres;
  if (dstReversed) m = rowReversal(d.rows) * m;
  if (srcReversed) m = m * rowReversal(s.rows);

  // The band's output starts at its first matrix row. A band that runs beside others
  // warps in pieces of fewer than 65536 pixels: OpenCV keeps a warp that small on the
  // calling thread, where a larger one would put its own thread pool to work beside
  // the host's threads (and, since OpenCV runs only one parallel loop at a time, leave
  // the other bands on their own threads anyway).
  const int first = dstReversed ? d.rows - b : a;
  const int rows = b - a;
  const int piece = besideOthers ? std::max(1, (kOpenCVSerialPixels - 1) / std::max(1, d.cols)) : rows;
  const bool affine = values.keystone == 0.0f && values.rotation == 0.0f;
  const cv::Scalar transparent = cv::Scalar::all(0);
  for (int top = first; top < first + rows; top += piece) {
    cv::Matx33d shifted = m;
    for (int j = 0; j < 3; ++j) shifted(1, j) -= top * m(2, j);
    cv::Mat part = d.rowRange(top, std::min(top + piece, first + rows));
    if (affine) {
      const cv::Matx23d a2(shifted(0, 0), shifted(0, 1), shifted(0, 2), shifted(1, 0), shifted(1, 1), shifted(1, 2));
      cv::warpAffine(s, part, a2, part.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, transparent);
    } else {
      cv::warpPerspective(s, part, shifted, part.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, transparent);
    }
  }
}

}  // namespace

bool usesSubPixelCopy(const EyeImage& src, const EyeAdjustments& values) {
  return values.keystone == 0.0f && values.rotation == 0.0f && QvOfxBitDepthToBitCount(src.depth) == 32;
}

void renderEyeBand(const EyeImage& dst, const EyeImage* src, const EyeAdjustments& values, int renderView, int y1,
                   int y2, bool besideOthers) {
  const int h = dst.height();
  const int a = (int)std::clamp<long long>((long long)y1 - dst.rod.y1, 0, h);
  const int b = (int)std::clamp<long long>((long long)y2 - dst.rod.y1, 0, h);
  if (a >= b) return;
  if (!src) {
    clearRows(dst, a, b);
    return;
  }
  if (!usesSubPixelCopy(*src, values) || !copyBand(dst, *src, values, renderView, a, b))
    warpBand(dst, *src, values, renderView, a, b, besideOthers);

  BITMAPINFOHEADER header;
  void* bits;
  LONG rowBytes;
  QvOfxImageToBitmapInfoHeader(header, bits, rowBytes, dst);
  paintFloatingWindowRows(header, bits, rowBytes, renderView, values.floatingWindowLeft, values.floatingWindowRight, a,
                          b);
}
