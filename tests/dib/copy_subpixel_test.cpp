// The generic sub-pixel copy (pairs the scalers do not take), through QvDibCopy.
#include "dib/copy_drivers.h"
#include "dib/dib_copy.h"
#include "dib/dib_flags.h"
#include "tests/dib/dib_test_image.h"

namespace {

const LONG P = QV_ONE14;

void fillBytes(TestDib& d, BYTE v) {
  for (LONG y = 0; y < d.height; ++y)
    for (LONG x = 0; x < d.width; ++x) std::memset(d.at(x, y), v, d.header()->biBitCount / 8);
}

// The 8-bit coverage blend of new n into old o.
int cover8(int n, int o, LONG coverage) {
  const int f = (int)((LONGLONG)coverage * 255 / 16384) & 0xFF;
  return o + (n - o) * f / 256;
}

HRESULT copySub(TestDib& dst, TestDib& src, const RECT& d, DWORD extra = 0) {
  return QvDibCopy(dst.header(), dst.bits, &d, dst.stride, src.header(), src.bits, nullptr, src.stride,
                   0x1000003 | extra, 0, 0);
}

}  // namespace

// A black picture over white, into a rectangle with fractional edges on every side:
// the first and last rows and columns blend by their coverage (the first and last
// rows at every column), the inner pixels are written whole. (Black samples stay
// black whatever the interpolation weights.)
TEST(CopySubpixel, CoverageOfEveryPixel) {
  // Columns 0.25 to 4.5 and rows 0.5 to 2.75: covL 12288, covR 8192, covT 8192, covB 12288.
  const RECT d = {4096, 8192, 73728, 45056};
  const LONG cover[3][5] = {{6144, 8192, 8192, 8192, 4096},
                            {12288, 16384 + 1, 16384 + 1, 16384 + 1, 8192},  // + 1: written whole
                            {9216, 12288, 12288, 12288, 6144}};
  for (int sign : {1, -1})
    for (bool noBlend : {false, true}) {
      TestDib src(QVPIXELTYPE_RGB24, 3, 2, sign), dst(QVPIXELTYPE_RGB24, 6, 4, -sign, 2);
      fillBytes(src, 0);
      fillBytes(dst, 200);
      ASSERT_EQ(copySub(dst, src, d, noBlend ? QVDIB_NOEDGEBLEND : 0), S_OK);
      for (LONG y = 0; y < 4; ++y)
        for (LONG x = 0; x < 6; ++x) {
          int want = 200;
          if (y < 3 && x < 5) want = noBlend || cover[y][x] > 16384 ? 0 : cover8(0, 200, cover[y][x]);
          EXPECT_EQ(dst.at(x, y)[2], want) << x << "," << y << " sign " << sign << " noBlend " << noBlend;
        }
    }
}

// A ramp moved right by half a pixel: columns sample halfway between source pixels,
// the last column the last source column alone.
TEST(CopySubpixel, RampMovedByHalfAPixel) {
  TestDib src(QVPIXELTYPE_RGB24, 4, 1), dst(QVPIXELTYPE_RGB24, 5, 1);
  const BYTE ramp[4] = {0, 40, 80, 120};
  for (LONG x = 0; x < 4; ++x) std::memset(src.at(x, 0), ramp[x], 3);
  fillBytes(dst, 0);
  ASSERT_EQ(copySub(dst, src, RECT{8192, 0, 8192 + 4 * P, P}), S_OK);
  // Samples 0, 20, 60, 100, 120; the full first row keeps 1/256 of the old value.
  const int want[5] = {cover8(0, 0, 8192), cover8(20, 0, P), cover8(60, 0, P), cover8(100, 0, P), cover8(120, 0, 8192)};
  for (LONG x = 0; x < 5; ++x) EXPECT_EQ(dst.at(x, 0)[0], want[x]) << x;
}

// A destination inside one pixel is blended once with the product of its coverages.
// QvDibCopy never prepares one (its preparation asks for a whole pixel), so the record
// is prepared for the whole pixel and then narrowed.
TEST(CopySubpixel, RectangleInsideOnePixel) {
  TestDib src(QVPIXELTYPE_RGB24, 2, 2), dst(QVPIXELTYPE_RGB24, 2, 2);
  fillBytes(src, 240);
  fillBytes(dst, 16);
  const RECT pixel = {P, 0, 2 * P, P};
  QVSUBPIXELPARAM param;
  ASSERT_EQ(DibPrepareSubpixelParam(&param, dst.header(), 0, dst.bits, &pixel, dst.stride, src.header(), 0, src.bits,
                                    nullptr, src.stride, 3),
            1);
  param.dstClipped = param.dstRect = RECT{P + 4096, 2048, P + 12288, 10240};  // half a pixel each way
  ASSERT_EQ(QvDibCopySubpixel(&param), S_OK);
  DibCleanupSubpixelParam(&param);
  EXPECT_EQ(dst.at(1, 0)[0], cover8(240, 16, 8192 * 8192 / P));
  EXPECT_EQ(dst.at(0, 0)[0], 16);
  EXPECT_EQ(dst.at(1, 1)[0], 16);
}

// A pair working at 16 bits blends 16-bit channels: 32-bit into 64-bit pixels.
TEST(CopySubpixel, SixteenBitBlend) {
  TestDib src(QVPIXELTYPE_RGB32, 2, 1), dst(QVPIXELTYPE_RGBA64, 2, 1);
  fillBytes(src, 200);
  fillBytes(dst, 0);
  ASSERT_EQ(copySub(dst, src, RECT{4096, 0, 2 * P, P}), S_OK);
  const auto blend16 = [](int n, int o, LONG coverage) {
    const long long f = ((long long)coverage * 65535 / 16384) & 0xFFFF;
    return o + (int)(((long long)(n - o) * f) >> 16);
  };
  WORD got[8];
  std::memcpy(got, dst.at(0, 0), 16);
  EXPECT_EQ(got[0], blend16(200 * 257, 0, 12288));
  EXPECT_EQ(got[4], blend16(200 * 257, 0, P));
}

// A palette destination: the inner pixels take the palette entry nearest the source.
TEST(CopySubpixel, PaletteDestination) {
  const RGBQUAD colours[3] = {{0, 0, 0, 0}, {0, 0, 250, 0}, {250, 250, 250, 0}};
  TestDib src(QVPIXELTYPE_RGB32, 4, 4), dst(QVPIXELTYPE_PAL8, 6, 6, 1, 0, colours, 3);
  for (LONG y = 0; y < 4; ++y)
    for (LONG x = 0; x < 4; ++x) {
      const BYTE red[4] = {0, 0, 240, 255};
      std::memcpy(src.at(x, y), red, 4);
    }
  ASSERT_EQ(copySub(dst, src, RECT{P / 2, P / 2, 5 * P + P / 2, 5 * P + P / 2}), S_OK);
  for (LONG y = 1; y < 5; ++y)
    for (LONG x = 1; x < 5; ++x) EXPECT_EQ(dst.at(x, y)[0], 1) << x << "," << y;
}
