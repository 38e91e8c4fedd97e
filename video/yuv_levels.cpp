/*
 * Derives the offsets, scales and weights with which converters map YUV codes to RGB values and
 * back, and the gamma ratio between the two sides. Both level functions first choose 8-bit or
 * float conventions from the DIB type, then fold in the matrix, and last adapt the result to
 * 10-bit codes for v210.
 */
#include "video/yuv_levels.h"

#include "dib/gamma.h"
#include "dib/opencl_gamma_params.h"

namespace {
constexpr double kDefaultGamma = 2.2222222222222223;  // 20 / 9
constexpr double kMinGamma = 0.5;
constexpr double kMaxGamma = 4.0;

double limitGamma(double g) {
  // Zero must be replaced before the limits apply, or it would become 0.5.
  if (g == 0.0) g = kDefaultGamma;
  if (g < kMinGamma) return kMinGamma;
  if (g > kMaxGamma) return kMaxGamma;
  return g;
}
}  // namespace

QVYUVDECODELEVELS QvYUV_GetDecodeLevels(QVPIXELTYPE yuvType, QVPIXELTYPE dibType, double levels,
                                        const QVYUVCOEFFS* coeffs) {
  QVYUVDECODELEVELS l{};
  FLOAT chromaFactor;
  if (dibType != QVPIXELTYPE_RGBAFLOAT) {
    l.lumaOffset = 0;
    l.lumaScale = 0.0f;
    chromaFactor = QVYUV_CHROMA_TO_RGB;
  } else if (levels != 0.0) {
    l.lumaOffset = 16;
    // Studio white, luma 235, gives (235 - 16) / 219 = 1.
    l.lumaScale = 0.0045662099f;  // 1 / 219
    chromaFactor = 0.004464286f;  // 1 / 224
  } else {
    l.lumaOffset = 0;
    l.lumaScale = 0.0039215689f;   // 1 / 255
    chromaFactor = 0.0038340336f;  // 219 / (255 x 224)
  }
  l.chromaCentre = 128;
  for (int i = 0; i < 4; ++i) l.weights[i] = coeffs->inv[i] * chromaFactor;
  if (yuvType == QVPIXELTYPE_V210) {
    l.lumaOffset *= 4;
    l.chromaCentre *= 4;
    // A scale of 0 stays 0 here, so it still marks unchanged luma for 8-bit DIBs. For float studio
    // levels, code 940 gives (940 - 64) / 876 = 1.
    l.lumaScale *= 0.25f;
    for (FLOAT& w : l.weights) w *= 0.25f;
  }
  return l;
}

QVYUVENCODELEVELS QvYUV_GetEncodeLevels(QVPIXELTYPE dibType, double levels, QVPIXELTYPE yuvType,
                                        const QVYUVCOEFFS* coeffs) {
  QVYUVENCODELEVELS l{};
  if (dibType != QVPIXELTYPE_RGBAFLOAT) {
    l.lumaOffset = 0.0f;
    l.lumaScale = 0.0f;
    l.chromaScale = QVYUV_CHROMA_TO_YUV;
  } else if (levels != 0.0) {
    l.lumaOffset = 16.0f;
    l.lumaScale = 219.0f;
    l.chromaScale = 224.0f;
  } else {
    l.lumaOffset = 0.0f;
    l.lumaScale = 255.0f;
    l.chromaScale = 260.82193f;  // 255 x 224 / 219
  }
  l.chromaCentre = 128.0f;
  for (int i = 0; i < 3; ++i) {
    l.yRow[i] = coeffs->fwd[0][i];
    l.cbRow[i] = coeffs->fwd[1][i];
    l.crRow[i] = coeffs->fwd[2][i];
  }
  // Chroma rows are summed over the pixels that share one chroma sample.
  switch (yuvType) {
    case QVPIXELTYPE_UYVY:
    case QVPIXELTYPE_YUYV:
    case QVPIXELTYPE_V210:
      // Two pixels share a chroma sample, so halving turns their sum into a mean; I420 has four
      // and takes a quarter.
      l.chromaScale *= 0.5f;
      break;
    case QVPIXELTYPE_I420:
      l.chromaScale *= 0.25f;
      break;
    default:
      break;
  }
  if (yuvType == QVPIXELTYPE_V210) {
    l.lumaOffset *= 4.0f;
    l.chromaCentre *= 4.0f;
    for (int i = 0; i < 3; ++i) {
      // Only the rows are multiplied, since lumaScale and chromaScale multiply them in turn;
      // scaling both would give a factor of 16. Float white at studio levels becomes 64 + 219 x 4
      // = 940.
      l.yRow[i] *= 4.0f;
      l.cbRow[i] *= 4.0f;
      l.crRow[i] *= 4.0f;
    }
  }
  return l;
}

bool QvYUV_GammaRatio(double gammaA, double gammaB, double* ratio) {
  // Limiting both sides keeps the divisor at 0.5 or more and the ratio within 0.125 to 8. Gammas
  // of 0 and 2.2 give about 1.0101, which needs a curve.
  const double r = limitGamma(gammaA) / limitGamma(gammaB);
  if (ratio) *ratio = r;
  return r < 0.999 || r > 1.001;
}

void QvYUVGammaSetup(DOUBLE videoGamma, DOUBLE dibGamma, INT* mode, FLOAT params[8]) {
  DOUBLE ratio;
  // The yes-or-no answer is not used; the ratio alone goes on to QvOCLGammaParams, along with both
  // outputs.
  QvYUV_GammaRatio(videoGamma, dibGamma, &ratio);
  QvOCLGammaParams(ratio, mode, params);
}
