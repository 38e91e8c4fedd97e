// Colours as text and back, file sizes, level texts, stereo channel names and sounds.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "kernel/lang.h"
#include "kernel/value_text.h"
#include "platform/sound.h"
#include "tests/kernel/lang_fixture.h"
#include "tests/kernel/locale_fixture.h"

namespace {
// After start-up as far as these texts need it: the locale record and the kernel's handle.
struct ValueText : LangTest {
  // Zeroes the global locale record after the base set-up, so a test that never calls startUp runs
  // against an empty record and not against what an earlier test left there.
  void SetUp() override {
    LangTest::SetUp();
    std::memset(&g_qvInternationals, 0, sizeof g_qvInternationals);
  }
  // Both the locale record and the default locale are process-wide. Without this reset, a test
  // that switched to German would change the separators later tests see.
  void TearDown() override {
    std::memset(&g_qvInternationals, 0, sizeof g_qvInternationals);
    platform::setDefaultLocale(0x0409);
    LangTest::TearDown();
  }
  // The default locale has to be set before the record is filled, because the fill takes no
  // argument and reads the locale in force. Language and locale are separate so a test can have
  // German texts with US number formats. A failed ASSERT_TRUE leaves only this helper; the calling
  // test goes on.
  void startUp(LANGID language = 0, LCID locale = 0x0409) {
    ASSERT_TRUE(platform::setDefaultLocale(locale));
    QvInternationals_FillFromLocale();
    openKernel(language);
  }
};

// Formats into a buffer one element longer than cch and filled with '#', so a write beyond cch
// shows up in the last element. The returned count has to equal the length of the text as cut,
// without its terminator.
std::u16string fileSize(LONGLONG size, BOOL longBytes = FALSE, UINT cch = 64) {
  std::vector<WCHAR> out(cch + 1, u'#');
  const UINT n = QvFormatFileSize(size, out.data(), cch, longBytes);
  EXPECT_EQ(out[cch], u'#');
  // With cch 0 there is no terminator to stop at, so the single guard element is looked at and the
  // buffer is not read as a string.
  if (cch == 0) return out[0] == u'#' ? u"<nothing>" : u"<wrote>";
  EXPECT_EQ(std::u16string(out.data()).size(), n);
  return out.data();
}
}  // namespace

// Red is the low byte of a COLORREF, so RGB(255,0,16) is 16 << 16 | 0 << 8 | 255 = 0x1000FF, and
// "#102030" comes out reversed as 0x302010. For plain numbers the end pointer stays at the first
// character that is not a blank: "  0X1f rest" gives 0x1F with end 2. For the RGB and '#' forms it
// stands after the last character taken, or where reading failed.
TEST(ColourText, ReadsRgbHashAndNumbers) {
  struct Case {
    const char16_t* text;
    COLORREF colour;
    int end;  // characters read
  } cases[] = {
      {u"RGB( 255, 0 , 16 )", 0x1000FF, 18},
      {u"rgb(1,2,3) tail", 0x030201, 10},
      {u"  Rgb ( 1 , 2 , 3 )", 0x030201, 19},
      {u"RGB(0x10,2,3)", 0x030200, 13},  // what follows a component's digits up to the ',' is passed over
      {u"RGB(256,0,0)", QV_NOT_A_COLOR, 12},
      {u"RGB(1,2)", QV_NOT_A_COLOR, 8},
      {u"RGB(1,x,3)", QV_NOT_A_COLOR, 6},
      {u"RGB(1,2,3", QV_NOT_A_COLOR, 9},
      {u"RGB 1,2,3", QV_NOT_A_COLOR, 4},
      {u"#102030", 0x302010, 7},
      {u"#FfFfFf!", 0xFFFFFF, 7},
      {u"#1000000", QV_NOT_A_COLOR, 8},
      {u"0x1000FF", 0x1000FF, 0},
      {u"  0X1f rest", 0x1F, 2},
      {u"1234", 1234, 0},
      {u"0xFFFFFFFF", QV_NOT_A_COLOR, 0},  // the one value that stands for no colour
      {u"abc", 0, 0},
  };
  for (const Case& c : cases) {
    const WCHAR* end = nullptr;
    EXPECT_EQ(QvTextToColorrefToken(c.text, &end), c.colour) << narrow(c.text);
    EXPECT_EQ(end - c.text, c.end) << narrow(c.text);
    const COLORREF def = 0xABCDEF;
    // The Ex form turns only QV_NOT_A_COLOR into the default. "abc" is the number 0, which is a
    // colour, so it stays 0.
    EXPECT_EQ(QvTextToColorrefTokenEx(c.text, def, nullptr), c.colour == QV_NOT_A_COLOR ? def : c.colour);
    EXPECT_EQ(QvTextToColorref(c.text), c.colour);
  }
  // At most 64 hex digits are read.
  const std::u16string many = u"#" + std::u16string(63, u'0') + u"11";
  const WCHAR* end = nullptr;
  // The first 64 digits end in 000001: red 0, green 0, blue 1, with blue in the high byte. Reading
  // the 65th digit would make the end 000011 and the result 0x110000. The end offset 65 is the '#'
  // plus 64 digits.
  EXPECT_EQ(QvTextToColorrefToken(many.c_str(), &end), 0x010000u);
  EXPECT_EQ(end - many.c_str(), 65);
  // Null text gives the default and also stores null in the end pointer, which still held a
  // position in the text above.
  EXPECT_EQ(QvTextToColorrefTokenEx(nullptr, 7, &end), 7u);
  EXPECT_EQ(end, nullptr);
}

