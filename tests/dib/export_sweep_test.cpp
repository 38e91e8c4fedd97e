// Every exported DIB operation called with what a host application may hand it:
// every pixel type, tiny and empty images, rows in either direction, rectangles
// inside, across, outside and inverted, extreme coordinates, every flag family.
// Images live in blocks of exactly their size, so that the sanitizer pass sees any
// read or write past a row, an image or a colour table. Results are checked where
// the outcome is fixed for the whole family of inputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "dib/dib_alloc.h"
#include "dib/dib_copy.h"
#include "dib/dib_fade.h"
#include "dib/dib_fill.h"
#include "dib/dib_flags.h"
#include "dib/dib_flip.h"
#include "dib/dib_layout.h"
#include "dib/dib_pixel_access.h"
#include "dib/dib_rect.h"
#include "dib/format_text.h"
#include "dib/pixel_types.h"
#include "dib/quantizer.h"
#include "dib/scale.h"
#include "tests/dib/dib_test_image.h"

namespace {

const QVPIXELTYPE kImageTypes[] = {QVPIXELTYPE_MONO,     QVPIXELTYPE_GRAY1,  QVPIXELTYPE_GRAY2,     QVPIXELTYPE_GRAY4,
                                   QVPIXELTYPE_GRAY8,    QVPIXELTYPE_GRAY16, QVPIXELTYPE_GRAYFLOAT, QVPIXELTYPE_PAL4,
                                   QVPIXELTYPE_PAL8,     QVPIXELTYPE_RGB555, QVPIXELTYPE_RGB565,    QVPIXELTYPE_RGB24,
                                   QVPIXELTYPE_RGB32,    QVPIXELTYPE_RGBA32, QVPIXELTYPE_RGB101010, QVPIXELTYPE_RGBA64,
                                   QVPIXELTYPE_RGBAFLOAT};
const QVPIXELTYPE kYuvTypes[] = {QVPIXELTYPE_UYVY, QVPIXELTYPE_YUYV, QVPIXELTYPE_Y41B, QVPIXELTYPE_I420,
                                 QVPIXELTYPE_V210};

// A test DIB in the exact layout, with distinct colour-table entries for the palette
// types and every row byte from its place.
struct ExactDib : TestDib {
  ExactDib(QVPIXELTYPE type, INT w, INT h, int sign = 1) : TestDib(TestDib::Exact{}, type, w, h, sign) {
    BITMAPINFOHEADER* hdr = header();
    RGBQUAD* table = reinterpret_cast<RGBQUAD*>(block.data() + hdr->biSize);
    if (hdr->biCompression != BI_BITFIELDS)
      for (DWORD i = 0; i < hdr->biClrUsed; ++i) table[i] = RGBQUAD{(BYTE)(i * 7), (BYTE)(i * 13), (BYTE)(i * 29), 0};
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = (BYTE)(i * 37 + 11);
  }
};

struct Size {
  INT w, h;
};
// Widths of 4, 8 and 32 pixels leave no padding at the end of a row for any pixel type,
// so that the last pixel of the last row in memory ends the buffer.
const Size kSizes[] = {{1, 1}, {3, 2}, {5, 3}, {0, 0}, {4, 0}, {0, 3}, {9, 1}, {1, 7}, {4, 2}, {8, 3}, {32, 2}};

// Rectangles in whole pixels against an image of w x h.
std::vector<RECT> rectsFor(INT w, INT h) {
  return {
      {0, 0, w, h},
      {-5, -5, 3, 3},
      {w - 1, h - 1, w + 4, h + 4},
      {1, 0, w - 1, h},
      {-100, -100, -50, -50},
      {w, h, w + 3, h + 3},
      {2, 2, 1, 1},  // inverted
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
      {INT_MIN, 0, INT_MIN + 3, h},
      {INT_MAX - 3, 0, INT_MAX, h},
      {0, INT_MIN / 2, w, INT_MAX / 2},
  };
}

// The same rectangles in 2.14 units where they fit, plus fractional ones.
std::vector<RECT> subpixelRectsFor(INT w, INT h) {
  const LONG W = w * QV_ONE14, H = h * QV_ONE14;
  return {
      {0, 0, W, H},
      {8192, 8192, W - 4096, H - 100},
      {-81920, -81920, 40960, 40960},
      {W - 5000, H - 5000, W + 70000, H + 70000},
      {20480, 0, 28672, H},  // inside one column
      {W + 1, H + 1, W + QV_ONE14, H + QV_ONE14},
      {40960, 40960, 8192, 8192},  // inverted
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
      {INT_MAX - 20000, 0, INT_MAX, H},
      {INT_MIN, 0, INT_MIN + 20000, H},
  };
}

bool whollyInside(const RECT& r, INT w, INT h) { return r.left >= 0 && r.top >= 0 && r.right <= w && r.bottom <= h; }

}  // namespace

// Flip, swap, fade, fill and set over every type, size, row direction and rectangle.
TEST(DibExportSweep, InPlaceOperations) {
  const QVDIBPIXEL colour = {0.25f, 0.5f, 0.75f, 1.0f};
  for (QVPIXELTYPE type : kImageTypes)
    for (const Size& s : kSizes)
      for (int sign : {1, -1}) {
        ExactDib d(type, s.w, s.h, sign);
        std::vector<RECT> rects = rectsFor(s.w, s.h);
        for (size_t k = 0; k <= rects.size(); ++k) {
          const RECT* r = k == rects.size() ? nullptr : &rects[k];
          SCOPED_TRACE(::testing::Message()
                       << "type " << type << " " << s.w << "x" << s.h << " sign " << sign << " rect " << k);
          for (BOOL hz : {FALSE, TRUE})
            for (BOOL vt : {FALSE, TRUE}) {
              const HRESULT hr = QvDibFlip(d.header(), d.bits, r, d.stride, hz, vt);
              EXPECT_TRUE(hr == S_OK || hr == E_NOTIMPL) << std::hex << hr;
            }
          const HRESULT swap = QvDibSwapRB(d.header(), d.bits, r, d.stride);
          EXPECT_TRUE(swap == S_OK || swap == E_NOTIMPL) << std::hex << swap;
          for (FLOAT amount : {-0.5f, 0.0f, 0.3f, 1.0f, 7.0f})
            for (BOOL keep : {FALSE, TRUE}) {
              const HRESULT hr = QvDibFadeToColor(d.header(), d.bits, r, d.stride, &colour, amount, keep, 3);
              EXPECT_EQ(hr, (type == QVPIXELTYPE_RGB32 || type == QVPIXELTYPE_RGBA32 || type == QVPIXELTYPE_RGBAFLOAT)
                                ? S_OK
                                : E_NOTIMPL);
            }
          for (DWORD flags : {0u, 3u, 4u, 0x13u, 0xFu})
            EXPECT_EQ(S_OK, QvDibFillRect(d.header(), d.bits, r, d.stride, &colour, flags));
          EXPECT_EQ(S_OK, QvDibSet(d.header(), d.bits, r, d.stride, 1.5f, -0.5f, 0.5f, 2.0f, 4));
        }
        // The same with 2.14 rectangles.
        std::vector<RECT> sub = subpixelRectsFor(s.w, s.h);
        for (size_t k = 0; k < sub.size(); ++k) {
          SCOPED_TRACE(::testing::Message()
                       << "type " << type << " " << s.w << "x" << s.h << " sign " << sign << " 2.14 rect " << k);
          const HRESULT fade =
              QvDibFadeToColor(d.header(), d.bits, &sub[k], d.stride, &colour, 0.6f, FALSE, QVDIB_SUBPIXEL | 3);
          EXPECT_EQ(fade, (type == QVPIXELTYPE_RGB32 || type == QVPIXELTYPE_RGBA32 || type == QVPIXELTYPE_RGBAFLOAT)
                              ? S_OK
                              : E_NOTIMPL);
          EXPECT_EQ(S_OK, QvDibFillRect(d.header(), d.bits, &sub[k], d.stride, &colour, QVDIB_SUBPIXEL | 3));
        }
      }
}

