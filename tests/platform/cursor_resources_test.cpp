// Cursors made from resource data: the pixel depths decoded into colours, the masks, the
// refusals with their errors; the best-image rule of cursor directories; destruction.
#include "platform/cursor_resources.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/hresult.h"
#include "platform/last_error.h"

namespace {

void put16(std::vector<BYTE>& v, size_t at, unsigned x) { v[at] = BYTE(x), v[at + 1] = BYTE(x >> 8); }
void put32(std::vector<BYTE>& v, size_t at, unsigned x) { put16(v, at, x & 0xFFFF), put16(v, at + 2, x >> 16); }

// A 2 x 2 cursor resource of `bits` bits per pixel with hotspot (1, 0): pixel (0, 0)
// (top left) has colour value 1, the others 0; the AND mask clears the bottom row.
std::vector<BYTE> resource(int bits) {
  const size_t colours = bits <= 8 ? (size_t)1 << bits : 0;
  const size_t xorRow = (2 * (size_t)bits + 31) / 32 * 4, andRow = 4;
  std::vector<BYTE> v(4 + 40 + colours * 4 + 2 * (xorRow + andRow));
  put16(v, 0, 1), put16(v, 2, 0);
  put32(v, 4, 40), put32(v, 8, 2), put32(v, 12, 4), put16(v, 16, 1), put16(v, 18, bits);
  const size_t table = 44, xorAt = table + colours * 4, andAt = xorAt + 2 * xorRow;
  if (colours) v[table + 4 + 0] = 0x30, v[table + 4 + 1] = 0x20, v[table + 4 + 2] = 0x10;  // entry 1: 0x102030
  const size_t top = xorAt + xorRow;                                                       // rows bottom first
  if (bits == 1) v[top] = 0x80;
  if (bits == 4) v[top] = 0x10;
  if (bits == 8) v[top] = 1;
  if (bits >= 24) v[top] = 0x30, v[top + 1] = 0x20, v[top + 2] = 0x10;
  v[andAt] = 0xC0;  // the bottom row masked
  return v;
}

}  // namespace

TEST(CursorResources, EveryDepthDecodesToTheSamePixels) {
  for (int bits : {1, 4, 8, 24, 32}) {
    SCOPED_TRACE(bits);
    const std::vector<BYTE> r = resource(bits);
    HCURSOR c = CreateIconFromResourceEx(r.data(), (DWORD)r.size(), FALSE, 0x30000, 0, 0, LR_DEFAULTSIZE);
    ASSERT_NE(c, nullptr);
    platform::CursorImage image;
    ASSERT_TRUE(platform::cursorImage(c, &image));
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.hotspotX, 1);
    EXPECT_EQ(image.hotspotY, 0);
    EXPECT_FALSE(image.shared);
    EXPECT_EQ(image.pixels, (std::vector<uint32_t>{0xFF102030u, 0xFF000000u, 0, 0})) << bits;
    EXPECT_TRUE(DestroyCursor(c));
    EXPECT_FALSE(platform::cursorImage(c, nullptr));
  }
  // A colour under the mask inverts the screen there.
  std::vector<BYTE> r = resource(24);
  r[r.size() - 4] = 0xC0;  // the top row masked too
  HCURSOR c = CreateIconFromResourceEx(r.data(), (DWORD)r.size(), FALSE, 0x30000, 0, 0, LR_SHARED);
  platform::CursorImage image;
  ASSERT_TRUE(platform::cursorImage(c, &image));
  EXPECT_TRUE(image.shared);
  EXPECT_EQ(image.pixels[0], 0x80102030u);
  EXPECT_EQ(image.pixels[1], 0u);
  DestroyCursor(c);
}

TEST(CursorResources, RefusalsAndDestruction) {
  const std::vector<BYTE> good = resource(1);
  auto with = [&](size_t at, unsigned value) {
    std::vector<BYTE> v = good;
    put16(v, at, value);
    return v;
  };
  const struct {
    std::vector<BYTE> data;
    BOOL icon;
    DWORD version, error;
  } cases[] = {
      {good, TRUE, 0x30000, ERROR_INVALID_DATA},  // read as an icon, its hotspot is no header
      {good, FALSE, 0x20000, ERROR_INVALID_PARAMETER},
      {std::vector<BYTE>(good.begin(), good.end() - 1), FALSE, 0x30000, ERROR_INVALID_DATA},
      {with(4, 12), FALSE, 0x30000, ERROR_INVALID_DATA},      // an old header
      {with(12, 3), FALSE, 0x30000, ERROR_INVALID_DATA},      // an odd height
      {with(16, 2), FALSE, 0x30000, ERROR_INVALID_DATA},      // two planes
      {with(18, 2), FALSE, 0x30000, ERROR_INVALID_DATA},      // 2 bits per pixel
      {with(20, 1), FALSE, 0x30000, ERROR_INVALID_DATA},      // compressed
      {with(8, 0), FALSE, 0x30000, ERROR_INVALID_DATA},       // no width
      {with(12, 0x200), FALSE, 0x30000, ERROR_INVALID_DATA},  // far taller than the data
  };
  for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
    SetLastError(0);
    EXPECT_EQ(CreateIconFromResourceEx(cases[i].data.data(), (DWORD)cases[i].data.size(), cases[i].icon,
                                       cases[i].version, 0, 0, 0),
              nullptr)
        << i;
    EXPECT_EQ(GetLastError(), cases[i].error) << i;
  }
  EXPECT_EQ(CreateIconFromResourceEx(nullptr, 100, FALSE, 0x30000, 0, 0, 0), nullptr);

  HCURSOR c = CreateIconFromResourceEx(good.data(), (DWORD)good.size(), FALSE, 0x30000, 0, 0, 0);
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(DestroyCursor(c));
  EXPECT_FALSE(DestroyCursor(c));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_CURSOR_HANDLE);
  EXPECT_FALSE(DestroyCursor(LoadCursorW(nullptr, IDC_ARROW)));  // the system's cursors stay
  EXPECT_FALSE(DestroyCursor(nullptr));
}