// The size counts the terminator, the written count does not. "0x00000000" has 10 characters and
// needs a size of 11; with 10 it is cut to 9 characters and the result is QV_E_BUFFERTOOSMALL. A
// style above 2, such as 9, writes the number form.
TEST(ColourText, WritesThreeStyles) {
  struct Case {
    COLORREF colour;
    UINT style, size;
    const char16_t* text;
    HRESULT hr;
  } cases[] = {
      {0x302010, 0, 32, u"RGB(16,32,48)", S_OK}, {0x302010, 1, 32, u"#102030", S_OK},
      {0x1000FF, 2, 32, u"0x001000ff", S_OK},    {0x1000FF, 9, 32, u"0x001000ff", S_OK},
      {0x01000000, 0, 32, u"0x01000000", S_OK},  // not a plain colour: always the number
      {0xFFFFFFFF, 1, 32, u"0xffffffff", S_OK},  {0, 2, 32, u"0x00000000", S_OK},
      {0, 2, 11, u"0x00000000", S_OK},           {0, 2, 10, u"0x0000000", QV_E_BUFFERTOOSMALL},
      {0, 0, 32, u"RGB(0,0,0)", S_OK},           {0x302010, 0, 6, u"RGB(1", QV_E_BUFFERTOOSMALL},
  };
  for (const Case& c : cases) {
    std::vector<WCHAR> out(c.size + 1, u'#');
    UINT written = 99;
    EXPECT_EQ(QvColorrefToTextEx(out.data(), c.size, &written, c.colour, c.style), c.hr) << narrow(c.text);
    EXPECT_EQ(std::u16string(out.data()), c.text);
    // A cut text reports the characters really stored, not the length it would have needed, and
    // the short form returns that same count.
    EXPECT_EQ(written, std::u16string(c.text).size());
    EXPECT_EQ(out[c.size], u'#');
    EXPECT_EQ(QvColorrefToText(out.data(), c.size, c.colour, c.style), written);
  }
  // Size 0 leaves no room even for a terminator, so the buffer must stay untouched.
  WCHAR one = u'#';
  EXPECT_EQ(QvColorrefToTextEx(&one, 0, nullptr, 0, 2), QV_E_BUFFERTOOSMALL);
  EXPECT_EQ(one, u'#');
  EXPECT_EQ(QvColorrefToTextEx(nullptr, 8, nullptr, 5, 0), E_INVALIDARG);
}

