// Ellipsis fitting (on the platform's headless DC model) and message composition.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "kernel/strings.h"
#include "kernel/text.h"
#include "platform/display.h"

namespace {
// Every character is 8 pixels wide, '.' 2 pixels: "..." is 6 pixels.
struct EllipsisTest : ::testing::Test {
  HDC dc = nullptr;
  void SetUp() override {
    platform::setCharacterWidth(u'.', 2);
    dc = GetDC(nullptr);
    ASSERT_NE(dc, nullptr);
  }
  void TearDown() override {
    ReleaseDC(nullptr, dc);
    platform::resetDisplay();
  }
  struct Result {
    BOOL answer;
    std::u16string text;
  };
  Result fit(bool fromEnd, const char16_t* text, UINT size, int width) {
    WCHAR buffer[64];
    QvStrCpyW(buffer, text);
    BOOL answer =
        fromEnd ? QvCalcStringEllipsisFromEnd(dc, buffer, size, width) : QvCalcStringEllipsis(dc, buffer, size, width);
    return {answer, buffer};
  }
};
}  // namespace

TEST_F(EllipsisTest, KeepsTheStartOrTheEnd) {
  struct Case {
    bool fromEnd;
    const char16_t* text;
    UINT size;
    int width;
    BOOL answer;
    const char16_t* result;
  } cases[] = {
      {false, u"abcdef", 64, 50, FALSE, u"abcdef"},   // 48 pixels fit within 50 - 2: unchanged
      {true, u"abcdef", 64, 50, TRUE, u"abcdef"},     // the same, answered TRUE
      {false, u"abcdef", 64, 49, TRUE, u"abcde..."},  // 47 left: 5 characters and "..." (46)
      {true, u"abcdef", 64, 49, TRUE, u"...bcdef"},
      {false, u"abcdef", 64, 24, TRUE, u"ab..."},   // 22 left: 16 + 6
      {false, u"abcde", 6, 40, TRUE, u"ab..."},     // the size allows "..." and 2 characters
      {false, u"abcdef", 64, 8, TRUE, u"..."},      // nothing kept but the ellipsis
      {false, u"abcdef", 64, 7, FALSE, u"abcdef"},  // not even "..." fits: unchanged
      {true, u"abcdef", 64, 7, FALSE, u"abcdef"},
      {false, u"abcdef", 64, -5, FALSE, u"abcdef"},      // no room at all
      {true, u"abcdef", 64, INT_MIN, FALSE, u"abcdef"},  // the narrowest width leaves no room either
      {false, u"abcdef", 64, INT_MIN + 1, FALSE, u"abcdef"},
  };
  for (const Case& c : cases) {
    Result r = fit(c.fromEnd, c.text, c.size, c.width);
    EXPECT_EQ(r.answer, c.answer) << c.width << "/" << c.size;
    EXPECT_EQ(r.text, c.result) << c.width << "/" << c.size;
  }
}

TEST_F(EllipsisTest, FailedMeasurementChangesNothing) {
  WCHAR text[] = u"abcdef";
  HDC stale = GetDC(nullptr);
  ReleaseDC(nullptr, stale);  // no longer a DC
  EXPECT_FALSE(QvCalcStringEllipsis(stale, text, 7, 10));
  EXPECT_EQ(std::u16string(text), u"abcdef");
  EXPECT_FALSE(QvCalcStringEllipsis(nullptr, text, 7, 10));
}

TEST_F(EllipsisTest, LongTextsUseAHeapBuffer) {
  std::u16string longText(1000, u'x');
  std::u16string buffer = longText;
  EXPECT_TRUE(QvCalcStringEllipsis(dc, &buffer[0], 1001, 8 * 10 + 2));
  EXPECT_EQ(std::u16string(buffer.c_str()), std::u16string(9, u'x') + u"...");
}

TEST(ComposeStr, NumberedInsertions) {
  WCHAR out[64];
  EXPECT_EQ(QvComposeStr(out, 64, u"%2 of %1", u"ten", u"two"), 10u);
  EXPECT_EQ(std::u16string(out), u"two of ten");
  EXPECT_EQ(QvComposeStr(out, 64, u"%1!d! items, %2!04x!", 42, 255), 14u);
  EXPECT_EQ(std::u16string(out), u"42 items, 00ff");
  EXPECT_EQ(QvComposeStr(out, 64, u"100%% %1%0 ignored", u"done"), 9u);
  EXPECT_EQ(std::u16string(out), u"100% done");
}

TEST(ComposeStr, FailuresLeaveAnEmptyText) {
  WCHAR out[8];
  EXPECT_EQ(QvComposeStr(out, 8, u"%1", u"far too long"), 0u);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(QvComposeStr(out, 8, u"%1!n!", 5), 0u);  // never a write through an argument
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(QvComposeStr(out, 8, nullptr), 0u);
}
