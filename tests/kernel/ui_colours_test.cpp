// The UI colour table: system colours with overrides, own colours with defaults, blend
// and grey-lift codes, negative indices, and integer HSL.
#include <gtest/gtest.h>

#include "kernel/ui_internal.h"
#include "tests/kernel/ui_fixture.h"

namespace {
struct UiColours : UiTest {};
}  // namespace

TEST_F(UiColours, IndicesAnswerTheirColours) {
  struct Case {
    QVUICOLOR index;
    COLORREF colour;
  } cases[] = {
      {5, 0xFFFFFF},            // the system's window colour
      {15, 0xF0F0F0},           // button face
      {30, 0xF0F0F0},           // the last system colour
      {100, 0x640000},          // the first own colour's default
      {112, 0x5C5C5C},          //
      {149, 0x000064},          //
      {152, 0xA2008F},          // the last own colour
      {31, 0xF000F0},           // no colour there
      {40, 0xF000F0},           //
      {99, 0xF000F0},           //
      {153, 0xFFFFFFFF},        //
      {10000, 0xFFFFFFFF},      //
      {-152, 0xA2008F},         // the default of an own colour
      {-40, 0},                 // the system's answer for a colour it lacks
      {INT32_MIN, 0xFFFFFFFF},  // the most negative index is no colour either
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QvGetUIColor(c.index), c.colour) << c.index;
    EXPECT_EQ(QvGetSysColor(c.index), c.colour) << c.index;
  }
  EXPECT_EQ(QvGetUIColorAbsolute(200), 0xFFFFFFFFu);
  EXPECT_EQ(QvGetUIColorAbsolute(UINT(-5)), 0xFFFFFFu);
}

TEST_F(UiColours, OverridesAndNegativeIndices) {
  EXPECT_TRUE(QvSetUIColor(5, 0x123456));
  EXPECT_EQ(QvGetUIColor(5), 0x123456u);
  EXPECT_EQ(QvGetUIColor(-5), 0xFFFFFFu);  // the system's own colour, the override ignored
  EXPECT_TRUE(QvSetUIColor(150, 0x010203));
  EXPECT_EQ(QvGetUIColor(150), 0x010203u);
  EXPECT_EQ(QvGetUIColor(-150), 0x74AC26u);  // the built-in default
  // Codes and "no override" are refused for system colours, and nothing changes.
  for (COLORREF refused : {0x04000010u, 0x05000010u, 0xFFFFFFFFu, 0x07000000u}) {
    EXPECT_FALSE(QvSetUIColor(5, refused)) << std::hex << refused;
    EXPECT_EQ(QvGetUIColor(5), 0x123456u);
  }
  EXPECT_TRUE(QvSetUIColor(5, 0x03000001));  // bit 26 clear: stored as it stands
  EXPECT_EQ(QvGetUIColor(5), 0x03000001u);
  for (QVUICOLOR index : {-5, 31, 99, 153, 10000}) EXPECT_FALSE(QvSetUIColor(index, 0)) << index;
  // Resetting the tables brings back the defaults and drops the overrides.
  QvResetUIColorObjects(1);
  EXPECT_EQ(QvGetUIColor(5), 0xFFFFFFu);
  EXPECT_EQ(QvGetUIColor(150), 0x74AC26u);
  QvResetUIColorObjects(7);  // no such step
  EXPECT_EQ(QvGetUIColor(150), 0x74AC26u);
}

