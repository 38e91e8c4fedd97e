// Language handles: opening, the column chosen for a language, switching languages and
// language modules.
#include <gtest/gtest.h>

#include "kernel/lang.h"
#include "kernel/lang_table.h"
#include "platform/memory.h"
#include "platform/resources.h"
#include "tests/kernel/lang_fixture.h"

namespace {
// The path lives in a function-local static, so the pointer returned here stays valid for the
// whole run; c_str() of a plain local would dangle as soon as the function returned.
LPCWSTR languageModulePath() {
  static const std::u16string path = wideOf(QV_LANGUAGE_MODULE);
  return path.c_str();
}
}  // namespace

// A ring size of 0 gives the default of 8192, a size below 2048 is raised to 2048 (100 and 2047
// both become 2048) and 3000 is taken as asked. The four cases fill all four slots of the
// fixture's handles array, so one more case through open() needs a larger array.
TEST_F(LangTest, OpenSizesTheRingAndKeepsAnOpenHandle) {
  struct Case {
    UINT asked, capacity;
  } cases[] = {{0, 8192}, {100, 2048}, {2047, 2048}, {3000, 3000}};
  for (const Case& c : cases) {
    HQVLANG h = open(0x407, c.asked);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->ringCapacity, c.capacity);
    EXPECT_EQ(h->ringMargin, 1024u);
    // GlobalSize counts bytes while ringCapacity counts characters, hence the multiplication: 8192
    // characters need at least 16384 bytes. The block may be larger than asked, so the test is "at
    // least".
    EXPECT_GE(GlobalSize(h->ring), c.capacity * sizeof(WCHAR));
    EXPECT_EQ(QvLang_GetLCID(h), 0x407u);
    // Column 0 means not chosen yet. Columns count from 1, and the first lookup of an entry picks
    // one.
    EXPECT_EQ(h->column, 0);
  }
  HQVLANG h = handles[0], same = h;
  // A handle variable that already holds an open handle is left as it is: the call answers
  // QV_S_ALREADYOPEN and ignores the 0x409, so the language stays 0x407.
  EXPECT_EQ(QvLang_Open(&same, programModule(), 0x409, 0), QV_S_ALREADYOPEN);
  EXPECT_EQ(same, h);
  EXPECT_EQ(QvLang_GetLCID(h), 0x407u);
  EXPECT_EQ(QvLang_Open(nullptr, programModule(), 0, 0), E_INVALIDARG);
  EXPECT_EQ(QvLang_GetLCID(nullptr), 0u);
  EXPECT_EQ(QvLang_Close(nullptr), 0);
  // No language module beside the program: the program serves as its own.
  EXPECT_EQ(h->languageModule, programModule());
  EXPECT_EQ(h->languageInUse, 0u);
  EXPECT_EQ(QvLang_InstFromLang(h), programModule());
}

TEST_F(LangTest, OpenWithoutMemoryLeavesNoHandle) {
  platform::failGlobalAllocAfter(0);
  HQVLANG h = nullptr;
  EXPECT_EQ(QvLang_Open(&h, programModule(), 0, 0), E_OUTOFMEMORY);
  // This setting belongs to the process and the fixture does not reset it, so it must be undone
  // before the test ends. The check above is an EXPECT, not an ASSERT, so a failure there still
  // reaches this line.
  platform::failGlobalAllocAfter(-1);
  EXPECT_EQ(h, nullptr);
}

