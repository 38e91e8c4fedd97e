// Windows as headless records: classes, rectangles, fonts, and destruction with children.
#include "platform/window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/last_error.h"
#include "platform/window_input.h"

// Drives the window calls with no display behind them: creation, messages, geometry, order and
// destruction are all observed through handles and return values. Each test builds its own small
// tree and destroys the top window at the end, relying on children and owned windows going with
// it. Where an error code matters, it is read straight after the failing call, since a later call
// may replace it. The registered-class test also routes messages through a recording procedure,
// which shares one global pointer with the test body.
TEST(Window, ControlsKeepTheirRectangleAndFont) {
  HWND parent =
      CreateWindowExW(0, u"Static", u"parent", WS_VISIBLE, 10, 20, 300, 200, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(parent, nullptr);
  // The class is written in capitals here and as "Button" elsewhere: class names match whatever
  // their case.
  HWND child = CreateWindowExW(0, u"BUTTON", u"child", WS_CHILD, 5, 5, 120, -3, parent, nullptr, nullptr, nullptr);
  ASSERT_NE(child, nullptr);
  RECT r;
  ASSERT_TRUE(GetClientRect(parent, &r));
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 300);
  EXPECT_EQ(r.bottom, 200);
  ASSERT_TRUE(GetClientRect(child, &r));
  EXPECT_EQ(r.right, 120);
  EXPECT_EQ(r.bottom, 0);  // a negative height counts as 0

  EXPECT_EQ(SendMessageW(child, WM_GETFONT, 0, 0), 0);  // none set: the system font
  HGDIOBJ font = GetStockObject(DEFAULT_GUI_FONT);
  EXPECT_EQ(SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), 1), 0);
  EXPECT_EQ(SendMessageW(child, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font));
  // A message the control has no handling for answers 0 rather than failing.
  EXPECT_EQ(SendMessageW(child, 0x7777, 1, 2), 0);

  EXPECT_TRUE(DestroyWindow(parent));
  EXPECT_FALSE(IsWindow(parent));
  EXPECT_FALSE(IsWindow(child));  // children go with their parent
  EXPECT_FALSE(GetClientRect(child, &r));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_EQ(SendMessageW(child, WM_GETFONT, 0, 0), 0);
  EXPECT_FALSE(DestroyWindow(child));
}

