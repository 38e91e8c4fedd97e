// Inside the A-buffer rasteriser: the edge operations, the samplers and the span
// writers that the class's members call, and the small conversions they share.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "dib/abuffer.h"
#include "dib/dib_math.h"
#include "dib/fixed14.h"

// 2.14 helpers of the rasteriser.
#define ABUFFER_SUBPIXEL_SHIFT 9  // 2.14 position to sub-row or sub-column (512 each)

// Sums and differences of 2.14 values that wrap instead of overflowing.
inline INT ABufferAdd(INT a, INT b) { return (INT)((uint32_t)a + (uint32_t)b); }

// A mask cleared. The rows are DWORDs: code that takes them two at a time goes
// through ABufferMaskPair and ABufferSetMaskPair, which copy the bytes, so that the
// compiler never sees one object read as two unrelated types.
inline void ABufferClearMask(SUBPIXELMASK* m) { std::memset(m->rows, 0, sizeof m->rows); }

// Rows 2 i and 2 i + 1 of a mask as one 64-bit value, and the same stored back.
inline uint64_t ABufferMaskPair(const SUBPIXELMASK* m, INT i) {
  uint64_t v;
  std::memcpy(&v, m->rows + 2 * i, sizeof v);
  return v;
}
inline void ABufferSetMaskPair(SUBPIXELMASK* m, INT i, uint64_t v) { std::memcpy(m->rows + 2 * i, &v, sizeof v); }

// The sub-columns c to 31 of a mask row (none for c = 32).
inline DWORD ABufferBitsFrom(INT c) { return (DWORD)(0xFFFFFFFFull >> (c < 0 ? 0 : (c > 32 ? 32 : c))); }

// Set bits of two mask rows at once, as the bit-count table counts them.
inline INT ABufferCountBits64(uint64_t v) {
  v = v - ((v >> 1) & 0x5555555555555555ull);
  v = (v & 0x3333333333333333ull) + ((v >> 2) & 0x3333333333333333ull);
  v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return (INT)((v * 0x0101010101010101ull) >> 56);
}

// One segment of a pixel as the mask takes it: sub-rows r0 to r1 - 1, the x of row
// r0 (the upper end), the x of row r0 + 1 and the step from each row to the next.
typedef struct tagABUFFERSEGMENTROWS {
  INT r0, r1;
  INT x0, x1, step;
} ABUFFERSEGMENTROWS;

// An edge of a crossing by its two ends: P the end with the smaller x (the band's
// bottom end for equal x), Q the other.
typedef struct tagABUFFEREDGEENDS {
  INT px, py, qx, qy;
} ABUFFEREDGEENDS;
inline ABUFFEREDGEENDS ABufferOrderEnds(INT topX, INT topY, INT bottomX, INT bottomY) {
  if (topX < bottomX) return {topX, topY, bottomX, bottomY};
  return {bottomX, bottomY, topX, topY};
}

// ceil(2^32 / d) for d = 1 to 31: |n| / d for |n| <= 16384 is the high half of
// |n| x that (the product's error stays below 1/d).
struct ABufferReciprocals {
  uint64_t m[32];
  constexpr ABufferReciprocals() : m() {
    for (uint64_t d = 1; d < 32; ++d) m[d] = ((1ull << 32) + d - 1) / d;
  }
};
inline constexpr ABufferReciprocals kABufferReciprocals{};

// n / d truncated toward zero for |n| <= 16384 and d from 1 to 31; 0 for d < 1.
inline INT ABufferDivideSteps(INT n, INT d) {
  if (d < 1) return 0;
  const uint64_t a = (uint64_t)(n < 0 ? -n : n);
  const INT q = (INT)((a * kABufferReciprocals.m[d]) >> 32);
  return n < 0 ? -q : q;
}

// A pixel-relative position limited to the pixel, 0 to 16384. Positions of the
// crossing's own edges lie inside already, so the test of one comparison is the path
// taken.
inline INT ABufferClampUnit(INT v) {
  if (__builtin_expect((uint32_t)v > (uint32_t)QV_ONE14, 0)) v = v < 0 ? 0 : QV_ONE14;
  return v;
}

