/*
 * Copies every second row, or every second column for the turned picture, of one DIB into another
 * and leaves the pixels between untouched. Both entry points go through prepare, which checks the
 * headers and resolves bits and strides into a MergeJob, then firstOf picks the starting row or
 * column. DIBs of one type have their bytes moved directly; otherwise a QvFieldCopier is opened
 * and its record converts the pixels, and it has to be closed once the loop is done.
 */
#include "video/field_merge.h"

#include <cstdint>
#include <cstring>

#include "dib/dib_layout.h"
#include "dib/pixel_types.h"
#include "video/field_copy.h"

namespace {

// One width, height and bpp serve both sides because prepare fills this only after the two headers
// agree. The row functions widen r before multiplying, so a large offset is not cut to 32 bits,
// and a negative stride walks backwards.
struct MergeJob {
  DWORD bpp;
  bool sameType;
  LONG width, height;
  BYTE* dst;
  LONG dstStride;
  const BYTE* src;
  LONG srcStride;
  BYTE* dstRow(LONG r) const { return dst + (ptrdiff_t)r * dstStride; }
  const BYTE* srcRow(LONG r) const { return src + (ptrdiff_t)r * srcStride; }
};

// The checks that both merges make, and their job.
HRESULT prepare(MergeJob* j, const BITMAPINFOHEADER* dh, void* dstBits, LONG dstStride, const BITMAPINFOHEADER* sh,
                const void* srcBits, LONG srcStride) {
  const QVPIXELTYPE dt = QvGetPixelType(dh), st = QvGetPixelType(sh);
  const DWORD bpp = QvGetPixelBitsPerChannel(dt, nullptr);
  // Types without a pixel size have no rows to merge: refused rather than answered with
  // a success that copied nothing.
  if (bpp == 0 || bpp != QvGetPixelBitsPerChannel(st, nullptr) || dh->biWidth != sh->biWidth ||
      dh->biHeight != sh->biHeight)
    return E_NOTIMPL;
  *j = {bpp,
        dt == st,
        dh->biWidth,
        dh->biHeight,
        QvDibGetBits(dh, dstBits),
        QvDibStride(dh, dstStride),
        QvDibGetBits(sh, const_cast<void*>(srcBits)),
        QvDibStride(sh, srcStride)};
  // S_FALSE is a private signal for nothing to do, which both callers turn into S_OK. It comes
  // before the stride check, so an empty picture succeeds whatever its strides.
  if (j->width <= 0 || j->height <= 0) return S_FALSE;
  const uint64_t rowBytes = ((uint64_t)j->width * bpp + 7) / 8;
  // Widened before it is negated, since the lowest LONG has no positive counterpart.
  auto magnitude = [](LONG s) { return s < 0 ? -(int64_t)s : (int64_t)s; };
  // Rows closer than a row's bytes would overlap.
  if (j->height > 1 && ((uint64_t)magnitude(j->dstStride) < rowBytes || (uint64_t)magnitude(j->srcStride) < rowBytes))
    return E_INVALIDARG;
  return S_OK;
}

// The first memory row (or column) of the field: 1 when the field equals the parity of
// an even count, else 0; memory row 0 is the bottom line.
LONG firstOf(LONG count, INT field) { return field == ((count % 2 == 0) ? 1 : 0) ? 1 : 0; }

}  // namespace

HRESULT QvDibMergeFields(const BITMAPINFOHEADER* dstHeader, void* dstBits, LONG dstStride,
                         const BITMAPINFOHEADER* srcHeader, const void* srcBits, LONG srcStride, INT field) {
  MergeJob j;
  HRESULT hr = prepare(&j, dstHeader, dstBits, dstStride, srcHeader, srcBits, srcStride);
  if (hr != S_OK) return hr == S_FALSE ? S_OK : hr;
  const LONG first = firstOf(j.height, field);
  if (j.sameType) {
    const size_t rowBytes = (size_t)j.width * j.bpp / 8;
    for (LONG r = first; r < j.height; r += 2) std::memcpy(j.dstRow(r), j.srcRow(r), rowBytes);
    return S_OK;
  }
  QvFieldCopier c;
  hr = QvFieldCopierOpen(&c, dstHeader, srcHeader, 0);
  if (FAILED(hr)) return hr;
  for (LONG r = first; r < j.height; r += 2)
    QvFieldConvertPixels(&c.record, j.dstRow(r), j.srcRow(r), 0, j.width, j.bpp);
  QvFieldCopierClose(&c);
  return S_OK;
}

HRESULT QvDibMergeFieldsRotated(const BITMAPINFOHEADER* dstHeader, void* dstBits, LONG dstStride,
                                const BITMAPINFOHEADER* srcHeader, const void* srcBits, LONG srcStride, INT field) {
  MergeJob j;
  HRESULT hr = prepare(&j, dstHeader, dstBits, dstStride, srcHeader, srcBits, srcStride);
  if (hr != S_OK) return hr == S_FALSE ? S_OK : hr;
  // The parity comes from the width here: with 6 columns, field 1 takes 1, 3 and 5, so the
  // rightmost is included.
  const LONG first = firstOf(j.width, field);
  if (j.sameType) {
    for (LONG r = 0; r < j.height; ++r)
      for (LONG x = first; x < j.width; x += 2) QvFieldMovePixel(j.dstRow(r), j.srcRow(r), x, j.bpp);
    return S_OK;
  }
  QvFieldCopier c;
  hr = QvFieldCopierOpen(&c, dstHeader, srcHeader, 0);
  if (FAILED(hr)) return hr;
  // One pixel per call, because a longer run would also overwrite the other field's columns.
  for (LONG r = 0; r < j.height; ++r)
    for (LONG x = first; x < j.width; x += 2) QvFieldConvertPixels(&c.record, j.dstRow(r), j.srcRow(r), x, 1, j.bpp);
  QvFieldCopierClose(&c);
  return S_OK;
}