// Regional variants fold into one language per column: 0x0807 becomes 0x0407 and takes column 3.
// Chinese folds into 0x0804 or 0x0404, while 0x0416 and 0x0816 stay apart in columns 14 and 15.
// 0x0401 keeps its own identifier but has no column of its own, so it shows column 1.
TEST_F(LangTest, ConditionedLanguagesAndTheirColumns) {
  struct Case {
    LANGID language, conditioned;
    int column;
  } cases[] = {
      {0x0409, 0x0409, 1}, {0x0809, 0x0409, 1},  {0x0411, 0x0411, 2},  {0x0807, 0x0407, 3},  {0x0C0A, 0x040A, 4},
      {0x080C, 0x040C, 5}, {0x1004, 0x0804, 6},  {0x0804, 0x0804, 6},  {0x0C04, 0x0404, 7},  {0x1404, 0x0404, 7},
      {0x0404, 0x0404, 7}, {0x0416, 0x0416, 14}, {0x0816, 0x0816, 15}, {0x0415, 0x0415, 18}, {0x0401, 0x0401, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QvLang_GetConditionedLCID(c.language), c.conditioned) << std::hex << c.language;
    HQVLANG h = nullptr;
    // Opened and closed by hand, because there are more cases than the fixture's open() has slots
    // for.
    ASSERT_EQ(QvLang_Open(&h, programModule(), c.language, 0), S_OK);
    TestEntry e;
    // The lookup must come before the check of h->column, since it is what sets the column.
    // Columns count from 1 and texts from 0, so column 3 is texts[2], "c3".
    EXPECT_EQ(std::u16string(QvGetString(h, &e.entry)), e.texts[c.column - 1]) << std::hex << c.language;
    EXPECT_EQ(h->column, c.column);
    QvLang_Close(h);
  }
  // Every column's own language conditions to itself.
  for (int i = 0; QvLang_ColumnLCIDs[i]; ++i)
    EXPECT_EQ(QvLang_GetConditionedLCID(QvLang_ColumnLCIDs[i]), QvLang_ColumnLCIDs[i]);
}

TEST_F(LangTest, WithoutALanguageTheUsersUILanguageChoosesTheColumn) {
  // The handle is opened with language 0, so this setting decides: 0x0411 leads to column 2. The
  // fixture's TearDown sets it back to 0.
  platform::setUserDefaultUILanguage(0x0411);
  HQVLANG h = open(0);
  TestEntry e;
  EXPECT_EQ(std::u16string(QvGetString(h, &e.entry)), u"c2");
  // An entry with fewer columns answers its last one; column 1 must be a text.
  TestEntry five(5);
  // Polish is column 18, which is past the end of a five-column entry, so the fifth text is the
  // answer.
  HQVLANG polish = open(0x415);
  EXPECT_EQ(std::u16string(QvGetString(polish, &five.entry)), u"c5");
  // Column 1 is the text every other column falls back on. With an identifier there the whole
  // entry is refused, although its last column, which Polish would get, holds "c3".
  TestEntry broken(3);
  broken.identifier(1, 0x7000);
  EXPECT_EQ(std::u16string(QvGetString(polish, &broken.entry)), u"");
  TestEntry none(0);
  EXPECT_EQ(std::u16string(QvGetString(polish, &none.entry)), u"");
  EXPECT_EQ(std::u16string(QvGetString(polish, static_cast<QVLANGSTRINGID*>(nullptr))), u"");
  // Without a handle there is no language to choose by, so column 1 answers.
  EXPECT_EQ(std::u16string(QvGetString(nullptr, &e.entry)), u"c1");
}

