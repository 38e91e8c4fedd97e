// Dialogs from templates, their controls, and modal loops played by a responder.
#include "platform/dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/hresult.h"
#include "platform/last_error.h"
#include "platform/library.h"
#include "platform/resources.h"
#include "platform/window_input.h"
#include "tests/platform/template_bytes.h"

namespace {

// Template bytes, with a view of them as a dialog template.
struct Bytes : TemplateBytes {
  // The pointer leads into the buffer of b, so it holds only while this object lives and nothing
  // more is appended.
  const DLGTEMPLATE* dialog() const { return reinterpret_cast<const DLGTEMPLATE*>(b.data()); }
};

// One control of a plain template, with its position and size in dialog units.
struct Item {
  DWORD style;
  SHORT x, y, cx, cy;
  WORD id;
  WORD classNumber;           // 0: className
  const char16_t* className;  // used when classNumber is 0
  const char16_t* text;
};

// A plain template, with DS_SETFONT when face is given.
Bytes plainTemplate(DWORD style, SHORT x, SHORT y, SHORT cx, SHORT cy, const char16_t* title,
                    const std::vector<Item>& items, WORD point = 0, const char16_t* face = nullptr) {
  // The fields must follow the order of DLGTEMPLATE: style, extended style, control count,
  // rectangle, menu, class, title. The two zero words before the title mean no menu and the
  // standard dialog class. A point size and face are read only under DS_SETFONT, so a given face
  // sets that style as well.
  Bytes t;
  if (face) style |= DS_SETFONT;
  t.dword(style).dword(0).word(WORD(items.size())).word(x).word(y).word(cx).word(cy).word(0).word(0).text(title);
  if (face) t.word(point).text(face);
  for (const Item& i : items) {
    // Each control entry starts on a DWORD boundary, hence the alignment before its style.
    t.align().dword(i.style).dword(0).word(i.x).word(i.y).word(i.cx).word(i.cy).word(i.id);
    // The word 0xFFFF says that a class number follows in place of a class name.
    if (i.classNumber)
      t.word(0xFFFF).word(i.classNumber);
    else
      t.text(i.className);
    // The closing zero word says that the control has no creation data.
    t.text(i.text).word(0);
  }
  return t;
}

std::u16string textOf(HWND w) {
  WCHAR buffer[256] = {};
  GetWindowTextW(w, buffer, 256);
  return buffer;
}

std::u16string classOf(HWND w) {
  WCHAR buffer[64] = {};
  GetClassNameW(w, buffer, 64);
  return buffer;
}

// A null name gives the module of the running program. The flag leaves its reference count alone,
// so the caller has nothing to release.
HMODULE program() {
  HMODULE m = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, nullptr, &m);
  return m;
}

// What the dialog procedures of these tests saw.
struct Seen {
  // Every message the procedure received while g_seen was set, in order.
  std::vector<UINT> messages;
  LPARAM initParam = 0;
  std::vector<int> commands;
  // With -1 no command ends the dialog; with 0 every command does.
  int endOn = -1;  // EndDialog(id * 10) on this command
  // The answer to WM_INITDIALOG: TRUE lets the dialog set the first focus itself.
  bool initFocus = true;
};
// Points to the running test's record. It is null between tests, and recordingProc then handles
// nothing.
Seen* g_seen = nullptr;

// Records what arrives and answers TRUE only for commands and, if initFocus is set, for
// WM_INITDIALOG. Other messages get FALSE, which leaves them to the dialog's default handling, and
// WM_CLOSE relies on that to become a cancel command.
INT_PTR recordingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!g_seen) return FALSE;
  g_seen->messages.push_back(message);
  if (message == WM_INITDIALOG) {
    g_seen->initParam = lParam;
    return g_seen->initFocus;
  }
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    g_seen->commands.push_back(id);
    // The result is ten times the identifier, so a test can tell an end made here (70 for button
    // 7) from one where the modal loop supplied the bare identifier.
    if (id == g_seen->endOn || g_seen->endOn == 0) EndDialog(dialog, id * 10);
    return TRUE;
  }
  return FALSE;
}