// A fade over a whole wide image: the 2.14 bounds of an image wider than 131071
// pixels do not fit 32 bits, yet every pixel of the rectangle is faded.
TEST(DibExportSweep, FadeOverAVeryWideImage) {
  const INT w = 140000;
  for (QVPIXELTYPE type : {28u, 32u}) {
    ExactDib d(type, w, 1);
    std::fill(d.rows.begin(), d.rows.end(), 0);
    const QVDIBPIXEL white = {1.0f, 1.0f, 1.0f, 1.0f};
    const RECT whole = {0, 0, w, 1}, tail = {w - 2, 0, w, 1};
    for (const RECT* r : {(const RECT*)nullptr, &whole, &tail}) {
      std::fill(d.rows.begin(), d.rows.end(), 0);
      ASSERT_EQ(S_OK, QvDibFadeToColor(d.header(), d.bits, r, d.stride, &white, 1.0f, FALSE, 3));
      // The last pixel is always inside the rectangle (byte 3 is non-zero in white
      // of either type).
      EXPECT_NE(0, d.rows[d.rows.size() - 1]) << type;
      if (r != &tail) {
        EXPECT_NE(0, d.rows[3]) << type;
      }
    }
  }
}

// Single-pixel access at, inside and past every corner.
TEST(DibExportSweep, SinglePixels) {
  for (QVPIXELTYPE type : kImageTypes)
    for (const Size& s : kSizes)
      for (int sign : {1, -1}) {
        ExactDib d(type, s.w, s.h, sign);
        const INT xs[] = {INT_MIN, -1, 0, s.w - 1, s.w, INT_MAX};
        const INT ys[] = {INT_MIN, -1, 0, s.h - 1, s.h, INT_MAX};
        for (INT x : xs)
          for (INT y : ys) {
            const bool in = x >= 0 && x < s.w && y >= 0 && y < s.h;
            QVDIBPIXEL16 v = 0x1234567890ABCDEFull;
            EXPECT_EQ(in ? S_OK : E_INVALIDARG, QvDibSetPixel(d.header(), d.bits, d.stride, x, y, &v))
                << type << " " << x << "," << y;
            EXPECT_EQ(in ? S_OK : E_INVALIDARG, QvDibGetPixel(d.header(), d.bits, d.stride, x, y, &v))
                << type << " " << x << "," << y;
          }
      }
  for (QVPIXELTYPE type : kYuvTypes) {
    ExactDib d(type, 4, 2);
    QVDIBPIXEL16 v = 0;
    EXPECT_EQ(E_NOTIMPL, QvDibGetPixel(d.header(), d.bits, d.stride, 0, 0, &v));
    EXPECT_EQ(E_NOTIMPL, QvDibSetPixel(d.header(), d.bits, d.stride, 0, 0, &v));
    const QVDIBPIXEL c = {0, 0, 0, 1};
    EXPECT_EQ(E_NOTIMPL, QvDibFillRect(d.header(), d.bits, nullptr, d.stride, &c, 0));
    EXPECT_EQ(E_NOTIMPL, QvDibFadeToColor(d.header(), d.bits, nullptr, d.stride, &c, 1.0f, FALSE, 0));
    EXPECT_EQ(E_NOTIMPL, QvDibFlip(d.header(), d.bits, nullptr, d.stride, FALSE, TRUE));
    EXPECT_EQ(E_NOTIMPL, QvDibSwapRB(d.header(), d.bits, nullptr, d.stride));
  }
}

// Copies between every pair of image types, from and to tiny and empty images,
// with the rectangles and the flags of every path.
TEST(DibExportSweep, CopyEveryPair) {
  const DWORD flagSets[] = {
      0,
      4,
      0x13,
      QVDIB_BICUBIC | 3,
      QVDIB_MINIFY | 3,
      QVDIB_EDGEMASK | (2u << QVDIB_EDGEWIDTHSHIFT) | 3,
      QVDIB_NOEDGEBLEND | QVDIB_BICUBIC | QVDIB_MINIFY | 4,
  };
  const Size sizes[][2] = {{{5, 3}, {3, 2}},  {{1, 1}, {4, 4}}, {{3, 2}, {0, 0}}, {{0, 0}, {2, 2}},
                           {{8, 2}, {32, 3}}, {{4, 3}, {4, 3}}, {{9, 7}, {4, 2}}};
  for (QVPIXELTYPE dt : kImageTypes)
    for (QVPIXELTYPE st : kImageTypes)
      for (const auto& sz : sizes) {
        ExactDib dst(dt, sz[0].w, sz[0].h, -1);
        ExactDib src(st, sz[1].w, sz[1].h, 1);
        const RECT dRects[] = {{0, 0, sz[0].w, sz[0].h}, {-2, 1, sz[0].w + 3, sz[0].h + 1}, {-9, -9, -1, -1}};
        const RECT sRects[] = {{0, 0, sz[1].w, sz[1].h}, {1, -1, sz[1].w + 2, sz[1].h}};
        for (DWORD flags : flagSets) {
          SCOPED_TRACE(::testing::Message() << dt << " <- " << st << " " << sz[0].w << "x" << sz[0].h << " <- "
                                            << sz[1].w << "x" << sz[1].h << " flags " << std::hex << flags);
          for (int dk = -1; dk < 3; ++dk)
            for (int sk = -1; sk < 2; ++sk) {
              const HRESULT hr =
                  QvDibCopy(dst.header(), dst.bits, dk < 0 ? nullptr : &dRects[dk], dst.stride, src.header(), src.bits,
                            sk < 0 ? nullptr : &sRects[sk], src.stride, flags, 0.0, 1.0);
              EXPECT_TRUE(hr == S_OK || hr == (HRESULT)0x8004E000) << std::hex << hr;
            }
          // The same pair with 2.14 rectangles that carry fractions.
          const LONG W = sz[0].w * QV_ONE14, H = sz[0].h * QV_ONE14;
          const RECT d14[] = {
              {8192, 4096, W - 8192, H - 1}, {-30000, -30000, W + 30000, H + 30000}, {W + 5, 0, W + 9000, H}};
          const RECT s14 = {100, 100, sz[1].w * QV_ONE14 - 100, sz[1].h * QV_ONE14 + 5000};
          for (const RECT& r : d14)
            for (const RECT* sr : {(const RECT*)nullptr, &s14}) {
              const HRESULT hr = QvDibCopy(dst.header(), dst.bits, &r, dst.stride, src.header(), src.bits, sr,
                                           src.stride, flags | QVDIB_SUBPIXEL, 2.2, 0.0);
              EXPECT_TRUE(hr == S_OK || hr == (HRESULT)0x8004E000) << std::hex << hr;
            }
        }
      }
}

