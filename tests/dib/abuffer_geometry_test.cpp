// The A-buffer's geometry: edge rows and slopes, the order of active edges, band
// limits, crossings cut to the target, the walk across a row, and the sub-pixel
// masks of the segments.
#include <cstring>
#include <memory>

#include "dib/abuffer_internal.h"
#include "tests/dib/abuffer_test_util.h"

namespace {

QV3DVERTEX vertex(float x, float y, float u = 0, float v = 0) {
  QV3DVERTEX p;
  std::memset(&p, 0, sizeof p);
  p.x = x;
  p.y = y;
  p.u = u;
  p.v = v;
  p.w = 1.0f;
  return p;
}

// An edge from a to b as DrawComplexPoly sets it up for the linear render state
// (texture coordinates already in texels).
tSCANEDGE edge(QV3DVERTEX a, QV3DVERTEX b) {
  tSCANEDGE e;
  std::memset(&e, 0, sizeof e);
  ABufferSetupEdge(&e, &a, &b, 0, 1, nullptr, nullptr, nullptr, QV3DRENDERSTATE_LINEAR);
  e.xAtA = (INT)(a.x * 16384.0f);
  e.tex[1].i = (INT)(a.u * 16384.0f);
  e.tex[3].i = (INT)(a.v * 16384.0f);
  return e;
}

std::unique_ptr<A_Buffer> initialised(LONG width) {
  std::unique_ptr<A_Buffer> ab(new A_Buffer);
  ab->Init();
  ab->m_param.targetSurface.width = width;
  ab->m_param.renderState = QV3DRENDERSTATE_LINEAR;
  return ab;
}

std::string maskText(const SUBPIXELMASK& m) {
  std::string s;
  char buf[16];
  for (DWORD r : m.rows) {
    std::snprintf(buf, sizeof buf, "%08X ", r);
    s += buf;
  }
  return s;
}

}  // namespace

// First and end rows round by 0.499999985: an edge touches the rows from the one
// below its upper vertex's row boundary up to the one above its lower vertex's.
TEST(ABufferEdges, RowsAndSlope) {
  const struct {
    float ax, ay, bx, by;
    INT first, end, slope;
  } cases[] = {
      {1, 2.0f, 4, 5.0f, 2, 5, 16384},    // on row boundaries: rows 2 to 4
      {1, 2.3f, 1, 5.1f, 2, 6, 0},        // inside rows: rows 2 to 5
      {0, -1e-8f, 2, 2.0f, 0, 2, 16384},  // within 1.5e-8 below 0 counts as on it
      {8, 0.5f, 0, 4.5f, 0, 5, -32768},   // two pixels left per row
      {0, 3.25f, 1, 3.75f, 3, 4, 32768},  // one row
  };
  for (const auto& c : cases) {
    const tSCANEDGE e = edge(vertex(c.ax, c.ay), vertex(c.bx, c.by));
    EXPECT_EQ(e.firstRow, c.first) << c.ay << " to " << c.by;
    EXPECT_EQ(e.endRow, c.end) << c.ay << " to " << c.by;
    EXPECT_EQ(e.slope, c.slope) << c.ay << " to " << c.by;
  }
  // Texture slopes per unit of y in 2.14 texels.
  const tSCANEDGE t = edge(vertex(0, 0, 0, 8), vertex(0, 4, 2, 0));
  EXPECT_EQ(t.tex[0].i, 8192);
  EXPECT_EQ(t.tex[2].i, -32768);
}

// Edges with one x at the row top are ordered by the smaller slope, so that two
// edges leaving one vertex pair up left and right; ends strictly inside the row are
// flagged, both ends of an edge that lies wholly inside it.
TEST(ABufferEdges, ActiveOrderTiesAndFlags) {
  tSCANEDGE right = edge(vertex(5, 2), vertex(9, 6));
  tSCANEDGE left = edge(vertex(5, 2), vertex(3, 6));
  tSCANEDGE far = edge(vertex(1, 2), vertex(1, 6));
  tACTIVEEDGE a[3] = {{&right, 0}, {&left, 0}, {&far, 0}};
  EXPECT_EQ(ABufferSortActiveEdges(a, 3, 2), 0);
  EXPECT_EQ(a[0].edge, &far);
  EXPECT_EQ(a[1].edge, &left);
  EXPECT_EQ(a[2].edge, &right);

  tSCANEDGE upper = edge(vertex(0, 2.5f), vertex(1, 4));
  tSCANEDGE lower = edge(vertex(2, 1), vertex(3, 2.5f));
  tSCANEDGE both = edge(vertex(4, 2.2f), vertex(5, 2.8f));
  tSCANEDGE through = edge(vertex(6, 1), vertex(7, 4));
  tACTIVEEDGE b[4] = {{&upper, 0}, {&lower, 0}, {&both, 0}, {&through, 0}};
  EXPECT_EQ(ABufferSortActiveEdges(b, 4, 2), 1);
  for (const tACTIVEEDGE& e : b) {
    const INT want = e.edge == &upper   ? ABUFFER_EDGE_UPPER_INSIDE
                     : e.edge == &lower ? ABUFFER_EDGE_LOWER_INSIDE
                     : e.edge == &both  ? ABUFFER_EDGE_UPPER_INSIDE | ABUFFER_EDGE_LOWER_INSIDE
                                        : 0;
    EXPECT_EQ(e.flags, want);
  }
}

