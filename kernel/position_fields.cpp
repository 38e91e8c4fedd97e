// The fields of position texts: runs of digits between separators.
#include "kernel/position_internal.h"
#include "kernel/strings.h"
#include "kernel/text.h"

namespace {

const int kLongestRun = 31;  // digits read of one field; the rest of a longer run is not

}  // namespace

namespace position {

int readFields(const WCHAR* text, int most, Field* fields) {
  if (!text || most <= 0) return 0;
  const int length = int(QvStrNLenW(text, size_t(kLongestText)));
  int lastDigit = -1;
  for (int i = 0; i < length; ++i)
    if (QvIsDigitW(text[i])) lastDigit = i;
  int count = 0;
  for (int i = 0; i <= lastDigit && count < most;) {
    if (!QvIsDigitW(text[i])) {
      ++i;
      continue;
    }
    const int start = i;
    while (i <= lastDigit && QvIsDigitW(text[i])) ++i;
    const int digits = i - start < kLongestRun ? i - start : kLongestRun;
    WCHAR run[kLongestRun + 1];
    for (int k = 0; k < digits; ++k) run[k] = text[start + k];
    run[digits] = 0;
    fields[count++] =
        Field{QvTextToLongToken(run, nullptr), digits, start > 0 && QvIsSpaceW(text[start - 1]) != 0, text + i};
  }
  // Each separator after the last digit (white space aside) stands for a field of 0.
  if (lastDigit >= 0)
    for (int i = lastDigit + 1; i < length && count < most; ++i)
      if (!QvIsSpaceW(text[i])) fields[count++] = Field{0, 1, true, text + i + 1};
  return count;
}

}  // namespace position
