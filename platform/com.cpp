/*
 * Gives the interface identifiers their storage and writes a GUID as braced upper-case hexadecimal
 * text. StringFromGUID2 lays the fields out left to right through one cursor, which putHex moves
 * past the digits it has written.
 */
#include "platform/com.h"

const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_ISequentialStream = {0x0C733A30, 0x2A1C, 0x11CE, {0xAD, 0xE5, 0x00, 0xAA, 0x00, 0x44, 0x77, 0x3D}};
const IID IID_IStream = {0x0000000C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IInitializeSpy = {0x00000034, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace {
// Fills from the last place to the first, as the low four bits come off first: 0x2A1C with 4
// digits puts C, 1, A, 2 into places 3 to 0. Small values get leading zeros.
WCHAR* putHex(WCHAR* out, ULONGLONG value, int digits) {
  static const char kDigits[] = "0123456789ABCDEF";
  for (int i = digits - 1; i >= 0; --i) out[i] = WCHAR(kDigits[value & 15]), value >>= 4;
  return out + digits;
}
}  // namespace

int StringFromGUID2(REFGUID guid, LPOLESTR text, int capacity) {
  // 32 digits, 4 hyphens, 2 braces and the terminator.
  const int kChars = 39;
  if (!text || capacity < kChars) return 0;
  WCHAR* p = text;
  *p++ = u'{';
  p = putHex(p, guid.Data1, 8);
  *p++ = u'-';
  p = putHex(p, guid.Data2, 4);
  *p++ = u'-';
  p = putHex(p, guid.Data3, 4);
  *p++ = u'-';
  for (int i = 0; i < 8; ++i) {
    if (i == 2) *p++ = u'-';
    p = putHex(p, guid.Data4[i], 2);
  }
  *p++ = u'}';
  *p = 0;
  return kChars;
}
