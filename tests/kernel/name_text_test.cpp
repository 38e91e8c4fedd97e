/*
 * Checks the text helpers that edit names and search strings, using fixed inputs whose results can
 * be counted by hand. The NameText tests write into small buffers and compare both the answer and
 * the text left behind, so they pin down where a cut falls as well as what is removed. Sizes count
 * the terminator throughout. The StringHelpers test covers the pointer-returning searches, which
 * answer a position inside the text they were given.
 */
#include <gtest/gtest.h>

#include <string>

#include "kernel/strings.h"
#include "kernel/text.h"

TEST(NameText, ReplaceCharacters) {
  WCHAR text[] = u"a/b/c";
  EXPECT_EQ(QvStringReplaceChars(text, u'/', u'\\'), 5u);
  EXPECT_EQ(std::u16string(text), u"a\\b\\c");
  EXPECT_EQ(QvStringReplaceCharsW(text, u'\\', u'.'), 5u);
  EXPECT_EQ(std::u16string(text), u"a.b.c");
}

TEST(NameText, StripWhiteSpace) {
  struct Case {
    const char16_t *text, *stripped;
  } cases[] = {{u"  name \t", u"name"}, {u"   ", u""}, {u"a b", u"a b"}, {u"\u3000x\u00a0", u"x"}, {u"", u""}};
  for (const Case& c : cases) {
    WCHAR text[32];
    QvStrCpyW(text, c.text);
    EXPECT_EQ(QvStripWhiteSpace(text), std::u16string(c.stripped).size());
    EXPECT_EQ(std::u16string(text), c.stripped);
  }
}

TEST(NameText, PrepareName) {
  WCHAR dest[8];
  EXPECT_EQ(QvPrepareName(u"  x  ", dest, 8), dest);
  EXPECT_EQ(std::u16string(dest), u"x");
  EXPECT_EQ(QvPrepareName(u"   ", dest, 8), nullptr);
  EXPECT_EQ(QvPrepareName(nullptr, dest, 8), nullptr);
  // The leading space goes before the cut, so the seven characters that fit beside the terminator
  // all come from the name itself.
  EXPECT_EQ(QvPrepareName(u" long name here", dest, 8), dest);
  EXPECT_EQ(std::u16string(dest), u"long na");
  EXPECT_EQ(QvPrepareName(u"ab     cd", dest, 6), dest);  // cut, then trailing space removed
  EXPECT_EQ(std::u16string(dest), u"ab");
}

TEST(NameText, FixNameForMenu) {
  WCHAR dest[8];
  EXPECT_EQ(QvFixNameForMenu(dest, u"A&B", 8), 4u);
  EXPECT_EQ(std::u16string(dest), u"A&&B");
  // "Save" and "&&" need six characters and a terminator, so seven is the smallest size that holds
  // them.
  EXPECT_EQ(QvFixNameForMenu(dest, u"Save&", 6), 4u);  // the doubled '&' would not fit: neither is written
  EXPECT_EQ(std::u16string(dest), u"Save");
  EXPECT_EQ(QvFixNameForMenu(dest, u"Save&", 7), 6u);
  EXPECT_EQ(std::u16string(dest), u"Save&&");
  EXPECT_EQ(QvFixNameForMenu(dest, u"&&", 8), 4u);
  EXPECT_EQ(std::u16string(dest), u"&&&&");
}

TEST(StringHelpers, SearchAndCompare) {
  const WCHAR* text = u"path\\to\\file.ext";
  EXPECT_EQ(QvStrChrW(text, u'\\') - text, 4);
  EXPECT_EQ(QvStrRChrW(text, u'\\') - text, 7);
  // A failed search answers the terminator, not null, so the result can be dereferenced.
  EXPECT_EQ(*QvStrChrW(text, u'#'), 0);
  EXPECT_EQ(*QvStrRChrW(text, u'#'), 0);
  EXPECT_EQ(QvStrLenW(nullptr), 0);
  EXPECT_EQ(QvStrNCmpW(u"abcdef", u"abcxyz", 3), 0);
  EXPECT_LT(QvStrNCmpW(u"abcdef", u"abcxyz", 4), 0);
  EXPECT_EQ(QvStrNCmpW(u"a", u"b", -1), 0);
  EXPECT_EQ(QvStrNICmpW(u"ABCdef", u"abcXYZ", 3), 0);
  EXPECT_EQ(QvStrNCmpW(u"ab", u"abc", 5), -1);
  BOOL digit = FALSE;
  EXPECT_EQ(*QvStrFindDigitW(u"abc7", &digit), u'7');
  EXPECT_TRUE(digit);
  // The search stops at the space and never reaches the 7.
  EXPECT_EQ(*QvStrFindDigitW(u"ab c7", &digit), u' ');
  EXPECT_FALSE(digit);
  const WCHAR* s = u"x";
  EXPECT_EQ(QvStrNextW(s + 1), s + 1);  // stays on the terminator
  EXPECT_EQ(QvStrPrevW(s, s), s);
  WCHAR buffer[6] = u"ab";
  // The 6 is the size of the whole buffer: two characters are there already, three more fit, then
  // the terminator.
  QvStrCatW(buffer, u"cdefgh", 6);
  EXPECT_EQ(std::u16string(buffer), u"abcde");
  const WCHAR* padded = u"ab  ";
  EXPECT_EQ(QvStrTrimEndW(padded) - padded, 2);
}
