// Language modules beside their module: this program's (test_kernel_lang.LNG, made from
// tests/kernel/data/language_module.resources) and the bundle's.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kernel/lang.h"
#include "kernel/lang_table.h"
#include "platform/resources.h"
#include "tests/kernel/lang_fixture.h"
#include "tests/tools/temp_folder.h"

TEST_F(LangTest, TheProgramsLanguageModuleIsFoundBesideItAndLoadedAsData) {
  HQVLANG h = open(0x407);
  ASSERT_NE(h->languageModule, programModule());
  EXPECT_TRUE(platform::isDataModule(h->languageModule));
  EXPECT_EQ(h->loadedModule, h->languageModule);
  EXPECT_EQ(QvLang_InstFromLang(h), programModule());  // not in use yet
  EXPECT_EQ(std::u16string(QvGetString(h, 100)), u"Plain");

  // Entries take the language module's strings first, in their column's language.
  TestEntry e;
  e.identifier(3, 0x7100);
  e.identifier(2, 0x7100);
  EXPECT_EQ(std::u16string(QvGetString(h, &e.entry)), u"Spalte drei");
  EXPECT_EQ(std::u16string(QvGetString(h, &qvls_Left)), u"Links (Sprachmodul)");
  HQVLANG japanese = open(0x411);
  EXPECT_EQ(std::u16string(QvGetString(japanese, &e.entry)), u"c1");  // no Japanese string 0x7100

  // In use: identifiers come from the language module in the handle's language, else
  // from the program.
  g_qvKernelLang = h;
  ASSERT_TRUE(QvLang_UpdateKernelLCID(h, 0x407));
  EXPECT_EQ(QvLang_InstFromLang(h), h->languageModule);
  // The language did not change, so the cache keeps what it loaded before.
  EXPECT_EQ(std::u16string(QvGetString(h, 100)), u"Plain");
  EXPECT_EQ(std::u16string(QvGetString(h, 0x7000)), u"Nur im Sprachmodul");
  EXPECT_EQ(std::u16string(QvGetString(h, 101)), u"Marked");
  ASSERT_TRUE(QvLang_UpdateKernelLCID(h, 0x411));
  EXPECT_EQ(std::u16string(QvGetString(h, 100)), u"\u30D7\u30EC\u30FC\u30F3");
  ASSERT_TRUE(QvLang_UpdateKernelLCID(h, 0x407));
  EXPECT_EQ(std::u16string(QvGetString(h, 100)), u"Schlicht (Sprachmodul)");
  WCHAR out[32];
  EXPECT_EQ(QvEnumResourceLanguages(h, 1, out, 32), 7);
  EXPECT_EQ(std::u16string(out), u"DEU,JPN");
  ASSERT_TRUE(QvLang_UpdateKernelLCID(h, 0x409));
  EXPECT_EQ(std::u16string(QvGetString(h, 100)), u"Plain");
}

TEST_F(LangTest, EntriesOutliveTheLanguageModuleTheyCameFrom) {
  HQVLANG h = nullptr;
  ASSERT_EQ(QvLang_Open(&h, programModule(), 0x407, 0), S_OK);
  TestEntry e;
  e.identifier(3, 0x7100);
  const WCHAR* column = QvGetString(h, &e.entry);
  const WCHAR* left = QvGetString(h, &qvls_Left);
  QvLang_Close(h);  // frees the language module
  EXPECT_EQ(std::u16string(column), u"Spalte drei");
  EXPECT_EQ(std::u16string(left), u"Links (Sprachmodul)");
  EXPECT_EQ(std::u16string(qvls_Left.columns[2]), u"Links (Sprachmodul)");
}

namespace {
typedef HRESULT (*OpenFn)(HQVLANG*, HMODULE, LANGID, UINT);
typedef HRESULT (*CloseFn)(HQVLANG);
typedef const WCHAR* (*SmartFn)(HQVLANG, const WCHAR*);

// The bundle copied into a folder of its own, with or without a language module beside it.
std::u16string bundleText(bool withLanguageModule, UINT id) {
  toolstest::TempFolder folder(withLanguageModule ? "qv-bundle-lng" : "qv-bundle");
  std::filesystem::create_directories(folder.path);
  const std::string bundle = folder.file("Stereoscopic3DAdjust.ofx");
  std::filesystem::copy_file(QV_EFFECT_BUNDLE, bundle);
  if (withLanguageModule) std::filesystem::copy_file(QV_LANGUAGE_MODULE, folder.file("Stereoscopic3DAdjust.LNG"));
  void* module = dlopen(bundle.c_str(), RTLD_NOW | RTLD_LOCAL);
  EXPECT_NE(module, nullptr) << dlerror();
  if (!module) return u"<not loaded>";
  auto open = reinterpret_cast<OpenFn>(dlsym(module, "QvLang_Open"));
  auto close = reinterpret_cast<CloseFn>(dlsym(module, "QvLang_Close"));
  auto smart = reinterpret_cast<SmartFn>(dlsym(module, "QvGetStringSmart"));
  std::u16string text = u"<missing export>";
  HQVLANG h = nullptr;
  if (open && close && smart && open(&h, reinterpret_cast<HMODULE>(module), 0x407, 0) == S_OK) {
    TestEntry e;
    e.identifier(3, id);
    text = smart(h, reinterpret_cast<const WCHAR*>(&e.entry));
    close(h);
  }
  dlclose(module);
  return text;
}
}  // namespace

TEST(BundleLanguageModule, TheBundlesOwnTranslationsAndItsLanguageModule) {
  EXPECT_EQ(bundleText(false, 0xF017), u"Links");  // from the module's own resources
  EXPECT_EQ(bundleText(false, 0x7100), u"c1");     // English: no such string
  EXPECT_EQ(bundleText(true, 0xF017), u"Links (Sprachmodul)");
  EXPECT_EQ(bundleText(true, 0x7100), u"Spalte drei");
}