// Rectangle preparation with extreme and inverted rectangles.
TEST(DibExportSweep, PrepareRects) {
  ExactDib dst(QVPIXELTYPE_RGB32, 5, 3), src(QVPIXELTYPE_RGB32, 3, 2);
  std::vector<RECT> rects = rectsFor(5, 3);
  for (size_t i = 0; i <= rects.size(); ++i)
    for (size_t j = 0; j <= rects.size(); ++j) {
      RECT dOut, sOut, margins;
      QvDibPrepareRects(dst.header(), &dOut, i == rects.size() ? nullptr : &rects[i], src.header(), &sOut,
                        j == rects.size() ? nullptr : &rects[j], &margins);
      // Whatever comes out lies within its image.
      EXPECT_TRUE(whollyInside(dOut, 5, 3)) << i << "," << j;
      EXPECT_TRUE(whollyInside(sOut, 3, 2)) << i << "," << j;
    }
}

// The text functions with capacities 0 and 1 and null buffers, sized exactly.
TEST(DibExportSweep, TextCapacities) {
  const DWORD codes[] = {BI_RGB, BI_BITFIELDS, 1, 0x59565955u, 0x42445651u, 0xFFFFFFFFu};
  for (DWORD code : codes)
    for (INT cap : {0, 1, 2, 4, 16}) {
      std::vector<WCHAR> buf(cap < 5 ? 5 : (size_t)cap, u'#');
      EXPECT_EQ(S_OK, QvVideo_GetFormatText(code, buf.data(), cap));
      EXPECT_EQ(S_OK, QvVideo_GetFormatText(code, nullptr, cap));
    }
  BITMAPINFOHEADER h{};
  h.biWidth = INT_MIN;
  h.biHeight = INT_MAX;
  h.biBitCount = 65535;
  for (DWORD cap : {0u, 1u, 2u, 8u, 40u}) {
    std::vector<WCHAR> buf(cap ? cap : 1, u'#');
    EXPECT_EQ(S_OK, QvVideo_GetAttribsText(&h, cap ? buf.data() : nullptr, cap));
    EXPECT_EQ(S_OK, QvVideo_GetAttribsTextEx(&h, 0, buf.data(), cap));
    if (cap) {
      EXPECT_NE(buf.begin() + cap, std::find(buf.begin(), buf.begin() + cap, WCHAR(0))) << cap;
    } else {
      EXPECT_EQ(u'#', buf[0]);
    }
  }
}

// Allocation at the edges of what a header can describe: failures leave no block.
TEST(DibExportSweep, AllocationLimits) {
  const struct {
    QVPIXELTYPE type;
    INT w, h;
    bool ok;
  } cases[] = {
      {QVPIXELTYPE_RGB32, 0, 0, true},
      {QVPIXELTYPE_RGB32, 1, 1, true},
      {QVPIXELTYPE_MONO, INT_MAX, 0, true},
      {QVPIXELTYPE_RGBAFLOAT, 0x7FFFFFF, 3, false},  // 6 GiB of rows
      {QVPIXELTYPE_RGB32, 65536, 16384, false},      // exactly 4 GiB
      {QVPIXELTYPE_RGB32, -1, 1, false},
      {QVPIXELTYPE_RGB32, 1, -1, false},
      {QVPIXELTYPE_RGB32, INT_MIN, INT_MIN, false},
      {QVPIXELTYPE_UYVY, INT_MAX, 1, false},
      {QVPIXELTYPE_I420, 100000, 100000, false},
      {QVPIXELTYPE_V210, 1, 1, true},
      {QVPIXELTYPE_Y41B, 1, 1, true},
      {0, 1, 1, false},
      {33, 1, 1, false},
  };
  for (const auto& c : cases) {
    void* dib = reinterpret_cast<void*>(1);
    const HRESULT hr = QvDibAlloc(&dib, c.type, c.w, c.h, nullptr, 0, 1, 0);
    EXPECT_EQ(c.ok, hr == S_OK) << c.type << " " << c.w << "x" << c.h << " " << std::hex << hr;
    if (hr == S_OK) {
      ASSERT_NE(nullptr, dib);
      EXPECT_EQ(S_OK, QvDibFree(dib, 0));
    } else {
      EXPECT_EQ(nullptr, dib);
    }
  }
  // Colour counts around the 256 entries a table can hold.
  std::vector<RGBQUAD> colours(300);
  for (INT count : {-5, 0, 1, 255, 256, 257, INT_MAX}) {
    void* dib = nullptr;
    const HRESULT hr = QvDibAlloc(&dib, QVPIXELTYPE_PAL8, 2, 2, colours.data(), count, 0, 0);
    if (hr == S_OK) {
      EXPECT_LE(reinterpret_cast<BITMAPINFOHEADER*>(dib)->biClrUsed, 256u) << count;
      QvDibFree(dib, 0);
    } else {
      EXPECT_EQ(nullptr, dib);
    }
  }
}

// A quantizer from every kind of header: palette types make one, others fail cleanly.
TEST(DibExportSweep, QuantizerFromAnyHeader) {
  for (QVPIXELTYPE type : kImageTypes) {
    ExactDib d(type, 2, 2);
    QVCOLORQUANTIZER* map = nullptr;
    const HRESULT hr = QvDibCreateColorQuantizer(&map, d.header());
    if (SUCCEEDED(hr)) {
      EXPECT_NE(nullptr, map) << type;
      QvDibFreeColorQuantizer(map);
    } else {
      EXPECT_EQ(nullptr, map) << type;
    }
  }
}

