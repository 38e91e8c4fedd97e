// Cursors made from raw data in its three forms, with the best image chosen or one
// named, malformed data refused without a read past it; the cursor cache with its
// system, built-in and application slots, and their destruction.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kernel/cursor.h"
#include "kernel/kernel_globals.h"
#include "platform/cursor_resources.h"
#include "tests/kernel/lang_fixture.h"

namespace {

void put16(std::vector<BYTE>& v, size_t at, unsigned x) { v[at] = BYTE(x), v[at + 1] = BYTE(x >> 8); }
void put32(std::vector<BYTE>& v, size_t at, unsigned x) { put16(v, at, x & 0xFFFF), put16(v, at + 2, x >> 16); }

std::vector<BYTE> builtin(DWORD id) {
  DWORD length = 0;
  const BYTE* c = QvGetKernelCursorBits(id, &length);
  return std::vector<BYTE>(c, c + length);
}

// A 1-bit cursor image (header, table, bits) of width x width, every pixel black except
// the clear top row.
std::vector<BYTE> monoImage(int width) {
  const size_t row = (size_t)(width + 31) / 32 * 4;
  std::vector<BYTE> v(40 + 8 + 2 * row * width);
  put32(v, 0, 40), put32(v, 4, width), put32(v, 8, 2 * width), put16(v, 12, 1), put16(v, 14, 1);
  v[40 + 4] = v[40 + 5] = v[40 + 6] = 255;  // entry 1 white
  const size_t andBits = 48 + row * width;
  for (int x = 0; x < width; ++x) v[andBits + (width - 1) * row + x / 8] |= BYTE(0x80 >> (x % 8));  // top row clear
  return v;
}

// A cursor file of the images, each with its hotspot (x = its width / 2, y = 1); with
// `hotspotsInFront` each image is preceded by its hotspot.
std::vector<BYTE> cursorFile(const std::vector<std::vector<BYTE>>& images, bool hotspotsInFront) {
  std::vector<BYTE> v(6 + 16 * images.size());
  put16(v, 2, 2), put16(v, 4, (unsigned)images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    const int width = (int)images[i][4];
    if (hotspotsInFront) {
      v.push_back(BYTE(width / 2)), v.push_back(0), v.push_back(1), v.push_back(0);
    }
    const size_t at = 6 + 16 * i;
    v[at] = BYTE(width), v[at + 1] = BYTE(width);
    put16(v, at + 4, width / 2), put16(v, at + 6, 1);
    put32(v, at + 8, (unsigned)images[i].size()), put32(v, at + 12, (unsigned)v.size());
    v.insert(v.end(), images[i].begin(), images[i].end());
  }
  return v;
}

platform::CursorImage imageOf(HCURSOR c) {
  platform::CursorImage image;
  EXPECT_TRUE(platform::cursorImage(c, &image));
  return image;
}

struct CursorCache : ::testing::Test {
  void TearDown() override {
    QvDestroyKernelCursors();
    g_qvAppCursorBase = 0;
    g_qvExeModule = nullptr;
  }
};

}  // namespace

