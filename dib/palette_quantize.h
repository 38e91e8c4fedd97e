// QvDibQuantizePalette: the colours of a 4-bit or 8-bit palette DIB chosen for a
// rectangle of any RGB, grayscale or palette source DIB.
#pragma once

#include "platform/export.h"
#include "platform/windows.h"

// Records which 5-5-5 colour cells the source rectangle uses, then looks for the
// smallest box size at which those cells fall into no more boxes than the palette
// DIB has entries (biClrUsed), and writes one colour-table entry per box; the
// entries after them and biClrUsed are left as they were.
//   bits    null: the bits after the source header
//   rect    whole pixels, rows counted from the top; null: the whole source
//   stride  signed bytes from one row to the row above it; 0: the packed stride
//   flags   exchange flags of the read (quality bits)
// S_OK (also for a rectangle that misses the source, with nothing changed, before
// the palette DIB is looked at); E_NOTIMPL for a source type the exchange engine does
// not convert or a palette DIB not of QVPIXELTYPE_PAL4 or QVPIXELTYPE_PAL8; E_INVALIDARG for a palette DIB with
// biClrUsed 0; E_OUTOFMEMORY when the working table cannot be had.
QV_API HRESULT QvDibQuantizePalette(BITMAPINFOHEADER* paletteDib, const BITMAPINFOHEADER* src, void* bits,
                                    const RECT* rect, LONG stride, DWORD flags);
