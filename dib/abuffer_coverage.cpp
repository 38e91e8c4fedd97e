// Sub-pixel coverage of the A-buffer: a crossing's edges cut to the current pixel as
// segments, the segments turned into a 32 x 32 mask (even-odd across them), and the
// tables that count and weight the covered sub-samples.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "dib/abuffer_internal.h"
#include "dib/abuffer_pixel_count.h"
#include "kernel/cpu.h"

namespace {

enum Side { kLeft, kInside, kRight };

}  // namespace

// The edges are cut to the pixel where they are drawn, before any cut to the
// target's width, so that a border pixel is covered as the polygon covers it.
void CScanlineIntersect::ClipToPixelBoundries(SCANLINESTEP* s) {
  const INT cur = s->currentX, next = s->nextBoundary;
  const long long rowTop = (long long)s->rowBottom - QV_ONE14;
  INT n = 0;
  auto add = [&](INT x0, INT y0, INT x1, INT y1) {
    s->segStart[n] = {x0, y0};
    s->segEnd[n] = {x1, y1};
    ++n;
  };
  auto side = [&](INT x) { return x < cur ? kLeft : (x < next ? kInside : kRight); };
  auto relX = [&](INT x) { return (INT)((long long)x - next + QV_ONE14); };
  auto relY = [&](long long y) { return (INT)(y - rowTop); };

  for (int k = 0; k < 2; ++k) {
    const bool leftEdge = k == 0;
    const ABUFFEREDGEENDS e = leftEdge ? ABufferOrderEnds(edgeX[0], leftTopY, edgeX[1], leftBottomY)
                                       : ABufferOrderEnds(edgeX[2], rightTopY, edgeX[3], rightBottomY);
    // The edge's height where it crosses x = c.
    auto heightAt = [&](INT c) {
      return relY((long long)e.py + QvClampToLong(((DOUBLE)e.qy - e.py) * ((DOUBLE)c - e.px) / ((DOUBLE)e.qx - e.px)));
    };
    const Side sp = side(e.px), sq = side(e.qx);
    const INT pX = relX(e.px), pY = relY(e.py), qX = relX(e.qx), qY = relY(e.qy);
    if (sp == kLeft && sq == kLeft) {
      if (leftEdge) add(0, pY, 0, qY);
    } else if (sp == kLeft) {
      const INT yi = heightAt(cur);
      const INT x1 = sq == kInside ? qX : QV_ONE14, y1 = sq == kInside ? qY : heightAt(next);
      if (leftEdge) {
        add(0, yi, 0, pY);
        add(0, yi, x1, y1);
      } else {
        add(0, yi, x1, y1);
        add(0, yi, 0, pY);
      }
    } else if (sp == kInside) {
      if (sq == kInside)
        add(pX, pY, qX, qY);
      else
        add(pX, pY, QV_ONE14, heightAt(next));
    }
  }
  s->segmentCount = n;
}

void ABufferPrepareSegments(const SCANLINESTEP* s, ABUFFERSEGMENTROWS* out, INT* count) {
  INT n = 0;
  const INT segments = s->segmentCount > 4 ? 4 : s->segmentCount;
  for (INT k = 0; k < segments; ++k)
    if (ABufferPrepareSegment(s->segStart[k].x, s->segStart[k].y, s->segEnd[k].x, s->segEnd[k].y, &out[n])) ++n;
  *count = n;
}

INT ABufferCoverageCountPlain(const SCANLINESTEP* s, SUBPIXELMASK* mask) {
  ABUFFERSEGMENTROWS g[4];
  INT n;
  ABufferPrepareSegments(s, g, &n);
  ABufferClearMask(mask);
  // Each row gets the sub-columns from the segment's x on; the rows start from 0, so
  // that the segments are exclusive-or'ed together.
  DWORD* rows = mask->rows;
  for (INT k = 0; k < n; ++k) {
    rows[g[k].r0] ^= ABufferBitsFrom(g[k].x0 >> ABUFFER_SUBPIXEL_SHIFT);
    INT x = g[k].x1;
    for (INT r = g[k].r0 + 1; r < g[k].r1; ++r, x += g[k].step) rows[r] ^= ABufferBitsFrom(x >> ABUFFER_SUBPIXEL_SHIFT);
  }
  INT bits = 0;
  for (INT r = 0; r < 16; ++r) bits += ABufferCountBits64(ABufferMaskPair(mask, r));
  return bits;
}

