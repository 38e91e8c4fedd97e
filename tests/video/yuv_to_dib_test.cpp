// QvYUV_YUVToRGB into 32-bit BGRA DIBs: every entry of the tables, the sampling of
// the reduced scales, where the rows go, odd widths, and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "tests/dib/dib_test_image.h"
#include "tests/video/yuv_image.h"
#include "video/yuv_to_dib.h"

namespace {

const DWORD kUYVY = kQvTestUYVY, kYUYV = kQvTestYUYV, kV210 = kQvTestV210, kI420 = kQvTestI420;
const DWORD kLayouts[] = {kUYVY, kYUYV, kV210, kI420};

HRESULT toDib(TestDib& d, YuvImage& y, const QVYUVPARAM& param, INT shift, DOUBLE gamma = 0.0) {
  return QvYUV_YUVToRGB(d.header(), gamma, d.bits, d.stride, &y.h, &param, y.bytes.data(), &y.p, shift, 0);
}

// 8-bit codes scaled to the layout's depth.
INT code(DWORD fourcc, INT c) { return fourcc == kV210 ? 4 * c : c; }

struct Bgr {
  BYTE b, g, r;
};

}  // namespace

// Every entry of the four tables (four scales, 8-bit and float DIBs) with either
// matrix turns a flat colour into the pixel that matrix gives it: the integer paths
// (I420 at 1 to 1/4, UYVY at 1) and the float ones agree on these colours. Float DIBs
// with a DIB-side gamma of 0 hold the code values divided by 255.
TEST(YuvToDib, EveryEntryConvertsAFlatColour) {
  const struct {
    QVYUVMATRIX matrix;
    Bgr want;
  } matrices[] = {{515, {15, 16, 235}}, {516, {12, 37, 253}}};
  for (DWORD fourcc : kLayouts)
    for (INT shift = 0; shift < 4; ++shift)
      for (bool isFloat : {false, true})
        for (const auto& m : matrices) {
          SCOPED_TRACE(::testing::Message() << std::hex << fourcc << std::dec << " shift " << shift
                                            << (isFloat ? " float" : " 8-bit") << " matrix " << m.matrix);
          YuvImage yuv(fourcc, 48, 16);
          yuv.flat(code(fourcc, 81), code(fourcc, 90), code(fourcc, 240));
          TestDib dib(isFloat ? QVPIXELTYPE_RGBAFLOAT : QVPIXELTYPE_RGB32, 48 >> shift, 16 >> shift);
          dib.pattern();
          const std::vector<BYTE> before = dib.block;
          ASSERT_EQ(toDib(dib, yuv, yuvParam(m.matrix), shift), S_OK);
          const BYTE want[3] = {m.want.b, m.want.g, m.want.r};
          for (LONG r = 0; r < dib.height; ++r)
            for (LONG x = 0; x < dib.width; ++x) {
              for (int k = 0; k < 3; ++k) {
                if (isFloat)
                  ASSERT_NEAR(dib.getF(x, r, k) * 255.0f, want[k], 0.5f + 1e-3f) << x << "," << r;
                else
                  ASSERT_EQ(dib.at(x, r)[k], want[k]) << x << "," << r;
              }
              if (isFloat)
                ASSERT_EQ(dib.getF(x, r, 3), 1.0f);
              else
                ASSERT_EQ(dib.at(x, r)[3], 255);
            }
          // The bytes behind the last row stay.
          EXPECT_TRUE(std::equal(dib.block.end() - 16, dib.block.end(), before.end() - 16));
        }
}

