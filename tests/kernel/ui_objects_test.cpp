// The cached brushes and pens of the UI colours: one object for one request, objects of
// the colour asked for, the built-in patterns pixel by pixel, and the reset steps that
// free them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/lang.h"
#include "platform/gdi_draw.h"
#include "tests/kernel/lang_fixture.h"
#include "tests/kernel/ui_fixture.h"

namespace {

struct UiObjects : UiTest {};

HGDIOBJ obj(const void* h) { return reinterpret_cast<HGDIOBJ>(const_cast<void*>(h)); }

COLORREF brushColour(HBRUSH b) {
  LOGBRUSH lb = {};
  GetObjectW(obj(b), sizeof lb, &lb);
  return lb.lbColor;
}

LOGPEN penOf(HPEN p) {
  LOGPEN lp = {};
  GetObjectW(obj(p), sizeof lp, &lp);
  return lp;
}

// What a brush paints over a w x h memory bitmap with black text and a white
// background: '#' black, '.' white.
std::vector<std::string> painted(HBRUSH brush, int w, int h) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(w, h, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, obj(bitmap));
  SetTextColor(dc, 0);
  SetBkColor(dc, 0xFFFFFF);
  RECT r = {0, 0, w, h};
  FillRect(dc, &r, brush);
  std::vector<std::string> rows;
  for (int y = 0; y < h; ++y) {
    std::string row;
    for (int x = 0; x < w; ++x) row += GetPixel(dc, x, y) == 0 ? '#' : GetPixel(dc, x, y) == 0xFFFFFF ? '.' : '?';
    rows.push_back(row);
  }
  SelectObject(dc, old);
  DeleteObject(obj(bitmap));
  DeleteDC(dc);
  return rows;
}

}  // namespace

TEST_F(UiObjects, OneCachedBrushAndPenForEachColourAndStyle) {
  const int before = platform::liveGdiObjects();
  HBRUSH b152 = QvGetUIBrush(152);
  EXPECT_EQ(QvGetUIBrush(152), b152);
  EXPECT_EQ(brushColour(b152), 0xA2008Fu);
  EXPECT_EQ(brushColour(QvGetUIBrush(5)), 0xFFFFFFu);
  EXPECT_EQ(brushColour(QvGetUIBrush(0)), 0xC8C8C8u);
  HPEN p152 = QvGetUIPen(152);
  EXPECT_EQ(QvGetUIPenWithStyle(152, 0), p152);
  EXPECT_EQ(penOf(p152).lopnColor, 0xA2008Fu);
  EXPECT_EQ(penOf(p152).lopnStyle, UINT(PS_SOLID));
  EXPECT_EQ(penOf(p152).lopnWidth.x, 1);
  EXPECT_EQ(penOf(QvGetUIPenWithStyle(152, 1)).lopnStyle, UINT(PS_DOT));
  EXPECT_EQ(penOf(QvGetUIPenWithStyle(152, 1)).lopnColor, 0xA2008Fu);
  // Style 2: each channel (average + channel + 192) / 3, average (143 + 0 + 162) / 3.
  EXPECT_EQ(penOf(QvGetUIPenWithStyle(152, 2)).lopnColor, 0x976191u);
  EXPECT_EQ(penOf(QvGetUIPenWithStyle(5, 2)).lopnColor, 0xEAEAEAu);
  EXPECT_EQ(platform::liveGdiObjects(), before + 7);

  // Whatever the table lacks is the stock black brush or pen.
  for (QVUICOLOR index : {-1, 31, 99, 153, 9999, 10017})
    EXPECT_EQ(QvGetUIBrush(index), reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))) << index;
  for (INT32 style : {-1, 3})
    EXPECT_EQ(QvGetUIPenWithStyle(5, style), reinterpret_cast<HPEN>(GetStockObject(BLACK_PEN)));
  EXPECT_EQ(QvGetUIPen(99), reinterpret_cast<HPEN>(GetStockObject(BLACK_PEN)));

  // A system colour's brush has its override; a changed colour gets new objects, the old
  // ones deleted; storing the same value keeps them.
  EXPECT_TRUE(QvSetUIColor(152, 0xA2008F));
  EXPECT_EQ(QvGetUIBrush(152), b152);
  EXPECT_TRUE(QvSetUIColor(152, 0x102030));
  EXPECT_EQ(GetObjectType(obj(b152)), 0u);
  EXPECT_EQ(GetObjectType(obj(p152)), 0u);
  EXPECT_EQ(brushColour(QvGetUIBrush(152)), 0x102030u);
  EXPECT_TRUE(QvSetUIColor(5, 0x0A0B0C));
  EXPECT_EQ(brushColour(QvGetUIBrush(5)), 0x0A0B0Cu);
  QvFreeUIColoredObjects(5);
  QvFreeUIColoredObjects(99);                         // nothing cached there
  EXPECT_EQ(platform::liveGdiObjects(), before + 2);  // the brushes of 0 and 152

  // The reset frees them all.
  QvResetUIColorObjects(0);
  EXPECT_EQ(platform::liveGdiObjects(), before);
  EXPECT_EQ(brushColour(QvGetUIBrush(152)), 0x102030u);  // the colours stay
  QvFreeAllUIGdiObjects();
  EXPECT_EQ(platform::liveGdiObjects(), before);
}

