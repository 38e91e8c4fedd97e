// The library's formatted print (see kernel/printf.h for the grammar).
//
// The format is read once from left to right and written straight into the destination.
// Single conversions go to the platform's formatter (platform/wide_format.h), which
// validates them and never hands a character of the format to the C library; the
// locale forms, separator items and tokens are written here.
#include "kernel/printf.h"

#include <cstring>

#include "kernel/locale_record.h"
#include "kernel/printf_internal.h"
#include "kernel/printf_tokens.h"
#include "kernel/text.h"
#include "platform/wide_format.h"

namespace {
// Specifications, conversion results and token names are held in buffers of this many
// characters: nothing is allocated while formatting.
constexpr size_t kWork = 260;

// Grouping lengthens a number text of at most kWork - 1 characters by up to one locale
// separator (at most 7 characters) between any two digits; this buffer holds the most.
constexpr size_t kGrouped = 8 * kWork;

const HRESULT kCut = (HRESULT)0x8007007AL;  // HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER)

// Where the text goes: the destination, its remaining room (bounded form) and the answer.
struct Output {
  WCHAR* dest;
  bool bounded;
  size_t remaining;  // characters left before the terminator (bounded form only)
  size_t length = 0;
  HRESULT hr = S_OK;
  bool stopped = false;
  long argumentsLeft = -1;  // -1: as many as the format asks for

  // Whether a conversion may take the next argument; one past the last is written as it
  // stands instead, taking nothing.
  bool takeArgument() {
    if (argumentsLeft == 0) return false;
    if (argumentsLeft > 0) --argumentsLeft;
    return true;
  }

  bool full() const { return bounded && remaining == 0; }

  // A plain character; one that does not fit ends the text without an error code.
  void plain(WCHAR c) {
    if (full()) {
      stopped = true;
      return;
    }
    dest[length++] = c;
    if (bounded) --remaining;
  }
  void plain(const WCHAR* s, size_t n) {
    for (size_t i = 0; i < n && !stopped; ++i) plain(s[i]);
  }
  // Copies what fits; answers whether all of it did.
  bool cut(const WCHAR* s, size_t n) {
    size_t k = bounded && n > remaining ? remaining : n;
    std::memcpy(dest + length, s, k * sizeof(WCHAR));
    length += k;
    if (bounded) remaining -= k;
    return k == n;
  }
  // A piece that must fit: when cut, the text ends and the answer says why.
  void piece(const WCHAR* s, size_t n, HRESULT whenCut) {
    if (!cut(s, n)) {
      hr = whenCut;
      stopped = true;
    }
  }
  // A conversion printed into the working buffer: a result that did not fit there is
  // dropped and reported; otherwise it is cut to the room left without an error code.
  void printed(const WCHAR* s, long n) {
    if (n < 0) {
      hr = kCut;
      return;
    }
    cut(s, (size_t)n);
  }
  // A grouped or locale-formatted number, a bare integer or a separator item.
  void localeText(const WCHAR* s, size_t n) { piece(s, n, QV_E_BUFFERTOOSMALL); }
};

bool isDigit(WCHAR c) { return c >= u'0' && c <= u'9'; }

bool isConversion(WCHAR c) {
  switch (c) {
    case u'!':
    case u'&':
    case u'*':
    case u',':
    case u':':
    case u'E':
    case u'G':
    case u'X':
    case u'c':
    case u'd':
    case u'e':
    case u'f':
    case u'g':
    case u'i':
    case u'o':
    case u's':
    case u'u':
    case u'x':
    case u'z':
      return true;
    default:
      return false;
  }
}

// One collected conversion: the introducer, then what the C runtime's conversion
// grammar reads (flags, width, precision, size, the conversion character).
struct Spec {
  const WCHAR* text;
  size_t length;
  WCHAR introducer, conversion;
  bool bare;  // nothing between the introducer and the conversion character
  platform::WideConversion c;

