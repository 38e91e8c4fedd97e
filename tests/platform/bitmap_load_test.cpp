// Bitmap resources loaded as bitmaps, and resources that do not hold one.
#include <gtest/gtest.h>

#include "platform/gdi_dc.h"
#include "platform/gdi_draw.h"
#include "platform/gdi_objects.h"
#include "platform/hresult.h"
#include "platform/last_error.h"
#include "platform/library.h"
#include "platform/resources.h"

namespace {

HMODULE program() {
  HMODULE m = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, nullptr, &m);
  return m;
}

// The bitmap's pixels through a memory DC, row by row ('.' white, '#' black, else '?').
std::vector<std::string> picture(HBITMAP bitmap, COLORREF* first = nullptr) {
  BITMAP bm;
  GetObjectW(reinterpret_cast<HGDIOBJ>(bitmap), sizeof bm, &bm);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(bitmap));
  std::vector<std::string> rows;
  for (int y = 0; y < bm.bmHeight; ++y) {
    std::string row;
    for (int x = 0; x < bm.bmWidth; ++x) {
      const COLORREF c = GetPixel(dc, x, y);
      if (first && x == 0 && y == 0) *first = c;
      row += c == 0xFFFFFF ? '.' : c == 0 ? '#' : '?';
    }
    rows.push_back(row);
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  return rows;
}

}  // namespace

TEST(LoadBitmap, ResourcesBecomeMonochromeOrColourBitmaps) {
  HBITMAP mono = LoadBitmapW(program(), MAKEINTRESOURCEW(101));
  ASSERT_NE(mono, nullptr);
  BITMAP bm;
  GetObjectW(reinterpret_cast<HGDIOBJ>(mono), sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  EXPECT_EQ(picture(mono), (std::vector<std::string>{"####........####", "................"}));  // rows from the top
  DeleteObject(reinterpret_cast<HGDIOBJ>(mono));

  HBITMAP colour = LoadBitmapW(program(), MAKEINTRESOURCEW(102));
  ASSERT_NE(colour, nullptr);
  GetObjectW(reinterpret_cast<HGDIOBJ>(colour), sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(colour));
  EXPECT_EQ(GetPixel(dc, 0, 0), 0x102030u);  // table entry 0: blue 0x10, green 0x20, red 0x30
  EXPECT_EQ(GetPixel(dc, 1, 0), 0xFF0000u);  // entry 1: blue
  EXPECT_EQ(GetPixel(dc, 0, 1), 0xFF0000u);
  EXPECT_EQ(GetPixel(dc, 1, 1), 0x102030u);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(reinterpret_cast<HGDIOBJ>(colour));

  // White and black in that order: a colour bitmap with the pixels as the table says.
  HBITMAP swapped = LoadBitmapW(program(), MAKEINTRESOURCEW(104));
  ASSERT_NE(swapped, nullptr);
  GetObjectW(reinterpret_cast<HGDIOBJ>(swapped), sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  EXPECT_EQ(picture(swapped), (std::vector<std::string>{".#"}));
  DeleteObject(reinterpret_cast<HGDIOBJ>(swapped));
}

TEST(LoadBitmap, MissingAndDamagedResourcesLoadNothing) {
  SetLastError(0);
  EXPECT_EQ(LoadBitmapW(program(), MAKEINTRESOURCEW(103)), nullptr);  // rows missing
  EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_DATA_NOT_FOUND));
  EXPECT_EQ(LoadBitmapW(program(), MAKEINTRESOURCEW(999)), nullptr);
  EXPECT_EQ(LoadBitmapW(nullptr, MAKEINTRESOURCEW(101)), nullptr);    // the system's bitmaps
  EXPECT_EQ(LoadBitmapW(program(), MAKEINTRESOURCEW(300)), nullptr);  // not a bitmap resource
}

TEST(LoadBitmap, DeviceIndependentBitsBecomeAColourBitmap) {
  // 2 x 2 at 1 bit in black and white, bottom row first: even a black-and-white image is
  // a colour bitmap like the screen's.
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[2];
  } info = {};
  info.header = {40, 2, 2, 1, 1, BI_RGB, 0, 0, 0, 0, 0};
  info.colours[1] = {255, 255, 255, 0};
  const BYTE rows[] = {0x40, 0, 0, 0, 0x80, 0, 0, 0};
  const BITMAPINFO* bmi = reinterpret_cast<const BITMAPINFO*>(&info);
  HBITMAP b = CreateDIBitmap(nullptr, &info.header, CBM_INIT, rows, bmi, DIB_RGB_COLORS);
  ASSERT_NE(b, nullptr);
  BITMAP bm = {};
  GetObjectW(reinterpret_cast<HGDIOBJ>(b), sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  EXPECT_EQ(picture(b), (std::vector<std::string>{".#", "#."}));
  EXPECT_TRUE(DeleteObject(reinterpret_cast<HGDIOBJ>(b)));
  b = CreateDIBitmap(nullptr, &info.header, 0, nullptr, nullptr, 0);  // not initialised: black
  EXPECT_EQ(picture(b), (std::vector<std::string>{"##", "##"}));
  EXPECT_TRUE(DeleteObject(reinterpret_cast<HGDIOBJ>(b)));
  EXPECT_EQ(CreateDIBitmap(nullptr, &info.header, CBM_INIT, nullptr, bmi, DIB_RGB_COLORS), nullptr);
  EXPECT_EQ(CreateDIBitmap(nullptr, &info.header, CBM_INIT, rows, bmi, 1), nullptr);
  EXPECT_EQ(CreateDIBitmap(nullptr, nullptr, 0, nullptr, nullptr, 0), nullptr);
  info.header.biBitCount = 2;
  EXPECT_EQ(CreateDIBitmap(nullptr, &info.header, CBM_INIT, rows, bmi, DIB_RGB_COLORS), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}
