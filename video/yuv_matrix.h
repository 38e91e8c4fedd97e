// Colour matrices of the YUV converters: which standard a frame uses (BT.601 or
// BT.709) and the coefficient sets of both standards in the numeric forms that the
// converters work in. The records are read-only tables of static lifetime; the
// functions are pure.
#pragma once

#include "platform/windows.h"

// Matrix code carried by the converters' callers; any value other than the two
// below means "automatic": the frame size decides.
typedef UINT QVYUVMATRIX;
enum : QVYUVMATRIX {
  QVYUVMATRIX_BT601 = 515,
  QVYUVMATRIX_BT709 = 516,
};

// The short form taken by the packed 4:2:2 functions: 1 BT.601, 2 BT.709, any
// other value (0 by convention) automatic.
enum : INT {
  QVYUVSHORTMATRIX_AUTO = 0,
  QVYUVSHORTMATRIX_BT601 = 1,
  QVYUVSHORTMATRIX_BT709 = 2,
};

// One standard's weights. Channel rows of invQ14 and biasQ14 are blue, green, red,
// alpha in that order.
typedef struct tagQVYUVCOEFFS {
  SHORT invQ14[4][2];  // Q14 weights of (Cb - 128) and (Cr - 128) per output channel, studio-scaled
  INT biasQ14[4];      // Q14 bias added before the shift (alpha: 256.0, saturating the alpha lane)
  FLOAT fwd[4][3];     // RGB to YUV rows Y, Cb, Cr and a zero row; each (R, G, B), full range
  FLOAT inv[4];        // full-range YUV to RGB: Cr to R, Cb to G, Cr to G, Cb to B
} QVYUVCOEFFS;

// Studio-scaled doubles of the packed 4:2:2 functions: 0-2 the Y row (R, G, B),
// 3-5 the Cb row, 6-8 the Cr row (both times 224/219), 9-12 Cr to R, Cr to G,
// Cb to G, Cb to B (times 219/224). The inverse order differs from QVYUVCOEFFS::inv.
enum { QVYUVSTUDIOCOEFFS_COUNT = 13 };
typedef double QVYUVSTUDIOCOEFFS[QVYUVSTUDIOCOEFFS_COUNT];

extern const QVYUVCOEFFS g_qvYUVCoeffsBT601;
extern const QVYUVCOEFFS g_qvYUVCoeffsBT709;
extern const QVYUVSTUDIOCOEFFS g_qvYUVStudioCoeffsBT601;
extern const QVYUVSTUDIOCOEFFS g_qvYUVStudioCoeffsBT709;

// True when the automatic choice gives BT.709 for a frame of that size: everything
// but standard definition (704 to 720 wide inclusive and under 720 rows high).
bool QvYUV_IsHDSize(INT width, INT height);

// The coefficients of code 515 (BT.601) or 516 (BT.709); for any other code those
// of the standard that the frame size chooses. Never null.
const QVYUVCOEFFS* QvYUV_GetCoeffs(QVYUVMATRIX code, INT width, INT height);

// The studio doubles of short code 1 (BT.601) or 2 (BT.709); for any other code
// those of the standard that the frame size chooses. Never null; 13 entries.
const double* QvYUV_GetStudioCoeffs(INT shortCode, INT width, INT height);

// 515 gives 1, 516 gives 2, anything else 0.
INT QvYUV_ShortMatrixCode(QVYUVMATRIX code);

// Field modes 1 and 2 both mean an interlaced image handled field by field; any
// other value means progressive.
bool QvYUV_IsFieldMode(INT mode);