TEST_F(ValueText, FileSizesWithTheirUnits) {
  struct Case {
    LONGLONG size;
    const char16_t* text;
  } cases[] = {
      {0, u"0 B"},
      {-5, u"0 B"},
      {LLONG_MIN, u"0 B"},
      {998, u"998 B"},
      {999, u"0.97 KB"},
      {1000, u"0.97 KB"},
      {1024, u"1.00 KB"},
      {10240, u"10.0 KB"},
      {102399, u"99.9 KB"},
      {102400, u"100 KB"},
      {999 * 1024 - 1, u"998 KB"},
      {999 * 1024, u"0.97 MB"},
      {1536000, u"1.46 MB"},
      {3LL << 30, u"3.00 GB"},
      {(999LL << 40) - 1, u"999 TB"},  // within 1.5e-8 below 999, which it counts as
      {5LL << 40, u"5.00 TB"},
      {123LL << 50, u"123 PB"},
      {999LL << 50, u"0.97 EB"},
      {0x6FFFFFFFFFFFFFFFLL, u"6.99 EB"},
      {0x7000000000000000LL, u"> 9 YB"},
      {LLONG_MAX, u"> 9 YB"},
  };
  // The first pass runs with the zeroed locale record, so the formatter has to manage without
  // start-up; the second runs with the record filled.
  for (int pass = 0; pass < 2; ++pass) {
    if (pass) startUp();  // English (United States): the same texts
    for (const Case& c : cases) EXPECT_EQ(fileSize(c.size), c.text) << c.size;
  }
  // The long form changes only the unit of plain bytes; from 999 on the text is the same as
  // without it.
  EXPECT_EQ(fileSize(998, TRUE), u"998 bytes");
  EXPECT_EQ(fileSize(999, TRUE), u"0.97 KB");
  EXPECT_EQ(fileSize(1536000, FALSE, 4), u"1.4");  // cut to the size
  EXPECT_EQ(fileSize(LLONG_MAX, FALSE, 3), u"> ");
  EXPECT_EQ(fileSize(999, FALSE, 0), u"<nothing>");
  EXPECT_EQ(QvFormatFileSize(999, nullptr, 64, FALSE), 0u);
}

TEST_F(ValueText, FileSizesInGermanTakeTheLocaleAndTheUnitAsText) {
  // The program's German "%1 KB" holds a second insert, which has no value, and "%n",
  // "%d" and "%%", which stay text: the unit is never a format.
  startUp(0x0407, 0x0407);
  // The comma comes from the locale and the unit text from the program's language. The second
  // insert comes out as nothing, "%%" becomes one '%', and "%n" and "%d" pass through unchanged.
  EXPECT_EQ(fileSize(999), u"0,97  KiB %n%d%");
  EXPECT_EQ(fileSize(1536000), u"1,46 MB");
  EXPECT_EQ(fileSize(998), u"998 B");
}

