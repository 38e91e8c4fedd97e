// QvYUV_RGBToYUV: the ordered dither and the truncation at work, the level rules of
// both DIB kinds, the I420 row pairs of interlaced video, the v210 packing, the
// row kernels of 8-bit I420, and the refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "dib/gamma.h"
#include "kernel/cpu.h"
#include "platform/memory.h"
#include "tests/dib/dib_test_image.h"
#include "tests/video/yuv_image.h"
#include "video/dib_to_i420_rows.h"
#include "video/dib_to_yuv.h"
#include "video/uyvy_rgb.h"
#include "video/yuv_matrix.h"

namespace {

const DWORD kUYVY = kQvTestUYVY, kYUYV = kQvTestYUYV, kV210 = kQvTestV210, kI420 = kQvTestI420;
const double kVideoDefault = 2.2222222222222223;

HRESULT toYuv(YuvImage& y, const QVYUVPARAM& param, TestDib& d, DOUBLE gamma = 0.0, INT shift = 0) {
  return QvYUV_RGBToYUV(&y.h, &param, y.bytes.data(), &y.p, d.header(), gamma, d.bits, d.stride, shift, 0);
}

// Every pixel of an 8-bit DIB (blue, green, red) or of a float one.
void fill8(TestDib& d, BYTE b, BYTE g, BYTE r) {
  for (LONG y = 0; y < d.height; ++y)
    for (LONG x = 0; x < d.width; ++x) {
      BYTE* p = d.at(x, y);
      p[0] = b;
      p[1] = g;
      p[2] = r;
      p[3] = 77;
    }
}
void fillF(TestDib& d, FLOAT b, FLOAT g, FLOAT r) {
  for (LONG y = 0; y < d.height; ++y)
    for (LONG x = 0; x < d.width; ++x) {
      d.setF(x, y, 0, b);
      d.setF(x, y, 1, g);
      d.setF(x, y, 2, r);
      d.setF(x, y, 3, 0.5f);
    }
}

// Luma of pixel (x, r) of a packed or planar picture (v210: the 10-bit code).
INT lumaAt(const YuvImage& y, LONG x, LONG r) {
  const BYTE* row = y.bytes.data() + (size_t)r * y.p.lumaRowBytes;
  if (y.fourcc() == kUYVY) return row[2 * x + 1];
  if (y.fourcc() == kYUYV) return row[2 * x];
  if (y.fourcc() == kV210) return QvV210Get(row + (x / 6) * 16, kQvV210Y[x % 6]);
  return row[x];
}
// Cb and Cr of chroma sample c of row r (I420: of chroma row r).
std::pair<INT, INT> chromaAt(const YuvImage& y, LONG c, LONG r) {
  const BYTE* row = y.bytes.data() + (size_t)r * y.p.lumaRowBytes;
  if (y.fourcc() == kUYVY) return {row[4 * c], row[4 * c + 2]};
  if (y.fourcc() == kYUYV) return {row[4 * c + 1], row[4 * c + 3]};
  if (y.fourcc() == kV210) {
    const BYTE* g = row + (c / 3) * 16;
    return {QvV210Get(g, kQvV210Cb[c % 3]), QvV210Get(g, kQvV210Cr[c % 3])};
  }
  return {y.bytes[y.p.uOffset + (size_t)r * y.p.uRowBytes + c], y.bytes[y.p.vOffset + (size_t)r * y.p.vRowBytes + c]};
}

}  // namespace

