// The UI fonts by identifier.
#include "kernel/ui_fonts.h"

#include <cstring>

#include "kernel/ui_internal.h"
#include "platform/codepage.h"
#include "platform/gdi_dc.h"
#include "platform/gdi_text.h"
#include "platform/muldiv.h"
#include "platform/system_info.h"
#include "platform/system_parameters.h"
#include "platform/window.h"

namespace {

// Hands out fonts by identifier, building each cached one on first use and keeping it with its
// measured size. QvGetUIFont looks up the slot, describe fills a LOGFONTW from system metrics and
// fixed choices, and common sets the smoothing for most of them. Stock identifiers take another
// path: each request makes a new font that the caller owns. QvGetUIFontSize measures through
// QvGetUIFont and remembers the result, while QvDlgInitFont shares one font among dialogs. The
// slots are plain globals without a lock, and freeCachedFonts empties most of them so that a later
// request builds the font again.
struct CachedFont {
  INT32 id;
  bool hasSize;
  HFONT font;
  SIZE size;
};

// Every identifier here needs a branch in describe, because QvGetUIFont creates the font without
// checking describe's answer. Entries with hasSize false get a null pointer from QvGetUIFontSize.
CachedFont g_fonts[] = {
    {100, true, nullptr, {}},  {102, true, nullptr, {}},  {104, true, nullptr, {}},  {106, true, nullptr, {}},
    {108, true, nullptr, {}},  {110, true, nullptr, {}},  {112, true, nullptr, {}},  {120, true, nullptr, {}},
    {129, true, nullptr, {}},  {130, true, nullptr, {}},  {134, true, nullptr, {}},  {140, true, nullptr, {}},
    {141, true, nullptr, {}},  {142, true, nullptr, {}},  {143, true, nullptr, {}},  {144, true, nullptr, {}},
    {145, true, nullptr, {}},  {146, true, nullptr, {}},  {147, true, nullptr, {}},  {160, false, nullptr, {}},
    {161, false, nullptr, {}}, {162, false, nullptr, {}}, {163, false, nullptr, {}}, {165, false, nullptr, {}},
};
// Indexed directly by identifiers 0 to 17. Those that are not stock fonts, such as 3, get the size
// of the default GUI font, which QvGetUIFont returns for them.
SIZE g_stockSizes[18] = {};
HFONT g_dialogFont = nullptr;  // QvDlgInitFont's copy of the default GUI font

CachedFont* cached(INT32 id) {
  for (CachedFont& f : g_fonts)
    if (f.id == id) return &f;
  return nullptr;
}

// These are the system's stock font numbers; 15 is left out because it is the stock palette.
bool isStockCopy(INT32 id) { return (id >= 10 && id <= 14) || id == 16 || id == 17; }

HFONT stock(int which) { return reinterpret_cast<HFONT>(GetStockObject(which)); }

// Windows XP (NT 5.1) or later.
bool fromXP() {
  OSVERSIONINFOW v = {};
  v.dwOSVersionInfoSize = sizeof v;
  if (!GetVersionExW(&v) || v.dwPlatformId != VER_PLATFORM_WIN32_NT) return false;
  return v.dwMajorVersion > 5 || (v.dwMajorVersion == 5 && v.dwMinorVersion >= 1);
}

void setFace(LOGFONTW& f, const WCHAR* face) {
  std::memset(f.lfFaceName, 0, sizeof f.lfFaceName);
  // Copies at most 31 characters; the cleared array supplies the terminator, so a longer name is
  // cut short.
  for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i) f.lfFaceName[i] = face[i];
}

// The precision and quality every UI font takes.
void common(LOGFONTW& f) {
  if (!fromXP()) {
    f.lfOutPrecision = OUT_TT_PRECIS;
    f.lfQuality = PROOF_QUALITY;
    return;
  }
  BOOL smoothing = FALSE;
  UINT type = 0;
  // If either query fails, its variable keeps the initial value and the quality falls back to
  // PROOF_QUALITY.
  SystemParametersInfoW(SPI_GETFONTSMOOTHING, 0, &smoothing, 0);
  SystemParametersInfoW(SPI_GETFONTSMOOTHINGTYPE, 0, &type, 0);
  f.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  f.lfQuality = smoothing && type == FE_FONTSMOOTHINGCLEARTYPE ? CLEARTYPE_QUALITY : PROOF_QUALITY;
}

// Screen facts: pixels per inch, and the character height of a stock font.
int pixelsPerInch() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

