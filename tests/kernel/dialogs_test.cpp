// Dialogs made through a language handle from the test program's dialogs (600 to 602,
// tests/kernel/data/menus_dialogs.resources) and the language module's, and their sizes.
#include "kernel/dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/dialog_templates.h"
#include "kernel/ui_fonts.h"
#include "platform/dialog_template.h"
#include "platform/display.h"
#include "platform/library.h"
#include "tests/kernel/german_lang_fixture.h"

namespace {

std::u16string titleOf(HWND w) {
  WCHAR text[64] = {};
  GetWindowTextW(w, text, 64);
  return text;
}

struct Seen {
  int inits = 0;
  HINSTANCE instance = nullptr;
  std::u16string title;
};
Seen g_seen;

INT_PTR watch(HWND dialog, UINT message, WPARAM, LPARAM param) {
  if (message == WM_INITDIALOG) {
    ++g_seen.inits;
    g_seen.instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(dialog, GWLP_HINSTANCE));
    g_seen.title = titleOf(dialog);
    if (param == 1) EndDialog(dialog, 42);  // a modal dialog that ends itself
    return TRUE;
  }
  if (message == WM_COMMAND) {
    EndDialog(dialog, 7);
    return TRUE;
  }
  return FALSE;
}

struct DialogsTest : GermanLangTest {
  void SetUp() override {
    GermanLangTest::SetUp();
    g_seen = Seen();
  }
  void TearDown() override {
    platform::setModalResponder(nullptr, nullptr);
    platform::resetDisplay();
    GermanLangTest::TearDown();
  }
};

}  // namespace