// Pure red: luma 76.245 (BT.601) or 54.213 (BT.709) plus the threshold of dither row
// r & 3 and column x & 3, truncated; two equal neighbours can differ by one. v210
// weights are four times as large. A float DIB of red 1.0 with a DIB-side gamma of 0
// (code values, no curve) gives the same codes as the 8-bit red 255.
TEST(DibToYuv, OrderedDitherOfPureRed) {
  const INT bt601[4][4] = {{76, 76, 76, 76}, {76, 76, 77, 76}, {76, 76, 76, 76}, {77, 76, 77, 76}};
  const INT bt709[4][4] = {{54, 54, 54, 54}, {54, 54, 55, 54}, {54, 54, 54, 54}, {55, 54, 55, 54}};
  const INT v601[4][4] = {{304, 305, 305, 305}, {305, 305, 305, 305}, {305, 305, 305, 305}, {305, 305, 305, 305}};
  const INT v709[4][4] = {{216, 217, 216, 217}, {217, 217, 217, 217}, {217, 217, 216, 217}, {217, 217, 217, 217}};
  for (DWORD fourcc : {kUYVY, kYUYV, kV210, kI420})
    for (QVYUVMATRIX m : {515u, 516u})
      for (bool isFloat : {false, true}) {
        if (fourcc == kUYVY && !isFloat) continue;  // undithered, tested through its kernels
        SCOPED_TRACE(::testing::Message()
                     << std::hex << fourcc << std::dec << " matrix " << m << (isFloat ? " float" : " 8-bit"));
        YuvImage yuv(fourcc, 24, 8);
        TestDib dib(isFloat ? QVPIXELTYPE_RGBAFLOAT : QVPIXELTYPE_RGB32, 24, 8);
        if (isFloat)
          fillF(dib, 0.0f, 0.0f, 1.0f);
        else
          fill8(dib, 0, 0, 255);
        ASSERT_EQ(toYuv(yuv, yuvParam(m), dib), S_OK);
        const INT(*want)[4] = fourcc == kV210 ? (m == 515 ? v601 : v709) : (m == 515 ? bt601 : bt709);
        for (LONG r = 0; r < 8; ++r)
          for (LONG x = 0; x < 24; ++x) ASSERT_EQ(lumaAt(yuv, x, r), want[r & 3][x & 3]) << x << "," << r;
      }
}

// Black and white, and the limits of each level rule: 8-bit DIBs hold video levels
// (black 1, white 254 after the limits); float DIBs with a DIB-side gamma of 0 hold code
// values (white 254), with any other gamma studio levels (black 16, white 235, whatever
// the dither). Neutral colours keep Cb and Cr at the centre.
TEST(DibToYuv, BlackAndWhiteUnderEachLevelRule) {
  struct Case {
    const char* what;
    bool isFloat;
    DOUBLE gamma;
    FLOAT grey;
    INT luma;  // 8-bit code
  } cases[] = {
      {"8-bit black", false, 0.0, 0.0f, 1},
      {"8-bit white", false, 0.0, 255.0f, 254},
      {"studio black", true, kVideoDefault, 0.0f, 16},
      {"studio white", true, kVideoDefault, 1.0f, 235},
      {"code-value white", true, 0.0, 1.0f, 254},
      {"code-value black", true, 0.0, 0.0f, 1},
      {"studio super-white", true, kVideoDefault, 1.2f, 254},
  };
  for (const Case& c : cases)
    for (DWORD fourcc : {kUYVY, kYUYV, kV210, kI420}) {
      if (fourcc == kUYVY && !c.isFloat) continue;  // the 4.12 path, tested with its kernels
      SCOPED_TRACE(::testing::Message() << c.what << " " << std::hex << fourcc);
      YuvImage yuv(fourcc, 12, 4);
      TestDib dib(c.isFloat ? QVPIXELTYPE_RGBAFLOAT : QVPIXELTYPE_RGB32, 12, 4);
      if (c.isFloat)
        fillF(dib, c.grey, c.grey, c.grey);
      else
        fill8(dib, (BYTE)c.grey, (BYTE)c.grey, (BYTE)c.grey);
      ASSERT_EQ(toYuv(yuv, yuvParam(515), dib, c.gamma), S_OK);
      const INT scale = fourcc == kV210 ? 4 : 1;
      const INT want = fourcc == kV210 && c.luma == 254 ? 1019 : fourcc == kV210 && c.luma == 1 ? 4 : c.luma * scale;
      for (LONG r = 0; r < 4; ++r)
        for (LONG x = 0; x < 12; ++x) ASSERT_EQ(lumaAt(yuv, x, r), want) << x << "," << r;
      for (LONG k = 0; k < 6; ++k) {
        const auto uv = chromaAt(yuv, k, fourcc == kI420 ? 1 : 2);
        EXPECT_EQ(uv.first, 128 * scale);
        EXPECT_EQ(uv.second, 128 * scale);
      }
    }
}

