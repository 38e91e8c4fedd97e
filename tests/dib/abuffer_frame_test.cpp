// The A-buffer's frame cycle: BeginFrame's checks, the crossings a polygon leaves in
// the row lists, the pool and its limit, copies and re-initialisation, and input the
// records cannot hold.
#include <malloc.h>

#include <cmath>
#include <functional>
#include <limits>

#include "dib/abuffer_internal.h"
#include "kernel/cpu.h"
#include "platform/memory.h"
#include "tests/dib/abuffer_test_util.h"

namespace {

int listLength(const A_Buffer& ab, int row) {
  int n = 0;
  for (const CScanlineIntersect* c = ab.m_rowLists[row]; c; c = c->pNext) ++n;
  return n;
}

int crossingsInRows(const A_Buffer& ab) {
  int n = 0;
  for (int y = 0; y < ABUFFER_ROWS; ++y) n += listLength(ab, y);
  return n;
}

// A white 1 x 1 texture over a black 32-bit target: each pixel's blue byte shows
// what was drawn there.
struct WhiteFrame : AbufferFrame {
  WhiteFrame(LONG w, LONG h) : AbufferFrame(QVPIXELTYPE_RGB32, w, h, QVPIXELTYPE_RGB32, 1, 1) {
    std::memset(textures[0].at(0, 0), 255, 4);
  }
};

size_t heapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

}  // namespace

// BeginFrame answers 1 for a complete record and 0 otherwise: no record, no texture
// 0, a later texture missing or of another type, a count outside 1 to 32, types the
// exchange engine does not move, sizes 2.14 positions do not hold, a texture without
// pixels. After a 0 nothing is drawn until a later BeginFrame succeeds.
TEST(ABufferFrame, BeginFrameChecksTheRecord) {
  EXPECT_EQ(A_Buffer().BeginFrame(nullptr), 0);
  AbufferFrame f(QVPIXELTYPE_RGB32, 8, 8, QVPIXELTYPE_RGB32, 4, 4, 3);
  TestDib other(QVPIXELTYPE_RGB24, 4, 4), yuv(QVPIXELTYPE_RGB32, 4, 4), empty(QVPIXELTYPE_RGB32, 0, 4),
      wide(QVPIXELTYPE_RGB32, 1, 1);
  yuv.header()->biCompression = QV_FOURCC_UYVY;
  wide.header()->biWidth = ABUFFER_MAX_EXTENT + 1;
  ASSERT_TRUE(f.begin());
  const struct {
    const char* what;
    std::function<void(tA_BUFFER_PARAM&)> change;
  } cases[] = {
      {"no texture 0", [](tA_BUFFER_PARAM& p) { p.textures[0] = nullptr; }},
      {"texture 2 missing", [](tA_BUFFER_PARAM& p) { p.textures[2] = nullptr; }},
      {"texture 2 of another type", [&](tA_BUFFER_PARAM& p) { p.textures[2] = other.header(); }},
      {"no target", [](tA_BUFFER_PARAM& p) { p.target = nullptr; }},
      {"a YUV target", [&](tA_BUFFER_PARAM& p) { p.target = yuv.header(); }},
      {"YUV textures", [&](tA_BUFFER_PARAM& p) { p.textures[0] = p.textures[1] = p.textures[2] = yuv.header(); }},
      {"no textures counted", [](tA_BUFFER_PARAM& p) { p.textureCount = 0; }},
      {"33 textures", [](tA_BUFFER_PARAM& p) { p.textureCount = 33; }},
      {"a texture without pixels", [&](tA_BUFFER_PARAM& p) { p.textures[1] = empty.header(); }},
      {"a target too wide", [&](tA_BUFFER_PARAM& p) { p.target = wide.header(); }},
  };
  for (const auto& c : cases) {
    tA_BUFFER_PARAM p = f.param;
    c.change(p);
    EXPECT_EQ(f.ab->BeginFrame(&p), 0) << c.what;
    EXPECT_EQ(f.ab->m_frameOpen, 0) << c.what;
    QV3DPOLY poly = polygon({{1, 1, 0, 0}, {5, 1, 1, 0}, {5, 5, 1, 1}});
    f.ab->DrawPoly(&poly, 1, 1);
    EXPECT_EQ(f.ab->m_poolNext, 0) << c.what;
  }
  EXPECT_TRUE(f.begin());
  EXPECT_EQ(f.ab->m_param.floatTarget, 0);
  EXPECT_EQ(f.ab->m_fixedOpacity, 16384);
  EXPECT_EQ(f.ab->m_param.targetSurface.bitsPerPixel, 32);
  EXPECT_EQ(f.ab->m_param.targetSurface.bytesPerPixel, 4);
  EXPECT_EQ(f.ab->m_param.textureSurfaces[2].width, 4);
  EXPECT_EQ(f.ab->m_param.textureXchg.op.opCode, QVXCHGOP_ALPHABLEND);
  EXPECT_EQ(f.ab->m_param.textureXchg.op.factor8, 0);
}

