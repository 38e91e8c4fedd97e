// Message boxes: the owner rule, the hooks, the no-UI hook, the system box centred on its
// owner, and the custom box driven by a responder that plays the user.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "kernel/error_handler.h"
#include "kernel/message_box.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/display.h"
#include "platform/menu.h"
#include "platform/notify.h"
#include "platform/shell.h"
#include "platform/window.h"

namespace {

// Reads at most 511 characters, as the last place of the buffer is for the terminator. The buffer
// starts zeroed, so a control that does not exist or has no text gives an empty string.
std::u16string windowText(HWND w) {
  WCHAR text[512] = {};
  GetWindowTextW(w, text, 512);
  return text;
}

// The rectangle is in screen coordinates; a failed call leaves it all zero.
RECT windowRect(HWND w) {
  RECT r = {};
  GetWindowRect(w, &r);
  return r;
}

// What the hook saw.
struct Seen {
  int calls = 0;
  ULONGLONG data = 0;
  HWND owner = nullptr;
  std::u16string text, title;
  // Tells a null title from an empty one, since the hook stores an empty string in title for both.
  bool nullTitle = false;
  UINT style = 0;
  // 42 is the identifier of no button used in these tests, so a result of 42 can only have come
  // from the hook.
  INT32 answer = 42;
};
// Global because the hook is a plain function without captures. SetUp puts it back to its defaults
// before each test.
Seen seen;

// Keeps copies of the texts, so that a test can compare them after the box call has returned. The
// answer is taken from seen, which lets a test choose between ending the call here and sending it
// on to the real box with QV_MSGBOX_SHOW.
INT32 recordingHook(ULONGLONG data, HWND owner, const WCHAR* text, const WCHAR* title, UINT style) {
  ++seen.calls;
  seen.data = data;
  seen.owner = owner;
  seen.text = text ? text : u"";
  seen.nullTitle = !title;
  seen.title = title ? title : u"";
  seen.style = style;
  return seen.answer;
}

std::vector<std::u16string> logged;
void logger(const WCHAR* text) { logged.push_back(text); }

// The user: a function called with the open dialog, once.
std::function<void(HWND)> user;
// Counts each dialog that opens, even when user is empty, so 0 proves that nothing was shown.
int userTurns = 0;
BOOL respond(HWND dialog, void*) {
  ++userTurns;
  if (user) user(dialog);
  return FALSE;
}

// Sends the command straight to the dialog, so it returns after the dialog has handled it. The
// button need not exist: IDCANCEL in a box without Cancel plays the Escape key.
void click(HWND dialog, int id) { SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

// Every test starts without a main window, with the application title "Vantrel", the default
// display and the responder installed. The box calls are modal, so a test has to set user before
// it makes the call.
struct MessageBoxes : ::testing::Test {
  void SetUp() override {
    seen = Seen{};
    logged.clear();
    user = nullptr;
    userTurns = 0;
    // Several tests leave their hook installed, and no other call of the fixture could drop it.
    // Tests therefore install their hooks after this call.
    QvMsgBoxSetAppData(nullptr, nullptr, u"Vantrel");
    // Undoes the two-monitor layout, which the test that sets it does not take back.
    platform::resetDisplay();
    platform::setModalResponder(respond, nullptr);
  }
  // The application data is cleared first, so that no destroyed window stays registered as the
  // main window. Destroying an owner also destroys its owned popups; the later DestroyWindow on
  // such a popup then just fails.
  void TearDown() override {
    platform::setModalResponder(nullptr, nullptr);
    QvMsgBoxSetAppData(nullptr, nullptr, nullptr);
    for (HWND w : windows) DestroyWindow(w);
  }
  std::vector<HWND> windows;
  // A WS_POPUP window without a border gets exactly the rectangle asked for, so the tests can
  // calculate with these numbers. The window is destroyed in TearDown, not by the caller.
  HWND topLevel(int x, int y, int cx, int cy, HWND owner = nullptr) {
    HWND w =
        CreateWindowExW(0, u"Static", u"main", WS_POPUP | WS_VISIBLE, x, y, cx, cy, owner, nullptr, nullptr, nullptr);
    windows.push_back(w);
    return w;
  }
};

TEST_F(MessageBoxes, OwnerRule) {
  QvMsgBoxSetHook(recordingHook, 7);
  QvMessageBox(QV_MSGBOX_NOOWNER, u"t", nullptr, MB_OK);
  EXPECT_EQ(nullptr, seen.owner);
  QvMessageBox(nullptr, u"t", nullptr, MB_OK);  // no main window registered
  EXPECT_EQ(nullptr, seen.owner);
  HWND main = topLevel(0, 0, 400, 300);
  QvMsgBoxSetAppData(nullptr, main, u"Vantrel");
  // Installed again because the application data has just been set anew.
  QvMsgBoxSetHook(recordingHook, 7);
  QvMessageBox(nullptr, u"t", nullptr, MB_OK);
  EXPECT_EQ(main, seen.owner);
  HWND popup = topLevel(10, 10, 100, 100, main);
  QvMsgBox_CustomF(nullptr, MB_OK, nullptr, u"t");
  EXPECT_EQ(popup, seen.owner);  // the main window's last active popup
  QvMsgBoxF(popup, MB_OK, u"t");
  EXPECT_EQ(popup, seen.owner);
}

TEST_F(MessageBoxes, HookAnswersOrLetsTheBoxShow) {
  QvMsgBoxSetHook(recordingHook, 0x123456789ABCDEF0ull);
  seen.answer = 42;
  EXPECT_EQ(42, QvMessageBox(nullptr, u"text", nullptr, MB_YESNO));
  EXPECT_EQ(0, userTurns);                      // nothing shown
  EXPECT_EQ(0x123456789ABCDEF0ull, seen.data);  // all 64 bits of the data
  EXPECT_TRUE(seen.nullTitle);                  // the title as given
  EXPECT_EQ(UINT(MB_YESNO), seen.style);
  // With this answer the call goes on to the real box, and its result becomes the button the user
  // clicks instead of the hook's value.
  seen.answer = INT32(QV_MSGBOX_SHOW);
  user = [](HWND dialog) {
    EXPECT_EQ(u"Vantrel", windowText(dialog));  // the application title
    click(dialog, IDNO);
  };
  EXPECT_EQ(IDNO, QvMessageBox(nullptr, u"text", nullptr, MB_YESNO));
  EXPECT_EQ(1, userTurns);
}

TEST_F(MessageBoxes, HookChangesOnlyFromTheApplicationThread) {
  // Starts at -1, so that the expected 0 cannot be mistaken for a call that was not made. The join
  // comes before the value is read.
  INT32 fromOther = -1;
  std::thread([&] { fromOther = QvMsgBoxSetHook(recordingHook, 1); }).join();
  EXPECT_EQ(0, fromOther);
  std::thread([&] { fromOther = QvMsgBoxSetNoUIHook(logger); }).join();
  EXPECT_EQ(0, fromOther);
  EXPECT_EQ(1, QvMsgBoxSetHook(recordingHook, 1));
  EXPECT_EQ(1, QvMsgBoxSetNoUIHook(nullptr));  // not the one installed: it stays
  seen.answer = 5;
  EXPECT_EQ(5, QvMessageBox(nullptr, u"t", nullptr, MB_OK));
  // The logger takes the place of recordingHook. Once the logger is removed as well, the next box
  // is shown and answers 1, not the 5 that recordingHook would have given.
  EXPECT_EQ(1, QvMsgBoxSetNoUIHook(logger));
  EXPECT_EQ(1, QvMsgBoxSetNoUIHook(nullptr));
  EXPECT_EQ(1, QvMessageBox(nullptr, u"t", nullptr, MB_OK));  // shown: the default button
  EXPECT_EQ(1, userTurns);
}

TEST_F(MessageBoxes, TitleKeepsAtMost127Characters) {
  const std::u16string title(200, u't');
  QvMsgBoxSetAppData(nullptr, nullptr, title.c_str());
  QvMsgBoxSetHook(recordingHook, 0);
  // Goes through QvMsgBox_CustomF because it gives the hook the application title; QvMessageBox
  // would hand on the null.
  QvMsgBox_CustomF(nullptr, MB_OK, nullptr, u"x");
  EXPECT_EQ(std::u16string(127, u't'), seen.title);
}

TEST_F(MessageBoxes, NoUIHookAnswersTheDefaultButtonAndLogs) {
  ASSERT_EQ(1, QvMsgBoxSetNoUIHook(logger));
  const struct {
    UINT set;
    // The identifiers stand in button order, so the position in the list is also the index of the
    // default button.
    std::vector<int> ids;
  } sets[] = {{0, {1}},
              {1, {1, 2}},
              {2, {3, 4, 5}},
              {3, {6, 7, 2}},
              {4, {6, 7}},
              {5, {4, 2}},
              {10, {6, 100, 7, 2}},
              {11, {6, 7, 101}},
              {12, {6, 7, 102, 2}},
              {13, {6, 100, 7, 102, 2}},
              {7, {1}},
              {6, {1}}};
  for (const auto& s : sets)
    for (size_t index = 0; index < s.ids.size(); ++index)
      EXPECT_EQ(s.ids[index], QvMsgBox_CustomF(nullptr, s.set | UINT(index << 8), nullptr, u"Set %d", s.set))
          << s.set << " " << index;
  // Set 6 is the last row of the table, and the hook gets the text already formatted.
  EXPECT_EQ(u"Set 6", logged.back());
  EXPECT_EQ(0, userTurns);
  logged.clear();
  // Set 3 holds 6, 7, 2, and the second button is 7, IDNO.
  EXPECT_EQ(IDNO, QvMessageBox(nullptr, u"Save?", nullptr, MB_YESNOCANCEL | MB_DEFBUTTON2));
  EXPECT_EQ(std::vector<std::u16string>{u"Save?"}, logged);

  // An index past the set: logged, and the box is shown after all.
  logged.clear();
  user = [](HWND dialog) { click(dialog, 101); };
  // MB_DEFBUTTON4 is index 3, but set 11 has just three buttons, 6, 7 and 101. The answer 101 is
  // therefore the user's click.
  EXPECT_EQ(101, QvMsgBox_CustomF(nullptr, 11 | MB_DEFBUTTON4, nullptr, u"Delete?"));
  EXPECT_EQ(1, userTurns);
  ASSERT_EQ(2u, logged.size());
  EXPECT_EQ(u"Delete?", logged[0]);
  EXPECT_EQ(u"Invalid Message Box parameter...User intervention is needed!!!!", logged[1]);

  // From another thread the hook answers 0 and logs nothing.
  logged.clear();
  INT32 other = -1;
  std::thread([&] { other = QvMsgBox_CustomF(nullptr, MB_OK, nullptr, u"worker"); }).join();
  EXPECT_EQ(0, other);
  EXPECT_TRUE(logged.empty());
}

TEST_F(MessageBoxes, TheHookSeesTheDetailsAndThePlainTexts) {
  QvMsgBoxSetHook(recordingHook, 0);
  QvMsgBox_CustomF(nullptr, MB_OK | QV_MB_DETAILS, u"line 1\r\nline 2", u"%d files", 3);
  EXPECT_EQ(u"3 files\r\n<Details>\r\nline 1\r\nline 2\r\n</Details>", seen.text);
  // QvMsgBox_CustomF fills in the application title before it calls the hook, whereas QvMessageBox
  // passes a null title as it is.
  EXPECT_EQ(u"Vantrel", seen.title);
  EXPECT_EQ(UINT(MB_OK | QV_MB_DETAILS), seen.style);
  // The NoF calls take no arguments, so a conversion or token in the text must arrive untouched;
  // formatting "%s" here would read an argument that was not passed.
  QvMsgBox_CustomNoF(nullptr, MB_OK, nullptr, u"100% sure, %s and $(AppName)");
  EXPECT_EQ(u"100% sure, %s and $(AppName)", seen.text);
  QvMsgBoxNoF(nullptr, MB_OK, u"50%d");
  EXPECT_EQ(u"50%d", seen.text);
  QvMsgBox_TitledNoF(nullptr, MB_OK, u"Own title", nullptr, u"%x");
  EXPECT_EQ(u"%x", seen.text);
  QvMsgBox_CustomExNoF(nullptr, MB_OK, nullptr, nullptr, nullptr, u"%n");
  EXPECT_EQ(u"%n", seen.text);
}

TEST_F(MessageBoxes, RequestsThatCannotBeShown) {
  QvMsgBoxSetHook(recordingHook, 0);
  UINT state = 0;
  // The first four requests each lack something their style needs: a details text for 0x4000 and
  // 0x8000, a place for the state for QV_MB_CHECKBOX. They answer 0 before the hook is asked. The
  // fifth passes &state and gets through to the hook.
  EXPECT_EQ(0, QvMsgBox_CustomF(nullptr, MB_OK | 0x4000, nullptr, u"x"));
  EXPECT_EQ(0, QvMsgBox_TitledF(nullptr, MB_OK | 0x8000, u"T", nullptr, u"x"));
  EXPECT_EQ(0, QvMsgBox_CustomExF(nullptr, MB_OK | QV_MB_CHECKBOX, nullptr, nullptr, nullptr, u"x"));
  EXPECT_EQ(0, QvMsgBox_CustomExLinkF(nullptr, MB_OK | QV_MB_CHECKBOX, nullptr, nullptr, nullptr, u"u", u"t", u"x"));
  EXPECT_EQ(0, seen.calls);
  EXPECT_EQ(42, QvMsgBox_CustomExF(nullptr, MB_OK | QV_MB_CHECKBOX, nullptr, nullptr, &state, u"x"));
}

TEST_F(MessageBoxes, SystemBoxIsCentredOnItsOwner) {
  HWND owner = topLevel(1000, 500, 400, 200);
  RECT box = {};
  // The dialog is gone when the box call returns, so its rectangle has to be taken while the user
  // has it open.
  user = [&](HWND dialog) {
    box = windowRect(dialog);
    click(dialog, IDOK);
  };
  EXPECT_EQ(IDOK, QvMessageBox(owner, u"Centred", u"Title", MB_OK));
  const LONG w = box.right - box.left, h = box.bottom - box.top;
  // The centre is taken from the sum of the owner's edges: a box 300 wide would stand at (2400 -
  // 300) / 2 = 1050.
  EXPECT_EQ((1000 + 1400 - w) / 2, box.left);
  // Vertically the box stands a third of the way down, not in the middle. Each third is rounded
  // down by itself: a box 120 high would give 66 - 40 + 500 = 526. Writing it as (200 - h) / 3
  // could differ by one.
  EXPECT_EQ(200 / 3 - h / 3 + 500, box.top);
  // A system-modal stop box goes without the centring hook: it stays where it was made.
  EXPECT_EQ(IDOK, QvMessageBox(owner, u"Not centred", u"Title", MB_SYSTEMMODAL | MB_ICONHAND));
  EXPECT_EQ(1000, box.left);
  EXPECT_EQ(500, box.top);
}

TEST_F(MessageBoxes, SystemBoxOnTheSecondMonitor) {
  const platform::VirtualMonitor monitors[2] = {{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 32},
                                                {{1920, 0, 3840, 1080}, {1920, 0, 3840, 1040}, 32}};
  platform::setMonitors(monitors, 2);
  HWND owner = topLevel(3000, 100, 600, 300);
  RECT box = {};
  // Clicks nothing; the box then ends with its default button, IDOK.
  user = [&](HWND dialog) { box = windowRect(dialog); };
  EXPECT_EQ(IDOK, QvMessageBox(owner, u"Over there", u"Title", MB_OK));
  EXPECT_EQ((3000 + 3600 - (box.right - box.left)) / 2, box.left);
  // The second monitor starts at x = 1920, so the box must not be pulled back to the first one.
  EXPECT_GE(box.left, 1920);
}

TEST_F(MessageBoxes, UnknownSetShowsOnlyOkAndEscapeAnswersOne) {
  user = [](HWND dialog) {
    EXPECT_NE(nullptr, GetDlgItem(dialog, IDOK));
    EXPECT_EQ(u"OK", windowText(GetDlgItem(dialog, IDOK)));
    EXPECT_EQ(nullptr, GetDlgItem(dialog, IDCANCEL));
    EXPECT_EQ(u"Vantrel", windowText(dialog));
    EXPECT_EQ(u"Something", windowText(GetDlgItem(dialog, 1003)));
    click(dialog, IDCANCEL);  // Escape
  };
  EXPECT_EQ(IDOK, QvMsgBox_CustomF(nullptr, 7, nullptr, u"Something"));
  EXPECT_EQ(1, userTurns);
}

TEST_F(MessageBoxes, YesNoIgnoresEscapeAndTheCloseBoxAndGreysItsCloseItem) {
  user = [](HWND dialog) {
    // MB_YESNO has no Cancel, so neither Escape nor the close box may end the dialog; it must stay
    // open until a real answer comes.
    click(dialog, IDCANCEL);
    SendMessageW(dialog, WM_CLOSE, 0, 0);
    // The steps below use the dialog's handle, so a closed dialog stops the function here.
    ASSERT_TRUE(IsWindow(dialog));
    EXPECT_TRUE(IsWindowVisible(dialog));
    click(dialog, 150);  // unknown identifiers are ignored
    click(dialog, 250);
    EXPECT_EQ(u"&Yes", windowText(GetDlgItem(dialog, IDYES)));
    EXPECT_EQ(u"&No", windowText(GetDlgItem(dialog, IDNO)));
    EXPECT_EQ(UINT(MF_GRAYED), GetMenuState(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED);
    click(dialog, IDNO);
  };
  EXPECT_EQ(IDNO, QvMsgBox_TitledF(nullptr, MB_YESNO, u"Question", nullptr, u"Go on?"));
  // A set with Cancel keeps its Close item.
  user = [](HWND dialog) {
    EXPECT_EQ(0u, GetMenuState(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED);
    click(dialog, IDCANCEL);
  };
  EXPECT_EQ(IDCANCEL, QvMsgBox_TitledF(nullptr, MB_YESNOCANCEL, u"Question", nullptr, u"Go on?"));
}

TEST_F(MessageBoxes, ButtonsShareOneWidthAndStandAboveTheBottom) {
  user = [](HWND dialog) {
    // The buttons of set 13. The first one gives the width and the top that the others are
    // compared with.
    const int ids[] = {6, 100, 7, 102, 2};
    RECT client, first;
    GetClientRect(dialog, &client);
    GetWindowRect(GetDlgItem(dialog, 6), &first);
    for (int id : ids) {
      HWND b = GetDlgItem(dialog, id);
      ASSERT_NE(nullptr, b) << id;
      RECT r = windowRect(b);
      EXPECT_EQ(first.right - first.left, r.right - r.left) << id;
      EXPECT_EQ(first.top, r.top) << id;
    }
    // The access key is "o" here because "&No" already uses "n".
    EXPECT_EQ(u"Yes to &All", windowText(GetDlgItem(dialog, 100)));
    EXPECT_EQ(u"N&o to All", windowText(GetDlgItem(dialog, 102)));
    // Default button 3 of the set: "&No".
    EXPECT_EQ(BS_DEFPUSHBUTTON, GetWindowLongW(GetDlgItem(dialog, 7), GWL_STYLE) & BS_TYPEMASK);
    click(dialog, 102);
  };
  // MB_DEFBUTTON3 is index 2, the button 7. The user clicks 102, so the result also shows that the
  // click counts and not the default.
  EXPECT_EQ(102, QvMsgBox_CustomF(nullptr, 13 | MB_DEFBUTTON3 | MB_ICONQUESTION, nullptr, u"Replace them?"));
}

TEST_F(MessageBoxes, DetailsOpenAndCloseBelow) {
  LONG closed = 0, opened = 0, again = 0;
  std::u16string openLabel, closeLabel, detailsText;
  // Button 200 opens and closes the details, and control 201 holds their text, which can be read
  // even while they are closed. Labels and heights are copied out because the dialog no longer
  // exists when they are compared.
  user = [&](HWND dialog) {
    HWND button = GetDlgItem(dialog, 200);
    ASSERT_NE(nullptr, button);
    openLabel = windowText(button);
    detailsText = windowText(GetDlgItem(dialog, 201));
    RECT r = windowRect(dialog);
    closed = r.bottom - r.top;
    click(dialog, 200);
    closeLabel = windowText(button);
    r = windowRect(dialog);
    opened = r.bottom - r.top;
    click(dialog, 200);
    r = windowRect(dialog);
    again = r.bottom - r.top;
    click(dialog, IDOK);
  };
  EXPECT_EQ(IDOK, QvMsgBox_CustomF(nullptr, MB_OKCANCEL | QV_MB_DETAILS, u"line 1\r\nline 2", u"Failed."));
  EXPECT_EQ(u"&Details >>", openLabel);
  EXPECT_EQ(u"No &Details", closeLabel);
  EXPECT_EQ(u"line 1\r\nline 2", detailsText);
  EXPECT_GT(opened, closed);
  // Closing must give back exactly the first height; otherwise the box would grow or shrink with
  // each round.
  EXPECT_EQ(closed, again);
}

TEST_F(MessageBoxes, CheckBoxStateGoesBackToTheCaller) {
  // Goes in as well as out: 1 shows the box checked, and the click on it turns the value into 0.
  UINT state = 1;
  user = [](HWND dialog) {
    EXPECT_EQ(UINT(BST_CHECKED), IsDlgButtonChecked(dialog, 300));
    EXPECT_EQ(u"Do no&t show this message again.", windowText(GetDlgItem(dialog, 300)));
    SendMessageW(GetDlgItem(dialog, 300), BM_CLICK, 0, 0);
    // With a check box the buttons stand at the right.
    RECT client, no;
    GetClientRect(dialog, &client);
    // "No" is the last button of the set, so its right edge is the end of the row.
    no = windowRect(GetDlgItem(dialog, IDNO));
    // Brings the rectangle from screen to client coordinates, treating its two corners as two
    // points, so that it can be compared with the client width.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&no), 2);
    RECT icon = {6, 6, 0, 0};
    // The margin is 6 dialog units, which MapDialogRect turns into pixels for the dialog's font.
    // Comparing with a plain 6 would be wrong.
    MapDialogRect(dialog, &icon);
    EXPECT_EQ(client.right - icon.left, no.right);
    click(dialog, IDYES);
  };
  // The null check box text gives the standard wording tested above.
  EXPECT_EQ(IDYES, QvMsgBox_CustomExF(nullptr, MB_YESNO | QV_MB_CHECKBOX, nullptr, nullptr, &state, u"Again?"));
  EXPECT_EQ(0u, state);
  // Escape in a set with Cancel stores the state too.
  state = 0;
  user = [](HWND dialog) {
    EXPECT_EQ(u"Own text", windowText(GetDlgItem(dialog, 300)));
    SendMessageW(GetDlgItem(dialog, 300), BM_CLICK, 0, 0);
    click(dialog, IDCANCEL);
  };
  EXPECT_EQ(IDCANCEL, QvMsgBox_CustomExF(nullptr, MB_OKCANCEL | QV_MB_CHECKBOX, nullptr, u"Own text", &state, u"x"));
  EXPECT_EQ(1u, state);
}

std::vector<platform::Launch> launches;
// Takes the launch down without starting anything, so no browser opens during the tests.
bool recordLaunch(const platform::Launch& l) {
  launches.push_back(l);
  return true;
}

// Default handling is enough for the link's window, because the tests send its click notification
// themselves.
LRESULT linkProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcW(w, m, wp, lp); }

TEST_F(MessageBoxes, TheLinkOpensThroughTheLauncher) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = linkProc;
  wc.lpszClassName = u"QvKrn_Static_Class";
  // Registered before the box opens, since a window can be created only from a registered class.
  RegisterClassW(&wc);
  launches.clear();
  // The launcher is shared by the whole process, so the one that was set before is kept and put
  // back at the end.
  platform::Launcher before = platform::setLauncher(recordLaunch);
  std::u16string linkText;
  user = [&](HWND dialog) {
    HWND link = GetDlgItem(dialog, 310);
    ASSERT_NE(nullptr, link);
    linkText = windowText(link);
    // The header names the sending window, its identifier and the notification code, which is how
    // the dialog knows which control was used.
    NMHDR click = {link, 310, UINT(-105)};
    SendMessageW(dialog, WM_NOTIFY, 310, reinterpret_cast<LPARAM>(&click));
    SendMessageW(dialog, WM_COMMAND, IDOK, 0);
  };
  EXPECT_EQ(IDOK, QvMsgBox_CustomExLinkF(nullptr, MB_OK, nullptr, nullptr, nullptr, u"https://example.com/help",
                                         u"Read more", u"See the page."));
  EXPECT_EQ(u"Read more", linkText);
  ASSERT_EQ(1u, launches.size());
  EXPECT_EQ("https://example.com/help", launches[0].arguments.back());
  // A link is shown only with both its text and its address.
  user = [](HWND dialog) { EXPECT_EQ(nullptr, GetDlgItem(dialog, 310)); };
  // Text without an address: the link is left out, but the box itself is still shown and answers.
  EXPECT_EQ(IDOK, QvMsgBox_CustomExLinkF(nullptr, MB_OK, nullptr, nullptr, nullptr, u"", u"Read more", u"x"));
  // Only the launcher's addresses open.
  launches.clear();
  user = [](HWND dialog) {
    NMHDR click = {GetDlgItem(dialog, 310), 310, UINT(-105)};
    SendMessageW(dialog, WM_NOTIFY, 310, reinterpret_cast<LPARAM>(&click));
  };
  QvMsgBox_CustomExLinkF(nullptr, MB_OK, nullptr, nullptr, nullptr, u"file:///bin/sh", u"Run", u"x");
  EXPECT_TRUE(launches.empty());
  platform::setLauncher(before);
  UnregisterClassW(u"QvKrn_Static_Class", nullptr);
}

}  // namespace

// The error handler's boxes and its exception filter, seen through the hook.
namespace {

// Uses the window, title and responder setup of MessageBoxes, but lets the hook answer, so the
// tests compare texts and styles without a dialog.
struct ErrorBoxes : MessageBoxes {
  void SetUp() override {
    MessageBoxes::SetUp();
    // The details lines outlive a single test, so they are emptied before and after each one. The
    // hook comes after the base SetUp, which sets the application data.
    QvErrorHandler_DetailsInit();
    QvMsgBoxSetHook(recordingHook, 0);
    seen.answer = IDOK;
  }
  void TearDown() override {
    QvErrorHandler_DetailsInit();
    MessageBoxes::TearDown();
  }
};

TEST_F(ErrorBoxes, CancelledIsNeverShown) {
  // The hook would answer IDOK too, so the result alone proves nothing; the count of 0 calls below
  // does.
  EXPECT_EQ(IDOK, QvErrorHandler_MsgBox(nullptr, MB_OK, nullptr, QV_E_CANCELLED, nullptr, FALSE));
  EXPECT_EQ(0, seen.calls);
}

TEST_F(ErrorBoxes, MessageWithDetailsAndWarning) {
  QvErrorHandler_DetailsAddString(E_INVALIDARG, u"first %d", 1);
  QvErrorHandler_DetailsAddString(E_INVALIDARG, u"second");
  seen.answer = IDCANCEL;
  // TRUE puts "Warning: " in front, and the null message is replaced by the text for the error
  // code.
  EXPECT_EQ(IDCANCEL, QvErrorHandler_MsgBox(nullptr, MB_OKCANCEL | 0x4000, nullptr, E_INVALIDARG, nullptr, TRUE));
  // Each details line ends with its own line break and the block adds one more before its end
  // mark, hence the empty line after "second".
  EXPECT_EQ(
      u"Warning: An error occurred during the current operation.\n\nAn invalid argument was specified."
      u"\r\n<Details>\r\nfirst 1\r\nsecond\r\n\r\n</Details>",
      seen.text);
  EXPECT_EQ(UINT(MB_OKCANCEL | QV_MB_DETAILS), seen.style);
  EXPECT_EQ(nullptr, QvErrorHandler_DetailsInfo(nullptr, nullptr, nullptr));  // cleared by the box
  // Without lines both details bits are cleared; a message is never read as a format.
  QvErrorHandler_MsgBoxText(nullptr, MB_OK | QV_MB_DETAILS, u"Disk at 100%s full", FALSE);
  EXPECT_EQ(u"Disk at 100%s full", seen.text);
  EXPECT_EQ(UINT(MB_OK), seen.style);
}

TEST_F(ErrorBoxes, TheLinkOfTheDetailsBlockShows) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = linkProc;
  wc.lpszClassName = u"QvKrn_Static_Class";
  RegisterClassW(&wc);
  // The hook would answer in place of the dialog, and the link can be looked at only in a box that
  // is really shown.
  QvMsgBoxSetHook(nullptr, 0);
  ASSERT_EQ(S_OK, QvErrorHandler_DetailsSetHyperlink(u"https://example.com/e", u"What went wrong"));
  std::u16string linkText;
  user = [&](HWND dialog) { linkText = windowText(GetDlgItem(dialog, 310)); };
  // There are no details lines and the style does not ask for details, yet the link set above must
  // appear.
  EXPECT_EQ(IDOK, QvErrorHandler_MsgBoxText(nullptr, MB_OK, u"Failed", FALSE));
  EXPECT_EQ(u"What went wrong", linkText);
  UnregisterClassW(u"QvKrn_Static_Class", nullptr);
}

// Gives the exception record a real code address inside the program.
void probe() {}

TEST_F(ErrorBoxes, ExceptionFilterReportsTheRecord) {
  EXCEPTION_RECORD record = {};
  // For this code the filter must pass the exception on: no box, and the details lines stay as
  // they were.
  record.ExceptionCode = EXCEPTION_DATATYPE_MISALIGNMENT;
  EXCEPTION_POINTERS pointers = {&record, nullptr};
  QvErrorHandler_DetailsAddString(E_FAIL, u"kept");
  EXPECT_EQ(EXCEPTION_CONTINUE_SEARCH, QvErrorHandler_ExceptionFilter(&pointers, "main"));
  EXPECT_EQ(0, seen.calls);
  DWORD lines = 0;
  QvErrorHandler_DetailsInfo(nullptr, &lines, nullptr);
  EXPECT_EQ(1u, lines);  // nothing written

  record.ExceptionCode = EXCEPTION_ACCESS_VIOLATION;
  record.ExceptionAddress = reinterpret_cast<void*>(&probe);
  record.NumberParameters = 2;
  // Element 1 is the address that was accessed. Element 0 stays 0 from the initialisation, which
  // means a read, so the report says READ with address 0x10.
  record.ExceptionInformation[1] = 0x10;
  char report[4096];
  // Builds the expected report from the same record and name, so the comparison does not depend on
  // where probe was loaded.
  QvErrorHandler_DumpExceptionRecord(report, sizeof report, "main", &pointers, 0);
  // Widens character by character, which is correct as long as the report is plain ASCII.
  std::u16string wideReport(report, report + std::strlen(report));
  seen.answer = IDOK;
  EXPECT_EQ(EXCEPTION_EXECUTE_HANDLER, QvErrorHandler_ExceptionFilter(&pointers, "main"));
  EXPECT_EQ(1, seen.calls);
  EXPECT_EQ(nullptr, seen.owner);
  EXPECT_EQ(UINT(MB_ICONEXCLAMATION | QV_MB_DETAILS), seen.style);
  // The line "kept" is missing here: the filter starts its details afresh with the application
  // title and the report.
  EXPECT_EQ(
      u"An error occurred during the current operation.\n\nAn Exception has occurred.\r\n<Details>\r\nVantrel\r\n" +
          wideReport + u"\r\n\r\n</Details>",
      seen.text);
  // Position 0 means that the report begins with this text, not merely that it contains it.
  EXPECT_EQ(0, std::u16string(wideReport).find(u"Exception 0xC0000005 (access violation) READ:0x0000000000000010"));
  EXPECT_EQ(nullptr, QvErrorHandler_DetailsInfo(nullptr, nullptr, nullptr));
  EXPECT_EQ(EXCEPTION_CONTINUE_SEARCH, QvErrorHandler_ExceptionFilter(nullptr, "main"));
}

}  // namespace
