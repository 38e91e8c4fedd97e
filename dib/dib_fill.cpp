// QvDibFillRect, QvDibSet and QvDibFillRows: one colour into a rectangle of any
// RGB, grayscale or palette DIB.
#include "dib/dib_fill.h"

#include <cstdint>

#include "dib/dib_flags.h"
#include "dib/dib_rows.h"
#include "dib/exchange.h"
#include "dib/fixed14.h"

namespace {

// trunc(v x scale) as an integer that the caller cuts to its channel width. Values
// beyond the 32-bit range (and NaN, as 0) are pinned first, so the conversion is
// always defined.
inline uint32_t scaledChannel(FLOAT v, DOUBLE scale) {
  const DOUBLE d = (DOUBLE)v * scale;
  if (!(d == d)) return 0;
  // The pinned ends keep useful low bits for the caller's cut: a huge value gives 255 in a BYTE
  // and 65535 in a WORD, a hugely negative one 0 in both. Values in between wrap: -0.1 x 255 =
  // -25.5 becomes -25, stored as 231.
  if (d <= (DOUBLE)INT32_MIN) return (uint32_t)INT32_MIN;
  if (d >= (DOUBLE)INT32_MAX) return (uint32_t)INT32_MAX;
  return (uint32_t)(int32_t)d;
}

}  // namespace

HRESULT QvDibFillRows(const QVDIBFILLPARAM* job) {
  const QVPIXELTYPE type = QvGetPixelType(job->header);
  QVXCHG x;
  // Only the record's writers are called below, so the DIB's own type serves as the source type as
  // well.
  QvXCHGGetFunctionPointers(type, type, job->flags, &x, nullptr, 0.0, 0.0);
  x.pInverseMap = job->inverseMap;

  const FLOAT v[4] = {job->blue, job->green, job->red, job->alpha};
  QVXCHGPIXEL px = {};
  for (int c = 0; c < 4; ++c) {
    if (x.precision == QVXCHG_PRECISION_8)
      px.p8[c] = (BYTE)scaledChannel(v[c], 255.0);
    else if (x.precision == QVXCHG_PRECISION_16)
      px.p16[c] = (WORD)scaledChannel(v[c], 65535.0);
    else
      px.pf[c] = v[c];
  }
  // The writers take their pixels from the work slots. With the same colour in every slot, single
  // and four-pixel writes need no refill.
  for (QVXCHGPIXEL& slot : x.work) slot = px;

  BYTE* row = job->firstRow;
  for (INT y = 0; y < job->height; ++y, row += job->stride) {
    // Both positions restart on each row: the writers move them along, and the stride, not the
    // last write, leads to the next row.
    x.pDst = row;
    x.dstBit = job->bitOffset;
    // A width of 10 takes two four-pixel writes, then two single ones.
    for (INT i = 0; i < job->width / 4; ++i) x.pfnWrite4(&x);
    for (INT i = 0; i < job->width % 4; ++i) x.pfnWrite(&x);
  }
  QvXCHGFreeCurves(&x);
  return S_OK;
}

HRESULT QvDibSet(const BITMAPINFOHEADER* header, void* bits, const RECT* rect, LONG stride, FLOAT red, FLOAT green,
                 FLOAT blue, FLOAT alpha, DWORD flags) {
  const QVPIXELTYPE type = QvGetPixelType(header);
  if (!QvIsExchangeType(type)) return E_NOTIMPL;
  BYTE* base = QvDibGetBits(header, bits);
  stride = QvDibStride(header, stride);

  RECT given, r;
  const RECT* want = nullptr;
  if (rect) {
    given = *rect;
    if (flags & QVDIB_SUBPIXEL) {
      given.left /= QV_ONE14;
      given.top /= QV_ONE14;
      given.right /= QV_ONE14;
      given.bottom /= QV_ONE14;
    }
    want = &given;
  }
  if (!QvDibClipToImage(header, want, &r)) return S_OK;

  QVCOLORQUANTIZER* map = nullptr;
  if (type == QVPIXELTYPE_PAL4 || type == QVPIXELTYPE_PAL8) {
    const HRESULT hr = QvDibCreateColorQuantizer(&map, header);
    if (hr != S_OK) return hr;
  }

  const DWORD b = QvGetPixelBitsPerChannel(type, nullptr);
  QVDIBFILLPARAM job = {};
  job.header = header;
  job.bits = base;
  // The stride leads upward, so the job starts at the bottom row, bottom being exclusive. At 4
  // bits per pixel a left edge of 5 is bit 20: byte 2, bit offset 4. The 64-bit product keeps a
  // wide row from overflowing.
  job.firstRow = QvDibRowFromTop(base, header->biHeight, stride, r.bottom - 1) + ((LONGLONG)b * r.left) / 8;
  job.bitOffset = (INT)(((LONGLONG)b * r.left) % 8);
  job.rect = &r;
  job.width = r.right - r.left;
  job.height = r.bottom - r.top;
  job.stride = stride;
  job.inverseMap = map;
  job.red = red;
  job.green = green;
  job.blue = blue;
  job.alpha = alpha;
  job.flags = flags & ~QVDIB_SUBPIXEL;
  // The result is held so that the quantizer is freed before returning, whatever the fill reports.
  const HRESULT hr = QvDibFillRows(&job);
  QvDibFreeColorQuantizer(map);
  return hr;
}

HRESULT QvDibFillRect(const BITMAPINFOHEADER* header, void* bits, const RECT* rect, LONG stride,
                      const QVDIBPIXEL* colour, DWORD flags) {
  if (!colour) return E_POINTER;
  return QvDibSet(header, bits, rect, stride, colour->red, colour->green, colour->blue, colour->alpha, flags);
}

HRESULT QvDibFillRectChannel() { return E_NOTIMPL; }