// A palette target gets its colour map at BeginFrame; EndFrame releases it.
TEST(ABufferFrame, PaletteTargetHasAColourMapForTheFrame) {
  RGBQUAD palette[4] = {{0, 0, 0, 0}, {255, 255, 255, 0}, {0, 0, 255, 0}, {0, 255, 0, 0}};
  AbufferFrame f(QVPIXELTYPE_PAL8, 6, 4, QVPIXELTYPE_PAL8, 1, 1, 1, palette, 4);
  *f.textures[0].at(0, 0) = 2;
  ASSERT_TRUE(f.begin());
  ASSERT_NE(f.ab->m_param.textureXchg.pInverseMap, nullptr);
  QV3DPOLY p = polygon({{0, 0, 0, 0}, {6, 0, 0, 0}, {6, 4, 0, 0}, {0, 4, 0, 0}});
  f.ab->DrawPoly(&p, 1, 1);
  f.ab->EndFrame();
  EXPECT_EQ(f.ab->m_param.textureXchg.pInverseMap, nullptr);
  for (LONG y = 0; y < 4; ++y)
    for (LONG x = 0; x < 6; ++x) EXPECT_EQ(*f.target.at(x, y), 2) << x << "," << y;
  // A palette target without colours has no map: the frame is refused.
  AbufferFrame g(QVPIXELTYPE_PAL8, 6, 4, QVPIXELTYPE_RGB32, 1, 1);
  g.target.header()->biClrUsed = 0;
  g.target.header()->biBitCount = 8;
  EXPECT_EQ(g.ab->BeginFrame(&g.param) == 1, false);
}

