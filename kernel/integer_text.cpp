// Integers as decimal text.
#include <cstring>

#include "kernel/strings.h"
#include "kernel/text.h"

namespace {
constexpr UINT kUnboundedSize = 64;

// The decimal digits of magnitude, with a '-' first when negative; answers the length.
UINT buildDigits(ULONGLONG magnitude, bool negative, WCHAR* out) {
  UINT length = 0;
  if (negative) out[length++] = u'-';
  length += (UINT)QvStrDigitsW(magnitude, out + length);
  out[length] = 0;
  return length;
}

ULONGLONG magnitudeOf(LONGLONG v) { return v < 0 ? 0 - (ULONGLONG)v : (ULONGLONG)v; }

// Writes the digits into dest of `size` characters: grouped through QvFormatNumber, or
// copied (cut to the size when bounded). `cutAnswer` is what a cut copy answers: 0, or
// the length written.
UINT writeNumber(ULONGLONG magnitude, bool negative, WCHAR* dest, UINT size, bool bounded, BOOL group,
                 bool cutAnswersLength) {
  if (!dest) return 0;
  if (bounded && size < 2) {
    if (size == 1) dest[0] = 0;  // nothing fits but the terminator
    return 0;
  }
  WCHAR digits[24];
  UINT length = buildDigits(magnitude, negative, digits);
  if (magnitude == 0) {
    dest[0] = u'0';
    dest[1] = 0;
    return 1;
  }
  if (group) return QvFormatNumber(digits, dest, bounded ? size : kUnboundedSize);
  if (!bounded || length < size) {
    std::memcpy(dest, digits, (length + 1) * sizeof(WCHAR));
    return length;
  }
  std::memcpy(dest, digits, (size - 1) * sizeof(WCHAR));
  dest[size - 1] = 0;
  return cutAnswersLength ? size - 1 : 0;
}
}  // namespace

UINT QvLongToText(LONG value, WCHAR* dest, BOOL group) {
  return writeNumber(magnitudeOf(value), value < 0, dest, 0, false, group, false);
}
UINT QvLongToTextN(LONG value, WCHAR* dest, UINT size, BOOL group) {
  return writeNumber(magnitudeOf(value), value < 0, dest, size, true, group, false);
}
UINT QvLongLongToText(LONGLONG value, WCHAR* dest, BOOL group) {
  return writeNumber(magnitudeOf(value), value < 0, dest, 0, false, group, false);
}
UINT QvLongLongToTextN(LONGLONG value, WCHAR* dest, UINT size, BOOL group) {
  return writeNumber(magnitudeOf(value), value < 0, dest, size, true, group, false);
}
UINT QvDWordToText(DWORD value, WCHAR* dest, BOOL group) {
  return writeNumber(value, false, dest, 0, false, group, false);
}
UINT QvDWordToTextN(DWORD value, WCHAR* dest, UINT size, BOOL group) {
  return writeNumber(value, false, dest, size, true, group, false);
}
UINT QvDWordLongToText(ULONGLONG value, WCHAR* dest, BOOL group) {
  return writeNumber(value, false, dest, 0, false, group, false);
}
UINT QvDWordLongToTextN(ULONGLONG value, WCHAR* dest, UINT size, BOOL group) {
  return writeNumber(value, false, dest, size, true, group, true);
}