TEST(CursorFromBits, TheThreeFormsOfEveryBuiltInCursor) {
  const size_t live = platform::liveCursors();
  for (DWORD id = 1; id <= 58; ++id) {
    SCOPED_TRACE(id);
    const std::vector<BYTE> c = builtin(id);
    const BYTE* file = c.data() + 28;
    const DWORD offset = file[18] | file[19] << 8, bytes = file[14] | file[15] << 8;
    const int hx = file[10], hy = file[12];
    // The container, its cursor file and the resource in it make the same cursor.
    HCURSOR fromContainer = QvLoadCursorFromBits(c.data(), (DWORD)c.size(), -1, LR_SHARED);
    HCURSOR fromFile = QvLoadCursorFromBits(file, (DWORD)c.size() - 28, 0, LR_SHARED);
    HCURSOR fromResource = QvLoadCursorFromBits(file + offset - 4, bytes + 4, -1, 0);
    ASSERT_NE(fromContainer, nullptr);
    ASSERT_NE(fromFile, nullptr);
    ASSERT_NE(fromResource, nullptr);
    const platform::CursorImage a = imageOf(fromContainer), b = imageOf(fromFile), r = imageOf(fromResource);
    EXPECT_EQ(a.width, 32);
    EXPECT_EQ(a.height, 32);
    EXPECT_EQ(a.hotspotX, hx);
    EXPECT_EQ(a.hotspotY, hy);
    EXPECT_TRUE(a.shared);  // used in place
    EXPECT_EQ(a.pixels, b.pixels);
    EXPECT_EQ(a.pixels, r.pixels);
    EXPECT_EQ(a.pixels[hy * 32 + hx] >> 24, 0xFFu);  // the hotspot is on the shape
    for (HCURSOR h : {fromContainer, fromFile, fromResource}) EXPECT_TRUE(DestroyCursor(h));
  }
  // The 16-colour ones carry their colours.
  const platform::CursorImage colour = imageOf(QvLoadKernelCursor(50));
  bool red = false;
  for (uint32_t p : colour.pixels) red |= p == 0xFFFF0000u;
  EXPECT_TRUE(red);
  EXPECT_EQ(platform::liveCursors(), live + 1);
}

TEST(CursorFromBits, TheBestImageOrTheOneNamed) {
  const std::vector<BYTE> small = monoImage(16), large = monoImage(32);
  for (bool inFront : {true, false}) {
    SCOPED_TRACE(inFront);
    const std::vector<BYTE> file = cursorFile({small, large}, inFront);
    const struct {
      int index;
      int width;  // 0: none
    } cases[] = {{-1, 32}, {0, 16}, {1, 32}, {2, 0}};
    for (const auto& c : cases) {
      HCURSOR h = QvLoadCursorFromBits(file.data(), (DWORD)file.size(), c.index, LR_SHARED);
      if (!c.width) {
        EXPECT_EQ(h, nullptr);
        continue;
      }
      ASSERT_NE(h, nullptr) << c.index;
      const platform::CursorImage image = imageOf(h);
      EXPECT_EQ(image.width, c.width);
      EXPECT_EQ(image.hotspotX, c.width / 2);
      EXPECT_EQ(image.hotspotY, 1);
      EXPECT_EQ(image.shared, inFront);  // a copy made for the hotspot is not shared
      EXPECT_EQ(image.pixels[0], 0u);    // the clear top row
      EXPECT_EQ(image.pixels[c.width], 0xFF000000u);
      DestroyCursor(h);
    }
  }
}

TEST(CursorFromBits, MalformedDataIsRefused) {
  const std::vector<BYTE> good = builtin(5);
  auto with = [&](size_t at, std::vector<BYTE> bytes) {
    std::vector<BYTE> v = good;
    std::copy(bytes.begin(), bytes.end(), v.begin() + at);
    return v;
  };
  const std::vector<BYTE> cases[] = {
      with(4, {0xFF, 0xFF, 0, 0}),                  // the cursor file lies past the end
      with(4, {0xF0, 0xFF, 0xFF, 0xFF}),            // an offset that wraps round
      with(28 + 4, {0xFF, 0x7F}),                   // more entries than the file holds
      with(28 + 6 + 8, {0xFF, 0xFF, 0, 0}),         // image bytes past the end
      with(28 + 6 + 12, {0xFF, 0xFF, 0xFF, 0xFF}),  // an image offset that wraps round
      with(54 + 14, {3, 0}),                        // 3 bits per pixel
      with(54 + 8, {0xFF, 0x7F, 0, 0}),             // a height past the image
      with(54, {12, 0, 0, 0}),                      // an old header
      std::vector<BYTE>(good.begin(), good.begin() + 21),
  };
  for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
    std::vector<BYTE> v = cases[i];
    EXPECT_EQ(QvLoadCursorFromBits(v.data(), (DWORD)v.size(), -1, 0), nullptr) << i;
  }
  EXPECT_EQ(QvLoadCursorFromBits(nullptr, 360, -1, 0), nullptr);
  EXPECT_EQ(QvLoadCursorFromBits(good.data(), 21, -1, 0), nullptr);
  std::vector<BYTE> text(100, 'x');
  EXPECT_EQ(QvLoadCursorFromBits(text.data(), 100, -1, 0), nullptr);
  // Every cut of a container, its file and a two-image file: no read past the cut.
  const std::vector<BYTE> two = cursorFile({monoImage(16), monoImage(32)}, true);
  for (const std::vector<BYTE>* whole : {&good, &two})
    for (size_t n = 0; n < whole->size(); ++n) {
      std::vector<BYTE> cut(whole->begin(), whole->begin() + n);
      HCURSOR h = QvLoadCursorFromBits(cut.data(), (DWORD)n, -1, 0);
      if (h) DestroyCursor(h);
    }
}

