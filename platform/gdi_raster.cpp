/*
 * Mixes a pattern, a source and the destination's own pixels by a ternary raster operation.
 * rasterOp clips the area to the destination and, for each pixel left, has sourceValue and
 * patternValue turn S and P into the destination's form, which ternary then combines bit by bit. A
 * Paint from brushPaint borrows its pattern from the object table, so the lock must stay held
 * until the paint has been used.
 */
#include "platform/gdi_raster.h"

namespace platform {
namespace gdi {

namespace {

// The channels sum to at most 765, so the limit is just under half: grey 127 (381) counts as
// black, grey 128 (384) as white.
bool nearWhite(COLORREF c) { return int(GetRValue(c)) + GetGValue(c) + GetBValue(c) > 382; }

int wrap(int v, int n) {
  const int m = v % n;
  // The remainder takes the sign of v: with n = 8, v = -3 leaves -3, which becomes 5, so the
  // pattern runs on unbroken across the origin. n must be positive.
  return m < 0 ? m + n : m;
}

// A monochrome bit, or a colour for a monochrome value, as a pixel of the destination.
uint32_t monoValue(bool bit, bool monoDestination, const DeviceContext& dc) {
  if (monoDestination) return bit ? 0xFFFFFF : 0;
  return pixelOf(bit ? dc.background : dc.text);
}

uint32_t colourValue(COLORREF colour, bool monoDestination) {
  if (monoDestination) return nearWhite(colour) ? 0xFFFFFF : 0;
  return pixelOf(colour);
}

uint32_t patternValue(const Paint& paint, int x, int y, bool monoDestination, const DeviceContext& dc) {
  if (!paint.pattern) return colourValue(paint.colour, monoDestination);
  const Surface& p = *paint.pattern;
  const int px = wrap(x, p.width), py = wrap(y, p.height);
  if (p.mono) return monoValue(p.bit(px, py), monoDestination, dc);
  return monoDestination ? colourValue(pixelColour(p, px, py), true)
                         : p.pixels[size_t(py) * size_t(p.width) + size_t(px)];
}

uint32_t sourceValue(const Source& src, int x, int y, bool monoDestination, const DeviceContext& dc) {
  const Surface& s = *src.surface;
  if (s.mono) return monoValue(s.bit(x, y), monoDestination, dc);
  const uint32_t pixel = s.pixels[size_t(y) * size_t(s.width) + size_t(x)];
  if (!monoDestination) return pixel;
  return pixel == pixelOf(src.background) ? 0xFFFFFF : 0;
}

}  // namespace

uint32_t pixelOf(COLORREF colour) {
  // Red and blue trade places: COLORREF 0x332211 becomes pixel 0x112233.
  return (uint32_t(GetRValue(colour)) << 16) | (uint32_t(GetGValue(colour)) << 8) | GetBValue(colour);
}

COLORREF pixelColour(const Surface& surface, int x, int y) {
  if (surface.mono) return surface.bit(x, y) ? 0xFFFFFF : 0;
  const uint32_t p = surface.pixels[size_t(y) * size_t(surface.width) + size_t(x)];
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

void putColour(Surface& surface, int x, int y, COLORREF colour) {
  if (surface.mono)
    surface.setBit(x, y, nearWhite(colour));
  else
    surface.pixels[size_t(y) * size_t(surface.width) + size_t(x)] = pixelOf(colour);
}

Paint solidPaint(COLORREF colour) {
  Paint p;
  p.none = false;
  p.colour = colour;
  return p;
}

Paint brushPaint(State& s, const DeviceContext& dc, UINT_PTR brush) {
  const Object* o = find(s, brush, Kind::Brush);
  Paint p;
  if (!o || o->brush.lbStyle == BS_NULL) return p;
  p.none = false;
  p.colour = o->dcBrush ? dc.dcBrushColour : o->brush.lbColor;
  if (o->brush.lbStyle == BS_PATTERN) p.pattern = o->pattern.get();
  return p;
}

uint32_t ternary(uint8_t code, uint32_t p, uint32_t s, uint32_t d) {
  uint32_t r = 0;
  // Bit i of code is the result where the P, S and D bits spell i as 4, 2 and 1. Code 0xF0 sets
  // bits 4 to 7, the four cases with P set, so r comes out as p.
  for (int i = 0; i < 8; ++i)
    if ((code >> i) & 1) r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  return r & 0xFFFFFF;
}

void rasterOp(Surface& dst, RECT area, const DeviceContext& dc, const Paint& pattern, const Source* source, DWORD rop) {
  const uint8_t code = uint8_t(rop >> 16);
  if (area.left < 0) area.left = 0;
  if (area.top < 0) area.top = 0;
  if (area.right > dst.width) area.right = dst.width;
  if (area.bottom > dst.height) area.bottom = dst.height;
  const bool mono = dst.mono;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) {
      uint32_t s = 0;
      if (source) {
        const int sx = x + source->dx, sy = y + source->dy;
        // A pixel without a source pixel keeps its old value.
        if (sx < 0 || sy < 0 || sx >= source->surface->width || sy >= source->surface->height) continue;
        s = sourceValue(*source, sx, sy, mono, dc);
      }
      const uint32_t p = pattern.none ? 0 : patternValue(pattern, x, y, mono, dc);
      if (mono) {
        const uint32_t d = dst.bit(x, y) ? 0xFFFFFF : 0;
        // For a monochrome destination p, s and d are each all zeros or all ones, so the lowest
        // bit of the result speaks for the whole pixel.
        dst.setBit(x, y, ternary(code, p, s, d) & 1);
      } else {
        uint32_t& d = dst.pixels[size_t(y) * size_t(dst.width) + size_t(x)];
        d = ternary(code, p, s, d);
      }
    }
}

}  // namespace gdi
}  // namespace platform
