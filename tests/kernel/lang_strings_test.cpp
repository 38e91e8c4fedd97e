// String resources through a language handle, the temporary ring and the conversions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/lang.h"
#include "kernel/lang_table.h"
#include "tests/kernel/lang_fixture.h"

TEST_F(LangTest, LoadStringStripsTheMarkerAndAnswersWhatItWrote) {
  HQVLANG h = open();
  struct Case {
    UINT id;
    int size;
    const char16_t* text;
    int answer;
  } cases[] = {
      {100, 64, u"Plain", 5},
      {101, 64, u"Marked", 6},  // "^*Marked" loses its marker
      {102, 64, u"^Caret", 6},  // a single '^' stays
      {104, 64, u"", 0},        // nothing but the marker
      {103, 64, u"Seventeen characters", 20},
      {103, 8, u"Sevente", 7},  // cut: the answer is what was written
      {101, 4, u"M", 1},        // "^*M" fits, then loses its marker
      {100, 1, u"", 0},
      {0x7000, 64, u"", 0},  // not there
  };
  for (const Case& c : cases) {
    std::vector<WCHAR> buf(c.size + 1, u'#');
    EXPECT_EQ(QvLoadString(h, c.id, buf.data(), c.size), c.answer) << c.id << " in " << c.size;
    EXPECT_EQ(std::u16string(buf.data()), c.text);
    EXPECT_EQ(buf[c.size], u'#');  // nothing past the size
  }
  WCHAR one = u'#';
  EXPECT_EQ(QvLoadString(h, 100, &one, 0), 0);
  EXPECT_EQ(one, u'#');
  EXPECT_EQ(QvLoadString(h, 100, nullptr, 64), 0);
  EXPECT_EQ(QvLoadString(nullptr, 100, &one, 1), 0);
  EXPECT_EQ(one, 0);

  // By entry, with the same rules.
  TestEntry e;
  std::u16string marked = u"^*Entry text";
  e.entry.columns[0] = marked.c_str();
  WCHAR buf[8];
  EXPECT_EQ(QvLoadString(h, &e.entry, buf, 8), 5);  // "^*Entry" fits, then loses "^*"
  EXPECT_EQ(std::u16string(buf), u"Entry");
  EXPECT_EQ(QvLoadString(h, &qvls_Err, buf, 8), 4);
  EXPECT_EQ(std::u16string(buf), u"Err.");
}

TEST_F(LangTest, CachedStringsStayWhereTheyAreUntilTheLanguageChanges) {
  HQVLANG h = open();
  const WCHAR* plain = QvGetString(h, 100);
  const WCHAR* marked = QvGetString(h, 101);
  EXPECT_EQ(std::u16string(plain), u"Plain");
  EXPECT_EQ(std::u16string(marked), u"Marked");
  EXPECT_EQ(QvGetString(h, 100), plain);
  EXPECT_EQ(QvGetString(h, 101), marked);
  ASSERT_EQ(h->cache->count, 2);
  // Sorted by identifier, each item holding the identifier and its terminated text.
  const BYTE* first = static_cast<const BYTE*>(reinterpret_cast<void**>(h->cache->data)[0]);
  EXPECT_EQ(*reinterpret_cast<const DWORD*>(first), 100u);
  EXPECT_EQ(reinterpret_cast<const WCHAR*>(first + 4), plain);
  EXPECT_GE(QvList_AllocSize(h->cache, 0), (SSIZE_T)((5 + 1) * 2 + 8));
  EXPECT_EQ(std::u16string(QvGetString(nullptr, 100)), u"");
}

TEST_F(LangTest, TheRingHandsOutConsecutiveRoomAndStartsOverBeforeItsEnd) {
  HQVLANG h = open(0, 2048);
  WCHAR* a = QvGetTempStringBuffer(h, 10);
  WCHAR* b = QvGetTempStringBuffer(h, 11);
  WCHAR* c = QvGetTempStringBuffer(h, 0);
  EXPECT_EQ(a, h->ring);
  EXPECT_EQ(b, a + 12);  // 10 characters and a terminator, rounded to an even count
  EXPECT_EQ(c, b + 12);  // 11 and a terminator
  EXPECT_EQ(c[0], 0);
  // Past capacity - margin the ring starts over.
  h->ringOffset = 2048 - 1024 + 2;
  EXPECT_EQ(QvGetTempStringBuffer(h, 4), h->ring);
  // A request that would run past the end starts over too; one larger than the ring gets none.
  h->ringOffset = 2048 - 1024;
  EXPECT_EQ(QvGetTempStringBuffer(h, 1500), h->ring);
  EXPECT_EQ(QvGetTempStringBuffer(h, 2048), nullptr);
  EXPECT_EQ(QvGetTempStringBuffer(h, 2047), h->ring);  // the whole ring, terminator included
  WCHAR* empty = QvGetTempStringBuffer(h, -5);         // a negative request is an empty one
  EXPECT_EQ(empty, h->ring);
  EXPECT_EQ(empty[0], 0);
  EXPECT_EQ(QvGetTempStringBuffer(nullptr, 4), nullptr);
}

TEST_F(LangTest, LongTextsConvertInsideTheRing) {
  HQVLANG h = open(0, 8192);
  // Near the end of the ring, a long text still converts without running past it (the
  // ring is a global block of exactly its size).
  std::u16string wide(1500, u'\u00E9');
  std::string bytes(1500, '\xE9');
  for (int i = 0; i < 3; ++i) {
    h->ringOffset = 8192 - 1024 - 2;
    EXPECT_EQ(std::string(QvGetMultiByteFromPrintString(h, wide.c_str())), bytes);
    h->ringOffset = 8192 - 1024 - 2;
    EXPECT_EQ(std::u16string(QvGetPrintFromMultiByteString(h, bytes.c_str())), wide);
  }
  // Texts as long as the ring can hold at all, and longer.
  std::u16string huge(5000, u'x');
  EXPECT_EQ(std::string(QvGetMultiByteFromPrintString(h, huge.c_str())), "");  // needs 10002 characters
  std::string long8(8000, 'x');
  EXPECT_EQ(std::u16string(QvGetPrintFromMultiByteString(h, long8.c_str())), std::u16string(8000, u'x'));
}

TEST_F(LangTest, ConversionsWithTheAnsiCodePage) {
  HQVLANG h = open();
  EXPECT_EQ(std::string(QvGetMultiByteFromPrintString(h, u"K\u00F6ln \u20AC \u4E2D")), "K\xF6ln \x80 ?");
  EXPECT_EQ(std::u16string(QvGetPrintFromMultiByteString(h, "K\xF6ln \x80")), u"K\u00F6ln \u20AC");
  EXPECT_EQ(std::string(QvGetMultiByteFromPrintString(h, u"")), "");
  EXPECT_EQ(std::u16string(QvGetPrintFromMultiByteString(h, "")), u"");
  EXPECT_EQ(std::string(QvGetMultiByteFromPrintString(nullptr, u"x")), "");
  EXPECT_EQ(std::u16string(QvGetPrintFromMultiByteString(nullptr, "x")), u"");
  const WCHAR* text = u"same";
  EXPECT_EQ(QvGetWideFromPrintString(h, text), text);
  EXPECT_EQ(QvGetPrintFromWideString(h, text), text);
  EXPECT_EQ(std::u16string(QvGetWideFromPrintString(nullptr, text)), u"");
}
