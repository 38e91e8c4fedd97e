// Floating-window bars through the DIB engine's fill and fade.
#include "effect/floating_window.h"

#include <cmath>

#include "dib/dib_fade.h"
#include "dib/dib_fill.h"
#include "dib/dib_flags.h"

namespace {

const QVDIBPIXEL kOpaqueBlack = {0.0f, 0.0f, 0.0f, 1.0f};  // blue, green, red, alpha
const DWORD kQuality3 = 3;

// round(X x value) of the bar edges, kept inside 0..X.
LONGLONG roundedEdge(LONGLONG x, float value) {
  const double v = std::nearbyint((double)((float)x * value) + 1.5e-8);
  if (!(v > 0.0)) return 0;  // also a NaN
  return v >= (double)x ? x : (LONGLONG)v;
}

}  // namespace

void fillSubPixelRect(const BITMAPINFOHEADER& header, void* bits, LONG rowBytes, const RECT& rect) {
  // Whole pixels: left and top round up, right and bottom round down.
  const LONGLONG l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
  const LONGLONG left = (((l - 1) | 0x3FFF) + 1) / QV_ONE14;
  const LONGLONG top = (((t - 1) | 0x3FFF) + 1) / QV_ONE14;
  const LONGLONG right = (r & ~0x3FFFLL) / QV_ONE14;
  const LONGLONG bottom = (b & ~0x3FFFLL) / QV_ONE14;
  if (right != left) {
    const RECT whole = {(LONG)left, (LONG)top, (LONG)right, (LONG)bottom};
    QvDibFillRect(&header, bits, &whole, rowBytes, &kOpaqueBlack, kQuality3);
  }
  // At most one partly covered column: the right edge's, else the left edge's.
  float coverage = (float)(r - right * QV_ONE14) / 16384.0f;
  LONGLONG column = right;
  if (coverage == 0.0f) {
    coverage = (float)(left * QV_ONE14 - l) / 16384.0f;
    column = left - 1;
  }
  if (coverage != 0.0f) {
    const RECT edge = {(LONG)column, (LONG)top, (LONG)(column + 1), (LONG)bottom};
    QvDibFadeToColor(&header, bits, &edge, rowBytes, &kOpaqueBlack, coverage, FALSE, kQuality3);
  }
}

FloatingWindowBar floatingWindowBar(int width, int renderView, float windowLeft, float windowRight) {
  const LONGLONG x = (LONGLONG)width * QV_ONE14;
  FloatingWindowBar bar = {0, (LONG)x};
  if (renderView == 0)
    bar.right = (LONG)roundedEdge(x, windowLeft);
  else if (renderView == 1)
    bar.left = (LONG)(x - roundedEdge(x, windowRight));
  else
    bar.left = bar.right;  // no bar, as the OpenCL path leaves such views unmasked
  return bar;
}

void paintFloatingWindowRows(const BITMAPINFOHEADER& header, void* bits, LONG rowBytes, int renderView,
                             float windowLeft, float windowRight, int a, int b) {
  const FloatingWindowBar bar = floatingWindowBar(header.biWidth, renderView, windowLeft, windowRight);
  if (bar.empty() || a >= b) return;
  const LONG h = header.biHeight;
  const RECT rect = {bar.left, (h - b) * QV_ONE14, bar.right, (h - a) * QV_ONE14};
  fillSubPixelRect(header, bits, rowBytes, rect);
}