TEST_F(UiObjects, TheBuiltInPatterns) {
  // The row bytes of the patterns 10001 to 10016, both bytes of a 16-pixel row alike.
  const BYTE rows[16][8] = {
      {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
      {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, {0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00},
      {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00}, {0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0x00},
      {0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00}, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00},
      {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}, {0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC},
      {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}, {0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88},
      {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0}, {0xCC, 0xCC, 0x33, 0x33, 0xCC, 0xCC, 0x33, 0x33},
      {0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F}, {0xF8, 0x7C, 0x3E, 0x1F, 0x8F, 0xC7, 0xE3, 0xF1},
  };
  const int before = platform::liveGdiObjects();
  for (int i = 0; i < 16; ++i) {
    HBRUSH brush = QvGetUIBrush(10001 + i);
    EXPECT_EQ(QvGetUIBrush(10001 + i), brush);
    LOGBRUSH lb = {};
    GetObjectW(obj(brush), sizeof lb, &lb);
    ASSERT_EQ(lb.lbStyle, UINT(BS_PATTERN)) << 10001 + i;
    // Painted over 32 x 16 pixels: the 16 x 8 pattern twice each way; a 1 bit is the
    // background colour.
    const std::vector<std::string> got = painted(brush, 32, 16);
    for (int y = 0; y < 16; ++y) {
      std::string expected;
      for (int x = 0; x < 32; ++x) expected += (rows[i][y % 8] & (0x80 >> (x % 8))) ? '.' : '#';
      EXPECT_EQ(got[size_t(y)], expected) << 10001 + i << " row " << y;
    }
  }
  EXPECT_EQ(platform::liveGdiObjects(), before + 16);  // the bitmaps went once the brushes held them
  QvResetUIColorObjects(0);
  EXPECT_EQ(platform::liveGdiObjects(), before);
}

TEST_F(UiObjects, TheResourcePatternComesFromTheKernelLanguageModule) {
  g_qvKernelLang = nullptr;
  EXPECT_EQ(QvGetUIBrush(10000), reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  HQVLANG lang = nullptr;
  ASSERT_EQ(QvLang_Open(&lang, programModule(), 0, 0), S_OK);
  g_qvKernelLang = lang;
  HBRUSH brush = QvGetUIBrush(10000);
  EXPECT_EQ(QvGetUIBrush(10000), brush);
  EXPECT_EQ(painted(brush, 8, 4), (std::vector<std::string>{".######.", "....####", ".######.", "....####"}));
  g_qvKernelLang = nullptr;
  QvLang_Close(lang);
}
