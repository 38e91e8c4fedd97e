// The coverage count of the pixel that a crossing's walk is on, straight from the
// crossing's edges: the number ABufferCoverageOnlyCount gives for the pixel's segments
// (as Step and PreStep lay them out), without laying them out.
//
// Most partial pixels of a row are crossed by one edge while the other lies wholly on
// its outer side. Such a pixel's segments are that edge cut to the pixel (one slanted
// part, and the pixel's left side up to where the edge comes in when it comes in
// through the left side), plus for the right edge the left edge's side of the pixel.
// Their sub-rows do not overlap but where that side lies under them, so the count is
// the slanted part's sub-columns summed and whole sub-rows otherwise; a part that
// crosses the pixel from side to side takes its sum from tables
// (abuffer_side_to_side.h). In a pixel that both edges cross, where the right edge's
// rows lie in the left edge's, at or right of its sub-columns, each row keeps the
// sub-columns between the two. Other pixels are counted through their segments.
//
// The pixels between the edges are counted in line, in the row resolve's loops; the
// others with one call, which keeps those loops small.
#pragma once

#include <emmintrin.h>

#include "dib/abuffer_internal.h"
#include "dib/abuffer_side_to_side.h"

// Lanes 0 to n - 1 of four vectors of eight 16-bit lanes all ones, the rest zero, for
// n = 0 to 32.
struct ABufferLaneMasks {
  alignas(16) short m[33][32];
  constexpr ABufferLaneMasks() : m() {
    for (int n = 0; n <= 32; ++n)
      for (int k = 0; k < n; ++k) m[n][k] = -1;
  }
};
inline constexpr ABufferLaneMasks kABufferLaneMasks{};

// ABufferColumnSum on 16-bit lanes, the rows after r0 all in one step (the same sums).
// A segment that ABufferPrepareSegment set up runs from xu to xl, both in 0 to 16384:
// step is (xl - xu) / (r1 - r0 - 1) truncated and x1 - xu is at most step / 32 of the
// same sign, so every row's x lies between xu and xl and fits a 16-bit lane. Lanes
// past the last row may wrap; they are masked off. Its operations are SSE2, which
// every x86-64 processor has; it is taken only with the SSSE3 kernels, where
// QvGetCPUSupport allows them.
inline INT ABufferColumnSumWide(const ABUFFERSEGMENTROWS& g, INT first, INT end) {
  if (first >= end) return 0;
  INT sum = 0;
  if (first == g.r0) sum += g.x0 >> ABUFFER_SUBPIXEL_SHIFT, ++first;
  const INT n = end - first;
  const __m128i step = _mm_set1_epi16((short)g.step);
  const __m128i step8 = _mm_slli_epi16(step, 3);
  const __m128i x0 = _mm_add_epi16(_mm_set1_epi16((short)(g.x1 + (first - g.r0 - 1) * g.step)),
                                   _mm_mullo_epi16(step, _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7)));
  const __m128i x1 = _mm_add_epi16(x0, step8), x2 = _mm_add_epi16(x1, step8), x3 = _mm_add_epi16(x2, step8);
  const __m128i* keep = reinterpret_cast<const __m128i*>(kABufferLaneMasks.m[n]);
  // Each lane's sum of four sub-columns is at most 128, so the bytes' sums are the
  // lanes' sums.
  const __m128i c = _mm_add_epi16(_mm_add_epi16(_mm_and_si128(_mm_srai_epi16(x0, ABUFFER_SUBPIXEL_SHIFT), keep[0]),
                                                _mm_and_si128(_mm_srai_epi16(x1, ABUFFER_SUBPIXEL_SHIFT), keep[1])),
                                  _mm_add_epi16(_mm_and_si128(_mm_srai_epi16(x2, ABUFFER_SUBPIXEL_SHIFT), keep[2]),
                                                _mm_and_si128(_mm_srai_epi16(x3, ABUFFER_SUBPIXEL_SHIFT), keep[3])));
  const __m128i halves = _mm_sad_epu8(c, _mm_setzero_si128());
  return sum + _mm_cvtsi128_si32(_mm_add_epi64(halves, _mm_unpackhi_epi64(halves, halves)));
}

