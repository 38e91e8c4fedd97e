/*
 * Checks how DIB headers are sized and filled in and how the blocks that hold them are allocated.
 * QvDibInfo is run on a caller's buffer pre-filled with a known byte, so the tests see both what
 * it writes and what it leaves alone. QvDibAlloc is then tested on the same kinds of input, and
 * its blocks are read back through QvDibGetBits, QvDibColorTable and QvGetPixelType, which have to
 * agree with the header on where the table ends and the bits begin. Refused input must give
 * E_INVALIDARG, a null block and an untouched header. The allocation failure switch is global
 * state, so the test that sets it also resets it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "dib/dib_alloc.h"
#include "dib/dib_layout.h"

namespace {

// A header with room behind it for 300 table entries, more than the 256 a colour table may have.
// Every byte starts as 0xEE, so a byte still 0xEE after a call shows that nothing was written
// there, and a biSize of 0xEEEEEEEE shows an untouched header.
struct InfoBuffer {
  BITMAPINFOHEADER header;
  BYTE after[4 * 300];
  InfoBuffer() { std::memset(this, 0xEE, sizeof *this); }
  // The three channel masks of a BI_BITFIELDS header follow its 40 bytes directly, in the place
  // where a colour table would otherwise start.
  const DWORD* masks() const { return reinterpret_cast<const DWORD*>(after); }
};

}  // namespace

// Both size outputs start at 1, so the checks on them fail if the call leaves either one
// unwritten. Three 32-bit pixels make a 12-byte row, and two rows give the 24 bytes expected.
TEST(DibAlloc, HeaderFields) {
  InfoBuffer b;
  DWORD image = 1, head = 1;
  ASSERT_EQ(QvDibInfo(&head, &image, &b.header, QVPIXELTYPE_RGB32, 3, 2, nullptr, 0), S_OK);
  EXPECT_EQ(b.header.biSize, 40u);
  EXPECT_EQ(b.header.biWidth, 3);
  EXPECT_EQ(b.header.biHeight, 2);
  EXPECT_EQ(b.header.biPlanes, 1);
  EXPECT_EQ(b.header.biBitCount, 32);
  EXPECT_EQ(b.header.biCompression, (DWORD)BI_RGB);
  EXPECT_EQ(b.header.biSizeImage, 24u);
  EXPECT_EQ(b.header.biXPelsPerMeter, 0);
  EXPECT_EQ(b.header.biYPelsPerMeter, 0);
  EXPECT_EQ(b.header.biClrUsed, 0u);
  EXPECT_EQ(b.header.biClrImportant, 0u);
  EXPECT_EQ(image, 24u);
  EXPECT_EQ(head, 40u);
  EXPECT_EQ(b.after[0], 0xEE);  // nothing written after the header
}

// Header bytes are 40 plus 4 for each colour, or 40 plus 12 for three masks; rows are padded to 4
// bytes. GRAY1 at 33 pixels needs 33 bits and so takes 8 bytes, and v210 at 100 pixels starts
// three groups of 48, so ten rows take 10 x 3 x 128 = 3840. A count of 0 or below means the type's
// full table, which is empty for RGB32, and an empty image is accepted with 0 bytes.
TEST(DibAlloc, SizesAndColourCounts) {
  const struct {
    QVPIXELTYPE type;
    INT w, h;
    INT colourCount;
    DWORD clrUsed, headerBytes, imageBytes;
  } cases[] = {
      {QVPIXELTYPE_PAL8, 3, 2, 0, 256, 1064, 8},   {QVPIXELTYPE_MONO, 3, 2, 0, 2, 48, 8},
      {QVPIXELTYPE_PAL4, 3, 2, 0, 16, 104, 8},     {QVPIXELTYPE_GRAY8, 3, 2, 0, 256, 1064, 8},
      {QVPIXELTYPE_GRAY1, 33, 1, 0, 2, 48, 8},     {QVPIXELTYPE_GRAY2, 3, 2, 0, 4, 56, 8},
      {QVPIXELTYPE_GRAY4, 3, 2, 0, 16, 104, 8},    {QVPIXELTYPE_RGB32, 3, 2, 0, 0, 40, 24},
      {QVPIXELTYPE_RGB24, 3, 2, 0, 0, 40, 24},     {QVPIXELTYPE_RGB32, 3, 2, -5, 0, 40, 24},
      {QVPIXELTYPE_PAL8, 3, 2, -5, 256, 1064, 8},  {QVPIXELTYPE_PAL8, 4, 1, 16, 16, 104, 4},
      {QVPIXELTYPE_RGB565, 3, 2, 0, 0, 52, 16},    {QVPIXELTYPE_RGB101010, 1, 1, 0, 0, 52, 4},
      {QVPIXELTYPE_RGBAFLOAT, 2, 2, 0, 0, 40, 64}, {QVPIXELTYPE_RGBA64, 3, 1, 0, 0, 40, 24},
      {QVPIXELTYPE_GRAYFLOAT, 3, 1, 0, 0, 40, 12}, {QVPIXELTYPE_GRAY16, 3, 1, 0, 0, 40, 8},
      {QVPIXELTYPE_RGB555, 3, 1, 0, 0, 40, 8},     {QVPIXELTYPE_RGBA32, 1, 1, 0, 0, 40, 4},
      {QVPIXELTYPE_Y41B, 100, 10, 0, 0, 40, 1520},  // Y41B by the stride rule
      {QVPIXELTYPE_UYVY, 100, 10, 0, 0, 40, 2000}, {QVPIXELTYPE_YUYV, 100, 10, 0, 0, 40, 2000},
      {QVPIXELTYPE_I420, 100, 10, 0, 0, 40, 1500}, {QVPIXELTYPE_V210, 100, 10, 0, 0, 40, 3840},
      {QVPIXELTYPE_RGB32, 0, 0, 0, 0, 40, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " " << c.w << "x" << c.h << " colours " << c.colourCount);
    InfoBuffer b;
    DWORD head = 0, image = 0;
    ASSERT_EQ(QvDibInfo(&head, &image, &b.header, c.type, c.w, c.h, nullptr, c.colourCount), S_OK);
    EXPECT_EQ(b.header.biClrUsed, c.clrUsed);
    EXPECT_EQ(head, c.headerBytes);
    EXPECT_EQ(image, c.imageBytes);
    EXPECT_EQ(b.header.biSizeImage, c.imageBytes);
    // Masks occupy the bytes after the header for BI_BITFIELDS, so only the other types can be
    // checked for an untouched first byte.
    if (b.header.biCompression != BI_BITFIELDS) {
      EXPECT_EQ(b.after[0], 0xEE);  // no colour bytes without colours
    }
  }
}

// Both headers come to 52 bytes for different reasons: 40 + 12 of masks for RGB565, and 40 + 3 x 4
// of colours for PAL8. In each, byte 12 after the header is the first one that must stay
// untouched.
TEST(DibAlloc, MasksAndColours) {
  const RGBQUAD colours[3] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
  InfoBuffer b;
  DWORD head = 0;
  ASSERT_EQ(QvDibInfo(&head, nullptr, &b.header, QVPIXELTYPE_RGB565, 4, 4, colours, 3), S_OK);  // colours ignored
  EXPECT_EQ(head, 52u);
  EXPECT_EQ(b.header.biClrUsed, 0u);
  EXPECT_EQ(b.masks()[0], 0xF800u);
  EXPECT_EQ(b.masks()[1], 0x07E0u);
  EXPECT_EQ(b.masks()[2], 0x001Fu);
  EXPECT_EQ(b.after[12], 0xEE);

  InfoBuffer p;
  ASSERT_EQ(QvDibInfo(&head, nullptr, &p.header, QVPIXELTYPE_PAL8, 4, 4, colours, 3), S_OK);
  EXPECT_EQ(head, 52u);
  EXPECT_EQ(p.header.biClrUsed, 3u);
  EXPECT_EQ(0, std::memcmp(p.after, colours, sizeof colours));
  EXPECT_EQ(p.after[12], 0xEE);
  // The bits start after the 3 entries counted by biClrUsed, not after the 256 that an 8-bit type
  // could have.
  EXPECT_EQ(QvDibGetBits(&p.header, nullptr), reinterpret_cast<BYTE*>(&p.header) + 52);
}

// On refusal the image size is set to 0 while the header size keeps its old value, so a caller
// can't rely on both outputs being reset.
TEST(DibAlloc, Refusals) {
  const RGBQUAD many[300] = {};
  const struct {
    QVPIXELTYPE type;
    INT w, h;
    const RGBQUAD* colours;
    INT count;
  } cases[] = {
      {0, 4, 4, nullptr, 0},
      {33, 4, 4, nullptr, 0},
      {15, 4, 4, nullptr, 0},
      {QVPIXELTYPE_RGB32, -1, 4, nullptr, 0},
      {QVPIXELTYPE_RGB32, 4, -4, nullptr, 0},  // negative sizes
      {QVPIXELTYPE_PAL8, 4, 4, many, 257},
      {QVPIXELTYPE_RGB32, 4, 4, many, 300},               // more than a colour table holds
      {QVPIXELTYPE_RGBAFLOAT, 16384, 16384, nullptr, 0},  // 4 GB: past biSizeImage
      {QVPIXELTYPE_RGB32, 0x7FFFFFFF, 2, nullptr, 0},
      {QVPIXELTYPE_UYVY, 0x40000000, 2, nullptr, 0},  // YUV sizes past 32-bit arithmetic
  };
  for (const auto& c : cases) {
    InfoBuffer b;
    DWORD image = 7, head = 7;
    EXPECT_EQ(QvDibInfo(&head, &image, &b.header, c.type, c.w, c.h, c.colours, c.count), E_INVALIDARG) << c.type;
    EXPECT_EQ(image, 0u);
    EXPECT_EQ(head, 7u);
    EXPECT_EQ(b.header.biSize, 0xEEEEEEEEu);  // nothing written
    // Starts non-null, so the check below proves that a failing call clears the pointer.
    void* dib = &b;
    EXPECT_EQ(QvDibAlloc(&dib, c.type, c.w, c.h, c.colours, c.count, 1, 0), E_INVALIDARG);
    EXPECT_EQ(dib, nullptr);
  }
  EXPECT_EQ(QvVideo_InitBitmapInfo(nullptr, QVPIXELTYPE_RGB32, 1, 1, nullptr, 0, nullptr), E_INVALIDARG);
  InfoBuffer b;
  DWORD image = 9;
  // The header size output is required, unlike the image size, which other tests pass as null.
  EXPECT_EQ(QvDibInfo(nullptr, &image, &b.header, QVPIXELTYPE_RGB32, 1, 1, nullptr, 0), E_INVALIDARG);
  EXPECT_EQ(image, 0u);
  EXPECT_EQ(QvDibAlloc(nullptr, QVPIXELTYPE_RGB32, 1, 1, nullptr, 0, 0, 0), E_INVALIDARG);
  // 256 colours are fine.
  EXPECT_EQ(QvVideo_InitBitmapInfo(&b.header, QVPIXELTYPE_PAL8, 1, 1, many, 256, nullptr), S_OK);
}

// Sizes at the edge of what each layout addresses: the YUV layouts form offsets in
// 32-bit signed arithmetic (at most 2^31 - 1 bytes), the stride rule forms a row's bits
// + 31 in unsigned 32 bits, and biSizeImage holds 32 bits. The largest image accepted
// gets its exact size; the next one, and one whose 64-bit product wraps, are refused.
TEST(DibAlloc, SizesBeyondWhatTheLayoutAddressesAreRefused) {
  // The largest INT. For MONO it gives a row of 268435456 bytes, so 15 rows fit in 32 bits and 16
  // make exactly 2^32.
  const INT kMax = 0x7FFFFFFF;
  const struct {
    QVPIXELTYPE type;
    INT w, h;
    DWORD imageBytes;  // 0: refused
  } cases[] = {
      // UYVY and YUYV: 2 bytes a pixel; products past 64 bits
      {QVPIXELTYPE_UYVY, 32768, 32767, 2147418112u},
      {QVPIXELTYPE_UYVY, 32768, 32768, 0},
      {QVPIXELTYPE_YUYV, 1073741823, 1, 2147483646u},
      {QVPIXELTYPE_YUYV, 1073741824, 1, 0},
      {QVPIXELTYPE_UYVY, kMax, kMax, 0},
      {QVPIXELTYPE_YUYV, kMax, kMax, 0},
      // v210: 128 bytes for every started 48 pixels
      {QVPIXELTYPE_V210, 805306320, 1, 2147483520u},
      {QVPIXELTYPE_V210, 805306321, 1, 0},
      {QVPIXELTYPE_V210, kMax, kMax, 0},
      {QVPIXELTYPE_V210, kMax - 47, 1, 0},
      // I420: 1.5 bytes a pixel (the last one's luma plane alone would fit)
      {QVPIXELTYPE_I420, 1431655765, 1, 2147483647u},
      {QVPIXELTYPE_I420, 1431655766, 1, 0},
      {QVPIXELTYPE_I420, kMax, kMax, 0},
      {QVPIXELTYPE_I420, 46341, 30896, 0},
      // RGB32 against biSizeImage; RGB24, RGBAFLOAT and Y41B against a row's bits
      {QVPIXELTYPE_RGB32, 65536, 16383, 4294705152u},
      {QVPIXELTYPE_RGB32, 65536, 16384, 0},
      {QVPIXELTYPE_RGB24, 178956969, 1, 536870908u},
      {QVPIXELTYPE_RGB24, 178956970, 1, 0},
      {QVPIXELTYPE_RGBAFLOAT, 33554431, 1, 536870896u},
      {QVPIXELTYPE_RGBAFLOAT, 33554432, 1, 0},
      {QVPIXELTYPE_Y41B, 357913938, 1, 536870908u},
      {QVPIXELTYPE_Y41B, 357913941, 1, 0},
      // MONO at the widest; RGBA64 and RGBAFLOAT sizes whose 64-bit product wraps to 11936
      {QVPIXELTYPE_MONO, kMax, 15, 4026531840u},
      {QVPIXELTYPE_MONO, kMax, 16, 0},
      {QVPIXELTYPE_RGBA64, 2147380029, 1073793636, 0},
      {QVPIXELTYPE_RGBAFLOAT, 2147380029, 536896818, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " " << c.w << " x " << c.h);
    InfoBuffer b;
    DWORD image = 7, head = 7;
    // Accepted sizes go through QvDibInfo alone, since some are close to 4 GB and allocating them
    // would make the test depend on the machine's memory.
    if (c.imageBytes) {
      EXPECT_EQ(QvDibInfo(&head, &image, &b.header, c.type, c.w, c.h, nullptr, 0), S_OK);
      EXPECT_EQ(image, c.imageBytes);
      EXPECT_EQ(b.header.biSizeImage, c.imageBytes);
      // The product is formed in 64 bits so that it can't wrap into a false match. Types from 64
      // up are left out of this stride comparison.
      if (c.type < 64) EXPECT_EQ((unsigned long long)QvDibStride(&b.header, 0) * (DWORD)c.h, c.imageBytes);
      continue;
    }
    EXPECT_EQ(QvDibInfo(&head, &image, &b.header, c.type, c.w, c.h, nullptr, 0), E_INVALIDARG);
    EXPECT_EQ(image, 0u);
    EXPECT_EQ(b.header.biSize, 0xEEEEEEEEu);
    void* dib = &b;
    EXPECT_EQ(QvDibAlloc(&dib, c.type, c.w, c.h, nullptr, 0, 0, 0), E_INVALIDARG);
    EXPECT_EQ(dib, nullptr);
  }
  // Every layout refuses the largest width and height.
  for (QVPIXELTYPE type : {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 64, 65, 66, 67, 68}) {
    InfoBuffer b;
    DWORD image = 7, head = 7;
    EXPECT_EQ(QvDibInfo(&head, &image, &b.header, type, kMax, kMax, nullptr, 0), E_INVALIDARG) << type;
    void* dib = &b;
    EXPECT_EQ(QvDibAlloc(&dib, type, kMax, kMax, nullptr, 0, 0, 0), E_INVALIDARG) << type;
    EXPECT_EQ(dib, nullptr);
  }
}

// Colours given with a count of 0: the DIB gets a full table (its bits pointer
// then lies inside the block), and the caller's colours are not read.
TEST(DibAlloc, ColoursWithACountOfZero) {
  // A single entry on the heap: copying a full table from it would read past its 4 bytes, which an
  // address sanitizer reports.
  std::unique_ptr<RGBQUAD> one(new RGBQUAD{1, 2, 3, 4});
  for (QVPIXELTYPE type : {16u, 23u, 24u, 20u}) {
    void* dib = nullptr;
    ASSERT_EQ(QvDibAlloc(&dib, type, 5, 3, one.get(), 0, 1, 0), S_OK);
    auto* h = static_cast<BITMAPINFOHEADER*>(dib);
    BYTE bits[4];
    // The table has one entry for each value a channel can hold: 8 bits give 256 entries, which
    // puts the bits at 40 + 1024 = 1064.
    EXPECT_EQ(h->biClrUsed, 1u << QvGetPixelBitsPerChannel(type, bits)) << type;
    BYTE* p = QvDibGetBits(h, nullptr);
    EXPECT_EQ(p, static_cast<BYTE*>(dib) + 40 + 4 * h->biClrUsed);
    std::memset(p, 0x5A, h->biSizeImage);  // inside the block (the sanitizer pass checks)
    EXPECT_EQ(QvDibFree(dib, 0), S_OK);
  }
}

// For every type, the block holds the header, the masks or table and biSizeImage
// bytes of bits where QvDibGetBits finds them.
TEST(DibAlloc, EveryTypeFillsItsBlock) {
  // Only the first two entries are passed, with a count of 2; the count of 0 goes with a null
  // pointer.
  const RGBQUAD colours[16] = {{1, 2, 3, 0}, {4, 5, 6, 0}};
  const QVPIXELTYPE types[] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 64, 65, 66, 67, 68};
  for (QVPIXELTYPE type : types)
    for (INT count : {0, 2}) {
      void* dib = reinterpret_cast<void*>(1);
      ASSERT_EQ(QvDibAlloc(&dib, type, 7, 5, count ? colours : nullptr, count, 1, 0), S_OK) << type;
      auto* h = static_cast<BITMAPINFOHEADER*>(dib);
      EXPECT_EQ(QvGetPixelType(h), type);
      // Types from 64 up are exempt, because FOURCC formats such as UYVY count as compressed.
      EXPECT_FALSE(type < 64 && QvVideo_IsCompressed(h));
      BYTE* bits = QvDibGetBits(h, nullptr);
      const SIZE_T used = (SIZE_T)(bits - static_cast<BYTE*>(dib)) + h->biSizeImage;
      // Less than or equal, because GlobalSize may report more than was asked for.
      EXPECT_LE(used, GlobalSize(GlobalHandle(dib))) << type;
      for (DWORD i = 0; i < h->biSizeImage; ++i) ASSERT_EQ(bits[i], 0) << type;  // zero-filled on request
      // Filling all the bits before the table is compared shows that the two don't overlap.
      std::memset(bits, 0xA5, h->biSizeImage);
      // Two colours are stored even for types that need no palette, such as RGB32; only a header
      // with masks ignores them.
      if (count && h->biCompression != BI_BITFIELDS) {
        EXPECT_EQ(0, std::memcmp(QvDibColorTable(h), colours, 8));
      }
      QvDibFree(dib, 0);
    }
}

TEST(DibAlloc, OutOfMemory) {
  void* dib = reinterpret_cast<void*>(1);
  platform::failGlobalAllocAfter(0);
  EXPECT_EQ(QvDibAlloc(&dib, QVPIXELTYPE_RGB32, 64, 64, nullptr, 0, 1, 0), E_OUTOFMEMORY);
  // Restored before any further checks, as the setting would otherwise fail allocations in later
  // tests. The check above is an EXPECT, which doesn't leave the test when it fails, so this line
  // is still reached.
  platform::failGlobalAllocAfter(-1);
  EXPECT_EQ(dib, nullptr);
  EXPECT_EQ(QvDibFree(nullptr, 0), S_OK);
}

// Compression and bit count are judged together: BI_QVDB is plain at 128 bits but compressed at
// 16, and BI_RGB is compressed at 2 bits. For BI_BITFIELDS the masks decide too, so 5-6-5 is plain
// while 6-5-5 is not.
TEST(DibAlloc, IsCompressed) {
  struct Blk {
    BITMAPINFOHEADER h;
    DWORD masks[3];
  };
  const struct {
    DWORD compression;
    WORD bits;
    DWORD r, g, b;
    BOOL compressed;
  } cases[] = {
      {BI_RGB, 24, 0, 0, 0, FALSE},
      {BI_RGB, 2, 0, 0, 0, TRUE},
      {BI_BITFIELDS, 16, 0xF800, 0x7E0, 0x1F, FALSE},
      {BI_BITFIELDS, 16, 0xFC00, 0x3E0, 0x1F, TRUE},
      {BI_QVDB, 128, 0, 0, 0, FALSE},
      {BI_QVDB, 16, 0, 0, 0, TRUE},
      {BI_QVGS, 8, 0, 0, 0, FALSE},
      {MAKEFOURCC('U', 'Y', 'V', 'Y'), 16, 0, 0, 0, TRUE},
      {BI_RLE8, 8, 0, 0, 0, TRUE},
      {MAKEFOURCC('v', '2', '1', '0'), 20, 0, 0, 0, TRUE},
  };
  for (const auto& c : cases) {
    Blk b{};
    b.h.biSize = 40;
    b.h.biBitCount = c.bits;
    b.h.biCompression = c.compression;
    b.masks[0] = c.r;
    b.masks[1] = c.g;
    b.masks[2] = c.b;
    EXPECT_EQ(QvVideo_IsCompressed(&b.h), c.compressed) << std::hex << c.compression << " " << std::dec << c.bits;
  }
  // A null header counts as compressed, so code that takes only uncompressed images turns it away
  // by the same test.
  EXPECT_TRUE(QvVideo_IsCompressed(nullptr));
  EXPECT_EQ(QvVideoDSP_ForceExternRef(), S_OK);
  QvDib_Initialize();
}
