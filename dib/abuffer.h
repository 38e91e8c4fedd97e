// The A-buffer rasteriser: anti-aliased, texture-mapped polygons drawn into a DIB.
//
// A caller describes one frame in a tA_BUFFER_PARAM record (the target DIB, up to
// 32 texture DIBs of one pixel type, how texture coordinates are interpolated, the
// sampling quality, a blend mode and an opacity) and runs the frame cycle:
//
//   A_Buffer ab;
//   ab.Init();                        // tables and the crossing pool
//   if (ab.BeginFrame(&param)) {
//     ab.DrawPoly(&poly, sx, sy);     // or DrawTriangle, any number of times
//     ab.EndFrame();                  // resolves the frame into the target
//   }
//
// Drawing does not touch the target: every polygon is cut into crossings
// (CScanlineIntersect), one per target row band and pair of edges, held in per-row
// lists sorted by their left end. EndFrame resolves each row pixel by pixel: each
// crossing that covers a pixel adds a texture sample weighted by its coverage on a
// 32 x 32 sub-pixel grid, and the pixel's colour is blended into the target by the
// blend mode. Positions are 2.14 fixed point (QV_ONE14 is one pixel) unless a field
// says float. One object serves one thread at a time.
//
// Limits: a frame holds 4000 crossings (further crossings of the frame are dropped),
// 4096 target rows, 32 textures; a polygon 3 to 36 vertices. Targets and textures
// are at most 131071 pixels wide and high (what 2.14 positions hold).
#pragma once

#include "dib/dib_flags.h"
#include "dib/exchange.h"
#include "dib/pixel_types.h"
#include "platform/export.h"
#include "platform/windows.h"

#define QV3D_MAX_VERTICES 36
#define QV3D_MAX_TEXTURES 32
#define ABUFFER_ROWS 4096
#define ABUFFER_POOL_SIZE 4000
#define ABUFFER_MAX_ACTIVE 256
#define ABUFFER_MAX_EXTENT 131071   // widest and tallest target or texture, in pixels
#define ABUFFER_FULL_COVERAGE 1024  // sub-samples of one pixel

// How texture coordinates are interpolated across a polygon.
typedef INT QV3DRENDERSTATE;
enum : INT {
  QV3DRENDERSTATE_LINEAR = 2,       // linearly in the target, 2.14 fixed point
  QV3DRENDERSTATE_PERSPECTIVE = 3,  // 1/w, u/w and v/w linearly, in floats; the sampler divides
};
// Other render states draw with texture coordinates 0: every pixel takes the
// texture's top-left texel (as the chosen sampler reads it there).

// The pixels that samplers fill and span writers take: four bytes, or four floats
// for a 128-bit float target, blue, green, red, alpha.
typedef QVRGBA tQVPIXEL32;
typedef QVRGBAFLOAT tQVPIXEL128;

// One vertex: x and y in target pixels (x to the right, y down from the top row; a
// vertex at integer coordinates lies on pixel corners), z (not read), w (the
// homogeneous divisor of the perspective render state), u and v as fractions of the
// texture's width and height (0 at its left and top side, 1 at its right and
// bottom side), and a seventh value that nothing reads.
typedef struct tagQV3DVERTEX {
  FLOAT x, y, z, w;
  FLOAT u, v;
  FLOAT spare;
} QV3DVERTEX;

// A closed polygon (the last vertex joins the first), filled by the even-odd rule;
// it may be concave or cross itself.
typedef struct tagQV3DPOLY {
  QV3DVERTEX vertices[QV3D_MAX_VERTICES];
  INT textureIndex;  // 0 to texture count - 1
  INT vertexCount;   // 3 to 36
} QV3DPOLY;

typedef struct tagQV3DTRIANGLE {
  QV3DVERTEX vertices[3];
  INT textureIndex;
} QV3DTRIANGLE;

// A DIB as the resolve walks it and the samplers read it.
typedef struct tagA_BUFFER_SURFACE {
  BYTE* bits;         // the bottom row
  INT stride;         // signed bytes from one stored row to the next
  INT bytesPerPixel;  // bitsPerPixel / 8 (0 for the sub-byte types)
  INT bitsPerPixel;
  INT width;
  INT height;
} tA_BUFFER_SURFACE;

