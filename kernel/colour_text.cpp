// Colours as text and back.
#include "kernel/printf.h"
#include "kernel/strings.h"
#include "kernel/text.h"
#include "kernel/value_text.h"

namespace {
// Reads a colour from RGB(r,g,b), #rrggbb or a plain number, and writes one in like forms. The
// reading entry points go through QvTextToColorrefTokenEx, where readColour picks the form from
// the first characters and reports where it stopped. kNone travels up from the readers as the mark
// of failure and is exchanged there for the caller's default, so a text that yields 0xFFFFFFFF
// also gives the default.
const COLORREF kNone = 0xFFFFFFFFu;  // held for a text that is no colour

bool sameLetter(WCHAR c, char upper) { return c == upper || c == upper + ('a' - 'A'); }

int hexDigit(WCHAR c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// A run of decimal digits as a colour component: false without digits or above 255.
bool component(const WCHAR*& p, DWORD* value) {
  if (!QvIsDigitW(*p)) return false;
  DWORD v = 0;
  // Digits past the limit are still passed over but no longer added, so v cannot overflow: 99999
  // stops at 999 and is refused, with p after the last digit.
  for (; QvIsDigitW(*p); ++p)
    if (v <= 255) v = v * 10 + (*p - u'0');
  *value = v;
  return v <= 255;
}

// "RGB" seen; p after it.
COLORREF readRgb(const WCHAR* p, const WCHAR** end) {
  DWORD c[3];
  int found = 0;
  bool valid = true;
  p = QvStrSkipSpaceW(p);
  if (*p == u'(') {
    p = QvStrSkipSpaceW(p + 1);
    for (; found < 3; ++found) {
      if (found) {
        while (*p && *p != u',') ++p;  // the next component follows the next ','
        if (*p != u',') break;
        p = QvStrSkipSpaceW(p + 1);
      }
      if (!QvIsDigitW(*p)) break;
      // A component above 255 spoils the colour but not the scan, so RGB(1,2,300) still ends after
      // its ')'.
      if (!component(p, &c[found])) valid = false;
    }
  }
  p = QvStrSkipSpaceW(p);
  const bool closed = found == 3 && *p == u')';
  if (closed) ++p;
  *end = p;
  return closed && valid ? RGB(c[0], c[1], c[2]) : kNone;
}

COLORREF readColour(const WCHAR* text, const WCHAR** end) {
  const WCHAR* p = QvStrSkipSpaceW(text);
  // The tests stop at the first mismatch, so a short text is not read past its terminator.
  if (sameLetter(p[0], 'R') && sameLetter(p[1], 'G') && sameLetter(p[2], 'B')) return readRgb(p + 3, end);
  if (*p == u'#') {
    ++p;
    ULONGLONG v = 0;
    bool tooLarge = false;
    for (int digits = 0; digits < 64 && hexDigit(*p) >= 0; ++digits, ++p) {
      v = v * 16 + hexDigit(*p);
      if (v > 0xFFFFFF) tooLarge = true, v = 0x1000000;  // stays too large, never overflows
    }
    *end = p;
    // The text has red first while COLORREF has red in the low byte: #ff8000 becomes 0x000080FF.
    return tooLarge ? kNone : RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  }
  *end = p;
  const bool hex = p[0] == u'0' && sameLetter(p[1], 'X');
  return hex ? QvHexToDWordToken(p, nullptr) : QvTextToDWordToken(p, nullptr);
}
}  // namespace

COLORREF QvTextToColorrefTokenEx(const WCHAR* text, COLORREF def, const WCHAR** end) {
  if (end) *end = text;
  if (!text) return def;
  const WCHAR* stop = text;
  const COLORREF c = readColour(text, &stop);
  if (end) *end = stop;
  return c == kNone ? def : c;
}

COLORREF QvTextToColorrefToken(const WCHAR* text, const WCHAR** end) {
  return QvTextToColorrefTokenEx(text, QV_NOT_A_COLOR, end);
}

COLORREF QvTextToColorref(const WCHAR* text) { return QvTextToColorrefTokenEx(text, QV_NOT_A_COLOR, nullptr); }

HRESULT QvColorrefToTextEx(WCHAR* dest, UINT size, UINT* written, COLORREF colour, UINT style) {
  // A value with its top byte in use fits only the hexadecimal form; the other two would drop that
  // byte.
  if (colour > 0xFFFFFF) style = 2;
  const int red = colour & 0xFF, green = (colour >> 8) & 0xFF, blue = (colour >> 16) & 0xFF;
  if (style == 0) return QvCchPrintF(dest, size, written, u"RGB(%d,%d,%d)", red, green, blue);
  if (style == 1) return QvCchPrintF(dest, size, written, u"#%02x%02x%02x", red, green, blue);
  if (colour != 0) return QvCchPrintF(dest, size, written, u"%#010x", colour);
  // "%#010x" writes no "0x" for 0: the text is written as it is meant to read.
  if (written) *written = 0;
  if (!dest || size == 0) return size == 0 && dest ? QV_E_BUFFERTOOSMALL : E_INVALIDARG;
  const size_t n = QvStrCopyNW(dest, u"0x00000000", size);
  if (written) *written = static_cast<UINT>(n);
  // Ten characters and the terminator need a size of 11; a shorter copy is reported as cut.
  return n == 10 ? S_OK : QV_E_BUFFERTOOSMALL;
}

UINT QvColorrefToText(WCHAR* dest, UINT size, COLORREF colour, UINT style) {
  UINT written = 0;
  QvColorrefToTextEx(dest, size, &written, colour, style);
  return written;
}