// The value is a whole number scaled by ten to the power of decimals: -605 with 1 decimal is
// -60.5. The sign has to be handled apart from the whole part, or -5 with 1 decimal would lose it,
// since -5 / 10 is 0. INT_MIN is in the table because its magnitude does not fit an INT32. A
// threshold of 0 is no threshold: -605 is still printed. Otherwise a value at or below it gives
// "-Inf." without the label.
TEST_F(ValueText, LevelsKeepTheirSign) {
  startUp();
  struct Case {
    INT32 value;
    UINT decimals;
    INT32 threshold;
    const char16_t *label, *text;
  } cases[] = {
      {123, 2, 0, nullptr, u"1.23"},
      {-605, 1, 0, u" dB", u"-60.5 dB"},
      {-5, 1, 0, nullptr, u"-0.5"},
      {-5, 3, 0, nullptr, u"-0.005"},
      {INT_MIN, 9, 0, nullptr, u"-2.147483648"},
      {INT_MIN, 1, 0, nullptr, u"-214,748,364.8"},
      {1234567, 1, 0, nullptr, u"123,456.7"},
      {1234567, 12, 0, nullptr, u"0.001234567"},  // at most 9 decimals
      {5, 0, 0, u" x", u"5 x"},
      {-1234, 0, 0, nullptr, u"-1,234"},
      {-1000, 1, -1000, u" dB", u"-Inf."},
      {-1001, 1, -1000, u" dB", u"-Inf."},
      {-999, 1, -1000, u" dB", u"-99.9 dB"},
      {0, 1, 0, nullptr, u"0.0"},
      {7, 1, 0, u" a label longer than the room", u"0.7 a label longer than"},
  };
  for (const Case& c : cases) {
    const WCHAR* text = QvGetLabeledStringFixed(c.value, c.decimals, c.threshold, c.label);
    EXPECT_EQ(std::u16string(text), c.text) << c.value;
  }
  EXPECT_EQ(std::u16string(QvGetdBStringFixed(-605, 1, 0, TRUE)), u"-60.5 dB");
  EXPECT_EQ(std::u16string(QvGetdBStringFixed(-605, 1, 0, FALSE)), u"-60.5");

  // Floats are cut toward zero (3.9 gives 3, -3.9 gives -3). Values outside the INT32 range stop
  // at its limits and NaN becomes 0, since converting either straight to an integer is undefined
  // in C++.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct FloatCase {
    float value;
    UINT decimals;
    float threshold;
    const char16_t* text;
  } floats[] = {
      {-60.25f, 2, 0, u"-60.25 dB"},        {3.9f, 0, 0, u"3 dB"},          {-3.9f, 0, 0, u"-3 dB"},
      {-96.0f, 1, -96.0f, u"-Inf."},        {1234.5f, 1, 0, u"1,234.5 dB"}, {1e30f, 0, 0, u"2,147,483,647 dB"},
      {-1e30f, 0, 0, u"-2,147,483,648 dB"}, {nan, 0, 0, u"0 dB"},
  };
  for (const FloatCase& c : floats)
    EXPECT_EQ(std::u16string(QvGetdBStringFloat(c.value, c.decimals, c.threshold, TRUE)), c.text) << c.value;
  EXPECT_EQ(std::u16string(QvGetLabeledStringFloat(2.5f, 1, 0, nullptr)), u"2.5");
}

TEST_F(ValueText, LevelTextsNeedTheKernelsRing) {
  // Before start-up there is no ring: the texts answer "Err." (or "-Inf." below the threshold).
  EXPECT_EQ(std::u16string(QvGetLabeledStringFixed(5, 1, 0, nullptr)), u"Err.");
  EXPECT_EQ(std::u16string(QvGetLabeledStringFloat(5, 1, 0, nullptr)), u"Err.");
  // The threshold is tested before a ring slot is needed, so -5 at threshold -5 answers even
  // without start-up.
  EXPECT_EQ(std::u16string(QvGetdBStringFixed(-5, 1, -5, TRUE)), u"-Inf.");
  // The texts come from the ring one after the other.
  startUp();
  const WCHAR* a = QvGetLabeledStringFixed(1, 0, 0, nullptr);
  const WCHAR* b = QvGetLabeledStringFixed(2, 0, 0, nullptr);
  // A slot is 26 characters wide and the second text takes the next one, so the first is still
  // intact. The pointers lead into shared storage: a caller must not free them, nor keep them
  // until the ring comes round.
  EXPECT_EQ(b, a + 26);
  EXPECT_EQ(std::u16string(a), u"1");
}