// With neutral chroma each output pixel shows the luma it samples: full size every
// sample; the reduced packed and v210 scales source pixel (step x, step r) (for UYVY
// and YUYV the first luma of that macro-pixel); I420 at 1/8 luma (8x, 8r). v210 codes
// are scaled by 0.25 and rounded half upward.
TEST(YuvToDib, PointSamplingOfTheReducedScales) {
  for (DWORD fourcc : kLayouts)
    for (INT shift = 0; shift < 4; ++shift) {
      if (fourcc == kI420 && (shift == 1 || shift == 2)) continue;  // block means, see the 4:2:0 tests
      SCOPED_TRACE(::testing::Message() << std::hex << fourcc << std::dec << " shift " << shift);
      const LONG w = 96, h = 24;
      YuvImage yuv(fourcc, w, h);
      yuv.flat(0, code(fourcc, 128), code(fourcc, 128));
      for (LONG r = 0; r < h; ++r)
        for (LONG x = 0; x < w; ++x)
          yuv.setLuma(x, r, fourcc == kV210 ? (x * 37 + r * 11) % 1024 : (x * 7 + r * 3) & 255);
      TestDib dib(QVPIXELTYPE_RGBA32, w >> shift, h >> shift);
      ASSERT_EQ(toDib(dib, yuv, yuvParam(515), shift), S_OK);
      const LONG step = 1 << shift;
      for (LONG r = 0; r < dib.height; ++r)
        for (LONG x = 0; x < dib.width; ++x) {
          const LONG sx = step * x, sy = step * r;
          const INT want = fourcc == kV210 ? (((sx * 37 + sy * 11) % 1024) + 2) / 4 : (sx * 7 + sy * 3) & 255;
          const BYTE* px = dib.at(x, r);
          ASSERT_EQ(px[0], std::min(want, 255)) << x << "," << r;
          ASSERT_EQ(px[1], px[0]);
          ASSERT_EQ(px[2], px[0]);
        }
    }
  // The macro-pixel (128, 235, 128, 16) at half size: one pixel of its first luma.
  YuvImage uyvy(kUYVY, 2, 2);
  const BYTE macro[4] = {128, 235, 128, 16};
  std::memcpy(uyvy.bytes.data(), macro, 4);
  TestDib one(QVPIXELTYPE_RGB32, 1, 1);
  ASSERT_EQ(toDib(one, uyvy, yuvParam(515), 1), S_OK);
  EXPECT_EQ(0, std::memcmp(one.at(0, 0), "\xEB\xEB\xEB\xFF", 4));
}

// v210 rows: whole groups of six, then the pixels left over (one or two pairs for an
// even width; a lone pixel of an odd one), and nothing beyond the width. The DIB's
// stride carries padding that must stay.
TEST(YuvToDib, V210RowEnds) {
  for (LONG w : {1920, 1922, 1924, 6, 7, 8, 9, 10, 11, 1}) {
    SCOPED_TRACE(::testing::Message() << "width " << w);
    YuvImage yuv(kV210, w, 2);
    yuv.flat(0, 512, 512);
    for (LONG x = 0; x < w; ++x) yuv.setLuma(x, 1, 64 + (x % 877));
    TestDib dib(QVPIXELTYPE_RGB32, w, 2, 1, 8);
    dib.pattern();
    const std::vector<BYTE> before = dib.block;
    ASSERT_EQ(toDib(dib, yuv, yuvParam(515), 0), S_OK);
    for (LONG x = 0; x < w; ++x) ASSERT_EQ(dib.at(x, 1)[0], (64 + (x % 877) + 2) / 4) << x;
    for (LONG r = 0; r < 2; ++r)
      for (int k = 0; k < 8; ++k)
        EXPECT_EQ(dib.row(r)[4 * w + k], before[dib.row(r) - dib.block.data() + 4 * w + k]) << r;
  }
}

// The last pixel of an odd packed width has its luma in the row but not its macro-
// pixel's V: it takes the chroma of the macro-pixel before it (a one-pixel picture
// neutral chroma), and nothing beyond the width is written or read (the YUV buffer
// ends with the picture).
TEST(YuvToDib, OddPackedWidths) {
  for (DWORD fourcc : {kUYVY, kYUYV})
    for (LONG w : {1, 3, 5, 17})
      for (bool isFloat : {false, true}) {
        if (fourcc == kUYVY && !isFloat) continue;  // refused by the 4.12 kernels, below
        SCOPED_TRACE(::testing::Message()
                     << std::hex << fourcc << std::dec << " width " << w << (isFloat ? " float" : ""));
        YuvImage yuv(fourcc, w, 2), even(fourcc, w + 1, 2);
        for (YuvImage* y : {&yuv, &even}) {
          y->flat(90, 60, 200);
          y->setLuma(w - 1, 0, 140);
          y->setLuma(w - 1, 1, 140);
        }
        // The half macro-pixel's own U (the one chroma byte it has in the row) is not used.
        for (LONG r = 0; r < 2; ++r) yuv.setChroma(w - 1, r, 250, 250);
        // Where the last pixel's macro-pixel has a predecessor, that one's chroma.
        if (w > 1) {
          for (LONG r = 0; r < 2; ++r) even.setChroma(w - 1, r, 60, 200);
        } else {
          for (LONG r = 0; r < 2; ++r) even.setChroma(0, r, 128, 128);
        }
        const QVPIXELTYPE type = isFloat ? QVPIXELTYPE_RGBAFLOAT : QVPIXELTYPE_RGB32;
        TestDib dib(type, w, 2, 1, 16), wide(type, w + 1, 2);
        dib.pattern();
        const std::vector<BYTE> before = dib.block;
        ASSERT_EQ(toDib(dib, yuv, yuvParam(515), 0), S_OK);
        ASSERT_EQ(toDib(wide, even, yuvParam(515), 0), S_OK);
        const int bpp = isFloat ? 16 : 4;
        for (LONG r = 0; r < 2; ++r) {
          EXPECT_EQ(0, std::memcmp(dib.row(r), wide.row(r), (size_t)bpp * w)) << r;
          const size_t at = dib.row(r) - dib.block.data() + (size_t)bpp * w;
          EXPECT_TRUE(std::equal(dib.block.begin() + at, dib.block.begin() + at + 16, before.begin() + at)) << r;
        }
      }
  YuvImage odd(kUYVY, 3, 2);
  TestDib dib(QVPIXELTYPE_RGB32, 3, 2);
  EXPECT_EQ(toDib(dib, odd, yuvParam(515), 0), E_INVALIDARG);
}

