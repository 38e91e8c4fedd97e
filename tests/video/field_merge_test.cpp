// Field merges, lines and columns: which lines each field takes, pixels moved by their
// own size, layouts of one depth converted, and what is refused.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/dib/dib_test_image.h"
#include "video/field_merge.h"

namespace {

typedef HRESULT (*Merge)(const BITMAPINFOHEADER*, void*, LONG, const BITMAPINFOHEADER*, const void*, LONG, INT);

HRESULT merge(Merge fn, TestDib& dst, TestDib& src, INT field) {
  return fn(dst.header(), dst.bits, dst.stride, src.header(), src.bits, src.stride, field);
}

// The bytes of pixel x of picture row y.
std::vector<BYTE> pixelOf(TestDib& d, LONG x, LONG y) {
  const int bpp = d.header()->biBitCount;
  return {d.at(x, y), d.at(x, y) + bpp / 8};
}

}  // namespace

// Field 1 takes lines 0, 2, ...; field 0 lines 1, 3, ...; another value the bottom line
// and every second line above it. The other lines of the destination stay.
TEST(FieldMerge, LinesOfEachField) {
  struct Case {
    LONG height;
    INT field;
    std::vector<LONG> lines;
  } cases[] = {{4, 1, {0, 2}}, {4, 0, {1, 3}},     {5, 1, {0, 2, 4}}, {5, 0, {1, 3}},
               {4, 7, {1, 3}}, {5, -1, {0, 2, 4}}, {1, 1, {0}},       {1, 0, {}}};
  for (QVPIXELTYPE type : {QVPIXELTYPE_RGB32, QVPIXELTYPE_RGBAFLOAT, QVPIXELTYPE_RGB24, QVPIXELTYPE_GRAY16})
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << "type " << type << " height " << c.height << " field " << c.field);
      TestDib dst(type, 6, c.height, 1, 4), src(type, 6, c.height, -1);
      dst.pattern(1);
      src.paint(2);
      TestDib before = dst;
      ASSERT_EQ(merge(QvDibMergeFields, dst, src, c.field), S_OK);
      for (LONG y = 0; y < c.height; ++y) {
        const bool taken = std::find(c.lines.begin(), c.lines.end(), y) != c.lines.end();
        TestDib& want = taken ? src : before;
        EXPECT_EQ(0, std::memcmp(dst.row(y), want.row(y), 6 * dst.header()->biBitCount / 8)) << "line " << y;
        // The row's padding is never written.
        EXPECT_EQ(0, std::memcmp(dst.row(y) + 6 * dst.header()->biBitCount / 8,
                                 before.row(y) + 6 * dst.header()->biBitCount / 8, 4));
      }
    }
}

// A 1-bit DIB 10 pixels wide copies (10 x 1) / 8 = 1 byte a row: its last two pixels
// stay as they were.
TEST(FieldMerge, SubBytePixelsCopyWholeBytes) {
  TestDib dst(QVPIXELTYPE_MONO, 10, 2), src(QVPIXELTYPE_MONO, 10, 2);
  for (LONG y = 0; y < 2; ++y) {
    dst.row(y)[0] = dst.row(y)[1] = 0x00;
    src.row(y)[0] = src.row(y)[1] = 0xFF;
  }
  ASSERT_EQ(merge(QvDibMergeFields, dst, src, 1), S_OK);
  EXPECT_EQ(dst.row(0)[0], 0xFF);
  EXPECT_EQ(dst.row(0)[1], 0x00);
  EXPECT_EQ(dst.row(1)[0], 0x00);
}

