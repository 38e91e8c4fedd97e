#include "dib/quantizer.h"

#include <cstring>

#include "dib/dib_layout.h"
#include "dib/global_block.h"

namespace {

constexpr DWORD kRedStride = 1024, kGreenStride = 32;

// Grows one region step from every cell reached in the previous generation.
// Returns the number of cells reached in this generation.
DWORD growGeneration(BYTE* map, BYTE* generation, BYTE previous) {
  const BYTE current = (BYTE)(previous + 1);
  DWORD reached = 0;
  auto visit = [&](DWORD from, DWORD to) {
    if (generation[to] == 0) {
      map[to] = map[from];
      generation[to] = current;
      ++reached;
    }
  };
  for (DWORD r = 0; r < 32; ++r)
    for (DWORD g = 0; g < 32; ++g)
      for (DWORD b = 0; b < 32; ++b) {
        const DWORD c = r * kRedStride + g * kGreenStride + b;
        if (generation[c] != previous) continue;
        if (r > 0) visit(c, c - kRedStride);
        if (g > 0) visit(c, c - kGreenStride);
        if (b > 0) visit(c, c - 1);
        if (r < 31) visit(c, c + kRedStride);
        if (g < 31) visit(c, c + kGreenStride);
        if (b < 31) visit(c, c + 1);
      }
  return reached;
}

// The box of corner (i0, i1, i2): it grows with the brightness of its corner.
DWORD boxEnd(DWORD start, DWORD brightness, DWORD size) {
  const DWORD end = start + (brightness * size) / 96u;
  return end < 32 ? end : 32;
}

// One covering pass; writes entries to out when it is not null.
DWORD boxPass(BYTE* grid, DWORD sizeRed, DWORD sizeGreen, DWORD sizeBlue, BYTE tag, RGBQUAD* out) {
  DWORD boxes = 0;
  for (DWORD i0 = 0; i0 < 32; ++i0)
    for (DWORD i1 = 0; i1 < 32; ++i1)
      for (DWORD i2 = 0; i2 < 32; ++i2) {
        const BYTE v = grid[i0 * kRedStride + i1 * kGreenStride + i2];
        if (v == 255 || v == tag) continue;
        const DWORD brightness = 96 + i0 + i1 + i2;
        const DWORD end0 = boxEnd(i0, brightness, sizeRed);
        const DWORD end1 = boxEnd(i1, brightness, sizeGreen);
        const DWORD end2 = boxEnd(i2, brightness, sizeBlue);
        DWORD max0 = i0, max1 = i1, max2 = i2;
        for (DWORD a = i0; a < end0; ++a)
          for (DWORD b = i1; b < end1; ++b)
            for (DWORD c = i2; c < end2; ++c) {
              BYTE& cell = grid[a * kRedStride + b * kGreenStride + c];
              if (cell == 255 || cell == tag) continue;
              cell = tag;
              if (a > max0) max0 = a;
              if (b > max1) max1 = b;
              if (c > max2) max2 = c;
            }
        if (out) {
          RGBQUAD& e = out[boxes];
          e.rgbRed = (BYTE)(((i0 + max0) >> 1) * 8);
          e.rgbGreen = (BYTE)(((i1 + max1) >> 1) * 8);
          e.rgbBlue = (BYTE)(((i2 + max2) >> 1) * 8);
          e.rgbReserved = 0;
        }
        ++boxes;
      }
  return boxes;
}

}  // namespace

HRESULT QvDibCreateColorQuantizer(QVCOLORQUANTIZER** map, const BITMAPINFOHEADER* paletteDib) {
  if (!map || !paletteDib) return E_INVALIDARG;
  DWORD n = paletteDib->biClrUsed;
  const RGBQUAD* colors = QvDibColorTable(paletteDib);
  if (n == 0) return E_INVALIDARG;
  // A map cell holds an 8-bit index: entries past 255 cannot be named.
  if (n > 256) n = 256;

  BYTE* cells = QvDibAllocLocked(QVCOLORQUANTIZER_CELLS);
  BYTE* generation = cells ? QvDibAllocLocked(QVCOLORQUANTIZER_CELLS) : nullptr;
  if (!generation) {
    QvDibFreeLocked(cells);
    *map = nullptr;
    return E_OUTOFMEMORY;
  }
  std::memset(cells, 255, QVCOLORQUANTIZER_CELLS);
  std::memset(generation, 0, QVCOLORQUANTIZER_CELLS);

  // Whether a cell has been reached is kept in the generation block, not in the
  // map: every index 0 to 255 is a real palette entry, 255 included.
  long remaining = QVCOLORQUANTIZER_CELLS;
  for (DWORD i = 0; i < n; ++i) {
    const DWORD c = QvColorQuantizerCell(colors[i].rgbRed, colors[i].rgbGreen, colors[i].rgbBlue);
    if (generation[c] != 0) continue;  // an earlier entry holds this cell
    cells[c] = (BYTE)i;
    generation[c] = 1;
    --remaining;
  }
  // Regions grow one 6-connected step per generation: each cell takes the entry
  // nearest in city-block distance on the 5-bit grid. At most 93 steps are needed.
  for (BYTE g = 1; remaining > 0 && g < 255; ++g) {
    const DWORD reached = growGeneration(cells, generation, g);
    if (reached == 0) break;
    remaining -= (long)reached;
  }

  QvDibFreeLocked(generation);
  *map = reinterpret_cast<QVCOLORQUANTIZER*>(cells);
  return S_OK;
}

void QvDibFreeColorQuantizer(QVCOLORQUANTIZER* map) { QvDibFreeLocked(map); }

DWORD QvDibQuantizeCountBoxes(BYTE* grid, DWORD sizeRed, DWORD sizeGreen, DWORD sizeBlue, BYTE tag) {
  return boxPass(grid, sizeRed, sizeGreen, sizeBlue, tag, nullptr);
}

DWORD QvDibQuantizeWritePalette(BYTE* grid, DWORD sizeRed, DWORD sizeGreen, DWORD sizeBlue, BYTE tag, RGBQUAD* out) {
  return boxPass(grid, sizeRed, sizeGreen, sizeBlue, tag, out);
}