namespace abuffer_count {

// A row range [r0, r1) of a segment (empty when r1 <= r0).
struct Rows {
  INT r0, r1;
  INT count() const { return r1 > r0 ? r1 - r0 : 0; }
  bool inside(const Rows& o) const { return count() == 0 || (r0 >= o.r0 && r1 <= o.r1); }
  bool apart(const Rows& o) const { return count() == 0 || o.count() == 0 || r1 <= o.r0 || o.r1 <= r0; }
};

// The rows of a segment on the pixel's left side from height a to height b.
inline Rows sideRows(INT a, INT b) {
  a = ABufferClampUnit(a);
  b = ABufferClampUnit(b);
  return a < b ? Rows{a >> ABUFFER_SUBPIXEL_SHIFT, b >> ABUFFER_SUBPIXEL_SHIFT}
               : Rows{b >> ABUFFER_SUBPIXEL_SHIFT, a >> ABUFFER_SUBPIXEL_SHIFT};
}

// The last height found on each edge of one crossing's walk across its row (0 the
// left edge, 1 the right), by the pixel boundary it was found at: a pixel's right
// side is the next pixel's left side, so each height is found once.
struct HeightMemo {
  // No pixel boundary (an INT) is at these until a height is found there.
  long long at[2] = {-(1ll << 40), -(1ll << 40)};
  INT height[2];
};

// How far an edge rises from its end P to where it crosses x = c, for px < c <= qx:
// (qy - py)(c - px) / (qx - px) truncated toward zero. ClipToPixelBoundries takes the
// same quotient in double precision and truncates it; the two are the same number.
// The band lies inside one row, so |qy - py| <= 16384, and 0 < c - px <= qx - px <
// 2^32: the product is below 2^46 in magnitude, so the factors and the divisor convert
// to double exactly and their product is exact. The quotient q is at most 2^14 in
// magnitude, where rounding moves it by at most 2^-39. A whole q is exact; any other
// has a numerator at least 1 away from every multiple of the divisor, so q lies more
// than 2^-32 from every whole number, its rounding stays strictly between the same two
// whole numbers, and both truncate to the same one.
inline long long edgeRise(const ABUFFEREDGEENDS& e, INT c) {
  return ((long long)e.qy - e.py) * ((long long)c - e.px) / ((long long)e.qx - e.px);
}

// One edge of the crossing cut to the pixel [cur, next) of the row whose top is rowTop,
// as ClipToPixelBoundries cuts it; memo keeps its heights for the next pixel.
struct EdgeCut {
  const ABUFFEREDGEENDS& e;
  INT cur, next;
  long long rowTop;
  HeightMemo* memo;
  int which;

