/*
 * Expands a message string with % escapes and numbered, printf-style inserts into the caller's
 * buffer. FormatMessageW goes through the string twice: first to learn the type of each insert and
 * fetch the arguments in number order, then to write the result. Both passes parse inserts with
 * readInsert, so they agree on where each one ends. Writer tracks the room left, and errors leave
 * through fail, which empties the buffer and answers 0.
 */
#include "platform/message.h"

#include <cstring>

#include "platform/hresult.h"
#include "platform/last_error.h"
#include "platform/wide_format.h"

namespace {
// The largest number two digits can give; arrays have one element more, so that an insert's number
// is its index.
constexpr int kMaxInserts = 99;
constexpr size_t kConversionText = 64;  // an insert's "!...!" conversion

// Tells how an argument is taken from the list. Unused comes first so that a zero-filled array
// starts with every number unused.
enum class Kind { Unused, Pointer, Integer32, Integer64, Double };

struct Insert {
  platform::WideConversion conversion;
  bool given = false;  // the insert names its conversion
};

bool isDigit(WCHAR c) { return c >= u'0' && c <= u'9'; }

// Reads "%N" or "%N!conversion!" at p (p on the digit). Answers the position after it,
// or null when malformed.
const WCHAR* readInsert(const WCHAR* p, int* number, Insert* insert) {
  int n = *p++ - u'0';
  // At most two digits belong to the number: "%123" is insert 12 followed by the character 3.
  if (isDigit(*p)) n = n * 10 + (*p++ - u'0');
  *number = n;
  *insert = Insert();
  // Without a conversion the insert is a string, as if "!s!" had been written.
  if (*p != u'!') {
    insert->conversion = platform::parseWideConversion(u"s", 1);
    return p;
  }
  const WCHAR* start = ++p;
  while (*p && *p != u'!' && (size_t)(p - start) < kConversionText) ++p;
  // Malformed when the closing mark is missing or too far away, or when nothing stands between the
  // marks.
  if (*p != u'!' || p == start) return nullptr;
  insert->conversion = platform::parseWideConversion(start, (size_t)(p - start));
  insert->given = true;
  if (!insert->conversion.valid) return nullptr;
  return p + 1;
}

Kind kindOf(const platform::WideConversion& c) {
  switch (c.conversion) {
    case u'd':
    case u'i':
    case u'u':
    case u'x':
    case u'X':
    case u'o':
      return c.is64() ? Kind::Integer64 : Kind::Integer32;
    // A character is passed through a variable argument list as an int.
    case u'c':
      return Kind::Integer32;
    case u'e':
    case u'E':
    case u'f':
    case u'g':
    case u'G':
      return Kind::Double;
    case u's':
      return Kind::Pointer;
    default:
      return Kind::Unused;  // not a conversion an insert may name
  }
}

union Argument {
  const void* pointer;
  ULONGLONG integer;
  double real;
};

struct Writer {
  WCHAR* out;
  size_t capacity, length = 0;
  bool overflow = false;
  void put(const WCHAR* s, size_t n) {
    // Reaching the capacity already counts as overflow, which keeps a place for the terminator: a
    // capacity of 4 takes three characters. A piece that does not fit is not written in part.
    if (length + n >= capacity) {
      overflow = true;
      return;
    }
    std::memcpy(out + length, s, n * sizeof(WCHAR));
    length += n;
  }
  void put(WCHAR c) { put(&c, 1); }
};

DWORD fail(LPWSTR buffer, DWORD size, DWORD code) {
  // The arguments may be the very ones being rejected, so a null buffer or a size of 0 must be
  // allowed for.
  if (buffer && size) buffer[0] = 0;
  SetLastError(code);
  return 0;
}
}  // namespace

