// The planar converters through their exports: the Q14 arithmetic at work, the block
// means of the reductions, the chroma rows of interlaced images, and the refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "tests/video/yuv_planes.h"
#include "video/yuv420_to_rgba.h"

namespace {

typedef HRESULT (*Export420)(INT, INT, BYTE*, INT64, const BYTE*, INT64, const BYTE*, INT64, const BYTE*, INT64, INT,
                             QVYUVMATRIX);

struct Slot {
  const char* name;
  Export420 fn;
  INT div_w, div_h;  // output size = input / div
};
const Slot kSlots[] = {
    {"Full", QvYUV420ToRGBA, 1, 1},
    {"HalfHorz", QvYUV420ToRGBA_HalfHorz, 2, 1},
    {"HalfBlend", QvYUV420ToRGBA_Half_BlendFields, 2, 2},
    {"QuarterHorzHalfVertBlend", QvYUV420ToRGBA_QuarterHorz_HalfVert_BlendFields, 4, 2},
    {"QuarterBlend", QvYUV420ToRGBA_Quarter_BlendFields, 4, 4},
};

HRESULT convert(Export420 fn, PlanarPicture& p, BgraRows& out, INT field, QVYUVMATRIX m) {
  return fn(p.width, p.height, out.row(0), out.stride, p.y.data(), p.lumaStride, p.cb.data(), p.chromaStride,
            p.cr.data(), p.chromaStride, field, m);
}

struct Bgr {
  BYTE b, g, r;
};
void expectPixel(const BYTE* px, Bgr want) {
  EXPECT_EQ(px[0], want.b);
  EXPECT_EQ(px[1], want.g);
  EXPECT_EQ(px[2], want.r);
  EXPECT_EQ(px[3], 255);
}

// The BGRA pixel that a flat picture of (Y, Cb, Cr) converts to at full size.
Bgr flatPixel(BYTE y, BYTE u, BYTE v, QVYUVMATRIX m) {
  PlanarPicture p(2, 2);
  p.flat(y, u, v);
  BgraRows out(2, 2);
  EXPECT_EQ(convert(QvYUV420ToRGBA, p, out, 0, m), S_OK);
  return {out.px(0, 0)[0], out.px(0, 0)[1], out.px(0, 0)[2]};
}

}  // namespace

// A flat colour converts to the same pixel through every reduction and through the
// planar 4:2:2 converter: the block sums and the shifts of each slot cancel exactly.
// The colours come from the Q14 weights and biases of each matrix; two of them reach
// both limits.
TEST(Yuv420ToRgba, AFlatColourGivesTheSamePixelFromEverySlot) {
  struct Case {
    QVYUVMATRIX matrix;
    BYTE y, u, v;
    Bgr want;
  } cases[] = {
      {515, 16, 128, 128, {16, 16, 16}},  {515, 81, 90, 240, {15, 16, 235}},     {515, 145, 54, 34, {17, 236, 16}},
      {515, 41, 240, 110, {235, 16, 16}}, {515, 235, 128, 128, {235, 235, 235}}, {515, 128, 16, 240, {0, 87, 255}},
      {515, 200, 255, 0, {255, 247, 25}}, {516, 16, 128, 128, {16, 16, 16}},     {516, 63, 102, 240, {16, 17, 235}},
      {516, 128, 16, 240, {0, 97, 255}},
  };
  for (const Case& c : cases)
    for (INT field : {0, 1}) {
      for (const Slot& s : kSlots) {
        SCOPED_TRACE(::testing::Message()
                     << s.name << " matrix " << c.matrix << " Y " << (int)c.y << " field " << field);
        PlanarPicture p(8, 8);
        p.flat(c.y, c.u, c.v);
        BgraRows out(8 / s.div_w, 8 / s.div_h);
        ASSERT_EQ(convert(s.fn, p, out, field, c.matrix), S_OK);
        for (INT r = 0; r < out.height; ++r)
          for (INT x = 0; x < out.width; ++x) expectPixel(out.px(x, r), c.want);
        EXPECT_TRUE(out.guardsIntact());
      }
      PlanarPicture p(8, 4, 1);
      p.flat(c.y, c.u, c.v);
      BgraRows out(8, 4);
      ASSERT_EQ(QvYUV422PlanarToRGBA(8, 4, out.row(0), out.stride, p.y.data(), p.lumaStride, p.cb.data(),
                                     p.chromaStride, p.cr.data(), p.chromaStride, c.matrix),
                S_OK);
      for (INT r = 0; r < 4; ++r)
        for (INT x = 0; x < 8; ++x) expectPixel(out.px(x, r), c.want);
    }
}

