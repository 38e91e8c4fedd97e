// The 4:2:0 exports and the converter table behind them, and the planar 4:2:2 export.
#include "video/yuv420_to_rgba.h"

#include <atomic>
#include <cstdint>
#include <mutex>

#include "kernel/cpu.h"
#include "video/yuv420_converters.h"
#include "video/yuv420_plain_rows.h"

namespace {

// One process-wide set of converters, chosen once. fill alone writes the slots, once lets a single
// thread run it, and filled gives later callers a way past call_once. Once filled is true the
// slots no longer change, so they are read without a lock.
struct ConverterTable {
  QvYUV420ConvProc slot[QVYUV420_SLOTS];
  std::atomic<bool> filled{false};
  std::once_flag once;
};
ConverterTable g_table;

void fill() {
  // Both lists are indexed by the slot constants and must keep the same order, or an export would
  // run a converter of another output size.
  static const QvYUV420ConvProc plain[QVYUV420_SLOTS] = {
      QvYUV420Conv_Full_Plain, QvYUV420Conv_HalfHorz_Plain, QvYUV420Conv_HalfBlend_Plain,
      QvYUV420Conv_QuarterHorzHalfVertBlend_Plain, QvYUV420Conv_QuarterBlend_Plain};
  static const QvYUV420ConvProc sse2[QVYUV420_SLOTS] = {
      QvYUV420Conv_Full_SSE2, QvYUV420Conv_HalfHorz_SSE2, QvYUV420Conv_HalfBlend_SSE2,
      QvYUV420Conv_QuarterHorzHalfVertBlend_SSE2, QvYUV420Conv_QuarterBlend_SSE2};
  // The SSE2 bit itself decides: the answer also carries the CPU class, which is not 0
  // on a processor whose SSE2 has been disallowed.
  const bool vectors = (QvGetCPUSupport(QVCPU_SSE2) & QVCPU_SSE2) != 0;
  const QvYUV420ConvProc* members = vectors ? sse2 : plain;
  // Each slot gets its default first; the AVX2 form then replaces the full-size entry alone, so
  // this copy has to come before it.
  for (int i = 0; i < QVYUV420_SLOTS; ++i) g_table.slot[i] = members[i];
  // The AVX2 form stands where the SSE2 one would, and follows the same allow mask.
  if (vectors && (QvGetCPUKernelSupport(QVCPU_KERNEL_AVX2) & QVCPU_KERNEL_AVX2))
    g_table.slot[QVYUV420_FULL] = QvYUV420Conv_Full_AVX2;
  // Stored last, with release order: a thread whose acquire load sees true also sees the slots
  // written above.
  g_table.filled.store(true, std::memory_order_release);
}

HRESULT run(int slot, INT w, INT h, BYTE* dst, INT64 ds, const BYTE* y, INT64 ys, const BYTE* cb, INT64 cbs,
            const BYTE* cr, INT64 crs, INT field, QVYUVMATRIX matrix) {
  return QvYUV420_Converter(slot)(w, h, dst, ds, y, ys, cb, cbs, cr, crs, field, QvYUV_GetCoeffs(matrix, w, h));
}

// The first field alone: every second row of each plane, as a progressive image of
// half the height, into consecutive destination rows.
HRESULT firstField(int slot, INT w, INT h, BYTE* dst, INT64 ds, const BYTE* y, INT64 ys, const BYTE* cb, INT64 cbs,
                   const BYTE* cr, INT64 crs, QVYUVMATRIX matrix) {
  // Doubled strides step over the second field's rows, and field mode 0 keeps the converter from
  // splitting the image again. The matrix still follows the full height: with an automatic code a
  // 720 x 720 frame gets BT.709, whereas 720 x 360 would give BT.601.
  return QvYUV420_Converter(slot)(w, h / 2, dst, ds, y, 2 * ys, cb, 2 * cbs, cr, 2 * crs, 0,
                                  QvYUV_GetCoeffs(matrix, w, h));
}

}  // namespace

void QvYUV420_InitConverters() {
  if (g_table.filled.load(std::memory_order_acquire)) return;
  // Threads that arrive during the first fill wait here until it ends, so the table is complete on
  // return by either path.
  std::call_once(g_table.once, fill);
}

// Fills the table on demand, so no export depends on an earlier init call. slot is not checked and
// must lie in 0 to QVYUV420_SLOTS - 1.
QvYUV420ConvProc QvYUV420_Converter(int slot) {
  QvYUV420_InitConverters();
  return g_table.slot[slot];
}