// The four scaler entries on raw buffers of exactly the stated size, rows in
// either direction, with whole-pixel and 2.14 rectangles inside, across, outside
// and at the ends of the coordinate range.
TEST(DibExportSweep, ScalerEntries) {
  typedef HRESULT (*Scaler)(void*, const SIZE*, int, const RECT*, const void*, const SIZE*, int, const RECT*, int, BOOL,
                            BOOL);
  const Scaler whole[] = {QvDibScale_Bilinear, QvDibScale_BiCubic};
  const Scaler sub[] = {QvDibScale_BilinearSubPixel, QvDibScale_BiCubicSubPixel};
  const SIZE sizes[][2] = {{{5, 3}, {3, 2}}, {{1, 1}, {7, 5}}, {{4, 4}, {1, 1}},
                           {{0, 0}, {2, 2}}, {{3, 3}, {0, 0}}, {{2, 9}, {9, 2}}};
  for (int bpp : {4, 16})
    for (const auto& sz : sizes)
      for (int sign : {1, -1}) {
        std::vector<BYTE> d((size_t)sz[0].cx * sz[0].cy * bpp), s((size_t)sz[1].cx * sz[1].cy * bpp);
        for (size_t i = 0; i < s.size(); ++i) s[i] = (BYTE)(i * 29);
        if (bpp == 16)
          for (size_t i = 0; i + 4 <= s.size(); i += 4) {
            const FLOAT v = (FLOAT)(i % 7) / 6.0f;
            std::memcpy(&s[i], &v, 4);
          }
        const int dStride = sign * sz[0].cx * bpp, sStride = sign * sz[1].cx * bpp;
        BYTE* dTop = d.empty() ? nullptr : (sign > 0 ? d.data() : d.data() + d.size() + dStride);
        const BYTE* sTop = s.empty() ? nullptr : (sign > 0 ? s.data() : s.data() + s.size() + sStride);
        const std::vector<RECT> dRects = rectsFor(sz[0].cx, sz[0].cy), sRects = rectsFor(sz[1].cx, sz[1].cy);
        const std::vector<RECT> d14 = subpixelRectsFor(sz[0].cx, sz[0].cy), s14 = subpixelRectsFor(sz[1].cx, sz[1].cy);
        for (BOOL minify : {FALSE, TRUE})
          for (BOOL noBlend : {FALSE, TRUE})
            for (int f = 0; f < 2; ++f) {
              SCOPED_TRACE(::testing::Message() << "bpp " << bpp << " " << sz[0].cx << "x" << sz[0].cy << " <- "
                                                << sz[1].cx << "x" << sz[1].cy << " sign " << sign << " minify "
                                                << minify << " noBlend " << noBlend << " scaler " << f);
              for (size_t i = 0; i <= dRects.size(); ++i)
                for (size_t j = 0; j <= sRects.size(); j += 2) {
                  const RECT* dr = i == dRects.size() ? nullptr : &dRects[i];
                  const RECT* sr = j >= sRects.size() ? nullptr : &sRects[j];
                  EXPECT_EQ(S_OK, whole[f](dTop, &sz[0], dStride, dr, sTop, &sz[1], sStride, sr, bpp, minify, noBlend))
                      << i << "," << j;
                }
              for (size_t i = 0; i <= d14.size(); ++i)
                for (size_t j = 0; j <= s14.size(); j += 3) {
                  const RECT* dr = i == d14.size() ? nullptr : &d14[i];
                  const RECT* sr = j >= s14.size() ? nullptr : &s14[j];
                  EXPECT_EQ(S_OK, sub[f](dTop, &sz[0], dStride, dr, sTop, &sz[1], sStride, sr, bpp, minify, noBlend))
                      << i << "," << j;
                }
            }
        // The sweep reaches the kernels: a picture was drawn.
        if (!d.empty() && !s.empty()) {
          EXPECT_NE(d.end(), std::find_if(d.begin(), d.end(), [](BYTE b) { return b != 0; }));
        }
      }
}

// Images wider or taller than 131071 pixels: their whole-image 2.14 rectangles do
// not fit 32 bits. Copying, scaling and filling them still works on what fits.
TEST(DibExportSweep, ImagesBeyondTheFixedPointRange) {
  const INT n = 140000;
  for (QVPIXELTYPE type : {28u, 32u})
    for (int tall = 0; tall < 2; ++tall) {
      const INT w = tall ? 1 : n, h = tall ? n : 1;
      ExactDib dst(type, w, h, 1), src(type, w, h, -1);
      const QVDIBPIXEL c = {0.5f, 0.5f, 0.5f, 1.0f};
      for (DWORD flags : {0u, 3u, QVDIB_SUBPIXEL | 3, QVDIB_SUBPIXEL | QVDIB_BICUBIC | 3, QVDIB_MINIFY | 3}) {
        SCOPED_TRACE(::testing::Message() << "type " << type << " " << w << "x" << h << " flags " << std::hex << flags);
        const RECT half = {0, 0, tall ? 1 : n / 2, tall ? n / 2 : 1};
        EXPECT_EQ(S_OK, QvDibCopy(dst.header(), dst.bits, nullptr, dst.stride, src.header(), src.bits, nullptr,
                                  src.stride, flags, 0.0, 0.0));
        if (!(flags & QVDIB_SUBPIXEL)) {
          EXPECT_EQ(S_OK, QvDibCopy(dst.header(), dst.bits, &half, dst.stride, src.header(), src.bits, nullptr,
                                    src.stride, flags, 0.0, 0.0));
        }
        EXPECT_EQ(S_OK, QvDibFillRect(dst.header(), dst.bits, nullptr, dst.stride, &c, flags));
        EXPECT_EQ(S_OK, QvDibFadeToColor(dst.header(), dst.bits, nullptr, dst.stride, &c, 0.5f, FALSE, flags));
      }
      const SIZE size = {w, h};
      const int bpp = type == QVPIXELTYPE_RGBAFLOAT ? 16 : 4;
      BYTE* dTop = dst.bits + (ptrdiff_t)(h - 1) * dst.stride;
      const BYTE* sTop = src.bits + (ptrdiff_t)(h - 1) * src.stride;
      const RECT tail = {w - 3, h - 3, w, h};
      for (const RECT* r : {(const RECT*)nullptr, &tail}) {
        EXPECT_EQ(S_OK, QvDibScale_Bilinear(dTop, &size, -dst.stride, r, sTop, &size, -src.stride, nullptr, bpp, FALSE,
                                            FALSE));
        EXPECT_EQ(S_OK,
                  QvDibScale_BiCubic(dTop, &size, -dst.stride, r, sTop, &size, -src.stride, nullptr, bpp, TRUE, FALSE));
      }
      EXPECT_EQ(S_OK, QvDibScale_BilinearSubPixel(dTop, &size, -dst.stride, nullptr, sTop, &size, -src.stride, nullptr,
                                                  bpp, FALSE, FALSE));
    }
}