TEST(Window, UnknownClassesAndParentsAreRefused) {
  // Resetting the code proves that the value read below was set by this creation and not left
  // over.
  SetLastError(0);
  EXPECT_EQ(CreateWindowExW(0, u"NoSuchClass", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_CANNOT_FIND_WND_CLASS));
  EXPECT_EQ(CreateWindowExW(0, nullptr, u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
  // An integer below 0x10000 in the name's place is taken as an atom, not as a pointer, so it must
  // be looked up without being dereferenced.
  EXPECT_EQ(
      CreateWindowExW(0, reinterpret_cast<LPCWSTR>(0x1234), u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
      nullptr);  // an atom no class has
  SetLastError(0);
  // The class is a valid one, so the parent handle is the only thing left to refuse.
  EXPECT_EQ(CreateWindowExW(0, u"Edit", u"", WS_CHILD, 0, 0, 10, 10, reinterpret_cast<HWND>(0x4444), nullptr, nullptr,
                            nullptr),
            nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
  RECT r;
  EXPECT_FALSE(GetClientRect(nullptr, &r));
}

// The tree is top with children a and b, and a1 inside a. a1 is made last but visited second,
// because a's whole subtree comes before its sibling b.
TEST(Window, ChildWindowsAreEnumeratedDepthFirstInTheOrderTheyWereMade) {
  HWND top = CreateWindowExW(0, u"Static", u"top", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  HWND a = CreateWindowExW(0, u"Button", u"a", WS_CHILD, 0, 0, 1, 1, top, nullptr, nullptr, nullptr);
  HWND b = CreateWindowExW(0, u"Button", u"b", WS_CHILD, 0, 0, 1, 1, top, nullptr, nullptr, nullptr);
  HWND a1 = CreateWindowExW(0, u"Edit", u"a1", WS_CHILD, 0, 0, 1, 1, a, nullptr, nullptr, nullptr);
  // Passed to the callback through LPARAM. A stopAfter of 99 is more than the three windows here,
  // so the walk runs to its end.
  struct Seen {
    std::vector<HWND> windows;
    size_t stopAfter;
  } seen = {{}, 99};
  auto record = [](HWND w, LPARAM data) -> BOOL {
    Seen* s = reinterpret_cast<Seen*>(data);
    s->windows.push_back(w);
    // With stopAfter 2, the first window gives 1 < 2 and goes on; the second gives 2 < 2, which is
    // false and ends the walk before b.
    return s->windows.size() < s->stopAfter;
  };
  EXPECT_TRUE(EnumChildWindows(top, record, reinterpret_cast<LPARAM>(&seen)));
  EXPECT_EQ(seen.windows, (std::vector<HWND>{a, a1, b}));
  seen = {{}, 2};
  EnumChildWindows(top, record, reinterpret_cast<LPARAM>(&seen));
  EXPECT_EQ(seen.windows, (std::vector<HWND>{a, a1}));  // stops when the callback says so
  // Windows destroyed during the walk are passed over.
  seen = {{}, 99};
  EnumChildWindows(
      top,
      [](HWND w, LPARAM data) -> BOOL {
        // Here LPARAM points at the vector itself, not at a Seen as in record, so the two
        // callbacks can't be swapped without changing the argument.
        std::vector<HWND>* s = reinterpret_cast<std::vector<HWND>*>(data);
        s->push_back(w);
        // The first window seen is a. Destroying it takes a1 too, so a walk that trusted a list
        // made beforehand would still report a1; only b may follow.
        if (s->size() == 1) DestroyWindow(w);  // and its child with it
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&seen.windows));
  EXPECT_EQ(seen.windows, (std::vector<HWND>{a, b}));
  // The data is 0, which record would dereference, so the call must fail before it reaches the
  // callback.
  EXPECT_FALSE(EnumChildWindows(a, record, 0));  // no longer a window
  EXPECT_FALSE(EnumChildWindows(top, nullptr, 0));
  DestroyWindow(top);
}

namespace {
// A registered class's procedure that records what it is sent.
std::vector<UINT>* g_sent = nullptr;
// Records only while g_sent is set, so windows may outlive the recording. On WM_CREATE it copies
// the creation parameter into the user data, which shows that the parameter arrived; the value -1
// is the signal to refuse creation.
LRESULT recordingProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  if (g_sent) g_sent->push_back(message);
  if (message == WM_CREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    if (cs->lpCreateParams == reinterpret_cast<void*>(-1)) return -1;  // refuses
  }
  // Recorded messages still get the default handling; without it WM_NCCREATE would not be accepted
  // and WM_CLOSE would not destroy the window.
  return DefWindowProcW(w, message, wParam, lParam);
}
}  // namespace

// The order follows a class's life: register, create, use, destroy, unregister. A class can't be
// removed while one of its windows exists, so the destruction in the middle is needed for the last
// part.
TEST(Window, RegisteredClassesGetTheirMessagesUserDataAndExtraBytes) {
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(0x5000);
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = recordingProc;
  wc.cbWndExtra = 16;
  wc.hInstance = instance;
  wc.lpszClassName = u"QvTestRecorder";
  const ATOM atom = RegisterClassExW(&wc);
  ASSERT_NE(atom, 0);
  SetLastError(0);
  EXPECT_EQ(RegisterClassExW(&wc), 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_CLASS_ALREADY_EXISTS));
  wc.cbSize = 8;
  EXPECT_EQ(RegisterClassExW(&wc), 0);

  std::vector<UINT> sent;
  // Points the procedure at a local vector, so it must be reset to null before this test returns.
  g_sent = &sent;
  int marker = 0;
  HWND w = CreateWindowExW(0, u"qvtestrecorder", u"Title", WS_OVERLAPPED, 30, 40, 200, 100, nullptr, nullptr, instance,
                           &marker);
  ASSERT_NE(w, nullptr);
  // The whole list is compared, so an extra or reordered message during creation fails too.
  EXPECT_EQ(sent, (std::vector<UINT>{WM_NCCREATE, WM_CREATE}));
  EXPECT_EQ(GetWindowLongPtrW(w, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&marker));
  EXPECT_EQ(GetWindowLongPtrW(w, GWLP_HINSTANCE), reinterpret_cast<LONG_PTR>(instance));
  EXPECT_EQ(GetWindowLongPtrW(w, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(recordingProc));
  // The answer is the old value, 0, since extra bytes start cleared. A value takes 8 bytes: at
  // offset 8 it ends at 16 and just fits, at offset 9 it would end at 17 and is refused.
  EXPECT_EQ(SetWindowLongPtrW(w, 8, 77), 0);
  EXPECT_EQ(GetWindowLongPtrW(w, 8), 77);
  SetLastError(0);
  EXPECT_EQ(GetWindowLongPtrW(w, 9), 0);  // past the 16 extra bytes
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_INDEX));
  // A second live window of the class, found by atom instead of by name.
  HWND byAtom = CreateWindowExW(0, MAKEINTATOM(atom), u"", 0, 0, 0, 1, 1, nullptr, nullptr, instance, nullptr);
  EXPECT_NE(byAtom, nullptr);
  EXPECT_EQ(CreateWindowExW(0, u"QvTestRecorder", u"", 0, 0, 0, 1, 1, nullptr, nullptr, instance,
                            reinterpret_cast<void*>(-1)),
            nullptr);  // WM_CREATE answered -1

  WCHAR text[8];
  // The size 4 includes the terminator, so three characters are copied. The stored title isn't
  // shortened, and its length stays 5.
  EXPECT_EQ(GetWindowTextW(w, text, 4), 3);
  EXPECT_EQ(std::u16string(text), u"Tit");
  EXPECT_EQ(GetWindowTextLengthW(w), 5);
  EXPECT_TRUE(SetWindowTextW(w, u"New"));
  // Cut the same way: the name has 14 characters, and a buffer of 8 holds 7 of them and the
  // terminator.
  EXPECT_EQ(GetClassNameW(w, text, 8), 7);
  EXPECT_EQ(std::u16string(text), u"QvTestR");
  // The class matches in any case, and the title must be the one just set; both have to fit the
  // same window.
  EXPECT_EQ(FindWindowW(u"QVTESTRECORDER", u"New"), w);
  EXPECT_EQ(FindWindowW(u"QvTestRecorder", u"Other"), nullptr);

  SetLastError(0);
  EXPECT_FALSE(UnregisterClassW(u"QvTestRecorder", instance));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_CLASS_HAS_WINDOWS));
  // Drops the messages of the earlier creations, so that the list below holds the closing sequence
  // alone. byAtom is destroyed after that comparison for the same reason.
  sent.clear();
  SendMessageW(w, WM_CLOSE, 0, 0);  // the default handling destroys it
  EXPECT_FALSE(IsWindow(w));
  EXPECT_EQ(sent, (std::vector<UINT>{WM_CLOSE, WM_DESTROY, WM_NCDESTROY}));
  DestroyWindow(byAtom);
  g_sent = nullptr;
  EXPECT_FALSE(UnregisterClassW(u"QvTestRecorder", nullptr));  // another instance's
  EXPECT_TRUE(UnregisterClassW(u"QvTestRecorder", instance));
  // Once unregistered, the name is as unknown as one never registered.
  EXPECT_EQ(CreateWindowExW(0, u"QvTestRecorder", u"", 0, 0, 0, 1, 1, nullptr, nullptr, instance, nullptr), nullptr);
}

