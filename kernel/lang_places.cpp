// Filling a localized text's places with values by plain substitution.
#include <string>

#include "kernel/lang_internal.h"

namespace qvlang {

// Only "%s" advances the running index, numbered places leave it alone: "%2 of %s" with "3" and
// "10" gives "10 of 3". The output is written while the inputs are read, so out must not overlap
// them.
size_t fillPlaces(const WCHAR* pattern, const WCHAR* const* values, size_t count, WCHAR* out, size_t size) {
  if (!out || size == 0) return 0;
  size_t n = 0, next = 0;
  auto put = [&](WCHAR c) {
    // Keeps one character free for the terminator; what no longer fits is dropped.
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
      // Skips one character less than the place is long, since the loop's own step takes the last
      // one.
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

namespace qvlang {

// The result is built in strings of its own before out is written, so out may be the same buffer
// as text. A value that contains the place is not searched again.
size_t fillPlace(const WCHAR* text, const WCHAR* place, const WCHAR* value, WCHAR* out, size_t size) {
  if (!out || size == 0) return 0;
  const std::u16string t = text ? text : u"";
  std::u16string result = t;
  const size_t at = place && *place ? t.find(place) : std::u16string::npos;
  if (at != std::u16string::npos)
    result = t.substr(0, at) + (value ? value : u"") + t.substr(at + std::char_traits<char16_t>::length(place));
  const size_t n = result.size() < size ? result.size() : size - 1;
  result.copy(out, n);
  out[n] = 0;
  return n;
}

}  // namespace qvlang