// The custom blend of blend mode -1: the first entry blends four destination bytes
// with four source bytes at a strength 0 to 255, the fourth four floats at a
// strength 0.0 to 1.0, each changing the destination in place. The middle entries
// are not called.
typedef void (*ABUFFERBLEND8PROC)(BYTE* dst, const BYTE* src, INT strength);
typedef void (*ABUFFERBLENDFLOATPROC)(FLOAT* dst, const FLOAT* src, FLOAT strength);
typedef struct tagA_BUFFER_BLENDTABLE {
  ABUFFERBLEND8PROC pfnBlend8;
  void* reserved1;
  void* reserved2;
  ABUFFERBLENDFLOATPROC pfnBlendFloat;
} tA_BUFFER_BLENDTABLE;

// Blend modes of the span writers.
enum : INT {
  ABUFFER_BLEND_CUSTOM = -1,
  ABUFFER_BLEND_NORMAL = 0,  // the coverage-weighted colour over the target
  ABUFFER_BLEND_ADD = 1,
  ABUFFER_BLEND_SUBTRACT = 2,  // colour channels only
  ABUFFER_BLEND_MULTIPLY = 3,
  ABUFFER_BLEND_OVER = 4,  // premultiplied source over the target
  ABUFFER_BLEND_DODGE = 5,
  ABUFFER_BLEND_INSIDE = 13,  // only where both alphas are not 0, limited to the target's alpha
};

// One frame. The caller fills the fields up to customBlend; BeginFrame the rest.
typedef struct tagA_BUFFER_PARAM {
  BITMAPINFOHEADER* target;  // the packed DIB drawn into
  void* targetBits;          // null: the bits that follow the header
  BYTE unused0[8];
  INT targetStride;  // 0: the DIB's packed stride
  BYTE unused1[4];
  BITMAPINFOHEADER* textures[QV3D_MAX_TEXTURES];  // entries 0 to textureCount - 1, all of one type
  void* textureBits[QV3D_MAX_TEXTURES];
  BYTE unused2[QV3D_MAX_TEXTURES * 8];
  INT textureStrides[QV3D_MAX_TEXTURES];
  INT textureCount;             // 1 to 32
  QV3DRENDERSTATE renderState;  // QV3DRENDERSTATE_LINEAR or QV3DRENDERSTATE_PERSPECTIVE
  DWORD qualityFlags;           // quality 0 to 15 (3 or more interpolates), QVDIB_MINIFY, QVDIB_BICUBIC
  BYTE unused3[4];
  INT unused4;
  INT blendMode;  // ABUFFER_BLEND_*
  FLOAT opacity;  // 0.0 to 1.0
  BYTE unused5[4];
  const tA_BUFFER_BLENDTABLE* customBlend;  // blend mode -1 only

  INT floatTarget;  // the target is 128-bit float (QVPIXELTYPE_RGBAFLOAT)
  tA_BUFFER_SURFACE targetSurface;
  tA_BUFFER_SURFACE textureSurfaces[QV3D_MAX_TEXTURES];
  QVXCHG textureXchg;  // reads textures, writes the target; holds the destination cursor
  QVXCHG targetXchg;   // reads the target back
} tA_BUFFER_PARAM;

// 32 sub-rows of 32 sub-columns; sub-column c is bit 31 - c of its row. Aligned to
// 16 bytes, so that its rows can be handled in pairs and fours.
typedef struct alignas(16) tagSUBPIXELMASK {
  DWORD rows[32];
} SUBPIXELMASK;

// A texture value: 2.14 integer for the linear render state, float for the
// perspective one.
typedef union tagABUFFERTEXVALUE {
  INT i;
  FLOAT f;
} ABUFFERTEXVALUE;