// ABufferPrepareSegment for ends that lie inside the pixel already (0 to 16384).
inline bool ABufferPrepareInsideSegment(INT x0, INT y0, INT x1, INT y1, ABUFFERSEGMENTROWS* g) {
  // The upper end has the smaller y; for equal y it is the end point.
  const bool startUpper = y0 < y1;
  const INT xu = startUpper ? x0 : x1, yu = startUpper ? y0 : y1;
  const INT xl = startUpper ? x1 : x0, yl = startUpper ? y1 : y0;
  g->r0 = yu >> ABUFFER_SUBPIXEL_SHIFT;
  g->r1 = yl >> ABUFFER_SUBPIXEL_SHIFT;
  if (g->r1 <= g->r0) return false;
  g->step = ABufferDivideSteps(xl - xu, g->r1 - g->r0 - 1);
  // The first step is divided by 16384, not by the sub-row height of 512 (the
  // product is below 2^23, so the integer quotient is the truncated one).
  g->x0 = xu;
  g->x1 = xu + ((g->r0 * 512 - yu + 512) * g->step) / QV_ONE14;
  return true;
}

// One segment from (x0, y0) to (x1, y1), cut to the pixel, set up for the mask rows;
// false when it covers no sub-row.
inline bool ABufferPrepareSegment(INT x0, INT y0, INT x1, INT y1, ABUFFERSEGMENTROWS* g) {
  return ABufferPrepareInsideSegment(ABufferClampUnit(x0), ABufferClampUnit(y0), ABufferClampUnit(x1),
                                     ABufferClampUnit(y1), g);
}

// The sum of the segment's sub-columns over rows first to end - 1 (inside its rows).
inline INT ABufferColumnSum(const ABUFFERSEGMENTROWS& g, INT first, INT end) {
  if (first >= end) return 0;
  INT sum = 0;
  if (first == g.r0) sum += g.x0 >> ABUFFER_SUBPIXEL_SHIFT, ++first;
  const INT x = g.x1 + (first - g.r0 - 1) * g.step, n = end - first;
  if (g.step == 0) return sum + n * (x >> ABUFFER_SUBPIXEL_SHIFT);
  // Four rows at a time, each on its own sum.
  INT s0 = 0, s1 = 0, s2 = 0, s3 = 0, j = 0;
  for (; j + 4 <= n; j += 4) {
    const INT xj = x + j * g.step;
    s0 += xj >> ABUFFER_SUBPIXEL_SHIFT;
    s1 += (xj + g.step) >> ABUFFER_SUBPIXEL_SHIFT;
    s2 += (xj + 2 * g.step) >> ABUFFER_SUBPIXEL_SHIFT;
    s3 += (xj + 3 * g.step) >> ABUFFER_SUBPIXEL_SHIFT;
  }
  for (; j < n; ++j) s0 += (x + j * g.step) >> ABUFFER_SUBPIXEL_SHIFT;
  return sum + s0 + s1 + s2 + s3;
}

// ABufferColumnSum on 16-bit lanes (the same sums): ABufferColumnSumWide.
INT ABufferColumnSumSSSE3(const ABUFFERSEGMENTROWS& g, INT first, INT end);

// The step record's segments (0 to 4) cut to the pixel and set up for the mask rows;
// segments that cover no sub-row are left out.
void ABufferPrepareSegments(const SCANLINESTEP* step, ABUFFERSEGMENTROWS* out, INT* count);

