// Enabled state, focus, capture and activation of the headless windows, and cursors.
#include "platform/window_input.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/cursor.h"
#include "platform/last_error.h"
#include "platform/window.h"

// Exercises per-thread input state on parentless windows, then the shared system cursors. Setters
// for focus, activation and cursor answer the previous value, so the assertions form a chain: each
// expected result is what an earlier call left behind, and reordering them breaks the later ones.
// Destroying a window must clear whatever state still names it.
TEST(WindowInput, StateFollowsWhatIsSetAndForgetsDestroyedWindows) {
  HWND a = CreateWindowExW(0, u"Static", u"a", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HWND b = CreateWindowExW(0, u"Button", u"b", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(IsWindowEnabled(a));
  EXPECT_FALSE(EnableWindow(a, FALSE));  // was enabled
  EXPECT_FALSE(IsWindowEnabled(a));
  EXPECT_TRUE(EnableWindow(a, TRUE));  // was disabled
  EXPECT_TRUE(IsWindowEnabled(GetDesktopWindow()));
  EXPECT_FALSE(IsWindow(GetDesktopWindow()));

  EXPECT_EQ(SetFocus(a), nullptr);
  EXPECT_EQ(SetFocus(b), a);
  EXPECT_EQ(SetCapture(a), nullptr);
  // The desktop can be activated although IsWindow denies it.
  EXPECT_EQ(SetActiveWindow(GetDesktopWindow()), nullptr);
  EXPECT_EQ(SetActiveWindow(b), GetDesktopWindow());
  std::thread([&] { EXPECT_EQ(GetFocus(), nullptr); }).join();  // each thread's own
  EXPECT_EQ(GetFocus(), b);
  EXPECT_EQ(GetCapture(), a);
  EXPECT_TRUE(ReleaseCapture());
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(SetFocus(nullptr), b);
  EXPECT_EQ(GetFocus(), nullptr);

  // Gives b the focus again; it is also still the active window, so one destruction must clear
  // both.
  SetFocus(b);
  DestroyWindow(b);
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_EQ(SetFocus(b), nullptr);  // no window: nothing changes
  EXPECT_FALSE(EnableWindow(b, FALSE));
  EXPECT_FALSE(IsWindowEnabled(b));
  DestroyWindow(a);
}

TEST(Cursors, SystemCursorsAreOneHandleEachAndTheThreadShowsOne) {
  const HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT), arrow = LoadCursorW(nullptr, IDC_ARROW);
  ASSERT_TRUE(wait && arrow);
  EXPECT_NE(wait, arrow);
  EXPECT_EQ(LoadCursorW(nullptr, IDC_WAIT), wait);
  // Cleared first, so the code read below can only come from the failed load.
  SetLastError(0);
  EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(32517)), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
  EXPECT_EQ(LoadCursorW(reinterpret_cast<HINSTANCE>(0x1000), IDC_ARROW), nullptr);
  // The cursor stays with the thread after the test, so the old one is kept and put back.
  const HCURSOR before = SetCursor(wait);
  EXPECT_EQ(SetCursor(arrow), wait);
  EXPECT_EQ(GetCursor(), arrow);
  SetCursor(before);
}
