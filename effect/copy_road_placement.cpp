// The DIB engine's bilinear walk along one axis, as its scaler forms it from the 2.14
// rectangle (the preparation of the sub-pixel record and the walk of the picture), set
// against the matrix's exact positions.
#include "effect/copy_road_placement.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

#include "dib/dib_flags.h"

namespace {

const double kOne14 = QV_ONE14;

int64_t floor14(int64_t v) { return v >= 0 ? v / QV_ONE14 : -((-v + QV_ONE14 - 1) / QV_ONE14); }
int64_t ceil14(int64_t v) { return (((v - 1) | (QV_ONE14 - 1)) + 1) / QV_ONE14; }
int64_t truncated(double v) { return (int64_t)std::trunc(v); }

// The engine's interpolation step from a mapped source extent over a destination extent:
// the first and last destination pixels sample the first and last source pixels.
// -1 for a step beyond the engine's 32 bits.
int64_t interpolationStep(int64_t mapped, int64_t destination) {
  if (destination < 2 * QV_ONE14) return 0;
  const int64_t step = truncated((double)(mapped - QV_ONE14) * kOne14 / (double)(destination - QV_ONE14));
  if (step > INT32_MAX) return -1;
  return std::max<int64_t>(0, step);
}

// The step between neighbouring pixels of the picture as the engine walks it: over the
// whole picture when the destination image holds it (`whole`), else over the picture
// as if uncut, from the source extent that its area step maps back. -1 when the engine
// would draw nothing or its step does not fit.
int64_t walkStep(int64_t source14, int64_t lo14, int64_t hi14, bool whole) {
  const int64_t dw = hi14 - lo14;
  const double area = std::trunc((double)source14 * kOne14 / (double)dw);
  if (area > INT32_MAX) return -1;
  const int64_t s = area < 1.0 ? 1 : (int64_t)area;
  int64_t mapped;
  if (whole) {
    const int64_t mappedHi = std::min<int64_t>(lo14 + truncated((double)source14 * kOne14 / (double)s), hi14);
    mapped = std::min<int64_t>(source14, truncated((double)(mappedHi - lo14) * (double)s / kOne14));
  } else {
    mapped = std::min<int64_t>(source14, truncated((double)dw * (double)s / kOne14));
  }
  return interpolationStep(mapped, dw);
}

// The largest error over the frame's pixels inside the picture for one of the walks.
double walkError(const CopyRoadAxis& axis, int64_t lo14, int64_t hi14, bool whole) {
  const int64_t step = walkStep(axis.sourcePixels * QV_ONE14, lo14, hi14, whole);
  if (step < 0) return std::numeric_limits<double>::infinity();
  const int64_t x0 = floor14(lo14), x1 = ceil14(hi14);
  const int64_t c0 = (x0 + 1) * QV_ONE14 - lo14;
  // The picture's pixels x0 + 1 .. x1 - 2 sample one step apart from the shortened
  // first step on; both positions are straight lines in x, so the ends of the frame's
  // part of that run hold the largest error.
  const int64_t first = std::max<int64_t>(x0 + 1, 0), last = std::min<int64_t>(x1 - 2, axis.framePixels - 1);
  const double magnification = (axis.hi - axis.lo) / (double)axis.sourcePixels;
  double worst = 0;
  for (int64_t x = first; x <= last; x += std::max<int64_t>(1, last - first)) {
    const double engine = (double)(truncated((double)c0 * (double)step / kOne14) + (x - x0 - 1) * step) / kOne14;
    const double exact = ((double)x + 0.5 - axis.lo) / magnification - 0.5;
    worst = std::max(worst, std::fabs(engine - exact) * magnification);
  }
  return worst;
}

bool fits32(double v) { return v >= (double)INT32_MIN && v <= (double)INT32_MAX; }

}  // namespace

double copyRoadPlacementError(const CopyRoadAxis& axis, long long lo14, long long hi14, long long shift14,
                              bool cutByBands) {
  const double inf = std::numeric_limits<double>::infinity();
  if (!(axis.hi > axis.lo) || axis.sourcePixels < 1) return inf;
  // The exact edges in 2.14, and shifted by a band, must be what the engine receives.
  for (const double v : {axis.lo * kOne14, axis.hi * kOne14})
    if (!fits32(v) || !fits32(v - (double)shift14)) return inf;
  if (hi14 - lo14 < QV_ONE14 / 16) return inf;
  // A destination that holds the whole picture walks it whole; one that cuts it walks
  // the uncut picture from the source extent mapped back.
  const bool inside = lo14 >= 0 && hi14 <= axis.framePixels * QV_ONE14;
  double error = walkError(axis, lo14, hi14, inside);
  if (inside && cutByBands) error = std::max(error, walkError(axis, lo14, hi14, false));
  return error;
}

bool copyRoadHoldsPicture(double left, double top, double right, double bottom, long long sourceWidth,
                          long long sourceHeight, long long frameWidth, long long frameHeight) {
  auto to14 = [](double v) { return (long long)std::trunc(v * kOne14); };
  const CopyRoadAxis columns = {left, right, sourceWidth, frameWidth};
  const CopyRoadAxis rows = {top, bottom, sourceHeight, frameHeight};
  return copyRoadPlacementError(columns, to14(left), to14(right), 0, false) <= 0.5 &&
         copyRoadPlacementError(rows, to14(top), to14(bottom), frameHeight * QV_ONE14, true) <= 0.5;
}