TEST_F(UiColours, BlendAndSystemColourCodes) {
  // An own colour stored as a system colour: that colour, or its override.
  EXPECT_TRUE(QvSetUIColor(150, 0x04000010));
  EXPECT_EQ(QvGetUIColor(150), 0xA0A0A0u);
  EXPECT_TRUE(QvSetUIColor(16, 0x111111));
  EXPECT_EQ(QvGetUIColor(150), 0x111111u);

  // Colour 20 (A, low byte) over colour 15 (B, second byte) at alpha 128.
  EXPECT_TRUE(QvSetUIColor(20, 0x0000FF));
  EXPECT_TRUE(QvSetUIColor(15, 0xFF0000));
  EXPECT_EQ(QvSysColorsAlphaBlend(0x04800F14), 0x7F0080u);
  EXPECT_TRUE(QvSetUIColor(151, 0x04800F14));
  EXPECT_EQ(QvGetUIColor(151), 0x7F0080u);
  EXPECT_EQ(QvGetUIColorAbsolute(151), 0x7F0080u);
  EXPECT_EQ(QvGetUIColor(0x04800F14), 0x7F0080u);           // a blend code as an index
  EXPECT_EQ(QvGetUIColor(0x04800F96), 0xFFFFFFFFu);         // ... whose colours must be below 100
  EXPECT_EQ(QvSysColorsAlphaBlend(0x04000F14), 0x0000FFu);  // alpha 0: A
  EXPECT_EQ(QvSysColorsAlphaBlend(0x04FF0F14), 0x0000FFu);  // alpha 255: A, rounded
  EXPECT_EQ(QvSysColorsAlphaBlend(0x04010F14), 0xFE0001u);  // alpha 1: B, a step toward A
  // The default of a coded colour is decoded too.
  EXPECT_TRUE(QvSetUIColor(152, 0x04000014));
  EXPECT_EQ(QvGetUIColor(152), 0x0000FFu);
  EXPECT_EQ(QvGetUIColor(-152), 0xA2008Fu);
}

TEST_F(UiColours, ChainsOfBlendsEndInsteadOfRecursingWithoutEnd) {
  // A colour that blends itself, and two that blend each other.
  EXPECT_TRUE(QvSetUIColor(150, 0x04809696));
  EXPECT_EQ(QvGetUIColor(150), 0xF000F0u);
  EXPECT_TRUE(QvSetUIColor(140, 0x04008D8D));  // 141 (alpha 0)
  EXPECT_TRUE(QvSetUIColor(141, 0x04408C8C));  // 140
  EXPECT_EQ(QvGetUIColor(140), 0xF000F0u);
  EXPECT_EQ(QvGetUIBrush(140) != nullptr, true);  // and what uses them still works
  // Ten blends in a row are resolved; an eleventh is one too many.
  for (int i = 100; i < 110; ++i) EXPECT_TRUE(QvSetUIColor(i, 0x04000000u | COLORREF(i + 1)));
  EXPECT_EQ(QvGetUIColor(100), 0x808000u);  // the default of 110
  EXPECT_TRUE(QvSetUIColor(110, 0x0400006F));
  EXPECT_EQ(QvGetUIColor(100), 0xF000F0u);
  EXPECT_EQ(QvGetUIColor(101), 0xFFFF00u);  // ten from 101 reach 111
}

TEST_F(UiColours, GreyLiftMovesGreysOutOfTheMiddleBand) {
  struct Case {
    COLORREF system, lifted;
  } cases[] = {
      {0x6F6666, 0x645B5B},  // saturation 10, lightness 100: rebuilt at lightness 90
      {0x908686, 0xA49B9B},  // lightness 130: at 150
      {0xA49C9C, 0xA49C9C},  // lightness 150: outside the band, unchanged
      {0x8A7575, 0x8A7575},  // saturation 20: unchanged
      {0x808080, 0x5F5F5F},  // a pure grey of lightness 120: down to 90
  };
  for (const Case& c : cases) {
    setSysColor(16, c.system);
    EXPECT_TRUE(QvSetUIColor(150, 0x05000010));
    EXPECT_EQ(QvGetUIColor(150), c.lifted) << std::hex << c.system;
  }
  // The override of the system colour is lifted when one is set.
  EXPECT_TRUE(QvSetUIColor(16, 0x6F6666));
  setSysColor(16, 0);
  EXPECT_EQ(QvGetUIColor(150), 0x645B5Bu);
  // At 8 bits a pixel or fewer the colour stays as it is.
  const int depth = 8;
  platform::setMonitorDepths(&depth, 1);
  EXPECT_EQ(QvGetUIColorAbsolute(150), 0x6F6666u);
  // A system index past the table lifts the system's answer for it.
  EXPECT_TRUE(QvSetUIColor(151, 0x05FFFFFF));
  EXPECT_EQ(QvGetUIColorAbsolute(151), 0u);
}

