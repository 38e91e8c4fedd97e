// Level conventions between YUV code values and RGB(A) DIB values, and the test
// whether a conversion needs a gamma curve, with the gamma set-up of the OpenCL kernels.
//
// 8-bit DIBs hold video-level values: luma passes unchanged, only the chroma
// excursion is rescaled (219/224 towards RGB, 224/219 towards YUV). Float DIBs map
// either studio levels (16..235 to 0..1) or plain code values divided by 255, chosen
// by the caller's levels argument. 10-bit YUV (v210) uses the same rules with
// offsets and centres times 4.
#pragma once

#include "dib/pixel_types.h"
#include "platform/windows.h"
#include "video/yuv_matrix.h"

// Limits of YUV codes written from RGB: the extremes are reserved for timing
// references. RGB written to 8-bit DIBs is limited to 0..255, alpha written as 255.
enum : INT {
  QVYUV_Y8_MIN = 1,
  QVYUV_Y8_MAX = 254,
  QVYUV_Y10_MIN = 4,
  QVYUV_Y10_MAX = 1019,
};

// Chroma rescaling of studio levels, as single-precision factors.
constexpr FLOAT QVYUV_CHROMA_TO_RGB = 0.9776786f;  // 219 / 224
constexpr FLOAT QVYUV_CHROMA_TO_YUV = 1.0228311f;  // 224 / 219

// YUV to RGB: RGB = (Y - lumaOffset) x lumaScale + weight x (Cb or Cr - chromaCentre).
// A luma scale of 0 means that the 8-bit path takes Y unchanged.
typedef struct tagQVYUVDECODELEVELS {
  UINT lumaOffset;
  FLOAT lumaScale;
  UINT chromaCentre;
  FLOAT weights[4];  // Cr to R, Cb to G, Cr to G, Cb to B
} QVYUVDECODELEVELS;

// RGB to YUV: Y = lumaOffset + lumaScale x (yRow . RGB) (plain yRow . RGB when the
// luma scale is 0); Cb or Cr = chromaCentre + chromaScale x (its row . RGB), the row
// products summed over the pixels that share the chroma sample.
typedef struct tagQVYUVENCODELEVELS {
  FLOAT lumaOffset;
  FLOAT lumaScale;
  FLOAT chromaCentre;
  FLOAT chromaScale;
  FLOAT yRow[3];  // weights of R, G, B
  FLOAT cbRow[3];
  FLOAT crRow[3];
} QVYUVENCODELEVELS;

// Level parameters for YUV of pixel type yuvType (64 to 68) into a DIB of pixel
// type dibType (32, the float layout, or any other value for 8-bit); levels not 0
// chooses studio levels for float DIBs.
QVYUVDECODELEVELS QvYUV_GetDecodeLevels(QVPIXELTYPE yuvType, QVPIXELTYPE dibType, double levels,
                                        const QVYUVCOEFFS* coeffs);

// Level parameters for a DIB of pixel type dibType into YUV of pixel type yuvType.
QVYUVENCODELEVELS QvYUV_GetEncodeLevels(QVPIXELTYPE dibType, double levels, QVPIXELTYPE yuvType,
                                        const QVYUVCOEFFS* coeffs);

// Stores gammaA / gammaB after each 0 is taken as 2.2222222222222223 (20/9) and each
// is limited to 0.5..4.0; answers true when the ratio lies outside 0.999..1.001, that
// is when a gamma curve must be applied. A null ratio pointer only skips the store.
bool QvYUV_GammaRatio(double gammaA, double gammaB, double* ratio);

// The gamma set-up that the YUV OpenCL kernels receive as arguments: the curve that the
// float converters from YUV into DIBs apply, as numbers.
// Gamma modes.
enum : INT {
  QVYUVGAMMA_NONE = 0,     // the ratio lies within 0.999 to 1.001: no curve
  QVYUVGAMMA_DECODE = 1,   // a ratio above 1
  QVYUVGAMMA_ENCODE = -1,  // a ratio below 1
};

// From the video-side and the DIB-side gamma (each 0.0 meaning 2.2222222222222223,
// then limited to 0.5..4.0; ratio video / DIB): the mode, and in params the curve's
// gamma, toe threshold, offset, scale (0 for a curve of the encoding form) and slope,
// then three zeros.
void QvYUVGammaSetup(DOUBLE videoGamma, DOUBLE dibGamma, INT* mode, FLOAT params[8]);
