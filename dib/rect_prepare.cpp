// QvDibPrepareRects: the proportional clipping of a pair of whole-pixel rectangles.
#include "dib/dib_rect.h"

#include <cstdint>

namespace {

// How far an edge of the carried rectangle moves: its extent times cut / extent of the
// rectangle being cut (truncating), so that both rectangles keep corresponding to each
// other. The products are formed wide enough for any 32-bit coordinates.
inline int64_t carriedCut(LONG otherLo, LONG otherHi, int64_t cut, int64_t extent) {
  return (int64_t)((__int128)((int64_t)otherHi - otherLo) * cut / extent);
}

inline LONG toLong(int64_t v) { return (LONG)(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v); }

// Cuts r to the bounds b, cutting o in proportion. Nothing changes when r lies inside b;
// both become empty when r and b do not overlap.
void clipCarrying(const RECT& b, RECT& r, RECT& o) {
  if (r.left >= b.left && r.top >= b.top && r.right <= b.right && r.bottom <= b.bottom) return;
  if (r.left >= b.right || r.right <= b.left || r.top >= b.bottom || r.bottom <= b.top) {
    r = o = RECT{0, 0, 0, 0};
    return;
  }
  const int64_t cutL = r.left < b.left ? (int64_t)b.left - r.left : 0;
  const int64_t cutR = r.right > b.right ? (int64_t)r.right - b.right : 0;
  if (cutL || cutR) {
    const int64_t extent = (int64_t)r.right - r.left;  // positive whenever a side is cut
    const int64_t growL = carriedCut(o.left, o.right, cutL, extent);
    const int64_t shrinkR = carriedCut(o.left, o.right, cutR, extent);
    o.left = toLong(o.left + growL);
    o.right = toLong(o.right - shrinkR);
    r.left = (LONG)(r.left + cutL);
    r.right = (LONG)(r.right - cutR);
  }
  const int64_t cutT = r.top < b.top ? (int64_t)b.top - r.top : 0;
  const int64_t cutB = r.bottom > b.bottom ? (int64_t)r.bottom - b.bottom : 0;
  if (cutT || cutB) {
    const int64_t extent = (int64_t)r.bottom - r.top;
    const int64_t growT = carriedCut(o.top, o.bottom, cutT, extent);
    const int64_t shrinkB = carriedCut(o.top, o.bottom, cutB, extent);
    o.top = toLong(o.top + growT);
    o.bottom = toLong(o.bottom - shrinkB);
    r.top = (LONG)(r.top + cutT);
    r.bottom = (LONG)(r.bottom - cutB);
  }
}

}  // namespace

void QvDibPrepareRects(const BITMAPINFOHEADER* dst, RECT* dstOut, const RECT* dstIn, const BITMAPINFOHEADER* src,
                       RECT* srcOut, const RECT* srcIn, RECT* srcMargins) {
  const RECT srcBounds = {0, 0, src->biWidth, src->biHeight};
  const RECT dstBounds = {0, 0, dst->biWidth, dst->biHeight};
  *srcOut = srcIn ? *srcIn : srcBounds;
  *dstOut = dstIn ? *dstIn : dstBounds;
  const RECT given = *srcOut;

  clipCarrying(srcBounds, *srcOut, *dstOut);
  clipCarrying(dstBounds, *dstOut, *srcOut);

  // A left-out source stays cut by the destination's clipping: the clipped destination
  // then receives its own part of the source, not the whole source squeezed into it.
  if (srcMargins)
    *srcMargins = RECT{toLong((int64_t)srcOut->left - given.left), toLong((int64_t)srcOut->top - given.top),
                       toLong((int64_t)given.right - srcOut->right), toLong((int64_t)given.bottom - srcOut->bottom)};
  if (!dstIn) *dstOut = dstBounds;
}
