// Filling a localized text's places with values by plain substitution.
#include "kernel/lang_internal.h"

namespace qvlang {

size_t fillPlaces(const WCHAR* pattern, const WCHAR* const* values, size_t count, WCHAR* out, size_t size) {
  if (!out || size == 0) return 0;
  size_t n = 0, next = 0;
  auto put = [&](WCHAR c) {
    if (n + 1 < size) out[n++] = c;
  };
  auto putValue = [&](size_t index) {
    for (const WCHAR* value = index < count && values[index] ? values[index] : u""; *value; ++value) put(*value);
  };
  for (const WCHAR* p = pattern ? pattern : u""; *p; ++p) {
    if (p[0] == u'%' && p[1] == u's') {
      putValue(next++);
      ++p;
    } else if (p[0] == u'%' && p[1] >= u'1' && p[1] <= u'9') {
      putValue(static_cast<size_t>(p[1] - u'1'));
      p += p[2] == u'!' && p[3] == u's' && p[4] == u'!' ? 4 : 1;  // "%1" or "%1!s!"
    } else if (p[0] == u'%' && p[1] == u'%') {
      put(u'%');
      ++p;
    } else {
      put(*p);
    }
  }
  out[n] = 0;
  return n;
}

}  // namespace qvlang