TEST_F(LangTest, UpdateKernelLanguageSetsUseLayoutAndEmptiesTheCache) {
  HQVLANG h = open(0x407);
  EXPECT_FALSE(QvLang_UpdateKernelLCID(h, 0x401));  // no kernel handle yet
  HQVLANG kernel = openKernel();
  EXPECT_FALSE(QvLang_UpdateKernelLCID(nullptr, 0x401));
  // This lookup also puts one string into the cache, so that the emptying checked further down can
  // be seen.
  EXPECT_EQ(std::u16string(QvGetString(h, 100)), u"Plain");  // not in use: the program in English
  EXPECT_EQ(h->cache->count, 1);

  // 9 is neither 0 nor LAYOUT_RTL, so a call that failed to write the layout would show.
  DWORD layout = 9;
  // Language 0 ends as 1033 (0x409) here. The update reaches both the handle passed in and the
  // kernel's, and English leaves languageInUse at 0.
  ASSERT_TRUE(QvLang_UpdateKernelLCID(h, 0));
  EXPECT_EQ(QvLang_GetLCID(h), 1033u);
  EXPECT_EQ(QvLang_GetLCID(kernel), 1033u);
  EXPECT_EQ(h->languageInUse, 0u);
  EXPECT_EQ(h->cache->count, 0);  // the language changed
  GetProcessDefaultLayout(&layout);
  EXPECT_EQ(layout, 0u);

  ASSERT_TRUE(QvLang_UpdateKernelLCID(h, 0x401));
  EXPECT_EQ(h->languageInUse, 1u);
  EXPECT_EQ(kernel->languageInUse, 1u);
  EXPECT_EQ(h->column, 0);
  GetProcessDefaultLayout(&layout);
  EXPECT_EQ(layout, (DWORD)LAYOUT_RTL);
  EXPECT_TRUE(QvLang_UseRTL(h));
  for (LANGID rtl : {0x040D, 0x0420, 0x0429}) {
    ASSERT_TRUE(QvLang_UpdateKernelLCID(h, rtl));
    GetProcessDefaultLayout(&layout);
    EXPECT_EQ(layout, (DWORD)LAYOUT_RTL) << std::hex << rtl;
  }
  // In use and German: the program's German string comes first.
  ASSERT_TRUE(QvLang_UpdateKernelLCID(h, 0x407));
  // String 100 was cached as "Plain" earlier; the German text appears only because changing the
  // language emptied the cache.
  EXPECT_EQ(std::u16string(QvGetString(h, 100)), u"Schlicht");
  EXPECT_EQ(std::u16string(QvGetString(h, 101)), u"Marked");  // English only: the program in English
  EXPECT_EQ(QvLang_InstFromLang(h), programModule());
  GetProcessDefaultLayout(&layout);
  EXPECT_EQ(layout, 0u);
  EXPECT_FALSE(QvLang_UseRTL(h));
  // Mirroring is switched here without regard to the language: the process turns right-to-left
  // while the handle is still German.
  EXPECT_TRUE(QvLang_EnableProcessMirroring());
  GetProcessDefaultLayout(&layout);
  EXPECT_EQ(layout, (DWORD)LAYOUT_RTL);
  EXPECT_TRUE(QvLang_DisableProcessMirroring());
  EXPECT_TRUE(QvLang_IsLCIDEnglish(0x0809));
  EXPECT_FALSE(QvLang_IsLCIDEnglish(0x0407));
}

TEST_F(LangTest, EntriesResolveFromTheModulesOwnTranslationsOrShowEnglish) {
  HQVLANG german = open(0x407), french = open(0x40C), danish = open(0x406);
  EXPECT_EQ(std::u16string(QvGetString(german, &qvls_Left)), u"Links");
  EXPECT_EQ(std::u16string(QvGetString(french, &qvls_Right)), u"Droite");
  // A column with no translation receives the pointer of column 1, so later lookups find a text
  // there. The entry is a global and stays changed for the rest of the process.
  EXPECT_EQ(std::u16string(QvGetString(danish, &qvls_Left)), u"Left");  // no Danish translation
  EXPECT_EQ(qvls_Left.columns[7], qvls_Left.columns[0]);                // the English text, written once
  // A caller's entry whose column names a string that is not there shows English.
  TestEntry e;
  e.identifier(3, 0x7000);
  EXPECT_EQ(std::u16string(QvGetString(german, &e.entry)), u"c1");
  // The identifier 0x7000 has been overwritten with the pointer to "c1". Looking up an entry
  // writes to it, so an entry must be in writable memory.
  EXPECT_EQ(e.entry.columns[2], e.entry.columns[0]);
  // Text references.
  EXPECT_EQ(QvGetStringSmart(german, nullptr), nullptr);
  const WCHAR* plain = u"plain text";
  // Plain text comes back as the same pointer, not a copy. A small value such as 100 is taken as a
  // string identifier, and a pointer to a marked entry is resolved like one.
  EXPECT_EQ(QvGetStringSmart(german, plain), plain);
  EXPECT_EQ(std::u16string(QvGetStringSmart(german, reinterpret_cast<LPCWSTR>(ULONG_PTR(100)))), u"Plain");
  EXPECT_EQ(std::u16string(QvGetStringSmart(french, reinterpret_cast<LPCWSTR>(&qvls_Left))), u"Gauche");
}

TEST_F(LangTest, TellsEntriesFromPlainTexts) {
  // The alignment is forced because an entry is recognised only at a four-byte boundary; without
  // it the TRUE case would depend on where the array happened to land.
  alignas(4) WCHAR texts[4] = {QVLANG_MARK, 1, 0, 0};
  struct Case {
    const WCHAR* text;
    BOOL entry;
  } cases[] = {
      {nullptr, FALSE},  {reinterpret_cast<const WCHAR*>(ULONG_PTR(0xFFFE)), FALSE},
      {texts, TRUE},     {texts + 1, FALSE},  // not four-byte aligned
      {u"plain", FALSE}, {reinterpret_cast<const WCHAR*>(&qvls_Err), TRUE},
  };
  for (const Case& c : cases) EXPECT_EQ(IsQVLANGSTRINGID(nullptr, c.text), c.entry);
}