// Output row r lands (output height - 1 - r) rows above the bits, so in a DIB taller
// than the output the picture fills its bottom rows; the 8-bit I420 paths at 1 to 1/4
// and the 8-bit UYVY path at 1 count from the DIB's own height and fill its top rows.
TEST(YuvToDib, RowsOfADibTallerThanTheOutput) {
  for (DWORD fourcc : kLayouts)
    for (INT shift = 0; shift < 4; ++shift)
      for (bool isFloat : {false, true}) {
        SCOPED_TRACE(::testing::Message()
                     << std::hex << fourcc << std::dec << " shift " << shift << (isFloat ? " float" : ""));
        YuvImage yuv(fourcc, 16, 16);
        yuv.flat(code(fourcc, 200), code(fourcc, 128), code(fourcc, 128));
        for (LONG x = 0; x < 16; ++x) yuv.setLuma(x, 0, code(fourcc, 50));  // the top row
        const LONG oh = 16 >> shift;
        TestDib dib(isFloat ? QVPIXELTYPE_RGBAFLOAT : QVPIXELTYPE_RGB32, 16 >> shift, oh + 3);
        ASSERT_EQ(toDib(dib, yuv, yuvParam(515), shift), S_OK);
        const bool fromTop = !isFloat && ((fourcc == kI420 && shift < 3) || (fourcc == kUYVY && shift == 0));
        const LONG first = fromTop ? 0 : 3;  // picture row 0 as a row of the DIB from its top
        const bool blended = fourcc == kI420 && (shift == 1 || shift == 2);
        auto blue = [&](LONG r) { return isFloat ? dib.getF(0, r, 0) * 255.0f : (FLOAT)dib.at(0, r)[0]; };
        for (LONG r = 0; r < oh + 3; ++r) {
          if (r < first || r >= first + oh) {
            EXPECT_EQ(isFloat ? dib.getF(0, r, 3) : dib.at(0, r)[3], 0) << r;  // not written
          } else if (r > first) {
            EXPECT_NEAR(blue(r), 200.0f, 1e-3f) << r;
          } else if (!blended) {
            EXPECT_NEAR(blue(r), 50.0f, 1e-3f) << r;
          }
        }
      }
}

// The UYVY path at full size steps by the plane record's row bytes like every other
// UYVY path: rows with padding convert as the packed rows do.
TEST(YuvToDib, FullSizeUyvyUsesThePlaneRowBytes) {
  YuvImage packed(kUYVY, 20, 4);
  for (size_t i = 0; i < packed.bytes.size(); ++i) packed.bytes[i] = (BYTE)(i * 29 + 7);
  YuvImage padded = packed;
  padded.p.lumaRowBytes = 48;
  padded.bytes.assign(48 * 4, 0xCC);
  for (LONG r = 0; r < 4; ++r) std::memcpy(&padded.bytes[48 * r], &packed.bytes[40 * r], 40);
  TestDib a(QVPIXELTYPE_RGB32, 20, 4), b(QVPIXELTYPE_RGB32, 20, 4);
  ASSERT_EQ(toDib(a, packed, yuvParam(516), 0), S_OK);
  ASSERT_EQ(toDib(b, padded, yuvParam(516), 0), S_OK);
  EXPECT_EQ(a.block, b.block);
}