TEST_F(CursorCache, SystemBuiltInAndApplicationSlots) {
  const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(QvGetUICursor(32649), LoadCursorW(nullptr, IDC_HAND));
  EXPECT_EQ(QvGetUICursor(32514), LoadCursorW(nullptr, IDC_WAIT));
  EXPECT_EQ(QvGetUICursor(32651), LoadCursorW(nullptr, IDC_HELP));
  for (DWORD id : {40000u, 32527u, 32517u, 0u, 59u, 150u, 32511u}) EXPECT_EQ(QvGetUICursor(id), arrow) << id;

  // Built-in cursors are made once and kept.
  const size_t live = platform::liveCursors();
  HCURSOR five = QvGetUICursor(5);
  ASSERT_NE(five, nullptr);
  EXPECT_NE(five, arrow);
  EXPECT_EQ(QvGetUICursor(5), five);
  EXPECT_EQ(imageOf(five).hotspotX, 4);
  EXPECT_EQ(platform::liveCursors(), live + 1);
  HCURSOR other = QvLoadKernelCursor(5);  // a new one each time
  EXPECT_NE(other, five);
  EXPECT_TRUE(DestroyCursor(other));
  EXPECT_EQ(QvLoadKernelCursor(0), nullptr);
  EXPECT_EQ(QvLoadKernelCursor(59), nullptr);

  // Application cursors from the base on, loaded once from the program (which has
  // cursor 120 and no other); past base + 49 the arrow without a slot.
  EXPECT_EQ(QvGetUICursor(120), arrow);  // before start-up there are none
  g_qvAppCursorBase = 100;
  g_qvExeModule = programModule();
  HCURSOR app = QvGetUICursor(120);
  ASSERT_NE(app, arrow);
  EXPECT_EQ(QvGetUICursor(120), app);
  const platform::CursorImage image = imageOf(app);
  EXPECT_EQ(image.width, 16);
  EXPECT_EQ(image.hotspotX, 3);
  EXPECT_EQ(image.hotspotY, 5);
  EXPECT_EQ(image.pixels[0], 0u);                      // the clear top half
  EXPECT_EQ(image.pixels[15 * 16 + 15], 0xFF000000u);  // the black bottom half
  EXPECT_EQ(platform::liveCursors(), live + 2);
  for (DWORD id : {121u, 99u, 150u}) EXPECT_EQ(QvGetUICursor(id), arrow) << id;
  EXPECT_EQ(platform::liveCursors(), live + 2);

  // Destruction shows the arrow and ends the built-in cursors; the system's stay.
  SetCursor(five);
  EXPECT_TRUE(QvDestroyKernelCursors());
  EXPECT_EQ(GetCursor(), arrow);
  EXPECT_FALSE(platform::cursorImage(five, nullptr));
  EXPECT_FALSE(platform::cursorImage(app, nullptr));
  EXPECT_EQ(platform::liveCursors(), live);
  EXPECT_EQ(QvGetUICursor(32649), LoadCursorW(nullptr, IDC_HAND));
  HCURSOR again = QvGetUICursor(5);
  EXPECT_TRUE(platform::cursorImage(again, nullptr));
  EXPECT_EQ(platform::liveCursors(), live + 1);
}
