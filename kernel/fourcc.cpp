/*
 * Spells a four-byte code as text, lowest byte first, with dots for unprintable bytes.
 */
#include "kernel/text.h"

void QvFourCCToString(DWORD code, WCHAR* text) {
  if (!text) return;
  for (int i = 0; i < 4; ++i) {
    BYTE b = (BYTE)(code >> (8 * i));
    text[i] = (b >= 0x20 && b <= 0x7E) ? (WCHAR)b : u'.';
  }
  text[4] = 0;
}
