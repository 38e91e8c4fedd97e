/*
 * Works out text metrics by arithmetic alone, from a small table of face proportions, without
 * loading a font. A face name found in the table is scaled by its proportions; any other name gets
 * a plain cell whose size comes straight from the LOGFONTW or from defaults. The remaining fields
 * are then filled in by shared code for both.
 */
#include "platform/font_metrics.h"

#include "platform/string_compare.h"

namespace platform {
namespace gdi {

namespace {

// A face's proportions in sixteenths of the character height: the internal leading that
// the cell adds above the character, the descent of the cell and the average width.
struct Face {
  const char16_t* name;
  bool fixedPitch;
  int leading, descent, width;
};

const Face kFaces[] = {
    {u"MS Shell Dlg 2", false, 3, 3, 7},       {u"MS Shell Dlg", false, 3, 3, 7}, {u"MS Sans Serif", false, 3, 3, 7},
    {u"Microsoft Sans Serif", false, 3, 3, 7}, {u"Tahoma", false, 3, 3, 7},       {u"Segoe UI", false, 4, 4, 7},
    {u"Courier New", true, 4, 4, 10},          {u"Courier", true, 4, 4, 10},      {u"Consolas", true, 3, 4, 9},
};

constexpr LONG kPlainAdvance = 8, kPlainCell = 16;

const Face* faceOf(const LOGFONTW& font) {
  for (const Face& f : kFaces)
    if (lstrcmpiW(font.lfFaceName, f.name) == 0) return &f;
  return nullptr;
}

LONG magnitude(LONG v) { return v < 0 ? -v : v; }

// A proportion of a height (at least 0), rounded.
LONG part(LONG v, int sixteenths) { return LONG(((long long)v * sixteenths + 8) / 16); }

}  // namespace

TEXTMETRICW fontMetrics(const LOGFONTW& font) {
  TEXTMETRICW m = {};
  const Face* face = faceOf(font);
  if (!face) {
    m.tmHeight = font.lfHeight ? magnitude(font.lfHeight) : kPlainCell;
    m.tmDescent = m.tmHeight / 4;
    m.tmAveCharWidth = font.lfWidth ? magnitude(font.lfWidth) : kPlainAdvance;
    m.tmMaxCharWidth = m.tmAveCharWidth;
  } else {
    // A negative lfHeight is the character height, to which the leading is added; a positive one
    // is the whole cell, which already contains it. Tahoma at -11 gets a leading of (33 + 8) / 16
    // = 2 and a cell of 13.
    if (font.lfHeight < 0) {
      const LONG character = magnitude(font.lfHeight);
      m.tmInternalLeading = part(character, face->leading);
      m.tmHeight = character + m.tmInternalLeading;
    } else {
      m.tmHeight = font.lfHeight ? font.lfHeight : kPlainCell;
      // The leading of the character height that gives this cell.
      m.tmInternalLeading =
          LONG(((long long)m.tmHeight * face->leading + (16 + face->leading) / 2) / (16 + face->leading));
    }
    // At lfHeight 13 Tahoma's leading is (39 + 9) / 19 = 2, which leaves 11, the same character
    // height that lfHeight -11 asks for.
    const LONG character = m.tmHeight - m.tmInternalLeading;
    m.tmDescent = part(m.tmHeight, face->descent);
    m.tmAveCharWidth = font.lfWidth ? magnitude(font.lfWidth) : part(character, face->width);
    // Tiny heights round to 0: a character height of 1 at 7 sixteenths gives (7 + 8) / 16 = 0.
    if (m.tmAveCharWidth < 1) m.tmAveCharWidth = 1;
    m.tmMaxCharWidth = face->fixedPitch ? m.tmAveCharWidth : 2 * m.tmAveCharWidth;
  }
  m.tmAscent = m.tmHeight - m.tmDescent;
  m.tmWeight = font.lfWeight ? font.lfWeight : FW_NORMAL;
  m.tmDigitizedAspectX = m.tmDigitizedAspectY = 96;
  m.tmFirstChar = 0x20;
  m.tmLastChar = 0xFFFC;
  m.tmDefaultChar = 0x1F;
  m.tmBreakChar = 0x20;
  m.tmItalic = font.lfItalic ? 1 : 0;
  m.tmUnderlined = font.lfUnderline ? 1 : 0;
  m.tmStruckOut = font.lfStrikeOut ? 1 : 0;
  // In the Windows API the TMPF_FIXED_PITCH bit means the opposite of its name: set, it marks a
  // variable pitch, so a fixed face leaves it clear.
  const bool fixed = face ? face->fixedPitch : (font.lfPitchAndFamily & 3) == FIXED_PITCH;
  m.tmPitchAndFamily =
      BYTE((font.lfPitchAndFamily & 0xF0) | (fixed ? 0 : TMPF_FIXED_PITCH) | (face ? TMPF_TRUETYPE | TMPF_VECTOR : 0));
  m.tmCharSet = font.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : font.lfCharSet;
  return m;
}

}  // namespace gdi
}  // namespace platform