  bool valid() const { return c.valid; }
  bool grouping() const { return introducer == u'$'; }
};

Spec parse(const WCHAR* text, size_t length) {
  Spec s;
  s.text = text;
  s.length = length;
  s.introducer = text[0];
  s.conversion = text[length - 1];
  s.bare = length == 2;
  s.c = platform::parseWideConversion(text + 1, length - 1);
  return s;
}

// The printed text of a '$' number grouped: any leading padding is kept by the number
// rule as a prefix, and trailing padding (left-justified) is put back after the number.
void writeGrouped(Output& out, const WCHAR* printed, long n, UINT (*group)(const WCHAR*, WCHAR*, UINT)) {
  if (n < 0) {
    out.printed(printed, n);
    return;
  }
  WCHAR core[kWork], grouped[kGrouped];
  long padding = 0;
  while (padding < n && printed[n - 1 - padding] == u' ') ++padding;
  std::memcpy(core, printed, (n - padding) * sizeof(WCHAR));
  core[n - padding] = 0;
  UINT g = group(core, grouped, kGrouped);
  for (long i = 0; i < padding && g + 1 < kGrouped; ++i) grouped[g++] = u' ';
  out.localeText(grouped, g);
}

UINT groupInteger(const WCHAR* text, WCHAR* dest, UINT size) { return QvFormatNumber(text, dest, size); }
UINT groupDecimals(const WCHAR* text, WCHAR* dest, UINT size) {
  return QvFormatGroupDecimalNumber(text, dest, size, 0xFFFFFFFFu);
}
UINT localeDecimals(const WCHAR* text, WCHAR* dest, UINT size) { return QvFormatDecimalNumber(text, dest, size); }

// Separator items and their locale record items.
void writeItem(Output& out, INT32 item) {
  WCHAR text[64];
  DWORD n = QvGetInat(item, text);
  out.localeText(text, n);
}

// The locale item that a bare "%:", "%*" or "%," writes.
INT32 separatorItem(WCHAR conversion) {
  switch (conversion) {
    case u':':
      return QVINAT_TIMESEPARATOR;
    case u'*':
      return QVINAT_DECIMALSEPARATOR;
    default:
      return QVINAT_LISTSEPARATOR;
  }
}

// Exactly introducer, '.', N >= 1 digits, 'z': the fixed-point form.
bool fixedPointDigits(const Spec& s, UINT* decimals) {
  if (!s.valid() || s.length < 4 || s.text[1] != u'.') return false;
  for (size_t i = 2; i + 1 < s.length; ++i)
    if (!isDigit(s.text[i])) return false;
  if (s.c.precision < 1 || s.c.precision > 15) return false;  // the powers of ten reach 10^15
  *decimals = (UINT)s.c.precision;
  return true;
}

const double kPowersOfTen[16] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The conversion with another conversion character (the C runtime's name for it).
platform::WideConversion as(const platform::WideConversion& c, WCHAR conversion) {
  platform::WideConversion copy = c;
  copy.conversion = conversion;
  return copy;
}

void writeInteger(Output& out, const Spec& s, va_list* args) {
  // Every integer conversion takes one argument slot, whatever its size.
  ULONGLONG raw = s.c.is64() ? (ULONGLONG)va_arg(*args, long long) : (ULONGLONG)(DWORD)va_arg(*args, int);
  if (!s.valid()) {
    out.plain(s.text, s.length);
    return;
  }
  WCHAR text[kWork];
  UINT decimals;
  if (s.conversion == u'z' && fixedPointDigits(s, &decimals)) {
    platform::WideConversion fixed = as(s.c, u'f');
    fixed.size = platform::ConversionSize::None;
    long n = platform::formatWideDouble(fixed, (double)(DWORD)raw / kPowersOfTen[decimals], text, kWork);
    if (n < 0) return out.printed(text, n);
    WCHAR formatted[kWork];
    UINT g = s.grouping() ? QvFormatGroupDecimalNumber(text, formatted, kWork, decimals)
                          : QvFormatDecimalNumber(text, formatted, kWork);
    out.localeText(formatted, g);
    return;
  }
  if (s.bare && s.conversion != u'x' && s.conversion != u'X' && s.conversion != u'o') {
    // "%d", "%i", "%u" and "%z": the library's own integer text, grouped for '$'.
    UINT n = s.conversion == u'u' ? QvDWordToTextN((DWORD)raw, text, kWork, s.grouping())
                                  : QvLongToTextN((LONG)(DWORD)raw, text, kWork, s.grouping());
    out.localeText(text, n);
    return;
  }
  // Any other 'z' prints as 'd' would.
  const bool signedConversion = s.conversion == u'd' || s.conversion == u'i' || s.conversion == u'z';
  platform::WideConversion c = s.conversion == u'z' ? as(s.c, u'd') : s.c;
  long n = platform::formatWideInteger(c, signedConversion, raw, text, kWork);
  if (s.grouping() && (signedConversion || s.conversion == u'u'))
    writeGrouped(out, text, n, groupInteger);
  else
    out.printed(text, n);
}

bool hasExponent(const WCHAR* text, long n) {
  for (long i = 0; i < n; ++i)
    if (text[i] == u'e' || text[i] == u'E') return true;
  return false;
}

void writeDouble(Output& out, const Spec& s, va_list* args) {
  double value = va_arg(*args, double);
  if (!s.valid()) {
    out.plain(s.text, s.length);
    return;
  }
  WCHAR text[kWork];
  long n = platform::formatWideDouble(s.c, value, text, kWork);
  if (s.grouping() && s.conversion == u'f')
    writeGrouped(out, text, n, groupDecimals);
  else if (s.grouping() && (s.conversion == u'g' || s.conversion == u'G') && n >= 0 && !hasExponent(text, n))
    writeGrouped(out, text, n, localeDecimals);
  else
    out.printed(text, n);
}

// 'c' and 's', written straight into the destination and cut there.
void writeText(Output& out, const Spec& s, va_list* args) {
  unsigned character = 0;
  const void* text = nullptr;
  if (s.conversion == u'c')
    character = (unsigned)va_arg(*args, int);
  else
    text = va_arg(*args, const void*);
  if (!s.valid()) {
    out.plain(s.text, s.length);  // the argument is taken but never read through
    return;
  }
  size_t room = out.bounded ? out.remaining : (size_t)-1;
  WCHAR* at = out.dest + out.length;
  size_t n = s.conversion == u'c' ? platform::formatWideCharacter(s.c, character, at, room)
                                  : platform::formatWideText(s.c, text, at, room);
  size_t written = n < room ? n : room;
  out.length += written;
  if (out.bounded) out.remaining -= written;
  if (written < n) {
    out.hr = kCut;
    out.stopped = true;
  }
}

// After "$(": an inline number or a token name. Answers the position after it.
const WCHAR* writeToken(Output& out, const WCHAR* f) {
  const WCHAR* p = f + 2;
  if (isDigit(*p) || *p == u'-' || *p == u'.') {
    const WCHAR* q = p;
    if (*q == u'-') ++q;
    bool digits = false;
    while ((isDigit(*q) || *q == u'.' || *q == u',') && (size_t)(q - p) < kWork - 1) digits |= isDigit(*q++);
    if (*q != u')' || !digits) {
      out.plain(f, (size_t)(q - f));
      return q;
    }
    // The commas are the writer's digit grouping; the number is grouped anew.
    WCHAR number[kWork], formatted[kGrouped];
    size_t n = 0;
    for (const WCHAR* c = p; c < q; ++c)
      if (*c != u',') number[n++] = *c;
    number[n] = 0;
    UINT g = QvFormatGroupDecimalNumber(number, formatted, kGrouped, 0xFFFFFFFFu);
    out.localeText(formatted, g);
    return q + 1;
  }
  const WCHAR* q = p;
  while (*q && *q != u')' && (size_t)(q - p) < kWork) ++q;
  if (*q != u')') {
    out.plain(f, (size_t)(q - f));
    return q;
  }
  size_t nameLength = (size_t)(q - p);
  long copied = QvPrintF_CopyTokenValue(p, nameLength, out.dest + out.length, out.bounded ? out.remaining : (size_t)-1);
  if (copied >= 0) {
    out.length += (size_t)copied;
    if (out.bounded) out.remaining -= (size_t)copied;
  } else if (!out.bounded || nameLength + 4 < out.remaining) {
    out.cut(f, nameLength + 3);  // "$(Name)" as it stands
  } else {
    out.hr = QV_E_BUFFERTOOSMALL;
    out.stopped = true;
  }
  return q + 1;
}

// A '%' or '$' conversion. Answers the position after it.
const WCHAR* writeConversion(Output& out, const WCHAR* f, va_list* args) {
  const WCHAR* q = f + 1;
  while (*q && !isConversion(*q) && (size_t)(q - f) < kWork - 1) ++q;
  if (!isConversion(*q)) {
    out.plain(f, (size_t)(q - f));  // no conversion character: written as it stands
    return q;
  }
  Spec s = parse(f, (size_t)(q - f) + 1);
  const WCHAR* next = q + 1;
  const bool separator = s.conversion == u':' || s.conversion == u'*' || s.conversion == u',' || s.conversion == u'!' ||
                         s.conversion == u'&';
  if (!separator && !out.takeArgument()) {
    out.plain(s.text, s.length);
    return next;
  }
  switch (s.conversion) {
    case u':':
    case u'*':
    case u',':
      if (!s.bare)
        out.plain(s.text, s.length);
      else
        writeItem(out, separatorItem(s.conversion));
      return next;
    case u'!':
    case u'&': {
      if (!s.bare) {
        out.plain(s.text, s.length);
        return next;
      }
      INT32 item = 0;
      if (*next == u':')
        item = s.conversion == u'!' ? QVINAT_SMPTEWHOLESEPARATOR : QVINAT_MEASUREBEATSEPARATOR;
      else if (*next == u'.')
        item = s.conversion == u'!' ? QVINAT_SMPTENONDROPSEPARATOR : QVINAT_BEATTICKSEPARATOR;
      else if (*next == u',' && s.conversion == u'!')
        item = QVINAT_SMPTEDROPSEPARATOR;
      WCHAR probe[64];
      if (item && QvGetInat(item, probe) > 0) {
        writeItem(out, item);
        ++next;  // the selector is taken only with a text to write
      }
      return next;
    }
    case u'e':
    case u'E':
    case u'f':
    case u'g':
    case u'G':
      writeDouble(out, s, args);
      return next;
    case u'c':
    case u's':
      writeText(out, s, args);
      return next;
    default:
      writeInteger(out, s, args);
      return next;
  }
}

void format(Output& out, const WCHAR* f, va_list* args) {
  while (*f && !out.stopped && !out.full()) {
    WCHAR c = *f;
    if (c == u'$' && f[1] == u'$') {
      out.plain(u'$');
      f += 2;
    } else if ((c == u'%' || c == u'$') && f[1] == u'%') {
      out.plain(u'%');
      f += 2;
    } else if (c == u'$' && f[1] == u'(') {
      f = writeToken(out, f);
    } else if (c == u'%' || c == u'$') {
      f = writeConversion(out, f, args);
    } else {
      out.plain(c);
      ++f;
    }
  }
  out.dest[out.length] = 0;
}
}  // namespace

UINT QvVPrintF(WCHAR* dest, const WCHAR* format_, va_list args) {
  if (!dest) return 0;
  dest[0] = 0;
  if (!format_) return 0;
  Output out{dest, false, 0};
  va_list copy;
  va_copy(copy, args);
  format(out, format_, &copy);
  va_end(copy);
  return (UINT)out.length;
}

UINT QvPrintF(WCHAR* dest, const WCHAR* format_, ...) {
  va_list args;
  va_start(args, format_);
  UINT n = QvVPrintF(dest, format_, args);
  va_end(args);
  return n;
}

namespace {
// The bounded form, with at most `arguments` arguments (-1: as the format asks).
HRESULT printBounded(WCHAR* dest, UINT size, UINT* written, const WCHAR* format_, va_list args, long arguments) {
  if (written) *written = 0;
  if (!dest || !format_) {
    if (dest && size) dest[0] = 0;
    return E_INVALIDARG;
  }
  if (size == 0) return QV_E_BUFFERTOOSMALL;  // not even room for the terminator
  Output out{dest, true, (size_t)size - 1};
  out.argumentsLeft = arguments;
  va_list copy;
  va_copy(copy, args);
  format(out, format_, &copy);
  va_end(copy);
  if (written) *written = (UINT)out.length;
  return out.hr;
}
}  // namespace

HRESULT QvNVPrintF(WCHAR* dest, UINT size, UINT* written, const WCHAR* format_, va_list args) {
  return printBounded(dest, size, written, format_, args, -1);
}

HRESULT QvPrintF_Limited(WCHAR* dest, UINT size, UINT* written, const WCHAR* format_, unsigned arguments, ...) {
  va_list args;
  va_start(args, arguments);
  HRESULT hr = printBounded(dest, size, written, format_, args, (long)arguments);
  va_end(args);
  return hr;
}

HRESULT QvCchPrintF(WCHAR* dest, UINT size, UINT* written, const WCHAR* format_, ...) {
  va_list args;
  va_start(args, format_);
  HRESULT hr = QvNVPrintF(dest, size, written, format_, args);
  va_end(args);
  return hr;
}

namespace qvprint {

std::u16string formattedText(const WCHAR* format_, va_list args, size_t chars) {
  if (!format_) return std::u16string();
  bool isFormat = false;
  for (const WCHAR* p = format_; *p && !isFormat; ++p) isFormat = *p == u'%' || *p == u'$';
  if (!isFormat) return format_;
  std::u16string text(chars, u'\0');
  UINT n = 0;
  QvNVPrintF(&text[0], (UINT)chars, &n, format_, args);
  text.resize(n);
  return text;
}

}  // namespace qvprint
