// The system controls' messages: button checks and clicks, edit selections and lines,
// static images and combo box drop-downs.
#include "platform/controls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// The window gets WS_CHILD only when a parent is given. For a child window the menu argument
// carries the control's identifier, so id goes through HMENU, widened by UINT_PTR first to match a
// pointer's size.
HWND make(LPCWSTR cls, LPCWSTR text, DWORD style, HWND parent = nullptr, int id = 0) {
  return CreateWindowExW(0, cls, text, style | (parent ? WS_CHILD : 0), 0, 0, 10, 10, parent,
                         reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
}
// GetWindowTextW stops at 127 characters and a terminator, so a longer text would be compared cut
// short.
std::u16string textOf(HWND w) {
  WCHAR b[128] = {};
  GetWindowTextW(w, b, 128);
  return b;
}
}  // namespace

TEST(Controls, EditSelectionsReplacementsAndLines) {
  // Each line end counts as two characters: "one" is at 0 to 2, "two" at 5 to 7 and "three" at 10
  // to 14. The lines start at 0, 5 and 10, and the end of the text is 15.
  HWND edit = make(u"Edit", u"one\r\ntwo\r\nthree", ES_MULTILINE);
  ASSERT_NE(edit, nullptr);
  // The start and end as sent, then the selection expected back. The last row must stay last,
  // because it leaves the caret at 5 for the line checks after the loop.
  struct Case {
    LONG_PTR start, end;
    DWORD wantStart, wantEnd;
  } cases[] = {
      {0, -1, 0, 15},    // everything
      {-1, -1, 15, 15},  // the caret at the end
      {7, 3, 3, 7},      // in order
      {2, 99, 2, 15},    // past the end is the end
      {5, 5, 5, 5},
  };
  for (const Case& c : cases) {
    SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(c.start), c.end);
    DWORD s = 0, e = 0;
    // EM_GETSEL answers twice, through the two pointers and packed in the result with the start in
    // the low word. Both forms are checked.
    const LRESULT both = SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    EXPECT_EQ(s, c.wantStart) << c.start << "," << c.end;
    EXPECT_EQ(e, c.wantEnd) << c.start << "," << c.end;
    EXPECT_EQ(both, MAKELONG(c.wantStart, c.wantEnd));
  }
  // The caret (5) is on line 1, which starts at 5.
  EXPECT_EQ(SendMessageW(edit, EM_GETLINECOUNT, 0, 0), 3);
  // A character index of -1 asks for the line that holds the caret.
  EXPECT_EQ(SendMessageW(edit, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0), 1);
  // Character 12 lies in "three", which starts at 10.
  EXPECT_EQ(SendMessageW(edit, EM_LINEFROMCHAR, 12, 0), 2);
  EXPECT_EQ(SendMessageW(edit, EM_LINEINDEX, static_cast<WPARAM>(-1), 0), 5);
  EXPECT_EQ(SendMessageW(edit, EM_LINEINDEX, 2, 0), 10);
  EXPECT_EQ(SendMessageW(edit, EM_LINEINDEX, 3, 0), -1);

  // Characters 5 up to 8 are "two". Replacing them with one character leaves an empty selection
  // behind it, at 5 + 1 = 6.
  SendMessageW(edit, EM_SETSEL, 5, 8);
  SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(u"2"));
  EXPECT_EQ(textOf(edit), u"one\r\n2\r\nthree");
  DWORD s = 0, e = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  EXPECT_EQ(s, 6u);
  EXPECT_EQ(e, 6u);
  // With the caret put at the end and nothing selected, the replacement appends.
  SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(-1), -1);
  SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(u"\r\nfour"));
  EXPECT_EQ(textOf(edit), u"one\r\n2\r\nthree\r\nfour");
  SetWindowTextW(edit, u"x");
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  EXPECT_EQ(e, 0u);  // a new text puts the caret at its start
  DestroyWindow(edit);
}

namespace {
// Identifiers of the clicked buttons in order of arrival, filled by parentProc and compared at the
// end of the button test.
std::vector<int> g_clicks;
// The notification code is in the high word of wParam and the identifier in the low word.
// Everything still goes on to DefWindowProcW, whose answer to WM_NCCREATE lets the parent be
// created.
LRESULT parentProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_COMMAND && HIWORD(wp) == BN_CLICKED) g_clicks.push_back(LOWORD(wp));
  return DefWindowProcW(w, m, wp, lp);
}
}  // namespace

TEST(Controls, ButtonsCheckAndReportClicks) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = parentProc;
  wc.lpszClassName = u"QvControlsParent";
  RegisterClassW(&wc);
  HWND parent = CreateWindowExW(0, u"QvControlsParent", u"", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(parent, nullptr);
  // WS_GROUP starts a group that lasts until the next control with that style, so the order of
  // creation matters: r1 and r2 share one group.
  HWND r1 = make(u"Button", u"r1", BS_AUTORADIOBUTTON | WS_GROUP, parent, 11);
  HWND r2 = make(u"Button", u"r2", BS_AUTORADIOBUTTON, parent, 12);
  HWND r3 = make(u"Button", u"r3", BS_AUTORADIOBUTTON | WS_GROUP, parent, 13);  // a group of its own
  HWND box = make(u"Button", u"box", BS_AUTOCHECKBOX, parent, 14);
  HWND push = make(u"Button", u"push", BS_PUSHBUTTON, parent, 15);
  g_clicks.clear();
  // r3 is clicked first, so its check has to survive the later clicks in the other group.
  SendMessageW(r3, BM_CLICK, 0, 0);
  SendMessageW(r1, BM_CLICK, 0, 0);
  SendMessageW(r2, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessageW(r1, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageW(r2, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageW(r3, BM_GETCHECK, 0, 0), BST_CHECKED);  // another group
  SendMessageW(box, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_CHECKED);
  SendMessageW(box, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  SendMessageW(push, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessageW(push, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  // Each click reports once, including the second one on the box, which clears it.
  EXPECT_EQ(g_clicks, (std::vector<int>{13, 11, 12, 14, 14, 15}));
  SendMessageW(push, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  EXPECT_EQ(GetWindowLongW(push, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  SendMessageW(push, BM_SETCHECK, BST_INDETERMINATE, 0);
  EXPECT_EQ(SendMessageW(push, BM_GETCHECK, 0, 0), BST_INDETERMINATE);
  // Destroying the parent destroys its child buttons too.
  DestroyWindow(parent);
}

TEST(Controls, StaticImagesAndComboDropDowns) {
  HWND icon = make(u"Static", u"", SS_ICON);
  // Made-up handle values, which the test only compares and never draws.
  HICON a = reinterpret_cast<HICON>(0x1230), b = reinterpret_cast<HICON>(0x4560);
  // STM_SETICON returns the icon it replaces: none the first time, then a.
  EXPECT_EQ(SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(a), 0), 0);
  EXPECT_EQ(SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(b), 0), reinterpret_cast<LRESULT>(a));
  EXPECT_EQ(SendMessageW(icon, STM_GETICON, 0, 0), reinterpret_cast<LRESULT>(b));
  HWND combo = make(u"ComboBox", u"", CBS_DROPDOWNLIST);
  EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), FALSE);
  EXPECT_EQ(SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0), TRUE);
  EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), TRUE);
  SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
  EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), FALSE);
  DestroyWindow(icon);
  DestroyWindow(combo);
}