namespace {

// The rows of a segment as bits (bit r for sub-row r).
inline DWORD rowSet(const ABUFFERSEGMENTROWS& g) {
  const DWORD upTo = g.r1 >= 32 ? 0xFFFFFFFFu : (1u << g.r1) - 1;
  return upTo & ~((1u << g.r0) - 1);
}

// The sum of max(a, b) over the rows both segments cover, lo to hi - 1; full holds
// each segment's sum over all its rows, kColumnSum sums one segment's rows.
template <INT (*kColumnSum)(const ABUFFERSEGMENTROWS&, INT, INT)>
INT maxSum(const ABUFFERSEGMENTROWS& a, const ABUFFERSEGMENTROWS& b, INT lo, INT hi, INT fullA, INT fullB) {
  const bool aAbove = abuffer_count::rightOf(b, a, lo, hi), bAbove = abuffer_count::rightOf(a, b, lo, hi);
  if (aAbove) return lo == a.r0 && hi == a.r1 ? fullA : kColumnSum(a, lo, hi);
  if (bAbove) return lo == b.r0 && hi == b.r1 ? fullB : kColumnSum(b, lo, hi);
  INT sum = 0;
  for (INT r = lo; r < hi; ++r) {
    const INT ca = abuffer_count::columnAt(a, r), cb = abuffer_count::columnAt(b, r);
    sum += ca > cb ? ca : cb;
  }
  return sum;
}

template <INT (*kColumnSum)(const ABUFFERSEGMENTROWS&, INT, INT)>
INT coverageOnlyCount(const SCANLINESTEP* s) {
  // The two sides of a pixel between a partial band's edges: every sub-column of the
  // band's sub-rows.
  if (s->segmentCount == 2 && s->segStart[0].x == 0 && s->segEnd[0].x == 0 && s->segStart[1].x == QV_ONE14 &&
      s->segEnd[1].x == QV_ONE14 && s->segStart[0].y == s->segStart[1].y && s->segEnd[0].y == s->segEnd[1].y) {
    INT a = s->segStart[0].y, b = s->segEnd[0].y;
    a = a < 0 ? 0 : (a > QV_ONE14 ? QV_ONE14 : a);
    b = b < 0 ? 0 : (b > QV_ONE14 ? QV_ONE14 : b);
    const INT rows = (b >> ABUFFER_SUBPIXEL_SHIFT) - (a >> ABUFFER_SUBPIXEL_SHIFT);
    return 32 * (rows < 0 ? -rows : rows);
  }
  ABUFFERSEGMENTROWS g[4];
  INT n;
  ABufferPrepareSegments(s, g, &n);
  // A row's bits are the exclusive or of the segments' sub-columns c to 31 there:
  // 32 - c for one segment, |a - b| = (32 - a) + (32 - b) - (64 - 2 max(a, b)) for
  // two. A row under three or more segments is counted from the mask itself.
  DWORD sets[4];
  for (INT k = 0; k < n; ++k) sets[k] = rowSet(g[k]);
  for (INT i = 0; i < n; ++i)
    for (INT j = i + 1; j < n; ++j)
      for (INT k = j + 1; k < n; ++k)
        if (sets[i] & sets[j] & sets[k]) {
          SUBPIXELMASK m;
          return ABufferCoverageCountPlain(s, &m);
        }
  INT count = 0, full[4];
  for (INT k = 0; k < n; ++k) {
    full[k] = kColumnSum(g[k], g[k].r0, g[k].r1);
    count += 32 * (g[k].r1 - g[k].r0) - full[k];
  }
  for (INT i = 0; i < n; ++i)
    for (INT j = i + 1; j < n; ++j) {
      if (!(sets[i] & sets[j])) continue;
      const INT lo = g[i].r0 > g[j].r0 ? g[i].r0 : g[j].r0, hi = g[i].r1 < g[j].r1 ? g[i].r1 : g[j].r1;
      count -= 64 * (hi - lo) - 2 * maxSum<kColumnSum>(g[i], g[j], lo, hi, full[i], full[j]);
    }
  return count;
}

}  // namespace

INT ABufferCoverageOnlyCount(const SCANLINESTEP* s) { return coverageOnlyCount<ABufferColumnSum>(s); }

INT ABufferCoverageOnlyCountWide(const SCANLINESTEP* s) { return coverageOnlyCount<ABufferColumnSumWide>(s); }

ABUFFERCOVERAGEPROC ABufferSelectCoverage() {
  return (QvGetCPUSupport(QVCPU_SSSE3) & QVCPU_SSSE3) ? ABufferCoverageCountSSSE3 : ABufferCoverageCountPlain;
}

void A_Buffer::GetSubPixelCoverage(const SCANLINESTEP* s, SUBPIXELMASK* mask) { ABufferCoverageCountPlain(s, mask); }

INT A_Buffer::CountBits(const SUBPIXELMASK* mask) {
  INT n = 0;
  for (INT r = 0; r < 32; ++r) n += m_bitCount[mask->rows[r] & 0xFFFF] + m_bitCount[mask->rows[r] >> 16];
  return n;
}