DWORD FormatMessageW(DWORD flags, LPCVOID source, DWORD, DWORD, LPWSTR buffer, DWORD size, va_list* arguments) {
  const DWORD supported = FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ARGUMENT_ARRAY;
  if (!(flags & FORMAT_MESSAGE_FROM_STRING) || (flags & ~supported) || !source || !buffer || size == 0)
    return fail(buffer, size, ERROR_INVALID_PARAMETER);
  const WCHAR* message = static_cast<const WCHAR*>(source);
  const bool ignoreInserts = (flags & FORMAT_MESSAGE_IGNORE_INSERTS) != 0;
  const bool array = (flags & FORMAT_MESSAGE_ARGUMENT_ARRAY) != 0;

  // First pass: the conversion of each insert number, so that the arguments can be
  // taken from the list in order, each with its own type.
  Argument values[kMaxInserts + 1] = {};
  if (!ignoreInserts) {
    Kind kinds[kMaxInserts + 1] = {};
    int highest = 0;
    for (const WCHAR* p = message; *p; ++p) {
      if (*p != u'%') continue;
      if (!p[1]) break;
      // Steps over both characters, so that in "%%1" the second percent sign does not start an
      // insert.
      if (!isDigit(p[1]) || p[1] == u'0') {
        ++p;
        continue;
      }
      int number;
      Insert insert;
      const WCHAR* next = readInsert(p + 1, &number, &insert);
      if (!next) return fail(buffer, size, ERROR_INVALID_PARAMETER);
      Kind kind = kindOf(insert.conversion);
      if (kind == Kind::Unused) return fail(buffer, size, ERROR_INVALID_PARAMETER);
      // An argument is fetched once, so all uses of its number must agree on the kind: "%1!d!
      // %1!x!" works, "%1!d! %1!s!" fails.
      if (kinds[number] != Kind::Unused && kinds[number] != kind) return fail(buffer, size, ERROR_INVALID_PARAMETER);
      kinds[number] = kind;
      if (number > highest) highest = number;
      // The loop's own step adds the one taken off here.
      p = next - 1;
    }
    if (highest && !arguments) return fail(buffer, size, ERROR_INVALID_PARAMETER);
    for (int i = 1; i <= highest; ++i) {
      if (array) {
        DWORD_PTR slot = reinterpret_cast<const DWORD_PTR*>(arguments)[i - 1];
        // The slot holds the double's bits, so they are copied, not converted as a number.
        if (kinds[i] == Kind::Double)
          std::memcpy(&values[i].real, &slot, sizeof(double));
        else
          values[i].integer = slot;
        continue;
      }
      switch (kinds[i]) {
        case Kind::Double:
          values[i].real = va_arg(*arguments, double);
          break;
        case Kind::Integer64:
          values[i].integer = (ULONGLONG)va_arg(*arguments, long long);
          break;
        case Kind::Integer32:
          // The cast keeps the upper half zero: -1 is stored as 0xFFFFFFFF.
          values[i].integer = (DWORD)va_arg(*arguments, int);
          break;
        default:
          values[i].pointer = va_arg(*arguments, const void*);
          break;  // unreferenced numbers too
      }
    }
  }

  Writer w{buffer, size};
  for (const WCHAR* p = message; *p && !w.overflow; ++p) {
    if (*p != u'%') {
      w.put(*p);
      continue;
    }
    WCHAR next = p[1];
    if (!next) {
      w.put(u'%');
      break;
    }
    // "%0" ends the message at once, and whatever follows it is not written.
    if (next == u'0') break;
    if (isDigit(next)) {
      int number;
      Insert insert;
      const WCHAR* after = readInsert(p + 1, &number, &insert);
      if (ignoreInserts) {
        // Copied as it stands, its conversion included when it has a well-formed one.
        if (!after) after = p + 2;
        // When the conversion is malformed, only the percent sign and one digit are copied here,
        // and the rest follows as ordinary text.
        w.put(p, (size_t)(after - p));
      } else {
        const platform::WideConversion& c = insert.conversion;
        WCHAR text[512];
        if (c.conversion == u's' || c.conversion == u'c') {
          // Text goes straight into the output, as it may be longer than the local array that
          // numbers use.
          size_t room = w.capacity - w.length;
          size_t n = c.conversion == u's'
                         ? platform::formatWideText(c, values[number].pointer, w.out + w.length, room)
                         : platform::formatWideCharacter(c, (unsigned)values[number].integer, w.out + w.length, room);
          // A result that fills the room exactly leaves no place for the terminator, so it counts
          // as overflow too.
          if (n >= room)
            w.overflow = true;
          else
            w.length += n;
        } else {
          long n = kindOf(c) == Kind::Double
                       ? platform::formatWideDouble(c, values[number].real, text, 512)
                       : platform::formatWideInteger(c, c.conversion == u'd' || c.conversion == u'i',
                                                     values[number].integer, text, 512);
          if (n < 0) return fail(buffer, size, ERROR_INVALID_PARAMETER);
          w.put(text, (size_t)n);
        }
      }
      p = after - 1;
      continue;
    }
    // Any character without a meaning of its own stands for itself, so "%%" writes one percent
    // sign.
    if (next == u'n')
      w.put(u"\r\n", 2);
    else if (next == u'r')
      w.put(u'\r');
    else if (next == u't')
      w.put(u'\t');
    else
      w.put(next);
    ++p;
  }
  // A result that does not fit is given up as a whole: the caller gets an empty string, not a cut
  // one.
  if (w.overflow) return fail(buffer, size, ERROR_INSUFFICIENT_BUFFER);
  buffer[w.length] = 0;
  return (DWORD)w.length;
}
