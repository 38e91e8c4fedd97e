// Windows as headless records: classes, rectangles, fonts, and destruction with children.
#include "platform/window.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/last_error.h"

TEST(Window, ControlsKeepTheirRectangleAndFont) {
  HWND parent =
      CreateWindowExW(0, u"Static", u"parent", WS_VISIBLE, 10, 20, 300, 200, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(parent, nullptr);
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
  SetLastError(0);
  EXPECT_EQ(CreateWindowExW(0, u"NoSuchClass", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_CANNOT_FIND_WND_CLASS));
  EXPECT_EQ(CreateWindowExW(0, nullptr, u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(
      CreateWindowExW(0, reinterpret_cast<LPCWSTR>(0x8002), u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
      nullptr);  // class atoms are not registered here
  SetLastError(0);
  EXPECT_EQ(CreateWindowExW(0, u"Edit", u"", WS_CHILD, 0, 0, 10, 10, reinterpret_cast<HWND>(0x4444), nullptr, nullptr,
                            nullptr),
            nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
  RECT r;
  EXPECT_FALSE(GetClientRect(nullptr, &r));
}

TEST(Window, ChildWindowsAreEnumeratedDepthFirstInTheOrderTheyWereMade) {
  HWND top = CreateWindowExW(0, u"Static", u"top", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  HWND a = CreateWindowExW(0, u"Button", u"a", WS_CHILD, 0, 0, 1, 1, top, nullptr, nullptr, nullptr);
  HWND b = CreateWindowExW(0, u"Button", u"b", WS_CHILD, 0, 0, 1, 1, top, nullptr, nullptr, nullptr);
  HWND a1 = CreateWindowExW(0, u"Edit", u"a1", WS_CHILD, 0, 0, 1, 1, a, nullptr, nullptr, nullptr);
  struct Seen {
    std::vector<HWND> windows;
    size_t stopAfter;
  } seen = {{}, 99};
  auto record = [](HWND w, LPARAM data) -> BOOL {
    Seen* s = reinterpret_cast<Seen*>(data);
    s->windows.push_back(w);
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
        std::vector<HWND>* s = reinterpret_cast<std::vector<HWND>*>(data);
        s->push_back(w);
        if (s->size() == 1) DestroyWindow(w);  // and its child with it
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&seen.windows));
  EXPECT_EQ(seen.windows, (std::vector<HWND>{a, b}));
  EXPECT_FALSE(EnumChildWindows(a, record, 0));  // no longer a window
  EXPECT_FALSE(EnumChildWindows(top, nullptr, 0));
  DestroyWindow(top);
}
