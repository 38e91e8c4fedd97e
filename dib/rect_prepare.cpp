// QvDibPrepareRects: the proportional clipping of a pair of whole-pixel rectangles.
#include "dib/dib_rect.h"

#include <cstdint>

#include "dib/dib_math.h"

namespace {

// How far an edge of the carried rectangle moves: its extent times cut / extent of the
// rectangle being cut (truncating), so that both rectangles keep corresponding to each
// other. The products are formed wide enough for any 32-bit coordinates.
inline int64_t carriedCut(LONG otherLo, LONG otherHi, int64_t cut, int64_t extent) {
  return (int64_t)((__int128)((int64_t)otherHi - otherLo) * cut / extent);
}

// Cuts the span rLo..rHi to bLo..bHi on one axis, cutting oLo..oHi in proportion.
void clipAxis(LONG bLo, LONG bHi, LONG& rLo, LONG& rHi, LONG& oLo, LONG& oHi) {
  const int64_t cutLo = rLo < bLo ? (int64_t)bLo - rLo : 0;
  const int64_t cutHi = rHi > bHi ? (int64_t)rHi - bHi : 0;
  if (!cutLo && !cutHi) return;
  const int64_t extent = (int64_t)rHi - rLo;  // positive whenever a side is cut
  const int64_t grow = carriedCut(oLo, oHi, cutLo, extent);
  const int64_t shrink = carriedCut(oLo, oHi, cutHi, extent);
  oLo = QvClampToLong(oLo + grow);
  oHi = QvClampToLong(oHi - shrink);
  rLo = (LONG)(rLo + cutLo);
  rHi = (LONG)(rHi - cutHi);
}

// Cuts r to the bounds b, cutting o in proportion. Nothing changes when r lies inside b;
// both become empty when r and b do not overlap.
void clipCarrying(const RECT& b, RECT& r, RECT& o) {
  if (r.left >= b.left && r.top >= b.top && r.right <= b.right && r.bottom <= b.bottom) return;
  if (r.left >= b.right || r.right <= b.left || r.top >= b.bottom || r.bottom <= b.top) {
    r = o = RECT{0, 0, 0, 0};
    return;
  }
  clipAxis(b.left, b.right, r.left, r.right, o.left, o.right);
  clipAxis(b.top, b.bottom, r.top, r.bottom, o.top, o.bottom);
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
    *srcMargins = RECT{
        QvClampToLong((int64_t)srcOut->left - given.left), QvClampToLong((int64_t)srcOut->top - given.top),
        QvClampToLong((int64_t)given.right - srcOut->right), QvClampToLong((int64_t)given.bottom - srcOut->bottom)};
  if (!dstIn) *dstOut = dstBounds;
}
