// The left and right channel names of a stereo device name.
#include <string>

#include "kernel/lang.h"
#include "kernel/lang_table.h"
#include "kernel/printf.h"
#include "kernel/strings.h"
#include "kernel/value_text.h"
#include "platform/string_compare.h"

namespace {
const size_t kWorking = 260;
const int kMostDigits = 31;

struct Run {
  size_t start, end;
  unsigned __int128 value;  // of the first 31 digits
};

// The run of digits at or after `from`; false when there is none.
bool nextRun(const std::u16string& text, size_t from, Run* run) {
  size_t p = from;
  while (p < text.size() && !QvIsDigitW(text[p])) ++p;
  if (p >= text.size()) return false;
  run->start = p;
  run->value = 0;
  for (int digits = 0; p < text.size() && QvIsDigitW(text[p]); ++p, ++digits)
    if (digits < kMostDigits) run->value = run->value * 10 + (text[p] - u'0');
  run->end = p;
  return true;
}

// Whether text holds word, compared without regard to case.
bool holds(const std::u16string& text, const WCHAR* word) {
  const size_t n = QvStrLenW(word);
  if (n == 0 || n > text.size()) return false;
  for (size_t at = 0; at + n <= text.size(); ++at)
    if (QvStrNICmpW(text.c_str() + at, word, static_cast<int>(n)) == 0) return true;
  return false;
}

void fill(WCHAR* dest, UINT size, const std::u16string& text) {
  if (dest && size) QvStrCopyNW(dest, text.c_str(), size);
}

// The first '/', passing over the one of "S/PDIF" (any case).
size_t firstSlash(const std::u16string& text) {
  size_t slash = text.find(u'/');
  if (slash != std::u16string::npos && slash >= 1 && QvStrNICmpW(text.c_str() + slash - 1, u"S/PDIF", 6) == 0)
    slash = text.find(u'/', slash + 1);
  return slash;
}
}  // namespace

BOOL QvChannelizeStereoName(const WCHAR* name, WCHAR* left, UINT leftSize, WCHAR* right, UINT rightSize) {
  if (!name) return FALSE;
  WCHAR working[kWorking];
  QvStrCopyNW(working, name, kWorking);
  std::u16string text(working);

  // A pair of numbers, the second one more than the first: "Out 3-4", "Line 1/2 (Device)".
  Run first, second;
  if (nextRun(text, 0, &first)) {
    while (nextRun(text, first.end, &second)) {
      if (second.value == first.value + 1) {
        if (first.end < text.size() && text[first.end] == u'/' && second.end < text.size() && text[second.end] == u'/')
          text.resize(second.end);
        fill(left, leftSize, text.substr(0, first.end) + text.substr(second.end));
        fill(right, rightSize, text.substr(0, first.start) + text.substr(second.start));
        return TRUE;
      }
      first = second;
    }
  }

  const size_t slash = firstSlash(text), last = text.rfind(u'/');
  if (slash == std::u16string::npos || slash != last) {
    const WCHAR* leftWord = QvGetString(g_qvKernelLang, &qvls_Left);
    const WCHAR* rightWord = QvGetString(g_qvKernelLang, &qvls_Right);
    if (holds(text, leftWord) || holds(text, rightWord)) return FALSE;  // it names a side already
    if (left && leftSize) QvCchPrintF(left, leftSize, nullptr, u"%s - %s", text.c_str(), leftWord);
    if (right && rightSize) QvCchPrintF(right, rightSize, nullptr, u"%s - %s", text.c_str(), rightWord);
    return TRUE;
  }

  // One '/' between the sides' words: "Front L/R Speakers".
  std::u16string after = text.substr(slash + 1);
  if (after.size() > 3 && text.size() > 3 && after.compare(0, 3, text, 0, 3) == 0) {
    size_t shared = 0;
    while (shared < after.size() && shared < text.size() && after[shared] == text[shared]) ++shared;
    after.erase(0, shared);
  }
  const size_t blank = after.find(u' ');
  const std::u16string rest = blank == std::u16string::npos ? std::u16string() : after.substr(blank);
  const size_t wordStart = text.rfind(u' ', slash);
  const size_t keep = wordStart == std::u16string::npos ? 0 : wordStart + 1;
  fill(left, leftSize, text.substr(0, slash) + rest);
  fill(right, rightSize, text.substr(0, keep) + after);
  return TRUE;
}