TEST(ABufferEdges, EventsAndBands) {
  FLOAT v[] = {3.5f, 3.0f, 4.0f, 3.5f, 3.25f, 3.0f};
  ASSERT_EQ(ABufferSortEvents(v, 6), 4);
  EXPECT_EQ(v[0], 3.0f);
  EXPECT_EQ(v[1], 3.25f);
  EXPECT_EQ(v[2], 3.5f);
  EXPECT_EQ(v[3], 4.0f);
  FLOAT one[] = {7.0f};
  EXPECT_EQ(ABufferSortEvents(one, 1), 1);

  // The edges that span a band's top, in their x order there.
  tSCANEDGE a = edge(vertex(6, 3), vertex(6, 4));
  tSCANEDGE b = edge(vertex(2, 3.5f), vertex(9, 4));
  tSCANEDGE c = edge(vertex(4, 3), vertex(1, 3.5f));
  tACTIVEEDGE in[3] = {{&a, 0}, {&b, 0}, {&c, 0}}, out[3];
  ASSERT_EQ(ABufferEdgesAtBand(out, in, 3, 3.0f), 2);
  EXPECT_EQ(out[0].edge, &c);
  EXPECT_EQ(out[1].edge, &a);
  ASSERT_EQ(ABufferEdgesAtBand(out, in, 3, 3.5f), 2);
  EXPECT_EQ(out[0].edge, &b);
  EXPECT_EQ(out[1].edge, &a);

  // Two edges that cross inside a row limit bands there.
  tSCANEDGE p = edge(vertex(0, 3), vertex(4, 4)), q = edge(vertex(4, 3), vertex(0, 4));
  tACTIVEEDGE pq[2] = {{&p, 0}, {&q, 0}};
  FLOAT at[1];
  ASSERT_EQ(ABufferEdgeCrossings(pq, 2, 3, at), 1);
  EXPECT_EQ(at[0], 3.5f);
}

// A crossing filled from two edges over a band: x of both edges at the band's top
// and bottom, the band's y, the start x, and the texture values.
TEST(ABufferCrossing, SetCurVal) {
  const tSCANEDGE left = edge(vertex(2, 1, 0, 0), vertex(2, 5, 0, 4));
  const tSCANEDGE right = edge(vertex(6, 1, 8, 0), vertex(10, 5, 8, 4));
  CScanlineIntersect c;
  c.SetCurVal(&left, &right, QV3DRENDERSTATE_LINEAR, 2.0f, 3.0f);
  EXPECT_EQ(c.leftTopX, 32768);
  EXPECT_EQ(c.leftBottomX, 32768);
  EXPECT_EQ(c.rightTopX, 7 * 16384);
  EXPECT_EQ(c.rightBottomX, 8 * 16384);
  EXPECT_EQ(c.leftTopY, 32768);
  EXPECT_EQ(c.rightBottomY, 49152);
  EXPECT_EQ(c.startX, 32768);
  EXPECT_EQ(c.uLeftTop.i, 0);
  EXPECT_EQ(c.uRightTop.i, 8 * 16384);
  EXPECT_EQ(c.vLeftTop.i, 16384);
  EXPECT_EQ(c.vLeftBottom.i, 32768);
  EXPECT_EQ(c.pNext, nullptr);
}