// One polygon edge from its upper vertex a to its lower vertex b.
typedef struct tagSCANEDGE {
  QV3DVERTEX a, b;
  INT firstRow, endRow;  // the rows firstRow <= row < endRow
  INT slope;             // 2.14 x change per unit of y
  INT xAtA;              // trunc(a.x x 16384)
  // Linear state: du/dy, u at a, dv/dy, v at a (2.14 texels).
  // Perspective state: d(u/w)/dy, u/w at a, d(v/w)/dy, v/w at a, 1/w at a, d(1/w)/dy.
  ABUFFERTEXVALUE tex[6];
} tSCANEDGE;

// An edge among the active ones of a row, with where its ends lie: bit 0 its upper
// vertex strictly inside the row, bit 1 its lower vertex strictly inside.
typedef struct tagACTIVEEDGE {
  tSCANEDGE* edge;
  INT flags;
} tACTIVEEDGE;
#define ABUFFER_EDGE_UPPER_INSIDE 1
#define ABUFFER_EDGE_LOWER_INSIDE 2

// A segment end point relative to the current pixel: x from its left side, y from
// the row's top side (0 to 16384).
typedef struct tagABUFFERPOINT {
  INT x, y;
} ABUFFERPOINT;

// The walk of one crossing across its row.
typedef struct tagSCANLINESTEP {
  INT currentX;      // left of the part of the pixel being drawn
  INT nextBoundary;  // right side of the current pixel
  INT leftMin, leftMax, rightMin, rightMax;
  INT rowBottom;  // (row + 1) x 16384
  ABUFFERPOINT segStart[4];
  ABUFFERPOINT segEnd[4];
  INT segmentCount;      // 0 to 4, or -1 when the crossing covers the whole pixel
  ABUFFERTEXVALUE u, v;  // current u and v (or u/w and v/w)
  INT started;
  ABUFFERTEXVALUE w;  // current 1/w
  ABUFFERTEXVALUE uLeftTop, vLeftTop, wLeftTop;
  ABUFFERTEXVALUE dwdx, dudx, dvdx;
  INT done;
  SUBPIXELMASK mask;  // the crossing's coverage of the current pixel
} SCANLINESTEP;

class CScanlineIntersect;
struct tagACTIVEREGIONLIST;

// A texture sampler: the crossing's texture value at the current pixel into one
// pixel, read through the frame's texture exchange record.
typedef void (*ABUFFERSAMPLE32PROC)(tagACTIVEREGIONLIST* entry, tQVPIXEL32* out, tA_BUFFER_PARAM* frame);
typedef void (*ABUFFERSAMPLE128PROC)(tagACTIVEREGIONLIST* entry, tQVPIXEL128* out, tA_BUFFER_PARAM* frame);

// A crossing: the part of a polygon between a left and a right edge over one band
// [top y, bottom y] inside one target row.
class QV_CLASS CScanlineIntersect {
 public:
  INT leftTopX, leftTopY, leftBottomX, leftBottomY;
  INT rightTopX, rightTopY, rightBottomX, rightBottomY;
  // Texture values. Linear state (2.14): u left top, u right top, v left top, v right
  // top, -, -, u left bottom, v left bottom, -. Perspective state (floats): u/w left
  // top, d(u/w)/dx, v/w left top, d(v/w)/dx, 1/w left top, d(1/w)/dx, u/w left
  // bottom, v/w left bottom, 1/w left bottom.
  ABUFFERTEXVALUE uLeftTop, uRightTop, vLeftTop, vRightTop, wLeftTop, dwdx, uLeftBottom, vLeftBottom, wLeftBottom;
  INT startX;  // the smaller x of the left edge: the row list's sort key
  CScanlineIntersect* pNext;
  INT textureIndex;
  ABUFFERSAMPLE32PROC pfnSample32;
  ABUFFERSAMPLE128PROC pfnSample128;
  INT scaleX, scaleY;  // 2.14 texture footprint of one target pixel
  // The edges' x values as SetCurVal found them, before ClipIntersect cut them to the
  // target: the coverage masks follow the polygon's own edges into the border pixels
  // (left top, left bottom, right top, right bottom).
  INT edgeX[4];