// Which rows get crossings: a vertex on a row boundary does not split its row, one
// inside a row splits it into bands; near-horizontal edges are dropped; rows from the
// target height and from 4096 on collect nothing; crossings wholly left or right of
// the target are dropped.
TEST(ABufferFrame, CrossingsPerRow) {
  WhiteFrame f(20, 12);
  ASSERT_TRUE(f.begin());
  QV3DPOLY on = polygon({{2, 1, 0, 0}, {9, 4, 0, 0}, {3, 8, 0, 0}});
  f.ab->DrawPoly(&on, 1, 1);
  for (int y = 0; y < 12; ++y) EXPECT_EQ(listLength(*f.ab, y), y >= 1 && y < 8 ? 1 : 0) << "row " << y;

  ASSERT_TRUE(f.begin());
  QV3DPOLY inside = polygon({{2, 1, 0, 0}, {9, 4.5f, 0, 0}, {3, 8, 0, 0}});
  f.ab->DrawPoly(&inside, 1, 1);
  for (int y = 0; y < 12; ++y) EXPECT_EQ(listLength(*f.ab, y), y == 4 ? 2 : (y >= 1 && y < 8 ? 1 : 0)) << "row " << y;

  ASSERT_TRUE(f.begin());
  QV3DPOLY flat = polygon({{2, 3, 0, 0}, {9, 3.01f, 0, 0}, {5, 3.005f, 0, 0}});
  f.ab->DrawPoly(&flat, 1, 1);
  QV3DPOLY tall = polygon({{4, 6, 0, 0}, {6, 6, 0, 0}, {6, 30, 0, 0}, {4, 30, 0, 0}});
  f.ab->DrawPoly(&tall, 1, 1);
  QV3DPOLY right = polygon({{21, 1, 0, 0}, {25, 1, 0, 0}, {25, 5, 0, 0}});
  f.ab->DrawPoly(&right, 1, 1);
  QV3DPOLY left = polygon({{-5, 1, 0, 0}, {-1, 1, 0, 0}, {-1, 5, 0, 0}});
  f.ab->DrawPoly(&left, 1, 1);
  EXPECT_EQ(crossingsInRows(*f.ab), 6);  // rows 6 to 11 of the tall rectangle
  f.ab->EndFrame();

  AbufferFrame t(QVPIXELTYPE_GRAY8, 2, 4100, QVPIXELTYPE_GRAY8, 1, 1);
  *t.textures[0].at(0, 0) = 200;
  ASSERT_TRUE(t.begin());
  QV3DPOLY low = polygon({{0, 4090, 0, 0}, {2, 4090, 0, 0}, {2, 4100, 0, 0}, {0, 4100, 0, 0}});
  t.ab->DrawPoly(&low, 1, 1);
  EXPECT_EQ(crossingsInRows(*t.ab), 6);
  t.ab->EndFrame();
  for (LONG y = 4088; y < 4100; ++y) EXPECT_EQ(*t.target.at(0, y), y >= 4090 && y < 4096 ? 200 : 0) << "row " << y;
}

// DrawPoly turns the polygon's texture coordinates into texels in the caller's record
// (twice drawn, twice scaled); DrawTriangle leaves its record as it was.
TEST(ABufferFrame, DrawPolyConvertsTheCallersCoordinates) {
  AbufferFrame f(QVPIXELTYPE_RGB32, 8, 8, QVPIXELTYPE_RGB32, 4, 2);
  ASSERT_TRUE(f.begin());
  QV3DPOLY p = polygon({{1, 1, 0.5f, 0.5f}, {5, 1, 1, 0.5f}, {5, 5, 1, 1}});
  f.ab->DrawPoly(&p, 1, 1);
  EXPECT_EQ(p.vertices[0].u, 2.0f);
  EXPECT_EQ(p.vertices[0].v, 1.0f);
  f.ab->DrawPoly(&p, 1, 1);
  EXPECT_EQ(p.vertices[0].u, 8.0f);
  EXPECT_EQ(p.vertices[2].v, 4.0f);

  f.param.qualityFlags = 3;  // bilinear: width - 1 and height - 1
  ASSERT_TRUE(f.begin());
  QV3DPOLY b = polygon({{1, 1, 0.5f, 0.5f}, {5, 1, 1, 0.5f}, {5, 5, 1, 1}});
  f.ab->DrawPoly(&b, 1, 1);
  EXPECT_EQ(b.vertices[0].u, 1.5f);
  EXPECT_EQ(b.vertices[0].v, 0.5f);

  QV3DTRIANGLE t;
  std::memset(&t, 0, sizeof t);
  for (int k = 0; k < 3; ++k) t.vertices[k] = b.vertices[k];
  t.vertices[0].u = 0.25f;
  const QV3DTRIANGLE before = t;
  f.ab->DrawTriangle(&t);
  EXPECT_EQ(0, std::memcmp(&t, &before, sizeof t));
}