// Columns counted from the right edge: field 1 of a 6-pixel-wide picture is columns 1,
// 3, 5, field 0 columns 0, 2, 4; of a 5-pixel-wide one field 1 is 0, 2, 4. Every pixel
// size moves by itself: the other columns, the row padding and whatever follows the
// last row stay.
TEST(FieldMerge, RotatedColumnsOfEverySize) {
  struct Case {
    LONG width;
    INT field;
    std::vector<LONG> columns;
  } cases[] = {{6, 1, {1, 3, 5}}, {6, 0, {0, 2, 4}}, {5, 1, {0, 2, 4}}, {5, 0, {1, 3}}, {6, 9, {0, 2, 4}}};
  for (QVPIXELTYPE type : {QVPIXELTYPE_RGB32, QVPIXELTYPE_RGBAFLOAT, QVPIXELTYPE_RGB24, QVPIXELTYPE_GRAY8,
                           QVPIXELTYPE_RGB565, QVPIXELTYPE_RGBA64, QVPIXELTYPE_GRAY16})
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << "type " << type << " width " << c.width << " field " << c.field);
      TestDib dst(type, c.width, 3, 1, 3), src(type, c.width, 3);
      dst.pattern(4);
      src.paint(5);
      TestDib before = dst;
      ASSERT_EQ(merge(QvDibMergeFieldsRotated, dst, src, c.field), S_OK);
      for (LONG y = 0; y < 3; ++y)
        for (LONG x = 0; x < c.width; ++x) {
          const bool taken = std::find(c.columns.begin(), c.columns.end(), x) != c.columns.end();
          EXPECT_EQ(pixelOf(dst, x, y), pixelOf(taken ? src : before, x, y)) << x << "," << y;
        }
      const size_t rowBytes = (size_t)c.width * dst.header()->biBitCount / 8;
      for (LONG y = 0; y < 3; ++y) EXPECT_EQ(0, std::memcmp(dst.row(y) + rowBytes, before.row(y) + rowBytes, 3));
      EXPECT_TRUE(std::equal(dst.block.end() - 16, dst.block.end(), before.block.end() - 16));
    }
  // Sub-byte pixels move by their bits: 4-bit grey, columns 1 and 3 of 4.
  TestDib dst(QVPIXELTYPE_GRAY4, 4, 1), src(QVPIXELTYPE_GRAY4, 4, 1);
  dst.row(0)[0] = 0x12;
  dst.row(0)[1] = 0x34;
  src.row(0)[0] = 0xAB;
  src.row(0)[1] = 0xCD;
  ASSERT_EQ(merge(QvDibMergeFieldsRotated, dst, src, 1), S_OK);
  EXPECT_EQ(dst.row(0)[0], 0x1B);
  EXPECT_EQ(dst.row(0)[1], 0x3D);
}

// Layouts of one depth are converted, not copied as raw bytes: 5-5-5 into 5-6-5 keeps
// each colour (pure red 0x7C00 becomes 0xF800; the engine widens five bits by a shift,
// so green's 31 becomes 62), and back, in both merges; a 32-bit and a 32-bit deep-RGBA
// DIB merge with their colours.
TEST(FieldMerge, LayoutsOfOneDepthAreConverted) {
  const WORD from555[] = {0x7C00, 0x03E0, 0x001F, 0x7FFF, 0x0000, 0x7C1F};
  const WORD to565[] = {0xF800, 0x07C0, 0x001F, 0xFFDF, 0x0000, 0xF81F};
  const WORD from565[] = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000, 0xF81F};
  const WORD to555[] = {0x7C00, 0x03E0, 0x001F, 0x7FFF, 0x0000, 0x7C1F};
  for (Merge fn : {QvDibMergeFields, QvDibMergeFieldsRotated})
    for (bool forward : {true, false}) {
      SCOPED_TRACE(::testing::Message() << (fn == QvDibMergeFields ? "lines" : "columns")
                                        << (forward ? " 555 to 565" : " 565 to 555"));
      TestDib a(QVPIXELTYPE_RGB555, 6, 2), b(QVPIXELTYPE_RGB565, 6, 2);
      TestDib& src = forward ? a : b;
      TestDib& dst = forward ? b : a;
      const WORD* in = forward ? from555 : from565;
      const WORD* out = forward ? to565 : to555;
      for (LONG y = 0; y < 2; ++y)
        for (LONG x = 0; x < 6; ++x) {
          std::memcpy(src.at(x, y), &in[x], 2);
          std::memset(dst.at(x, y), 0x55, 2);
        }
      ASSERT_EQ(merge(fn, dst, src, 1), S_OK);
      for (LONG y = 0; y < 2; ++y)
        for (LONG x = 0; x < 6; ++x) {
          WORD v;
          std::memcpy(&v, dst.at(x, y), 2);
          const bool taken = fn == QvDibMergeFields ? y == 0 : (x & 1) == 1;
          EXPECT_EQ(v, taken ? out[x] : 0x5555) << x << "," << y;
        }
    }
  TestDib rgb(QVPIXELTYPE_RGB32, 4, 2), deep(QVPIXELTYPE_RGBA32, 4, 2);
  rgb.paint(3);
  for (LONG x = 0; x < 4; ++x) rgb.at(x, 0)[3] = 255;
  ASSERT_EQ(merge(QvDibMergeFields, deep, rgb, 1), S_OK);
  for (LONG x = 0; x < 4; ++x) EXPECT_EQ(0, std::memcmp(deep.at(x, 0), rgb.at(x, 0), 3)) << x;
}