// A DIB-side gamma of 1.0 against the default video gamma runs the gamma path (ratio
// 0.45): linear mid-grey is encoded by the curve before the weights.
TEST(DibToYuv, GammaPathEncodesLinearLight) {
  QVGAMMACURVE curve;
  QvGammaCurve_Construct(&curve, 0.45f);
  for (FLOAT grey : {0.02f, 0.18f, 0.5f, 0.9f}) {
    YuvImage yuv(kYUYV, 8, 4), plain(kYUYV, 8, 4);
    TestDib dib(QVPIXELTYPE_RGBAFLOAT, 8, 4);
    fillF(dib, grey, grey, grey);
    ASSERT_EQ(toYuv(yuv, yuvParam(515), dib, 1.0), S_OK);
    ASSERT_EQ(toYuv(plain, yuvParam(515, 0, 1.0), dib, 1.0), S_OK);  // equal gammas: no curve
    const FLOAT encoded = 16.0f + 219.0f * QvGammaCurve_Eval(&curve, grey);
    for (LONG x = 0; x < 8; ++x) {
      EXPECT_NEAR(lumaAt(yuv, x, 1), encoded, 1.0f) << grey;
      EXPECT_NEAR(lumaAt(plain, x, 1), 16.0f + 219.0f * grey, 1.0f) << grey;
    }
  }
  QvGammaCurve_Free(&curve);
}

// I420 rows in pairs: progressive (0, 1), (2, 3), (4, 5); interlaced (0, 2), (1, 3)
// with chroma rows 0 and 1, then (4, 5) with chroma row 2. The top field is red, the
// bottom field blue: a chroma row of the top field alone has Cr 254, of the bottom
// field 106 or 107, of both 182 or 183. The luma dither rows follow the pair's loop
// index (0, 1 / 2, 3 / 0, 1), not the image rows.
TEST(DibToYuv, I420PairsOfInterlacedVideo) {
  struct Case {
    INT field;
    int crKind[3];     // 0 top field, 1 bottom field, 2 both
    int ditherRow[6];  // per image row
  } cases[] = {
      {0, {2, 2, 2}, {0, 1, 2, 3, 0, 1}}, {1, {0, 1, 2}, {0, 2, 1, 3, 0, 1}}, {2, {0, 1, 2}, {0, 2, 1, 3, 0, 1}}};
  const INT redLuma[4][4] = {{76, 76, 76, 76}, {76, 76, 77, 76}, {76, 76, 76, 76}, {77, 76, 77, 76}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "field " << c.field);
    YuvImage yuv(kI420, 16, 6);
    TestDib dib(QVPIXELTYPE_RGB32, 16, 6);
    for (LONG r = 0; r < 6; ++r)
      for (LONG x = 0; x < 16; ++x) {
        BYTE* p = dib.at(x, r);
        p[0] = r & 1 ? 255 : 0;
        p[2] = r & 1 ? 0 : 255;
      }
    ASSERT_EQ(toYuv(yuv, yuvParam(515, c.field), dib), S_OK);
    for (LONG k = 0; k < 3; ++k)
      for (LONG s = 0; s < 8; ++s) {
        const INT cr = chromaAt(yuv, s, k).second;
        const bool expected = c.crKind[k] == 0   ? cr == 254
                              : c.crKind[k] == 1 ? (cr == 106 || cr == 107)
                                                 : (cr == 182 || cr == 183);
        EXPECT_TRUE(expected) << "chroma row " << k << ": " << cr;
      }
    for (LONG r = 0; r < 6; r += 2)  // the red rows show the dither row they took
      for (LONG x = 0; x < 16; ++x) EXPECT_EQ(lumaAt(yuv, x, r), redLuma[c.ditherRow[r]][x & 3]) << x << "," << r;
  }
}