// Positions are relative to the parent and add up: top is at (100, 50), mid at (110, 70) and leaf
// at (115, 76). With its size of 30 x 40, leaf ends at (145, 116).
TEST(Window, RectanglesMapThroughTheTreeAndFollowPositionChanges) {
  HWND top = CreateWindowExW(0, u"Static", u"", WS_VISIBLE, 100, 50, 400, 300, nullptr, nullptr, nullptr, nullptr);
  HWND mid =
      CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE, 10, 20, 200, 100, top, nullptr, nullptr, nullptr);
  HWND leaf =
      CreateWindowExW(0, u"Button", u"", WS_CHILD, 5, 6, 30, 40, mid, reinterpret_cast<HMENU>(42), nullptr, nullptr);
  RECT r;
  ASSERT_TRUE(GetWindowRect(leaf, &r));
  EXPECT_EQ(r.left, 115);
  EXPECT_EQ(r.top, 76);
  EXPECT_EQ(r.right, 145);
  EXPECT_EQ(r.bottom, 116);
  POINT p = {1, 2};
  ASSERT_TRUE(ClientToScreen(leaf, &p));
  EXPECT_EQ(p.x, 116);
  EXPECT_EQ(p.y, 78);
  // The point is now in screen coordinates, so top's origin comes off: 116 - 100 = 16 and 78 - 50
  // = 28.
  ASSERT_TRUE(ScreenToClient(top, &p));
  EXPECT_EQ(p.x, 16);
  EXPECT_EQ(p.y, 28);
  POINT q[2] = {{0, 0}, {3, 4}};
  // The answer packs the shift that was applied, 10 + 5 = 15 across and 20 + 6 = 26 down. Every
  // point in the array gets it, so (3, 4) becomes (18, 30).
  EXPECT_EQ(MapWindowPoints(leaf, top, q, 2), MAKELONG(15, 26));
  EXPECT_EQ(q[1].x, 18);
  EXPECT_EQ(q[1].y, 30);
  EXPECT_EQ(GetDlgItem(mid, 42), leaf);
  EXPECT_EQ(GetDlgCtrlID(leaf), 42);
  EXPECT_EQ(GetParent(leaf), mid);
  EXPECT_TRUE(IsChild(top, leaf));
  EXPECT_FALSE(IsChild(leaf, top));

  // SWP_NOMOVE makes the zeros for the position count for nothing, so the left edge stays at 110.
  EXPECT_TRUE(SetWindowPos(mid, nullptr, 0, 0, 50, 60, SWP_NOMOVE | SWP_NOZORDER));
  ASSERT_TRUE(GetWindowRect(mid, &r));
  EXPECT_EQ(r.left, 110);
  EXPECT_EQ(r.right - r.left, 50);
  EXPECT_EQ(r.bottom - r.top, 60);
  // The -5 is relative to top, which puts mid at (95, 50). leaf was not touched but follows: 95 +
  // 5 = 100 and 50 + 6 = 56.
  EXPECT_TRUE(MoveWindow(mid, -5, 0, 10, 10, TRUE));
  ASSERT_TRUE(GetWindowRect(leaf, &r));
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.top, 56);

  // Visibility needs every ancestor's; minimizing keeps the normal rectangle.
  EXPECT_FALSE(IsWindowVisible(leaf));
  // ShowWindow answers whether the window was visible before, not whether the call worked; leaf
  // was made without WS_VISIBLE.
  EXPECT_FALSE(ShowWindow(leaf, SW_SHOWNA));
  EXPECT_TRUE(IsWindowVisible(leaf));
  ShowWindow(top, SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(leaf));
  EXPECT_FALSE(ShowWindow(top, SW_SHOWMINIMIZED));
  EXPECT_TRUE(IsIconic(top));
  WINDOWPLACEMENT wp = {};
  // The caller must fill in length before the call, or it is refused.
  EXPECT_FALSE(GetWindowPlacement(top, &wp));  // no length
  wp.length = sizeof(wp);
  ASSERT_TRUE(GetWindowPlacement(top, &wp));
  EXPECT_EQ(wp.showCmd, UINT(SW_SHOWMINIMIZED));
  EXPECT_EQ(wp.rcNormalPosition.left, 100);
  // The normal rectangle holds edges, not a size: 50 + 300 = 350.
  EXPECT_EQ(wp.rcNormalPosition.bottom, 350);
  EXPECT_EQ(wp.ptMaxPosition.x, -1);
  wp.showCmd = SW_SHOWMAXIMIZED;
  wp.rcNormalPosition = {10, 20, 110, 220};
  wp.ptMaxPosition = {-8, -8};
  ASSERT_TRUE(SetWindowPlacement(top, &wp));
  EXPECT_FALSE(IsIconic(top));
  EXPECT_TRUE(IsZoomed(top));
  WINDOWPLACEMENT back = {};
  back.length = sizeof(back);
  ASSERT_TRUE(GetWindowPlacement(top, &back));
  // wp was filled by the earlier query and then edited, so every field, including those not
  // edited, has to survive the round trip.
  EXPECT_EQ(std::memcmp(&back, &wp, sizeof(wp)), 0);
  ShowWindow(top, SW_RESTORE);
  EXPECT_FALSE(IsZoomed(top));
  DestroyWindow(top);
}