// Neutral chroma adds half a step through BT.601's biases and BT.709's green and red
// ones, so a reduction rounds its block mean half upward; BT.709's blue bias stops
// short of a half (7936 in Q14, not 8192), so its blue rounds the mean down. Columns
// alternate 100 and 101: every block's mean lies exactly halfway, while full size
// keeps each sample.
TEST(Yuv420ToRgba, ReductionsRoundBlockMeansByTheListedBiases) {
  for (const Slot& s : kSlots)
    for (QVYUVMATRIX m : {515u, 516u}) {
      SCOPED_TRACE(::testing::Message() << s.name << " matrix " << m);
      PlanarPicture p(16, 8);
      p.flat(0, 128, 128);
      for (INT r = 0; r < 8; ++r)
        for (INT x = 0; x < 16; ++x) p.luma(x, r) = (BYTE)(100 + (x & 1));
      BgraRows out(16 / s.div_w, 8 / s.div_h);
      ASSERT_EQ(convert(s.fn, p, out, 0, m), S_OK);
      for (INT r = 0; r < out.height; ++r)
        for (INT x = 0; x < out.width; ++x) {
          if (s.div_w == 1) {
            const BYTE y = (BYTE)(100 + (x & 1));
            expectPixel(out.px(x, r), {y, y, y});
          } else {
            expectPixel(out.px(x, r), {(BYTE)(m == 515 ? 101 : 100), 101, 101});
          }
        }
    }
}

