// Filling a localized text's places with values by plain substitution.
#include "kernel/lang_internal.h"

namespace qvlang {

size_t fillPlaces(const WCHAR* pattern, const WCHAR* const* values, size_t count, WCHAR* out, size_t size) {
  if (!out || size == 0) return 0;
  size_t n = 0, next = 0;
  auto put = [&](WCHAR c) {
    if (n + 1 < size) out[n++] = c;
  };
  for (const WCHAR* p = pattern ? pattern : u""; *p; ++p) {
    if (p[0] == u'%' && p[1] == u's') {
      const WCHAR* value = next < count && values[next] ? values[next] : u"";
      ++next;
      for (; *value; ++value) put(*value);
      ++p;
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