TEST(Window, SiblingsKeepTheirOrderAndOwnedWindowsGoWithTheirOwner) {
  HWND top = CreateWindowExW(0, u"Static", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HWND a = CreateWindowExW(0, u"Static", u"a", WS_CHILD, 0, 0, 1, 1, top, nullptr, nullptr, nullptr);
  HWND b = CreateWindowExW(0, u"Static", u"b", WS_CHILD, 0, 0, 1, 1, top, nullptr, nullptr, nullptr);
  HWND c = CreateWindowExW(0, u"Static", u"c", WS_CHILD, 0, 0, 1, 1, top, nullptr, nullptr, nullptr);
  // Walks the live sibling links on each call, so it shows the order after the latest change.
  auto order = [&] {
    std::vector<HWND> o;
    for (HWND w = GetWindow(top, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) o.push_back(w);
    return o;
  };
  EXPECT_EQ(order(), (std::vector<HWND>{a, b, c}));
  EXPECT_EQ(GetWindow(b, GW_HWNDPREV), a);
  EXPECT_EQ(GetWindow(b, GW_HWNDLAST), c);
  SetWindowPos(c, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(order(), (std::vector<HWND>{c, a, b}));
  // The second argument names the window to stand behind: c goes directly after a, and b moves to
  // the end.
  SetWindowPos(c, a, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(order(), (std::vector<HWND>{a, c, b}));
  SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(order(), (std::vector<HWND>{c, b, a}));

  // A popup with an owner is no child: GetParent answers the owner, and it is destroyed
  // with it. The desktop as parent makes a plain top-level window.
  HWND popup = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 1, 1, top, nullptr, nullptr, nullptr);
  EXPECT_EQ(GetParent(popup), top);
  EXPECT_EQ(GetWindow(popup, GW_OWNER), top);
  EXPECT_FALSE(IsChild(top, popup));
  HWND onDesktop =
      CreateWindowExW(0, u"Static", u"", WS_CHILD, 0, 0, 1, 1, GetDesktopWindow(), nullptr, nullptr, nullptr);
  ASSERT_NE(onDesktop, nullptr);
  EXPECT_EQ(GetParent(onDesktop), nullptr);
  // Takes the three children and the owned popup with it. onDesktop has no tie to top, so it stays
  // and needs its own destruction.
  DestroyWindow(top);
  EXPECT_FALSE(IsWindow(popup));
  EXPECT_TRUE(IsWindow(onDesktop));
  DestroyWindow(onDesktop);
  RECT desk;
  // The desktop has a fixed size, whatever screen the machine has.
  ASSERT_TRUE(GetWindowRect(GetDesktopWindow(), &desk));
  EXPECT_EQ(desk.right, 1920);
  EXPECT_EQ(desk.bottom, 1080);
}
