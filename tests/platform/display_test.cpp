/*
 * Checks the simulated display: device contexts, monitors, text widths, system metrics and the
 * cursor. A test sets the state it needs through the platform functions and reads it back through
 * the Win32 calls a program would use. That state outlives a single test, so the fixture resets it
 * after each one. Monitor handles come from enumeration or from a lookup by point, and are then
 * passed on to the other calls.
 */
#include "platform/display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
struct DisplayModel : ::testing::Test {
  void TearDown() override { platform::resetDisplay(); }
};
}  // namespace

TEST_F(DisplayModel, ScreenAndMonitorDeviceContexts) {
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(screen, PLANES), 1);
  EXPECT_EQ(platform::openDeviceContexts(), 1);
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
  // A released handle is refused, and asking it for a capability gives 0 instead of the old depth.
  EXPECT_EQ(ReleaseDC(nullptr, screen), 0);  // already released
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 0);

  const int depths[] = {24, 8};
  platform::setMonitorDepths(depths, 2);
  std::vector<std::u16string> names;
  EnumDisplayMonitors(
      nullptr, nullptr,
      [](HMONITOR m, HDC, LPRECT, LPARAM data) -> BOOL {
        MONITORINFOEXW info = {};
        // The size tells GetMonitorInfoW that the larger structure was passed; szDevice is filled
        // only for that one.
        info.cbSize = sizeof(info);
        if (GetMonitorInfoW(m, reinterpret_cast<LPMONITORINFO>(&info)))
          reinterpret_cast<std::vector<std::u16string>*>(data)->push_back(info.szDevice);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&names));
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], u"\\\\.\\DISPLAY1");
  // The device name selects the monitor, so this context has the second depth, 8, and not the 24
  // of the first.
  HDC second = CreateDCW(u"DISPLAY", names[1].c_str(), nullptr, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetDeviceCaps(second, BITSPIXEL), 8);
  EXPECT_TRUE(DeleteDC(second));
  EXPECT_EQ(CreateDCW(u"PRINTER", nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(CreateDCW(u"DISPLAY", u"\\\\.\\DISPLAY9", nullptr, nullptr), nullptr);
  // The two refused CreateDCW calls must not count as open contexts.
  EXPECT_EQ(platform::openDeviceContexts(), 0);
}

TEST_F(DisplayModel, EnumerationStopsWhenTheCallbackSaysSo) {
  const int depths[] = {32, 32, 32};
  platform::setMonitorDepths(depths, 3);
  int calls = 0;
  // The callback returns 1 < 2, true, on the first monitor and 2 < 2, false, on the second, so the
  // third is not visited.
  EnumDisplayMonitors(
      nullptr, nullptr, [](HMONITOR, HDC, LPRECT, LPARAM data) -> BOOL { return ++*reinterpret_cast<int*>(data) < 2; },
      reinterpret_cast<LPARAM>(&calls));
  EXPECT_EQ(calls, 2);
  MONITORINFO small = {};
  small.cbSize = 8;
  EXPECT_FALSE(GetMonitorInfoW(nullptr, &small));
}

TEST_F(DisplayModel, TextExtents) {
  HDC dc = GetDC(nullptr);
  SIZE size;
  ASSERT_TRUE(GetTextExtentPoint32W(dc, u"abc", 3, &size));
  EXPECT_EQ(size.cx, 24);
  platform::setCharacterWidth(u'i', 3);
  ASSERT_TRUE(GetTextExtentPoint32W(dc, u"iii?", 4, &size));
  // Three narrow letters and one character of the default width: 3 * 3 + 8 = 17.
  EXPECT_EQ(size.cx, 17);
  ASSERT_TRUE(GetTextExtentPoint32W(dc, u"iii?", 2, &size));  // only the characters counted
  EXPECT_EQ(size.cx, 6);
  ReleaseDC(nullptr, dc);
  EXPECT_FALSE(GetTextExtentPoint32W(dc, u"abc", 3, &size));
}

TEST_F(DisplayModel, MonitorsAndWorkAreasAreWhatTheTestSets) {
  // Each entry holds the monitor's bounds, its work area and its depth. The second monitor starts
  // 200 pixels above the first and loses 60 pixels on its left to the work area.
  const platform::VirtualMonitor two[] = {
      {{0, 0, 1600, 900}, {0, 0, 1600, 860}, 32},
      {{1600, -200, 2880, 824}, {1660, -200, 2880, 824}, 24},
  };
  platform::setMonitors(two, 2);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1600);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 900);
  EXPECT_EQ(GetSystemMetrics(SM_XVIRTUALSCREEN), 0);
  EXPECT_EQ(GetSystemMetrics(SM_YVIRTUALSCREEN), -200);
  EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 2880);
  // The virtual screen runs from the highest top, -200, to the lowest bottom, 900.
  EXPECT_EQ(GetSystemMetrics(SM_CYVIRTUALSCREEN), 1100);
  EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);

  struct Case {
    const char* name;
    RECT r;
    DWORD flags;
    // The largest overlap wins: {1500, 0, 1800, 100} covers 100 columns of the first monitor and
    // 200 of the second.
    int monitor;  // 0, 1, or -1 for none
  } cases[] = {
      {"inside the first", {10, 10, 20, 20}, MONITOR_DEFAULTTONULL, 0},
      {"mostly on the second", {1500, 0, 1800, 100}, MONITOR_DEFAULTTONULL, 1},
      {"an equal share goes to the first", {1500, 0, 1700, 100}, MONITOR_DEFAULTTONULL, 0},
      {"off every monitor", {5000, 5000, 5010, 5010}, MONITOR_DEFAULTTONULL, -1},
      {"off, to the primary", {5000, 5000, 5010, 5010}, MONITOR_DEFAULTTOPRIMARY, 0},
      {"off, to the nearest", {3000, 0, 3010, 10}, MONITOR_DEFAULTTONEAREST, 1},
      {"below the first, nearest", {100, 2000, 110, 2010}, MONITOR_DEFAULTTONEAREST, 0},
  };
  HMONITOR handles[2] = {};
  EnumDisplayMonitors(
      nullptr, nullptr,
      [](HMONITOR m, HDC, LPRECT, LPARAM data) -> BOOL {
        // The array starts as nulls, so the first monitor fills slot 0 and the next one slot 1.
        HMONITOR* h = reinterpret_cast<HMONITOR*>(data);
        (h[0] ? h[1] : h[0]) = m;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(handles));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MonitorFromRect(&c.r, c.flags), c.monitor < 0 ? nullptr : handles[c.monitor]);
  }
  // Above the first monitor's top but within the second, which begins at -200.
  EXPECT_EQ(MonitorFromPoint(POINT{1700, -100}, MONITOR_DEFAULTTONULL), handles[1]);
  MONITORINFO info = {};
  info.cbSize = sizeof(info);
  ASSERT_TRUE(GetMonitorInfoW(handles[1], &info));
  EXPECT_EQ(info.rcWork.left, 1660);
  EXPECT_EQ(info.rcMonitor.top, -200);
  // The primary flag is clear on the second monitor.
  EXPECT_EQ(info.dwFlags, DWORD(0));
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
  ReleaseDC(nullptr, screen);

  EXPECT_TRUE(SetCursorPos(1700, 5));
  POINT p;
  ASSERT_TRUE(GetCursorPos(&p));
  EXPECT_EQ(p.x, 1700);
  EXPECT_EQ(p.y, 5);
  // Resetting also discards the two monitors, so the handle is looked up again below.
  platform::resetDisplay();
  ASSERT_TRUE(GetCursorPos(&p));
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
  ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTONULL), &info));
  EXPECT_EQ(info.rcWork.bottom, 1040);
  EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 23);
  EXPECT_EQ(GetSystemMetrics(SM_CYSMCAPTION), 23);
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 17);
  EXPECT_EQ(GetSystemMetrics(9999), 0);
}