// v210 rows: whole groups of four words, then one or two pairs in a cleared group of
// their own whose other fields stay 0; bits 30 and 31 of every word are 0, and the row's
// bytes after the last group written are left alone.
TEST(DibToYuv, V210Packing) {
  for (LONG w : {8, 10, 12, 1920}) {
    SCOPED_TRACE(::testing::Message() << "width " << w);
    YuvImage yuv(kV210, w, 2);
    for (size_t i = 0; i < yuv.bytes.size(); ++i) yuv.bytes[i] = 0xFF;
    TestDib dib(QVPIXELTYPE_RGB32, w, 2);
    dib.paint(3);
    ASSERT_EQ(toYuv(yuv, yuvParam(516), dib), S_OK);
    const LONG groups = (w + 5) / 6;
    for (LONG r = 0; r < 2; ++r) {
      const BYTE* row = yuv.bytes.data() + (size_t)r * yuv.p.lumaRowBytes;
      for (LONG g = 0; g < groups; ++g)
        for (int k = 0; k < 4; ++k) {
          DWORD word;
          std::memcpy(&word, row + 16 * g + 4 * k, 4);
          EXPECT_EQ(word >> 30, 0u) << g << " " << k;
        }
      if (w % 6) {
        const BYTE* last = row + 16 * (groups - 1);
        const INT pairsLeft = (w % 6) / 2;
        for (int k = 2 * pairsLeft; k < 6; ++k) EXPECT_EQ(QvV210Get(last, kQvV210Y[k]), 0) << k;
        for (int k = pairsLeft; k < 3; ++k) EXPECT_EQ(QvV210Get(last, kQvV210Cb[k]) | QvV210Get(last, kQvV210Cr[k]), 0);
        if (w == 8) {
          DWORD words[2];
          std::memcpy(words, last + 8, 8);
          EXPECT_EQ(words[0], 0u);
          EXPECT_EQ(words[1], 0u);
        }
      }
      for (LONG i = 16 * groups; i < yuv.p.lumaRowBytes; ++i) EXPECT_EQ(row[i], 0xFF) << i;
    }
  }
}

// The 8-bit UYVY path is the undithered 4.12 one over the DIB's rows from its top, for
// the YUV picture's size: a DIB larger than the picture fills only the picture.
TEST(DibToYuv, Uyvy8BitThroughTheFixedPointKernels) {
  TestDib dib(QVPIXELTYPE_RGBA32, 16, 8);
  dib.paint(9);
  YuvImage yuv(kUYVY, 10, 4);
  ASSERT_EQ(toYuv(yuv, yuvParam(516), dib), S_OK);
  std::vector<BYTE> want(10 * 2 * 4);
  ASSERT_EQ(QvRGBA2UYVY(want.data(), dib.row(0), -dib.stride, 20, 10, 4, 2), S_OK);
  EXPECT_EQ(yuv.bytes, want);
}

// The SSE2 and the plain row kernels of 8-bit I420 give the same bytes at every even
// width to 70, on pictures with detail and with saturated colours.
TEST(DibToYuv, I420KernelsAgree) {
  for (LONG w = 2; w <= 70; w += 2)
    for (INT field : {0, 1}) {
      SCOPED_TRACE(::testing::Message() << "width " << w << " field " << field);
      TestDib dib(QVPIXELTYPE_RGB32, w, 8);
      dib.paint((unsigned)w);
      for (LONG x = 0; x < w; ++x) std::memcpy(dib.at(x, 0), x & 1 ? "\xFF\x00\xFF\x00" : "\x00\xFF\x00\x00", 4);
      YuvImage a(kI420, w, 8), b(kI420, w, 8);
      ASSERT_EQ(toYuv(a, yuvParam(w & 2 ? 515 : 516, field), dib), S_OK);
      QvDisallowCPUSupport(QVCPU_SSE2);
      const HRESULT hr = toYuv(b, yuvParam(w & 2 ? 515 : 516, field), dib);
      QvAllowCPUSupport(QVCPU_SSE2);
      ASSERT_EQ(hr, S_OK);
      ASSERT_EQ(a.bytes, b.bytes);
    }
}