LONG characterHeight(int stockFont) {
  HDC screen = GetDC(nullptr);
  if (!screen) return 0;
  HGDIOBJ old = SelectObject(screen, GetStockObject(stockFont));
  TEXTMETRICW m = {};
  GetTextMetricsW(screen, &m);
  if (old) SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  // Without the internal leading this is the character height, which a negative lfHeight asks for;
  // a positive one would mean the cell height.
  return m.tmHeight - m.tmInternalLeading;
}

// The lfHeight of a size in points, and of a character height less some points.
LONG points(int size) { return -MulDiv(size, pixelsPerInch(), 72); }
// Goes through whole points, rounding twice: height 11 at 96 pixels per inch is 8 points, one less
// is 7, and that gives an lfHeight of -9.
LONG pointsBelow(LONG height, int less) { return points(MulDiv(height, 72, pixelsPerInch()) - less); }

// A font by name in the screen's character set.
LOGFONTW named(const WCHAR* face, LONG height, LONG weight, BYTE pitchAndFamily) {
  LOGFONTW f = {};
  f.lfHeight = height;
  f.lfWeight = weight;
  f.lfCharSet = BYTE(QvGetUIFontCharset());
  f.lfPitchAndFamily = pitchAndFamily;
  setFace(f, face);
  common(f);
  return f;
}

const WCHAR* defaultFace() { return fromXP() ? u"MS Shell Dlg 2" : u"MS Shell Dlg"; }

LOGFONTW record(HGDIOBJ font) {
  LOGFONTW f = {};
  GetObjectW(font, sizeof f, &f);
  return f;
}

// The record of a font the cache makes; false for an identifier it does not make.
bool describe(INT32 id, LOGFONTW* out) {
  const LONG gui = characterHeight(DEFAULT_GUI_FONT), fixed = characterHeight(ANSI_FIXED_FONT);
  LOGFONTW& f = *out;
  switch (id) {
    case 100:
    case 104:
    case 160:
    case 161:
    case 162:
    case 163:
    case 165:
      f = named(defaultFace(), -gui, id == 104 || id == 162 || id == 163 ? FW_BOLD : FW_NORMAL,
                VARIABLE_PITCH | FF_SWISS);
      // Angles are in tenths of a degree: even identifiers such as 160 turn 90 degrees
      // counter-clockwise, odd ones such as 161 turn 270. Both fields get the same value, as GDI's
      // compatible graphics mode expects.
      if (id >= 160 && id <= 163) f.lfEscapement = f.lfOrientation = (id % 2) ? 2700 : 900;
      f.lfUnderline = id == 165;
      return true;
    case 102:
    case 120:
      f = named(u"Courier New", pointsBelow(fixed, id == 102 ? 1 : 2), FW_NORMAL, FIXED_PITCH | FF_MODERN);
      return true;
    case 106:
    case 108:
      // Starts from the stock record, so the face and character set are the stock font's, and
      // skips common, so ClearType is not requested.
      f = record(GetStockObject(DEFAULT_GUI_FONT));
      f.lfHeight = -gui;
      f.lfWeight = id == 108 ? FW_BOLD : FW_NORMAL;
      f.lfItalic = TRUE;
      f.lfOutPrecision = OUT_DEFAULT_PRECIS;
      f.lfQuality = PROOF_QUALITY;
      return true;
    case 110:
    case 112:
      f = named(defaultFace(), pointsBelow(gui, 1), id == 112 ? FW_BOLD : FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
      return true;
    case 129:
      f = named(defaultFace(), points(16), FW_MEDIUM, VARIABLE_PITCH);
      return true;
    case 130:
      f = named(defaultFace(), points(12), FW_MEDIUM, VARIABLE_PITCH | FF_SWISS);
      return true;
    case 134:
      f = named(defaultFace(), points(12), FW_BOLD, VARIABLE_PITCH);
      return true;
    case 147:
      f = named(u"Consolas", points(10), FW_MEDIUM, VARIABLE_PITCH);
      return true;
  }
  if (id >= 140 && id <= 144) {
    NONCLIENTMETRICSW m = {};
    m.cbSize = sizeof m;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof m, &m, 0);
    const LOGFONTW fonts[5] = {m.lfCaptionFont, m.lfSmCaptionFont, m.lfMenuFont, m.lfStatusFont, m.lfMessageFont};
    // The array order is the identifier order, 140 being the caption font and 144 the message
    // font.
    f = fonts[id - 140];
    common(f);
    return true;
  }
  if (id == 145 || id == 146) {
    SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof f, &f, 0);
    if (id == 146) {
      // Width 0 lets GDI pick a width to suit the new weight, which is a step bolder than the icon
      // title font: 400 becomes 700, and 700 becomes 800.
      f.lfWidth = 0;
      f.lfWeight = f.lfWeight >= FW_BOLD ? FW_EXTRABOLD : FW_BOLD;
    }
    common(f);
    return true;
  }
  return false;
}

}  // namespace

