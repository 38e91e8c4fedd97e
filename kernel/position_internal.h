// What the position-format functions share (not exported): the format tables, the
// rounding rules with their safe conversions, and the field reader of position texts.
#pragma once

#include "kernel/position.h"
#include "platform/types.h"

namespace position {

// The default format string of an id, fine or coarse; null for an id outside 0 to 19.
const WCHAR* formatString(DWORD formatId, bool coarse);

// Doubles to 64-bit integers, each defined for every double: a value beyond the range
// gives the nearest end of it, and not-a-number gives 0.
//   truncated: toward zero;
//   floored: to the nearest integer after subtracting 0.499999985, so that a value
//            within 1.5e-8 below an integer counts as that integer;
//   nearest: to the nearest integer, ties to even.
LONGLONG truncated(double value);
LONGLONG floored(double value);
LONGLONG nearest(double value);
// A rate, tempo or count that a conversion may divide by: above 0 and finite.
bool usable(double divisor);

// Saturating 64-bit arithmetic.
LONGLONG add(LONGLONG a, LONGLONG b);
LONGLONG negate(LONGLONG a);

// One number of a position text: a run of digits, or the 0 that a separator after the
// last digit stands for.
struct Field {
  LONG value;         // the run read as a signed 32-bit number (saturated)
  int digits;         // digits in the run (at most 31 are read)
  bool afterSpace;    // the run follows a white-space character
  const WCHAR* stop;  // the position in the text after the field
};

// The longest text the readers look at; what follows is not read.
const int kLongestText = 256;

// Reads the first `most` fields of text (at most 4). Every character that is not a digit
// separates fields; after the last digit, trailing blanks are dropped and each other
// separator stands for a field of 0 (so "10:" reads 10 and 0). Answers the count read.
int readFields(const WCHAR* text, int most, Field* fields);

}  // namespace position
