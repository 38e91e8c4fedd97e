// BSTR texts over the C heap: the byte count sits just before the text.
#include "platform/bstr.h"

#include <cstdlib>
#include <cstring>

BSTR SysAllocStringLen(const WCHAR* text, UINT length) {
  // Keeps the prefix, the text and the terminator together within a 32-bit byte count.
  if (length > (0xFFFFFFFFu - sizeof(DWORD) - sizeof(WCHAR)) / sizeof(WCHAR)) return nullptr;
  const size_t bytes = size_t(length) * sizeof(WCHAR);
  // The zeroed block supplies the terminator, and the blank text when text is null.
  char* block = static_cast<char*>(calloc(1, sizeof(DWORD) + bytes + sizeof(WCHAR)));
  if (!block) return nullptr;
  const DWORD count = DWORD(bytes);
  // The count leaves out prefix and terminator: 3 characters store 6 in a block of 12 bytes.
  std::memcpy(block, &count, sizeof count);
  BSTR out = reinterpret_cast<BSTR>(block + sizeof(DWORD));
  if (text) std::memcpy(out, text, bytes);
  return out;
}

BSTR SysAllocString(const WCHAR* text) {
  if (!text) return nullptr;
  UINT n = 0;
  while (text[n]) ++n;
  return SysAllocStringLen(text, n);
}

void SysFreeString(BSTR text) {
  // The allocation begins at the prefix, so free needs that address.
  if (text) free(reinterpret_cast<char*>(text) - sizeof(DWORD));
}

UINT SysStringLen(BSTR text) {
  if (!text) return 0;
  DWORD count;
  std::memcpy(&count, reinterpret_cast<char*>(text) - sizeof(DWORD), sizeof count);
  return count / sizeof(WCHAR);
}