TEST_F(DialogsTest, TheLanguageModulesDialogServesAndTheBaseOneFillsIn) {
  HQVLANG h = german();
  struct Case {
    WORD id;
    const char16_t* title;
    bool fromLanguageModule;
  } cases[] = {{600, u"Sprache", true}, {601, u"Only base", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    g_seen = Seen();
    HWND d = QvCreateDialogParam(h, MAKEINTRESOURCEW(c.id), nullptr, watch, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(titleOf(d), c.title);
    EXPECT_EQ(g_seen.inits, 1);
    EXPECT_EQ(g_seen.instance, c.fromLanguageModule ? languageModule : programModule());
    DestroyWindow(d);
  }
  h->languageInUse = 0;  // English: the program's dialog
  HWND d = QvCreateDialogParam(h, MAKEINTRESOURCEW(600), nullptr, watch, 0);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(titleOf(d), u"Base");
  DestroyWindow(d);
  EXPECT_EQ(QvCreateDialogParam(h, MAKEINTRESOURCEW(699), nullptr, watch, 0), nullptr);
  EXPECT_EQ(QvCreateDialogParam(nullptr, MAKEINTRESOURCEW(600), nullptr, watch, 0), nullptr);
}

TEST_F(DialogsTest, ModalDialogsAnswerTheirResultOrMinusOne) {
  HQVLANG h = german();
  EXPECT_EQ(QvDialogBoxParam(h, MAKEINTRESOURCEW(600), nullptr, watch, 1), 42);
  EXPECT_EQ(g_seen.title, u"Sprache");
  // Without a responder the default button (OK) is pressed: the procedure ends with 7.
  testing::internal::CaptureStderr();
  EXPECT_EQ(QvDialogBoxParam(h, MAKEINTRESOURCEW(601), nullptr, watch, 0), 7);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "dialog \"Only base\": [only] [OK] -> OK (1)\n");
  EXPECT_EQ(QvDialogBoxParam(h, MAKEINTRESOURCEW(699), nullptr, watch, 0), -1);
  EXPECT_EQ(QvDialogBoxParam(nullptr, MAKEINTRESOURCEW(600), nullptr, watch, 0), -1);
}

TEST_F(DialogsTest, TemplatesInMemoryTakeTheLanguageModuleAsTheirInstanceWhileItIsInUse) {
  HQVLANG h = german();
  const void* t = nullptr;
  ASSERT_GT(QvDialogTemplateFromRCID(h, MAKEINTRESOURCEW(601), &t), 0);
  HWND d = QvCreateDialogIndirectParam(h, static_cast<LPCDLGTEMPLATEW>(t), nullptr, watch, 0);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(g_seen.instance, languageModule);
  DestroyWindow(d);
  h->languageInUse = 0;
  d = QvCreateDialogIndirectParam(h, static_cast<LPCDLGTEMPLATEW>(t), nullptr, watch, 0);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(g_seen.instance, programModule());
  DestroyWindow(d);
  h->languageInUse = 1;
  EXPECT_EQ(QvDialogBoxIndirectParam(h, static_cast<LPCDLGTEMPLATEW>(t), nullptr, watch, 1), 42);
  EXPECT_EQ(g_seen.instance, programModule());  // the modal form uses the base module only
  EXPECT_EQ(QvCreateDialogIndirectParam(h, nullptr, nullptr, watch, 0), nullptr);
  EXPECT_EQ(QvDialogBoxIndirectParam(h, nullptr, nullptr, watch, 0), -1);
  EXPECT_EQ(QvDialogBoxIndirectParam(nullptr, static_cast<LPCDLGTEMPLATEW>(t), nullptr, watch, 0), -1);
}

TEST_F(DialogsTest, SizesComeFromTheTemplatesFontOrFromUIFont100) {
  HQVLANG h = open();
  const SIZE* zero = QvGetUIFontSize(100);
  ASSERT_NE(zero, nullptr);
  ASSERT_EQ(zero->cx, 5);
  ASSERT_EQ(zero->cy, 13);
  struct Case {
    WORD id;
    LONG cx, cy;
  } cases[] = {
      {600, 187, 131},  // "MS Shell Dlg" 12 pt: units 7 x 19
      {602, 134, 89},   // extended, without DS_SETFONT: UI font 100's "0", 5 x 13
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const void* t = nullptr;
    ASSERT_GT(QvDialogTemplateFromRCID(h, MAKEINTRESOURCEW(c.id), &t), 0);
    SIZE size = {};
    EXPECT_EQ(QvGetDialogSizeIndirect(h, t, &size), 1);
    EXPECT_EQ(size.cx, c.cx);
    EXPECT_EQ(size.cy, c.cy);
    size = {};
    g_seen = Seen();
    EXPECT_EQ(QvGetDialogSize(h, c.id, watch, 0, &size), 1);  // English at 96 pixels per inch: the template
    EXPECT_EQ(size.cx, c.cx);
    EXPECT_EQ(size.cy, c.cy);
    EXPECT_EQ(g_seen.inits, 0);
  }
  SIZE size = {};
  EXPECT_EQ(QvGetDialogSize(h, 699, watch, 0, &size), 0);
  EXPECT_EQ(QvGetDialogSizeIndirect(h, nullptr, &size), 0);

  // Otherwise the dialog is made on the desktop and measured, its procedure running.
  platform::setUserDefaultUILanguage(0x407);
  size = {};
  EXPECT_EQ(QvGetDialogSize(h, 600, watch, 0, &size), 1);
  EXPECT_EQ(size.cx, 187);
  EXPECT_EQ(size.cy, 131);
  EXPECT_EQ(g_seen.inits, 1);
  EXPECT_EQ(QvGetDialogSize(h, 699, watch, 0, &size), 0);
  platform::setUserDefaultUILanguage(0);
  platform::setPixelsPerInch(120);
  g_seen = Seen();
  EXPECT_EQ(QvGetDialogSize(h, 600, watch, 0, &size), 1);
  EXPECT_EQ(g_seen.inits, 1);
  EXPECT_GT(size.cx, 187);  // a larger font at 120 pixels per inch
}

TEST_F(DialogsTest, ATemplateWithoutItsSizeIsReadNoFurtherThanItsResource) {
  // Dialog 603 is 600's header cut inside its face name: what follows it in the image is
  // not read as the rest of the name.
  HQVLANG h = open();
  const void* t = nullptr;
  ASSERT_EQ(QvDialogTemplateFromRCID(h, MAKEINTRESOURCEW(603), &t), 40);
  EXPECT_EQ(platform::dialogTemplateBound(t), 40u);
  SIZE size = {-1, -1};
  EXPECT_EQ(QvGetDialogSizeIndirect(h, t, &size), 0);
  EXPECT_EQ(QvGetDialogSize(h, 603, watch, 0, &size), 0);
}
