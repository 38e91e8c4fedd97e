/*
 * Checks how FormatMessageW expands a message string, with inserts taken from a va_list or from an
 * array, and which input it refuses. Most cases go through one variadic helper that clears the
 * last error, formats into a marked buffer and returns count, text and error together. The tables
 * call it while they are being built, and the loops after them only compare.
 */
#include "platform/message.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/hresult.h"
#include "platform/last_error.h"

namespace {
struct Formatted {
  DWORD n;
  std::u16string text;
  DWORD error;
};

// The buffer is filled with marks and is one longer than the largest size used, 256, so out[size]
// always exists and must still hold its mark afterwards. The error is read before anything else
// can change it.
Formatted format(DWORD size, DWORD flags, const char16_t* message, ...) {
  WCHAR out[257];
  for (WCHAR& c : out) c = u'#';
  va_list args;
  va_start(args, message);
  SetLastError(0);
  DWORD n = FormatMessageW(flags | FORMAT_MESSAGE_FROM_STRING, message, 0, 0, out, size, &args);
  DWORD error = GetLastError();
  va_end(args);
  EXPECT_EQ(out[size], u'#') << "wrote past the size";
  return {n, out, error};
}
}  // namespace

TEST(FormatMessageW, InsertsAndEscapes) {
  struct Case {
    Formatted got;
    const char16_t* expected;
  } cases[] = {
      {format(256, 0, u"%1 and %2", u"one", u"two"), u"one and two"},
      {format(256, 0, u"%2 before %1", u"one", u"two"), u"two before one"},
      {format(256, 0, u"%1 %1", u"again"), u"again again"},
      {format(256, 0, u"%1!d!/%2!u!/%3!x!", -5, 7u, 255), u"-5/7/ff"},
      {format(256, 0, u"[%1!5s!][%1!-5s!]", u"ab"), u"[   ab][ab   ]"},
      {format(256, 0, u"%1!I64d! %2!.2f!", 1ll << 40, 2.5), u"1099511627776 2.50"},
      {format(256, 0, u"%1!hs! %2!c!", "bytes", u'Z'), u"bytes Z"},
      {format(256, 0, u"a%nb%rc%td"), u"a\r\nb\rc\td"},
      {format(256, 0, u"100%% %. %! % x"), u"100% . !  x"},
      {format(256, 0, u"kept%0 dropped"), u"kept"},
      {format(256, 0, u"%10 %2", u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h", u"i", u"ten"), u"ten b"},
      {format(256, 0, u"trailing %"), u"trailing %"},
      {format(256, FORMAT_MESSAGE_IGNORE_INSERTS, u"%1 and %2!d! stay"), u"%1 and %2!d! stay"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.got.text, c.expected);
    // The count leaves out the terminator: "one and two" gives 11.
    EXPECT_EQ(c.got.n, std::u16string(c.expected).size());
  }
}

TEST(FormatMessageW, ArgumentArray) {
  // Each insert takes one pointer-sized slot, whether it is a string or a number. The flag tells
  // the function that the cast pointer is such an array and not a va_list.
  DWORD_PTR args[] = {reinterpret_cast<DWORD_PTR>(u"x"), 42};
  WCHAR out[32];
  DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY, u"%1=%2!d!", 0, 0, out, 32,
                           reinterpret_cast<va_list*>(args));
  EXPECT_EQ(n, 4u);
  EXPECT_EQ(std::u16string(out), u"x=42");
}

TEST(FormatMessageW, Refusals) {
  struct Case {
    Formatted got;
    DWORD error;
  } cases[] = {
      {format(4, 0, u"%1", u"toolong"), (DWORD)ERROR_INSUFFICIENT_BUFFER},
      {format(5, 0, u"abcde"), (DWORD)ERROR_INSUFFICIENT_BUFFER},          // no room for the terminator
      {format(64, 0, u"%1!n!", 0), (DWORD)ERROR_INVALID_PARAMETER},        // no conversion writes through an argument
      {format(64, 0, u"%1!*d!", 3, 4), (DWORD)ERROR_INVALID_PARAMETER},    // no width from an argument
      {format(64, 0, u"%1!d", 3), (DWORD)ERROR_INVALID_PARAMETER},         // unterminated conversion
      {format(64, 0, u"%1!d! %1!s!", 3), (DWORD)ERROR_INVALID_PARAMETER},  // one argument, two types
      {format(64, FORMAT_MESSAGE_FROM_SYSTEM, u"x"), (DWORD)ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.got.n, 0u);
    // The buffer started out full of marks, so an empty text means that a refusal still writes a
    // terminator at the front. "abcde" with size 5 needs 6 and leaves no partial text.
    EXPECT_EQ(c.got.text, u"");
    EXPECT_EQ(c.got.error, c.error);
  }
  WCHAR out[8];
  EXPECT_EQ(FormatMessageW(0, u"x", 0, 0, out, 8, nullptr), 0u);  // only the from-string form
}