TEST_F(LangTest, ALanguageModuleGivenByTheCallerIsNeitherFreedTwiceNorLeftBehindInEntries) {
  HQVLANG kernel = openKernel(0x407);
  HQVLANG h = open(0x407);
  HMODULE module = LoadLibraryExW(languageModulePath(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  EXPECT_FALSE(QvLang_ChangeLangInst(nullptr, module));
  // Changing the module through h changes the kernel's handle as well, so two handles now refer to
  // a module that the caller loaded once.
  ASSERT_TRUE(QvLang_ChangeLangInst(h, module));
  EXPECT_EQ(h->languageModule, module);
  EXPECT_EQ(kernel->languageModule, module);
  EXPECT_TRUE(QvLang_ChangeLangInst(h, nullptr));  // changes nothing
  EXPECT_EQ(h->languageModule, module);

  TestEntry e;
  e.identifier(3, 0x7100);
  EXPECT_EQ(std::u16string(QvGetString(h, &e.entry)), u"Spalte drei");
  const WCHAR* resolved = e.entry.columns[2];

  // Both handles close, then the caller frees its module once, as it loaded it once.
  QvLang_Close(kernel);
  QvLang_Close(h);
  // TearDown still closes both slots, and closing null does nothing, so clearing them prevents a
  // second close. The kernel pointer is cleared for the same reason: it names a closed handle.
  handles[0] = handles[1] = nullptr;
  g_qvKernelLang = nullptr;
  // Success here shows that closing the handles did not free the caller's module; the failure of
  // the second call shows that no extra reference was left.
  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_FALSE(FreeLibrary(module));
  // The entry keeps a text of its own, not one inside the freed module.
  EXPECT_EQ(e.entry.columns[2], resolved);
  EXPECT_EQ(std::u16string(resolved), u"Spalte drei");
  HQVLANG again = open(0x407);
  EXPECT_EQ(std::u16string(QvGetString(again, &e.entry)), u"Spalte drei");
}

TEST_F(LangTest, AMissingStringIsNotCachedAndIsLookedUpAgain) {
  HQVLANG kernel = openKernel(0);
  HQVLANG h = open(0);
  ASSERT_TRUE(QvLang_UpdateKernelLCID(h, 0x407));  // in use: the program serves as language module
  EXPECT_EQ(std::u16string(QvGetString(h, 0x7000)), u"");
  // The failed lookup leaves no empty string in the cache, so the same identifier can be found
  // once a module that has it is set.
  EXPECT_EQ(h->cache->count, 0);
  HMODULE module = LoadLibraryExW(languageModulePath(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  ASSERT_TRUE(QvLang_ChangeLangInst(h, module));
  const WCHAR* text = QvGetString(h, 0x7000);
  EXPECT_EQ(std::u16string(text), u"Nur im Sprachmodul");
  // Equal pointers, not just equal texts, show that the second lookup was answered from the cache.
  EXPECT_EQ(QvGetString(h, 0x7000), text);  // from the cache now
  EXPECT_EQ(QvLang_InstFromLang(h), module);
  EXPECT_EQ(std::u16string(QvGetString(kernel, 100)), u"Schlicht (Sprachmodul)");
  // Both handles close before the module they use is freed, and their slots are cleared so that
  // TearDown does not close them again.
  QvLang_Close(h);
  QvLang_Close(kernel);
  handles[0] = handles[1] = nullptr;
  g_qvKernelLang = nullptr;
  FreeLibrary(module);
}

TEST_F(LangTest, ThreadLanguageFollowsTheHandle) {
  HQVLANG h = open(0x411);
  EXPECT_TRUE(QvLang_UpdateThreadLocale(h));
  EXPECT_EQ(GetThreadLocale(), 0x411u);
  EXPECT_EQ(GetThreadUILanguage(), 0x411);
  EXPECT_EQ(platform::commonControlsLanguage(), 0x411);
  EXPECT_TRUE(QvLang_IsNameOrderReversed(h));
  EXPECT_FALSE(QvLang_IsNameOrderReversed(open(0x409)));
  // The fixture restores the user's language and the process layout but not the thread's UI
  // language, so that is put back here.
  SetThreadUILanguage(0);
}
