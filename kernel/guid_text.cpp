// GUIDs as text without braces, in lower-case hexadecimal.
#include <cstring>

#include "kernel/printf.h"
#include "kernel/registration.h"
#include "kernel/strings.h"

namespace {

// 32 digits, 4 dashes and the terminator.
const UINT kGuidChars = 37;  // with the terminator

// The -1 also covers the terminating zero, which is what stops field at the end of the text.
int hexDigit(WCHAR c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// One field of at most `digits` hex digits (at least one), after white space.
bool field(const WCHAR*& p, int digits, DWORD* value) {
  while (QvIsSpaceW(*p)) ++p;
  DWORD v = 0;
  int n = 0;
  // Each digit shifts the value up by four bits: "1f" gives 1, then 1 * 16 + 15 = 31. Eight digits
  // just fill the DWORD.
  for (; n < digits && hexDigit(*p) >= 0; ++n, ++p) v = v << 4 | DWORD(hexDigit(*p));
  *value = v;
  return n > 0;
}

// Moves past the character only when it is a dash.
bool dash(const WCHAR*& p) { return *p == u'-' ? (++p, true) : false; }

}  // namespace

HRESULT QvGuidToString(REFGUID guid, WCHAR* text, UINT capacity) {
  if (!text) return E_INVALIDARG;
  const auto* b = guid.Data4;
  WCHAR whole[kGuidChars];
  UINT length = 0;
  QvCchPrintF(whole, kGuidChars, &length, u"%08x-%04x-%04x-%04x-%02x%02x%02x%02x%02x%02x", guid.Data1, guid.Data2,
              guid.Data3, (b[0] << 8) | b[1], b[2], b[3], b[4], b[5], b[6], b[7]);
  if (!capacity) return QV_E_BUFFERTOOSMALL;
  // A short buffer gets the beginning of the text: capacity 10 keeps 9 characters and the
  // terminator.
  const UINT n = length < capacity ? length : capacity - 1;
  std::memcpy(text, whole, n * sizeof(WCHAR));
  text[n] = 0;
  return n == length ? S_OK : QV_E_BUFFERTOOSMALL;
}

HRESULT QvGuidFromString(const WCHAR* text, GUID* guid) {
  if (!text || !guid) return E_INVALIDARG;
  DWORD v[11];
  const WCHAR* p = text;
  if (!field(p, 8, &v[0]) || !dash(p) || !field(p, 4, &v[1]) || !dash(p) || !field(p, 4, &v[2]) || !dash(p) ||
      !field(p, 4, &v[3]) || !dash(p))
    return E_FAIL;
  // The last six bytes follow each other without dashes, two digits each.
  for (int i = 4; i < 10; ++i)
    if (!field(p, 2, &v[i])) return E_FAIL;
  // Filled only after every field has parsed, so a failure leaves the caller's *guid untouched.
  GUID g;
  g.Data1 = v[0];
  g.Data2 = WORD(v[1]);
  g.Data3 = WORD(v[2]);
  // The fourth group is one number with its high byte first: 0x1234 is stored as 0x12, 0x34.
  g.Data4[0] = BYTE(v[3] >> 8);
  g.Data4[1] = BYTE(v[3]);
  for (int i = 4; i < 10; ++i) g.Data4[i - 2] = BYTE(v[i]);
  *guid = g;
  return S_OK;
}
