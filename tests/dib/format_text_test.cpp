/*
 * Checks the text that the format and attribute functions write into a caller's buffer. Buffers
 * are filled with '#' beforehand, so the character at index capacity reveals a write that went too
 * far. Null buffers and a zero capacity must still return S_OK.
 */
#include <gtest/gtest.h>

#include <string>

#include "dib/format_text.h"
#include "dib/pixel_types.h"

namespace {
std::u16string text(const WCHAR* t) { return std::u16string(t); }
}  // namespace

TEST(FormatText, Names) {
  const struct {
    DWORD compression;
    // Counts characters including the terminator: 5 holds all of "UYVY", 3 leaves "UY", and 1
    // leaves only the empty string.
    INT capacity;
    const char16_t* expected;
  } cases[] = {
      {BI_RGB, 32, u"RGB"},
      {BI_BITFIELDS, 32, u"RGB (bitfields)"},
      {BI_QVDB, 32, u"RGBA"},
      {BI_QVGS, 32, u"Grayscale"},
      {BI_BITFIELDS, 4, u"RGB"},
      {BI_QVGS, 1, u""},
      {QV_FOURCC_UYVY, 5, u"UYVY"},
      {QV_FOURCC_V210, 32, u"v210"},
      {BI_RLE8, 5, u"...."},  // bytes 0x01, 0, 0, 0 are not printable
      {MAKEFOURCC('A', 0x7F, ' ', '~'), 5, u"A. ~"},
      {QV_FOURCC_UYVY, 3, u"UY"},  // the code too stays within the capacity
      {QV_FOURCC_UYVY, 1, u""},
  };
  for (const auto& c : cases) {
    // Larger than the biggest capacity, 32, so that buf[c.capacity] is a valid element to inspect.
    WCHAR buf[40];
    for (WCHAR& w : buf) w = u'#';
    EXPECT_EQ(QvVideo_GetFormatText(c.compression, buf, c.capacity), S_OK);
    EXPECT_EQ(text(buf), std::u16string(c.expected)) << std::hex << c.compression << " " << std::dec << c.capacity;
    EXPECT_EQ(buf[c.capacity], u'#');  // nothing past the capacity
  }
  WCHAR untouched[2] = {u'#', u'#'};
  EXPECT_EQ(QvVideo_GetFormatText(QV_FOURCC_UYVY, untouched, 0), S_OK);
  EXPECT_EQ(untouched[0], u'#');
  EXPECT_EQ(QvVideo_GetFormatText(BI_RGB, nullptr, 10), S_OK);
  EXPECT_EQ(QvVideo_GetFormatText(QV_FOURCC_UYVY, nullptr, 10), S_OK);
}

TEST(FormatText, Attributes) {
  BITMAPINFOHEADER h{};
  h.biWidth = 1920;
  h.biHeight = 1080;
  h.biBitCount = 32;
  WCHAR buf[32];
  EXPECT_EQ(QvVideo_GetAttribsText(&h, buf, 32), S_OK);
  EXPECT_EQ(text(buf), u"1920x1080x32");
  h.biWidth = -3;
  h.biBitCount = 128;
  // The extra argument, 12345, must leave no trace in the text.
  EXPECT_EQ(QvVideo_GetAttribsTextEx(&h, 12345, buf, 32), S_OK);
  EXPECT_EQ(text(buf), u"-3x1080x128");

  // A small capacity bounds the text: a prefix within the capacity, nothing past it.
  h.biWidth = 1920;
  h.biBitCount = 32;
  // The full text has 12 characters and needs 13 with its terminator, so even capacity 12 has to
  // cut it.
  for (DWORD capacity : {1u, 5u, 8u, 12u}) {
    for (WCHAR& w : buf) w = u'#';
    EXPECT_EQ(QvVideo_GetAttribsText(&h, buf, capacity), S_OK);
    const std::u16string got = text(buf);
    EXPECT_LT(got.size(), capacity);
    EXPECT_EQ(std::u16string(u"1920x1080x32").compare(0, got.size(), got), 0) << capacity;
    EXPECT_EQ(buf[capacity], u'#');
  }
  EXPECT_EQ(QvVideo_GetAttribsText(&h, nullptr, 32), S_OK);
  // With a null header the call succeeds but must replace this mark with a terminator, leaving an
  // empty string.
  buf[0] = u'#';
  EXPECT_EQ(QvVideo_GetAttribsText(nullptr, buf, 32), S_OK);
  EXPECT_EQ(buf[0], 0);
}