  CScanlineIntersect();
  CScanlineIntersect& operator=(const CScanlineIntersect& other);

  // Fills the crossing between left and right over the band top to bottom.
  void SetCurVal(const tSCANEDGE* left, const tSCANEDGE* right, INT renderState, FLOAT top, FLOAT bottom);
  // Starts the walk across row y; unused is not read.
  void PreStep(SCANLINESTEP* step, INT y, void* unused, INT renderState);
  // Moves to the next pixel: 0 when the walk was already done (nothing changes), else 1.
  INT Step(SCANLINESTEP* step, INT renderState, INT unused);
  // The segments of the current pixel.
  void ClipToPixelBoundries(SCANLINESTEP* step);
};

// The crossing's entry in a row's active list during the resolve.
typedef struct tagACTIVEREGIONLIST {
  CScanlineIntersect* pIntersect;
  SCANLINESTEP step;
  tagACTIVEREGIONLIST* pNext;
  INT flat;           // every sample of the crossing is the same colour (a 1 x 1 texture)
  tQVPIXEL32 flat32;  // that colour, when flat
  tQVPIXEL128 flat128;
} tACTIVEREGIONLIST;

// The blend of one frame as the span writers take it.
typedef struct tagA_BUFFER_BLEND {
  INT blendMode;
  const tA_BUFFER_BLENDTABLE* customBlend;
} tA_BUFFER_BLEND;

class QV_CLASS A_Buffer {
 public:
  CScanlineIntersect* m_rowLists[ABUFFER_ROWS];  // row 0 is the image's top row
  tA_BUFFER_PARAM m_param;
  BYTE m_bitCount[65536];
  CScanlineIntersect* m_pool;  // ABUFFER_POOL_SIZE crossings in global memory
  INT m_poolCapacity;
  INT m_poolNext;
  INT m_fixedOpacity;                               // trunc(opacity x 16384)
  INT m_coverageWeight[ABUFFER_FULL_COVERAGE + 1];  // trunc(sqrt(i / 1024) x 1024)
  // Colour tables of the frame's palette texture and palette target, each with an
  // entry for every index a pixel can hold.
  RGBQUAD m_textureColors[256];
  RGBQUAD m_targetColors[256];
  INT m_frameOpen;  // the last BeginFrame succeeded: drawing and EndFrame may run
  // The kernel that builds a pixel's coverage mask and counts it, chosen by BeginFrame
  // for the processor (the same masks whichever it is).
  INT (*m_pfnCoverage)(const SCANLINESTEP* step, SUBPIXELMASK* mask);

  A_Buffer();
  ~A_Buffer();
  // A deep copy: the copy gets its own pool (holding the same crossings), colour map
  // and curves, so that each object releases only its own blocks.
  A_Buffer(const A_Buffer& other);
  A_Buffer& operator=(const A_Buffer& other);

  void Init();
  INT BeginFrame(const tA_BUFFER_PARAM* param);
  // Adds a polygon; its texture coordinates are converted to texels in place.
  void DrawPoly(QV3DPOLY* poly, DOUBLE scaleX, DOUBLE scaleY);
  void DrawTriangle(const QV3DTRIANGLE* triangle);
  void EndFrame();
  void Cleanup();

  // The steps of the above.
  CScanlineIntersect* GetIntersectStructure();  // null when the frame's pool is used up
  void InsertIntersect(CScanlineIntersect* crossing, INT row, ABUFFERSAMPLE32PROC sample32,
                       ABUFFERSAMPLE128PROC sample128, INT scaleX, INT scaleY);
  void PreAllocateListItems();
  void FreeListItems();
  void BuildSubPixelMaskTable();
  void GetSubPixelCoverage(const SCANLINESTEP* step, SUBPIXELMASK* mask);
  INT CountBits(const SUBPIXELMASK* mask);
  INT ClipIntersect(CScanlineIntersect* crossing);
  void DrawComplexPoly(QV3DPOLY* poly, DOUBLE scaleX, DOUBLE scaleY);
  void DrawScanLine(INT y);
  void GetSubPixelMaskVal();
  void DrawScanLineFast();
};