// The automatic matrix follows the YUV frame's size: BT.601 for 720 x 576, BT.709 for
// 1280 x 720; the explicit codes override it.
TEST(YuvToDib, MatrixByFrameSize) {
  struct Case {
    LONG w, h;
    QVYUVMATRIX matrix;
    BYTE blue;
  } cases[] = {{720, 576, 0, 15}, {1280, 720, 0, 12}, {720, 576, 516, 12}, {1280, 720, 515, 15}};
  for (const Case& c : cases) {
    YuvImage yuv(kYUYV, c.w, c.h);
    yuv.flat(81, 90, 240);
    TestDib dib(QVPIXELTYPE_RGB32, c.w >> 3, c.h >> 3);
    ASSERT_EQ(toDib(dib, yuv, yuvParam(c.matrix), 3), S_OK);
    EXPECT_EQ(dib.at(0, 0)[0], c.blue) << c.w << "x" << c.h << " code " << c.matrix;
  }
  // Scale 1/8 of a 1920 x 1080 I420 frame: 240 x 135 pixels.
  YuvImage hd(kI420, 1920, 1080);
  hd.flat(100, 128, 128);
  TestDib dib(QVPIXELTYPE_RGB32, 240, 135);
  dib.pattern();
  ASSERT_EQ(toDib(dib, hd, yuvParam(0), 3), S_OK);
  for (LONG r = 0; r < 135; ++r)
    for (LONG x = 0; x < 240; ++x) ASSERT_EQ(0, std::memcmp(dib.at(x, r), "\x64\x64\x64\xFF", 4));
}