// Which chroma row each output row takes: chroma row k holds Cb = 100 + 20k, so an
// output row shows its chroma rows through its blue. Two rows a and b blended give the
// pixel of the flat colour Cb = 100 + 10 (a + b).
TEST(Yuv420ToRgba, InterlacedImagesTakeTheChromaRowsOfTheirField) {
  struct Case {
    const char* what;
    Export420 fn;
    INT height, field;
    std::vector<std::pair<int, int>> chroma;  // per output row
  } cases[] = {
      {"full, field, 8 rows", QvYUV420ToRGBA, 8, 1, {{0, 0}, {1, 1}, {0, 0}, {1, 1}, {2, 2}, {3, 3}, {2, 2}, {3, 3}}},
      {"full, field 2, 8 rows", QvYUV420ToRGBA, 8, 2, {{0, 0}, {1, 1}, {0, 0}, {1, 1}, {2, 2}, {3, 3}, {2, 2}, {3, 3}}},
      {"full, progressive, 8 rows",
       QvYUV420ToRGBA,
       8,
       0,
       {{0, 0}, {0, 0}, {1, 1}, {1, 1}, {2, 2}, {2, 2}, {3, 3}, {3, 3}}},
      {"full, field, 6 rows", QvYUV420ToRGBA, 6, 1, {{0, 0}, {1, 1}, {0, 0}, {1, 1}, {2, 2}, {2, 2}}},
      {"half width, field, 6 rows", QvYUV420ToRGBA_HalfHorz, 6, 1, {{0, 0}, {1, 1}, {0, 0}, {1, 1}, {2, 2}, {2, 2}}},
      {"half blend, field, 8 rows", QvYUV420ToRGBA_Half_BlendFields, 8, 1, {{0, 1}, {0, 1}, {2, 3}, {2, 3}}},
      {"half blend, progressive", QvYUV420ToRGBA_Half_BlendFields, 8, 0, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {"half blend, field, 6 rows", QvYUV420ToRGBA_Half_BlendFields, 6, 1, {{0, 1}, {0, 1}, {2, 2}}},
      {"quarter width blend, field, 6 rows",
       QvYUV420ToRGBA_QuarterHorz_HalfVert_BlendFields,
       6,
       1,
       {{0, 1}, {0, 1}, {2, 2}}},
      {"quarter blend ignores the field", QvYUV420ToRGBA_Quarter_BlendFields, 8, 1, {{0, 1}, {2, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlanarPicture p(8, c.height);
    p.flat(128, 128, 128);
    for (INT k = 0; k < p.chromaRows; ++k)
      for (INT x = 0; x < 4; ++x) p.u(x, k) = (BYTE)(100 + 20 * k);
    const Slot* slot = nullptr;
    for (const Slot& s : kSlots)
      if (s.fn == c.fn) slot = &s;
    BgraRows out(8 / slot->div_w, c.height / slot->div_h);
    ASSERT_EQ(convert(c.fn, p, out, c.field, 515), S_OK);
    ASSERT_EQ((size_t)out.height, c.chroma.size());
    for (INT r = 0; r < out.height; ++r) {
      const Bgr want = flatPixel(128, (BYTE)(100 + 10 * (c.chroma[r].first + c.chroma[r].second)), 128, 515);
      for (INT x = 0; x < out.width; ++x) expectPixel(out.px(x, r), want);
    }
  }
}

// In field mode the half and quarter conversions keep the first field only: its rows
// as a progressive picture of half the height, with its own chroma rows (0, 2, ...).
// What the second field holds makes no difference.
TEST(Yuv420ToRgba, HalfAndQuarterOfAnInterlacedImageKeepTheFirstField) {
  struct Case {
    Export420 fn, onField;
    INT div_w;
  } cases[] = {{QvYUV420ToRGBA_Half, QvYUV420ToRGBA_HalfHorz, 2},
               {QvYUV420ToRGBA_Quarter, QvYUV420ToRGBA_QuarterHorz_HalfVert_BlendFields, 4}};
  for (const Case& c : cases) {
    PlanarPicture p(16, 8), field(16, 4);
    p.noise(7);
    for (INT r = 0; r < 4; ++r) std::memcpy(&field.luma(0, r), &p.luma(0, 2 * r), 16);
    for (INT k = 0; k < 2; ++k) {
      std::memcpy(&field.u(0, k), &p.u(0, 2 * k), 8);
      std::memcpy(&field.v(0, k), &p.v(0, 2 * k), 8);
    }
    BgraRows out(16 / c.div_w, 8 / c.div_w), want(16 / c.div_w, 8 / c.div_w);
    ASSERT_EQ(convert(c.fn, p, out, 1, 515), S_OK);
    // The matrix is the one of the full frame; here an explicit one.
    ASSERT_EQ(convert(c.onField, field, want, 0, 515), S_OK);
    EXPECT_EQ(out.bytes, want.bytes);
    for (INT r = 1; r < 8; r += 2) std::memset(&p.luma(0, r), 0, 16);
    std::memset(&p.u(0, 1), 0, 8);
    std::memset(&p.u(0, 3), 255, 8);
    BgraRows again(out.width, out.height);
    ASSERT_EQ(convert(c.fn, p, again, 2, 515), S_OK);
    EXPECT_EQ(again.bytes, out.bytes);
    // Progressive, the same calls blend both fields instead.
    ASSERT_EQ(convert(c.fn, p, again, 0, 515), S_OK);
    EXPECT_NE(again.bytes, out.bytes);
  }
}

// Sizes, pointers and strides that the converters refuse write nothing; sizes of 0
// convert nothing and succeed.
TEST(Yuv420ToRgba, RefusalsWriteNothing) {
  PlanarPicture p(32, 32);
  p.noise(3);
  const BYTE *y = p.y.data(), *u = p.cb.data(), *v = p.cr.data();
  const INT64 ys = p.lumaStride, cs = p.chromaStride;
  struct Case {
    const char* what;
    std::function<HRESULT(BgraRows&)> call;
    HRESULT want;
  } cases[] = {
      {"3 x 2", [&](BgraRows& o) { return QvYUV420ToRGBA(3, 2, o.row(0), o.stride, y, ys, u, cs, v, cs, 0, 515); },
       E_INVALIDARG},
      {"2 x 3", [&](BgraRows& o) { return QvYUV420ToRGBA(2, 3, o.row(0), o.stride, y, ys, u, cs, v, cs, 0, 515); },
       E_INVALIDARG},
      {"6 x 2 at quarter width",
       [&](BgraRows& o) {
         return QvYUV420ToRGBA_QuarterHorz_HalfVert_BlendFields(6, 2, o.row(0), o.stride, y, ys, u, cs, v, cs, 0, 515);
       },
       E_INVALIDARG},
      {"half of 16 x 6 in field mode",
       [&](BgraRows& o) { return QvYUV420ToRGBA_Half(16, 6, o.row(0), o.stride, y, ys, u, cs, v, cs, 1, 515); },
       E_INVALIDARG},
      {"quarter of 16 x 6 in field mode",
       [&](BgraRows& o) { return QvYUV420ToRGBA_Quarter(16, 6, o.row(0), o.stride, y, ys, u, cs, v, cs, 2, 515); },
       E_INVALIDARG},
      {"negative width",
       [&](BgraRows& o) { return QvYUV420ToRGBA(-4, 4, o.row(0), o.stride, y, ys, u, cs, v, cs, 0, 515); },
       E_INVALIDARG},
      {"negative height",
       [&](BgraRows& o) { return QvYUV420ToRGBA_HalfHorz(4, -4, o.row(0), o.stride, y, ys, u, cs, v, cs, 0, 515); },
       E_INVALIDARG},
      {"null luma",
       [&](BgraRows& o) { return QvYUV420ToRGBA(4, 4, o.row(0), o.stride, nullptr, ys, u, cs, v, cs, 0, 515); },
       E_POINTER},
      {"null destination of an empty image",
       [&](BgraRows&) { return QvYUV420ToRGBA(0, 0, nullptr, 16, y, ys, u, cs, v, cs, 0, 515); }, E_POINTER},
      {"null Cr",
       [&](BgraRows& o) {
         return QvYUV420ToRGBA_Quarter_BlendFields(8, 8, o.row(0), o.stride, y, ys, u, cs, nullptr, cs, 0, 515);
       },
       E_POINTER},
      {"destination stride below the row",
       [&](BgraRows& o) { return QvYUV420ToRGBA(32, 4, o.row(0), 127, y, ys, u, cs, v, cs, 0, 515); }, E_INVALIDARG},
      {"luma stride below the row",
       [&](BgraRows& o) { return QvYUV420ToRGBA_HalfHorz(32, 4, o.row(0), o.stride, y, 31, u, cs, v, cs, 0, 515); },
       E_INVALIDARG},
      {"chroma stride below the row",
       [&](BgraRows& o) {
         return QvYUV420ToRGBA_Half_BlendFields(32, 4, o.row(0), o.stride, y, ys, u, -15, v, cs, 0, 515);
       },
       E_INVALIDARG},
      {"4 x 0", [&](BgraRows& o) { return QvYUV420ToRGBA(4, 0, o.row(0), o.stride, y, ys, u, cs, v, cs, 0, 515); },
       S_OK},
      {"0 x 4", [&](BgraRows& o) { return QvYUV420ToRGBA_Half(0, 4, o.row(0), o.stride, y, ys, u, cs, v, cs, 1, 515); },
       S_OK},
      {"planar 4:2:2 of 4 x 0",
       [&](BgraRows& o) { return QvYUV422PlanarToRGBA(4, 0, o.row(0), o.stride, y, ys, u, cs, v, cs, 515); }, S_OK},
      {"planar 4:2:2 of 4 x -1",
       [&](BgraRows& o) { return QvYUV422PlanarToRGBA(4, -1, o.row(0), o.stride, y, ys, u, cs, v, cs, 515); }, S_OK},
      {"planar 4:2:2 of 5 x 4",
       [&](BgraRows& o) { return QvYUV422PlanarToRGBA(5, 4, o.row(0), o.stride, y, ys, u, cs, v, cs, 515); },
       E_INVALIDARG},
      {"planar 4:2:2 with a null plane",
       [&](BgraRows& o) { return QvYUV422PlanarToRGBA(4, 4, o.row(0), o.stride, y, ys, nullptr, cs, v, cs, 515); },
       E_POINTER},
      {"planar 4:2:2 with a short chroma stride",
       [&](BgraRows& o) { return QvYUV422PlanarToRGBA(32, 4, o.row(0), o.stride, y, ys, u, 15, v, cs, 515); },
       E_INVALIDARG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BgraRows out(32, 32);
    EXPECT_EQ(c.call(out), c.want);
    EXPECT_TRUE(out.untouched());
  }
}

// A negative stride from the last row writes a bottom-up DIB: picture row 0 ends last
// in memory. Planar 4:2:2 takes each row's own chroma row, as a 4:2:0 picture whose
// chroma row serves only that row would.
TEST(Yuv420ToRgba, BottomUpDestinationsAndPlanar422Rows) {
  PlanarPicture p(24, 6);
  p.noise(11);
  BgraRows down(24, 6), up(24, 6);
  ASSERT_EQ(convert(QvYUV420ToRGBA, p, down, 0, 516), S_OK);
  ASSERT_EQ(QvYUV420ToRGBA(24, 6, up.row(5), -up.stride, p.y.data(), p.lumaStride, p.cb.data(), p.chromaStride,
                           p.cr.data(), p.chromaStride, 0, 516),
            S_OK);
  for (INT r = 0; r < 6; ++r) EXPECT_EQ(0, std::memcmp(down.row(r), up.row(5 - r), 4 * 24)) << r;

  PlanarPicture q(24, 5, 1);
  q.noise(5);
  BgraRows out(24, 5);
  ASSERT_EQ(QvYUV422PlanarToRGBA(24, 5, out.row(0), out.stride, q.y.data(), q.lumaStride, q.cb.data(), q.chromaStride,
                                 q.cr.data(), q.chromaStride, 0),
            S_OK);
  for (INT r = 0; r < 5; ++r) {
    PlanarPicture two(24, 2);
    std::memcpy(&two.luma(0, 0), &q.luma(0, r), 24);
    std::memcpy(&two.luma(0, 1), &q.luma(0, r), 24);
    std::memcpy(&two.u(0, 0), &q.u(0, r), 12);
    std::memcpy(&two.v(0, 0), &q.v(0, r), 12);
    BgraRows want(24, 2);
    // The matrix of the full 24 x 5 frame (automatic: BT.709) named explicitly.
    ASSERT_EQ(convert(QvYUV420ToRGBA, two, want, 0, 516), S_OK);
    EXPECT_EQ(0, std::memcmp(out.row(r), want.row(0), 4 * 24)) << r;
  }
}