// The mask of the step record's segments (as GetSubPixelCoverage builds it) and its
// number of set bits. The SSSE3 kernel gives the same mask and count as the plain one.
typedef INT (*ABUFFERCOVERAGEPROC)(const SCANLINESTEP* step, SUBPIXELMASK* mask);
INT ABufferCoverageCountPlain(const SCANLINESTEP* step, SUBPIXELMASK* mask);
INT ABufferCoverageCountSSSE3(const SCANLINESTEP* step, SUBPIXELMASK* mask);
// The number of set bits of that mask alone, without building it; the wide form sums
// the segments' sub-columns with ABufferColumnSumWide (the same count), for where
// SSSE3 is allowed.
INT ABufferCoverageOnlyCount(const SCANLINESTEP* step);
INT ABufferCoverageOnlyCountWide(const SCANLINESTEP* step);
// The kernel for this processor and the process's allow mask.
ABUFFERCOVERAGEPROC ABufferSelectCoverage();

// Per-vertex perspective values: 1/w, u x (1/w) and v x (1/w).
void ABufferPerspectiveSetup(const QV3DPOLY* poly, INT count, FLOAT* invW, FLOAT* uOverW, FLOAT* vOverW);

// Fills edge from its upper vertex a to its lower vertex b (indices ia and ib into
// the perspective arrays).
void ABufferSetupEdge(tSCANEDGE* edge, const QV3DVERTEX* a, const QV3DVERTEX* b, INT ia, INT ib, const FLOAT* invW,
                      const FLOAT* uOverW, const FLOAT* vOverW, INT renderState);

// The x of an edge at height h as the active-edge sorts take it: trunc((h - a.y) x
// slope) in single precision, plus x at a (formed in 64 bits).
long long ABufferEdgeXAt(const tSCANEDGE* edge, FLOAT h);

// Sorts the active edges of row y by x at its top (ties by the smaller slope) and
// flags where their ends lie; 1 when some end lies strictly inside the row.
INT ABufferSortActiveEdges(tACTIVEEDGE* edges, INT count, INT y);

// Sorts the edges by x at height h, ties by the smaller slope.
void ABufferSortEdgesAt(tACTIVEEDGE* edges, INT count, FLOAT h);

// The heights strictly inside row y where two of the active edges cross each other
// (within both edges' extents), written to out; returns their number (at most
// count x (count - 1) / 2).
INT ABufferEdgeCrossings(const tACTIVEEDGE* edges, INT count, INT y, FLOAT* out);

// Sorts the values ascending and drops repeats; returns how many are left (1 for
// fewer than two values).
INT ABufferSortEvents(FLOAT* values, INT count);

// Sorts the active edges by x at band top e (ties by the smaller slope) and writes
// those with a.y <= e < b.y to out, in that order; returns their number.
INT ABufferEdgesAtBand(tACTIVEEDGE* out, tACTIVEEDGE* edges, INT count, FLOAT e);

