#include "dib/palette_quantize.h"

#include <cstring>

#include "dib/dib_layout.h"
#include "dib/dib_rows.h"
#include "dib/exchange.h"
#include "dib/global_block.h"
#include "dib/quantizer.h"

namespace {

// Cell marks of the occupancy table: 255 an empty cell, 10 a cell the source uses;
// the box passes stamp the cells they absorb with their pass mark 1 to 5.
constexpr BYTE kEmpty = 255;
constexpr BYTE kUsed = 10;
constexpr BYTE kWriteMark = 5;

// Past this box size every box reaches the far end of the grid on every axis
// (each factor is at least 32), so larger sizes count the same boxes again.
constexpr DWORD kLastSize = 33;

struct BoxSize {
  DWORD red, green, blue;
};

// Marks the cell of every pixel of the clipped rectangle r.
void markSourceCells(BYTE* table, QVXCHG& x, BYTE* bits, const BITMAPINFOHEADER* src, LONG stride, const RECT& r) {
  const LONGLONG b = QvGetPixelBitsPerChannel(x.srcType, nullptr);
  const LONGLONG first = b * r.left;
  BYTE* row = QvDibRowFromTop(bits, src->biHeight, stride, r.bottom - 1) + first / 8;
  const LONG width = r.right - r.left;
  for (LONG y = r.top; y < r.bottom; ++y, row += stride) {
    x.pSrc = row;
    x.srcBit = (INT)(first % 8);
    for (LONG i = 0; i < width; ++i) {
      x.pfnRead(&x);
      DWORD red, green, blue;
      if (x.precision == QVXCHG_PRECISION_8) {
        blue = x.work[0].p8[0] >> 3;
        green = x.work[0].p8[1] >> 3;
        red = x.work[0].p8[2] >> 3;
      } else {
        blue = x.work[0].p16[0] >> 11;
        green = x.work[0].p16[1] >> 11;
        red = x.work[0].p16[2] >> 11;
      }
      BYTE& cell = table[(red << 10) | (green << 5) | blue];
      if (cell == kEmpty) cell = kUsed;
    }
  }
}

// The box size whose covering fits n entries: for each size s from 2 the seven
// trials in their order, the first fit of a size taken and a later trial of the same
// size only when it fits with more boxes. *boxes receives the count. When no size
// fits (the used cells may need more boxes than n however large the boxes grow),
// the trial with the fewest boxes, and *boxes is that count, above n.
BoxSize searchBoxSize(BYTE* table, DWORD n, DWORD* boxes) {
  DWORD best = 0, fewest = 0;
  BoxSize chosen = {}, fewestSize = {};
  for (DWORD s = 2; s <= kLastSize; ++s) {
    const struct {
      BoxSize size;
      BYTE mark;
    } trials[7] = {
        {{s, s - 1, s - 1}, 1}, {{s - 1, s, s - 1}, 2}, {{s - 1, s - 1, s}, 3}, {{s, s, s - 1}, 1},
        {{s, s - 1, s}, 2},     {{s - 1, s, s}, 3},     {{s, s, s}, 4},
    };
    for (const auto& t : trials) {
      const DWORD c = QvDibQuantizeCountBoxes(table, t.size.red, t.size.green, t.size.blue, t.mark);
      if (c <= n && c > best) {
        best = c;
        chosen = t.size;
      }
      if (fewest == 0 || c < fewest) {
        fewest = c;
        fewestSize = t.size;
      }
    }
    if (best != 0) {
      *boxes = best;
      return chosen;
    }
  }
  *boxes = fewest;
  return fewestSize;
}

}  // namespace

HRESULT QvDibQuantizePalette(BITMAPINFOHEADER* paletteDib, const BITMAPINFOHEADER* src, void* bits, const RECT* rect,
                             LONG stride, DWORD flags) {
  const QVPIXELTYPE srcType = QvGetPixelType(src);
  if (!QvIsExchangeType(srcType)) return E_NOTIMPL;
  BYTE* srcBits = QvDibGetBits(src, bits);
  stride = QvDibStride(src, stride);
  RECT r;
  if (!QvDibClipToImage(src, rect, &r)) return S_OK;

  const QVPIXELTYPE palType = QvGetPixelType(paletteDib);
  if (palType != QVPIXELTYPE_PAL4 && palType != QVPIXELTYPE_PAL8) return E_NOTIMPL;
  const DWORD n = paletteDib->biClrUsed;
  if (n == 0) return E_INVALIDARG;

  BYTE* table = QvDibAllocLocked(QVCOLORQUANTIZER_CELLS);
  if (!table) return E_OUTOFMEMORY;
  std::memset(table, kEmpty, QVCOLORQUANTIZER_CELLS);

  QVXCHG x;
  QvXCHGGetFunctionPointers(palType, srcType, flags, &x, nullptr, 0.0, 0.0);
  // A source palette shorter than its pixels can index reads as black past its end.
  RGBQUAD colours[256];
  x.pSrcColors = QvDibFullColorTable(src, colours);
  markSourceCells(table, x, srcBits, src, stride, r);
  QvXCHGFreeCurves(&x);

  DWORD boxes = 0;
  const BoxSize size = searchBoxSize(table, n, &boxes);
  RGBQUAD* out = QvDibColorTable(paletteDib);
  HRESULT hr = S_OK;
  if (boxes <= n) {
    QvDibQuantizeWritePalette(table, size.red, size.green, size.blue, kWriteMark, out);
  } else {
    // More boxes than entries: the covering is written aside and the palette takes
    // its first n entries, so that nothing is written past the colour table.
    RGBQUAD* all = reinterpret_cast<RGBQUAD*>(QvDibAllocLocked((SIZE_T)boxes * sizeof(RGBQUAD)));
    if (all) {
      QvDibQuantizeWritePalette(table, size.red, size.green, size.blue, kWriteMark, all);
      std::memcpy(out, all, (SIZE_T)n * sizeof(RGBQUAD));
      QvDibFreeLocked(all);
    } else {
      hr = E_OUTOFMEMORY;
    }
  }
  QvDibFreeLocked(table);
  return hr;
}