// SetUp and TearDown bracket each test, because the record pointer, the modal responder and the
// display outlive it. The pointer is cleared first, since seen dies with the fixture.
struct DialogTest : ::testing::Test {
  Seen seen;
  void SetUp() override { g_seen = &seen; }
  void TearDown() override {
    g_seen = nullptr;
    platform::setModalResponder(nullptr, nullptr);
    platform::resetDisplay();
  }
};

// "MS Shell Dlg" at 8 points on a 96 pixels-per-inch screen: 11 pixels high, 5 wide on
// average, so a dialog unit is 5 / 4 pixels across and 13 / 8 down (its cell, 13).
const SIZE kShellDlg8 = {5, 13};

// Four controls used by most tests here: a static text, a default button, a cancel button and an
// edit. Cancel gives its class by name and the others by number, so both forms are read. The
// static text has no WS_TABSTOP, which leaves 7, IDCANCEL and 9 as the tab order.
const std::vector<Item> kOkCancel = {
    {WS_CHILD | WS_VISIBLE, 5, 5, 60, 10, 5, 0x0082, nullptr, u"Question?"},
    {WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 10, 30, 40, 14, 7, 0x0080, nullptr, u"Go"},
    {WS_CHILD | WS_VISIBLE | WS_TABSTOP, 60, 30, 40, 14, IDCANCEL, 0, u"button", u"Cancel"},
    {WS_CHILD | WS_VISIBLE | WS_TABSTOP, 5, 15, 90, 12, 9, 0x0081, nullptr, u""},
};

}  // namespace

