// Planar 4:2:2 into 32-bit BGRA at full size, with the Q14 arithmetic of the 4:2:0
// full-size converter.
#include <cstdint>

#include "video/yuv420_plain_rows.h"
#include "video/yuv420_to_rgba.h"

HRESULT QvYUV422PlanarToRGBA(INT width, INT height, BYTE* dst, INT64 dstStride, const BYTE* luma, INT64 lumaStride,
                             const BYTE* cb, INT64 cbStride, const BYTE* cr, INT64 crStride, QVYUVMATRIX matrix) {
  // Pointers are tested before sizes, so a null plane gives E_POINTER even for an empty image.
  if (!dst || !luma || !cb || !cr) return E_POINTER;
  if (width < 0 || (width & 1)) return E_INVALIDARG;
  if (height < 1 || width == 0) return S_OK;
  // Negating as unsigned gives even the lowest INT64 a magnitude, 2^63, without signed overflow.
  auto magnitude = [](INT64 s) { return s < 0 ? -(uint64_t)s : (uint64_t)s; };
  // A width of 6 needs 24 destination bytes, 6 luma bytes and 3 bytes in each chroma row.
  if (magnitude(dstStride) < 4 * (uint64_t)width || magnitude(lumaStride) < (uint64_t)width ||
      magnitude(cbStride) < (uint64_t)width / 2 || magnitude(crStride) < (uint64_t)width / 2)
    return E_INVALIDARG;
  const QVYUVCOEFFS& c = *QvYUV_GetCoeffs(matrix, width, height);
#pragma omp parallel for schedule(static) if ((int64_t)width * height >= 65536)
  // Row pointers are computed from r rather than advanced, so rows do not depend on each other and
  // can run in parallel; that starts at 65536 pixels, such as 256 x 256.
  for (INT r = 0; r < height; ++r) {
    BYTE* d = dst + (ptrdiff_t)r * dstStride;
    const BYTE *y = luma + (ptrdiff_t)r * lumaStride, *u = cb + (ptrdiff_t)r * cbStride,
               *v = cr + (ptrdiff_t)r * crStride;
    for (INT i = 0; i < width / 2; ++i) {
      QvYUV420Pixel<1, 14, 0>(d + 8 * i, y[2 * i], u[i], v[i], c);
      QvYUV420Pixel<1, 14, 0>(d + 8 * i + 4, y[2 * i + 1], u[i], v[i], c);
    }
  }
  return S_OK;
}