// Palette images whose colour table is shorter (or longer) than their index range, as
// a header with biClrUsed below 2^bits describes: an index past the table reads as
// black, an index inside it as its entry, and nothing reads past the table.
TEST(DibExportSweep, ShortAndLongColourTables) {
  for (QVPIXELTYPE type : {23u, 24u})
    for (DWORD used : {1u, 2u, 5u, 16u, 300u}) {
      const DWORD bits = type == QVPIXELTYPE_PAL4 ? 4 : 8;
      const INT w = 6, h = 3;
      std::vector<BYTE> head(40 + 4 * used);
      BITMAPINFOHEADER* hdr = reinterpret_cast<BITMAPINFOHEADER*>(head.data());
      hdr->biSize = 40;
      hdr->biWidth = w;
      hdr->biHeight = h;
      hdr->biPlanes = 1;
      hdr->biBitCount = (WORD)bits;
      hdr->biCompression = BI_RGB;
      hdr->biClrUsed = used;
      RGBQUAD* table = reinterpret_cast<RGBQUAD*>(head.data() + 40);
      for (DWORD i = 0; i < used; ++i)
        table[i] = RGBQUAD{(BYTE)(i * 50 + 10), (BYTE)(i * 90 + 20), (BYTE)(i * 130 + 30), 0};
      const LONG stride = (LONG)QvDibStride(hdr, 0);
      std::vector<BYTE> rows((size_t)stride * h, 0xFF);  // index 15 or 255 everywhere
      SCOPED_TRACE(::testing::Message() << "type " << type << " biClrUsed " << used);
      const DWORD last = (1u << bits) - 1;
      const RGBQUAD lastColour = last < used ? table[last] : RGBQUAD{0, 0, 0, 0};

      QVDIBPIXEL16 v = 0;
      ASSERT_EQ(S_OK, QvDibGetPixel(hdr, rows.data(), stride, 5, 2, &v));
      const QVDIBPIXEL16 want = (QVDIBPIXEL16)lastColour.rgbBlue << 8 | (QVDIBPIXEL16)lastColour.rgbGreen << 24 |
                                (QVDIBPIXEL16)lastColour.rgbRed << 40 | 0xFFFFull << 48;
      EXPECT_EQ(want, v);
      rows[0] = 0;  // index 0 (and 15 beside it for 4 bits) in the bottom row
      ASSERT_EQ(S_OK, QvDibGetPixel(hdr, rows.data(), stride, 0, h - 1, &v));
      EXPECT_EQ((QVDIBPIXEL16)table[0].rgbBlue << 8 | (QVDIBPIXEL16)table[0].rgbGreen << 24 |
                    (QVDIBPIXEL16)table[0].rgbRed << 40 | 0xFFFFull << 48,
                v);

      // Out of the palette image into 32-bit BGRA, by every path.
      for (DWORD flags : {0u, 3u, 4u, QVDIB_EDGEMASK | 3, QVDIB_SUBPIXEL | 3}) {
        std::fill(rows.begin(), rows.end(), 0xFF);
        ExactDib o(QVPIXELTYPE_RGB32, w, h);
        const RECT r14 = {0, 0, w * QV_ONE14 - 8192, h * QV_ONE14};
        ASSERT_EQ(S_OK, QvDibCopy(o.header(), o.bits, (flags & QVDIB_SUBPIXEL) ? &r14 : nullptr, o.stride, hdr,
                                  rows.data(), nullptr, stride, flags, 0.0, 0.0))
            << std::hex << flags;
        // The top left pixel lies inside every destination rectangle and is fully
        // covered; the sub-pixel path resamples at 16 bits and may be off by one.
        const BYTE* px = o.bits + (size_t)(h - 1) * o.stride;
        const int slack = (flags & QVDIB_SUBPIXEL) ? 1 : 0;
        EXPECT_NEAR(lastColour.rgbBlue, px[0], slack) << std::hex << flags;
        EXPECT_NEAR(lastColour.rgbGreen, px[1], slack) << std::hex << flags;
        EXPECT_NEAR(lastColour.rgbRed, px[2], slack) << std::hex << flags;
      }
      // Into the palette image, and palette to palette.
      for (QVPIXELTYPE other : {28u, 24u})
        for (DWORD flags : {0u, 3u, QVDIB_EDGEMASK | (1u << QVDIB_EDGEWIDTHSHIFT) | 3, QVDIB_SUBPIXEL | 3}) {
          ExactDib o(other, 4, 5);
          const RECT r14 = {8192, 8192, 40960, 49152};
          EXPECT_EQ(S_OK, QvDibCopy(hdr, rows.data(), (flags & QVDIB_SUBPIXEL) ? &r14 : nullptr, stride, o.header(),
                                    o.bits, nullptr, o.stride, flags, 0.0, 0.0));
        }
      const QVDIBPIXEL c = {0.2f, 0.4f, 0.6f, 1.0f};
      EXPECT_EQ(S_OK, QvDibFillRect(hdr, rows.data(), nullptr, stride, &c, 3));
      EXPECT_EQ(S_OK, QvDibSetPixel(hdr, rows.data(), stride, 0, 0, &v));
    }
}

// Headers with a negative width or height (top-down or malformed headers a host may
// hold): there are no pixels to reach, so no operation touches the buffer behind them.
TEST(DibExportSweep, NegativeDimensions) {
  const INT dims[][2] = {{-4, 3}, {4, -3}, {-4, -3}, {INT_MIN, 2}, {2, INT_MIN}};
  for (QVPIXELTYPE type : {20u, 24u, 27u, 28u, 32u})
    for (const auto& dim : dims) {
      ExactDib model(type, 4, 3);
      std::vector<BYTE> head = model.block;
      BITMAPINFOHEADER* hdr = reinterpret_cast<BITMAPINFOHEADER*>(head.data());
      hdr->biWidth = dim[0];
      hdr->biHeight = dim[1];
      // Room for nothing: any access through these bits is out of bounds.
      std::vector<BYTE> none(1, 0x5A);
      BYTE* bits = none.data();
      const LONG stride = 16;
      SCOPED_TRACE(::testing::Message() << "type " << type << " " << dim[0] << "x" << dim[1]);
      const RECT rects[] = {{0, 0, 4, 3}, {-4, -3, 0, 0}, {-4, -3, 4, 3}, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}};
      const QVDIBPIXEL c = {1, 1, 1, 1};
      for (int k = -1; k < 4; ++k) {
        const RECT* r = k < 0 ? nullptr : &rects[k];
        QvDibFlip(hdr, bits, r, stride, TRUE, TRUE);
        QvDibSwapRB(hdr, bits, r, stride);
        QvDibFadeToColor(hdr, bits, r, stride, &c, 1.0f, FALSE, 3);
        QvDibFadeToColor(hdr, bits, r, stride, &c, 1.0f, FALSE, QVDIB_SUBPIXEL | 3);
        QvDibFillRect(hdr, bits, r, stride, &c, 3);
        QvDibFillRect(hdr, bits, r, stride, &c, QVDIB_SUBPIXEL | 3);
        ExactDib other(type, 4, 3);
        for (DWORD flags : {0u, 3u, QVDIB_EDGEMASK | 3, QVDIB_SUBPIXEL | 3, QVDIB_BICUBIC | QVDIB_MINIFY | 3}) {
          QvDibCopy(hdr, bits, r, stride, other.header(), other.bits, nullptr, other.stride, flags, 0, 0);
          QvDibCopy(other.header(), other.bits, nullptr, other.stride, hdr, bits, r, stride, flags, 0, 0);
          QvDibCopy(other.header(), other.bits, r, other.stride, hdr, bits, nullptr, stride, flags, 0, 0);
        }
        RECT dOut, sOut, margins;
        QvDibPrepareRects(hdr, &dOut, r, other.header(), &sOut, nullptr, &margins);
        QvDibPrepareRects(other.header(), &dOut, nullptr, hdr, &sOut, r, &margins);
      }
      QVDIBPIXEL16 v = 0;
      for (INT x : {-1, 0, 1, 3})
        for (INT y : {-1, 0, 2}) {
          EXPECT_NE(S_OK, QvDibGetPixel(hdr, bits, stride, x, y, &v));
          EXPECT_NE(S_OK, QvDibSetPixel(hdr, bits, stride, x, y, &v));
        }
      EXPECT_EQ(0x5A, none[0]);
      // The scalers with such a size on either side.
      const SIZE size = {dim[0], dim[1]}, good = {4, 3};
      std::vector<BYTE> picture(4 * 3 * 16, 0x3C);
      for (int bpp : {4, 16})
        for (int k = -1; k < 4; ++k) {
          const RECT* r = k < 0 ? nullptr : &rects[k];
          for (BOOL minify : {FALSE, TRUE}) {
            QvDibScale_Bilinear(bits, &size, stride, r, picture.data(), &good, 4 * bpp, nullptr, bpp, minify, FALSE);
            QvDibScale_BiCubic(bits, &size, stride, r, picture.data(), &good, 4 * bpp, nullptr, bpp, minify, FALSE);
            QvDibScale_Bilinear(picture.data(), &good, 4 * bpp, nullptr, bits, &size, stride, r, bpp, minify, FALSE);
            QvDibScale_BiCubic(picture.data(), &good, 4 * bpp, nullptr, bits, &size, stride, r, bpp, minify, FALSE);
          }
        }
      EXPECT_EQ(0x5A, none[0]);
    }
}

