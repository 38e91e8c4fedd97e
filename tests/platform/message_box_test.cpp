// MessageBoxW over the headless dialogs, the last active popup and the system icons.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/icons.h"
#include "platform/message_box.h"
#include "platform/window_popups.h"

namespace {

// What the current test does with an open box. When empty, nothing is pressed.
std::function<void(HWND)> user;
// Runs while MessageBoxW is still waiting, so what it sends to the dialog decides the result. It
// returns FALSE whether or not an action was set.
BOOL respond(HWND dialog, void*) {
  if (user) user(dialog);
  return FALSE;
}

std::u16string textOf(HWND w) {
  WCHAR text[256] = {};
  GetWindowTextW(w, text, 256);
  return text;
}

// The responder is set for the whole process, so it is removed after each test. The action is
// dropped as well, because it may hold references to locals of the test that has ended.
struct SystemBox : ::testing::Test {
  void SetUp() override { platform::setModalResponder(respond, nullptr); }
  void TearDown() override {
    platform::setModalResponder(nullptr, nullptr);
    user = nullptr;
  }
};

TEST_F(SystemBox, ButtonsOfEverySet) {
  const struct {
    UINT type;
    std::vector<int> ids;
  } sets[] = {{MB_OK, {IDOK}},
              {MB_OKCANCEL, {IDOK, IDCANCEL}},
              {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}},
              {MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}},
              {MB_YESNO, {IDYES, IDNO}},
              {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}},
              {MB_CANCELTRYCONTINUE, {IDCANCEL, IDTRYAGAIN, IDCONTINUE}}};
  for (const auto& s : sets) {
    // Set anew in each round because it refers to the current set. Clicking the last button makes
    // the expected answer differ from the first button wherever there are several: MB_YESNO must
    // give IDNO.
    user = [&](HWND dialog) {
      EXPECT_EQ(u"Caption", textOf(dialog));
      for (int id : s.ids) EXPECT_NE(nullptr, GetDlgItem(dialog, id)) << s.type << " " << id;
      SendMessageW(GetDlgItem(dialog, s.ids.back()), BM_CLICK, 0, 0);
    };
    EXPECT_EQ(s.ids.back(), MessageBoxW(nullptr, u"Text", u"Caption", s.type)) << s.type;
  }
  user = nullptr;  // the default button of the style ends the box
  EXPECT_EQ(IDNO, MessageBoxW(nullptr, u"Text", nullptr, MB_YESNO | MB_DEFBUTTON2));
  // Two buttons have no fourth, so the choice falls back to the first one, Yes.
  EXPECT_EQ(IDYES, MessageBoxW(nullptr, u"Text", nullptr, MB_YESNO | MB_DEFBUTTON4));
  // The sets are numbered 0 to 6. A type of 7 opens no box and answers 0.
  EXPECT_EQ(0, MessageBoxW(nullptr, u"Text", nullptr, 7));
}

TEST_F(SystemBox, EscapeOnlyWhereItHasAnAnswer) {
  user = [](HWND dialog) {
    EXPECT_EQ(u"Error", textOf(dialog));  // the default title
    SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  };
  // A box with only an OK button takes the cancel command as OK.
  EXPECT_EQ(IDOK, MessageBoxW(nullptr, u"Text", nullptr, MB_OK));
  user = [](HWND dialog) {
    SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    // Yes/No has no cancel answer, so the command is ignored and the box must still be open to
    // take IDYES.
    EXPECT_TRUE(IsWindow(dialog));
    SendMessageW(dialog, WM_COMMAND, IDYES, 0);
  };
  EXPECT_EQ(IDYES, MessageBoxW(nullptr, u"Text", nullptr, MB_YESNO));
}

TEST(WindowPopups, LastActivePopupIsTheNewestVisibleOwnedWindow) {
  HWND main =
      CreateWindowExW(0, u"Static", u"main", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(main, GetLastActivePopup(main));
  HWND a = CreateWindowExW(0, u"Static", u"a", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, main, nullptr, nullptr, nullptr);
  HWND hidden = CreateWindowExW(0, u"Static", u"b", WS_POPUP, 0, 0, 10, 10, main, nullptr, nullptr, nullptr);
  // The second popup is newer but hidden, so it doesn't count until it is shown.
  EXPECT_EQ(a, GetLastActivePopup(main));
  ShowWindow(hidden, SW_SHOW);
  EXPECT_EQ(hidden, GetLastActivePopup(main));
  EXPECT_TRUE(SetForegroundWindow(a));
  EXPECT_TRUE(BringWindowToTop(a));
  // Owned windows are destroyed with their owner, so the two popups need no call of their own.
  DestroyWindow(main);
  EXPECT_EQ(nullptr, GetLastActivePopup(main));
  EXPECT_FALSE(SetForegroundWindow(main));
}

TEST(SystemIcons, SharedHandlesByIdentifier) {
  HICON hand = LoadIconW(nullptr, IDI_HAND);
  ASSERT_NE(nullptr, hand);
  // Both names stand for one identifier, and the handle is shared rather than made per call, so
  // nothing here destroys it.
  EXPECT_EQ(hand, LoadIconW(nullptr, IDI_ERROR));
  EXPECT_NE(hand, LoadIconW(nullptr, IDI_QUESTION));
  EXPECT_EQ(32515, platform::systemIconId(LoadIconW(nullptr, IDI_EXCLAMATION)));
  EXPECT_EQ(0, platform::systemIconId(nullptr));
  EXPECT_EQ(nullptr, LoadIconW(nullptr, MAKEINTRESOURCEW(100)));
  // With an instance given, the identifier is looked up in that module and not among the system
  // icons.
  EXPECT_EQ(nullptr, LoadIconW(reinterpret_cast<HINSTANCE>(1), IDI_HAND));
}

}  // namespace
