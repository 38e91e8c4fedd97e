/*
 * Checks how numeric pixel type codes translate to and from bitmap headers, then the mask,
 * palette, bits-pointer and stride helpers beside them. The constant table kTypes drives a round
 * trip: a type yields compression, bit count and masks, makeHeader turns those into a header, and
 * the lookup must return the same type. Output variables are usually preset to wrong values, so a
 * call that forgets to write one is caught. The tests share no changing state, but a few reuse one
 * record or header across steps, so their statements depend on order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "dib/dib_layout.h"
#include "dib/pixel_types.h"

namespace {

// A header followed by room for masks or a colour table.
struct HeaderBlock {
  BITMAPINFOHEADER h{};
  // With a 40-byte header of 4-byte alignment, the masks begin at byte 40 without padding, so a
  // function given only &blk.h can read them just past the header.
  DWORD masks[3]{};
};

// Width, height and the fields not set here stay zero.
HeaderBlock makeHeader(DWORD compression, WORD bits, DWORD r = 0, DWORD g = 0, DWORD b = 0) {
  HeaderBlock blk;
  blk.h.biSize = 40;
  blk.h.biPlanes = 1;
  blk.h.biBitCount = bits;
  blk.h.biCompression = compression;
  blk.masks[0] = r;
  blk.masks[1] = g;
  blk.masks[2] = b;
  return blk;
}

struct TypeRow {
  QVPIXELTYPE type;
  DWORD compression;
  DWORD bits;
  // The order is blue, green, red, alpha; grayscale and 1-bit types put their width in the last
  // slot. The sum need not equal bits: type 23 has 4-bit pixels but 8 + 8 + 8 for the colours of
  // its table.
  BYTE channels[4];
};

const TypeRow kTypes[] = {
    {16, BI_RGB, 1, {0, 0, 0, 1}},       {17, BI_QVGS, 1, {0, 0, 0, 1}},       {18, BI_QVGS, 2, {0, 0, 0, 2}},
    {19, BI_QVGS, 4, {0, 0, 0, 4}},      {20, BI_QVGS, 8, {0, 0, 0, 8}},       {21, BI_QVGS, 16, {0, 0, 0, 16}},
    {22, BI_QVGS, 32, {0, 0, 0, 32}},    {23, BI_RGB, 4, {8, 8, 8, 0}},        {24, BI_RGB, 8, {8, 8, 8, 0}},
    {25, BI_RGB, 16, {5, 5, 5, 1}},      {26, BI_BITFIELDS, 16, {5, 6, 5, 0}}, {27, BI_RGB, 24, {8, 8, 8, 0}},
    {28, BI_RGB, 32, {8, 8, 8, 8}},      {29, BI_QVDB, 32, {8, 8, 8, 8}},      {30, BI_BITFIELDS, 32, {10, 10, 10, 2}},
    {31, BI_QVDB, 64, {16, 16, 16, 16}}, {32, BI_QVDB, 128, {32, 32, 32, 32}},
};

}  // namespace

TEST(PixelTypes, CompressionCodesAreLittleEndianFourCCs) {
  EXPECT_EQ(BI_QVDB, 0x42445651u);  // 'Q' 'V' 'D' 'B', first letter lowest
  EXPECT_EQ(BI_QVGS, 0x53475651u);
  // Character case counts in these codes: UYVY starts with upper-case 0x55 in the low byte, while
  // V210 below starts with a lower-case 'v', 0x76.
  EXPECT_EQ(QV_FOURCC_UYVY, 0x59565955u);
  EXPECT_EQ(QV_FOURCC_V210, 0x30313276u);
}

// Every RGB, grayscale and palette type: its attributes, and the header built from
// them describes the same type again.
TEST(PixelTypes, AttributesOfEveryTypeAndBackFromTheHeader) {
  for (const TypeRow& row : kTypes) {
    SCOPED_TRACE(row.type);
    DWORD compression = 0xDEAD;
    DWORD masks[3] = {1, 1, 1};
    QVBITATTRIBS attribs;
    EXPECT_EQ(QvPixelTypeToBitAttribs(row.type, &compression, &attribs, sizeof attribs, masks), row.bits);
    EXPECT_EQ(compression, row.compression);

    BYTE channels[4] = {9, 9, 9, 9};
    EXPECT_EQ(QvGetPixelBitsPerChannel(row.type, channels), row.bits);
    EXPECT_EQ(0, std::memcmp(channels, row.channels, 4));

    if (compression == BI_BITFIELDS) {
      // The masks are red, green, blue with the channel widths stacked from bit 0.
      EXPECT_EQ(QvCountBits(masks[0]), row.channels[2]);
      EXPECT_EQ(QvCountBits(masks[1]), row.channels[1]);
      EXPECT_EQ(QvCountBits(masks[2]), row.channels[0]);
    } else {
      // The OR is zero only if all three masks are, so the preset ones must have been cleared for
      // types without masks.
      EXPECT_EQ(masks[0] | masks[1] | masks[2], 0u);
    }

    HeaderBlock blk = makeHeader(compression, (WORD)row.bits, masks[0], masks[1], masks[2]);
    EXPECT_EQ(QvGetPixelType(&blk.h), row.type);
  }
}

// Type 26 stacks 5, 6 and 5 bits: blue in bits 0 to 4, green in 5 to 10, red in 11 to 15. Type 30
// gives each colour ten bits, which leaves bits 30 and 31 outside the masks.
TEST(PixelTypes, MasksOfTheBitfieldTypes) {
  DWORD m[3];
  QvPixelTypeToBitAttribs(26, nullptr, nullptr, 0, m);
  EXPECT_EQ(m[0], 0xF800u);
  EXPECT_EQ(m[1], 0x07E0u);
  EXPECT_EQ(m[2], 0x001Fu);
  QvPixelTypeToBitAttribs(30, nullptr, nullptr, 0, m);
  EXPECT_EQ(m[0], 0x3FF00000u);
  EXPECT_EQ(m[1], 0x000FFC00u);
  EXPECT_EQ(m[2], 0x000003FFu);
}

TEST(PixelTypes, TypeFromHeaderDecisions) {
  struct Case {
    DWORD compression;
    WORD bits;
    DWORD r, g, b;
    // Zero means no type. Several headers may give one type: 24 bits under BI_QVDB is 27, just as
    // under BI_RGB, and 5-5-5 masks give 25, whose own header is BI_RGB. For the FourCC rows the
    // code alone decides, so bit counts of 0 and 99 are accepted.
    QVPIXELTYPE expected;
  } cases[] = {
      {BI_RGB, 128, 0, 0, 0, 0},
      {BI_RGB, 64, 0, 0, 0, 0},
      {BI_RGB, 2, 0, 0, 0, 0},
      {BI_QVDB, 128, 0, 0, 0, 32},
      {BI_QVDB, 24, 0, 0, 0, 27},
      {BI_QVDB, 16, 0, 0, 0, 0},
      {BI_QVGS, 3, 0, 0, 0, 0},
      {BI_BITFIELDS, 16, 0x7C00, 0x03E0, 0x001F, 25},
      {BI_BITFIELDS, 16, 0xFC00, 0x03E0, 0x001F, 0},   // six red bits
      {BI_BITFIELDS, 16, 0x001F, 0x07E0, 0xF800, 26},  // counts decide, not positions
      {BI_BITFIELDS, 32, 0xFF0000, 0xFF00, 0xFF, 28},
      {BI_BITFIELDS, 32, 0x3FF00000, 0xFFC00, 0x3FF, 30},
      {BI_BITFIELDS, 24, 0xFF0000, 0xFF00, 0xFF, 0},
      {QV_FOURCC_UYVY, 0, 0, 0, 0, 64},
      {QV_FOURCC_YUYV, 16, 0, 0, 0, 65},
      {QV_FOURCC_Y41B, 99, 0, 0, 0, 66},
      {QV_FOURCC_I420, 12, 0, 0, 0, 67},
      {QV_FOURCC_V210, 20, 0, 0, 0, 68},
      {QV_FOURCC_YV12, 12, 0, 0, 0, 0},
      {BI_RLE8, 8, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.compression << " " << std::dec << c.bits);
    HeaderBlock blk = makeHeader(c.compression, c.bits, c.r, c.g, c.b);
    EXPECT_EQ(QvGetPixelType(&blk.h), c.expected);
  }
  EXPECT_EQ(QvGetPixelType(nullptr), 0u);
}

TEST(PixelTypes, YuvTypesHaveBitsButNoChannels) {
  const struct {
    QVPIXELTYPE type;
    DWORD fourcc;
    DWORD bits;
  } yuv[] = {{64, QV_FOURCC_UYVY, 16},
             {65, QV_FOURCC_YUYV, 16},
             {66, QV_FOURCC_Y41B, 12},
             {67, QV_FOURCC_I420, 12},
             {68, QV_FOURCC_V210, 20}};
  for (const auto& y : yuv) {
    BYTE ch[4] = {1, 1, 1, 1};
    // A result of 0 here does not prove a type unknown, because these types still report their
    // bits through QvPixelTypeToBitAttribs.
    EXPECT_EQ(QvGetPixelBitsPerChannel(y.type, ch), 0u);
    EXPECT_EQ(ch[0] | ch[1] | ch[2] | ch[3], 0);
    DWORD comp = 0;
    EXPECT_EQ(QvPixelTypeToBitAttribs(y.type, &comp, nullptr, 0, nullptr), y.bits);
    EXPECT_EQ(comp, y.fourcc);
  }
}

TEST(PixelTypes, CodesThatNameNoLayout) {
  // 15, 33, 63 and 69 sit just outside the two valid ranges, 16 to 32 and 64 to 68, and so catch
  // an off-by-one bound.
  for (QVPIXELTYPE t : {0u, 1u, 15u, 33u, 63u, 69u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(t);
    DWORD comp = 77;
    DWORD masks[3] = {5, 5, 5};
    EXPECT_EQ(QvPixelTypeToBitAttribs(t, &comp, nullptr, 0, masks), 0u);
    EXPECT_EQ(comp, 0u);
    EXPECT_EQ(masks[0] | masks[1] | masks[2], 0u);
    BYTE ch[4] = {1, 1, 1, 1};
    EXPECT_EQ(QvGetPixelBitsPerChannel(t, ch), 0u);
    EXPECT_EQ(ch[0] | ch[1] | ch[2] | ch[3], 0);
  }
  // The channel array is optional; the bit count is returned without it.
  EXPECT_EQ(QvGetPixelBitsPerChannel(28, nullptr), 32u);
}

TEST(PixelTypes, BitAttributeRecord) {
  QVBITATTRIBS a;
  // The fill makes each field checked below prove that it was written, zeros included.
  std::memset(&a, 0xCC, sizeof a);
  // 64 is the smallest size accepted, as 63 is refused further down, and the record keeps the size
  // it was given.
  ASSERT_EQ(QvPixelTypeToBitAttribs(20, nullptr, &a, 64, nullptr), 8u);
  EXPECT_EQ(a.size, 64u);
  EXPECT_EQ(a.classWord, 0x1000u);
  EXPECT_EQ(a.third, 0u);
  EXPECT_EQ(a.fourth, 0xFFFFFFFFu);
  EXPECT_EQ(a.first, 0.0);
  EXPECT_EQ(a.second, 1.0);
  EXPECT_EQ(a.thirdValue, 0.0);
  EXPECT_EQ(a.words[0] | a.words[1], 0u);
  EXPECT_EQ(a.reserved[0] | a.reserved[1], 0u);

  ASSERT_EQ(QvPixelTypeToBitAttribs(28, nullptr, &a, 100, nullptr), 32u);
  EXPECT_EQ(a.classWord, 0xFFFFFFFFu);

  // A record too small for the attributes: 0 bits for every type, nothing written
  // there, the compression still reported.
  for (const TypeRow& row : kTypes) {
    QVBITATTRIBS small;
    std::memset(&small, 0xAB, sizeof small);
    DWORD comp = 0xFFFF;
    EXPECT_EQ(QvPixelTypeToBitAttribs(row.type, &comp, &small, 63, nullptr), 0u);
    EXPECT_EQ(comp, row.compression);
    // This is the 0xAB fill read back as a DWORD, so the refused call left the field alone.
    EXPECT_EQ(small.size, 0xABABABABu);
  }

  // The last argument goes to second, but -1.0 is replaced by 1.0, while 3.0 below is kept.
  QvInitBitAttribs(&a, 2.5, 7, -1.0);
  EXPECT_EQ(a.first, 2.5);
  EXPECT_EQ(a.fourth, 7u);
  EXPECT_EQ(a.second, 1.0);
  EXPECT_EQ(a.classWord, 0xFFFFFFFFu);
  QvInitBitAttribs(&a, 0.0, 0, 3.0);
  EXPECT_EQ(a.second, 3.0);
}

TEST(PixelTypes, BitCountsAndMasks) {
  EXPECT_EQ(QvCountBits(0), 0u);
  EXPECT_EQ(QvCountBits(0xFFFFFFFFu), 32u);
  EXPECT_EQ(QvCountBits(0x07E0), 6u);
  // Arguments are the lowest bit and the count: six bits from bit 5 cover 5 to 10, which is 0x7E0.
  EXPECT_EQ(QvCreateBitMask(5, 6), 0x7E0u);
  EXPECT_EQ(QvCreateBitMask(4, 0), 0u);
  // A full-width mask needs care, since shifting a 32-bit value by 32 is undefined in C++.
  EXPECT_EQ(QvCreateBitMask(0, 32), 0xFFFFFFFFu);
  EXPECT_EQ(QvCreateBitMask(28, 8), 0xF0000000u);   // bits past 31 are lost
  EXPECT_EQ(QvCreateBitMask(10, 0x80000000u), 0u);  // the signed sum does not grow
}

TEST(PixelTypes, PaletteConversions) {
  const PALETTEENTRY in[2] = {{10, 20, 30, 99}, {1, 2, 3, 4}};
  QVRGBA rgba[3] = {{7, 7, 7, 7}, {7, 7, 7, 7}, {7, 7, 7, 7}};
  QvVideo_PaletteRGBAFromEntry(rgba, in, 2);
  EXPECT_EQ(rgba[0].blue, 30);
  EXPECT_EQ(rgba[0].green, 20);
  EXPECT_EQ(rgba[0].red, 10);
  // The source flags of 99 must not leak into alpha.
  EXPECT_EQ(rgba[0].alpha, 0);
  EXPECT_EQ(rgba[1].blue, 3);
  EXPECT_EQ(rgba[2].blue, 7);  // count respected

  PALETTEENTRY out[2] = {{9, 9, 9, 9}, {9, 9, 9, 9}};
  QvVideo_PaletteEntryFromRGBA(out, rgba, 1);
  EXPECT_EQ(out[0].peRed, 10);
  EXPECT_EQ(out[0].peGreen, 20);
  EXPECT_EQ(out[0].peBlue, 30);
  EXPECT_EQ(out[0].peFlags, 0);
  EXPECT_EQ(out[1].peRed, 9);

  QvVideo_PaletteEntryFromRGBA(out, rgba, -3);  // nothing for a count below 1
  EXPECT_EQ(out[1].peRed, 9);
}

TEST(DibLayout, BitsPointer) {
  std::vector<BYTE> block(2048);
  auto* h = reinterpret_cast<BITMAPINFOHEADER*>(block.data());
  h->biSize = 40;
  h->biBitCount = 8;
  h->biCompression = BI_RGB;
  // With biClrUsed at zero, 8 bits imply a full table of 256 entries of 4 bytes, or 1024.
  EXPECT_EQ(QvDibGetBits(h, nullptr), block.data() + 40 + 1024);
  h->biClrUsed = 16;
  EXPECT_EQ(QvDibGetBits(h, nullptr), block.data() + 40 + 64);
  EXPECT_EQ(reinterpret_cast<BYTE*>(QvDibColorTable(h)), block.data() + 40);

  h->biCompression = BI_BITFIELDS;
  h->biSize = 124;
  h->biBitCount = 16;
  // Three masks of 4 bytes follow a fixed 40-byte header, giving 52. Neither the biSize of 124 nor
  // the biClrUsed of 16 left from above moves the bits.
  EXPECT_EQ(QvDibGetBits(h, nullptr), block.data() + 52);

  h->biCompression = BI_QVGS;  // no implicit table for the engine's own codes
  h->biSize = 40;
  h->biClrUsed = 0;
  EXPECT_EQ(QvDibGetBits(h, nullptr), block.data() + 40);
  h->biCompression = BI_RGB;
  h->biBitCount = 24;
  EXPECT_EQ(QvDibGetBits(h, nullptr), block.data() + 40);

  BYTE elsewhere[4];
  // A separate bits pointer wins over anything the header says.
  EXPECT_EQ(QvDibGetBits(h, elsewhere), elsewhere);
}

TEST(DibLayout, Stride) {
  BITMAPINFOHEADER h{};
  h.biBitCount = 24;
  h.biWidth = 3;
  // Rows round up to 4 bytes: 3 x 24 bits is 9 bytes, so 12. Below, 33 one-bit pixels need 5
  // bytes, so 8.
  EXPECT_EQ(QvDibStride(&h, 0), 12);
  h.biBitCount = 1;
  h.biWidth = 1;
  EXPECT_EQ(QvDibStride(&h, 0), 4);
  h.biWidth = 33;
  EXPECT_EQ(QvDibStride(&h, 0), 8);
  h.biBitCount = 128;
  h.biWidth = 5;
  EXPECT_EQ(QvDibStride(&h, 0), 80);
  // Zero is therefore the only value here that asks for a computed stride; 7 is not even rounded.
  EXPECT_EQ(QvDibStride(&h, 7), 7);      // an explicit stride is used as given
  EXPECT_EQ(QvDibStride(&h, -80), -80);  // signed: rows walked downward
}