// The vector and plain row kernels of 8-bit I420 give the same bytes on noise pictures
// of both matrices, progressive and interlaced. Through the converter (the form forced by
// the allow mask: AVX2 or AVX, SSE2, plain) at widths that end in the vector loops and
// at widths that leave the narrower kernels' ends to each row (62 and 1072 reach every
// narrower loop from the AVX2 one); and each row kernel this machine runs, called over
// whole rows, against the plain columns.
TEST(DibToYuv, I420KernelsAgreeOnNoise) {
  const DWORD forms[3] = {QVCPU_SSE2 | QVCPU_AVX, QVCPU_SSE2, 0};
  const struct {
    const char* name;
    DWORD feature;
    void (*row)(const QvI420EncodePair&, INT, const QvYUVEncoder&);
  } kernels[] = {{"AVX2", QVCPU_KERNEL_AVX2, QvI420EncodeRow8_AVX2},
                 {"AVX", QVCPU_AVX, QvI420EncodeRow8_AVX},
                 {"SSE2", QVCPU_SSE2, QvI420EncodeRow8_SSE2}};
  for (LONG w : {8, 14, 30, 62, 1024, 1030, 1072})
    for (QVYUVMATRIX m : {515u, 516u})
      for (INT field : {0, 1}) {
        SCOPED_TRACE(::testing::Message() << "width " << w << " matrix " << m << " field " << field);
        TestDib dib(QVPIXELTYPE_RGB32, w, 64);
        dib.paint((unsigned)w + m + (unsigned)field);
        std::vector<YuvImage> out;
        for (DWORD f : forms) {
          out.emplace_back(kI420, w, 64);
          QvDisallowCPUSupport(QVCPU_SSE2 | QVCPU_AVX);
          QvAllowCPUSupport(f);
          const HRESULT hr = toYuv(out.back(), yuvParam(m, field), dib);
          QvAllowCPUSupport(QVCPU_SSE2 | QVCPU_AVX);
          ASSERT_EQ(hr, S_OK);
        }
        EXPECT_TRUE(out[0].bytes == out[2].bytes) << "AVX2 or AVX";
        EXPECT_TRUE(out[1].bytes == out[2].bytes) << "SSE2";
        if (field) continue;
        // Rows 0 and 1 of the DIB as one pair, each dither row of both luma rows.
        const QvYUVEncoder e{
            QvYUV_GetEncodeLevels(QVPIXELTYPE_RGB32, 0.0, QVPIXELTYPE_I420, QvYUV_GetCoeffs(m, w, 64))};
        for (int d = 0; d < 4; ++d) {
          std::vector<BYTE> want(3 * (size_t)w), got(3 * (size_t)w);
          auto pair = [&](std::vector<BYTE>& o) {
            return QvI420EncodePair{
                o.data(),   o.data() + w,     o.data() + 2 * w,           o.data() + 2 * w + w / 2,  dib.row(0),
                dib.row(1), g_qvYUVDither[d], g_qvYUVDither[(d + 1) & 3], g_qvYUVDither[(d + 2) & 3]};
          };
          QvI420EncodeColumns(pair(want), 0, w, e, QvDibRead8());
          for (const auto& k : kernels) {
            if (!(QvGetCPUKernelSupport(k.feature) & k.feature)) continue;
            std::fill(got.begin(), got.end(), 0);
            k.row(pair(got), w, e);
            EXPECT_TRUE(got == want) << k.name << " kernel, dither row " << d;
          }
        }
      }
}

