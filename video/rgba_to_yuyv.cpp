/*
 * Turns each pair of BGRA pixels into Y0 U Y1 V, with luma per pixel and chroma from both. The two
 * entry points share one loop and differ in weights; BT.601 reaches it through a cached pointer.
 */
#include "video/rgba_to_yuyv.h"

#include <atomic>
#include <cmath>

namespace {

struct Weights {
  double r, g, b, kU, kV;
};
const Weights kBT601 = {0.299, 0.587, 0.114, 0.2962753950338601, 0.37446504992867335};
const Weights kBT709 = {0.2125, 0.7154, 0.0721, 0.2697791445345261, 0.3173050041934582};

// Limits before the cast, because converting an out-of-range double to BYTE is undefined.
BYTE code(double v) { return (BYTE)std::nearbyint(v < 0.0 ? 0.0 : v > 255.0 ? 255.0 : v); }

void convert(const Weights& w, BYTE* dst, INT width, INT height, const BYTE* src, INT srcStride) {
  for (INT r = 0; r < height; ++r, src += srcStride) {
    const BYTE* s = src;
    for (INT i = 0; i < width / 2; ++i, s += 8, dst += 4) {
      const double y0 = s[1] * w.g + s[2] * w.r + s[0] * w.b, y1 = s[5] * w.g + s[6] * w.r + s[4] * w.b;
      // Two-pixel sums go in undivided, so kU and kV include the halving: greys 100 and 50 give
      // 150 - 150 = 0, hence 128.
      const double u = ((s[0] + s[4]) - (y0 + y1)) * w.kU + 128.0, v = ((s[2] + s[6]) - (y0 + y1)) * w.kV + 128.0;
      dst[0] = code(y0);
      dst[1] = code(u);
      dst[2] = code(y1);
      dst[3] = code(v);
    }
  }
}

void plainBT601(BYTE* dst, INT width, INT height, const BYTE* src, INT srcStride) {
  convert(kBT601, dst, width, height, src, srcStride);
}

typedef void (*Converter)(BYTE*, INT, INT, const BYTE*, INT);
std::atomic<Converter> g_bt601{nullptr};

}  // namespace

void QvRGBA2YUYV_BT601(BYTE* dst, INT width, INT height, const BYTE* src, INT srcStride) {
  Converter c = g_bt601.load(std::memory_order_acquire);
  // Racing first callers store the same pointer, so no lock is needed.
  if (!c) {
    c = plainBT601;
    g_bt601.store(c, std::memory_order_release);
  }
  c(dst, width, height, src, srcStride);
}

void QvRGBA2YUYV_BT709(BYTE* dst, INT width, INT height, const BYTE* src, INT srcStride) {
  convert(kBT709, dst, width, height, src, srcStride);
}
