/*
 * Converts text between UTF-16 and Windows-1252 or UTF-8, one code point at a time. Both Windows
 * conversions resolve the code page, check arguments, flags and overlap, and then loop: read a
 * code point, encode it into a small buffer and hand that to a Sink, which stores it or just
 * counts it. The string helpers utf8FromWide and wideFromUtf8 share the same readers but grow
 * their result and report no errors. The ANSI code page is one atomic for the process, looked up
 * again at each call that needs it.
 */
#include "platform/codepage.h"

#include <atomic>

#include "platform/hresult.h"
#include "platform/last_error.h"

namespace {

const char32_t kReplacement = 0xFFFD;

// Windows-1252 bytes 0x80 to 0x9F; the rest of the code page is Latin-1.
const char16_t k1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Byte 0x80 goes through the table to U+20AC, while 0xE9 lies outside it and becomes U+00E9.
char16_t from1252(unsigned char b) { return b >= 0x80 && b < 0xA0 ? k1252High[b - 0x80] : char16_t(b); }

// The byte of c in 1252, or -1 when the code page has none.
int to1252(char32_t c) {
  // U+0080 to U+009F must go on to the table search: U+0081 is found at index 1 and gives 0x81,
  // but U+0080 has no entry and gives -1.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return int(c);
  for (int i = 0; i < 32; ++i)
    if (k1252High[i] == c) return 0x80 + i;
  return -1;
}

enum class Page { k1252, kUtf8, kUnknown };

std::atomic<UINT> g_ansiCodePage{1252};

Page pageOf(UINT codePage) {
  // The aliases are resolved before the comparison, so with a UTF-8 ANSI page CP_ACP also follows
  // the UTF-8 rules on flags and default characters.
  if (codePage == CP_ACP || codePage == CP_THREAD_ACP) codePage = g_ansiCodePage.load();
  if (codePage == 1252) return Page::k1252;
  if (codePage == CP_UTF8) return Page::kUtf8;
  return Page::kUnknown;
}

int fail(DWORD error) {
  SetLastError(error);
  return 0;
}

bool overlaps(const void* a, size_t aBytes, const void* b, size_t bBytes) {
  const char* pa = static_cast<const char*>(a);
  const char* pb = static_cast<const char*>(b);
  // The ranges are half-open, so buffers that merely touch do not overlap.
  return pa < pb + bBytes && pb < pa + aBytes;
}

// Reads one code point of UTF-8 from s[0..n): answers the units consumed and sets c, or
// answers the length of the maximal ill-formed subsequence with ok false.
size_t readUtf8(const unsigned char* s, size_t n, char32_t& c, bool& ok) {
  ok = false;
  // Needs n of at least 1, which the callers' loops ensure by running while i < n.
  unsigned char b = s[0];
  if (b < 0x80) {
    c = b;
    ok = true;
    return 1;
  }
  int trail;
  unsigned char lo = 0x80, hi = 0xBF;  // the range of the first trail byte
  if (b >= 0xC2 && b <= 0xDF) {
    trail = 1;
    c = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    trail = 2;
    c = b & 0x0F;
    if (b == 0xE0) lo = 0xA0;  // no overlong forms
    if (b == 0xED) hi = 0x9F;  // no encoded surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    trail = 3;
    c = b & 0x07;
    if (b == 0xF0) lo = 0x90;
    if (b == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    // A stray trail byte, or a byte that cannot start a sequence, is consumed alone so that the
    // scan moves on.
    return 1;
  }
  size_t used = 1;
  // The narrowed range holds for the first trail byte; the loop step then widens it to 0x80 to
  // 0xBF. For E2 82 AC, c goes from 0x2 to 0x82 to 0x20AC.
  for (int i = 0; i < trail; ++i, lo = 0x80, hi = 0xBF) {
    // The byte that breaks the sequence is not consumed, so it is read again as a possible start:
    // E2 82 41 answers 2, and the 0x41 is kept as a letter.
    if (used >= n || s[used] < lo || s[used] > hi) return used;
    c = (c << 6) | (s[used] & 0x3F);
    ++used;
  }
  ok = true;
  return used;
}

// Reads one code point of UTF-16: a pair, a single unit, or an unpaired surrogate (ok
// false).
size_t readUtf16(const char16_t* s, size_t n, char32_t& c, bool& ok) {
  c = s[0];
  ok = true;
  if (c >= 0xD800 && c <= 0xDBFF && n > 1 && s[1] >= 0xDC00 && s[1] <= 0xDFFF) {
    // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
    c = 0x10000 + ((c - 0xD800) << 10) + (s[1] - 0xDC00);
    return 2;
  }
  // An unpaired surrogate consumes just itself, so the unit after it is still read in its own
  // right.
  if (c >= 0xD800 && c <= 0xDFFF) ok = false;
  return 1;
}

// out needs room for 4 bytes, the longest form. Callers replace an unpaired surrogate before it
// gets here, since this function would encode it like any other value.
size_t writeUtf8(char32_t c, char* out) {
  if (c < 0x80) {
    out[0] = char(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = char(0xC0 | (c >> 6));
    out[1] = char(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = char(0xE0 | (c >> 12));
    out[1] = char(0x80 | ((c >> 6) & 0x3F));
    out[2] = char(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = char(0xF0 | (c >> 18));
  out[1] = char(0x80 | ((c >> 12) & 0x3F));
  out[2] = char(0x80 | ((c >> 6) & 0x3F));
  out[3] = char(0x80 | (c & 0x3F));
  return 4;
}

// Appends units to a bounded output: counts only when out is null, fails with
// ERROR_INSUFFICIENT_BUFFER (keeping what was written) when a whole character does not
// fit.
template <typename Unit>
struct Sink {
  Unit* out;
  int size;
  int count = 0;
  bool put(const Unit* units, int n) {
    if (out) {
      // The whole character is tested against the room left, so a surrogate pair with one unit of
      // room writes neither half.
      if (n > size - count) return false;
      for (int i = 0; i < n; ++i) out[count + i] = units[i];
    }
    count += n;
    return true;
  }
};

}  // namespace

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByteStr, int cbMultiByte, LPWSTR wideCharStr,
                        int cchWideChar) {
  const Page page = pageOf(codePage);
  if (page == Page::kUnknown) return fail(ERROR_INVALID_PARAMETER);
  if (!multiByteStr || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0 || (cchWideChar && !wideCharStr))
    return fail(ERROR_INVALID_PARAMETER);
  const DWORD allowed = page == Page::kUtf8 ? MB_ERR_INVALID_CHARS : (MB_PRECOMPOSED | MB_ERR_INVALID_CHARS);
  if (flags & ~allowed) return fail(ERROR_INVALID_FLAGS);
  const size_t n = cbMultiByte == -1 ? std::char_traits<char>::length(multiByteStr) + 1 : size_t(cbMultiByte);
  if (cchWideChar && overlaps(multiByteStr, n, wideCharStr, size_t(cchWideChar) * sizeof(WCHAR)))
    return fail(ERROR_INVALID_PARAMETER);

  const unsigned char* s = reinterpret_cast<const unsigned char*>(multiByteStr);
  // A size of 0 turns into a null out even when the caller passed a pointer; this is what selects
  // counting without writing.
  Sink<char16_t> sink{cchWideChar ? wideCharStr : nullptr, cchWideChar};
  for (size_t i = 0; i < n;) {
    char32_t c;
    // Stays true for 1252, where each byte has a character, so MB_ERR_INVALID_CHARS has no effect
    // on that page.
    bool ok = true;
    if (page == Page::k1252) {
      c = from1252(s[i++]);
    } else {
      i += readUtf8(s + i, n - i, c, ok);
      if (!ok) {
        if (flags & MB_ERR_INVALID_CHARS) return fail(ERROR_NO_UNICODE_TRANSLATION);
        c = kReplacement;
      }
    }
    char16_t units[2];
    int count = 1;
    if (c >= 0x10000) {
      // For 0x1F600 the remainder is 0xF600: its upper bits give D83D and its low 10 bits give
      // DE00.
      units[0] = char16_t(0xD800 + ((c - 0x10000) >> 10));
      units[1] = char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
      count = 2;
    } else {
      units[0] = char16_t(c);
    }
    if (!sink.put(units, count)) return fail(ERROR_INSUFFICIENT_BUFFER);
  }
  return sink.count;
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wideCharStr, int cchWideChar, LPSTR multiByteStr,
                        int cbMultiByte, LPCSTR defaultChar, LPBOOL usedDefaultChar) {
  const Page page = pageOf(codePage);
  if (page == Page::kUnknown) return fail(ERROR_INVALID_PARAMETER);
  if (!wideCharStr || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0 || (cbMultiByte && !multiByteStr))
    return fail(ERROR_INVALID_PARAMETER);
  const DWORD allowed = page == Page::kUtf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  if (flags & ~allowed) return fail(ERROR_INVALID_FLAGS);
  if (page == Page::kUtf8 && (defaultChar || usedDefaultChar)) return fail(ERROR_INVALID_PARAMETER);
  const size_t n = cchWideChar == -1 ? std::char_traits<char16_t>::length(wideCharStr) + 1 : size_t(cchWideChar);
  if (cbMultiByte && overlaps(wideCharStr, n * sizeof(WCHAR), multiByteStr, size_t(cbMultiByte)))
    return fail(ERROR_INVALID_PARAMETER);

  const char fallback = defaultChar ? *defaultChar : '?';
  bool usedDefault = false;
  Sink<char> sink{cbMultiByte ? multiByteStr : nullptr, cbMultiByte};
  for (size_t i = 0; i < n;) {
    char32_t c;
    bool ok;
    i += readUtf16(wideCharStr + i, n - i, c, ok);
    char bytes[4];
    int count = 1;
    if (page == Page::k1252) {
      // An unpaired surrogate is treated like a character 1252 lacks. A valid pair was read as one
      // code point, so it yields one default character, not two.
      const int b = ok ? to1252(c) : -1;
      if (b < 0) usedDefault = true;
      bytes[0] = b < 0 ? fallback : char(b);
    } else {
      if (!ok) {
        if (flags & WC_ERR_INVALID_CHARS) return fail(ERROR_NO_UNICODE_TRANSLATION);
        c = kReplacement;
      }
      count = int(writeUtf8(c, bytes));
    }
    if (!sink.put(bytes, count)) return fail(ERROR_INSUFFICIENT_BUFFER);
  }
  // Reached on success alone, so after a failure the caller's flag keeps its old value. A call
  // that just asks for the size sets it too.
  if (usedDefaultChar) *usedDefaultChar = usedDefault ? TRUE : FALSE;
  return sink.count;
}

UINT GetACP() { return g_ansiCodePage.load(); }

namespace platform {
void setAnsiCodePage(UINT codePage) { g_ansiCodePage.store(codePage == CP_UTF8 ? CP_UTF8 : 1252); }
}  // namespace platform

BOOL GetCPInfo(UINT codePage, LPCPINFO info) {
  const Page page = pageOf(codePage);
  if (page == Page::kUnknown || !info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *info = CPINFO{};
  // The record was zeroed above, which already states that there are no lead-byte ranges.
  info->MaxCharSize = page == Page::kUtf8 ? 4 : 1;
  info->DefaultChar[0] = '?';
  return TRUE;
}

BOOL IsDBCSLeadByte(BYTE) { return FALSE; }

BOOL IsDBCSLeadByteEx(UINT codePage, BYTE) {
  if (pageOf(codePage) == Page::kUnknown) SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

LPSTR CharNextA(LPCSTR current) {
  if (!current || !*current) return const_cast<LPSTR>(current);
  return const_cast<LPSTR>(current + 1);
}

namespace platform {

std::string utf8FromWide(LPCWSTR text, int length) {
  std::string out;
  if (!text) return out;
  const size_t n = length < 0 ? std::char_traits<char16_t>::length(text) : size_t(length);
  // Exact for ASCII text; other characters need more bytes and let the string grow.
  out.reserve(n);
  for (size_t i = 0; i < n;) {
    char32_t c;
    bool ok;
    i += readUtf16(text + i, n - i, c, ok);
    char bytes[4];
    // Both arguments are evaluated before append copies, so bytes is filled by then.
    out.append(bytes, writeUtf8(ok ? c : kReplacement, bytes));
  }
  return out;
}

std::u16string wideFromUtf8(const char* text, int length) {
  std::u16string out;
  if (!text) return out;
  const size_t n = length < 0 ? std::char_traits<char>::length(text) : size_t(length);
  const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
  for (size_t i = 0; i < n;) {
    char32_t c;
    bool ok;
    i += readUtf8(s + i, n - i, c, ok);
    // There is no strict mode here: a malformed part becomes U+FFFD and the scan goes on, so a
    // caller cannot tell it from a U+FFFD in the source.
    if (!ok) c = kReplacement;
    if (c >= 0x10000) {
      out += char16_t(0xD800 + ((c - 0x10000) >> 10));
      out += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += char16_t(c);
    }
  }
  return out;
}

}  // namespace platform
