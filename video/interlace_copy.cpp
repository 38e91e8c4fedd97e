/*
 * Copies a rectangle between DIBs row by row, converting each kept row directly and building each
 * other row from the average of its two neighbours in the source. QvDibCopyInterlace reduces the
 * rectangles to whole pixels, opens the copier, checks the geometry and has sideOf locate the
 * first pixel on each side. Copy::row then chooses keep or interpolate for each row. The rows may
 * run on several threads, so they share one exchange record as a template and work on private
 * copies of it.
 */
#include "video/interlace_copy.h"

#include <cstdint>
#include <cstring>

#include "dib/dib_flags.h"
#include "dib/dib_layout.h"
#include "dib/pixel_types.h"
#include "video/field_copy.h"

namespace {

// A rectangle as given (null: the whole image), in whole pixels.
RECT rectOf(const BITMAPINFOHEADER* h, const RECT* given, bool subpixel) {
  RECT r = given ? *given : RECT{0, 0, h->biWidth, h->biHeight};
  if (subpixel) {
    // Scaled up so that the division below brings it back to whole pixels, as it does a given
    // rectangle.
    if (!given) r = {0, 0, h->biWidth * QV_ONE14, h->biHeight * QV_ONE14};
    r = {r.left / QV_ONE14, r.top / QV_ONE14, r.right / QV_ONE14, r.bottom / QV_ONE14};
  }
  return r;
}

// Four comparisons are enough because the caller has already turned away empty rectangles, so left
// lies below right and top below bottom.
bool inImage(const RECT& r, const BITMAPINFOHEADER* h) {
  return r.left >= 0 && r.top >= 0 && r.right <= h->biWidth && r.bottom <= h->biHeight;
}

// One side of the copy: the rectangle's lowest row in memory and its first pixel's bit.
struct Side {
  BYTE* lowest;
  INT bit;
  LONG stride;
  BYTE* row(LONG r) const { return lowest + (ptrdiff_t)r * stride; }
};

// Expects a rectangle that passed inImage. Rows are stored bottom line first, so biHeight - bottom
// rows are skipped: height 10 and bottom 8 start at memory row 2. The left edge is split into
// bytes and leftover bits, as a pixel may start inside a byte: left 3 at 4 bits per pixel is bit
// 12, giving byte 1 and bit 4.
HRESULT sideOf(Side* s, const BITMAPINFOHEADER* h, void* bits, LONG stride, const RECT& r) {
  const DWORD bpp = QvGetPixelBitsPerChannel(QvGetPixelType(h), nullptr);
  s->stride = QvDibStride(h, stride);
  const int64_t rowBytes = ((int64_t)h->biWidth * bpp + 7) / 8;
  if (h->biHeight > 1 && (s->stride < 0 ? -(int64_t)s->stride : (int64_t)s->stride) < rowBytes) return E_INVALIDARG;
  const int64_t bit = (int64_t)bpp * r.left;
  s->lowest = QvDibGetBits(h, bits) + (ptrdiff_t)(h->biHeight - r.bottom) * s->stride + bit / 8;
  s->bit = (INT)(bit % 8);
  return S_OK;
}

// The first n working pixels of a become the means of theirs and b's.
void mean(QVXCHG* a, const QVXCHG* b, int n) {
  for (int k = 0; k < n; ++k) {
    QVXCHGPIXEL& p = a->work[k];
    const QVXCHGPIXEL& q = b->work[k];
    for (int c = 0; c < 4; ++c) {
      // The sum is formed as an int, so 255 + 255 does not wrap; the shift rounds down, 10 and 13
      // giving 11.
      if (a->precision == QVXCHG_PRECISION_8)
        p.p8[c] = (BYTE)((p.p8[c] + q.p8[c]) >> 1);
      else if (a->precision == QVXCHG_PRECISION_16)
        p.p16[c] = (WORD)((p.p16[c] + q.p16[c]) >> 1);
      else
        p.pf[c] = (p.pf[c] + q.pf[c]) * 0.5f;
    }
  }
}

struct Copy {
  Side src, dst;
  LONG width, height, bottom;
  INT field;
  const QVXCHG* record;

  void keep(LONG r) const {
    // A private copy, since the conversion takes a writable record and other threads start from
    // the same one.
    QVXCHG a = *record;
    QvFieldConvertPixelsAt(&a, dst.row(r), dst.bit, src.row(r), src.bit, width);
  }