// The walk started and moved on by one pixel as PreStep and Step do it, without the
// pixel's segments (ABufferPixelGeometry lays them out). The start is inline so that
// the row resolve sets up each entering crossing without a call.
inline void ABufferPreStepWalk(const CScanlineIntersect* c, SCANLINESTEP* s, INT y, INT renderState) {
  s->leftMin = c->leftTopX < c->leftBottomX ? c->leftTopX : c->leftBottomX;
  s->leftMax = c->leftTopX > c->leftBottomX ? c->leftTopX : c->leftBottomX;
  s->rightMin = c->rightTopX < c->rightBottomX ? c->rightTopX : c->rightBottomX;
  s->rightMax = c->rightTopX > c->rightBottomX ? c->rightTopX : c->rightBottomX;
  s->currentX = s->leftMin;
  s->nextBoundary = ABufferAdd(s->leftMin, QV_ONE14) & ~QV_FRACTION14;
  s->rowBottom = (y + 1) * QV_ONE14;

  // The walk starts at the crossing's leftmost point: the left edge's bottom end when
  // that lies left of its top end, otherwise its top end, whose values every later
  // pixel of the row also starts from.
  const bool fromTop = c->leftTopX <= c->leftBottomX;
  s->uLeftTop = c->uLeftTop;
  s->vLeftTop = c->vLeftTop;
  s->wLeftTop = c->wLeftTop;
  s->u = fromTop ? c->uLeftTop : c->uLeftBottom;
  s->v = fromTop ? c->vLeftTop : c->vLeftBottom;
  s->w = fromTop ? c->wLeftTop : c->wLeftBottom;
  s->dudx.i = s->dvdx.i = s->dwdx.i = 0;
  if (renderState == QV3DRENDERSTATE_LINEAR) {
    // Along the left edge up to its top end, when that lies more than a pixel right.
    const DOUBLE run = (DOUBLE)c->leftTopX - s->leftMin;
    if (run > QV_ONE14) {
      s->dudx.i = QvClampToLong(((DOUBLE)c->uLeftTop.i - c->uLeftBottom.i) * QV_ONE14 / run);
      s->dvdx.i = QvClampToLong(((DOUBLE)c->vLeftTop.i - c->vLeftBottom.i) * QV_ONE14 / run);
    }
  } else if (renderState == QV3DRENDERSTATE_PERSPECTIVE) {
    s->dwdx = c->dwdx;
    s->dudx = c->uRightTop;
    s->dvdx = c->vRightTop;
  } else {
    s->u.i = s->v.i = s->w.i = 0;
  }
  s->started = 0;
  s->done = 0;
  if (s->nextBoundary >= s->rightMax) s->done = 1;
}
// The texture values of the walk moved on by one pixel (the first part of a step).
void ABufferStepTexture(const CScanlineIntersect* crossing, SCANLINESTEP* step, INT renderState);
inline void ABufferStepWalk(const CScanlineIntersect* crossing, SCANLINESTEP* step, INT renderState) {
  if (step->done) return;
  if (renderState == QV3DRENDERSTATE_LINEAR || renderState == QV3DRENDERSTATE_PERSPECTIVE)
    ABufferStepTexture(crossing, step, renderState);
  step->currentX = step->nextBoundary;
  step->nextBoundary = ABufferAdd(step->nextBoundary, QV_ONE14);
  if (step->currentX >= step->rightMax) step->done = 1;
}
void ABufferPixelGeometry(CScanlineIntersect* crossing, SCANLINESTEP* step);

// True where the crossing covers the walk's current pixel whole (where Step and
// PreStep set segmentCount to -1).
inline bool ABufferWholePixel(const CScanlineIntersect* c, const SCANLINESTEP* s) {
  return s->currentX > s->leftMax && s->nextBoundary < s->rightMin && (c->leftTopY & QV_FRACTION14) == 0 &&
         c->leftBottomY - c->leftTopY == QV_ONE14;
}

// The coverage count of the walk's current pixel: for a pixel that the crossing
// covers whole ABUFFER_FULL_COVERAGE, else what ABufferCoverageOnlyCount counts for
// the segments that Step or PreStep lays out there (which need not be laid out).
// The SSSE3 form sums the sub-columns with ABufferColumnSumWide (the same sums); both
// are inline in abuffer_pixel_count.h for the row resolve.
typedef INT (*ABUFFERPIXELCOUNTPROC)(CScanlineIntersect* crossing, const SCANLINESTEP* step);
INT ABufferPixelCount(CScanlineIntersect* crossing, const SCANLINESTEP* step);
INT ABufferPixelCountSSSE3(CScanlineIntersect* crossing, const SCANLINESTEP* step);

// The walk of a crossing moved on by count pixels that it covers whole (the same
// state as count calls of Step, without the new pixel's segments); textureToo false
// leaves the texture values to the caller, who has moved them on with
// ABufferStepWholePixel.
void ABufferStepRun(const CScanlineIntersect* crossing, SCANLINESTEP* step, INT renderState, INT count,
                    bool textureToo = true);

// The texture values of a walk moved on by one whole pixel, as Step does there.
inline void ABufferStepWholePixel(SCANLINESTEP* s, INT renderState) {
  if (renderState == QV3DRENDERSTATE_LINEAR) {
    s->u.i = ABufferAdd(s->u.i, s->dudx.i);
    s->v.i = ABufferAdd(s->v.i, s->dvdx.i);
  } else if (renderState == QV3DRENDERSTATE_PERSPECTIVE) {
    s->u.f += s->dudx.f;
    s->v.f += s->dvdx.f;
    s->w.f += s->dwdx.f;
  }
}

