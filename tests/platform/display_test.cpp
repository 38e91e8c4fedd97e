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
  EXPECT_EQ(ReleaseDC(nullptr, screen), 0);  // already released
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 0);

  const int depths[] = {24, 8};
  platform::setMonitorDepths(depths, 2);
  std::vector<std::u16string> names;
  EnumDisplayMonitors(
      nullptr, nullptr,
      [](HMONITOR m, HDC, LPRECT, LPARAM data) -> BOOL {
        MONITORINFOEXW info = {};
        info.cbSize = sizeof(info);
        if (GetMonitorInfoW(m, reinterpret_cast<LPMONITORINFO>(&info)))
          reinterpret_cast<std::vector<std::u16string>*>(data)->push_back(info.szDevice);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&names));
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], u"\\\\.\\DISPLAY1");
  HDC second = CreateDCW(u"DISPLAY", names[1].c_str(), nullptr, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetDeviceCaps(second, BITSPIXEL), 8);
  EXPECT_TRUE(DeleteDC(second));
  EXPECT_EQ(CreateDCW(u"PRINTER", nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(CreateDCW(u"DISPLAY", u"\\\\.\\DISPLAY9", nullptr, nullptr), nullptr);
  EXPECT_EQ(platform::openDeviceContexts(), 0);
}

TEST_F(DisplayModel, EnumerationStopsWhenTheCallbackSaysSo) {
  const int depths[] = {32, 32, 32};
  platform::setMonitorDepths(depths, 3);
  int calls = 0;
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
  EXPECT_EQ(size.cx, 17);
  ASSERT_TRUE(GetTextExtentPoint32W(dc, u"iii?", 2, &size));  // only the characters counted
  EXPECT_EQ(size.cx, 6);
  ReleaseDC(nullptr, dc);
  EXPECT_FALSE(GetTextExtentPoint32W(dc, u"abc", 3, &size));
}