// A copy within one DIB (a scroll): source and destination rectangles overlap.
TEST(DibExportSweep, CopyWithinOneImage) {
  for (QVPIXELTYPE type : {28u, 27u, 32u, 24u, 20u, 18u})
    for (DWORD flags : {0u, 3u, 4u, QVDIB_EDGEMASK | 3, QVDIB_EDGEMASK | (255u << QVDIB_EDGEWIDTHSHIFT) | 4}) {
      ExactDib d(type, 6, 4);
      const RECT whole = {0, 0, 6, 4}, right = {1, 0, 7, 4}, down = {0, 1, 6, 5};
      for (const RECT* dr : {&whole, &right, &down})
        EXPECT_EQ(S_OK, QvDibCopy(d.header(), d.bits, dr, d.stride, d.header(), d.bits, &whole, d.stride, flags, 0, 0))
            << type << " " << std::hex << flags;
    }
}

#include "dib/exchange.h"
#include "dib/gamma.h"

// Every pair the exchange selector accepts, at every quality, with the selected
// readers and writers run on buffers that end with the pixels they touch: a reader or
// writer touches its own pixels only.
TEST(DibExportSweep, ExchangeFunctionsTouchOnlyTheirPixels) {
  // A palette header of 256 entries for the palette writers' inverse map.
  ExactDib palette(QVPIXELTYPE_PAL8, 1, 1);
  QVCOLORQUANTIZER* map = nullptr;
  ASSERT_EQ(S_OK, QvDibCreateColorQuantizer(&map, palette.header()));
  RGBQUAD colours[256];
  for (int i = 0; i < 256; ++i) colours[i] = RGBQUAD{(BYTE)i, (BYTE)(255 - i), (BYTE)(i * 3), 0};
  auto bitsOf = [](QVPIXELTYPE t) { return QvGetPixelBitsPerChannel(t, nullptr); };
  for (QVPIXELTYPE dt : kImageTypes)
    for (QVPIXELTYPE st : kImageTypes)
      for (DWORD flags : {0u, 1u, 2u, 3u, 4u, 0x13u}) {
        SCOPED_TRACE(::testing::Message() << dt << " <- " << st << " flags " << flags);
        QVXCHG x;
        ASSERT_EQ(S_OK, QvXCHGGetFunctionPointers(dt, st, flags, &x, nullptr, 0.0, 0.0));
        x.pSrcColors = colours;
        x.pInverseMap = map;
        const DWORD sb = bitsOf(st), db = bitsOf(dt);
        // One pixel, the last of its buffer, at every bit position of a sub-byte type.
        for (DWORD pos = 0; pos < (sb < 8 ? 8 / sb : 1); ++pos) {
          std::vector<BYTE> one((pos * sb + sb + 7) / 8, 0xA5);
          x.pSrc = one.data() + (pos * sb) / 8;
          x.srcBit = (INT)((pos * sb) % 8);
          x.pfnRead(&x);
        }
        for (DWORD pos = 0; pos < (db < 8 ? 8 / db : 1); ++pos) {
          std::vector<BYTE> one((pos * db + db + 7) / 8, 0);
          x.pDst = one.data() + (pos * db) / 8;
          x.dstBit = (INT)((pos * db) % 8);
          x.pfnWrite(&x);
        }
        // Four pixels ending the buffer.
        for (DWORD pos = 0; pos < (sb < 8 ? 8 / sb : 1); ++pos) {
          std::vector<BYTE> four((pos * sb + 4 * sb + 7) / 8, 0x5A);
          x.pSrc = four.data() + (pos * sb) / 8;
          x.srcBit = (INT)((pos * sb) % 8);
          x.pfnRead4(&x);
        }
        for (DWORD pos = 0; pos < (db < 8 ? 8 / db : 1); ++pos) {
          std::vector<BYTE> four((pos * db + 4 * db + 7) / 8, 0);
          x.pDst = four.data() + (pos * db) / 8;
          x.dstBit = (INT)((pos * db) % 8);
          x.pfnWrite4(&x);
        }
        // Two by two pixels, the neighbours ending the buffer.
        const INT rowBytes = (INT)((2 * sb + 7) / 8);
        std::vector<BYTE> square((size_t)rowBytes * 2, 0x3C);
        for (INT pitch : {rowBytes, -rowBytes}) {
          x.pSrc = pitch > 0 ? square.data() : square.data() + rowBytes;
          x.srcBit = 0;
          x.srcPitch = pitch;
          x.fracX = 8192;
          x.fracY = 4096;
          if (x.pfnRead2x2) x.pfnRead2x2(&x);
          x.pSrc = pitch > 0 ? square.data() : square.data() + rowBytes;
          x.srcBit = 0;
          if (x.pfnReadBilinear) x.pfnReadBilinear(&x);
          x.pSrc = pitch > 0 ? square.data() : square.data() + rowBytes;
          x.srcBit = 0;
          if (x.pfnReadLinear) x.pfnReadLinear(&x);
        }
        QvGammaCurve_Free(&x.srcCurve);
        QvGammaCurve_Free(&x.dstCurve);
      }
  QvDibFreeColorQuantizer(map);
}

#include <limits>

