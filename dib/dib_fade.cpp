// QvDibFadeToColor: a rectangle moved toward a colour by an amount, partly covered
// edge pixels by less.
#include "dib/dib_fade.h"

#include <cstdint>
#include <cstring>

#include "dib/dib_flags.h"
#include "dib/dib_math.h"
#include "dib/dib_rows.h"
#include "dib/fixed14.h"

namespace {

// A colour channel of an 8-bit image: trunc(c x 255) of c limited to 0..1.
inline INT colourByte(FLOAT c) {
  if (!(c > 0.0f)) return 0;
  if (c > 1.0f) return 255;
  return (INT)(c * 255.0f);
}

// The 2.14 rectangle actually faded, K, as 64-bit values: whole pixels are cut to
// the image first and scaled afterwards, so that no coordinate overflows.
struct Span14 {
  LONGLONG left, top, right, bottom;
};

bool clipped14(const BITMAPINFOHEADER* h, const RECT* rect, DWORD flags, Span14* k) {
  if (flags & QVDIB_SUBPIXEL) {
    const RECT bounds = {0, 0, QvClampToLong((LONGLONG)h->biWidth * QV_ONE14),
                         QvClampToLong((LONGLONG)h->biHeight * QV_ONE14)};
    RECT r;
    if (!IntersectRect(&r, rect ? rect : &bounds, &bounds)) return false;
    *k = {r.left, r.top, r.right, r.bottom};
  } else {
    RECT r;
    if (!QvDibClipToImage(h, rect, &r)) return false;
    *k = {(LONGLONG)r.left * QV_ONE14, (LONGLONG)r.top * QV_ONE14, (LONGLONG)r.right * QV_ONE14,
          (LONGLONG)r.bottom * QV_ONE14};
  }
  return true;
}

// Coverage of the first and of the last pixel of a span [lo, hi) in 2.14.
inline void edgeCoverage(LONGLONG lo, LONGLONG hi, LONGLONG p0, LONGLONG p1, INT* first, INT* last) {
  *first = (INT)(p1 - p0 == 1 ? hi - lo : QV_ONE14 - (lo & QV_FRACTION14));
  *last = (INT)((hi & QV_FRACTION14) ? (hi & QV_FRACTION14) : QV_ONE14);
}

}  // namespace

HRESULT QvDibFadeToColor(const BITMAPINFOHEADER* header, void* bits, const RECT* rect, LONG stride,
                         const QVDIBPIXEL* colour, FLOAT amount, BOOL keepAlpha, DWORD flags) {
  const QVPIXELTYPE type = QvGetPixelType(header);
  if (type != QVPIXELTYPE_RGB32 && type != QVPIXELTYPE_RGBA32 && type != QVPIXELTYPE_RGBAFLOAT) return E_NOTIMPL;
  if (!colour) return E_POINTER;
  const DWORD bpp = QvGetPixelBitsPerChannel(type, nullptr);
  BYTE* base = QvDibGetBits(header, bits);
  stride = QvDibStride(header, stride);
  Span14 k;
  if (!clipped14(header, rect, flags, &k)) return S_OK;

  const LONG x0 = (LONG)(k.left >> 14), y0 = (LONG)(k.top >> 14);
  const LONG x1 = (LONG)((k.right + QV_FRACTION14) >> 14), y1 = (LONG)((k.bottom + QV_FRACTION14) >> 14);
  INT cL, cR, cT, cB;
  edgeCoverage(k.left, k.right, x0, x1, &cL, &cR);
  edgeCoverage(k.top, k.bottom, y0, y1, &cT, &cB);

  FLOAT a = amount;
  if (!(a > 0.0f)) a = 0.0f;
  if (a > 1.0f) a = 1.0f;
  const INT a14 = (INT)(a * QV_ONE14);
  const int channels = keepAlpha ? 3 : 4;
  const FLOAT c[4] = {colour->blue, colour->green, colour->red, colour->alpha};

  if (type == QVPIXELTYPE_RGBAFLOAT) {
    for (LONG y = y0; y < y1; ++y) {
      FLOAT fy = a;
      if (y == y0)
        fy = a * ((FLOAT)cT / QV_ONE14);
      else if (y == y1 - 1)
        fy = a * ((FLOAT)cB / QV_ONE14);
      BYTE* p = QvDibRowFromTop(base, header->biHeight, stride, y) + (ptrdiff_t)x0 * (bpp / 8);
      for (LONG x = x0; x < x1; ++x, p += 16) {
        FLOAT f = fy;
        if (x == x0)
          f = fy * ((FLOAT)cL / QV_ONE14);
        else if (x == x1 - 1)
          f = fy * ((FLOAT)cR / QV_ONE14);
        FLOAT v[4];
        std::memcpy(v, p, 16);  // rows of an explicit stride need not keep floats aligned
        for (int ch = 0; ch < channels; ++ch) v[ch] = v[ch] + (c[ch] - v[ch]) * f;
        std::memcpy(p, v, 16);
      }
    }
    return S_OK;
  }

  const INT c8[4] = {colourByte(c[0]), colourByte(c[1]), colourByte(c[2]), colourByte(c[3])};
  const INT tFull = (INT)(255.0f * a);
  for (LONG y = y0; y < y1; ++y) {
    INT rowW = a14;
    if (y == y0)
      rowW = a14 * cT / QV_ONE14;
    else if (y == y1 - 1)
      rowW = a14 * cB / QV_ONE14;
    BYTE* p = QvDibRowFromTop(base, header->biHeight, stride, y) + (ptrdiff_t)x0 * 4;
    for (LONG x = x0; x < x1; ++x, p += 4) {
      INT w = rowW;
      if (x == x0)
        w = rowW * cL / QV_ONE14;
      else if (x == x1 - 1)
        w = rowW * cR / QV_ONE14;
      const INT t = w == a14 ? tFull : (BYTE)(255 * w / QV_ONE14);
      for (int ch = 0; ch < channels; ++ch) p[ch] = QvLerp255(p[ch], c8[ch], t);
    }
  }
  return S_OK;
}