TEST_F(DialogTest, APlainTemplateMakesTheDialogAndItsControlsInItsFontsUnits) {
  SIZE units;
  LOGFONTW shellDlg = {};
  // A negative height asks for the character height without internal leading: 8 points at 96
  // pixels per inch is 8 * 96 / 72 = 10.67, so 11.
  shellDlg.lfHeight = -11;
  shellDlg.lfWeight = 400;
  shellDlg.lfCharSet = 1;
  // copy writes no terminator; the zeroed structure supplies it after the 12 characters.
  std::u16string(u"MS Shell Dlg").copy(shellDlg.lfFaceName, 12);
  HFONT font = CreateFontIndirectW(&shellDlg);
  ASSERT_TRUE(platform::dialogUnitsOfFont(font, &units));
  DeleteObject(reinterpret_cast<HGDIOBJ>(font));
  ASSERT_EQ(units.cx, kShellDlg8.cx);
  ASSERT_EQ(units.cy, kShellDlg8.cy);

  const Bytes t = plainTemplate(WS_POPUP, 10, 20, 100, 50, u"Title", kOkCancel, 8, u"MS Shell Dlg");
  HWND d = CreateDialogIndirectParamW(nullptr, t.dialog(), nullptr, recordingProc, 1234);
  ASSERT_NE(d, nullptr);
  // WM_INITDIALOG came after the controls were made and given the font, with the
  // parameter; answering TRUE gave the first tab stop the focus.
  const std::vector<UINT> made = seen.messages;
  // The checks use the copy because messages sent further down would be appended to the live
  // record.
  ASSERT_FALSE(made.empty());
  EXPECT_EQ(made.back(), UINT(WM_INITDIALOG));
  EXPECT_EQ(seen.initParam, 1234);
  EXPECT_EQ(GetFocus(), GetDlgItem(d, 7));
  EXPECT_EQ(classOf(d), u"#32770");
  EXPECT_EQ(textOf(d), u"Title");
  RECT r;
  ASSERT_TRUE(GetWindowRect(d, &r));
  EXPECT_EQ(r.left, 13);  // MulDiv(10, 5, 4) = 12.5, rounded away from zero
  EXPECT_EQ(r.top, 33);   // 20 * 13 / 8 = 32.5
  // 100 * 5 / 4 = 125.
  EXPECT_EQ(r.right - r.left, 125);
  EXPECT_EQ(r.bottom - r.top, 81);   // 50 * 13 / 8 = 81.25
  EXPECT_FALSE(IsWindowVisible(d));  // the template has no WS_VISIBLE

  // What each control should look like, in template order. Button 7, for example, is at 10, 30
  // with size 40 by 14 in units: left 12.5 becomes 13, top 48.75 becomes 49, width 50 and height
  // 22.75, or 23, which puts the right edge at 63 and the bottom at 72.
  struct Expected {
    int id;
    const char16_t* className;
    const char16_t* text;
    RECT rect;  // in the dialog's client coordinates
  } expected[] = {
      {5, u"Static", u"Question?", {6, 8, 81, 24}},
      {7, u"Button", u"Go", {13, 49, 63, 72}},
      {IDCANCEL, u"Button", u"Cancel", {75, 49, 125, 72}},
      {9, u"Edit", u"", {6, 24, 119, 44}},
  };
  // The walk goes through the siblings from the first child, so it also proves that their order is
  // the template's. The null check after the loop proves that there are no more of them.
  HWND c = GetWindow(d, GW_CHILD);
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.id);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(GetDlgCtrlID(c), e.id);
    EXPECT_EQ(GetDlgItem(d, e.id), c);
    EXPECT_EQ(classOf(c), e.className);
    EXPECT_EQ(textOf(c), e.text);
    EXPECT_EQ(GetParent(c), d);
    EXPECT_TRUE(GetWindowLongW(c, GWL_STYLE) & WS_CHILD);
    RECT cr;
    ASSERT_TRUE(GetWindowRect(c, &cr));
    // The rectangle is mapped as two points, from the screen (null) to the dialog's client area.
    MapWindowPoints(nullptr, d, reinterpret_cast<LPPOINT>(&cr), 2);
    EXPECT_EQ(cr.left, e.rect.left);
    EXPECT_EQ(cr.top, e.rect.top);
    EXPECT_EQ(cr.right, e.rect.right);
    EXPECT_EQ(cr.bottom, e.rect.bottom);
    EXPECT_EQ(SendMessageW(c, WM_GETFONT, 0, 0), SendMessageW(d, WM_GETFONT, 0, 0));
    c = GetWindow(c, GW_HWNDNEXT);
  }
  EXPECT_EQ(c, nullptr);
  EXPECT_NE(SendMessageW(d, WM_GETFONT, 0, 0), 0);

  // Four units across and eight down make one average character cell, 5 by 13 pixels, so doubling
  // them gives 10 and 26.
  RECT du = {4, 8, 8, 16};
  ASSERT_TRUE(MapDialogRect(d, &du));
  EXPECT_EQ(du.left, 5);
  EXPECT_EQ(du.top, 13);
  EXPECT_EQ(du.right, 10);
  EXPECT_EQ(du.bottom, 26);

  // The low word is the default button's identifier, and the high word says that there is one.
  EXPECT_EQ(SendMessageW(d, DM_GETDEFID, 0, 0), MAKELONG(7, DC_HASDEFID));
  EXPECT_TRUE(DestroyWindow(d));
  EXPECT_FALSE(IsWindow(d));
  EXPECT_FALSE(MapDialogRect(d, &du));
}

TEST_F(DialogTest, AnExtendedTemplateCarriesItsHelpIdentifiersAndFontWeight) {
  Bytes t;
  // The extended header starts with version 1 and the signature 0xFFFF, then the help identifier.
  // The extended style comes before the style here, the reverse of a plain template.
  t.word(1).word(0xFFFF).dword(77).dword(WS_EX_DLGMODALFRAME).dword(WS_POPUP | WS_VISIBLE | DS_SETFONT).word(1);
  t.word(0).word(0).word(40).word(16).word(0).word(0).text(u"Ex");
  // The third word packs two bytes, the italic flag in the low one and the character set in the
  // high one.
  t.word(8).word(700).word(0x0101).text(u"MS Shell Dlg");  // bold, italic, character set 1
  // An extended control entry begins with its own help identifier, 55, and again has the extended
  // style first.
  t.align().dword(55).dword(0).dword(WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX).word(2).word(2).word(36).word(10);
  t.dword(0x12345).word(0xFFFF).word(0x0080).text(u"Check").word(0);
  HWND d = CreateDialogIndirectParamW(nullptr, t.dialog(), nullptr, recordingProc, 0);
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(IsWindowVisible(d));
  EXPECT_EQ(GetWindowLongW(d, GWL_EXSTYLE), WS_EX_DLGMODALFRAME);
  HWND check = GetDlgItem(d, 0x12345);  // extended identifiers are 32 bits
  ASSERT_NE(check, nullptr);
  LOGFONTW lf = {};
  // The font is read back through the handle that the dialog reports, so this checks what was
  // really created from the template.
  ASSERT_EQ(GetObjectW(reinterpret_cast<HGDIOBJ>(SendMessageW(d, WM_GETFONT, 0, 0)), sizeof(lf), &lf), int(sizeof(lf)));
  EXPECT_EQ(lf.lfWeight, 700);
  EXPECT_EQ(lf.lfItalic, 1);
  EXPECT_EQ(lf.lfHeight, -11);
  EXPECT_EQ(std::u16string(lf.lfFaceName), u"MS Shell Dlg");
  EXPECT_EQ(IsDlgButtonChecked(d, 0x12345), UINT(BST_UNCHECKED));
  // The click both toggles the automatic check box and sends the dialog a command.
  SendMessageW(check, BM_CLICK, 0, 0);
  EXPECT_EQ(IsDlgButtonChecked(d, 0x12345), UINT(BST_CHECKED));
  EXPECT_EQ(seen.commands, std::vector<int>{0x2345});  // WM_COMMAND carries the low word
  DestroyWindow(d);
}

