// Lines and polygons.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/gdi_dc.h"
#include "platform/gdi_draw.h"
#include "platform/gdi_raster.h"

using platform::gdi::DeviceContext;
using platform::gdi::State;
using platform::gdi::Surface;
using platform::gdi::withDC;

namespace {

// Run lengths in pixels, alternately on and off, starting with on; `count` says how many of the
// six slots are used.
struct Dashes {
  int count;
  int lengths[6];
};

// Indexed directly by pen style in drawLine, so the rows must stay in the order of PS_SOLID (0) to
// PS_DASHDOTDOT (4).
const Dashes kDashes[] = {
    {1, {1}},                 // solid
    {2, {18, 6}},             // dash
    {2, {3, 3}},              // dot
    {4, {9, 6, 3, 6}},        // dash-dot
    {6, {9, 3, 3, 3, 3, 3}},  // dash-dot-dot
};

// Whether the pixel t of a line falls on a dash (or on a gap).
bool onDash(const Dashes& d, long long t) {
  int total = 0;
  for (int i = 0; i < d.count; ++i) total += d.lengths[i];
  // Reduces t to a place within one repeat of the pattern, then walks the runs. For dash-dot (24
  // in all), t = 40 gives 16; taking off 9 and 6 leaves 1, which lies in run 2, an even one, so
  // the pixel is on.
  long long at = t % total;
  for (int i = 0; i < d.count; ++i) {
    if (at < d.lengths[i]) return (i % 2) == 0;
    at -= d.lengths[i];
  }
  return true;
}

void paint(Surface& target, long long x, long long y, int width, COLORREF colour) {
  // An even width leans to the left and top: width 4 at x = 10 covers 8 to 11, width 3 covers 9 to
  // 11. Widths of 0 and 1 both paint the single pixel.
  const long long from = width > 1 ? width / 2 : 0;
  for (long long j = y - from; j < y - from + (width > 1 ? width : 1); ++j)
    for (long long i = x - from; i < x - from + (width > 1 ? width : 1); ++i)
      if (i >= 0 && j >= 0 && i < target.width && j < target.height)
        platform::gdi::putColour(target, int(i), int(j), colour);
}

// Draws the line from (x0, y0) to (x1, y1), its last pixel left out, in the DC's pen.
// Pixel t along the major axis lies at minor offset round(t * dMinor / dMajor) (halves
// upward), computed for each t so that only the pixels near the bitmap are visited.
void drawLine(State& s, const DeviceContext& dc, long long x0, long long y0, long long x1, long long y1) {
  Surface* target = platform::gdi::target(s, dc);
  const platform::gdi::Object* pen = platform::gdi::find(s, dc.pen, platform::gdi::Kind::Pen);
  if (!target || !pen || pen->pen.lopnStyle == PS_NULL) return;
  const COLORREF colour = pen->dcPen ? dc.dcPenColour : pen->pen.lopnColor;
  const int width = int(pen->pen.lopnWidth.x);
  const UINT style = pen->pen.lopnStyle;
  // Pens wider than 1 and PS_INSIDEFRAME draw solid; PS_NULL, which has no row in the table, has
  // already returned.
  const Dashes& dashes = kDashes[width <= 1 && style <= PS_DASHDOTDOT ? style : PS_SOLID];
  const long long dx = x1 - x0, dy = y1 - y0;
  const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
  const long long n = xMajor ? (dx < 0 ? -dx : dx) : (dy < 0 ? -dy : dy);
  if (n == 0) return;
  const long long majorStart = xMajor ? x0 : y0, minorStart = xMajor ? y0 : x0;
  const long long majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1;
  const long long minorDelta = xMajor ? dy : dx;
  // The margin of one pen width beyond the edge keeps wide strokes whose centre lies outside the
  // bitmap but whose square reaches into it.
  const long long limit = (xMajor ? target->width : target->height) + width;
  // The steps whose major coordinate lies within reach of the bitmap.
  long long first = 0, last = n - 1;
  if (majorStep > 0) {
    // With pen width 1, a 100-pixel-wide bitmap and a line from x = -1000 to 1000, t runs from 999
    // to 1101 instead of 0 to 1999. t still counts from the line's true start, so clipping does
    // not shift the dashes.
    first = std::max(first, -width - majorStart);
    last = std::min(last, limit - majorStart);
  } else {
    first = std::max(first, majorStart - limit);
    last = std::min(last, majorStart + width);
  }
  for (long long t = first; t <= last; ++t) {
    const long long major = majorStart + majorStep * t;
    // Adding n before dividing by 2n rounds to the nearest: for (0, 0) to (4, 2), t = 1, 2, 3 give
    // offsets 1, 1, 2. The rounding works on the magnitude and the sign comes afterwards.
    // Coordinates spanning the whole int range make the product exceed 64 bits, hence the 128-bit
    // type.
    const __int128 scaled = (__int128)2 * t * (minorDelta < 0 ? -minorDelta : minorDelta) + n;
    const long long offset = (long long)(scaled / (2 * n)) * (minorDelta < 0 ? -1 : 1);
    const long long minor = minorStart + offset;
    const long long x = xMajor ? major : minor, y = xMajor ? minor : major;
    if (onDash(dashes, t))
      paint(*target, x, y, width, colour);
    else if (dc.backgroundMode == OPAQUE)
      paint(*target, x, y, 1, dc.background);
  }
}

// The pixels of row y whose centres lie inside the polygon, as spans [from, to).
void fillRow(const DeviceContext& dc, Surface& target, const platform::gdi::Paint& paint, const POINT* points,
             int count, int y) {
  struct Crossing {
    double x;
    int direction;
  };
  std::vector<Crossing> crossings;
  // Vertices have whole coordinates and the row is sampled at its half, so a crossing never falls
  // exactly on a vertex.
  const double yc = y + 0.5;
  for (int i = 0; i < count; ++i) {
    const POINT& a = points[i];
    const POINT& b = points[(i + 1) % count];
    // A horizontal edge never crosses the sampling line, and its zero height would be the divisor
    // below.
    if (a.y == b.y) continue;
    const double lo = std::min(a.y, b.y), hi = std::max(a.y, b.y);
    if (yc < lo || yc >= hi) continue;
    const double x = a.x + (yc - a.y) * double(b.x - a.x) / double(b.y - a.y);
    crossings.push_back({x, b.y > a.y ? 1 : -1});
  }
  // Edges arrive in point order, but the spans below need neighbours from left to right.
  std::sort(crossings.begin(), crossings.end(), [](const Crossing& p, const Crossing& q) { return p.x < q.x; });
  int winding = 0;
  for (size_t i = 0; i + 1 < crossings.size(); ++i) {
    winding += crossings[i].direction;
    // WINDING fills where the directions passed so far do not cancel out; otherwise every second
    // gap is filled, starting with the first.
    const bool inside = dc.polyFillMode == WINDING ? winding != 0 : (i % 2) == 0;
    if (!inside) continue;
    // Pixels x with crossings[i].x <= x + 0.5 < crossings[i + 1].x.
    const double from = std::max(0.0, std::ceil(crossings[i].x - 0.5));
    // For the triangle (0, 0), (4, 0), (0, 4) in row 1 the crossings are 0 and 2.5, so the span is
    // [0, 2): the centres 0.5 and 1.5 are inside, 2.5 is not.
    const double to = std::min(double(target.width), std::ceil(crossings[i + 1].x - 0.5));
    if (from < to) platform::gdi::rasterOp(target, RECT{LONG(from), y, LONG(to), y + 1}, dc, paint, nullptr, PATCOPY);
  }
}

}  // namespace

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous) {
  return withDC(dc, BOOL(FALSE), [&](State&, DeviceContext& d) {
    if (previous) *previous = d.position;
    d.position = {x, y};
    return BOOL(TRUE);
  });
}