// Float pixels that are not numbers, infinite or far outside 0 to 1, and gammas at
// and past their limits: converting, scaling, fading and filling stay within the images.
TEST(DibExportSweep, FloatExtremesAndGammas) {
  const FLOAT specials[] = {std::numeric_limits<FLOAT>::quiet_NaN(),
                            std::numeric_limits<FLOAT>::infinity(),
                            -std::numeric_limits<FLOAT>::infinity(),
                            1e30f,
                            -1e30f,
                            1e-40f,
                            1.0000001f,
                            -0.0f};
  const DOUBLE gammas[] = {
      0.0, 1.0, 0.1, 100.0, -1.0, std::numeric_limits<DOUBLE>::quiet_NaN(), std::numeric_limits<DOUBLE>::infinity()};
  for (QVPIXELTYPE st : {32u, 22u}) {
    ExactDib src(st, 4, 3);
    const size_t floats = src.rows.size() / 4;
    for (size_t i = 0; i < floats; ++i) {
      const FLOAT v = specials[i % (sizeof specials / sizeof *specials)];
      std::memcpy(&src.rows[4 * i], &v, 4);
    }
    for (QVPIXELTYPE dt : kImageTypes)
      for (DWORD flags : {0u, 3u, 4u, QVDIB_EDGEMASK | 3, QVDIB_BICUBIC | 3, QVDIB_MINIFY | 3})
        for (size_t g = 0; g < sizeof gammas / sizeof *gammas; ++g) {
          SCOPED_TRACE(::testing::Message() << dt << " <- " << st << " flags " << std::hex << flags << " gamma " << g);
          ExactDib dst(dt, 5, 2);
          const RECT d14 = {8192, 0, 5 * QV_ONE14 - 100, 2 * QV_ONE14};
          EXPECT_EQ(S_OK, QvDibCopy(dst.header(), dst.bits, nullptr, dst.stride, src.header(), src.bits, nullptr,
                                    src.stride, flags, gammas[g], gammas[(g + 3) % 7]));
          EXPECT_EQ(S_OK, QvDibCopy(dst.header(), dst.bits, &d14, dst.stride, src.header(), src.bits, nullptr,
                                    src.stride, flags | QVDIB_SUBPIXEL, gammas[g], gammas[(g + 1) % 7]));
          // And back into the float image.
          EXPECT_EQ(S_OK, QvDibCopy(src.header(), src.bits, nullptr, src.stride, dst.header(), dst.bits, nullptr,
                                    dst.stride, flags, gammas[(g + 2) % 7], gammas[g]));
          for (size_t i = 0; i < floats; ++i) {
            const FLOAT v = specials[i % (sizeof specials / sizeof *specials)];
            std::memcpy(&src.rows[4 * i], &v, 4);
          }
        }
  }
  // Fades and fills with such colours and amounts.
  for (QVPIXELTYPE t : {28u, 29u, 32u, 24u, 16u}) {
    ExactDib d(t, 5, 3);
    for (FLOAT v : specials) {
      const QVDIBPIXEL c = {v, v, v, v};
      QvDibFadeToColor(d.header(), d.bits, nullptr, d.stride, &c, v, FALSE, 3);
      QvDibFadeToColor(d.header(), d.bits, nullptr, d.stride, &c, 0.5f, TRUE, 3);
      EXPECT_EQ(S_OK, QvDibFillRect(d.header(), d.bits, nullptr, d.stride, &c, 4));
      EXPECT_EQ(S_OK, QvDibFillRect(d.header(), d.bits, nullptr, d.stride, &c, 0));
    }
  }
}

#include "platform/memory.h"

// The operations that take memory, each with the first, second, ... allocation of the
// call refused: every one answers success or the failure its interface names and
// keeps nothing allocated (the leak check of the sanitizer pass sees the rest).
TEST(DibExportSweep, MemoryExhaustion) {
  ExactDib pal(QVPIXELTYPE_PAL8, 6, 4), rgb(QVPIXELTYPE_RGB32, 5, 3), flt(QVPIXELTYPE_RGBAFLOAT, 4, 4),
      pal4(QVPIXELTYPE_PAL4, 3, 3);
  const QVDIBPIXEL c = {0.5f, 0.25f, 0.75f, 1.0f};
  const RECT d14 = {8192, 8192, 5 * QV_ONE14, 3 * QV_ONE14 - 1000};
  QVDIBPIXEL16 v = 0x8000800080008000ull;
  typedef HRESULT (*Call)(ExactDib&, ExactDib&, ExactDib&, ExactDib&, const QVDIBPIXEL&, const RECT&, QVDIBPIXEL16&);
  const struct {
    const char* name;
    Call call;
    HRESULT failure;  // the answer when memory runs out
  } calls[] = {
      {"alloc",
       [](ExactDib&, ExactDib&, ExactDib&, ExactDib&, const QVDIBPIXEL&, const RECT&, QVDIBPIXEL16&) {
         void* dib = nullptr;
         const HRESULT hr = QvDibAlloc(&dib, QVPIXELTYPE_PAL8, 7, 3, nullptr, 0, 1, 0);
         if (hr == S_OK)
           QvDibFree(dib, 0);
         else if (dib)
           return (HRESULT)E_FAIL;  // a failure leaves no DIB
         return hr;
       },
       E_OUTOFMEMORY},
      {"quantizer",
       [](ExactDib& p, ExactDib&, ExactDib&, ExactDib&, const QVDIBPIXEL&, const RECT&, QVDIBPIXEL16&) {
         QVCOLORQUANTIZER* map = nullptr;
         const HRESULT hr = QvDibCreateColorQuantizer(&map, p.header());
         QvDibFreeColorQuantizer(map);
         return hr;
       },
       E_OUTOFMEMORY},
      {"fill palette",
       [](ExactDib& p, ExactDib&, ExactDib&, ExactDib&, const QVDIBPIXEL& c, const RECT&, QVDIBPIXEL16&) {
         return QvDibFillRect(p.header(), p.bits, nullptr, p.stride, &c, 3);
       },
       E_OUTOFMEMORY},
      {"set pixel palette",
       [](ExactDib& p, ExactDib&, ExactDib&, ExactDib&, const QVDIBPIXEL&, const RECT&, QVDIBPIXEL16& v) {
         return QvDibSetPixel(p.header(), p.bits, p.stride, 1, 1, &v);
       },
       E_OUTOFMEMORY},
      {"copy to palette",
       [](ExactDib& p, ExactDib& r, ExactDib&, ExactDib&, const QVDIBPIXEL&, const RECT&, QVDIBPIXEL16&) {
         return QvDibCopy(p.header(), p.bits, nullptr, p.stride, r.header(), r.bits, nullptr, r.stride, 3, 0, 0);
       },
       QVDIB_E_CANNOTCOPY},
      {"copy feathered to 4-bit palette",
       [](ExactDib&, ExactDib& r, ExactDib&, ExactDib& p4, const QVDIBPIXEL&, const RECT&, QVDIBPIXEL16&) {
         return QvDibCopy(p4.header(), p4.bits, nullptr, p4.stride, r.header(), r.bits, nullptr, r.stride,
                          QVDIB_EDGEMASK | (1u << QVDIB_EDGEWIDTHSHIFT) | 4, 0, 0);
       },
       QVDIB_E_CANNOTCOPY},
      {"sub-pixel copy to palette",
       [](ExactDib& p, ExactDib&, ExactDib& f, ExactDib&, const QVDIBPIXEL&, const RECT& d14, QVDIBPIXEL16&) {
         return QvDibCopy(p.header(), p.bits, &d14, p.stride, f.header(), f.bits, nullptr, f.stride, QVDIB_SUBPIXEL | 4,
                          0, 1.5);
       },
       S_OK},
      {"float copies with gamma",
       [](ExactDib&, ExactDib& r, ExactDib& f, ExactDib&, const QVDIBPIXEL&, const RECT& d14, QVDIBPIXEL16&) {
         HRESULT hr =
             QvDibCopy(r.header(), r.bits, nullptr, r.stride, f.header(), f.bits, nullptr, f.stride, 4, 1.0, 2.0);
         if (hr != S_OK) return hr;
         hr = QvDibCopy(f.header(), f.bits, nullptr, f.stride, r.header(), r.bits, nullptr, r.stride, 3, 2.0, 1.0);
         if (hr != S_OK) return hr;
         return QvDibCopy(r.header(), r.bits, &d14, r.stride, f.header(), f.bits, nullptr, f.stride, QVDIB_SUBPIXEL | 3,
                          0.7, 3.0);
       },
       S_OK},
  };
  for (const auto& call : calls)
    for (long allowed = 0; allowed < 8; ++allowed) {
      platform::failGlobalAllocAfter(allowed);
      const HRESULT hr = call.call(pal, rgb, flt, pal4, c, d14, v);
      platform::failGlobalAllocAfter(-1);
      EXPECT_TRUE(hr == S_OK || hr == call.failure)
          << call.name << " with " << allowed << " allocations: " << std::hex << hr;
    }
}

