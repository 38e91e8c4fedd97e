// Window placement and dialog utilities on the virtual display and the headless windows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/metrics.h"
#include "kernel/window_placement.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/display.h"
#include "platform/memory.h"
#include "platform/toolbar.h"
#include "platform/window_hooks.h"
#include "platform/window_input.h"
#include "tests/kernel/registry_fixture.h"

// Rectangles compared and printed where the checks need them (found with RECT itself).
inline bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline std::ostream& operator<<(std::ostream& o, const RECT& r) {
  return o << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

struct Display : ::testing::Test {
  void SetUp() override { platform::resetDisplay(); }
  // Destroying a top-level window also destroys its children, so the list needs no entry for
  // those.
  void TearDown() override {
    platform::resetDisplay();
    for (HWND w : windows) DestroyWindow(w);
  }
  // Top-level windows that TearDown still has to destroy. A test that destroys one itself must
  // take it off the list.
  std::vector<HWND> windows;
  // The default style has no frame, so the client area covers the whole window and client and
  // screen coordinates differ only by x and y.
  HWND topLevel(const WCHAR* cls, int x, int y, int cx, int cy, DWORD style = WS_POPUP | WS_VISIBLE) {
    HWND w = CreateWindowExW(0, cls, u"w", style, x, y, cx, cy, nullptr, nullptr, nullptr, nullptr);
    windows.push_back(w);
    return w;
  }
  // For a child window the menu parameter carries the control identifier. The step through INT_PTR
  // widens the int to pointer size before the cast.
  static HWND child(HWND parent, const WCHAR* cls, int id, int x, int y, int cx, int cy, DWORD style = WS_VISIBLE) {
    return CreateWindowExW(0, cls, u"", WS_CHILD | style, x, y, cx, cy, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  }
  // Two 1920 x 1080 screens side by side, each with 40 pixels at the bottom outside its work area.
  // The second starts at x 1920.
  static void twoMonitors() {
    const platform::VirtualMonitor monitors[2] = {{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 32},
                                                  {{1920, 0, 3840, 1080}, {1920, 0, 3840, 1040}, 32}};
    platform::setMonitors(monitors, 2);
  }
};

// The rectangle is moved, never resized, into the work area shrunk by the margins. In the first
// case the left edge goes from -50 to the margin 10, so the right edge moves by the same 60, from
// 250 to 310. In the second, right 2000 goes back by 80 and bottom 1100 up by 60. If it is too
// wide to fit, the left edge takes precedence and the right one sticks out.
TEST_F(Display, ForceRectOntoDesktop) {
  const struct {
    RECT in;
    int mx, my;
    RECT out;
  } cases[] = {
      {{-50, 100, 250, 300}, 10, 10, {10, 100, 310, 300}},        // 50 left of the work area
      {{1800, 1000, 2000, 1100}, 0, 0, {1720, 940, 1920, 1040}},  // past the right and the bottom
      {{100, 100, 300, 300}, 10, 10, {100, 100, 300, 300}},       // already inside
      {{-100, 0, 2100, 50}, 10, 5, {10, 5, 2210, 55}},            // wider than the area: the left margin
      {{5000, 5000, 5100, 5100}, 0, 0, {1820, 940, 1920, 1040}},  // on no monitor: the primary
  };
  for (const auto& c : cases) {
    RECT r = c.in;
    QvForceRectOntoDesktop(&r, c.mx, c.my);
    EXPECT_EQ(c.out, r) << c.in;
  }
  twoMonitors();
  RECT r = {3800, 100, 4000, 200};  // mostly on the second monitor
  QvForceRectOntoDesktop(&r, 0, 0);
  // The second work area ends at 3840, so both sides move left by the 160 pixels that stick out.
  EXPECT_EQ((RECT{3640, 100, 3840, 200}), r);
}

// The popup's rectangle goes in at the origin and supplies only its size, 100 x 50. It is placed
// to touch the anchor at one corner, on the side facing the middle of the screen. For the anchor
// at 1700, 100 the right edge is 1700 and the top is 120, the anchor's bottom, which gives 1600 to
// 1700 and 120 to 170.
TEST_F(Display, PopupOpensTowardTheMiddle) {
  const struct {
    RECT anchor;
    RECT out;
  } cases[] = {
      {{100, 100, 120, 120}, {120, 120, 220, 170}},      // upper left: below and to the right
      {{1700, 100, 1720, 120}, {1600, 120, 1700, 170}},  // upper right: below and to the left
      {{100, 900, 120, 920}, {120, 850, 220, 900}},      // lower left: above and to the right
      {{1700, 900, 1720, 920}, {1600, 850, 1700, 900}},  // lower right: above and to the left
      {{1900, 10, 1920, 20}, {1800, 20, 1900, 70}},
  };
  for (const auto& c : cases) {
    RECT out = {0, 0, 100, 50};
    QvForcePopupRectOntoDesktop(&out, &c.anchor, 0, 0);
    EXPECT_EQ(c.out, out) << c.anchor;
  }
  RECT out = {0, 0, 100, 50};
  const RECT nearEdge = {1860, 1000, 1870, 1010};  // would leave the shrunk area: forced back
  QvForcePopupRectOntoDesktop(&out, &nearEdge, 5, 5);
  // The right edge is the anchor's left, 1860, and the bottom is its top, 1000, so the corner is
  // 1860 - 100 and 1000 - 50.
  EXPECT_EQ((RECT{1760, 950, 1860, 1000}), out);
}

TEST_F(Display, CaptionVisibility) {
  const int caption = GetSystemMetrics(SM_CYSMCAPTION);
  // The least width of caption strip that counts as visible: half the small caption's height, but
  // not under 3 pixels. The cases below sit exactly on this limit and one pixel short of it.
  const int m = caption / 2 > 3 ? caption / 2 : 3;
  const RECT on = {100, 100, 500, 400};
  EXPECT_TRUE(QvIsWindowCaptionVisible(&on));
  const RECT barely = {1920 - m, 100, 2500, 400};
  EXPECT_TRUE(QvIsWindowCaptionVisible(&barely));
  const RECT tooLittle = {1920 - m + 1, 100, 2500, 400};
  EXPECT_FALSE(QvIsWindowCaptionVisible(&tooLittle));
  const RECT above = {100, -caption, 500, 300};  // the strip ends at the screen's top
  EXPECT_FALSE(QvIsWindowCaptionVisible(&above));
  twoMonitors();
  // The same rectangle now passes because its strip goes on across the second monitor.
  EXPECT_TRUE(QvIsWindowCaptionVisible(&tooLittle));
}

// Without a reference window the whole 1920 x 1080 screen is used, not the work area: x is (1920 -
// 300) / 2 = 810 and y is (1080 - 100) / 2 = 490. The third mode leaves a third of the spare
// height above: 980 / 3 = 326.67, which comes out as 327.
TEST_F(Display, ComputeWndCenter) {
  POINT at = {};
  EXPECT_TRUE(QvComputeWndCenter(300, 100, nullptr, POINT{0, 0}, QV_CENTER_THIRD, &at));
  EXPECT_EQ(810, at.x);
  EXPECT_EQ(327, at.y);
  QvComputeWndCenter(300, 100, nullptr, POINT{0, 0}, QV_CENTER_REFERENCE, &at);
  EXPECT_EQ(810, at.x);
  EXPECT_EQ(490, at.y);
  QvComputeWndCenter(300, 100, nullptr, POINT{1000, 600}, QV_CENTER_POINT, &at);
  EXPECT_EQ(850, at.x);
  EXPECT_EQ(550, at.y);
  // Centred on the cursor, the corner would be 20 - 150 = -130 and 20 - 50 = -30; both are brought
  // back to 0.
  SetCursorPos(20, 20);  // near the corner: kept on the desktop
  QvComputeWndCenter(300, 100, nullptr, POINT{0, 0}, QV_CENTER_MOUSE, &at);
  EXPECT_EQ(0, at.x);
  EXPECT_EQ(0, at.y);
  HWND ref = topLevel(u"Static", 400, 300, 600, 400);
  QvComputeWndCenter(300, 100, ref, POINT{0, 0}, QV_CENTER_REFERENCE, &at);
  EXPECT_EQ(550, at.x);
  EXPECT_EQ(450, at.y);
  // The relative flag takes the reference window's corner off the result: 550 - 400 and 450 - 300.
  QvComputeWndCenter(300, 100, ref, POINT{0, 0}, QV_CENTER_REFERENCE | QV_CENTER_RELATIVE, &at);
  EXPECT_EQ(150, at.x);
  EXPECT_EQ(150, at.y);
  twoMonitors();
  // The result must stay on the monitor of the reference window: 2400 + (800 - 300) / 2 = 2650,
  // and 200 + 500 / 3 = 367.
  HWND right = topLevel(u"Static", 2400, 200, 800, 600);
  QvComputeWndCenter(300, 100, right, POINT{0, 0}, QV_CENTER_THIRD, &at);
  EXPECT_EQ(2650, at.x);
  EXPECT_EQ(367, at.y);
}

// A child is positioned in its parent's client coordinates but measured here on the screen. (800 -
// 200) / 2 = 300 and (600 - 100) / 2 = 250, plus the parent's corner at 100, 100, gives 400, 350.
TEST_F(Display, WndCenterOnTheParent) {
  HWND parent = topLevel(u"Static", 100, 100, 800, 600);
  HWND c = child(parent, u"Static", 5, 0, 0, 200, 100);
  EXPECT_TRUE(QvWndCenter(c, nullptr, POINT{0, 0}, QV_CENTER_PARENT));
  RECT r;
  GetWindowRect(c, &r);
  EXPECT_EQ((RECT{400, 350, 600, 450}), r);  // the child's own coordinates are (300, 250)
  HWND alone = topLevel(u"Static", 0, 0, 200, 100);
  // The centring has to use the new size, not the window's old 200 x 100: (1920 - 400) / 2 = 760
  // and (1080 - 200) / 2 = 440.
  const SIZE size = {400, 200};
  EXPECT_TRUE(QvWndCenterAndResize(alone, nullptr, &size, POINT{0, 0}, QV_CENTER_PARENT));
  GetWindowRect(alone, &r);
  EXPECT_EQ((RECT{760, 440, 1160, 640}), r);  // no parent: the screen
  // The vertical bar's width is added to the client width and the horizontal bar's height to the
  // client height.
  HWND scrolled = topLevel(u"Static", 0, 0, 200, 100, WS_POPUP | WS_HSCROLL | WS_VSCROLL);
  QvGetRealClientRect(scrolled, &r);
  EXPECT_EQ((RECT{0, 0, 200 + GetSystemMetrics(SM_CXVSCROLL), 100 + GetSystemMetrics(SM_CYHSCROLL)}), r);
}

// A minimized state becomes normal, so a restored window does not start out iconic, while a
// maximized one is kept. The rectangle keeps its 200 x 200 size and moves only on the axis where
// it was outside: left goes from -3000 to 0 and top stays 100.
TEST_F(Display, FixWindowPlacement) {
  WINDOWPLACEMENT p = {};
  p.length = sizeof p;
  p.showCmd = SW_SHOWMINIMIZED;
  p.rcNormalPosition = RECT{-3000, 100, -2800, 300};
  QvFixWindowPlacement(&p);
  EXPECT_EQ(UINT(SW_SHOWNORMAL), p.showCmd);
  EXPECT_EQ((RECT{0, 100, 200, 300}), p.rcNormalPosition);
  p.showCmd = SW_SHOWMAXIMIZED;
  QvFixWindowPlacement(&p);
  EXPECT_EQ(UINT(SW_SHOWMAXIMIZED), p.showCmd);
}

// Windows and an open metrics store over the registry fixture. It does not derive from Display, so
// it resets the display and keeps its own window list.
struct Placements : RegistryTest {
  HQVMETRIC metrics = nullptr;
  std::vector<HWND> windows;
  void SetUp() override {
    RegistryTest::SetUp();
    platform::resetDisplay();
    // The program name and version become part of the registry path: 0x01000000 appears there as
    // "1.0", which the raw read in SavedAndRestored relies on.
    ASSERT_EQ(S_OK, QvMetric_Open(&metrics, u"PlacementTest", 0x01000000, nullptr));
  }
  // The store is closed before the base fixture takes the registry down.
  void TearDown() override {
    QvMetric_Close(metrics);
    for (HWND w : windows) DestroyWindow(w);
    RegistryTest::TearDown();
  }
  HWND window(int x, int y, int cx, int cy) {
    HWND w =
        CreateWindowExW(0, u"Static", u"w", WS_POPUP | WS_VISIBLE, x, y, cx, cy, nullptr, nullptr, nullptr, nullptr);
    windows.push_back(w);
    return w;
  }
};

TEST_F(Placements, DefaultIsTheWorkAreaInsetBySixteenths) {
  WINDOWPLACEMENT p;
  // The fill makes a field that the default leaves unset stand out; every field is then checked.
  std::memset(&p, 0x55, sizeof p);
  EXPECT_EQ(1, QvLoadWindowPlacement(metrics, 3, 2, &p));
  EXPECT_EQ(44u, p.length);
  EXPECT_EQ(0u, p.flags);
  EXPECT_EQ(1u, p.showCmd);
  EXPECT_EQ(-1, p.ptMinPosition.x);
  EXPECT_EQ(-1, p.ptMinPosition.y);
  EXPECT_EQ(-1, p.ptMaxPosition.x);
  EXPECT_EQ(-1, p.ptMaxPosition.y);
  // A sixteenth of the 1920 x 1040 work area is 120 by 65, taken off each side: 1920 - 120 = 1800
  // and 1040 - 65 = 975.
  EXPECT_EQ((RECT{120, 65, 1800, 975}), p.rcNormalPosition);
  // The answer 1 means that no stored placement was used; with nothing under identifier 3 all
  // three modes give it.
  EXPECT_EQ(1, QvLoadWindowPlacement(metrics, 3, 1, &p));
  EXPECT_EQ(1, QvLoadWindowPlacement(metrics, 3, 0, &p));
}

// Mode 0 stores the window's placement, mode 1 applies a stored one, and mode 2 applies a stored
// one or else the default. Identifier 7 ends up as the binary value "B7", holding the 44-byte
// structure as it is. The placement is applied to a second window, so the position can only have
// come from the registry.
TEST_F(Placements, SavedAndRestored) {
  HWND a = window(200, 150, 640, 480);
  EXPECT_EQ(S_OK, QvWindowPlacement(a, metrics, 7, 0));
  std::vector<BYTE> stored;
  DWORD type = 0;
  ASSERT_TRUE(getRaw(HKEY_CURRENT_USER, u"Software\\Quonmark\\PlacementTest\\1.0\\Metrics", u"B7", &type, &stored));
  EXPECT_EQ(DWORD(REG_BINARY), type);
  EXPECT_EQ(44u, stored.size());

  HWND b = window(0, 0, 100, 100);
  EXPECT_EQ(S_OK, QvWindowPlacement(b, metrics, 7, 1));
  RECT r;
  GetWindowRect(b, &r);
  EXPECT_EQ((RECT{200, 150, 840, 630}), r);
  WINDOWPLACEMENT p = {};
  EXPECT_EQ(0, QvLoadWindowPlacement(metrics, 7, 2, &p));  // both maximized coordinates negative: kept
  EXPECT_EQ((RECT{200, 150, 840, 630}), p.rcNormalPosition);

  // Mode 1 without a stored value leaves the window alone; mode 2 applies the default.
  EXPECT_EQ(1, QvWindowPlacement(b, metrics, 8, 1));
  GetWindowRect(b, &r);
  EXPECT_EQ((RECT{200, 150, 840, 630}), r);
  EXPECT_EQ(1, QvWindowPlacement(b, metrics, 8, 2));
  GetWindowRect(b, &r);
  EXPECT_EQ((RECT{120, 65, 1800, 975}), r);
  // A mode outside 0 to 2 fails, even though identifier 7 has a stored value.
  EXPECT_EQ(E_FAIL, QvWindowPlacement(b, metrics, 7, 7));

  // A stored placement with a maximized position is replaced by the default in mode 2.
  p.ptMaxPosition = POINT{10, 10};
  // Written straight into the store and not saved from a window, so the load is faced with a
  // placement of the test's own making.
  ASSERT_EQ(S_OK, QvSetMetricBinary(metrics, 9, &p, sizeof p));
  EXPECT_EQ(1, QvLoadWindowPlacement(metrics, 9, 2, &p));
  EXPECT_EQ((RECT{120, 65, 1800, 975}), p.rcNormalPosition);
  // A minimized placement comes back normal, off-screen comes back onto the desktop.
  p.showCmd = SW_SHOWMINIMIZED;
  // Both coordinates must be negative, or the stored placement would be turned down as the one
  // above was.
  p.ptMaxPosition = POINT{-1, -1};
  p.rcNormalPosition = RECT{-5000, -5000, -4800, -4900};
  ASSERT_EQ(S_OK, QvSetMetricBinary(metrics, 10, &p, sizeof p));
  EXPECT_EQ(S_OK, QvWindowPlacement(b, metrics, 10, 1));
  EXPECT_FALSE(IsIconic(b));
  GetWindowRect(b, &r);
  // Only the position is corrected: the 200 x 100 size survives and the corner goes to the nearest
  // point of the work area.
  EXPECT_EQ((RECT{0, 0, 200, 100}), r);
}

// A dialog of its own for the control helpers.
INT_PTR quietProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// Adds a dialog at 100, 100 for the control helpers. topLevel has recorded it, so Display's
// TearDown destroys it together with its controls.
struct Controls : Display {
  HWND dialog = nullptr;
  void SetUp() override {
    Display::SetUp();
    dialog = topLevel(u"#32770", 100, 100, 400, 300);
    // Windows of the class #32770 keep their dialog procedure in this slot, and one made by
    // CreateWindowExW starts without any.
    SetWindowLongPtrW(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(&quietProc));
  }
};

// Control 10 starts as 20, 30 with size 80 x 24. The move by 5, -10 gives {25, 20, 105, 44}; the
// resize by 20, 6 keeps the corner and gives right 125 and bottom 50. The mouse checks further
// down depend on that rectangle.
TEST_F(Controls, MoveSizeEnableShow) {
  HWND a = child(dialog, u"Button", 10, 20, 30, 80, 24);
  child(dialog, u"Button", 11, 20, 60, 80, 24);
  EXPECT_TRUE(QvDlgDeltaControlMove(dialog, 10, 5, -10));
  RECT r;
  EXPECT_TRUE(QvDlgGetControlRect(dialog, nullptr, 10, &r));
  EXPECT_EQ((RECT{25, 20, 105, 44}), r);
  EXPECT_TRUE(QvDlgDeltaControlSize(dialog, 10, 20, 6));
  // A control can be named by handle or, with a null handle, by identifier; here the identifier 0
  // is ignored.
  EXPECT_TRUE(QvDlgGetControlRect(dialog, a, 0, &r));
  EXPECT_EQ((RECT{25, 20, 125, 50}), r);
  EXPECT_FALSE(QvDlgDeltaControlMove(dialog, 99, 1, 1));
  EXPECT_FALSE(QvDlgDeltaControlSize(dialog, 99, 1, 1));
  // Filled beforehand to show that a missing control clears the rectangle.
  r = RECT{1, 2, 3, 4};
  EXPECT_FALSE(QvDlgGetControlRect(dialog, nullptr, 99, &r));
  EXPECT_EQ((RECT{0, 0, 0, 0}), r);

  // Identifier 99 has no control; the helpers must pass over it without failing.
  const INT32 ids[] = {10, 11, 99};
  QvDlgEnableControls(dialog, ids, 3, FALSE);
  EXPECT_FALSE(IsWindowEnabled(a));
  QvDlgEnableControls(dialog, ids, 2, TRUE);
  EXPECT_TRUE(IsWindowEnabled(a));
  QvDlgShowControls(dialog, ids, 3, FALSE);
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, 11)));
  QvDlgShowControls(dialog, ids, 3, TRUE);
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, 11)));

  EXPECT_TRUE(QvIsMouseInControl(dialog, 10, 25, 20, TRUE));
  EXPECT_FALSE(QvIsMouseInControl(dialog, 10, 125, 20, TRUE));                  // right edge excluded
  // Screen coordinates are the dialog's corner, 100, 100, plus the client position, so 224, 120 is
  // the last column and the first row inside.
  EXPECT_TRUE(QvIsMouseInControl(dialog, 10, 125 + 100 - 1, 20 + 100, FALSE));  // screen coordinates
  EXPECT_FALSE(QvIsMouseInControl(dialog, 99, 0, 0, TRUE));
}