TEST_F(DialogTest, ResourceDialogsAreReadWithinTheirResource) {
  HWND d = CreateDialogParamW(program(), MAKEINTRESOURCEW(400), nullptr, recordingProc, 0);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(textOf(d), u"T");
  EXPECT_EQ(textOf(GetDlgItem(d, 5)), u"Hi");
  EXPECT_EQ(textOf(GetDlgItem(d, 1)), u"OK");
  DestroyWindow(d);
  // Cleared so that the empty check below covers only the refused templates.
  seen.messages.clear();

  // 401 claims a second control past its end: it is not read from what follows.
  HRSRC r = FindResourceW(program(), MAKEINTRESOURCEW(401), RT_DIALOG);
  ASSERT_NE(r, nullptr);
  const void* t = LockResource(LoadResource(program(), r));
  // For a pointer into a resource the bound is the number of bytes left in that resource, so
  // starting 4 bytes in gives 4 less.
  EXPECT_EQ(platform::dialogTemplateBound(t), size_t(SizeofResource(program(), r)));
  EXPECT_EQ(platform::dialogTemplateBound(static_cast<const BYTE*>(t) + 4), size_t(SizeofResource(program(), r)) - 4);
  // The error is reset first, so that a value left from an earlier call cannot satisfy the check.
  SetLastError(0);
  EXPECT_EQ(CreateDialogIndirectParamW(program(), static_cast<LPCDLGTEMPLATEW>(t), nullptr, recordingProc, 0), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(CreateDialogParamW(program(), MAKEINTRESOURCEW(401), nullptr, recordingProc, 0), nullptr);
  EXPECT_TRUE(seen.messages.empty());  // no procedure ran for them

  const Bytes heap = plainTemplate(0, 0, 0, 1, 1, u"", {});
  // Memory outside any resource has no known size, so the fixed maximum is the bound.
  EXPECT_EQ(platform::dialogTemplateBound(heap.b.data()), size_t(QV_DIALOG_TEMPLATE_MAX));
  SetLastError(0);
  EXPECT_EQ(CreateDialogParamW(program(), MAKEINTRESOURCEW(499), nullptr, recordingProc, 0), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
  // The modal call reports failure as -1, while the modeless calls return null.
  EXPECT_EQ(DialogBoxParamW(program(), MAKEINTRESOURCEW(499), nullptr, recordingProc, 0), -1);
  EXPECT_EQ(CreateDialogIndirectParamW(nullptr, nullptr, nullptr, recordingProc, 0), nullptr);
}

TEST_F(DialogTest, TemplatesCutShortOrNamingUnknownClassesMakeNoDialog) {
  const Bytes whole = plainTemplate(WS_POPUP, 0, 0, 100, 50, u"Cut", kOkCancel, 8, u"MS Shell Dlg");
  // A template in a resource of every shorter length is refused whole.
  for (size_t n = 0; n < whole.b.size() - 2; n += 3) {
    // The length grows in steps of three and stops short of the last two bytes, which hold the
    // final control's zero creation data count.
    SCOPED_TRACE(n);
    platform::DialogTemplateFields f;
    EXPECT_FALSE(platform::readDialogTemplate(whole.b.data(), n, true, &f));
  }
  platform::DialogTemplateFields f;
  EXPECT_TRUE(platform::readDialogTemplate(whole.b.data(), whole.b.size(), true, &f));
  // This template is well formed, so it is the creation of its control that fails, and the whole
  // dialog fails with it.
  const Bytes unknown = plainTemplate(WS_POPUP, 0, 0, 10, 10, u"", {{WS_CHILD, 0, 0, 1, 1, 3, 0, u"NoSuchClass", u""}});
  SetLastError(0);
  EXPECT_EQ(CreateDialogIndirectParamW(nullptr, unknown.dialog(), nullptr, recordingProc, 0), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_CANNOT_FIND_WND_CLASS));
  // The procedure may have seen messages from a window made before the failure, but WM_INITDIALOG
  // must not be the last of them.
  EXPECT_TRUE(seen.messages.empty() || seen.messages.back() != UINT(WM_INITDIALOG));
}

namespace {
// A scripted user: types into the edit control, then presses a button.
struct Script {
  // Calls made so far; the first one types, the later ones press.
  int turns = 0;
  // The button to click, or 0 to click none.
  int press = 7;
  // What scriptedUser returns from its second call on; false gives up.
  bool keepGoing = true;
  HWND seenDialog = nullptr;
  // Starts as TRUE, so a FALSE seen afterwards must have been read while the dialog ran.
  BOOL ownerEnabled = TRUE;
  HWND owner = nullptr;
};
// The responder is called once per turn of the modal loop, with the Script as its context. The
// first turn always returns TRUE so that there is a second, whatever keepGoing says.
BOOL scriptedUser(HWND dialog, void* context) {
  Script* s = static_cast<Script*>(context);
  s->seenDialog = dialog;
  if (s->owner) s->ownerEnabled = IsWindowEnabled(s->owner);
  if (s->turns++ == 0) {
    SetDlgItemTextW(dialog, 9, u"typed");
    return TRUE;
  }
  if (s->press) SendDlgItemMessageW(dialog, s->press, BM_CLICK, 0, 0);
  return s->keepGoing;
}
}  // namespace

TEST_F(DialogTest, AModalLoopIsPlayedByTheResponder) {
  HWND owner =
      CreateWindowExW(0, u"Static", u"owner", WS_VISIBLE, 100, 100, 400, 300, nullptr, nullptr, nullptr, nullptr);
  const Bytes t = plainTemplate(WS_POPUP, 10, 20, 100, 50, u"Ask", kOkCancel, 8, u"MS Shell Dlg");
  Script script;
  script.owner = owner;
  script.press = IDCANCEL;
  seen.endOn = IDCANCEL;
  platform::setModalResponder(scriptedUser, &script);
  // Turn one types and turn two clicks Cancel. That click reaches recordingProc as a command
  // matching endOn, which ends the dialog with ten times the identifier.
  EXPECT_EQ(DialogBoxIndirectParamW(nullptr, t.dialog(), owner, recordingProc, 5), IDCANCEL * 10);
  EXPECT_EQ(script.turns, 2);
  EXPECT_FALSE(script.ownerEnabled);  // the owner is disabled while the dialog runs
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_FALSE(IsWindow(script.seenDialog));  // and the dialog is gone afterwards
  EXPECT_EQ(seen.commands, std::vector<int>{IDCANCEL});
  // The popup counted from its owner's client origin.
  DestroyWindow(owner);
}

TEST_F(DialogTest, WithoutAnAnswerTheDefaultButtonEndsTheDialogAndItsTextIsReported) {
  const Bytes t = plainTemplate(WS_POPUP, 0, 0, 100, 50, u"Ask", kOkCancel, 8, u"MS Shell Dlg");
  seen.endOn = 7;
  testing::internal::CaptureStderr();
  // No responder is set here, so the loop presses the default button itself, and recordingProc
  // turns 7 into 70.
  EXPECT_EQ(DialogBoxIndirectParamW(nullptr, t.dialog(), nullptr, recordingProc, 0), 70);
  // The report names the controls in template order; the edit is left out, its text being empty.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "dialog \"Ask\": [Question?] [Go] [Cancel] -> Go (7)\n");
  EXPECT_EQ(seen.commands, std::vector<int>{7});

  // A responder that gives up, and a dialog whose procedure does not end on its default
  // button: the loop ends it with that button's identifier. DM_SETDEFID chose it.
  struct Redefine {
    // Never calls EndDialog, so the result has to come from the loop. It is the bare IDCANCEL, not
    // ten times that.
    static INT_PTR proc(HWND dialog, UINT message, WPARAM, LPARAM) {
      if (message == WM_INITDIALOG) SendMessageW(dialog, DM_SETDEFID, IDCANCEL, 0);
      return FALSE;
    }
  };
  // Types on its first turn, then gives up on its second without pressing anything.
  Script quiet;
  quiet.press = 0;
  quiet.keepGoing = FALSE;
  platform::setModalResponder(scriptedUser, &quiet);
  testing::internal::CaptureStderr();
  EXPECT_EQ(DialogBoxIndirectParamW(nullptr, t.dialog(), nullptr, Redefine::proc, 0), IDCANCEL);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // a responder was there

  // A responder that never stops is called a bounded number of times.
  Script endless;
  // keepGoing stays true and nothing is pressed, so only the loop's own limit of 1000 turns stops
  // it. The default button then ends the dialog, as endOn is still 7.
  endless.press = 0;
  platform::setModalResponder(scriptedUser, &endless);
  // The first run left a 7 here, which would otherwise be counted again.
  seen.commands.clear();
  EXPECT_EQ(DialogBoxIndirectParamW(nullptr, t.dialog(), nullptr, recordingProc, 0), 70);
  EXPECT_EQ(endless.turns, 1000);
  EXPECT_EQ(seen.commands, std::vector<int>{7});
}

TEST_F(DialogTest, CloseMeansCancelAndTheFocusMovesAmongTabStops) {
  const Bytes t = plainTemplate(WS_POPUP, 0, 0, 100, 50, u"Ask", kOkCancel, 8, u"MS Shell Dlg");
  seen.endOn = 0;  // every command ends
  HWND d = CreateDialogIndirectParamW(nullptr, t.dialog(), nullptr, recordingProc, 0);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(GetFocus(), GetDlgItem(d, 7));
  // With a zero lParam, wParam gives the direction: 0 for the next tab stop, nonzero for the
  // previous one.
  SendMessageW(d, WM_NEXTDLGCTL, 0, 0);
  EXPECT_EQ(GetFocus(), GetDlgItem(d, IDCANCEL));
  SendMessageW(d, WM_NEXTDLGCTL, 0, 0);
  EXPECT_EQ(GetFocus(), GetDlgItem(d, 9));
  // From 9 the focus goes back to 7 and passes over the static text 5, which is no tab stop.
  SendMessageW(d, WM_NEXTDLGCTL, 0, 0);
  EXPECT_EQ(GetFocus(), GetDlgItem(d, 7));  // round again
  SendMessageW(d, WM_NEXTDLGCTL, 1, 0);
  EXPECT_EQ(GetFocus(), GetDlgItem(d, 9));  // backwards
  // With lParam TRUE, wParam is the window to focus, so even a control that is no tab stop can be
  // reached.
  SendMessageW(d, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(d, 5)), TRUE);
  EXPECT_EQ(GetFocus(), GetDlgItem(d, 5));

  // The procedure leaves WM_CLOSE unhandled, and the default handling turns it into an IDCANCEL
  // command, on which EndDialog is called.
  SendMessageW(d, WM_CLOSE, 0, 0);
  EXPECT_EQ(seen.commands, std::vector<int>{IDCANCEL});
  EXPECT_TRUE(IsWindow(d));  // a modeless dialog is only hidden by EndDialog
  EXPECT_FALSE(IsWindowVisible(d));
  DestroyWindow(d);
  // The handle is no longer a window, so EndDialog reports failure.
  EXPECT_FALSE(EndDialog(d, 1));
}