// The scalers' row kernels (the SIMD forms included) over every width from 1 to 24
// against sources of every width from 1 to 24, rows packed without padding in
// buffers that end with the last pixel.
TEST(DibExportSweep, ScalerRowKernelsAtEveryWidth) {
  for (int bpp : {4, 16})
    for (LONG dw = 1; dw <= 24; ++dw)
      for (LONG sw = 1; sw <= 24; ++sw) {
        const SIZE ds = {dw, 3}, ss = {sw, 2};
        std::vector<BYTE> d((size_t)dw * 3 * bpp), s((size_t)sw * 2 * bpp);
        for (size_t i = 0; i < s.size(); ++i) s[i] = (BYTE)(i * 13 + 1);
        if (bpp == 16)
          for (size_t i = 0; i + 4 <= s.size(); i += 4) {
            const FLOAT f = (FLOAT)(i % 9) / 8.0f;
            std::memcpy(&s[i], &f, 4);
          }
        const RECT d14 = {1000, 2000, dw * QV_ONE14 - 3000, 3 * QV_ONE14 - 500};
        for (BOOL minify : {FALSE, TRUE}) {
          QvDibScale_Bilinear(d.data(), &ds, dw * bpp, nullptr, s.data(), &ss, sw * bpp, nullptr, bpp, minify, FALSE);
          QvDibScale_BilinearSubPixel(d.data(), &ds, dw * bpp, &d14, s.data(), &ss, sw * bpp, nullptr, bpp, minify,
                                      TRUE);
          QvDibScale_BiCubic(d.data(), &ds, dw * bpp, nullptr, s.data(), &ss, sw * bpp, nullptr, bpp, minify, FALSE);
          QvDibScale_BiCubicSubPixel(d.data(), &ds, dw * bpp, &d14, s.data(), &ss, sw * bpp, nullptr, bpp, minify,
                                     FALSE);
        }
      }
}

// A strong reduction of a very wide or tall image by the generic drivers: the source
// step between two destination pixels is beyond 32 bits in 2.14, yet every sample is
// taken from inside the source.
TEST(DibExportSweep, GenericReductionOfAVeryLongRow) {
  const INT n = 140000;
  for (int tall = 0; tall < 2; ++tall)
    for (QVPIXELTYPE st : {28u, 24u, 20u})
      for (DWORD flags : {0u, 3u, QVDIB_EDGEMASK, QVDIB_EDGEMASK | 3, QVDIB_SUBPIXEL | 3, QVDIB_SUBPIXEL | 4}) {
        ExactDib src(st, tall ? 1 : n, tall ? n : 1);
        ExactDib dst(QVPIXELTYPE_RGB32, tall ? 1 : 2, tall ? 2 : 1);
        // The first and the last source pixel differ from all others.
        std::fill(src.rows.begin(), src.rows.end(), 0);
        SCOPED_TRACE(::testing::Message() << "type " << st << (tall ? " tall" : " wide") << " flags " << flags);
        const BYTE first[4] = {10, 20, 30, 255}, last[4] = {200, 150, 100, 255};
        if (st == 28) {
          // Image row 0 (the top) is the last row in memory.
          std::memcpy(tall ? &src.rows[src.rows.size() - 4] : &src.rows[0], first, 4);
          std::memcpy(tall ? &src.rows[0] : &src.rows[src.rows.size() - 4], last, 4);
        }
        // Sub-pixel copies take a destination rectangle with fractional edges.
        const RECT d14 = {100, 200, (tall ? 1 : 2) * QV_ONE14 - 300, (tall ? 2 : 1) * QV_ONE14 - 50};
        EXPECT_EQ(S_OK, QvDibCopy(dst.header(), dst.bits, (flags & QVDIB_SUBPIXEL) ? &d14 : nullptr, dst.stride,
                                  src.header(), src.bits, nullptr, src.stride, flags, 0, 0));
        // The generic drivers' first and last pixels take the source's first and last (at
        // quality 3 a 32-bit pair goes to the scaler instead).
        if (st == 28 && (flags & QVDIB_QUALITYMASK) < 3 && !(flags & QVDIB_SUBPIXEL)) {
          const BYTE* top = tall ? &dst.rows[dst.rows.size() - 4] : &dst.rows[0];
          const BYTE* end = tall ? &dst.rows[0] : &dst.rows[dst.rows.size() - 4];
          EXPECT_EQ(0, std::memcmp(top, first, 4));
          EXPECT_EQ(0, std::memcmp(end, last, 4));
        }
      }
}

// The widest feather over images far narrower than it, scaled and unscaled.
TEST(DibExportSweep, FeatherWiderThanTheImage) {
  for (QVPIXELTYPE dt : {28u, 24u, 19u, 32u, 25u})
    for (QVPIXELTYPE st : {28u, 32u, 23u, 17u})
      for (DWORD edges : {QVDIB_EDGELEFT, QVDIB_EDGERIGHT | QVDIB_EDGETOP, QVDIB_EDGEMASK})
        for (DWORD quality : {0u, 2u, 4u}) {
          const DWORD flags = edges | (255u << QVDIB_EDGEWIDTHSHIFT) | quality;
          ExactDib d(dt, 3, 2), same(st, 3, 2), other(st, 7, 1);
          const RECT partly = {-2, -1, 2, 2};
          EXPECT_EQ(S_OK, QvDibCopy(d.header(), d.bits, nullptr, d.stride, same.header(), same.bits, nullptr,
                                    same.stride, flags, 0, 0));
          EXPECT_EQ(S_OK, QvDibCopy(d.header(), d.bits, &partly, d.stride, other.header(), other.bits, nullptr,
                                    other.stride, flags, 0, 0));
          EXPECT_EQ(S_OK, QvDibCopy(d.header(), d.bits, nullptr, d.stride, other.header(), other.bits, &partly,
                                    other.stride, flags, 0, 0));
        }
}