// The last argument is the answer when nothing in the range is checked. Each case uses its own
// value or a range that leaves out the checked button 22, so a found identifier cannot be mistaken
// for it.
TEST_F(Controls, WhichRadioButton) {
  for (int id = 20; id <= 23; ++id) child(dialog, u"Button", id, 0, id * 20, 80, 20, WS_VISIBLE | BS_AUTORADIOBUTTON);
  EXPECT_EQ(-1, QvDlgWhichRadioButton(dialog, 20, 23, -1));
  CheckDlgButton(dialog, 22, BST_CHECKED);
  EXPECT_EQ(22, QvDlgWhichRadioButton(dialog, 20, 23, -1));
  EXPECT_EQ(-1, QvDlgWhichRadioButton(dialog, 20, 21, -1));
  EXPECT_EQ(-7, QvDlgWhichRadioButton(dialog, 23, 20, -7));  // first above last
  // A range up to the largest identifier ends there.
  EXPECT_EQ(-3, QvDlgWhichRadioButton(dialog, INT32_MAX - 1, INT32_MAX, -3));
}

// Both controls need WS_TABSTOP: when the focus is not on an open combo box, the helper moves it
// to the next tab stop and answers FALSE. It answers TRUE only when it has closed a list.
TEST_F(Controls, UndropComboBoxAndEditCaret) {
  HWND edit = child(dialog, u"Edit", 30, 0, 0, 100, 20, WS_VISIBLE | WS_TABSTOP | ES_MULTILINE);
  HWND combo = child(dialog, u"ComboBox", 31, 0, 30, 100, 20, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST);
  SetFocus(edit);
  EXPECT_FALSE(QvDlgUndropComboBox());
  EXPECT_EQ(combo, GetFocus());  // moved to the next control
  SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
  EXPECT_TRUE(QvDlgUndropComboBox());
  EXPECT_EQ(0, SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_FALSE(QvDlgUndropComboBox());  // closed already

  SetWindowTextW(edit, u"first");
  // A line break is added only when the caret would otherwise not be at the start of a line. That
  // is why the second call and the one on empty text add nothing.
  Edit_CursorToEnd(edit, TRUE);
  WCHAR text[64];
  GetWindowTextW(edit, text, 64);
  EXPECT_EQ(u"first\r\n", std::u16string(text));
  Edit_CursorToEnd(edit, TRUE);  // the caret starts a line: nothing added
  GetWindowTextW(edit, text, 64);
  EXPECT_EQ(u"first\r\n", std::u16string(text));
  SetWindowTextW(edit, u"");
  Edit_CursorToEnd(edit, TRUE);
  EXPECT_EQ(0, GetWindowTextLengthW(edit));
}

// The count covers the formatted text without the line break: "3 files" is 7. A leading '~' is
// dropped and holds back the break, so "done" and "plain" share a line. A null format empties the
// control.
TEST_F(Controls, EditLinesAppended) {
  HWND edit = child(dialog, u"Edit", 30, 0, 0, 100, 20, WS_VISIBLE | ES_MULTILINE);
  EXPECT_EQ(7, QvMEditPrintF(edit, u"%d files", 3));
  EXPECT_EQ(4, QvMEditPrintF(edit, u"~%s", u"done"));
  EXPECT_EQ(5, QvMEditPrintF(edit, u"plain"));
  WCHAR text[64];
  GetWindowTextW(edit, text, 64);
  EXPECT_EQ(u"3 files\r\ndoneplain\r\n", std::u16string(text));
  EXPECT_EQ(0, QvMEditPrintF(edit, nullptr));
  EXPECT_EQ(0, GetWindowTextLengthW(edit));
}

// A global because a hook procedure gets no pointer to the test. It has to be set to 0 before
// counting.
int setTexts = 0;
// Counts WM_SETTEXT messages on their way to a window and passes the call on, so other hooks still
// run.
LRESULT countSetText(int code, WPARAM wParam, LPARAM lParam) {
  const auto* m = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (m && m->message == WM_SETTEXT) ++setTexts;
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(Controls, TextSetters) {
  HWND label = child(dialog, u"Static", 40, 0, 0, 100, 20);
  HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, countSetText, nullptr, 0);
  setTexts = 0;
  EXPECT_EQ(9, QvSetDlgItemTextF(dialog, 40, u"%d frames", 12));
  EXPECT_EQ(1, setTexts);
  EXPECT_EQ(9, QvSetDlgItemTextNoFlashF(dialog, 40, u"%d frames", 12));
  EXPECT_EQ(1, setTexts);  // already shown: not set again
  // The text differs from "12 frames", so it is set and the count rises. The forms without
  // formatting take '%' literally.
  EXPECT_EQ(4, QvSetDlgItemTextNoFlashNoF(dialog, 40, u"100%"));
  EXPECT_EQ(2, setTexts);
  UnhookWindowsHookEx(hook);
  WCHAR text[64];
  GetWindowTextW(label, text, 64);
  EXPECT_EQ(u"100%", std::u16string(text));
  // Shown as it stands: a formatting call would look for two arguments that are not there.
  EXPECT_EQ(4, QvSetDlgItemTextNoF(dialog, 40, u"%s%d"));
  GetWindowTextW(label, text, 64);
  EXPECT_EQ(u"%s%d", std::u16string(text));
  // A null format and a missing control both answer 0 characters.
  EXPECT_EQ(0, QvSetDlgItemTextF(dialog, 40, nullptr));
  EXPECT_EQ(0, QvSetDlgItemTextF(dialog, 99, u"missing control"));
  EXPECT_EQ(6, QvSetWindowTextF(dialog, u"Title%c", u'1'));
  EXPECT_EQ(6, QvSetWindowTextNoF(dialog, u"50% on"));
  GetWindowTextW(dialog, text, 64);
  EXPECT_EQ(u"50% on", std::u16string(text));
}

// With a button size of 30 x 26 the width is 30 + 6 + 30: the separator counts with the width kept
// in its iBitmap, and the hidden third button with nothing.
TEST_F(Controls, ToolbarSizeSkipsHiddenButtons) {
  HWND toolbar = QvCreateToolbarEmpty(nullptr, dialog, WS_CHILD | WS_VISIBLE, 77);
  ASSERT_NE(nullptr, toolbar);
  EXPECT_EQ(toolbar, GetDlgItem(dialog, 77));
  // Not zero beforehand, so the check shows that an empty toolbar really writes 0 x 0.
  SIZE size = {5, 5};
  EXPECT_TRUE(QvGetToolbarSize(toolbar, &size));
  EXPECT_EQ(0, size.cx);  // no buttons
  EXPECT_EQ(0, size.cy);
  TBBUTTON buttons[4] = {};
  buttons[0].fsState = TBSTATE_ENABLED;
  buttons[1].fsStyle = TBSTYLE_SEP;
  buttons[1].iBitmap = 6;
  buttons[2].fsState = TBSTATE_ENABLED | TBSTATE_HIDDEN;
  buttons[3].fsState = TBSTATE_ENABLED;
  SendMessageW(toolbar, TB_SETBUTTONSIZE, 0, MAKELONG(30, 26));
  SendMessageW(toolbar, TB_ADDBUTTONSW, 4, reinterpret_cast<LPARAM>(buttons));
  EXPECT_TRUE(QvGetToolbarSize(toolbar, &size));
  EXPECT_EQ(30 + 6 + 30, size.cx);
  EXPECT_EQ(26, size.cy);
}

LRESULT plainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcW(w, m, wp, lp); }

