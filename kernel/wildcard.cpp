// The library's wildcard match of file names. It never backtracks: a star skips up to
// the first dot or the first character that follows the star in the pattern, so that
// "*.wav" matches "take1.wav" but not "a.b.wav". Callers rely on this exact behaviour.
#include "kernel/paths.h"

BOOL QvIsMatchWildCard(const WCHAR* pattern, const WCHAR* name) {
  if (!pattern || !name) return FALSE;
  if (pattern[0] == u'*' && !pattern[1]) return TRUE;
  for (;;) {
    if (!*name) {
      // The name is used up: the rest of the pattern may be nothing, a star or one dot.
      return !*pattern || *pattern == u'*' || (pattern[0] == u'.' && !pattern[1]) ? TRUE : FALSE;
    }
    if (!*pattern) {
      // The pattern is used up: one dot of the name may be left over.
      if (*name == u'.') ++name;
      return *name ? FALSE : TRUE;
    }
    if (*pattern == u'?') {
      ++pattern;
      ++name;
    } else if (*pattern == u'*') {
      const WCHAR next = pattern[1];
      while (*name && *name != u'.' && *name != next) ++name;
      ++pattern;
    } else if (*pattern == *name) {
      ++pattern;
      ++name;
    } else {
      return FALSE;
    }
  }
}