// The samplers (8-bit and float pairs).
void ABufferSampleNearest32(tACTIVEREGIONLIST* entry, tQVPIXEL32* out, tA_BUFFER_PARAM* frame);
void ABufferSampleNearest128(tACTIVEREGIONLIST* entry, tQVPIXEL128* out, tA_BUFFER_PARAM* frame);
void ABufferSampleBilinear32(tACTIVEREGIONLIST* entry, tQVPIXEL32* out, tA_BUFFER_PARAM* frame);
void ABufferSampleBilinear128(tACTIVEREGIONLIST* entry, tQVPIXEL128* out, tA_BUFFER_PARAM* frame);
void ABufferSamplePerspective32(tACTIVEREGIONLIST* entry, tQVPIXEL32* out, tA_BUFFER_PARAM* frame);
void ABufferSamplePerspective128(tACTIVEREGIONLIST* entry, tQVPIXEL128* out, tA_BUFFER_PARAM* frame);
void ABufferSampleBicubic32(tACTIVEREGIONLIST* entry, tQVPIXEL32* out, tA_BUFFER_PARAM* frame);
void ABufferSampleBicubic128(tACTIVEREGIONLIST* entry, tQVPIXEL128* out, tA_BUFFER_PARAM* frame);
void ABufferSampleBox32(tACTIVEREGIONLIST* entry, tQVPIXEL32* out, tA_BUFFER_PARAM* frame);
void ABufferSampleBox128(tACTIVEREGIONLIST* entry, tQVPIXEL128* out, tA_BUFFER_PARAM* frame);
void ABufferSampleBoxCubic32(tACTIVEREGIONLIST* entry, tQVPIXEL32* out, tA_BUFFER_PARAM* frame);
void ABufferSampleBoxCubic128(tACTIVEREGIONLIST* entry, tQVPIXEL128* out, tA_BUFFER_PARAM* frame);

// Samples count pixels that the crossing covers whole, from the walk's current one
// on, into out (four bytes each), moving the walk's texture values on after each as
// ABufferStepWholePixel does: the crossing's 8-bit sampler pixel by pixel, the bilinear
// one on textures of the 32-bit types with bilinearRun.
// The bilinear samples of a texture of the 32-bit types (at least 2 x 2 texels) at
// (u, v), (u + dudx, v + dvdx), ... for count pixels into out, as the bilinear sampler
// takes them; the SSSE3 form gives the same bytes.
typedef void (*ABUFFERBILINEARRUNPROC)(const tA_BUFFER_SURFACE& texture, INT u, INT v, INT dudx, INT dvdx, INT count,
                                       BYTE* out);
void ABufferBilinearRun32(const tA_BUFFER_SURFACE& texture, INT u, INT v, INT dudx, INT dvdx, INT count, BYTE* out);
void ABufferBilinearRun32SSSE3(const tA_BUFFER_SURFACE& texture, INT u, INT v, INT dudx, INT dvdx, INT count,
                               BYTE* out);
// The texture that the crossing's sampler reads as the bilinear runs do (so that a run
// of one pixel is its sample), or null.
const tA_BUFFER_SURFACE* ABufferBilinearRunTexture(const tACTIVEREGIONLIST* entry, const tA_BUFFER_PARAM* frame);
void ABufferSampleRun32(tACTIVEREGIONLIST* entry, BYTE* out, INT count, tA_BUFFER_PARAM* frame, INT renderState,
                        ABUFFERBILINEARRUNPROC bilinearRun = ABufferBilinearRun32);

// TRUE for the sampler pairs whose every sample of a 1 x 1 texture is that texel.
bool ABufferSamplerReadsOneTexel(ABUFFERSAMPLE32PROC sampler);

