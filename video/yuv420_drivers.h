// The drivers of the 4:2:0 converters: argument checks, the reduction's rows and
// chroma rows, and the OpenMP row loop, over the row kernels of one form. The plain
// and the SSE2 forms instantiate the same drivers with their own kernels, so that
// they differ only in how a row is computed.
//
// A row kernel K provides, each over output pixels [from, to) of one row:
//   full(d0, d1, y0, y1, cb, cr, from, to, c)       two rows sharing one chroma row
//   halfHorz(d, y, cb, cr, from, to, c)              two luma columns per pixel
//   halfBlend(d, y0, y1, cb0, cb1, cr0, cr1, ...)    2 x 2 luma, two chroma samples
//   quarterHorz(d, y0, y1, cb0, cb1, cr0, cr1, ...)  4 x 2 luma, 2 x 2 chroma
//   quarterBlend(d, y, cb0, cb1, cr0, cr1, ...)      4 x 4 luma (y[0..3]), 2 x 2 chroma
// For full, from and to count luma columns and are even.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "platform/windows.h"
#include "video/yuv420_converters.h"
#include "video/yuv420_pairs.h"
#include "video/yuv_matrix.h"

struct QvYUV420Job {
  INT width, height;
  BYTE* dst;
  INT64 dstStride;
  const BYTE *luma, *cb, *cr;
  INT64 lumaStride, cbStride, crStride;
  bool field;
  const QVYUVCOEFFS* coeffs;
  INT outWidth, outHeight;

  BYTE* dstRow(INT r) const { return dst + (ptrdiff_t)r * dstStride; }
  const BYTE* lumaRow(INT r) const { return luma + (ptrdiff_t)r * lumaStride; }
  const BYTE* cbRow(INT r) const { return cb + (ptrdiff_t)r * cbStride; }
  const BYTE* crRow(INT r) const { return cr + (ptrdiff_t)r * crStride; }
};

// Below this many output pixels the rows run on the calling thread.
constexpr int64_t kQvYUV420TeamPixels = 65536;

// Fills job for a slot and checks its arguments: E_POINTER for a null pointer,
// E_INVALIDARG for a negative size, a size the slot refuses (the vector form of the
// quarter blend refuses odd sizes, its plain form truncates them) or a stride shorter
// than the row it steps over; S_FALSE when there is nothing to convert; else S_OK.
inline HRESULT QvYUV420Prepare(QvYUV420Job* job, int slot, bool vectorForm, INT w, INT h, BYTE* dst, INT64 dstStride,
                               const BYTE* luma, INT64 lumaStride, const BYTE* cb, INT64 cbStride, const BYTE* cr,
                               INT64 crStride, INT fieldMode, const QVYUVCOEFFS* coeffs) {
  if (!dst || !luma || !cb || !cr || !coeffs) return E_POINTER;
  if (w < 0 || h < 0) return E_INVALIDARG;
  const bool odd = (w & 1) || (h & 1);
  INT ow = 0, oh = 0, lumaColumns = 0, chromaColumns = 0;
  switch (slot) {
    case QVYUV420_FULL:
    case QVYUV420_HALFHORZ:
    case QVYUV420_HALFBLEND:
      if (odd) return E_INVALIDARG;
      ow = slot == QVYUV420_FULL ? w : w / 2;
      oh = slot == QVYUV420_HALFBLEND ? h / 2 : h;
      lumaColumns = w;
      chromaColumns = w / 2;
      break;
    case QVYUV420_QUARTERHORZHALFVERTBLEND:
      if ((w & 3) || (h & 1)) return E_INVALIDARG;
      ow = w / 4;
      oh = h / 2;
      lumaColumns = w;
      chromaColumns = w / 2;
      break;
    default:
      if (vectorForm && odd) return E_INVALIDARG;
      ow = w / 4;
      oh = h / 4;
      lumaColumns = 4 * ow;
      chromaColumns = 2 * ow;
      break;
  }
  *job = {w,      h,  dst, dstStride, luma, cb, cr, lumaStride, cbStride, crStride, fieldMode == 1 || fieldMode == 2,
          coeffs, ow, oh};
  if (ow == 0 || oh == 0) return S_FALSE;
  auto magnitude = [](INT64 s) { return s < 0 ? -(uint64_t)s : (uint64_t)s; };
  if (magnitude(dstStride) < 4 * (uint64_t)ow || magnitude(lumaStride) < (uint64_t)lumaColumns ||
      magnitude(cbStride) < (uint64_t)chromaColumns || magnitude(crStride) < (uint64_t)chromaColumns)
    return E_INVALIDARG;
  return S_OK;
}