// Cut to the target: u and v at x = 0 and at the right side are what the whole span
// has there; a crossing wholly left or right of the target is refused.
TEST(ABufferCrossing, ClipToTheTarget) {
  auto ab = initialised(4);
  const tSCANEDGE left = edge(vertex(-2, 0, 0, 0), vertex(-2, 1, 0, 0));
  const tSCANEDGE right = edge(vertex(6, 0, 8, 3), vertex(6, 1, 8, 3));
  CScanlineIntersect c;
  c.SetCurVal(&left, &right, QV3DRENDERSTATE_LINEAR, 0.0f, 1.0f);
  ASSERT_EQ(ab->ClipIntersect(&c), 1);
  EXPECT_EQ(c.leftTopX, 0);
  EXPECT_EQ(c.leftBottomX, 0);
  EXPECT_EQ(c.rightTopX, 4 * 16384);
  EXPECT_EQ(c.startX, 0);
  EXPECT_EQ(c.uLeftTop.i, 2 * 16384);   // u = x + 2 texels
  EXPECT_EQ(c.uRightTop.i, 6 * 16384);  // at x = 4
  EXPECT_EQ(c.vLeftTop.i, 12288);       // v from 0 to 3 across the eight pixels
  EXPECT_EQ(c.vRightTop.i, 36864);

  const struct {
    float l, r;
    INT kept;
  } cases[] = {{4.5f, 6, 0}, {-3, -0.5f, 0}, {4.0f, 6, 1}, {-1, 0.0f, 1}, {1, 2, 1}};
  for (const auto& k : cases) {
    const tSCANEDGE l = edge(vertex(k.l, 0), vertex(k.l, 1)), r = edge(vertex(k.r, 0), vertex(k.r, 1));
    CScanlineIntersect d;
    d.SetCurVal(&l, &r, QV3DRENDERSTATE_LINEAR, 0.0f, 1.0f);
    EXPECT_EQ(ab->ClipIntersect(&d), k.kept) << k.l << " to " << k.r;
  }
}

// The walk: whole pixels between the edges of a whole-row band, two vertical sides
// in a partial band, the masks of the cut edges at the ends; a done walk stays done.
TEST(ABufferCrossing, WalkAcrossTheRow) {
  auto ab = initialised(20);
  const tSCANEDGE left = edge(vertex(1, 0), vertex(1, 8)), right = edge(vertex(5.5f, 0), vertex(5.5f, 8));
  CScanlineIntersect c;
  c.SetCurVal(&left, &right, QV3DRENDERSTATE_LINEAR, 2.0f, 3.0f);
  SCANLINESTEP s;
  c.PreStep(&s, 2, nullptr, QV3DRENDERSTATE_LINEAR);
  const INT counts[] = {1, -1, -1, -1, 2};  // pixels 1 to 5
  SUBPIXELMASK m;
  for (int px = 1; px <= 5; ++px) {
    EXPECT_EQ(s.currentX, px * 16384);
    EXPECT_EQ(s.segmentCount, counts[px - 1]) << "pixel " << px;
    if (s.segmentCount >= 0) {
      ab->GetSubPixelCoverage(&s, &m);
      EXPECT_EQ(ab->CountBits(&m), px == 1 ? 1024 : 512) << "pixel " << px;
    }
    EXPECT_EQ(s.done, 0);
    EXPECT_EQ(c.Step(&s, QV3DRENDERSTATE_LINEAR, 0), 1);
  }
  EXPECT_EQ(s.done, 1);  // pixel 6 starts past the right edge
  const SCANLINESTEP before = s;
  EXPECT_EQ(c.Step(&s, QV3DRENDERSTATE_LINEAR, 0), 0);
  EXPECT_EQ(0, std::memcmp(&before, &s, sizeof s));

  // A band over part of the row: only its own sub-rows, 8 to 23.
  CScanlineIntersect p;
  p.SetCurVal(&left, &right, QV3DRENDERSTATE_LINEAR, 2.25f, 2.75f);
  p.PreStep(&s, 2, nullptr, QV3DRENDERSTATE_LINEAR);
  p.Step(&s, QV3DRENDERSTATE_LINEAR, 0);
  ASSERT_EQ(s.segmentCount, 2);
  ab->GetSubPixelCoverage(&s, &m);
  for (int r = 0; r < 32; ++r) EXPECT_EQ(m.rows[r], r >= 8 && r < 24 ? 0xFFFFFFFFu : 0u) << "sub-row " << r;

  // A band thinner than one sub-row covers nothing.
  CScanlineIntersect t;
  t.SetCurVal(&left, &right, QV3DRENDERSTATE_LINEAR, 2.1f, 2.12f);
  t.PreStep(&s, 2, nullptr, QV3DRENDERSTATE_LINEAR);
  t.Step(&s, QV3DRENDERSTATE_LINEAR, 0);
  ab->GetSubPixelCoverage(&s, &m);
  EXPECT_EQ(ab->CountBits(&m), 0);

  // Both edges wholly right of the pixel: no segments, an empty mask.
  s.currentX = 0;
  s.nextBoundary = 16384;
  s.rowBottom = 3 * 16384;
  c.ClipToPixelBoundries(&s);
  EXPECT_EQ(s.segmentCount, 0);
  ab->GetSubPixelCoverage(&s, &m);
  EXPECT_EQ(ab->CountBits(&m), 0);
}