TEST_F(Display, ClassesInstancesAndBlocks) {
  EXPECT_FALSE(QvUnregisterClass(nullptr, nullptr));
  EXPECT_FALSE(QvUnregisterClass(u"NoSuchClass", nullptr));
  WNDCLASSW wc = {};
  wc.lpfnWndProc = plainProc;
  wc.lpszClassName = u"QvTestMainWindow";
  EXPECT_NE(0, QvRegisterClass(&wc));
  // The class is registered but has no window yet, so there is no earlier instance to activate.
  EXPECT_EQ(nullptr, QvActivatePrevAppInstance(u"QvTestMainWindow"));
  HWND main = topLevel(u"QvTestMainWindow", 0, 0, 100, 100);
  EXPECT_EQ(main, QvActivatePrevAppInstance(u"QvTestMainWindow"));
  DestroyWindow(main);
  // The window is gone already, so TearDown must not destroy its handle again. It also had to go
  // first because a class cannot be unregistered while a window of it exists.
  windows.clear();
  EXPECT_TRUE(QvUnregisterClass(u"QvTestMainWindow", nullptr));

  // An odd size, so a copy rounded up to an allocation unit would show in GlobalSize.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 5);
  std::memcpy(GlobalLock(block), "abcde", 5);
  GlobalUnlock(block);
  // The copy is a block of its own, which is why both handles are freed below.
  HGLOBAL copy = QvCopyHandle(block);
  ASSERT_NE(nullptr, copy);
  EXPECT_EQ(5u, GlobalSize(copy));
  EXPECT_EQ(0, std::memcmp(GlobalLock(copy), "abcde", 5));
  GlobalFree(copy);
  GlobalFree(block);
  EXPECT_EQ(nullptr, QvCopyHandle(nullptr));
}

}  // namespace