// Relies on the parameter names in QV_YUV420_ARGS. fieldMode and matrix stay out because
// firstField takes no field mode.
#define QV_YUV420_PASS width, height, dst, dstStride, luma, lumaStride, cb, cbStride, cr, crStride

HRESULT QvYUV420ToRGBA(QV_YUV420_ARGS) { return run(QVYUV420_FULL, QV_YUV420_PASS, fieldMode, matrix); }

HRESULT QvYUV420ToRGBA_HalfHorz(QV_YUV420_ARGS) { return run(QVYUV420_HALFHORZ, QV_YUV420_PASS, fieldMode, matrix); }

HRESULT QvYUV420ToRGBA_Half_BlendFields(QV_YUV420_ARGS) {
  return run(QVYUV420_HALFBLEND, QV_YUV420_PASS, fieldMode, matrix);
}

HRESULT QvYUV420ToRGBA_Half(QV_YUV420_ARGS) {
  if (QvYUV_IsFieldMode(fieldMode)) return firstField(QVYUV420_HALFHORZ, QV_YUV420_PASS, matrix);
  return run(QVYUV420_HALFBLEND, QV_YUV420_PASS, fieldMode, matrix);
}

HRESULT QvYUV420ToRGBA_QuarterHorz_HalfVert_BlendFields(QV_YUV420_ARGS) {
  return run(QVYUV420_QUARTERHORZHALFVERTBLEND, QV_YUV420_PASS, fieldMode, matrix);
}

HRESULT QvYUV420ToRGBA_Quarter_BlendFields(QV_YUV420_ARGS) {
  return run(QVYUV420_QUARTERBLEND, QV_YUV420_PASS, fieldMode, matrix);
}

HRESULT QvYUV420ToRGBA_Quarter(QV_YUV420_ARGS) {
  // The field already has half the rows, so a converter that halves the height again yields h / 4:
  // frame rows 0 and 2 make the first output row.
  if (QvYUV_IsFieldMode(fieldMode)) return firstField(QVYUV420_QUARTERHORZHALFVERTBLEND, QV_YUV420_PASS, matrix);
  return run(QVYUV420_QUARTERBLEND, QV_YUV420_PASS, fieldMode, matrix);
}

// Planar 4:2:2 at full size, with the Q14 arithmetic of the 4:2:0 full-size converter.
HRESULT QvYUV422PlanarToRGBA(INT width, INT height, BYTE* dst, INT64 dstStride, const BYTE* luma, INT64 lumaStride,
                             const BYTE* cb, INT64 cbStride, const BYTE* cr, INT64 crStride, QVYUVMATRIX matrix) {
  if (!dst || !luma || !cb || !cr) return E_POINTER;
  if (width < 0 || (width & 1)) return E_INVALIDARG;
  // Comes before the stride tests, so an empty image succeeds whatever its strides are.
  if (height < 1 || width == 0) return S_OK;
  auto magnitude = [](INT64 s) { return s < 0 ? -(uint64_t)s : (uint64_t)s; };
  if (magnitude(dstStride) < 4 * (uint64_t)width || magnitude(lumaStride) < (uint64_t)width ||
      magnitude(cbStride) < (uint64_t)width / 2 || magnitude(crStride) < (uint64_t)width / 2)
    return E_INVALIDARG;
  const QVYUVCOEFFS& c = *QvYUV_GetCoeffs(matrix, width, height);
#pragma omp parallel for schedule(static) if ((int64_t)width * height >= 65536)
  for (INT r = 0; r < height; ++r) {
    BYTE* d = dst + (ptrdiff_t)r * dstStride;
    const BYTE *y = luma + (ptrdiff_t)r * lumaStride, *u = cb + (ptrdiff_t)r * cbStride,
               *v = cr + (ptrdiff_t)r * crStride;
    for (INT i = 0; i < width / 2; ++i) {
      // Pixels 2i and 2i + 1 share one chroma pair: for i = 2, y[4] and y[5] both use u[2] and
      // v[2] and land at bytes 16 and 20.
      QvYUV420Pixel<1, 14, 0>(d + 8 * i, y[2 * i], u[i], v[i], c);
      QvYUV420Pixel<1, 14, 0>(d + 8 * i + 4, y[2 * i + 1], u[i], v[i], c);
    }
  }
  return S_OK;
}
