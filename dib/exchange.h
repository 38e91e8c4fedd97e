// The exchange engine: moves pixels between any two of the RGB, grayscale and
// palette pixel types (QVPIXELTYPE_MONO to QVPIXELTYPE_RGBAFLOAT, codes 16 to 32)
// through a common working pixel.
//
// QvXCHGGetFunctionPointers fills an exchange record for one pairing (destination
// type, source type, quality flags, optional combine operation). The caller then
// drives the pixel loop itself:
//
//   QVXCHG x;
//   QvXCHGGetFunctionPointers(dstType, srcType, flags, &x, nullptr, dstGamma, srcGamma);
//   x.pSrcColors = ...;   // palette source
//   x.pInverseMap = ...;  // palette destination
//   for each row:
//     x.pSrc = first source pixel of the row; x.srcBit = its bit position;
//     x.pDst = first destination pixel;       x.dstBit = its bit position;
//     for every four pixels: x.pfnRead4(&x); x.pfnWrite4(&x);
//     for the rest:          x.pfnRead(&x);  x.pfnWrite(&x);
//   QvXCHGFreeCurves(&x);
//
// Readers fill the working-pixel slots from the source cursor, writers store them
// at the destination cursor; both move their cursor. No function of the engine
// loops over an image and none validates its inputs: cursors, bit positions, pitch,
// fractions, colour table and inverse map must be valid for the pixels touched.
// A record is used by one thread at a time; a loop on several threads gives each
// thread its own byte copy of the filled record.
#pragma once

#include "dib/dib_flags.h"
#include "dib/gamma.h"
#include "dib/pixel_types.h"
#include "dib/quantizer.h"
#include "platform/export.h"
#include "platform/windows.h"

// Working precisions.
#define QVXCHG_PRECISION_8 0      // four u8 blue, green, red, alpha; 255 opaque
#define QVXCHG_PRECISION_16 1     // four u16; 0 to 65535, 65535 opaque
#define QVXCHG_PRECISION_FLOAT 2  // four floats; 0.0 to 1.0 nominal, not clamped

// Record flags (besides the QVDIB_ bits passed through).
#define QVXCHG_FORCE16 0x10      // work at 16-bit precision
#define QVXCHG_INTERPOLATE 0x20  // interpolating readers; exact (x 257) expansion of 8-bit channels
#define QVXCHG_PRECISEOPS 0x40   // the precise row of combine operations

// Combine operation codes. The numbers are the module's interface: hosts pass them as
// numbers, so every slot keeps its meaning even where it looks redundant. Codes 9 and
// 10 copy as code 0 does, and codes 16 and 18 leave the destination as it is; keep
// them rather than folding them away.
enum {
  QVXCHGOP_COPY = 0,
  QVXCHGOP_ALPHABLEND = 1,  // source-alpha blend
  QVXCHGOP_ALPHAATTENUATE = 2,
  QVXCHGOP_BLEND = 3,  // constant blend by the factor
  QVXCHGOP_COLORKEY = 4,
  QVXCHGOP_COLORKEYBLEND = 5,
  QVXCHGOP_COLORKEYSHADE = 6,
  QVXCHGOP_COLORKEYRESCALE = 7,
  QVXCHGOP_DIFFERENCE = 8,
  QVXCHGOP_COPY9 = 9,
  QVXCHGOP_COPY10 = 10,
  QVXCHGOP_FADETOCOLOR = 11,  // fade the source toward the key colour
  QVXCHGOP_BLENDINVERSE = 12,
  QVXCHGOP_BLENDGRAY = 13,
  QVXCHGOP_KEYEDADD = 14,
  QVXCHGOP_KEYDISTANCE = 15,
  QVXCHGOP_NONE16 = 16,
  QVXCHGOP_BRIGHTNESSRAMP = 17,
  QVXCHGOP_NONE18 = 18,
  QVXCHGOP_SCALEDADD = 19,
  QVXCHGOP_COUNT = 20,
};

// Parameters of a combine operation (56 bytes). Callers fill the 16-bit and the
// 8-bit set alike: the selector decides the working precision.
typedef struct tagQVXCHGOP {
  INT opCode;     // 0 to 19
  WORD key16[3];  // key or target colour at 16-bit scale: blue, green, red
  WORD unused16;
  INT tolerance16;  // largest key distance that counts as the key; code 17: the ramp's range
  WORD factor16;    // blend factor, 65536 = 1
  WORD level16;     // shading level (codes 6, 7) or ramp start (code 17)
  BYTE key8[3];     // the same colour at 8-bit scale
  BYTE unused8;
  SHORT tolerance8;
  BYTE factor8;  // 256 = 1
  BYTE level8;
  BYTE reserved[20];
  FLOAT floatFactor;  // for a float working pixel; read by no operation
  BYTE reserved2[4];
} QVXCHGOP;

static_assert(sizeof(QVXCHGOP) == 56, "QVXCHGOP layout");

// One working pixel: blue, green, red, alpha in the record's precision. At 8-bit
// the four bytes read as one 32-bit word are the memory form of QVPIXELTYPE_RGB32.
typedef union tagQVXCHGPIXEL {
  BYTE p8[4];
  DWORD dw;
  WORD p16[4];
  ULONGLONG qw;
  FLOAT pf[4];
} QVXCHGPIXEL;