// The sampler pair a polygon gets from the render state, the quality and the
// footprint scales.
TEST(ABufferFrame, SamplerChoice) {
  const struct {
    QV3DRENDERSTATE state;
    DWORD flags;
    double sx, sy;
    ABUFFERSAMPLE32PROC s32;
    ABUFFERSAMPLE128PROC s128;
  } cases[] = {
      {QV3DRENDERSTATE_PERSPECTIVE, 0, 1, 1, ABufferSamplePerspective32, ABufferSamplePerspective128},
      {QV3DRENDERSTATE_LINEAR, 2 | QVDIB_MINIFY, 3, 3, ABufferSampleNearest32, ABufferSampleNearest128},
      {QV3DRENDERSTATE_LINEAR, 3, 1, 1, ABufferSampleBilinear32, ABufferSampleBilinear128},
      {QV3DRENDERSTATE_LINEAR, 3 | QVDIB_MINIFY, 1.0, 1.3, ABufferSampleBox32, ABufferSampleBox128},
      {QV3DRENDERSTATE_LINEAR, 3 | QVDIB_MINIFY, 1.0, 1.25, ABufferSampleBilinear32, ABufferSampleBilinear128},
      {QV3DRENDERSTATE_LINEAR, 3 | QVDIB_MINIFY, 0.9, 2.0, ABufferSampleBilinear32, ABufferSampleBilinear128},
      {QV3DRENDERSTATE_LINEAR, 3 | QVDIB_BICUBIC, 0.5, 0.99, ABufferSampleBicubic32, ABufferSampleBicubic128},
      {QV3DRENDERSTATE_LINEAR, 3 | QVDIB_BICUBIC, 0.5, 16383.0 / 16384, ABufferSampleBilinear32,
       ABufferSampleBilinear128},
      {QV3DRENDERSTATE_LINEAR, 3 | QVDIB_MINIFY | QVDIB_BICUBIC, 0.5, 1.2, ABufferSampleBoxCubic32,
       ABufferSampleBoxCubic128},
      {QV3DRENDERSTATE_LINEAR, 3 | QVDIB_MINIFY | QVDIB_BICUBIC, 1.2, 1.2, ABufferSampleBilinear32,
       ABufferSampleBilinear128},
  };
  for (const auto& c : cases) {
    AbufferFrame f(QVPIXELTYPE_RGB32, 8, 8, QVPIXELTYPE_RGB32, 4, 4);
    f.param.renderState = c.state;
    f.param.qualityFlags = c.flags;
    ASSERT_TRUE(f.begin());
    QV3DPOLY p = polygon({{1, 1, 0, 0}, {5, 1, 1, 0}, {5, 5, 1, 1}});
    f.ab->DrawPoly(&p, c.sx, c.sy);
    const CScanlineIntersect* x = f.ab->m_rowLists[2];
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->pfnSample32, c.s32) << c.flags << " " << c.sx << " " << c.sy;
    EXPECT_EQ(x->pfnSample128, c.s128) << c.flags << " " << c.sx << " " << c.sy;
    EXPECT_EQ(x->scaleX, (INT)(c.sx * 16384));
  }
}

// The pool holds 4000 crossings a frame. Past them a frame's further crossings are
// left out: the crossings already in the row lists stay as they were (the pool does
// not start again at 0 under them), and the next frame has the whole pool again.
TEST(ABufferFrame, UsedUpPoolLeavesTheFrameAsItWas) {
  WhiteFrame f(50, 100);
  ASSERT_TRUE(f.begin());
  auto column = [](float x) { return polygon({{x, 0, 0, 0}, {x + 1, 0, 0, 0}, {x + 1, 100, 0, 0}, {x, 100, 0, 0}}); };
  for (int k = 0; k < 40; ++k) {
    QV3DPOLY p = column((float)k);
    f.ab->DrawPoly(&p, 1, 1);
  }
  EXPECT_EQ(f.ab->m_poolNext, 4000);
  QV3DPOLY more = column(45);
  f.ab->DrawPoly(&more, 1, 1);
  EXPECT_EQ(f.ab->GetIntersectStructure(), nullptr);
  EXPECT_EQ(f.ab->m_poolNext, 4000);
  for (int y = 0; y < 100; ++y) ASSERT_EQ(listLength(*f.ab, y), 40) << "row " << y;
  f.ab->EndFrame();
  for (LONG y = 0; y < 100; ++y)
    for (LONG x = 0; x < 50; ++x) ASSERT_EQ(*f.target.at(x, y), x < 40 ? 255 : 0) << x << "," << y;

  ASSERT_TRUE(f.begin());
  EXPECT_EQ(f.ab->m_poolNext, 0);
  f.ab->DrawPoly(&more, 1, 1);
  f.ab->EndFrame();
  EXPECT_EQ(*f.target.at(45, 50), 255);
}

