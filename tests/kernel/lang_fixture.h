// Language handles on the test program, which links the module's own resources
// (kernel/resources/kernel.resources) and the tests' (tests/kernel/data/program.resources).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kernel/lang.h"
#include "platform/library.h"
#include "platform/ui_language.h"

// The program's own module handle, as a host would pass its instance.
inline HMODULE programModule() {
  HMODULE m = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, nullptr, &m);
  return m;
}

inline std::u16string wideOf(const char* s) { return std::u16string(s, s + std::strlen(s)); }

// Every test starts with no kernel handle, English as the user's language and a
// left-to-right process, and closes the handles it opened through open().
struct LangTest : ::testing::Test {
  HQVLANG handles[4] = {};
  int opened = 0;

  void SetUp() override {
    g_qvKernelLang = nullptr;
    platform::setUserDefaultUILanguage(0);
    SetProcessDefaultLayout(0);
  }
  void TearDown() override {
    g_qvKernelLang = nullptr;
    for (int i = 0; i < opened; ++i) QvLang_Close(handles[i]);
    platform::setUserDefaultUILanguage(0);
    SetProcessDefaultLayout(0);
  }
  HQVLANG open(LANGID language = 0, UINT ring = 0, HMODULE module = programModule()) {
    HQVLANG h = nullptr;
    EXPECT_EQ(QvLang_Open(&h, module, language, ring), S_OK);
    handles[opened++] = h;
    return h;
  }
  // A handle that is also the kernel's.
  HQVLANG openKernel(LANGID language = 0) {
    g_qvKernelLang = open(language);
    return g_qvKernelLang;
  }
};

// An entry of the caller's, with `count` columns holding "c1", "c2", ...
struct TestEntry {
  QVLANGSTRINGID entry = {};
  std::u16string texts[QVLANG_COLUMNS];
  explicit TestEntry(int count = QVLANG_COLUMNS) {
    entry.mark = QVLANG_MARK;
    entry.count = static_cast<BYTE>(count);
    for (int i = 0; i < count; ++i) {
      texts[i] = u"c" + wideOf(std::to_string(i + 1).c_str());
      entry.columns[i] = texts[i].c_str();
    }
  }
  void identifier(int column, UINT id) { entry.columns[column - 1] = reinterpret_cast<const WCHAR*>(ULONG_PTR(id)); }
};
