// Fonts as records, the font a DC measures in, and the layout of DrawTextW.
#include <gtest/gtest.h>

#include <string>

#include "platform/display.h"
#include "platform/gdi_objects.h"

namespace {

struct TextLayout : ::testing::Test {
  HDC dc = nullptr;
  void SetUp() override { dc = GetDC(nullptr); }
  // The display is reset after each test, so a character width set in one does not change the
  // measurements of the next.
  void TearDown() override {
    ReleaseDC(nullptr, dc);
    platform::resetDisplay();
  }
  static HFONT font(LONG height, LONG width) {
    LOGFONTW f = {};
    f.lfHeight = height;
    f.lfWidth = width;
    return CreateFontIndirectW(&f);
  }
  LONG widthOf(const char16_t* text) {
    SIZE size;
    // The length passed leaves out the terminator, so it adds no advance to the width.
    EXPECT_TRUE(GetTextExtentPoint32W(dc, text, int(std::char_traits<char16_t>::length(text)), &size));
    return size.cx;
  }
};

}  // namespace

TEST_F(TextLayout, FontsKeepTheirRecordsAndTheDCMeasuresInTheSelectedOne) {
  // Later counts are compared with this baseline, so objects that already exist do not matter.
  const int before = platform::liveGdiObjects();
  LOGFONTW made = {};
  made.lfHeight = -20;
  made.lfWidth = 10;
  for (int i = 0; i < LF_FACESIZE; ++i) made.lfFaceName[i] = u'x';  // no terminator within the field
  HFONT f = CreateFontIndirectW(&made);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(platform::liveGdiObjects(), before + 1);
  LOGFONTW back;
  EXPECT_EQ(GetObjectW(reinterpret_cast<HGDIOBJ>(f), sizeof back, &back), int(sizeof back));
  EXPECT_EQ(back.lfHeight, -20);
  // The name was filled to its last element, so a zero here shows that the stored record is cut to
  // stay terminated.
  EXPECT_EQ(back.lfFaceName[LF_FACESIZE - 1], 0);
  // With no buffer the call answers the size one would need.
  EXPECT_EQ(GetObjectW(reinterpret_cast<HGDIOBJ>(f), 0, nullptr), int(sizeof(LOGFONTW)));

  // Three characters at 8 each.
  EXPECT_EQ(widthOf(u"abc"), 24);  // the system font: the default advance
  HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HGDIOBJ>(f));
  EXPECT_EQ(previous, GetStockObject(SYSTEM_FONT));
  EXPECT_EQ(widthOf(u"abc"), 30);
  SIZE size;
  GetTextExtentPoint32W(dc, u"a", 1, &size);
  EXPECT_EQ(size.cy, 20);
  platform::setCharacterWidth(u'b', 3);  // a width set for a character wins
  // 10 + 3 + 10: the width set for b replaces the font's advance of 10, the others keep it.
  EXPECT_EQ(widthOf(u"abc"), 23);
  // Selecting the earlier font hands f back and frees the DC from it before f is deleted below.
  EXPECT_EQ(SelectObject(dc, previous), reinterpret_cast<HGDIOBJ>(f));
  EXPECT_EQ(SelectObject(dc, reinterpret_cast<HGDIOBJ>(0x1234)), nullptr);  // no font
  EXPECT_EQ(SelectObject(nullptr, previous), nullptr);

  EXPECT_TRUE(DeleteObject(reinterpret_cast<HGDIOBJ>(f)));
  // A handle that was already deleted is recognised and refused.
  EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(f)));
  EXPECT_EQ(GetObjectW(reinterpret_cast<HGDIOBJ>(f), sizeof back, &back), 0);
  EXPECT_TRUE(DeleteObject(GetStockObject(DEFAULT_GUI_FONT)));  // stock objects stay
  EXPECT_EQ(GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof back, &back), int(sizeof back));
  EXPECT_EQ(platform::liveGdiObjects(), before);
  EXPECT_EQ(CreateFontIndirectW(nullptr), nullptr);
  EXPECT_EQ(GetStockObject(999), nullptr);
}

TEST_F(TextLayout, DrawTextBreaksLinesAtLineFeedsAndWords) {
  struct Case {
    const char16_t* text;
    LONG width;
    UINT format;
    LONG right, bottom;
  } cases[] = {
      {u"abc def", 100, DT_CALCRECT, 56, 16},
      {u"abc def", 40, DT_CALCRECT | DT_WORDBREAK, 24, 32},  // two lines, the blank dropped
      {u"abc def gh", 64, DT_CALCRECT | DT_WORDBREAK, 56, 32},
      {u"abcdefghij", 40, DT_CALCRECT | DT_WORDBREAK, 80, 16},  // a word wider than the rectangle stays whole
      {u"ab\ncdef", 100, DT_CALCRECT, 32, 32},
      {u"ab\ncdef", 100, DT_CALCRECT | DT_SINGLELINE, 56, 16},
      {u"ab\n", 100, DT_CALCRECT, 16, 32},  // a final line feed starts an empty line
      {u"", 100, DT_CALCRECT, 0, 16},
      {u"C:\\a\\b\\c.wav", 40, DT_CALCRECT | DT_WORDBREAK, 96, 16},  // paths break at blanks only
  };
  for (const Case& c : cases) {
    // DT_CALCRECT replaces right and bottom, so the height of 500 must not show up in the result.
    RECT r = {0, 0, c.width, 500};
    const int height = DrawTextW(dc, c.text, -1, &r, c.format);
    EXPECT_EQ(r.right, c.right) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
    EXPECT_EQ(r.bottom, c.bottom) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
    // The rectangle starts at 0, so its bottom and the returned height are the same number.
    EXPECT_EQ(height, c.bottom);
  }
  RECT r = {10, 20, 110, 40};
  EXPECT_EQ(DrawTextW(dc, u"abcdef", 3, &r, 0), 16);  // without DT_CALCRECT the rectangle stays
  EXPECT_EQ(r.right, 110);
  EXPECT_EQ(DrawTextW(dc, u"abcdef", 3, &r, DT_CALCRECT), 16);
  // The count of 3 limits the text to abc: 10 + 3 * 8 = 34, and the bottom is 20 + 16 = 36.
  EXPECT_EQ(r.right, 34);  // from its own left edge
  EXPECT_EQ(r.bottom, 36);
  // A missing DC, text or rectangle yields height 0.
  EXPECT_EQ(DrawTextW(nullptr, u"a", -1, &r, 0), 0);
  EXPECT_EQ(DrawTextW(dc, nullptr, -1, &r, 0), 0);
  EXPECT_EQ(DrawTextW(dc, u"a", -1, nullptr, 0), 0);
}
