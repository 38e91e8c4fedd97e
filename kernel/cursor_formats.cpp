/*
 * Tells three layouts of cursor data apart by their leading bytes: a container marked "gcur", a
 * resource image with its hotspot in front, and a cursor file with a directory. Each test checks
 * the length before it reads, and numbers are put together byte by byte, so the data may start at
 * an odd address.
 */
#include "kernel/cursor.h"

namespace {
WORD u16(const BYTE* p) { return (WORD)(p[0] | (p[1] << 8)); }
DWORD u32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | ((DWORD)p[3] << 24); }
LONG i32(const BYTE* p) { return (LONG)u32(p); }

// The fields of a BITMAPINFOHEADER that the tests read.
const size_t kHeaderBytes = 40, kWidth = 4, kHeight = 8, kSizeImage = 20;
}  // namespace

BOOL IsQvGroupCursorPtr(const BYTE* data, DWORD length) {
  return data && length >= 28 && data[0] == 'g' && data[1] == 'c' && data[2] == 'u' && data[3] == 'r';
}

BOOL IsLikelyCursorRESPtr(const BYTE* data, DWORD length) {
  if (!data || length < 4 + kHeaderBytes) return FALSE;
  const BYTE* header = data + 4;
  if (u32(header) != kHeaderBytes) return FALSE;
  if (u32(header + kSizeImage) >= length) return FALSE;
  // The hotspot must not exceed the size in the header.
  return (LONG)u16(data) <= i32(header + kWidth) && (LONG)u16(data + 2) <= i32(header + kHeight);
}

BOOL IsLikelyCursorFilePtr(const BYTE* data, DWORD length) {
  if (!data || length < 22) return FALSE;
  if (u16(data) != 0 || u16(data + 2) != 2 || u16(data + 4) >= length / 40) return FALSE;
  const BYTE* entry = data + 6;
  const DWORD bytes = u32(entry + 8), offset = u32(entry + 12);
  // The sum is made in 64 bits, since offset + bytes could wrap in 32 and seem to fit.
  if ((ULONGLONG)offset + bytes > length) return FALSE;
  // The image's header must hold the width it is compared with.
  if ((ULONGLONG)offset + kWidth + 4 > length) return FALSE;
  return (LONG)entry[0] == i32(data + offset + kWidth);
}
