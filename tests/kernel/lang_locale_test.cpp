// The locale record's fill and its print tokens, language names, the user's language
// choice in the registry and the code-page guesses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "kernel/lang.h"
#include "kernel/printf.h"
#include "platform/registry.h"
#include "tests/kernel/lang_fixture.h"
#include "tests/kernel/locale_fixture.h"
#include "tests/tools/temp_folder.h"

namespace {

// Expands a format without passing any arguments, so only registered $(...) tokens can change it;
// a token that is not registered comes out as written.
std::u16string print(const WCHAR* format) {
  WCHAR out[128];
  QvCchPrintF(out, 128, nullptr, format);
  return out;
}

// Start-up's steps around the locale record: the token list, the kernel's handle, the fill.
struct LocaleFill : LangTest {
  // The record is zeroed before each test, so a test sees only what its own fill wrote. The base
  // SetUp runs first because it clears the kernel handle.
  void SetUp() override {
    LangTest::SetUp();
    std::memset(&g_qvInternationals, 0, sizeof g_qvInternationals);
    QvLang_EarlyInitialize();
  }
  void TearDown() override {
    // Item 0 with null drops the separators a test has set. The base TearDown comes last and
    // closes the handles after the token list has been ended.
    platform::setUserLocaleItem(0, nullptr);
    QvLang_LateTerminate();
    std::memset(&g_qvInternationals, 0, sizeof g_qvInternationals);
    platform::setDefaultLocale(0x0409);
    LangTest::TearDown();
  }
};

struct LanguageChoice : ::testing::Test {
  toolstest::TempFolder folder{"qv-langid"};
  // The registry is kept in a temporary folder named by an environment variable. The variables
  // must be set before resetRegistry, so that the registry starts again from this folder and not
  // from an earlier one.
  void SetUp() override {
    std::filesystem::create_directories(folder.path);
    setenv("QV_REGISTRY_DIR", folder.path.c_str(), 1);
    setenv("QV_REGISTRY_ADMIN", "0", 1);
    platform::resetRegistry();
  }
  void TearDown() override {
    platform::resetRegistry();
    unsetenv("QV_REGISTRY_DIR");
    unsetenv("QV_REGISTRY_ADMIN");
  }
  static bool keyExists(HKEY root, LPCWSTR path) {
    // RegOpenKeyExW never creates a key, so asking does not change the answer; RegCreateKeyExW
    // would.
    HKEY k = nullptr;
    if (RegOpenKeyExW(root, path, 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
    RegCloseKey(k);
    return true;
  }
};

}  // namespace

TEST_F(LocaleFill, StartUpFillsTheRecordAndRegistersTheSeparatorTokens) {
  EXPECT_EQ(print(u"[$(SMPTE.Whole)]"), u"[$(SMPTE.Whole)]");  // nothing before the fill
  openKernel();
  // With no destination the call only fills the global record and registers the tokens. The
  // record's size, 796 bytes, then stands in its first field.
  EXPECT_EQ(QvLang_GetInternationals(nullptr, 0), 0u);
  EXPECT_EQ(g_qvInternationals.size, 796u);
  // The labels are built with the separators: ":" between the whole parts, then "." before the
  // frames for non-drop and "," for drop, giving "hr:mn:sc.fr" and "hr:mn:sc,fr".
  struct Token {
    const char16_t *format, *text;
  } tokens[] = {
      {u"$(SMPTE.Whole)", u":"},
      {u"$(SMPTE.NonDrop)", u"."},
      {u"$(SMPTE.Drop)", u","},
      {u"$(SMPTE.Label.NonDrop)", u"hr:mn:sc.fr"},
      {u"$(SMPTE.Label.Drop)", u"hr:mn:sc,fr"},
      {u"$(SMPTE.Label.NonDrop.Full)", u"hours:minutes:seconds.frames"},
      {u"$(SMPTE.Label.Drop.Full)", u"hours:minutes:seconds,frames"},
      {u"$(m.b)", u"."},
      {u"$(b.t)", u"."},
      {u"$(MusicTime.Label)", u"ms.bt.tk"},
      {u"$(MusicTime.Label.Full)", u"measures.beats.ticks"},
  };
  for (const Token& t : tokens) EXPECT_EQ(print(t.format), t.text) << narrow(t.format);
}

TEST_F(LocaleFill, ALabelFromTheModulesTranslationsIsTextNotAFormat) {
  // The program's German time-code label holds "%n", "%d" and "%%" besides its "%s" places.
  openKernel(0x407);
  QvLang_GetInternationals(nullptr, 0);
  // Only the "%s" places take separators, "%%" becomes one "%", and "%n" and "%d" stay as letters.
  // Were the finished label read as a format again, those two would ask for arguments that nobody
  // passes.
  EXPECT_EQ(print(u"$(SMPTE.Label.NonDrop)"), u"Std:Min:Sek.Bi %n%d%");
  EXPECT_EQ(print(u"$(SMPTE.Label.NonDrop.Full)"), u"hours:minutes:seconds.frames");  // no German one
}

TEST_F(LocaleFill, ADecimalSeparatorEqualToTheThousandsSeparatorIsReplaced) {
  // The user set both separators alike: the fill keeps the thousands separator and picks
  // another decimal one.
  struct Case {
    // The replacement depends on the thousands separator: "." gives "," and the other two clashes
    // give ".". The last case has two different separators and is left alone.
    const char16_t *thousands, *decimal, *filled;
  } cases[] = {{u".", u".", u","}, {u",", u",", u"."}, {u"'", u"'", u"."}, {u".", u",", u","}};
  for (const Case& c : cases) {
    // Both settings must be in place before the fill, which reads them anew on each call and so
    // replaces what the previous case left in the record.
    platform::setUserLocaleItem(LOCALE_STHOUSAND, c.thousands);
    platform::setUserLocaleItem(LOCALE_SDECIMAL, c.decimal);
    QvLang_GetInternationals(nullptr, 0);
    EXPECT_EQ(std::u16string(g_qvInternationals.decimalSeparator), c.filled) << narrow(c.thousands);
    EXPECT_EQ(g_qvInternationals.decimalSeparatorLength, 1u);
    EXPECT_EQ(std::u16string(g_qvInternationals.thousandSeparator), c.thousands);
  }
  platform::setUserLocaleItem(0, nullptr);
}

TEST_F(LocaleFill, CopiesOfTheRecordNeverRunPastTheCallersSize) {
  QvLang_GetInternationals(nullptr, 0);
  struct Case {
    // Under 4 bytes nothing is copied, since the leading size field would not fit. From 4 to 796
    // the copy is as long as asked, and 2000 is cut to the record's 796.
    UINT size, copied;
  } cases[] = {{0, 0}, {3, 0}, {4, 4}, {100, 100}, {796, 796}, {2000, 796}};
  for (const Case& c : cases) {
    // Eight spare bytes follow the size passed in, and everything starts as 0xAB, so a write past
    // the copied part shows up in the loop below.
    std::vector<BYTE> out(c.size + 8, 0xAB);
    EXPECT_EQ(QvLang_GetInternationals(reinterpret_cast<_qvinternationals*>(out.data()), c.size), 0u);
    if (c.copied) {
      // The copy's first field holds the number of bytes copied, 100 for a size of 100, and not
      // the record's own 796. That is why the comparison starts at byte 4.
      EXPECT_EQ(*reinterpret_cast<const DWORD*>(out.data()), c.copied);
      EXPECT_EQ(std::memcmp(out.data() + 4, reinterpret_cast<const BYTE*>(&g_qvInternationals) + 4, c.copied - 4), 0);
    }
    for (size_t i = c.copied; i < out.size(); ++i) ASSERT_EQ(out[i], 0xAB) << c.size << " at " << i;
  }
}

TEST_F(LangTest, LanguageNamesAndAbbreviations) {
  WCHAR out[16];
  // Names follow the conditioned language, so 0x0807 gives "de-DE". Having an abbreviation does
  // not imply the longer form: 0x0409 and 0x0416 have only the first, 0x0401 neither.
  struct Case {
    LANGID language;
    const char16_t* abbreviation;  // null: none
    const char16_t* llCC;          // null: none (answer 1)
  } cases[] = {
      {0x0807, u"DEU", u"de-DE"}, {0x0409, u"ENU", nullptr},  {0x0411, u"JPN", u"ja-JP"}, {0x0C0A, u"ESP", u"es-ES"},
      {0x040C, u"FRA", u"fr-FR"}, {0x0419, u"RUS", u"ru-RU"}, {0x0C04, u"CHT", nullptr},  {0x0416, u"PTB", nullptr},
      {0x0401, nullptr, nullptr}, {0, u"ENU", nullptr},  // no language: the user's default locale
  };
  for (const Case& c : cases) {
    HQVLANG h = nullptr;
    ASSERT_EQ(QvLang_Open(&h, programModule(), c.language, 0), S_OK);
    // The '#' filling shows that a language without a name still gets an empty string written, not
    // an untouched buffer.
    std::fill(out, out + 16, u'#');
    EXPECT_EQ(QvLang_GetLangAbbrev(h, out, 16), c.abbreviation ? TRUE : FALSE) << std::hex << c.language;
    EXPECT_EQ(std::u16string(out), c.abbreviation ? c.abbreviation : u"");
    std::fill(out, out + 16, u'#');
    // The two calls report in opposite ways: the abbreviation answers TRUE for success, this one
    // answers 0 for success and 1 for none.
    EXPECT_EQ(QvLang_GetLangllCC(h, out, 16), c.llCC ? 0u : 1u);
    EXPECT_EQ(std::u16string(out), c.llCC ? c.llCC : u"");
    QvLang_Close(h);
  }
  std::fill(out, out + 16, u'#');
  EXPECT_EQ(QvLang_GetLangllCC(nullptr, out, 16), 1u);
  EXPECT_EQ(out[0], 0);
  HQVLANG german = open(0x407);
  // A size of 3 leaves room for two characters and the terminator; the cut still counts as
  // success.
  EXPECT_EQ(QvLang_GetLangllCC(german, out, 3), 0u);  // cut to the size
  EXPECT_EQ(std::u16string(out), u"de");

  HQVLANG japanese = open(0x411), english = open(0x409);
  // For Japanese the second name goes first: "Yamada", a space and "Taro" make 11 characters,
  // terminator not counted.
  EXPECT_EQ(QvLang_LocalizeUserName(japanese, u"Taro", u"Yamada", out, 16), 11);
  EXPECT_EQ(std::u16string(out), u"Yamada Taro");
  EXPECT_EQ(QvLang_LocalizeUserName(english, u"Ada", u"Lovelace", out, 16), 12);
  EXPECT_EQ(std::u16string(out), u"Ada Lovelace");
  // A size of 6 holds five characters and the terminator. The answer is the length of the cut
  // text, 5, not the 12 of the whole name.
  EXPECT_EQ(QvLang_LocalizeUserName(english, u"Ada", u"Lovelace", out, 6), 5);
  EXPECT_EQ(std::u16string(out), u"Ada L");
}

TEST_F(LangTest, VersionResourceLanguagesWhileTheLanguageModuleIsInUse) {
  HQVLANG kernel = openKernel();
  HQVLANG h = open(0x407);
  WCHAR out[32] = u"#";
  EXPECT_EQ(QvEnumResourceLanguages(h, 1, out, 32), 0);  // not in use yet
  EXPECT_EQ(out[0], 0);
  ASSERT_TRUE(QvLang_UpdateKernelLCID(h, 0x407));
  // 7 is the length of "ENU,DEU". The call reads this list only while the language module is in
  // use, which the update above brought about for the kernel's handle too.
  EXPECT_EQ(QvEnumResourceLanguages(h, 1, out, 32), 7);
  EXPECT_EQ(std::u16string(out), u"ENU,DEU");
  EXPECT_EQ(QvEnumResourceLanguages(h, 1, out, 4), 7);  // the list's length, cut to the size
  EXPECT_EQ(std::u16string(out), u"ENU");
  EXPECT_EQ(QvEnumResourceLanguages(h, 2, out, 32), 0);
  EXPECT_EQ(QvEnumResourceLanguages(kernel, 1, out, 32), 7);
}

TEST(LangCodePages, NoDoubleByteCodePageAndNoGuesser) {
  // The bytes are two valid Shift-JIS pairs, and the answer is still FALSE. The null text and the
  // one-byte length are refused as well.
  EXPECT_FALSE(QvLang_DetectMultiByteCharacters("\x81\x40\x82\xA0", 4));
  EXPECT_FALSE(QvLang_DetectMultiByteCharacters(nullptr, 4));
  EXPECT_FALSE(QvLang_DetectMultiByteCharacters("ab", 1));
  // Starts at 1252 so that the reset to 0 on failure can be seen.
  UINT codePage = 1252;
  EXPECT_EQ(QvLang_DetectPossibleCodepage("K\xF6ln", 4, &codePage), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(codePage, 0u);
}

TEST_F(LanguageChoice, TheUsersLanguageSurvivesAReloadOfTheRegistry) {
  // The version's top byte is the major number and the next one the minor: 0x01020000 gives "1.2"
  // in the key's path. With major 0 the part is dropped, even though 0x00050000 has a minor number
  // of 5.
  EXPECT_TRUE(QvLang_SaveUserLCIDMetric(u"App", 0x01020000, 0x0407, FALSE));
  EXPECT_TRUE(keyExists(HKEY_CURRENT_USER, u"Software\\Quonmark\\App\\1.2\\Lang"));
  EXPECT_TRUE(QvLang_SaveUserLCIDMetric(u"App", 0x00050000, 0x040C, FALSE));  // major 0: no version part
  EXPECT_TRUE(keyExists(HKEY_CURRENT_USER, u"Software\\Quonmark\\App\\Lang"));
  EXPECT_TRUE(QvLang_SaveUserLCIDMetricAppReg(u"Tool", 0x03000000, 0x0411, u"Other Maker"));
  platform::resetRegistry();  // as a new process finds it

  DWORD language = 0;
  EXPECT_TRUE(QvLang_LoadUserLCIDMetric(u"App", 0x01020000, &language, FALSE));
  EXPECT_EQ(language, 0x0407u);
  // The short form ignores the version passed in and reads the key without a version part, so it
  // finds the 0x040C saved there and not the 0x0407 under "1.2".
  EXPECT_TRUE(QvLang_LoadUserLCIDMetric(u"App", 0x01020000, &language, TRUE));  // the short form
  EXPECT_EQ(language, 0x040Cu);
  EXPECT_TRUE(QvLang_LoadUserLCIDMetricAppReg(u"Tool", 0x03000000, &language, u"Other Maker"));
  EXPECT_EQ(language, 0x0411u);
  // "Tool" was saved under another maker's name, so the ordinary call does not find it.
  EXPECT_FALSE(QvLang_LoadUserLCIDMetric(u"Tool", 0x03000000, &language, FALSE));
  EXPECT_FALSE(QvLang_LoadUserLCIDMetric(u"App", 0x01020000, nullptr, FALSE));
  EXPECT_FALSE(QvLang_LoadUserLCIDMetric(nullptr, 0x01020000, &language, FALSE));
  EXPECT_FALSE(QvLang_SaveUserLCIDMetric(nullptr, 0, 0x407, FALSE));
  // A name with format characters is a name.
  EXPECT_TRUE(QvLang_SaveUserLCIDMetric(u"%s%n%d", 0, 0x0410, FALSE));
  // Had the name been used as a format, "%s" and "%n" would have been expanded, or would have read
  // missing arguments; the key shows them unchanged.
  EXPECT_TRUE(keyExists(HKEY_CURRENT_USER, u"Software\\Quonmark\\%s%n%d\\Lang"));
}

TEST_F(LanguageChoice, TheMachinesChoiceServesWhenTheUserHasNone) {
  // The administrator setting is on only while the machine's key is written and goes back to 0
  // before the calls under test.
  setenv("QV_REGISTRY_ADMIN", "1", 1);
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Quonmark\\App\\2.0\\Lang", 0, nullptr, 0, KEY_WRITE,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const DWORD machine = 0x0413;
  ASSERT_EQ(RegSetValueExW(key, u"ULangID", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&machine), 4), ERROR_SUCCESS);
  RegCloseKey(key);
  setenv("QV_REGISTRY_ADMIN", "0", 1);
  DWORD language = 0;
  // There is no user key yet, so the machine's value 0x0413 is returned. 0x02000000 leads to
  // "2.0": a minor number of 0 is still written.
  EXPECT_TRUE(QvLang_LoadUserLCIDMetric(u"App", 0x02000000, &language, FALSE));
  EXPECT_EQ(language, 0x0413u);
  // Saving always goes to the user's key, which then comes first.
  EXPECT_TRUE(QvLang_SaveUserLCIDMetric(u"App", 0x02000000, 0x0416, FALSE));
  // The machine's 0x0413 is still there, but the user's 0x0416 now wins.
  EXPECT_TRUE(QvLang_LoadUserLCIDMetric(u"App", 0x02000000, &language, FALSE));
  EXPECT_EQ(language, 0x0416u);
}
