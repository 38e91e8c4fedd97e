// The system colours and the system parameters the library reads, with the SET forms
// that change them for the process.
#include <gtest/gtest.h>

#include <string>

#include "platform/hresult.h"
#include "platform/last_error.h"
#include "platform/system_colors.h"
#include "platform/system_parameters.h"

namespace {
// The SET calls change tables shared by the process, so both are put back after each test for the
// next one to find the defaults.
struct SystemSettings : ::testing::Test {
  void TearDown() override {
    platform::resetSystemColors();
    platform::resetSystemParameters();
  }
};
}  // namespace

TEST_F(SystemSettings, SystemColoursAreATableThatSetSysColorsChanges) {
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), 0xFFFFFFu);
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), 0xF0F0F0u);
  EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), 0xA0A0A0u);
  EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), 0xFF9933u);
  // Index 25 has no colour, and 31 and -1 lie outside the table; all three read as 0 and not as an
  // error.
  EXPECT_EQ(GetSysColor(25), 0u);
  EXPECT_EQ(GetSysColor(31), 0u);
  EXPECT_EQ(GetSysColor(-1), 0u);
  const INT indices[2] = {COLOR_WINDOW, COLOR_MENUBAR};
  const COLORREF colours[2] = {0x01123456, 0x654321};
  EXPECT_TRUE(SetSysColors(2, indices, colours));
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), 0x123456u);  // a colour has no top byte
  EXPECT_EQ(GetSysColor(COLOR_MENUBAR), 0x654321u);
  // The first index is good and the second is not. The call must check both before it writes, or
  // the button face would already have changed.
  const INT bad[2] = {COLOR_BTNFACE, 31};
  EXPECT_FALSE(SetSysColors(2, bad, colours));
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), 0xF0F0F0u);  // nothing changed
  EXPECT_FALSE(SetSysColors(1, nullptr, colours));
  platform::resetSystemColors();
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), 0xFFFFFFu);
}

TEST_F(SystemSettings, FontsSmoothingAndContrast) {
  NONCLIENTMETRICSW m = {};
  m.cbSize = sizeof m;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof m, &m, 0));
  EXPECT_EQ(std::u16string(m.lfMessageFont.lfFaceName), u"Segoe UI");
  EXPECT_EQ(m.lfCaptionFont.lfHeight, -12);
  // One field of the record just read is changed and the whole is written back, so the other
  // settings keep their values.
  m.lfStatusFont.lfWeight = 600;
  ASSERT_TRUE(SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof m, &m, 0));
  NONCLIENTMETRICSW old = {};
  old.cbSize = 500;  // the record without the padded border width
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, 500, &old, 0));
  EXPECT_EQ(old.cbSize, 500u);
  EXPECT_EQ(old.lfStatusFont.lfWeight, 600);
  EXPECT_EQ(old.iPaddedBorderWidth, 0);  // not written
  // Only the known record sizes are accepted, even though the field and the argument agree on 12.
  old.cbSize = 12;
  SetLastError(0);
  EXPECT_FALSE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, 12, &old, 0));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));

  LOGFONTW icon;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof icon, &icon, 0));
  EXPECT_EQ(icon.lfWeight, 400);
  // A weight other than the default of 400 shows that the second read, into a fresh record,
  // returns what was set.
  icon.lfWeight = 700;
  ASSERT_TRUE(SystemParametersInfoW(SPI_SETICONTITLELOGFONT, sizeof icon, &icon, 0));
  LOGFONTW back;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof back, &back, 0));
  EXPECT_EQ(back.lfWeight, 700);
  EXPECT_FALSE(SystemParametersInfoW(SPI_GETICONTITLELOGFONT, 4, &back, 0));

  BOOL on = FALSE;
  UINT type = 0;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETFONTSMOOTHING, 0, &on, 0));
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETFONTSMOOTHINGTYPE, 0, &type, 0));
  EXPECT_TRUE(on);
  EXPECT_EQ(type, UINT(FE_FONTSMOOTHINGCLEARTYPE));
  // The two settings take their value in different places: this one in the second argument, the
  // type below in the pointer argument itself, as a number and not an address.
  ASSERT_TRUE(SystemParametersInfoW(SPI_SETFONTSMOOTHING, FALSE, nullptr, 0));
  ASSERT_TRUE(SystemParametersInfoW(SPI_SETFONTSMOOTHINGTYPE, 0, reinterpret_cast<PVOID>(FE_FONTSMOOTHINGSTANDARD), 0));
  // An unknown type is refused and must leave the standard type set just before, as the read below
  // confirms.
  EXPECT_FALSE(SystemParametersInfoW(SPI_SETFONTSMOOTHINGTYPE, 0, reinterpret_cast<PVOID>(7), 0));
  SystemParametersInfoW(SPI_GETFONTSMOOTHING, 0, &on, 0);
  SystemParametersInfoW(SPI_GETFONTSMOOTHINGTYPE, 0, &type, 0);
  EXPECT_FALSE(on);
  EXPECT_EQ(type, UINT(FE_FONTSMOOTHINGSTANDARD));

  HIGHCONTRASTW contrast = {sizeof contrast, 0, nullptr};
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0));
  EXPECT_EQ(contrast.dwFlags, 0u);
  contrast.dwFlags = HCF_HIGHCONTRASTON;
  ASSERT_TRUE(SystemParametersInfoW(SPI_SETHIGHCONTRAST, sizeof contrast, &contrast, 0));
  // Cleared so that the flag seen afterwards must come from the GET call and not from the value
  // left in the record.
  contrast.dwFlags = 0;
  SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0);
  EXPECT_EQ(contrast.dwFlags, DWORD(HCF_HIGHCONTRASTON));
  // A missing record and an unknown action both return FALSE.
  EXPECT_FALSE(SystemParametersInfoW(SPI_GETHIGHCONTRAST, 0, nullptr, 0));
  EXPECT_FALSE(SystemParametersInfoW(0x9999, 0, &on, 0));
}