// Two numbers joined by '-' or '/' are split only if the second is the first plus one: 3-4 splits,
// 3-5 gets the suffixes. The 31-digit pair exceeds any 64-bit integer, so the comparison cannot
// rest on converting to one. Text after the pair, such as " (Device)", goes to both sides. A name
// that already contains a side word is refused.
TEST_F(ValueText, StereoChannelNames) {
  struct Case {
    const char16_t *name, *left, *right;  // null sides: FALSE
  } cases[] = {
      {u"Out 3-4", u"Out 3", u"Out 4"},
      {u"Line 1/2 (Device)", u"Line 1 (Device)", u"Line 2 (Device)"},
      {u"In 1/2/3", u"In 1", u"In 2"},  // both numbers followed by '/': cut after the second
      {u"Ch 7 9-10", u"Ch 7 9", u"Ch 7 10"},
      {u"x 1234567890123456789012345678901-1234567890123456789012345678902", u"x 1234567890123456789012345678901",
       u"x 1234567890123456789012345678902"},
      {u"Front L/R Speakers", u"Front L Speakers", u"Front R Speakers"},
      {u"Mic A/Mic B", u"Mic A", u"Mic B"},
      {u"S/PDIF L/R", u"S/PDIF L", u"S/PDIF R"},
      {u"S/PDIF", u"S/PDIF - Left", u"S/PDIF - Right"},
      {u"Speakers", u"Speakers - Left", u"Speakers - Right"},
      {u"Out 3-5", u"Out 3-5 - Left", u"Out 3-5 - Right"},
      {u"A/B/C", u"A/B/C - Left", u"A/B/C - Right"},
      {u"Left Speaker", nullptr, nullptr},
      {u"speakers RIGHT", nullptr, nullptr},
  };
  startUp();
  for (const Case& c : cases) {
    WCHAR left[64], right[64];
    // The fill shows that a refused name leaves both buffers untouched.
    std::fill(left, left + 64, u'#');
    std::fill(right, right + 64, u'#');
    EXPECT_EQ(QvChannelizeStereoName(c.name, left, 64, right, 64), c.left ? TRUE : FALSE) << narrow(c.name);
    if (c.left) {
      EXPECT_EQ(std::u16string(left), c.left);
      EXPECT_EQ(std::u16string(right), c.right);
    } else {
      EXPECT_EQ(left[0], u'#');
      EXPECT_EQ(right[0], u'#');
    }
  }
  // Either side can be left out with a null buffer, and a short buffer gets the cut text: size 4
  // holds "Spe" and the terminator.
  WCHAR left[4], right[64];
  EXPECT_TRUE(QvChannelizeStereoName(u"Speakers", left, 4, nullptr, 0));
  EXPECT_EQ(std::u16string(left), u"Spe");
  EXPECT_TRUE(QvChannelizeStereoName(u"Out 3-4", nullptr, 0, right, 64));
  EXPECT_EQ(std::u16string(right), u"Out 4");
  EXPECT_FALSE(QvChannelizeStereoName(nullptr, left, 4, right, 64));
  // A name of more than 260 characters is taken as its first 259.
  const std::u16string longName = std::u16string(300, u'a');
  std::vector<WCHAR> wide(400);
  // The name is cut before the suffix is added, so the result has 259 + 7 = 266 characters and the
  // suffix is whole.
  EXPECT_TRUE(QvChannelizeStereoName(longName.c_str(), wide.data(), 400, nullptr, 0));
  EXPECT_EQ(std::u16string(wide.data()), std::u16string(259, u'a') + u" - Left");
}

// Only the language is German here; the locale stays 0x0409. The suffixes and the side words that
// refuse a name therefore follow the kernel's language, and "links" is matched without regard to
// case.
TEST_F(ValueText, StereoChannelNamesInTheKernelsLanguage) {
  startUp(0x0407);
  WCHAR left[64], right[64];
  EXPECT_TRUE(QvChannelizeStereoName(u"Lautsprecher", left, 64, right, 64));
  EXPECT_EQ(std::u16string(left), u"Lautsprecher - Links");
  EXPECT_EQ(std::u16string(right), u"Lautsprecher - Rechts");
  EXPECT_FALSE(QvChannelizeStereoName(u"Box links", left, 64, right, 64));
}

TEST(Beep, AnswersThatNoSystemSoundPlays) {
  struct Case {
    UINT kind;
    const char16_t* alias;
  } cases[] = {
      {0, u"SystemDefault"},  {1, u"SystemExclamation"},         {2, u"SystemAsterisk"},
      {3, u"SystemQuestion"}, {4, u"Brackwater_DoneProcessing"}, {5, u"SystemDefault"},
      {9, u"SystemDefault"},  {0xFFFFFFFF, u"SystemDefault"},
  };
  // The request is recorded even though the call answers FALSE. Only the last one is kept, so it
  // has to be checked before the next beep.
  for (const Case& c : cases) {
    EXPECT_FALSE(QvBeep(c.kind));
    EXPECT_EQ(platform::lastSoundRequest().sound, c.alias);
    EXPECT_EQ(platform::lastSoundRequest().flags, (UINT)SND_ASYNC);
  }
}
