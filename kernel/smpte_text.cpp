// Time code read from text.
#include "kernel/smpte.h"
#include "kernel/smpte_internal.h"
#include "kernel/strings.h"
#include "kernel/text.h"

namespace {
// Collects the fields from the right: each number read shifts the fields left, so the
// last one read is the frames. Answers false for a fifth number, which is not read.
struct FieldReader {
  _smpteval* v;
  int count = 0;

  bool take(DWORD n) {
    if (count == 4) return false;
    ++count;
    v->hours = v->minutes;
    v->minutes = v->seconds;
    v->seconds = v->frames;
    v->frames = n;
    return true;
  }
};

void normalise(_smpteval* v) {
  if (smpte::knownFormat(v->format)) {
    DWORD perSecond = smpte::framesPerSecond(v->format);
    v->seconds += v->frames / perSecond;
    v->frames %= perSecond;
  }
  v->minutes += v->seconds / 60;
  v->seconds %= 60;
  v->hours += v->minutes / 60;
  v->minutes %= 60;
  v->hours %= 24;
}

// The numbers of the text, in order, stopping at a fifth. Every non-digit separates;
// runs of digits split into pairs from the right ("12345" is 1, 23, 45); each separator
// after the last digit (trailing white space aside) stands for a field of 0. Answers the
// first character of the fifth number ('0' for a separator), or 0 when there is none.
// Works on the text in place, so a text of any length needs no copy.
WCHAR readNumbers(const WCHAR* text, FieldReader& reader) {
  const WCHAR* end = QvStrTrimEndW(text);
  const WCHAR* digitsEnd = text;
  for (const WCHAR* p = text; p < end; ++p)
    if (QvIsDigitW(*p)) digitsEnd = p + 1;
  for (const WCHAR* p = text; p < digitsEnd;) {
    if (!QvIsDigitW(*p)) {
      ++p;
      continue;
    }
    const WCHAR* run = p;
    while (QvIsDigitW(*p)) ++p;
    for (const WCHAR* q = run; q < p;) {
      DWORD width = (p - q) % 2 ? 1 : 2;
      WCHAR number[3] = {q[0], width == 2 ? q[1] : u'\0', u'\0'};
      if (!reader.take(QvTextToDWordToken(number, nullptr))) return q[0];
      q += width;
    }
  }
  for (const WCHAR* p = digitsEnd; p < end; ++p)
    if (!QvIsSpaceW(*p) && !reader.take(0)) return u'0';
  return 0;
}
}  // namespace

WCHAR QVSMPTE_TextToSMPTE(const WCHAR* text, _smpteval* v) {
  v->hours = v->minutes = v->seconds = v->frames = v->spare = 0;
  if (!text) return 0;
  FieldReader reader{v};
  WCHAR stop = readNumbers(text, reader);
  normalise(v);
  return stop;
}
