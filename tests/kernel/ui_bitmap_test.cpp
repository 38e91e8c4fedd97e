// UI bitmaps: 16-colour resources with their standard colours replaced (and resources
// that cannot be recoloured refused before anything is written), a colour replaced by
// another and the transparent colour's mask, pixel by pixel in memory bitmaps.
#include "kernel/ui_bitmap.h"

#include <gtest/gtest.h>

#include <vector>

#include "kernel/lang_resources.h"
#include "platform/gdi_draw.h"
#include "tests/kernel/lang_fixture.h"
#include "tests/platform/dc_picture.h"

namespace {

const COLORREF kGrey = RGB(192, 192, 192), kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kGreen = RGB(0, 128, 0);

// A 4 x 3 bitmap of 32 bits: grey with a red pixel at (1, 0) and a blue one at (2, 2).
HBITMAP picture() {
  std::vector<DWORD> bits(12, 0xC0C0C0);  // 0x00RRGGBB per pixel
  bits[1] = 0xFF0000;
  bits[2 * 4 + 2] = 0x0000FF;
  return CreateBitmap(4, 3, 1, 32, bits.data());
}

std::vector<COLORREF> pixelsOf(HDC dc) {
  std::vector<COLORREF> out;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) out.push_back(GetPixel(dc, x, y));
  return out;
}

}  // namespace

TEST(UIBitmap, TheFirstPixelsColourIsReplaced) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP b = picture();
  HGDIOBJ old = SelectObject(dc, (HGDIOBJ)b);
  BITMAP bm;
  ASSERT_EQ(GetObjectW((HGDIOBJ)b, sizeof bm, &bm), (int)sizeof bm);
  SetTextColor(dc, kBlue);
  SetBkColor(dc, kRed);
  const int dcs = platform::openDeviceContexts();
  EXPECT_TRUE(QvBitmapColorTranslate(dc, &bm, kGreen));
  std::vector<COLORREF> expected(12, kGreen);
  expected[1] = kRed;
  expected[10] = kBlue;
  EXPECT_EQ(pixelsOf(dc), expected);
  EXPECT_EQ(GetTextColor(dc), kBlue);  // the DC as it was
  EXPECT_EQ(GetBkColor(dc), kRed);
  EXPECT_EQ(platform::openDeviceContexts(), dcs);
  // Already that colour: nothing to do.
  EXPECT_TRUE(QvBitmapColorTranslate(dc, &bm, kGreen));
  EXPECT_EQ(pixelsOf(dc), expected);
  SelectObject(dc, old);
  DeleteObject((HGDIOBJ)b);

  // A monochrome bitmap is left alone.
  HBITMAP mono = CreateBitmap(4, 3, 1, 1, nullptr);
  SelectObject(dc, (HGDIOBJ)mono);
  ASSERT_EQ(GetObjectW((HGDIOBJ)mono, sizeof bm, &bm), (int)sizeof bm);
  const std::vector<COLORREF> before = pixelsOf(dc);
  EXPECT_TRUE(QvBitmapColorTranslate(dc, &bm, kGreen));
  EXPECT_EQ(pixelsOf(dc), before);
  SelectObject(dc, old);
  DeleteObject((HGDIOBJ)mono);
  DeleteDC(dc);
  EXPECT_FALSE(QvBitmapColorTranslate(nullptr, &bm, kGreen));
  EXPECT_FALSE(QvBitmapColorTranslate(dc, nullptr, kGreen));
}

