// Small in-place text utilities for names and menu texts.
#include <cstring>

#include "kernel/strings.h"
#include "kernel/text.h"

// Edits or copies short texts for use as names and menu items. Replacing and trimming work in
// place and answer the resulting length, with 0 for null, while the two copying functions write at
// most size characters including the terminator.
UINT QvStringReplaceChars(WCHAR* text, WCHAR from, WCHAR to) {
  if (!text) return 0;
  UINT n = 0;
  for (; text[n]; ++n)
    if (text[n] == from) text[n] = to;
  return n;
}

UINT QvStringReplaceCharsW(WCHAR* text, WCHAR from, WCHAR to) { return QvStringReplaceChars(text, from, to); }

UINT QvStripWhiteSpace(WCHAR* text) {
  if (!text) return 0;
  const WCHAR* start = QvStrSkipSpaceW(text);
  const WCHAR* end = QvStrTrimEndW(start);
  UINT length = (UINT)(end - start);
  // The two ranges overlap when leading white space is dropped, so memcpy would not do.
  std::memmove(text, start, length * sizeof(WCHAR));
  text[length] = 0;
  return length;
}

WCHAR* QvPrepareName(const WCHAR* source, WCHAR* dest, UINT size) {
  if (!source || !dest || size == 0) return nullptr;
  const WCHAR* start = QvStrSkipSpaceW(source);
  // Cut to size first and trimmed after, so a space left at the end by the cut goes too.
  size_t length = QvStrCopyNW(dest, start, size);
  while (length && QvIsSpaceW(dest[length - 1])) --length;
  dest[length] = 0;
  // Null reports a name that was all white space; dest holds an empty text then.
  return length ? dest : nullptr;
}

UINT QvFixNameForMenu(WCHAR* dest, const WCHAR* source, UINT size) {
  if (!dest || size == 0) return 0;
  UINT n = 0;
  for (const WCHAR* p = source; p && *p; ++p) {
    UINT needed = *p == u'&' ? 2 : 1;
    // A doubled '&' goes in whole or not at all. With size 4, "a&b" gives "a&&": the 'b' would
    // take the terminator's place.
    if (n + needed >= size) break;
    dest[n++] = *p;
    if (*p == u'&') dest[n++] = u'&';
  }
  dest[n] = 0;
  return n;
}
