// Blits, pattern fills, transparent blits and single pixels.
#include <cstdint>
#include <memory>
#include <utility>

#include "platform/gdi_dc.h"
#include "platform/gdi_draw.h"
#include "platform/gdi_raster.h"
#include "platform/system_colors.h"

using platform::gdi::DeviceContext;
using platform::gdi::Paint;
using platform::gdi::State;
using platform::gdi::Surface;
using platform::gdi::withDC;

namespace {

// A rectangle from a corner and a size that may be negative.
LONG clamped(long long v) { return LONG(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v); }

// A negative size extends left or up from the corner: x 10 with width -4 gives 10 to 6, swapped
// into 6 to 10. The sums are made in 64 bits and clamped, so a far corner beyond the int range
// does not wrap round.
RECT area(int x, int y, int width, int height) {
  RECT r = {x, y, clamped((long long)x + width), clamped((long long)y + height)};
  if (r.right < r.left) std::swap(r.left, r.right);
  if (r.bottom < r.top) std::swap(r.top, r.bottom);
  return r;
}

}  // namespace

// Settles target, pattern and source in turn and leaves the pixels to rasterOp. A source DC that
// the rop needs but that is not open fails the call; a DC with no surface to draw on, or a pattern
// that paints nothing, succeeds with nothing drawn.
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
  return withDC(dst, BOOL(FALSE), [&](State& s, DeviceContext& d) {
    const bool readsSource = platform::gdi::usesSource(rop);
    const DeviceContext* source = readsSource ? platform::gdi::findDC(s, src) : nullptr;
    if (readsSource && !source) return BOOL(FALSE);
    Surface* target = platform::gdi::target(s, d);
    if (!target) return BOOL(TRUE);
    Paint pattern;
    if (platform::gdi::usesPattern(rop)) {
      pattern = platform::gdi::brushPaint(s, d, d.brush);
      if (pattern.none) return BOOL(TRUE);
    }
    RECT r = area(x, y, width, height);
    platform::gdi::Source from;
    std::unique_ptr<Surface> copy;
    if (readsSource) {
      from.surface = platform::gdi::readable(s, *source);
      if (!from.surface) return BOOL(TRUE);
      if (from.surface == target) {  // a blit within one bitmap reads it as it was
        copy.reset(new Surface(*target));
        from.surface = copy.get();
      }
      // The distance from a target position to its source position: with x 10 and srcX 3, dx is -7
      // and target column 12 corresponds to source column 5.
      from.dx = srcX - x;
      from.dy = srcY - y;
      from.background = source->background;
    }
    platform::gdi::rasterOp(*target, r, d, pattern, readsSource ? &from : nullptr, rop);
    return BOOL(TRUE);
  });
}

// As rops that read a source are refused here, BitBlt never looks up the null source DC it is
// given.
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
  if (platform::gdi::usesSource(rop)) return FALSE;
  return BitBlt(dc, x, y, width, height, nullptr, 0, 0, rop);
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  return withDC(dc, 0, [&](State& s, DeviceContext& d) {
    if (!rect) return 0;
    const UINT_PTR key = platform::gdi::keyOf(brush);
    Paint paint;
    // A value this small is no object but a system colour index plus 1, as in the Windows API: 6
    // means GetSysColor(5). Any other key must name an existing brush.
    if (key >= 1 && key <= 31) {
      paint = platform::gdi::solidPaint(GetSysColor(int(key - 1)));
    } else {
      if (!platform::gdi::find(s, key, platform::gdi::Kind::Brush)) return 0;
      paint = platform::gdi::brushPaint(s, d, key);
    }
    Surface* target = platform::gdi::target(s, d);
    if (target && !paint.none) platform::gdi::rasterOp(*target, *rect, d, paint, nullptr, PATCOPY);
    return 1;
  });
}

BOOL TransparentBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                    int srcHeight, UINT transparent) {
  return withDC(dst, BOOL(FALSE), [&](State& s, DeviceContext& d) {
    const DeviceContext* source = platform::gdi::findDC(s, src);
    if (!source || width < 1 || height < 1 || srcWidth < 1 || srcHeight < 1) return BOOL(FALSE);
    const Surface* from = platform::gdi::readable(s, *source);
    // The source rectangle must lie wholly inside its surface, so the loops read it without
    // further tests. The target rectangle may hang over the edges and is clipped pixel by pixel.
    if (!from || srcX < 0 || srcY < 0 || (long long)srcX + srcWidth > from->width ||
        (long long)srcY + srcHeight > from->height)
      return BOOL(FALSE);
    Surface* target = platform::gdi::target(s, d);
    if (!target) return BOOL(TRUE);
    std::unique_ptr<Surface> copy;
    if (from == target) from = (copy.reset(new Surface(*target)), copy.get());
    const COLORREF dropped = transparent & 0xFFFFFF;
    for (int j = 0; j < height; ++j) {
      const long long ty = (long long)y + j;
      if (ty < 0 || ty >= target->height) continue;
      // Picks the source row by rounding down: with height 4 and srcHeight 2, rows 0 to 3 read
      // source rows 0, 0, 1 and 1. As j stays below height, the quotient stays below srcHeight.
      const int sy = srcY + int((long long)j * srcHeight / height);
      for (int i = 0; i < width; ++i) {
        const long long tx = (long long)x + i;
        if (tx < 0 || tx >= target->width) continue;
        const int sx = srcX + int((long long)i * srcWidth / width);
        // A 1-bit source is turned into the target DC's two colours first, so the transparent
        // colour is compared with those and not with the bits.
        const COLORREF c =
            from->mono ? (from->bit(sx, sy) ? d.background : d.text) : platform::gdi::pixelColour(*from, sx, sy);
        if ((c & 0xFFFFFF) != dropped) platform::gdi::putColour(*target, int(tx), int(ty), c);
      }
    }
    return BOOL(TRUE);
  });
}

COLORREF GetPixel(HDC dc, int x, int y) {
  return withDC(dc, COLORREF(CLR_INVALID), [&](State& s, DeviceContext& d) {
    const Surface* surface = platform::gdi::readable(s, d);
    if (!surface || x < 0 || y < 0 || x >= surface->width || y >= surface->height) return COLORREF(CLR_INVALID);
    return platform::gdi::pixelColour(*surface, x, y);
  });
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour) {
  return withDC(dc, COLORREF(CLR_INVALID), [&](State& s, DeviceContext& d) {
    // Unlike readable, which GetPixel uses, target gives null for a read-only bitmap: its pixels
    // can be read, but setting one answers CLR_INVALID.
    Surface* surface = platform::gdi::target(s, d);
    if (!surface || x < 0 || y < 0 || x >= surface->width || y >= surface->height) return COLORREF(CLR_INVALID);
    platform::gdi::putColour(*surface, x, y, colour);
    // Read back instead of echoed, since a surface such as a 1-bit one may hold another colour
    // than the one asked for.
    return platform::gdi::pixelColour(*surface, x, y);
  });
}
