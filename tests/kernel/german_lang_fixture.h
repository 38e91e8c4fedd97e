// Language handles whose language module, the test language module
// (tests/kernel/data/language_module.resources), is in use in German.
#pragma once

#include <string>

#include "platform/library.h"
#include "tests/kernel/lang_fixture.h"

struct GermanLangTest : LangTest {
  HMODULE languageModule = nullptr;
  void TearDown() override {
    LangTest::TearDown();  // the handles first: they do not free a module they were given
    if (languageModule) FreeLibrary(languageModule);
    languageModule = nullptr;
  }
  HQVLANG german() {
    HQVLANG h = open(0x407);
    if (!languageModule) {
      const std::u16string path = wideOf(QV_LANGUAGE_MODULE);
      languageModule = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    }
    EXPECT_NE(languageModule, nullptr);
    h->languageModule = languageModule;
    h->languageInUse = 1;
    return h;
  }
};
