#include "video/yuv_matrix.h"

// The float weights are the standards' full-range coefficients rounded to four
// decimals. The Q14 integers are kept as measured, not recomputed from the floats:
// several differ by one from the rounded products, and the BT.709 blue bias belongs
// to a weight of 29727 rather than the 29725 stored beside it.
const QVYUVCOEFFS g_qvYUVCoeffsBT601 = {
    {{28384, 0}, {-5510, -11437}, {0, 22458}, {0, 0}},
    {-3624960, 2177408, -2866432, 4194304},
    {{0.299f, 0.587f, 0.114f}, {-0.1687f, -0.3313f, 0.5f}, {0.5f, -0.4187f, -0.0813f}, {0.0f, 0.0f, 0.0f}},
    {1.402f, -0.3441f, -0.7141f, 1.772f},
};

const QVYUVCOEFFS g_qvYUVCoeffsBT709 = {
    {{29725, 0}, {-2995, -7493}, {0, 25229}, {0, 0}},
    {-3796864, 1350656, -3221120, 4194304},
    {{0.2126f, 0.7152f, 0.0722f}, {-0.1146f, -0.3854f, 0.5f}, {0.5f, -0.4542f, -0.0458f}, {0.0f, 0.0f, 0.0f}},
    {1.5748f, -0.1873f, -0.4681f, 1.8556f},
};

namespace {
// Chroma excursion of studio levels: 224 codes for chroma against 219 for luma.
// The product is formed first, then the division, both in double precision.
constexpr double toYuv(double c) { return c * 224.0 / 219.0; }
constexpr double toRgb(double c) { return c * 219.0 / 224.0; }
}  // namespace

const QVYUVSTUDIOCOEFFS g_qvYUVStudioCoeffsBT601 = {
    0.299,          0.587,          0.114,                         //
    toYuv(-0.1687), toYuv(-0.3313), toYuv(0.5),                    //
    toYuv(0.5),     toYuv(-0.4187), toYuv(-0.0813),                //
    toRgb(1.402),   toRgb(-0.7141), toRgb(-0.3441), toRgb(1.772),  //
};

const QVYUVSTUDIOCOEFFS g_qvYUVStudioCoeffsBT709 = {
    0.2126,         0.7152,         0.0722,                         //
    toYuv(-0.1146), toYuv(-0.3854), toYuv(0.5),                     //
    toYuv(0.5),     toYuv(-0.4542), toYuv(-0.0458),                 //
    toRgb(1.5748),  toRgb(-0.4681), toRgb(-0.1873), toRgb(1.8556),  //
};

bool QvYUV_IsHDSize(INT width, INT height) { return height >= 720 || width < 704 || width > 720; }

const QVYUVCOEFFS* QvYUV_GetCoeffs(QVYUVMATRIX code, INT width, INT height) {
  if (code == QVYUVMATRIX_BT601) return &g_qvYUVCoeffsBT601;
  if (code == QVYUVMATRIX_BT709) return &g_qvYUVCoeffsBT709;
  return QvYUV_IsHDSize(width, height) ? &g_qvYUVCoeffsBT709 : &g_qvYUVCoeffsBT601;
}

const double* QvYUV_GetStudioCoeffs(INT shortCode, INT width, INT height) {
  if (shortCode == QVYUVSHORTMATRIX_BT601) return g_qvYUVStudioCoeffsBT601;
  if (shortCode == QVYUVSHORTMATRIX_BT709) return g_qvYUVStudioCoeffsBT709;
  return QvYUV_IsHDSize(width, height) ? g_qvYUVStudioCoeffsBT709 : g_qvYUVStudioCoeffsBT601;
}

INT QvYUV_ShortMatrixCode(QVYUVMATRIX code) {
  if (code == QVYUVMATRIX_BT601) return QVYUVSHORTMATRIX_BT601;
  if (code == QVYUVMATRIX_BT709) return QVYUVSHORTMATRIX_BT709;
  return QVYUVSHORTMATRIX_AUTO;
}

bool QvYUV_IsFieldMode(INT mode) { return mode == 1 || mode == 2; }
