// Inverse colour map of a palette: the palette index to write for every cell of
// 15-bit RGB, and the box passes of the palette builder on the same grid.
#pragma once

#include "platform/export.h"
#include "platform/windows.h"

#define QVCOLORQUANTIZER_CELLS 32768

// 32 x 32 x 32 cells, one palette index each. Cell of 8-bit red, green, blue:
// ((red >> 3) << 10) | ((green >> 3) << 5) | (blue >> 3).
typedef struct tagQVCOLORQUANTIZER {
  BYTE index[QVCOLORQUANTIZER_CELLS];
} QVCOLORQUANTIZER;

inline DWORD QvColorQuantizerCell(BYTE red, BYTE green, BYTE blue) {
  return ((DWORD)(red >> 3) << 10) | ((DWORD)(green >> 3) << 5) | (DWORD)(blue >> 3);
}

// Builds the map of a palette DIB's colour table into a new block of global
// memory (movable, locked once): S_OK with *map set; E_INVALIDARG when the DIB
// has no colours (biClrUsed 0) or an argument is null, *map not written;
// E_OUTOFMEMORY with *map null. The caller frees the block with
// QvDibFreeColorQuantizer (or GlobalUnlock and GlobalFree of its handle).
QV_API HRESULT QvDibCreateColorQuantizer(QVCOLORQUANTIZER** map, const BITMAPINFOHEADER* paletteDib);

// Unlocks and frees a map made by QvDibCreateColorQuantizer; null does nothing.
void QvDibFreeColorQuantizer(QVCOLORQUANTIZER* map);

// One greedy covering pass over an occupancy grid (255 = empty cell): the number
// of boxes, each occupied cell covered marked with tag.
DWORD QvDibQuantizeCountBoxes(BYTE* grid, DWORD sizeRed, DWORD sizeGreen, DWORD sizeBlue, BYTE tag);

// The same pass, writing one palette entry per box (the middle of the cells it
// tagged) to out; returns their number.
DWORD QvDibQuantizeWritePalette(BYTE* grid, DWORD sizeRed, DWORD sizeGreen, DWORD sizeBlue, BYTE tag, RGBQUAD* out);