// The colours of a frame's flat crossings (a 1 x 1 texture and a sampler that reads
// its one texel), found once for each texture and sampler pair of the frame instead
// of once for each crossing. A colour is kept only where nothing the frame runs can
// change the texel: it lies outside the target and no custom blend is called.
struct ABufferFlatColours {
  struct Pair {
    ABUFFERSAMPLE32PROC sample32;
    ABUFFERSAMPLE128PROC sample128;
    bool flat, held;
    tQVPIXEL32 colour32;
    tQVPIXEL128 colour128;
  };
  Pair pairs[QV3D_MAX_TEXTURES];
  bool keep[QV3D_MAX_TEXTURES];  // the texture's colour may be kept
  bool floatTarget;

  explicit ABufferFlatColours(const tA_BUFFER_PARAM& frame);

  // Whether every sample of a crossing is the same colour.
  static bool oneTexel(const CScanlineIntersect* c, const tA_BUFFER_PARAM& frame) {
    const tA_BUFFER_SURFACE& t = frame.textureSurfaces[c->textureIndex];
    return t.width == 1 && t.height == 1 && ABufferSamplerReadsOneTexel(c->pfnSample32);
  }
  // The pair of the crossing's texture and samplers, set up by its first crossing;
  // null for a texture index outside the table.
  Pair* pairOf(const CScanlineIntersect* c, const tA_BUFFER_PARAM& frame) {
    const unsigned i = (unsigned)c->textureIndex;
    if (i >= QV3D_MAX_TEXTURES) return nullptr;
    Pair* p = &pairs[i];
    if (p->sample32 != c->pfnSample32 || p->sample128 != c->pfnSample128) {
      p->sample32 = c->pfnSample32;
      p->sample128 = c->pfnSample128;
      p->flat = oneTexel(c, frame);
      p->held = false;
    }
    return p;
  }
  // The colour of entry's flat crossing of pair p (or null) into its flat32 (flat128
  // for a float target), as its sampler gives it for the walk that PreStepWalk
  // started without texture values.
  void colourOf(tACTIVEREGIONLIST* e, Pair* p, tA_BUFFER_PARAM* frame) {
    if (!p || !p->held)
      sample(e, p, frame);
    else if (floatTarget)
      e->flat128 = p->colour128;
    else
      e->flat32 = p->colour32;
  }
  void sample(tACTIVEREGIONLIST* e, Pair* p, tA_BUFFER_PARAM* frame);
};

// Resolves target row y of the frame, with the flat colours that the frame's rows
// share.
void ABufferResolveRow(A_Buffer* ab, INT y, ABufferFlatColours* flats);

// The span writers: blend one pixel of colour (red, green, blue, alpha) at coverage
// weight w (0 to 1024) into the target at the texture record's destination cursor,
// which moves on by one pixel.
void ABufferDrawSpan32(const tA_BUFFER_BLEND* blend, INT fixedOpacity, QVXCHG* textureXchg, QVXCHG* targetXchg, INT w,
                       INT red, INT green, INT blue, INT alpha);
void ABufferDrawSpan128(const tA_BUFFER_BLEND* blend, FLOAT opacity, QVXCHG* textureXchg, QVXCHG* targetXchg, INT w,
                        FLOAT red, FLOAT green, FLOAT blue, FLOAT alpha);
// The weighted over of blend mode 4 (g in 2.14).
void ABufferOverWeighted32(BYTE* dst, const BYTE* src, INT g);

// Moves a destination cursor on by count pixels of bitsPerPixel.
inline void ABufferAdvanceCursor(QVXCHG* x, INT bitsPerPixel, INT count) {
  if (bitsPerPixel >= 8) {
    x->pDst += (ptrdiff_t)count * (bitsPerPixel / 8);
    return;
  }
  const long long bit = (long long)x->dstBit + (long long)count * bitsPerPixel;
  x->pDst += bit >> 3;
  x->dstBit = (INT)(bit & 7);
}