TEST(UIBitmap, TheMaskOfTheTransparentColour) {
  for (bool screen : {true, false}) {
    SCOPED_TRACE(screen);
    HDC dc = screen ? nullptr : CreateCompatibleDC(nullptr);
    HBITMAP b = picture();
    const int dcs = platform::openDeviceContexts();
    HBITMAP mask = QvCreateBitmapMask(dc, b, kGrey);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(platform::openDeviceContexts(), dcs);
    BITMAP bm;
    ASSERT_EQ(GetObjectW((HGDIOBJ)mask, sizeof bm, &bm), (int)sizeof bm);
    EXPECT_EQ(bm.bmWidth, 4);
    EXPECT_EQ(bm.bmHeight, 3);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    HDC look = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(look, (HGDIOBJ)mask);
    std::vector<COLORREF> white(12, RGB(255, 255, 255));
    white[1] = white[10] = RGB(0, 0, 0);
    EXPECT_EQ(pixelsOf(look), white);  // 1 (white) where the bitmap was grey
    SelectObject(look, (HGDIOBJ)b);
    std::vector<COLORREF> blackened(12, RGB(0, 0, 0));
    blackened[1] = kRed;
    blackened[10] = kBlue;
    EXPECT_EQ(pixelsOf(look), blackened);
    SelectObject(look, old);
    DeleteDC(look);
    DeleteObject((HGDIOBJ)mask);
    DeleteObject((HGDIOBJ)b);
    if (dc) DeleteDC(dc);
  }
  EXPECT_EQ(QvCreateBitmapMask(nullptr, nullptr, kGrey), nullptr);
  // A bitmap selected into a DC cannot be masked.
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP b = picture();
  HGDIOBJ old = SelectObject(dc, (HGDIOBJ)b);
  EXPECT_EQ(QvCreateBitmapMask(nullptr, b, kGrey), nullptr);
  SelectObject(dc, old);
  DeleteObject((HGDIOBJ)b);
  DeleteDC(dc);
}

TEST_F(LangTest, SixteenColourResourcesGetTheStandardColoursReplaced) {
  // Bitmap 301: the top row colours 0, 1, 10 and 2, the bottom row 7, 8, 11 and 15; colour
  // i of its table is red 0x30 + i, green 0x20 + i, blue 0x10 + i.
  auto table = [](int i) { return RGB(0x30 + i, 0x20 + i, 0x10 + i); };
  const COLORREF c0 = RGB(1, 2, 3), c7 = RGB(4, 5, 6), c8 = RGB(7, 8, 9), c15 = RGB(10, 11, 12), c11 = RGB(13, 14, 15),
                 c10 = RGB(16, 17, 18);
  HQVLANG h = open();
  DWORD size = 0;
  const BYTE* resource =
      static_cast<const BYTE*>(LockResource(QvLoadResourceCustom(h, MAKEINTRESOURCEW(301), RT_BITMAP, &size)));
  ASSERT_NE(resource, nullptr);
  const std::vector<BYTE> before(resource, resource + size);
  HBITMAP b = QvLoadUIBitmapEx(h, MAKEINTRESOURCEW(301), c0, c7, c8, c15, c11, c10);
  ASSERT_NE(b, nullptr);
  std::vector<COLORREF> pixels;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) pixels.push_back(bitmapPixel(b, x, y));
  EXPECT_EQ(pixels, (std::vector<COLORREF>{c0, table(1), c10, table(2), c7, c8, c11, c15}));
  EXPECT_TRUE(DeleteObject((HGDIOBJ)b));
  EXPECT_EQ(std::vector<BYTE>(resource, resource + size), before);  // the copy was patched

  // By the language rule: the language module's bitmap while it is in use.
  HMODULE module = LoadLibraryExW(wideOf(QV_LANGUAGE_MODULE).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  h->languageModule = module;
  h->languageInUse = 1;
  h->languageId = 0x407;
  b = QvLoadUIBitmapEx(h, MAKEINTRESOURCEW(301), c0, c7, c8, c15, c11, c10);
  EXPECT_EQ(bitmapPixel(b, 0, 0), table(3));
  EXPECT_EQ(bitmapPixel(b, 3, 1), table(3));
  EXPECT_TRUE(DeleteObject((HGDIOBJ)b));
  h->languageModule = h->baseModule;
  h->languageInUse = 0;
  FreeLibrary(module);
}

TEST_F(LangTest, ResourcesWithoutASixteenColourTableAreRefused) {
  // 303 is 8 bits with one colour, 304 a 4-bit header cut after four colours, 305 an old
  // header: patching entry 15 would write past the first two, reading 16 colours past all.
  HQVLANG h = open();
  for (UINT id : {303u, 304u, 305u, 999u})
    EXPECT_EQ(QvLoadUIBitmapEx(h, MAKEINTRESOURCEW(id), 0, 0, 0, 0, 0, 0), nullptr) << id;
  EXPECT_EQ(QvLoadUIBitmapEx(nullptr, MAKEINTRESOURCEW(301), 0, 0, 0, 0, 0, 0), nullptr);
}