// What the dispatch refuses, with nothing written.
TEST(DibToYuv, Refusals) {
  const QVYUVPARAM prm = yuvParam(515);
  struct Case {
    const char* what;
    DWORD fourcc;
    LONG w, h;
    QVPIXELTYPE dibType;
    LONG dibW, dibH;
    INT shift;
    HRESULT want;
  } cases[] = {
      {"YV12", MAKEFOURCC('Y', 'V', '1', '2'), 8, 4, QVPIXELTYPE_RGB32, 8, 4, 0, E_FAIL},
      {"Y41B", MAKEFOURCC('Y', '4', '1', 'B'), 8, 4, QVPIXELTYPE_RGB32, 8, 4, 0, E_FAIL},
      {"scale shift 1", kYUYV, 8, 4, QVPIXELTYPE_RGB32, 8, 4, 1, E_FAIL},
      {"scale shift 5", kI420, 8, 4, QVPIXELTYPE_RGBAFLOAT, 8, 4, 5, E_FAIL},
      {"24-bit DIB", kYUYV, 8, 4, QVPIXELTYPE_RGB24, 8, 4, 0, E_INVALIDARG},
      {"24-bit DIB into UYVY", kUYVY, 8, 4, QVPIXELTYPE_RGB24, 8, 4, 0, E_INVALIDARG},
      {"16-bit DIB", kV210, 8, 4, QVPIXELTYPE_RGB555, 8, 4, 0, E_INVALIDARG},
      {"odd width", kYUYV, 7, 4, QVPIXELTYPE_RGB32, 8, 4, 0, E_INVALIDARG},
      {"odd width into v210", kV210, 9, 4, QVPIXELTYPE_RGBAFLOAT, 10, 4, 0, E_INVALIDARG},
      {"odd I420 height", kI420, 8, 5, QVPIXELTYPE_RGB32, 8, 6, 0, E_INVALIDARG},
      {"width 0 into UYVY", kUYVY, 0, 4, QVPIXELTYPE_RGB32, 8, 4, 0, E_INVALIDARG},
      {"DIB narrower than the picture", kI420, 8, 4, QVPIXELTYPE_RGB32, 6, 4, 0, E_INVALIDARG},
      {"DIB lower than the picture", kYUYV, 8, 4, QVPIXELTYPE_RGBAFLOAT, 8, 3, 0, E_INVALIDARG},
      {"height 0", kYUYV, 8, 0, QVPIXELTYPE_RGB32, 8, 4, 0, S_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    YuvImage yuv(c.fourcc, c.w, c.h);
    yuv.bytes.resize(yuv.bytes.size() + 64, 0xEE);
    for (BYTE& b : yuv.bytes) b = 0xEE;
    TestDib dib(c.dibType, c.dibW, c.dibH);
    dib.paint(1);
    EXPECT_EQ(toYuv(yuv, prm, dib, 0.0, c.shift), c.want);
    EXPECT_EQ(yuv.bytes, std::vector<BYTE>(yuv.bytes.size(), 0xEE));
  }
  YuvImage yuv(kI420, 8, 4);
  TestDib dib(QVPIXELTYPE_RGB32, 8, 4);
  QVYUVPLANES shortRows = yuv.p;
  shortRows.uRowBytes = 3;
  EXPECT_EQ(QvYUV_RGBToYUV(&yuv.h, &prm, yuv.bytes.data(), &shortRows, dib.header(), 0.0, nullptr, 0, 0, 0),
            E_INVALIDARG);
  EXPECT_EQ(QvYUV_RGBToYUV(nullptr, &prm, yuv.bytes.data(), &yuv.p, dib.header(), 0.0, nullptr, 0, 0, 0), E_POINTER);
  EXPECT_EQ(QvYUV_RGBToYUV(&yuv.h, nullptr, yuv.bytes.data(), &yuv.p, dib.header(), 0.0, nullptr, 0, 0, 0), E_POINTER);
  EXPECT_EQ(QvYUV_RGBToYUV(&yuv.h, &prm, nullptr, &yuv.p, dib.header(), 0.0, nullptr, 0, 0, 0), E_POINTER);
  EXPECT_EQ(QvYUV_RGBToYUV(&yuv.h, &prm, yuv.bytes.data(), nullptr, dib.header(), 0.0, nullptr, 0, 0, 0), E_POINTER);
  EXPECT_EQ(QvYUV_RGBToYUV(&yuv.h, &prm, yuv.bytes.data(), &yuv.p, nullptr, 0.0, nullptr, 0, 0, 0), E_POINTER);
  // A null bits pointer and a stride of 0 are the DIB's own bits and stride.
  EXPECT_EQ(QvYUV_RGBToYUV(&yuv.h, &prm, yuv.bytes.data(), &yuv.p, dib.header(), 0.0, nullptr, 0, 0, 0), S_OK);
}

// A float conversion whose gamma table cannot be allocated writes nothing.
TEST(DibToYuv, AGammaTableThatCannotBeHad) {
  YuvImage yuv(kV210, 12, 2);
  std::vector<BYTE> before = yuv.bytes;
  TestDib dib(QVPIXELTYPE_RGBAFLOAT, 12, 2);
  fillF(dib, 0.3f, 0.3f, 0.3f);
  platform::failGlobalAllocAfter(0);
  const HRESULT hr = toYuv(yuv, yuvParam(515), dib, 1.0);
  platform::failGlobalAllocAfter(-1);
  EXPECT_EQ(hr, E_OUTOFMEMORY);
  EXPECT_EQ(yuv.bytes, before);
}
