// The three tests of raw cursor data, on the smallest data that passes each and on every
// way to fail it; each test reads only the bytes it is given.
#include <gtest/gtest.h>

#include <vector>

#include "kernel/cursor.h"

namespace {

void u16(std::vector<BYTE>& v, size_t at, WORD x) { v[at] = BYTE(x), v[at + 1] = BYTE(x >> 8); }
void u32(std::vector<BYTE>& v, size_t at, DWORD x) { u16(v, at, WORD(x)), u16(v, at + 2, WORD(x >> 16)); }

// A cursor resource of a 32 x 64 (XOR and AND) header with its hotspot.
std::vector<BYTE> resource(WORD x, WORD y, size_t length = 44) {
  std::vector<BYTE> v(length);
  u16(v, 0, x), u16(v, 2, y);
  u32(v, 4, 40), u32(v, 8, 32), u32(v, 12, 64);
  return v;
}

// A cursor file of one entry whose image (a header) follows the directory.
std::vector<BYTE> file(size_t length = 80) {
  std::vector<BYTE> v(length);
  u16(v, 2, 2), u16(v, 4, 1);
  v[6] = 32;
  u32(v, 6 + 8, 40), u32(v, 6 + 12, 22);
  u32(v, 22, 40), u32(v, 26, 32), u32(v, 30, 64);
  return v;
}

// Tests a copy of exactly the given bytes, so that reads past them show.
template <typename Test>
BOOL exactly(Test test, const std::vector<BYTE>& bytes, size_t length) {
  std::vector<BYTE> copy(bytes.begin(), bytes.begin() + length);
  return test(copy.data(), (DWORD)length);
}

}  // namespace

TEST(CursorFormats, GroupContainers) {
  std::vector<BYTE> v(28);
  v[0] = 'g', v[1] = 'c', v[2] = 'u', v[3] = 'r';
  EXPECT_TRUE(IsQvGroupCursorPtr(v.data(), 28));
  EXPECT_FALSE(exactly(IsQvGroupCursorPtr, v, 27));
  v[3] = 'R';
  EXPECT_FALSE(IsQvGroupCursorPtr(v.data(), 28));
  EXPECT_FALSE(IsQvGroupCursorPtr(nullptr, 28));
}

TEST(CursorFormats, CursorResources) {
  const struct {
    std::vector<BYTE> bytes;
    bool likely;
  } cases[] = {
      {resource(0, 0), true},   {resource(32, 64), true},  // the hotspot may lie on the far edges
      {resource(33, 0), false}, {resource(0, 65), false}, {resource(0, 0, 43), false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsLikelyCursorRESPtr(c.bytes.data(), (DWORD)c.bytes.size()), c.likely);
  std::vector<BYTE> v = resource(1, 1);
  u32(v, 4, 12);  // an old 12-byte header
  EXPECT_FALSE(IsLikelyCursorRESPtr(v.data(), 44));
  v = resource(1, 1);
  u32(v, 4 + 20, 43);  // an image size below the length
  EXPECT_TRUE(IsLikelyCursorRESPtr(v.data(), 44));
  u32(v, 4 + 20, 44);
  EXPECT_FALSE(IsLikelyCursorRESPtr(v.data(), 44));
  EXPECT_FALSE(IsLikelyCursorRESPtr(nullptr, 44));
}

TEST(CursorFormats, CursorFiles) {
  EXPECT_TRUE(IsLikelyCursorFilePtr(file().data(), 80));
  EXPECT_FALSE(IsLikelyCursorFilePtr(nullptr, 80));
  const struct {
    size_t at;
    int width;  // 2 or 4 bytes written
    DWORD value;
  } breaks[] = {
      {0, 2, 1},            // reserved
      {2, 2, 1},            // an icon file
      {4, 2, 2},            // a count of 2 needs 120 bytes
      {6, 1, 16},           // the entry's width differs from the header's
      {14, 4, 59},          // the image runs past the end
      {18, 4, 70},          // the image's header lies past the end
      {18, 4, 0xFFFFFFF0},  // an offset that wraps round
  };
  for (const auto& b : breaks) {
    SCOPED_TRACE(b.at);
    std::vector<BYTE> v = file();
    if (b.width == 1)
      v[b.at] = BYTE(b.value);
    else if (b.width == 2)
      u16(v, b.at, WORD(b.value));
    else
      u32(v, b.at, b.value);
    EXPECT_FALSE(exactly(IsLikelyCursorFilePtr, v, 80));
  }
  // The image may end exactly at the end.
  std::vector<BYTE> v = file();
  u32(v, 14, 58);
  EXPECT_TRUE(exactly(IsLikelyCursorFilePtr, v, 80));
  // An image of no bytes whose header would lie past the end.
  u32(v, 14, 0), u32(v, 18, 75);
  EXPECT_FALSE(exactly(IsLikelyCursorFilePtr, v, 80));
  for (size_t n = 0; n < 22; ++n) EXPECT_FALSE(exactly(IsLikelyCursorFilePtr, file(), n)) << n;
}