BOOL LineTo(HDC dc, int x, int y) {
  return withDC(dc, BOOL(FALSE), [&](State& s, DeviceContext& d) {
    drawLine(s, d, d.position.x, d.position.y, x, y);
    // The position moves even when drawLine drew nothing, as with a null pen or a DC without
    // pixels.
    d.position = {x, y};
    return BOOL(TRUE);
  });
}

BOOL Polygon(HDC dc, const POINT* points, int count) {
  if (!points || count < 2) return FALSE;
  return withDC(dc, BOOL(FALSE), [&](State& s, DeviceContext& d) {
    Surface* target = platform::gdi::target(s, d);
    if (!target) return BOOL(TRUE);
    const platform::gdi::Paint paint = platform::gdi::brushPaint(s, d, d.brush);
    if (!paint.none) {
      long long top = points[0].y, bottom = points[0].y;
      for (int i = 1; i < count; ++i)
        top = std::min<long long>(top, points[i].y), bottom = std::max<long long>(bottom, points[i].y);
      // Row `bottom` is left out because its centre lies half a pixel below the lowest vertex.
      for (long long y = std::max<long long>(top, 0); y < std::min<long long>(bottom, target->height); ++y)
        fillRow(d, *target, paint, points, count, int(y));
    }
    // The outline comes after the fill so that the pen stays on top. Each edge omits its last
    // pixel, which the next edge starts with, and the modulo closes the figure. The DC's current
    // position is neither used nor changed.
    for (int i = 0; i < count; ++i) {
      const POINT& a = points[i];
      const POINT& b = points[(i + 1) % count];
      drawLine(s, d, a.x, a.y, b.x, b.y);
    }
    return BOOL(TRUE);
  });
}
