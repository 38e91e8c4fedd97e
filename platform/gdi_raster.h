// The GDI layer's rasteriser (not an interface of the layer): ternary raster operations
// over a device context's bitmap, with the Windows rules for mixing monochrome and colour
// pixels. Call with the GDI lock held.
//
// Colour pixels are 0x00RRGGBB; a monochrome pixel takes part as 0 (black) or 0xFFFFFF
// (white). Colours reach a monochrome bitmap as white when they are nearer white than
// black (their channels sum to more than 382); a monochrome source or pattern reaches a
// colour bitmap with its 0 bits in the destination DC's text colour and its 1 bits in
// its background colour; a colour source reaches a monochrome bitmap as white where it
// equals the source DC's background colour and black elsewhere.
#pragma once

#include "platform/gdi_state.h"

namespace platform {
namespace gdi {

// What P stands for in a raster operation: nothing, one colour, or a pattern repeated
// from the DC's origin.
struct Paint {
  bool none = true;
  COLORREF colour = 0;
  const Surface* pattern = nullptr;
};
Paint solidPaint(COLORREF colour);
// The paint of a brush in a DC (the DC brush in the DC's colour for it); none for a null
// brush or a handle that is no brush.
Paint brushPaint(State& s, const DeviceContext& dc, UINT_PTR brush);

// What S stands for: a surface read at (x + dx, y + dy), and the background colour of the
// DC it belongs to.
struct Source {
  const Surface* surface = nullptr;
  int dx = 0, dy = 0;
  COLORREF background = 0xFFFFFF;
};

// Whether a ternary raster operation reads its pattern or its source.
inline bool usesPattern(DWORD rop) { return ((((rop >> 16) >> 4) ^ (rop >> 16)) & 0x0F) != 0; }
inline bool usesSource(DWORD rop) { return ((((rop >> 16) >> 2) ^ (rop >> 16)) & 0x33) != 0; }
// The result of the operation's code (the rop's third byte) on P, S and D.
uint32_t ternary(uint8_t code, uint32_t p, uint32_t s, uint32_t d);

// Applies rop to every pixel of area that lies in dst (and whose source pixel lies in
// the source). dc gives the colours of monochrome sources and patterns.
void rasterOp(Surface& dst, RECT area, const DeviceContext& dc, const Paint& pattern, const Source* source, DWORD rop);

// A pixel as a COLORREF, and a COLORREF written as a pixel (monochrome by the rule above).
COLORREF pixelColour(const Surface& surface, int x, int y);
void putColour(Surface& surface, int x, int y, COLORREF colour);
uint32_t pixelOf(COLORREF colour);

}  // namespace gdi
}  // namespace platform