  void interpolate(LONG r) const {
    QVXCHG a = *record, b = *record;
    // At an edge of the rectangle the one existing neighbour is used twice, so its mean is that
    // row unchanged; a single row stands in for both. Rows outside the rectangle are not read,
    // even where the image has them.
    const LONG below = r > 0 ? r - 1 : (height > 1 ? r + 1 : r);
    const LONG above = r + 1 < height ? r + 1 : (height > 1 ? r - 1 : r);
    a.pSrc = src.row(below);
    b.pSrc = src.row(above);
    a.srcBit = b.srcBit = src.bit;
    a.pDst = dst.row(r);
    a.dstBit = dst.bit;
    LONG i = 0;
    // Four 32-bit pixels a step, averaged byte by byte, where the engine would only move
    // the words: the same bytes without the calls.
    if (a.precision == QVXCHG_PRECISION_8 && a.pfnRead4 == QvXCHGRead4x32 && a.pfnWrite4 == QvXCHGWrite4x32) {
      for (; i + 4 <= width; i += 4, a.pSrc += 16, b.pSrc += 16, a.pDst += 16)
        for (int k = 0; k < 16; ++k) a.pDst[k] = (BYTE)((a.pSrc[k] + b.pSrc[k]) >> 1);
    }
    // Neither loop steps the pointers itself: it relies on the engine's reads and writes to
    // advance the record. After the byte path at most three pixels remain, and they fall to the
    // single-pixel loop.
    for (; i + 4 <= width; i += 4) {
      a.pfnRead4(&a);
      b.pfnRead4(&b);
      mean(&a, &b, 4);
      a.pfnWrite4(&a);
    }
    for (; i < width; ++i) {
      a.pfnRead(&a);
      b.pfnRead(&b);
      mean(&a, &b, 1);
      a.pfnWrite(&a);
    }
  }

  void row(LONG r) const {
    // The line number of memory row r is bottom - 1 - r: field 1 keeps the even lines,
    // field 0 the odd ones.
    const bool odd = ((bottom - r) & 1) != 0;
    if ((odd && field == 1) || (!odd && field == 0))
      keep(r);
    else
      interpolate(r);
  }
};

}  // namespace

HRESULT QvDibCopyInterlace(const BITMAPINFOHEADER* dstHeader, void* dstBits, const RECT* dstRect, LONG dstStride,
                           const BITMAPINFOHEADER* srcHeader, const void* srcBits, const RECT* srcRect, LONG srcStride,
                           INT field, DWORD flags) {
  const bool subpixel = (flags & QVDIB_SUBPIXEL) != 0;
  if (!QvIsExchangeType(QvGetPixelType(srcHeader))) return E_NOTIMPL;
  const RECT sr = rectOf(srcHeader, srcRect, subpixel);
  // Tested before the destination's type, so an empty source succeeds even with a destination type
  // that would be refused.
  if (sr.right - sr.left < 1 || sr.bottom - sr.top < 1) return S_OK;
  if (!QvIsExchangeType(QvGetPixelType(dstHeader))) return E_NOTIMPL;
  const RECT dr = rectOf(dstHeader, dstRect, subpixel);
  if (dr.right - dr.left < 1 || dr.bottom - dr.top < 1) return S_OK;

  QvFieldCopier c;
  HRESULT hr = QvFieldCopierOpen(&c, dstHeader, srcHeader, flags);
  if (FAILED(hr)) return hr;
  Copy copy{};
  // From here on errors are carried in hr instead of returned, so that every path reaches the
  // close below.
  if (dr.right - dr.left != sr.right - sr.left || dr.bottom - dr.top != sr.bottom - sr.top) {
    hr = E_NOTIMPL;  // no scaling
  } else if (!inImage(sr, srcHeader) || !inImage(dr, dstHeader)) {
    hr = E_INVALIDARG;  // rows or pixels outside a DIB
  } else {
    hr = sideOf(&copy.src, srcHeader, const_cast<void*>(srcBits), srcStride, sr);
    if (SUCCEEDED(hr)) hr = sideOf(&copy.dst, dstHeader, dstBits, dstStride, dr);
  }
  if (SUCCEEDED(hr)) {
    copy.width = sr.right - sr.left;
    copy.height = sr.bottom - sr.top;
    // The source's bottom edge, so the field parity follows lines of the whole source picture, not
    // of the rectangle or the destination.
    copy.bottom = sr.bottom;
    copy.field = field;
    copy.record = &c.record;
#pragma omp parallel for schedule(static) if ((int64_t)copy.width * copy.height >= 32768)
    for (LONG r = 0; r < copy.height; ++r) copy.row(r);
  }
  QvFieldCopierClose(&c);
  return hr;
}
