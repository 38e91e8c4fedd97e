// DIBs to each YUV layout and back: the error stays within what the dither and the
// chroma subsampling allow, on a smooth picture and on the sample photograph, and
// colours at the edges of the ranges stay inside the legal codes of each level rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/dib/dib_test_image.h"
#include "tests/video/yuv_image.h"
#include "tools/png_io.h"
#include "video/dib_to_yuv.h"
#include "video/yuv_to_dib.h"

namespace {

const DWORD kLayouts[] = {kQvTestUYVY, kQvTestYUYV, kQvTestV210, kQvTestI420};
const double kStudio = 2.2222222222222223;

struct Errors {
  int max = 0;        // the largest channel difference
  double mean = 0.0;  // of the channel differences
  double lumaMean = 0.0;
  int lumaMax = 0;
};

// 8-bit: through the YUV layout and back with one matrix; the differences per channel
// and of the luma (BT.601 weights) of each pixel.
Errors roundTrip8(TestDib& in, DWORD fourcc, QVYUVMATRIX matrix) {
  YuvImage yuv(fourcc, in.width, in.height);
  TestDib out(QVPIXELTYPE_RGB32, in.width, in.height);
  const QVYUVPARAM prm = yuvParam(matrix);
  EXPECT_EQ(QvYUV_RGBToYUV(&yuv.h, &prm, yuv.bytes.data(), &yuv.p, in.header(), 0.0, in.bits, in.stride, 0, 0), S_OK);
  EXPECT_EQ(QvYUV_YUVToRGB(out.header(), 0.0, out.bits, out.stride, &yuv.h, &prm, yuv.bytes.data(), &yuv.p, 0, 0),
            S_OK);
  Errors e;
  double sum = 0.0, lumaSum = 0.0;
  for (LONG y = 0; y < in.height; ++y)
    for (LONG x = 0; x < in.width; ++x) {
      const BYTE *a = in.at(x, y), *b = out.at(x, y);
      for (int k = 0; k < 3; ++k) {
        const int d = std::abs((int)a[k] - (int)b[k]);
        e.max = std::max(e.max, d);
        sum += d;
      }
      const double la = 0.114 * a[0] + 0.587 * a[1] + 0.299 * a[2], lb = 0.114 * b[0] + 0.587 * b[1] + 0.299 * b[2];
      const int dl = (int)std::lround(std::fabs(la - lb));
      e.lumaMax = std::max(e.lumaMax, dl);
      lumaSum += std::fabs(la - lb);
    }
  e.mean = sum / (3.0 * in.width * in.height);
  e.lumaMean = lumaSum / ((double)in.width * in.height);
  return e;
}

// A picture whose colours change by at most a few codes from pixel to pixel, within
// video levels.
TestDib smoothPicture(LONG w, LONG h) {
  TestDib d(QVPIXELTYPE_RGB32, w, h);
  for (LONG y = 0; y < h; ++y)
    for (LONG x = 0; x < w; ++x) {
      BYTE* p = d.at(x, y);
      p[0] = (BYTE)(40 + (x * 150) / w);
      p[1] = (BYTE)(30 + (y * 180) / h);
      p[2] = (BYTE)(200 - ((x + y) * 170) / (w + h));
      p[3] = 255;
    }
  return d;
}

}  // namespace

// On a smooth picture every channel comes back within 4 codes: the dither moves each
// luma and chroma code by less than one, the inverse weights carry a chroma code's
// error into red and blue up to 1.37 and 1.77 times, and the neighbours that share a
// chroma sample differ a little in colour. The luma of each pixel comes back within 2
// (one code of dither, rounding on the way back).
TEST(YuvRoundTrip, SmoothPicture) {
  TestDib in = smoothPicture(96, 64);
  for (DWORD fourcc : kLayouts)
    for (QVYUVMATRIX m : {515u, 516u}) {
      const Errors e = roundTrip8(in, fourcc, m);
      SCOPED_TRACE(::testing::Message() << std::hex << fourcc << std::dec << " " << m << " max " << e.max << " mean "
                                        << e.mean << " luma max " << e.lumaMax);
      EXPECT_LE(e.max, 4);
      EXPECT_LE(e.lumaMax, 2);
      EXPECT_LT(e.mean, 1.25);
    }
}