template <class K>
void QvYUV420RunFull(const QvYUV420Job& j) {
  const INT pairs = j.height / 2;
#pragma omp parallel for schedule(static) if ((int64_t)j.outWidth * j.outHeight >= kQvYUV420TeamPixels)
  for (INT p = 0; p < pairs; ++p) {
    const QvYUV420Pair r = QvYUV420PairOf(p, j.height, j.field);
    K::full(j.dstRow(r.first), j.dstRow(r.second), j.lumaRow(r.first), j.lumaRow(r.second), j.cbRow(p), j.crRow(p), 0,
            j.width, *j.coeffs);
  }
}

// Every input row gives one output row, with the chroma row its pair uses.
template <class K>
void QvYUV420RunHalfHorz(const QvYUV420Job& j) {
#pragma omp parallel for schedule(static) if ((int64_t)j.outWidth * j.outHeight >= kQvYUV420TeamPixels)
  for (INT p = 0; p < j.height / 2; ++p) {
    const QvYUV420Pair r = QvYUV420PairOf(p, j.height, j.field);
    for (INT row : {r.first, r.second})
      K::halfHorz(j.dstRow(row), j.lumaRow(row), j.cbRow(p), j.crRow(p), 0, j.outWidth, *j.coeffs);
  }
}

// Output row o from input rows 2o and 2o + 1 (the two fields blended).
template <class K, bool Quarter>
void QvYUV420RunBlend(const QvYUV420Job& j) {
#pragma omp parallel for schedule(static) if ((int64_t)j.outWidth * j.outHeight >= kQvYUV420TeamPixels)
  for (INT o = 0; o < j.outHeight; ++o) {
    const QvYUV420ChromaRows c = QvYUV420BlendChromaOf(o, j.height, j.field);
    const BYTE *y0 = j.lumaRow(2 * o), *y1 = j.lumaRow(2 * o + 1);
    if (Quarter)
      K::quarterHorz(j.dstRow(o), y0, y1, j.cbRow(c.top), j.cbRow(c.bottom), j.crRow(c.top), j.crRow(c.bottom), 0,
                     j.outWidth, *j.coeffs);
    else
      K::halfBlend(j.dstRow(o), y0, y1, j.cbRow(c.top), j.cbRow(c.bottom), j.crRow(c.top), j.crRow(c.bottom), 0,
                   j.outWidth, *j.coeffs);
  }
}

// Output row o from input rows 4o to 4o + 3 and chroma rows 2o and 2o + 1, which hold
// both fields' samples in either mode.
template <class K>
void QvYUV420RunQuarterBlend(const QvYUV420Job& j) {
#pragma omp parallel for schedule(static) if ((int64_t)j.outWidth * j.outHeight >= kQvYUV420TeamPixels)
  for (INT o = 0; o < j.outHeight; ++o) {
    const BYTE* y[4] = {j.lumaRow(4 * o), j.lumaRow(4 * o + 1), j.lumaRow(4 * o + 2), j.lumaRow(4 * o + 3)};
    K::quarterBlend(j.dstRow(o), y, j.cbRow(2 * o), j.cbRow(2 * o + 1), j.crRow(2 * o), j.crRow(2 * o + 1), 0,
                    j.outWidth, *j.coeffs);
  }
}

// The five converters of one form, as the table's members are written.
#define QV_YUV420_CONVERTER(name, slot, vector, run)                                                                  \
  HRESULT name(INT w, INT h, BYTE* dst, INT64 ds, const BYTE* y, INT64 ys, const BYTE* cb, INT64 cbs, const BYTE* cr, \
               INT64 crs, INT field, const QVYUVCOEFFS* c) {                                                          \
    QvYUV420Job job;                                                                                                  \
    const HRESULT hr = QvYUV420Prepare(&job, slot, vector, w, h, dst, ds, y, ys, cb, cbs, cr, crs, field, c);         \
    if (hr != S_OK) return hr == S_FALSE ? S_OK : hr;                                                                 \
    run(job);                                                                                                         \
    return S_OK;                                                                                                      \
  }