// Masks of segments (pixel-relative, 0 to 16384), each row exclusive-or'ed with the
// sub-columns from the segment's x on. The first step after the top sub-row divides
// by 16384, not by 512, so a 45 degree edge keeps its top x for two sub-rows.
TEST(ABufferMask, SegmentsToSubSamples) {
  auto ab = initialised(1);
  auto maskOf = [&](std::vector<std::array<INT, 4>> segments) {
    SCANLINESTEP s;
    std::memset(&s, 0, sizeof s);
    for (size_t k = 0; k < segments.size(); ++k) {
      s.segStart[k] = {segments[k][0], segments[k][1]};
      s.segEnd[k] = {segments[k][2], segments[k][3]};
    }
    s.segmentCount = (INT)segments.size();
    SUBPIXELMASK m;
    std::memset(&m, 0xA5, sizeof m);
    ab->GetSubPixelCoverage(&s, &m);
    return m;
  };
  SUBPIXELMASK m = maskOf({{0, 0, 0, 16384}});
  for (DWORD r : m.rows) EXPECT_EQ(r, 0xFFFFFFFFu);
  m = maskOf({{16384, 0, 16384, 16384}});  // on the pixel's right side: no bits
  EXPECT_EQ(ab->CountBits(&m), 0) << maskText(m);
  m = maskOf({{16384, 0, 16384, 8192}, {0, 8192, 0, 16384}});
  for (int r = 0; r < 32; ++r) EXPECT_EQ(m.rows[r], r < 16 ? 0u : 0xFFFFFFFFu) << "sub-row " << r;
  m = maskOf({{8192, 4096, 8192, 12288}});
  for (int r = 0; r < 32; ++r) EXPECT_EQ(m.rows[r], r >= 8 && r < 24 ? 0x0000FFFFu : 0u);
  m = maskOf({{0, 0, 0, 16384}, {8192, 16384, 8192, 0}});  // even-odd between the two
  for (DWORD r : m.rows) EXPECT_EQ(r, 0xFFFF0000u);
  m = maskOf({{0, 4100, 0, 4300}});  // inside one sub-row
  EXPECT_EQ(ab->CountBits(&m), 0);
  m = maskOf({});
  EXPECT_EQ(ab->CountBits(&m), 0);

  m = maskOf({{0, 0, 16384, 16384}});
  EXPECT_EQ(m.rows[0], 0xFFFFFFFFu);
  EXPECT_EQ(m.rows[1], 0xFFFFFFFFu);  // first step trunc(512 x 528 / 16384) = 16
  for (int r = 2; r < 32; ++r) EXPECT_EQ(m.rows[r], 0xFFFFFFFFu >> (r - 1)) << "sub-row " << r;
  EXPECT_EQ(ab->CountBits(&m), 559);
}

// The tables Init builds: bits per 16-bit value, and the coverage weights
// trunc(sqrt(i / 1024) x 1024) with 1024 for a full pixel.
TEST(ABufferMask, Tables) {
  auto ab = initialised(1);
  EXPECT_EQ(ab->m_bitCount[0], 0);
  EXPECT_EQ(ab->m_bitCount[0x8001], 2);
  EXPECT_EQ(ab->m_bitCount[0xFFFF], 16);
  const INT at[][2] = {{0, 0}, {1, 32}, {256, 512}, {512, 724}, {1023, 1023}, {1024, 1024}};
  for (const auto& w : at) EXPECT_EQ(ab->m_coverageWeight[w[0]], w[1]) << w[0];
  SUBPIXELMASK m;
  for (int r = 0; r < 32; ++r) m.rows[r] = r % 2 ? 0x80000001u : 0xFFFFFFFFu;
  EXPECT_EQ(ab->CountBits(&m), 16 * 2 + 16 * 32);
}