// Refusals, with nothing written: different pixel sizes, widths or heights; DIBs
// without a pixel size (no layout, or a YUV layout), which have no rows to merge; rows
// closer than their bytes.
TEST(FieldMerge, Refusals) {
  struct Case {
    const char* what;
    QVPIXELTYPE dstType, srcType;
    LONG dw, dh, sw, sh;
    HRESULT want;
  } cases[] = {
      {"24-bit and 32-bit", QVPIXELTYPE_RGB24, QVPIXELTYPE_RGB32, 4, 4, 4, 4, E_NOTIMPL},
      {"widths differ", QVPIXELTYPE_RGB32, QVPIXELTYPE_RGB32, 4, 4, 5, 4, E_NOTIMPL},
      {"heights differ", QVPIXELTYPE_RGBAFLOAT, QVPIXELTYPE_RGBAFLOAT, 4, 4, 4, 3, E_NOTIMPL},
      {"UYVY", QVPIXELTYPE_UYVY, QVPIXELTYPE_UYVY, 4, 4, 4, 4, E_NOTIMPL},
      {"I420 into RGB32", QVPIXELTYPE_RGB32, QVPIXELTYPE_I420, 4, 4, 4, 4, E_NOTIMPL},
  };
  for (Merge fn : {QvDibMergeFields, QvDibMergeFieldsRotated})
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      TestDib dst(c.dstType, c.dw, c.dh), src(c.srcType, c.sw, c.sh);
      dst.pattern(1);
      src.pattern(2);
      const std::vector<BYTE> before = dst.block;
      EXPECT_EQ(merge(fn, dst, src, 1), c.want);
      EXPECT_EQ(dst.block, before);
    }
  TestDib dst(QVPIXELTYPE_RGB32, 4, 4), src(QVPIXELTYPE_RGB32, 4, 4);
  const std::vector<BYTE> before = dst.block;
  EXPECT_EQ(QvDibMergeFields(dst.header(), dst.bits, 12, src.header(), src.bits, 16, 1), E_INVALIDARG);
  EXPECT_EQ(QvDibMergeFieldsRotated(dst.header(), dst.bits, 16, src.header(), src.bits, -15, 0), E_INVALIDARG);
  EXPECT_EQ(QvDibMergeFields(nullptr, dst.bits, 16, src.header(), src.bits, 16, 1), E_NOTIMPL);
  EXPECT_EQ(dst.block, before);
  // Grey into a palette DIB whose header names no colours: no inverse colour map, so no
  // conversion.
  TestDib pal(QVPIXELTYPE_PAL8, 4, 2), grey(QVPIXELTYPE_GRAY8, 4, 2);
  pal.header()->biClrUsed = 0;
  grey.paint(1);
  const std::vector<BYTE> palBefore = pal.block;
  EXPECT_EQ(merge(QvDibMergeFields, pal, grey, 1), E_INVALIDARG);
  EXPECT_EQ(pal.block, palBefore);
}