// On the sample photograph the chroma subsampling loses colour detail at edges, which
// the mean error shows small; the luma, which every layout keeps per pixel, comes back
// within the dither's codes but where the colours are clipped at 0 or 255.
TEST(YuvRoundTrip, SamplePhotograph) {
  s3d::PngImage png;
  std::string error;
  ASSERT_TRUE(s3d::readPng(std::string(QV_TEST_DATA_DIR) + "/aloe-left.png", png, error)) << error;
  ASSERT_EQ(png.bitDepth, 8);
  const LONG w = png.width & ~1, h = png.height & ~1;
  TestDib in(QVPIXELTYPE_RGB32, w, h);
  for (LONG y = 0; y < h; ++y)
    for (LONG x = 0; x < w; ++x) {
      const uint16_t* s = png.pixel(x, y);
      BYTE* p = in.at(x, y);
      p[0] = (BYTE)s[2];
      p[1] = (BYTE)s[1];
      p[2] = (BYTE)s[0];
      p[3] = 255;
    }
  for (DWORD fourcc : kLayouts) {
    const Errors e = roundTrip8(in, fourcc, 515);
    SCOPED_TRACE(::testing::Message() << std::hex << fourcc << std::dec << " max " << e.max << " mean " << e.mean
                                      << " luma mean " << e.lumaMean << " luma max " << e.lumaMax);
    EXPECT_LT(e.mean, fourcc == kQvTestI420 ? 2.0 : 1.5);
    EXPECT_LT(e.lumaMean, 0.5);
  }
}

// Float DIBs in studio levels (a DIB-side gamma equal to the video's): black, white,
// the primaries and colours just inside them give luma codes within 16..235 (64..940 in
// v210) and chroma within 16..240 (64..960), and come back within three studio codes
// (3 / 219) of themselves: a code of dither on the luma, and on a chroma sample times its
// inverse weight.
TEST(YuvRoundTrip, ColoursAtTheEdgesStayLegal) {
  const FLOAT colours[][3] = {{0, 0, 0},
                              {1, 1, 1},
                              {1, 0, 0},
                              {0, 1, 0},
                              {0, 0, 1},
                              {1, 1, 0},
                              {0, 1, 1},
                              {1, 0, 1},
                              {0.01f, 0, 0.02f},
                              {0.99f, 1, 0.98f},
                              {0.97f, 0.02f, 0.03f}};
  for (DWORD fourcc : kLayouts)
    for (QVYUVMATRIX m : {515u, 516u})
      for (const auto& c : colours) {
        SCOPED_TRACE(::testing::Message()
                     << std::hex << fourcc << std::dec << " " << m << " colour " << c[0] << " " << c[1] << " " << c[2]);
        TestDib in(QVPIXELTYPE_RGBAFLOAT, 8, 4), out(QVPIXELTYPE_RGBAFLOAT, 8, 4);
        for (LONG y = 0; y < 4; ++y)
          for (LONG x = 0; x < 8; ++x)
            for (int k = 0; k < 3; ++k) in.setF(x, y, k, c[2 - k]);  // blue, green, red
        YuvImage yuv(fourcc, 8, 4);
        const QVYUVPARAM prm = yuvParam(m);
        ASSERT_EQ(
            QvYUV_RGBToYUV(&yuv.h, &prm, yuv.bytes.data(), &yuv.p, in.header(), kStudio, in.bits, in.stride, 0, 0),
            S_OK);
        const INT s = fourcc == kQvTestV210 ? 4 : 1;
        for (LONG y = 0; y < 4; ++y)
          for (LONG x = 0; x < 8; ++x) {
            const BYTE* row = yuv.bytes.data() + (size_t)y * yuv.p.lumaRowBytes;
            INT luma = 0, u = 0, v = 0;
            if (fourcc == kQvTestUYVY) luma = row[2 * x + 1], u = row[4 * (x / 2)], v = row[4 * (x / 2) + 2];
            if (fourcc == kQvTestYUYV) luma = row[2 * x], u = row[4 * (x / 2) + 1], v = row[4 * (x / 2) + 3];
            if (fourcc == kQvTestV210) {
              const BYTE* g = row + (x / 6) * 16;
              luma = QvV210Get(g, kQvV210Y[x % 6]);
              u = QvV210Get(g, kQvV210Cb[(x % 6) / 2]);
              v = QvV210Get(g, kQvV210Cr[(x % 6) / 2]);
            }
            if (fourcc == kQvTestI420) {
              luma = row[x];
              u = yuv.bytes[yuv.p.uOffset + (size_t)(y / 2) * yuv.p.uRowBytes + x / 2];
              v = yuv.bytes[yuv.p.vOffset + (size_t)(y / 2) * yuv.p.vRowBytes + x / 2];
            }
            ASSERT_GE(luma, 16 * s);
            ASSERT_LE(luma, 235 * s);
            ASSERT_GE(u, 16 * s);
            ASSERT_LE(u, 240 * s);
            ASSERT_GE(v, 16 * s);
            ASSERT_LE(v, 240 * s);
          }
        ASSERT_EQ(
            QvYUV_YUVToRGB(out.header(), kStudio, out.bits, out.stride, &yuv.h, &prm, yuv.bytes.data(), &yuv.p, 0, 0),
            S_OK);
        for (LONG y = 0; y < 4; ++y)
          for (LONG x = 0; x < 8; ++x)
            for (int k = 0; k < 3; ++k)
              ASSERT_NEAR(out.getF(x, y, k), in.getF(x, y, k), 3.0f / 219.0f) << x << "," << y << " " << k;
      }
}
