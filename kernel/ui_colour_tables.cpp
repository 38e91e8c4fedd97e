// The UI colour scheme's data: the own colours' defaults, the built-in patterns and the
// INI keys of the system colours.
#include "kernel/ui_internal.h"

namespace qvui {

// The own colours' defaults, by index.
#define QV_OWN_COLOUR_DEFAULTS                                                                                \
  0x640000, 0x640000, 0xFFFFFF, 0xF00000, 0xC0C0C0, 0x000000, 0x008000, 0x808000, 0x0000FF,     /* 100-108 */ \
      0xFF0000, 0x808000, 0xFFFF00, 0x5C5C5C, 0x0000FF, 0xFF0000, 0xFF8000, 0xFFFFFF, 0xC0C0C0, /* 109-117 */ \
      0x0000FF, 0xFFFFFF, 0x00F4F9, 0xFFFFFF, 0xC0C0C0, 0xFFFFFF, 0x000000, 0xFFAE00, 0x74D826, /* 118-126 */ \
      0x1896FF, 0xFF00BB, 0x808000, 0x578EDB, 0x659E54, 0x808000, 0x008000, 0x7D5F38, 0x7D5F38, /* 127-135 */ \
      0xDB57BD, 0x5757DB, 0x800000, 0x00F4F9, 0xFF6121, 0xB5D2FD, 0x720092, 0xFFFFFF, 0xE6E6E6, /* 136-144 */ \
      0xFF6121, 0x0000FF, 0xC00000, 0xE6E6E6, 0x000064, 0x74AC26, 0x2450FF, 0xA2008F,           /* 145-152 */

// Holds the colour scheme's tables as plain data: fixed defaults beside the live values that start
// out equal to them, the override slots, the fill patterns and the key names. The default list is
// a macro expanded into both this constant table and g_own, so one edit changes both and they
// cannot drift apart. Position 0 holds colour 100 and position 52 colour 152, so a new value
// belongs at the end unless the numbering is to move. Values are COLORREFs with red in the low
// byte: 0x0000FF is red and 0xFF0000 is blue.
const COLORREF kOwnDefaults[kOwnColours] = {QV_OWN_COLOUR_DEFAULTS};

// The live tables start as start-up leaves them: the defaults, and no overrides.
COLORREF g_own[kOwnColours] = {QV_OWN_COLOUR_DEFAULTS};
// The marker is written out for each of the 31 slots, 0 to 30, because C++ fills omitted elements
// with zero, and zero is a real colour, black. Raising kSystemColours therefore means adding
// entries here too.
COLORREF g_overrides[kSystemColours] = {
    kNoOverride, kNoOverride, kNoOverride, kNoOverride, kNoOverride, kNoOverride, kNoOverride, kNoOverride,
    kNoOverride, kNoOverride, kNoOverride, kNoOverride, kNoOverride, kNoOverride, kNoOverride, kNoOverride,
    kNoOverride, kNoOverride, kNoOverride, kNoOverride, kNoOverride, kNoOverride, kNoOverride, kNoOverride,
    kNoOverride, kNoOverride, kNoOverride, kNoOverride, kNoOverride, kNoOverride, kNoOverride,
};

// A pattern's number is its position plus 10001, so 10016 is at position 15. Inserting or removing
// a row in the middle would shift the numbers of those after it.
const BYTE kPatternRows[16][8] = {
    {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55},  // 10001
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // 10002
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // 10003
    {0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00},  // 10004
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},  // 10005
    {0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0x00},  // 10006
    {0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00},  // 10007
    {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00},  // 10008
    {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA},  // 10009
    {0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC},  // 10010
    {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE},  // 10011
    {0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88},  // 10012
    {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0},  // 10013
    {0xCC, 0xCC, 0x33, 0x33, 0xCC, 0xCC, 0x33, 0x33},  // 10014
    {0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F},  // 10015
    {0xF8, 0x7C, 0x3E, 0x1F, 0x8F, 0xC7, 0xE3, 0xF1},  // 10016
};

// Each key carries its system colour index because position and index part ways near the end:
// there is no entry for 25, so position 25 holds index 26 and the last, position 29, holds 30.
// Code that needs the colour must take the stored index, not the position.
const IniKey kIniKeys[30] = {
    {0, u"COLOR_SCROLLBAR"},
    {1, u"COLOR_BACKGROUND"},
    {2, u"COLOR_ACTIVECAPTION"},
    {3, u"COLOR_INACTIVECAPTION"},
    {4, u"COLOR_MENU"},
    {5, u"COLOR_WINDOW"},
    {6, u"COLOR_WINDOWFRAME"},
    {7, u"COLOR_MENUTEXT"},
    {8, u"COLOR_WINDOWTEXT"},
    {9, u"COLOR_CAPTIONTEXT"},
    {10, u"COLOR_ACTIVEBORDER"},
    {11, u"COLOR_INACTIVEBORDER"},
    {12, u"COLOR_APPWORKSPACE"},
    {13, u"COLOR_HIGHLIGHT"},
    {14, u"COLOR_HIGHLIGHTTEXT"},
    {15, u"COLOR_BTNFACE"},
    {16, u"COLOR_BTNSHADOW"},
    {17, u"COLOR_GRAYTEXT"},
    {18, u"COLOR_BTNTEXT"},
    {19, u"COLOR_INACTIVECAPTIONTEXT"},
    {20, u"COLOR_BTNHIGHLIGHT"},
    {21, u"COLOR_3DDKSHADOW"},
    {22, u"COLOR_3DLIGHT"},
    {23, u"COLOR_INFOTEXT"},
    {24, u"COLOR_INFOBK"},
    {26, u"COLOR_HOTLIGHT"},
    {27, u"COLOR_GRADIENTACTIVECAPTION"},
    {28, u"COLOR_GRADIENTINACTIVECAPTION"},
    {29, u"COLOR_MENUHILIGHT"},
    {30, u"COLOR_MENUBAR"},
};

}  // namespace qvui