TEST_F(UiColours, OwnColoursShowAsTheScreensNearestColour) {
  EXPECT_TRUE(QvSetUIColor(150, 0xC8D8C0));
  EXPECT_TRUE(QvSetUIColor(5, 0xC8D8C0));
  const int depth = 8;
  platform::setMonitorDepths(&depth, 1);
  EXPECT_EQ(QvGetUIColor(150), 0xC0DCC0u);          // one of the screen's 20 colours
  EXPECT_EQ(QvGetUIColorAbsolute(150), 0xC8D8C0u);  // as stored
  EXPECT_EQ(QvGetUIColor(5), 0xC8D8C0u);            // system colours are not mapped
  EXPECT_FALSE(QvIsHighColorDisplay());
  const int high = 24;
  platform::setMonitorDepths(&high, 1);
  EXPECT_TRUE(QvIsHighColorDisplay());
  EXPECT_FALSE(QvIsHighContrastMode());
  HIGHCONTRASTW contrast = {sizeof contrast, HCF_HIGHCONTRASTON, nullptr};
  SystemParametersInfoW(SPI_SETHIGHCONTRAST, sizeof contrast, &contrast, 0);
  EXPECT_TRUE(QvIsHighContrastMode());
}

TEST(UiHsl, IntegerHslOnTheScaleOf240) {
  struct Case {
    COLORREF rgb;
    DWORD hsl;
  } cases[] = {
      {0x0000FF, 0x78F000},                                              // red: hue 0, saturation 240, lightness 120
      {0x00FF00, 0x78F050},                                              // green: hue 80
      {0xFF0000, 0x78F0A0},                                              // blue: hue 160
      {0xFFFFFF, 0xEF00A0},                                              // white: lightness 239, the hue of a grey 160
      {0x000000, 0x0000A0}, {0x5C5C5C, 0x5600A0}, {0x6F6666, 0x640AA0},  // saturation 10, lightness 100
  };
  for (const Case& c : cases) EXPECT_EQ(QvRGBtoHSL(c.rgb), c.hsl) << std::hex << c.rgb;
  EXPECT_EQ(QvHSLtoRGB(0xEF00A0), 0xFDFDFDu);  // white comes back as 253 in every channel
  EXPECT_EQ(QvHSLtoRGB(0x78F000), 0x0000FFu);  // pure red
  EXPECT_EQ(QvHSLtoRGB(0x78F050), 0x00FF00u);
  EXPECT_EQ(QvHSLtoRGB(0x78F0A0), 0xFF0000u);
  EXPECT_EQ(QvHSLtoRGB(0x000000), 0u);
  EXPECT_EQ(QvHSLtoRGB(0x5A0AA0), 0x645B5Bu);
  // Components beyond the scale still give a colour.
  EXPECT_EQ(QvHSLtoRGB(0xFFFFFF) & 0xFF000000u, 0u);
}

TEST_F(UiColours, WithoutAHostKernelTheLibraryAnswersFromItsOwnTables) {
  // The test program exports no "QvApp_GetAppKernel": the binder says so, and the first
  // colour request ends the delegation for good.
  FARPROC slot = reinterpret_cast<FARPROC>(1);
  const qvui::Binding binding = {&slot, "QvGetUIColor"};
  EXPECT_EQ(qvui::bindAppKernel(&binding, 1), E_NOTIMPL);
  EXPECT_TRUE(QvSetUIColor(5, 0x123456));
  g_qvKernelFlags = QV_KERNELFLAG_APPCOLOURS | 0x1;
  EXPECT_EQ(QvGetUIColor(5), 0x123456u);
  EXPECT_EQ(g_qvKernelFlags, 0x1u);
  EXPECT_EQ(QvGetUIColorAbsolute(152), 0xA2008Fu);
}