// What the dispatch refuses, in its order, with nothing written: null pointers; other
// FOURCCs and scale shifts; DIBs that are not 32-bit BGRA or float (the 8-bit
// converters write four bytes a pixel); bad sizes, plane records and DIBs.
TEST(YuvToDib, Refusals) {
  YuvImage yuv(kYUYV, 16, 8);
  const QVYUVPARAM prm = yuvParam(515);
  auto call = [&](TestDib& d, const BITMAPINFOHEADER* h, const QVYUVPLANES* p, INT shift, const QVYUVPARAM* q = nullptr,
                  const BYTE* bits = nullptr) {
    return QvYUV_YUVToRGB(d.header(), 0.0, d.bits, d.stride, h, q ? q : &prm, bits ? bits : yuv.bytes.data(), p, shift,
                          0);
  };
  struct Case {
    const char* what;
    QVPIXELTYPE dibType;
    LONG dibW, dibH;
    std::function<HRESULT(TestDib&)> run;
    HRESULT want;
  };
  BITMAPINFOHEADER y41b = yuvHeader(MAKEFOURCC('Y', '4', '1', 'B'), 16, 8),
                   yv12 = yuvHeader(MAKEFOURCC('Y', 'V', '1', '2'), 16, 8),
                   iyuv = yuvHeader(MAKEFOURCC('I', 'Y', 'U', 'V'), 16, 8), negative = yuvHeader(kYUYV, -16, 8),
                   huge = yuvHeader(kYUYV, 65536, 65536), wide = yuvHeader(kYUYV, 32, 8);
  QVYUVPLANES shortRows = yuv.p, hugePlanes, farU;
  shortRows.lumaRowBytes = 31;
  QvYUVImageBytesAndOffsets(&huge, &hugePlanes);
  hugePlanes.lumaRowBytes = 131072;
  YuvImage i420(kI420, 16, 8);
  farU = i420.p;
  farU.uOffset = -8;
  const Case cases[] = {
      {"null YUV header", QVPIXELTYPE_RGB32, 16, 8, [&](TestDib& d) { return call(d, nullptr, &yuv.p, 0); }, E_POINTER},
      {"null plane record", QVPIXELTYPE_RGB32, 16, 8, [&](TestDib& d) { return call(d, &yuv.h, nullptr, 0); },
       E_POINTER},
      {"null parameters", QVPIXELTYPE_RGB32, 16, 8,
       [&](TestDib& d) {
         return QvYUV_YUVToRGB(d.header(), 0.0, d.bits, d.stride, &yuv.h, nullptr, yuv.bytes.data(), &yuv.p, 0, 0);
       },
       E_POINTER},
      {"null YUV bits", QVPIXELTYPE_RGB32, 16, 8,
       [&](TestDib& d) {
         return QvYUV_YUVToRGB(d.header(), 0.0, d.bits, d.stride, &yuv.h, &prm, nullptr, &yuv.p, 0, 0);
       },
       E_POINTER},
      {"Y41B", QVPIXELTYPE_RGB32, 16, 8, [&](TestDib& d) { return call(d, &y41b, &yuv.p, 0); }, E_FAIL},
      {"YV12", QVPIXELTYPE_RGB32, 16, 8, [&](TestDib& d) { return call(d, &yv12, &yuv.p, 0); }, E_FAIL},
      {"IYUV", QVPIXELTYPE_RGBAFLOAT, 16, 8, [&](TestDib& d) { return call(d, &iyuv, &yuv.p, 0); }, E_FAIL},
      {"scale shift 4", QVPIXELTYPE_RGB32, 1, 1, [&](TestDib& d) { return call(d, &yuv.h, &yuv.p, 4); }, E_FAIL},
      {"scale shift -1", QVPIXELTYPE_RGB32, 16, 8, [&](TestDib& d) { return call(d, &yuv.h, &yuv.p, -1); }, E_FAIL},
      {"24-bit DIB", QVPIXELTYPE_RGB24, 16, 8, [&](TestDib& d) { return call(d, &yuv.h, &yuv.p, 0); }, E_INVALIDARG},
      {"16-bit DIB", QVPIXELTYPE_RGB565, 16, 8, [&](TestDib& d) { return call(d, &yuv.h, &yuv.p, 1); }, E_INVALIDARG},
      {"palette DIB", QVPIXELTYPE_PAL8, 16, 8, [&](TestDib& d) { return call(d, &yuv.h, &yuv.p, 0); }, E_INVALIDARG},
      {"64-bit DIB", QVPIXELTYPE_RGBA64, 16, 8, [&](TestDib& d) { return call(d, &yuv.h, &yuv.p, 0); }, E_INVALIDARG},
      {"negative width", QVPIXELTYPE_RGB32, 16, 8, [&](TestDib& d) { return call(d, &negative, &yuv.p, 0); },
       E_INVALIDARG},
      {"rows shorter than the width", QVPIXELTYPE_RGB32, 16, 8,
       [&](TestDib& d) { return call(d, &yuv.h, &shortRows, 2); }, E_INVALIDARG},
      {"a picture of more than 4 GB", QVPIXELTYPE_RGB32, 16, 8,
       [&](TestDib& d) { return call(d, &huge, &hugePlanes, 3); }, E_INVALIDARG},
      {"a chroma plane before the buffer", QVPIXELTYPE_RGB32, 16, 8,
       [&](TestDib& d) { return call(d, &i420.h, &farU, 0, nullptr, i420.bytes.data()); }, E_INVALIDARG},
      {"a DIB narrower than the output", QVPIXELTYPE_RGB32, 16, 8,
       [&](TestDib& d) { return call(d, &wide, &yuv.p, 0); }, E_INVALIDARG},
      {"a DIB lower than the output", QVPIXELTYPE_RGBAFLOAT, 16, 7,
       [&](TestDib& d) { return call(d, &yuv.h, &yuv.p, 0); }, E_INVALIDARG},
      {"a DIB stride shorter than a row", QVPIXELTYPE_RGB32, 16, 8,
       [&](TestDib& d) {
         return QvYUV_YUVToRGB(d.header(), 0.0, d.bits, -60, &yuv.h, &prm, yuv.bytes.data(), &yuv.p, 0, 0);
       },
       E_INVALIDARG},
      {"odd I420", QVPIXELTYPE_RGB32, 16, 8,
       [&](TestDib& d) {
         BITMAPINFOHEADER odd = yuvHeader(kI420, 15, 8);
         return call(d, &odd, &i420.p, 0, nullptr, i420.bytes.data());
       },
       E_INVALIDARG},
      {"odd I420 into float", QVPIXELTYPE_RGBAFLOAT, 16, 8,
       [&](TestDib& d) {
         BITMAPINFOHEADER odd = yuvHeader(kI420, 16, 7);
         return call(d, &odd, &i420.p, 0, nullptr, i420.bytes.data());
       },
       E_INVALIDARG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestDib dib(c.dibType, c.dibW, c.dibH);
    dib.pattern();
    const std::vector<BYTE> before = dib.block;
    EXPECT_EQ(c.run(dib), c.want);
    EXPECT_EQ(dib.block, before);
  }
}