// A copy has blocks of its own: its pool holds the same crossings linked among
// themselves, so that each object resolves the frame alone and releases only what
// it owns.
TEST(ABufferFrame, CopiesOwnTheirBlocks) {
  RGBQUAD palette[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  AbufferFrame f(QVPIXELTYPE_PAL8, 12, 9, QVPIXELTYPE_RGB32, 1, 1, 1, palette, 2);
  std::memset(f.textures[0].at(0, 0), 255, 4);
  ASSERT_TRUE(f.begin());
  QV3DPOLY p = polygon({{1.5f, 1, 0, 0}, {10, 2.5f, 0, 0}, {4, 8, 0, 0}});
  f.ab->DrawPoly(&p, 1, 1);
  const TestDib blank = f.target;
  std::unique_ptr<A_Buffer> copy(new A_Buffer(*f.ab));
  A_Buffer assigned;
  assigned = *f.ab;
  for (const A_Buffer* c : {copy.get(), &assigned}) {
    EXPECT_NE(c->m_pool, f.ab->m_pool);
    EXPECT_NE(c->m_param.textureXchg.pInverseMap, f.ab->m_param.textureXchg.pInverseMap);
    EXPECT_EQ(c->m_poolNext, f.ab->m_poolNext);
    for (int y = 0; y < 9; ++y) EXPECT_EQ(listLength(*c, y), listLength(*f.ab, y));
  }
  f.ab->EndFrame();
  const TestDib drawn = f.target;
  EXPECT_NE(drawn.block, blank.block);
  for (A_Buffer* c : {copy.get(), &assigned}) {
    f.target = blank;  // the same rows again, at the same address
    c->EndFrame();
    EXPECT_EQ(f.target.block, drawn.block);
  }
  assigned = assigned;  // self-assignment keeps everything
  EXPECT_NE(assigned.m_pool, nullptr);
}

// A second Init releases the first pool; an Init without memory leaves no pool, and
// frames then draw nothing.
TEST(ABufferFrame, InitAgainAndWithoutMemory) {
  A_Buffer ab;
  ab.Init();
  const size_t before = heapInUse();
  for (int i = 0; i < 50; ++i) ab.Init();
  EXPECT_LT(heapInUse(), before + sizeof(CScanlineIntersect) * ABUFFER_POOL_SIZE);
  ab.Cleanup();
  EXPECT_EQ(ab.m_pool, nullptr);

  WhiteFrame f(8, 8);
  platform::failGlobalAllocAfter(0);
  f.ab->Init();
  platform::failGlobalAllocAfter(-1);
  EXPECT_EQ(f.ab->m_pool, nullptr);
  EXPECT_EQ(f.ab->m_poolCapacity, ABUFFER_POOL_SIZE);
  ASSERT_TRUE(f.begin());
  QV3DPOLY p = polygon({{1, 1, 0, 0}, {7, 1, 0, 0}, {7, 7, 0, 0}});
  f.ab->DrawPoly(&p, 1, 1);
  f.ab->EndFrame();
  for (LONG y = 0; y < 8; ++y)
    for (LONG x = 0; x < 8; ++x) EXPECT_EQ(*f.target.at(x, y), 0);
}

// Polygons the records cannot hold, or whose vertices the fixed-point positions
// cannot place, draw nothing and leave the caller's record as it was; drawing outside
// a frame, null records and an empty target do nothing.
TEST(ABufferFrame, InputOutsideTheRecordsDrawsNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  WhiteFrame f(16, 16);
  ASSERT_TRUE(f.begin());
  const QV3DPOLY good = polygon({{1, 1, 0.5f, 0}, {9, 2, 0, 0}, {4, 12, 0, 0}});
  const struct {
    const char* what;
    std::function<void(QV3DPOLY&)> change;
  } cases[] = {
      {"37 vertices", [](QV3DPOLY& p) { p.vertexCount = 37; }},
      {"2 vertices", [](QV3DPOLY& p) { p.vertexCount = 2; }},
      {"a negative vertex count", [](QV3DPOLY& p) { p.vertexCount = -5; }},
      {"texture 1 of 1", [](QV3DPOLY& p) { p.textureIndex = 1; }},
      {"texture -1", [](QV3DPOLY& p) { p.textureIndex = -1; }},
      {"a NaN x", [&](QV3DPOLY& p) { p.vertices[1].x = nan; }},
      {"an infinite y", [&](QV3DPOLY& p) { p.vertices[2].y = inf; }},
      {"a huge x", [](QV3DPOLY& p) { p.vertices[0].x = 3e9f; }},
      {"a y beyond the 2.14 range", [](QV3DPOLY& p) { p.vertices[0].y = -140000.0f; }},
  };
  for (const auto& c : cases) {
    QV3DPOLY p = good;
    c.change(p);
    const QV3DPOLY before = p;
    f.ab->DrawPoly(&p, 1, 1);
    EXPECT_EQ(f.ab->m_poolNext, 0) << c.what;
    EXPECT_EQ(0, std::memcmp(&p, &before, sizeof p)) << c.what;
  }
  f.ab->DrawPoly(nullptr, 1, 1);
  f.ab->DrawTriangle(nullptr);
  // NaN and huge texture coordinates and scales draw, reading inside the texture.
  QV3DPOLY odd = good;
  odd.vertices[0].u = nan;
  odd.vertices[1].v = 1e30f;
  f.ab->DrawPoly(&odd, nan, 1e300);
  EXPECT_GT(f.ab->m_poolNext, 0);
  f.ab->EndFrame();

  // Outside a frame: nothing is added.
  QV3DPOLY late = good;
  f.ab->DrawPoly(&late, 1, 1);
  EXPECT_EQ(crossingsInRows(*f.ab), 11);  // the lists of the last frame, as they were
  A_Buffer fresh;
  fresh.DrawPoly(&late, 1, 1);
  fresh.EndFrame();

  // A target without pixels: the frame opens and nothing is drawn.
  AbufferFrame z(QVPIXELTYPE_RGB32, 0, 0, QVPIXELTYPE_RGB32, 1, 1);
  ASSERT_TRUE(z.begin());
  QV3DPOLY p = good;
  z.ab->DrawPoly(&p, 1, 1);
  z.ab->EndFrame();
  EXPECT_EQ(crossingsInRows(*z.ab), 0);
}

// A row with more ends of edges than a polygon has vertices inside it, and more than
// 256 crossings covering one pixel, are resolved without writing past the records:
// a zigzag of 36 vertices wholly inside one row covers its area, and the crossings
// past 256 at one place are left out of the row.
TEST(ABufferFrame, CrowdedRows) {
  std::vector<std::array<float, 4>> zigzag;
  for (int k = 0; k < 18; ++k) zigzag.push_back({1.0f + k, k % 2 ? 3.3f : 3.1f, 0, 0});
  for (int k = 17; k >= 0; --k) zigzag.push_back({1.0f + k, k % 2 ? 3.9f : 3.7f, 0, 0});
  AbufferFrame f(QVPIXELTYPE_RGBAFLOAT, 20, 6, QVPIXELTYPE_RGBAFLOAT, 1, 1);
  for (int k = 0; k < 4; ++k) f.textures[0].setF(0, 0, k, 1.0f);
  ASSERT_TRUE(f.begin());
  QV3DPOLY z = polygon(zigzag);
  f.ab->DrawPoly(&z, 1, 1);
  f.ab->EndFrame();
  const std::vector<double> exact = exactPixelAreas(zigzag, 20, 6);
  for (LONG x = 0; x < 20; ++x) EXPECT_NEAR(f.coverage(x, 3), exact[3 * 20 + x], 3.0 / 16) << "pixel " << x;

  WhiteFrame g(12, 2), one(12, 2);
  ASSERT_TRUE(g.begin());
  ASSERT_TRUE(one.begin());
  QV3DPOLY bar = polygon({{0.5f, 0, 0, 0}, {10.5f, 0, 0, 0}, {10.5f, 1, 0, 0}, {0.5f, 1, 0, 0}});
  for (int k = 0; k < 300; ++k) g.ab->DrawPoly(&bar, 1, 1);
  one.ab->DrawPoly(&bar, 1, 1);
  EXPECT_EQ(listLength(*g.ab, 0), 300);
  g.ab->EndFrame();
  one.ab->EndFrame();
  EXPECT_EQ(firstDifference(g.target.pixels(), one.target.pixels(), 12, 4), "");
}

// Palette DIBs: a texture whose header counts no colours (biClrUsed 0) reads the full
// table that follows its header; a 4-bit target is written pixel by pixel at the
// right places past the empty pixels between crossings.
TEST(ABufferFrame, PaletteTexturesAndSubByteTargets) {
  RGBQUAD palette[16];
  for (int i = 0; i < 16; ++i) palette[i] = {(BYTE)(i * 16), (BYTE)(255 - i * 16), (BYTE)(i * 8), 0};
  AbufferFrame f(QVPIXELTYPE_RGB32, 4, 1, QVPIXELTYPE_PAL8, 1, 1);
  f.textures[0].header()->biClrUsed = 0;
  RGBQUAD* table = QvDibColorTable(f.textures[0].header());
  table[9] = {11, 22, 33, 0};
  *f.textures[0].at(0, 0) = 9;
  ASSERT_TRUE(f.begin());
  QV3DPOLY p = polygon({{0, 0, 0, 0}, {4, 0, 0, 0}, {4, 1, 0, 0}, {0, 1, 0, 0}});
  f.ab->DrawPoly(&p, 1, 1);
  f.ab->EndFrame();
  const BYTE* px = f.target.at(2, 0);
  EXPECT_EQ((std::array<int, 3>{px[0], px[1], px[2]}), (std::array<int, 3>{11, 22, 33}));

  AbufferFrame g(QVPIXELTYPE_PAL4, 16, 2, QVPIXELTYPE_RGB32, 1, 1, 1, palette, 16);
  const BYTE colour[4] = {palette[6].rgbBlue, palette[6].rgbGreen, palette[6].rgbRed, 255};
  std::memcpy(g.textures[0].at(0, 0), colour, 4);
  for (LONG y = 0; y < 2; ++y) std::memset(g.target.row(y), 0x33, 8);  // index 3 everywhere
  ASSERT_TRUE(g.begin());
  for (float x0 : {1.0f, 9.0f, 13.0f}) {
    QV3DPOLY r = polygon({{x0, 0, 0, 0}, {x0 + 2, 0, 0, 0}, {x0 + 2, 2, 0, 0}, {x0, 2, 0, 0}});
    g.ab->DrawPoly(&r, 1, 1);
  }
  g.ab->EndFrame();
  for (LONG y = 0; y < 2; ++y)
    for (LONG x = 0; x < 16; ++x) {
      const int index = (g.target.row(y)[x / 2] >> (x % 2 ? 0 : 4)) & 15;
      const bool drawn = (x >= 1 && x < 3) || (x >= 9 && x < 11) || (x >= 13 && x < 15);
      EXPECT_EQ(index, drawn ? 6 : 3) << x << "," << y;
    }
}

// A flat texture whose texel lies in the target is read again by each row's
// crossings, so that a row takes what the rows before it left there: blend mode 1 over
// a target of 10s, the texel at the top row's first pixel.
TEST(ABufferFrame, FlatTexelInsideTheTargetIsReadForEachRow) {
  AbufferFrame f(QVPIXELTYPE_RGB32, 4, 3, QVPIXELTYPE_RGB32, 1, 1);
  for (LONG y = 0; y < 3; ++y) std::memset(f.target.row(y), 10, 16);
  f.param.textureBits[0] = f.target.at(0, 0);
  f.param.blendMode = ABUFFER_BLEND_ADD;
  ASSERT_TRUE(f.begin());
  QV3DPOLY p = polygon({{0, 0, 0, 0}, {4, 0, 0, 0}, {4, 3, 0, 0}, {0, 3, 0, 0}});
  f.ab->DrawPoly(&p, 1, 1);
  f.ab->EndFrame();
  for (LONG y = 0; y < 3; ++y)
    for (LONG x = 0; x < 4; ++x) EXPECT_EQ(*f.target.at(x, y), y == 0 ? 20 : 30) << x << "," << y;
}

// A polygon on a 1 x 1 texture whose sampler reads that texel draws the same pixels
// whatever its texture coordinates and w, in both render states and at both
// qualities: its crossings carry no texture values.
TEST(ABufferFrame, FlatPolygonIgnoresItsTextureCoordinates) {
  for (const QV3DRENDERSTATE state : {QV3DRENDERSTATE_LINEAR, QV3DRENDERSTATE_PERSPECTIVE})
    for (const DWORD quality : {0u, 3u}) {
      std::vector<BYTE> drawn[2];
      for (int k = 0; k < 2; ++k) {
        AbufferFrame f(QVPIXELTYPE_RGB32, 16, 8, QVPIXELTYPE_RGB32, 1, 1);
        f.param.renderState = state;
        f.param.qualityFlags = quality;
        ASSERT_TRUE(f.begin());
        QV3DPOLY p = k == 0 ? polygon({{-1.5f, 0.25f, 0, 0}, {14.2f, 3.5f, 0, 0}, {3.3f, 7.75f, 0, 0}})
                            : polygon({{-1.5f, 0.25f, 3.7f, -2.1f}, {14.2f, 3.5f, 1e4f, 0.5f}, {3.3f, 7.75f, -9, 40}});
        if (k == 1) p.vertices[1].w = 0.125f, p.vertices[2].w = 3.0f;
        f.ab->DrawPoly(&p, 1, 1);
        f.ab->EndFrame();
        for (LONG y = 0; y < 8; ++y) drawn[k].insert(drawn[k].end(), f.target.row(y), f.target.row(y) + 64);
      }
      EXPECT_EQ(drawn[0], drawn[1]) << state << " " << quality;
    }
}

// A polygon across the whole target with vertices at height 1.25 off both sides: row
// 1 holds two bands of it, a quarter and three quarters of the row, that cover each
// pixel together; their sums give the colour back whole there as in every other row,
// with the wide sums and with the plain ones.
TEST(ABufferFrame, TwoBandsOfARowGiveTheirColourBackWhole) {
  for (const bool plain : {false, true}) {
    if (plain) QvDisallowCPUSupport(QVCPU_SSSE3);
    AbufferFrame f(QVPIXELTYPE_RGB32, 16, 4, QVPIXELTYPE_RGB32, 1, 1);
    const BYTE colour[4] = {200, 101, 57, 255};
    std::memcpy(f.textures[0].at(0, 0), colour, 4);
    ASSERT_TRUE(f.begin());
    QV3DPOLY p =
        polygon({{-2, 0, 0, 0}, {18, 0, 0, 0}, {19, 1.25f, 0, 0}, {18, 4, 0, 0}, {-2, 4, 0, 0}, {-3, 1.25f, 0, 0}});
    f.ab->DrawPoly(&p, 1, 1);
    f.ab->EndFrame();
    if (plain) QvAllowCPUSupport(QVCPU_SSSE3);
    for (LONG y = 0; y < 4; ++y)
      for (LONG x = 0; x < 16; ++x)
        for (int k = 0; k < 3; ++k)
          EXPECT_EQ(f.target.at(x, y)[k], colour[k]) << plain << " " << x << "," << y << " " << k;
  }
}
