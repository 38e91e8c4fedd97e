// The 58 built-in cursors' stored images: their lengths and hotspots, containers whose
// every part agrees with the others, and images that differ and put the hotspot on the
// shape.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "kernel/cursor.h"

namespace {

WORD u16(const BYTE* p) { return (WORD)(p[0] | (p[1] << 8)); }
DWORD u32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | ((DWORD)p[3] << 24); }

struct Hotspot {
  int x, y;
};

// The hotspots of the built-in cursors by identifier.
Hotspot hotspotOf(DWORD id) {
  if (id == 1) return {10, 0};
  if (id == 2) return {9, 8};
  if (id == 3 || id == 58) return {0, 15};
  if (id == 4) return {6, 0};
  if (id >= 5 && id <= 8) return {4, 0};
  if (id == 9 || id == 10 || id == 11 || id == 13 || id == 14 || id == 54 || id == 55) return {15, 15};
  if (id == 12) return {15, 14};
  if ((id >= 15 && id <= 28) || id == 38 || (id >= 50 && id <= 52) || id == 56 || id == 57) return {0, 0};
  if (id >= 29 && id <= 37) return {31, 0};
  if (id >= 47 && id <= 49) return {16, 15};
  switch (id) {
    case 39:
      return {15, 20};
    case 40:
      return {10, 14};
    case 41:
      return {16, 8};
    case 42:
      return {21, 14};
    case 43:
      return {12, 18};
    case 44:
      return {12, 11};
    case 45:
      return {20, 18};
    case 46:
      return {19, 10};
    case 53:
      return {7, 21};
  }
  return {-1, -1};
}

bool isColour(DWORD id) { return id >= 50 && id <= 52; }

}  // namespace

TEST(BuiltinCursors, LengthsHotspotsAndContainersAgree) {
  std::set<std::vector<BYTE>> images;
  for (DWORD id = 1; id <= 58; ++id) {
    SCOPED_TRACE(id);
    DWORD length = 0;
    const BYTE* c = QvGetKernelCursorBits(id, &length);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(length, isColour(id) ? 800u : id == 54 ? 372u : 360u);
    EXPECT_EQ(QvGetKernelCursorBits(id, nullptr), c);  // the same stored image
    ASSERT_TRUE(IsQvGroupCursorPtr(c, length));
    ASSERT_EQ(u32(c + 4), 28u);
    // The group directory: one 32 x 32 cursor of 1 or 4 bits, identifier 1.
    EXPECT_EQ(u16(c + 8), 0);
    EXPECT_EQ(u16(c + 10), 2);
    EXPECT_EQ(u16(c + 12), 1);
    EXPECT_EQ(u16(c + 14), 32);
    EXPECT_EQ(u16(c + 16), 64);
    EXPECT_EQ(u16(c + 18), 1);
    const WORD bits = isColour(id) ? 4 : 1;
    EXPECT_EQ(u16(c + 20), bits);
    EXPECT_EQ(u16(c + 26), 1);
    // The cursor file and its entry.
    const BYTE* file = c + 28;
    ASSERT_TRUE(IsLikelyCursorFilePtr(file, length - 28));
    const Hotspot h = hotspotOf(id);
    EXPECT_EQ(u16(file + 6 + 4), h.x);
    EXPECT_EQ(u16(file + 6 + 6), h.y);
    const DWORD bytes = u32(file + 6 + 8), offset = u32(file + 6 + 12);
    ASSERT_LE(28 + offset + bytes, length);
    EXPECT_EQ(u32(c + 22), bytes + 4);  // the resource form counts the hotspot
    // The hotspot again just before the image, which is then a cursor resource.
    const BYTE* image = file + offset;
    EXPECT_EQ(u16(image - 4), h.x);
    EXPECT_EQ(u16(image - 2), h.y);
    EXPECT_TRUE(IsLikelyCursorRESPtr(image - 4, bytes + 4));
    EXPECT_EQ(u32(image), 40u);
    EXPECT_EQ(u32(image + 4), 32u);
    EXPECT_EQ(u32(image + 8), 64u);
    EXPECT_EQ(u16(image + 14), bits);
    const DWORD colours = isColour(id) ? 16 : 2, xorRow = 32 * bits / 8;
    ASSERT_EQ(bytes, 40 + colours * 4 + (xorRow + 4) * 32);
    // The hotspot lies on the shape (its AND bit is clear), and the image has a clear
    // ground, black and white.
    const BYTE* xorBits = image + 40 + colours * 4;
    const BYTE* andBits = xorBits + xorRow * 32;
    auto clear = [&](int x, int y) { return (andBits[(31 - y) * 4 + x / 8] >> (7 - x % 8)) & 1; };
    EXPECT_FALSE(clear(h.x, h.y));
    int clearPixels = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) clearPixels += clear(x, y);
    EXPECT_GT(clearPixels, 32 * 32 / 2);
    EXPECT_LT(clearPixels, 32 * 32 - 40);
    images.insert(std::vector<BYTE>(xorBits, image + bytes));
  }
  EXPECT_EQ(images.size(), 58u);  // no two alike
}

TEST(BuiltinCursors, UnknownIdentifiers) {
  for (DWORD id : {0u, 59u, 100u, 32512u, 0xFFFFFFFFu}) {
    DWORD length = 77;
    EXPECT_EQ(QvGetKernelCursorBits(id, &length), nullptr) << id;
    EXPECT_EQ(length, 0u);
  }
}