static_assert(sizeof(QVXCHGPIXEL) == 16, "QVXCHGPIXEL layout");

typedef struct tagQVXCHG QVXCHG;

// A reader, writer, one-pixel operation or auxiliary function: takes the record.
typedef void (*QVXCHGPROC)(QVXCHG* record);
// A four-pixel operation: combines the four slots of src into those of dst, with
// the parameters of src.
typedef void (*QVXCHGOP4PROC)(QVXCHG* dst, const QVXCHG* src);

struct tagQVXCHG {
  DWORD flags;  // record flags derived from the caller's
  QVPIXELTYPE srcType;
  QVPIXELTYPE dstType;

  QVXCHGPROC pfnRead;          // one pixel into slot 0; cursor + 1 pixel
  QVXCHGPROC pfnWrite;         // slot 0 into one pixel; cursor + 1 pixel
  QVXCHGPROC pfnReadBilinear;  // interpolating: four samples weighted by fracX, fracY into slot 0
  QVXCHGPROC pfnRead2x2;       // the pixel, its right neighbour and the two srcPitch further into slots 0-3
  QVXCHGPROC pfnRead4;         // four consecutive pixels into slots 0-3; cursor + 4 pixels
  QVXCHGPROC pfnWrite4;        // slots 0-3 into four pixels; cursor + 4 pixels
  QVXCHGPROC pfnReadLinear;    // interpolating: the pixel and the one srcPitch further, weighted by fracY
  QVXCHGPROC pfnOp;            // one-pixel combine operation (slot 1 into slot 0)
  QVXCHGOP4PROC pfnOp4;        // four-pixel combine operation
  QVXCHGPROC pfnOpAux;         // operations 4 and 5: key mask
  QVXCHGPROC pfnOpAux4;        // operations 4 and 5: key-aware four-sample blend
  QVXCHGPROC pfnReadArea;      // interpolating: area reader (24-bit at 8-bit precision)

  INT precision;        // QVXCHG_PRECISION_*
  QVXCHGPIXEL work[4];  // working-pixel slots

  BYTE* pSrc;  // source cursor
  INT srcBit;  // sub-byte types: bit position from the most significant bit
  BYTE* pDst;  // destination cursor
  INT dstBit;
  INT srcPitch;   // signed bytes to the pixel one row further (area reader: pixels)
  INT fracX;      // 2.14 weight of the right-hand samples; area: left edge
  INT fracY;      // 2.14 weight of the lower samples; area: top edge
  INT areaWidth;  // 2.14, area reader
  INT areaHeight;
  DWORD edgeWidth;                      // feather width, bits 16 to 23 of the flags
  const RGBQUAD* pSrcColors;            // source colour table (palette readers)
  const RGBQUAD* pDstColors;            // destination colour table (set by the copy drivers)
  const QVCOLORQUANTIZER* pInverseMap;  // palette writers
  QVXCHGOP op;                          // the caller's operation parameters
  QVGAMMACURVE dstCurve;                // applied by float writers at 16-bit precision
  QVGAMMACURVE srcCurve;                // applied by float readers at 16-bit precision
  const BYTE* pLut8;                    // optional 256-entry table of operations 15 and 17 at 8-bit
  const WORD* pLut16;                   // optional 65536-entry table at 16-bit
};

// Fills record for converting srcType into dstType. op may be null (no combine
// operation). Gammas of 0 mean the default; each is limited to 0.5..4.0.
//   S_OK          the record is filled
//   E_INVALIDARG  a type outside QVPIXELTYPE_MONO to QVPIXELTYPE_RGBAFLOAT (or a null
//                 record); the record is all zero
//   E_NOTIMPL     op holds a code outside 0 to 19; the record holds the flags, the
//                 types, the precision, edgeWidth and the copy of op, no functions
// The caller frees both curves (QvXCHGFreeCurves) when done with the record; a record
// whose curves hold tables must be freed before it is filled again.
QV_API HRESULT QvXCHGGetFunctionPointers(QVPIXELTYPE dstType, QVPIXELTYPE srcType, DWORD flags, QVXCHG* record,
                                         const QVXCHGOP* op, DOUBLE dstGamma, DOUBLE srcGamma);

// Frees the tables of both curves of a filled record.
inline void QvXCHGFreeCurves(QVXCHG* record) {
  QvGammaCurve_Free(&record->srcCurve);
  QvGammaCurve_Free(&record->dstCurve);
}

// The four-pixel reader and writer of QVPIXELTYPE_RGB32 and QVPIXELTYPE_RGBA32 at
// 8-bit precision: four
// 32-bit words between the cursor and the slots, cursor + 16 bytes. Callers may
// recognise them by identity and move such pixels as words themselves.
void QvXCHGRead4x32(QVXCHG* record);
void QvXCHGWrite4x32(QVXCHG* record);
// The bilinear reader of the same types at 8-bit precision, in the selections that
// interpolate: the 2 x 2 block at the cursor (the row below srcPitch bytes on) weighted
// by fracX and fracY into slot 0, each channel (w00 a + w10 b + w01 c + w11 d) >> 14
// with the weights of QvXCHGBilinearWeights. Callers may recognise it by identity too.
void QvXCHGReadBilinear32(QVXCHG* record);