HFONT QvGetUIFont(INT32 id) {
  if (isStockCopy(id)) {
    LOGFONTW f = record(GetStockObject(id));
    common(f);
    // A new font at each call, which the caller must delete; only when creation fails is it the
    // shared stock font.
    HFONT copy = CreateFontIndirectW(&f);
    return copy ? copy : stock(DEFAULT_GUI_FONT);
  }
  CachedFont* slot = cached(id);
  if (!slot) return stock(DEFAULT_GUI_FONT);
  if (!slot->font) {
    LOGFONTW f;
    describe(id, &f);
    slot->font = CreateFontIndirectW(&f);
    // The fallback is stored too, so a failed creation is not tried again until the slot is
    // emptied.
    if (!slot->font) slot->font = stock(id == 102 || id == 120 ? ANSI_FIXED_FONT : DEFAULT_GUI_FONT);
  }
  return slot->font;
}

SIZE* QvGetUIFontSize(INT32 id) {
  SIZE* size = nullptr;
  if (id >= 0 && id < 18) {
    size = &g_stockSizes[id];
  } else if (CachedFont* slot = cached(id)) {
    if (slot->hasSize) size = &slot->size;
  }
  if (!size) return nullptr;
  // A height of 0 means not measured yet, so a failed measurement is repeated at the next call.
  // The pointer returned leads into static storage and stays valid after the fonts are freed.
  if (size->cy == 0) {
    HFONT font = QvGetUIFont(id);
    QvGetFontSize(font, size);
    if (isStockCopy(id)) DeleteObject(reinterpret_cast<HGDIOBJ>(font));  // a copy of its own (stock ones stay)
  }
  return size;
}

INT32 QvGetUIFontCharset() {
  HDC screen = GetDC(nullptr);
  if (!screen) return DEFAULT_CHARSET;
  // A freshly obtained screen DC has its default font selected, so this is the character set of
  // that font.
  const int charset = GetTextCharset(screen);
  ReleaseDC(nullptr, screen);
  return charset;
}

BOOL QvGetFontSize(HFONT font, SIZE* size) { return QvGetTextExtent(font, u"0", 1, size); }

BOOL QvGetTextExtent(HFONT font, const WCHAR* text, INT32 length, SIZE* size) {
  // A null or deleted font handle fails the type test here, before size is touched.
  if (!text || !size || GetObjectType(reinterpret_cast<HGDIOBJ>(font)) != OBJ_FONT) return FALSE;
  // A length of zero or less means the text is null-terminated and is measured whole.
  if (length <= 0) {
    length = 0;
    while (text[length]) ++length;
  }
  HDC screen = GetDC(nullptr);
  if (!screen) return FALSE;
  HGDIOBJ old = SelectObject(screen, reinterpret_cast<HGDIOBJ>(font));
  BOOL measured = FALSE;
  if (old) {
    measured = GetTextExtentPoint32W(screen, text, length, size);
    SelectObject(screen, old);
  }
  ReleaseDC(nullptr, screen);
  return measured;
}

BOOL QvDlgInitFont(HWND dialog, HFONT font) {
  // On systems with ANSI code page 1252 the dialog keeps its own fonts and the answer is FALSE.
  if (GetACP() == 1252 || !IsWindow(dialog)) return FALSE;
  if (!font) {
    // One copy serves every dialog, instead of a new font at each call that nothing
    // would delete.
    if (!g_dialogFont) g_dialogFont = QvGetUIFont(17);
    font = g_dialogFont;
  }
  // Reaches nested children as well as direct ones. WM_SETFONT does not pass ownership, so the
  // font must outlive the controls that use it.
  EnumChildWindows(
      dialog,
      [](HWND child, LPARAM data) -> BOOL {
        SendMessageW(child, WM_SETFONT, WPARAM(data), TRUE);
        return TRUE;
      },
      LPARAM(font));
  return TRUE;
}

namespace qvui {
void freeCachedFonts() {
  for (CachedFont& f : g_fonts) {
    // These handles survive the call and stay in their slots, so later requests return the same
    // font.
    const bool kept = f.id == 106 || f.id == 108 || (f.id >= 160 && f.id <= 165);
    if (kept || !f.font) continue;
    DeleteObject(reinterpret_cast<HGDIOBJ>(f.font));
    f.font = nullptr;
  }
  if (g_dialogFont) DeleteObject(reinterpret_cast<HGDIOBJ>(g_dialogFont));
  // Cleared so that the next QvDlgInitFont without a font makes a new copy instead of sending a
  // deleted handle.
  g_dialogFont = nullptr;
}
}  // namespace qvui