TEST(CursorResources, TheBestImageOfADirectory) {
  // Entries of {width, bits, identifier}.
  auto directory = [](std::vector<std::vector<unsigned>> entries, unsigned type = 2) {
    std::vector<BYTE> v(6 + 14 * entries.size());
    put16(v, 2, type), put16(v, 4, (unsigned)entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
      put16(v, 6 + 14 * i, entries[i][0]), put16(v, 6 + 14 * i + 2, 2 * entries[i][0]);
      put16(v, 6 + 14 * i + 6, entries[i][1]), put16(v, 6 + 14 * i + 12, entries[i][2]);
    }
    return v;
  };
  const struct {
    std::vector<BYTE> dir;
    int cx, id;
  } cases[] = {
      {directory({{16, 1, 1}, {32, 1, 2}, {48, 1, 3}}), 0, 2},   // the default size
      {directory({{16, 1, 1}, {32, 1, 2}, {48, 1, 3}}), 48, 3},  // the size asked for
      {directory({{16, 1, 1}, {48, 1, 3}}), 0, 1},               // equally near: the first
      {directory({{32, 1, 7}, {32, 4, 8}, {32, 4, 9}}), 0, 8},   // the most bits, then the first
      {directory({{64, 1, 5}}), 0, 5},
      {directory({}), 0, 0},
      {directory({{32, 1, 2}}, 1), 0, 0},  // an icon directory
  };
  for (const auto& c : cases) EXPECT_EQ(LookupIconIdFromDirectoryEx(c.dir.data(), FALSE, c.cx, c.cx, 0), c.id);
  const std::vector<BYTE> d = directory({{32, 1, 2}});
  EXPECT_EQ(LookupIconIdFromDirectoryEx(d.data(), TRUE, 0, 0, 0), 0);  // a cursor directory
  // Icon directories give their widths in a byte each, 0 for 256.
  std::vector<BYTE> icons(6 + 14 * 3);
  put16(icons, 2, 1), put16(icons, 4, 3);
  const unsigned widths[] = {16, 40, 0}, ids[] = {4, 5, 6};
  for (size_t i = 0; i < 3; ++i)
    icons[6 + 14 * i] = BYTE(widths[i]), put16(icons, 6 + 14 * i + 6, 4), put16(icons, 6 + 14 * i + 12, ids[i]);
  EXPECT_EQ(LookupIconIdFromDirectoryEx(icons.data(), TRUE, 0, 0, 0), 5);    // 40 is nearest 32
  EXPECT_EQ(LookupIconIdFromDirectoryEx(icons.data(), TRUE, 200, 0, 0), 6);  // 256
  EXPECT_EQ(LookupIconIdFromDirectoryEx(icons.data(), TRUE, 16, 0, 0), 4);
  EXPECT_EQ(LookupIconIdFromDirectoryEx(icons.data(), FALSE, 0, 0, 0), 0);
  EXPECT_EQ(LookupIconIdFromDirectoryEx(nullptr, FALSE, 0, 0, 0), 0);
}

TEST(CursorResources, IconsAreCursorImagesWithoutAHotspotInFront) {
  // The cursor resource without its hotspot is an icon resource; its hotspot is its centre.
  const std::vector<BYTE> r = resource(4);
  const std::vector<BYTE> iconData(r.begin() + 4, r.end());
  HICON icon = CreateIconFromResourceEx(iconData.data(), (DWORD)iconData.size(), TRUE, 0x30000, 0, 0, 0);
  platform::CursorImage image;
  ASSERT_TRUE(platform::cursorImage(icon, &image));
  EXPECT_EQ(image.hotspotX, 1);
  EXPECT_EQ(image.hotspotY, 1);
  EXPECT_EQ(image.pixels, (std::vector<uint32_t>{0xFF102030u, 0xFF000000u, 0, 0}));
  EXPECT_EQ(CreateIconFromResourceEx(iconData.data(), (DWORD)iconData.size() - 1, TRUE, 0x30000, 0, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_DATA);
  EXPECT_TRUE(DestroyIcon(icon));
  EXPECT_FALSE(DestroyIcon(icon));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_ICON_HANDLE);
}