  INT relX(INT x) const { return (INT)((long long)x - next + QV_ONE14); }
  INT relY(long long y) const { return (INT)(y - rowTop); }
  // The edge's height where it crosses x = c (only asked for px < c <= qx).
  INT heightAt(INT c) const {
    if (memo->at[which] == c) return memo->height[which];
    const INT h = relY((long long)e.py + edgeRise(e, c));
    memo->at[which] = c, memo->height[which] = h;
    return h;
  }
  // The slanted part inside the pixel, its rows and the sum of its sub-columns, and
  // (for an edge that comes in through the left side) the rows of the left side from
  // where it comes in to its end P.
  template <INT (*kColumnSum)(const ABUFFERSEGMENTROWS&, INT, INT)>
  [[gnu::always_inline]] INT slanted(Rows* part, Rows* side) const {
    INT x0, y0;
    if (e.px < cur) {
      x0 = 0;
      y0 = heightAt(cur);
      *side = sideRows(y0, relY(e.py));
      if (e.qx >= next) return ABufferSideToSideSum(y0, heightAt(next), &part->r0, &part->r1);
    } else {
      x0 = relX(e.px);
      y0 = relY(e.py);
      *side = Rows{0, 0};
    }
    ABUFFERSEGMENTROWS g;
    if (!segmentFrom(x0, y0, &g)) {
      *part = Rows{0, 0};
      return 0;
    }
    *part = Rows{g.r0, g.r1};
    return kColumnSum(g, g.r0, g.r1);
  }
  // The slanted part set up as ABufferPrepareSegment sets it up (false where it covers
  // no sub-row), and the left side's rows as for slanted.
  bool segment(ABUFFERSEGMENTROWS* g, Rows* side) const {
    if (e.px < cur) {
      const INT y0 = heightAt(cur);
      *side = sideRows(y0, relY(e.py));
      return segmentFrom(0, y0, g);
    }
    *side = Rows{0, 0};
    return segmentFrom(relX(e.px), relY(e.py), g);
  }
  // The slanted part from (x0, y0), where it starts in the pixel, on to Q or the right side.
  [[gnu::always_inline]] bool segmentFrom(INT x0, INT y0, ABUFFERSEGMENTROWS* g) const {
    // The walk's pixels are at most 16384 wide, and P and Q lie in the pixel or beyond
    // its left and right sides, so that x0 and x1 lie inside it already.
    const bool qInside = e.qx < next;
    const INT x1 = qInside ? relX(e.qx) : QV_ONE14, y1 = qInside ? relY(e.qy) : heightAt(next);
    return ABufferPrepareInsideSegment(x0, ABufferClampUnit(y0), x1, ABufferClampUnit(y1), g);
  }
};

// The pixel a crossing's walk is on, and the crossing's edges with their ends ordered.
struct Pixel {
  INT cur, next;
  long long rowTop;
  ABUFFEREDGEENDS left, right;
  Pixel(const CScanlineIntersect* c, const SCANLINESTEP* s)
      : cur(s->currentX),
        next(s->nextBoundary),
        rowTop((long long)s->rowBottom - QV_ONE14),
        left(ABufferOrderEnds(c->edgeX[0], c->leftTopY, c->edgeX[1], c->leftBottomY)),
        right(ABufferOrderEnds(c->edgeX[2], c->rightTopY, c->edgeX[3], c->rightBottomY)) {}
};

// The count through the segments that goes with each column sum.
template <INT (*kColumnSum)(const ABUFFERSEGMENTROWS&, INT, INT)>
struct SegmentCount {
  static INT of(const SCANLINESTEP* s) { return ABufferCoverageOnlyCount(s); }
};
template <>
struct SegmentCount<ABufferColumnSumWide> {
  static INT of(const SCANLINESTEP* s) { return ABufferCoverageOnlyCountWide(s); }
};

// Few pixels come here (about four in a thousand edge pixels): marked cold, so that the
// edge pixel's own paths are laid out and kept in registers without it.
template <INT (*kColumnSum)(const ABUFFERSEGMENTROWS&, INT, INT)>
[[gnu::noinline, gnu::cold]] INT countBySegments(CScanlineIntersect* c, const SCANLINESTEP* s) {
  SCANLINESTEP t;
  t.currentX = s->currentX;
  t.nextBoundary = s->nextBoundary;
  t.rowBottom = s->rowBottom;
  c->ClipToPixelBoundries(&t);
  return SegmentCount<kColumnSum>::of(&t);
}

// The sub-column of a set-up segment in one of its rows.
inline INT columnAt(const ABUFFERSEGMENTROWS& g, INT r) {
  return (r == g.r0 ? g.x0 : g.x1 + (r - g.r0 - 1) * g.step) >> ABUFFER_SUBPIXEL_SHIFT;
}

// Whether segment b's sub-column is at or right of segment a's in every row from lo to
// hi - 1 (rows of both). After the first row of either both run on straight lines, so
// that b lies right of a in between where it does at both ends of the rest.
inline bool rightOf(const ABUFFERSEGMENTROWS& a, const ABUFFERSEGMENTROWS& b, INT lo, INT hi) {
  if (lo >= hi) return true;
  if (lo == a.r0 || lo == b.r0) {
    if (columnAt(b, lo) < columnAt(a, lo)) return false;
    ++lo;
  }
  if (lo >= hi) return true;
  const INT xa0 = a.x1 + (lo - a.r0 - 1) * a.step, xb0 = b.x1 + (lo - b.r0 - 1) * b.step;
  return xb0 >= xa0 && xb0 + (hi - 1 - lo) * b.step >= xa0 + (hi - 1 - lo) * a.step;
}

// A pixel that both edges cross. Each edge's segments cover the sub-columns from their
// x on: the left edge's slanted part and the left side under it, the right edge's the
// same. Where every row of the right edge's lies in the left edge's rows, at or right of
// the left edge's sub-column there (the left side's rows only under the left side), each
// of those rows keeps the sub-columns between the two: the left edge's count less the
// right edge's. Other pixels are counted through their segments.
template <INT (*kColumnSum)(const ABUFFERSEGMENTROWS&, INT, INT)>
[[gnu::noinline]] INT bothEdgesCount(CScanlineIntersect* c, const SCANLINESTEP* s, HeightMemo* memo) {
  const Pixel p(c, s);
  ABUFFERSEGMENTROWS gl, gr;
  Rows sl, sr;
  const bool hasL = EdgeCut{p.left, p.cur, p.next, p.rowTop, memo, 0}.segment(&gl, &sl);
  const bool hasR = EdgeCut{p.right, p.cur, p.next, p.rowTop, memo, 1}.segment(&gr, &sr);
  const Rows pl = hasL ? Rows{gl.r0, gl.r1} : Rows{0, 0}, pr = hasR ? Rows{gr.r0, gr.r1} : Rows{0, 0};
  if (!pl.apart(sl) || !pr.apart(sr) || !sr.inside(sl)) return countBySegments<kColumnSum>(c, s);
  // The left edge's rows: apart, its part and its side meet where it comes in, so that
  // they run without a gap.
  const INT nl = pl.count(), ns = sl.count();
  Rows all = nl ? pl : sl;
  if (nl && ns) all = Rows{pl.r0 < sl.r0 ? pl.r0 : sl.r0, pl.r1 > sl.r1 ? pl.r1 : sl.r1};
  if (!pr.inside(all)) return countBySegments<kColumnSum>(c, s);
  INT sumR = 0;
  if (hasR) {
    if (hasL && !rightOf(gl, gr, gl.r0 > gr.r0 ? gl.r0 : gr.r0, gl.r1 < gr.r1 ? gl.r1 : gr.r1))
      return countBySegments<kColumnSum>(c, s);
    sumR = kColumnSum(gr, gr.r0, gr.r1);
  }
  const INT sumL = hasL ? kColumnSum(gl, gl.r0, gl.r1) : 0;
  return 32 * (nl + ns - pr.count() - sr.count()) - sumL + sumR;
}

// A pixel that one of the edges crosses (not between them); memo keeps the heights
// found along the walk.
template <INT (*kColumnSum)(const ABUFFERSEGMENTROWS&, INT, INT)>
[[gnu::noinline]] INT edgePixelCount(CScanlineIntersect* c, const SCANLINESTEP* s, HeightMemo* memo) {
  const Pixel p(c, s);
  Rows part, side;
  if (p.right.px >= p.next && p.left.qx >= p.cur && p.left.px < p.next) {
    // The left edge alone: its slanted part, and the left side above or below it.
    const INT sum = EdgeCut{p.left, p.cur, p.next, p.rowTop, memo, 0}.slanted<kColumnSum>(&part, &side);
    if (!part.apart(side)) return countBySegments<kColumnSum>(c, s);
    return 32 * (side.count() + part.count()) - sum;
  }
  if (p.left.qx < p.cur && p.right.qx >= p.cur && p.right.px < p.next) {
    // The right edge, with the left edge's side of the pixel over the band: the side
    // alone where neither part of the right edge lies, nothing under its own side, the
    // sub-columns left of its slanted part.
    const Rows band = sideRows((INT)(p.left.py - p.rowTop), (INT)(p.left.qy - p.rowTop));
    const INT sum = EdgeCut{p.right, p.cur, p.next, p.rowTop, memo, 1}.slanted<kColumnSum>(&part, &side);
    if (!part.inside(band) || !side.inside(band) || !part.apart(side)) return countBySegments<kColumnSum>(c, s);
    return 32 * (band.count() - part.count() - side.count()) + sum;
  }
  if (p.left.qx >= p.cur && p.left.px < p.next && p.right.qx >= p.cur && p.right.px < p.next)
    return bothEdgesCount<kColumnSum>(c, s, memo);
  return countBySegments<kColumnSum>(c, s);
}

// memo (or null) carries the edges' heights from one pixel of the walk to the next; it
// belongs to one crossing's walk across one row. Without it the heights are kept for
// the pixel alone. The pixels between the edges are
// counted here, in line; the others by edgePixelCount.
template <INT (*kColumnSum)(const ABUFFERSEGMENTROWS&, INT, INT)>
inline INT pixelCount(CScanlineIntersect* c, const SCANLINESTEP* s, HeightMemo* memo = nullptr) {
  if (s->currentX > s->leftMax && s->nextBoundary < s->rightMin) {
    // The whole pixel, or every sub-column of a partial band's rows.
    if ((c->leftTopY & QV_FRACTION14) == 0 && c->leftBottomY - c->leftTopY == QV_ONE14) return ABUFFER_FULL_COVERAGE;
    const long long rowTop = (long long)s->rowBottom - QV_ONE14;
    return 32 * sideRows((INT)(c->leftTopY - rowTop), (INT)(c->leftBottomY - rowTop)).count();
  }
  if (!memo) {
    HeightMemo once;
    return edgePixelCount<kColumnSum>(c, s, &once);
  }
  return edgePixelCount<kColumnSum>(c, s, memo);
}

}  // namespace abuffer_count
