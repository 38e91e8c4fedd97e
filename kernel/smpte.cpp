// SMPTE time code arithmetic: frame counts, times, steps, sums and comparison.
#include <cmath>

#include "kernel/smpte.h"
#include "kernel/smpte_internal.h"

namespace {
constexpr DWORD kDropFramesPerDay = 2589408;  // 24 hours of 107 892 frames

using smpte::framesPerSecond;
using smpte::knownFormat;

// Frames per day of a format in 1 to 6; 0 for any other.
DWORD framesPerDay(QVSMPTEFORMAT f) {
  if (f == QVSMPTE_FORMAT_2997_DROP) return kDropFramesPerDay;
  return knownFormat(f) ? framesPerSecond(f) * 86400 : 0;
}

// The day within which a count is turned back into fields: a format outside 1 to 6 is
// turned back by drop-frame counting, so its day is the drop-frame day.
DWORD conversionDay(QVSMPTEFORMAT f) { return knownFormat(f) ? framesPerDay(f) : kDropFramesPerDay; }

// Frames per second of the time a value stands for (30 for a format outside 2 to 6).
double timeRate(QVSMPTEFORMAT f) {
  switch (f) {
    case QVSMPTE_FORMAT_2997_DROP:
    case QVSMPTE_FORMAT_2997:
      return 30000.0 / 1001.0;
    case QVSMPTE_FORMAT_25:
      return 25.0;
    case QVSMPTE_FORMAT_24:
      return 24.0;
    case QVSMPTE_FORMAT_23976:
      return 24000.0 / 1001.0;
    default:
      return 30.0;
  }
}

// In a drop-frame minute not divisible by 10, second 0 has no frames 0 and 1.
bool skipsFirstFrames(DWORD minutes) { return minutes % 10 != 0; }

// Dropped numbers before position x of a 108 000-frame hour grid: 108 per whole hour and
// 2 for each minute since the hour's start that is not divisible by 10.
DWORD droppedBefore(DWORD x) {
  DWORD m = (x % 108000) / 1800;
  DWORD d = (x / 108000) * 108;
  if (m) d += 2 * (m - m / 10);
  return d;
}

// A whole-number time, 0 where the double gives none (not a number, beyond 64 bits).
LONGLONG toTime(double t) {
  if (!(t > -9.2e18 && t < 9.2e18)) return 0;
  return (LONGLONG)t;
}
}  // namespace

DWORD QVSMPTE_SMPTEToFrameCount(const _smpteval* v) {
  if (!knownFormat(v->format)) return 0;
  DWORD frames = v->frames;
  bool drop = v->format == QVSMPTE_FORMAT_2997_DROP;
  if (drop && frames < 2 && v->seconds == 0 && skipsFirstFrames(v->minutes)) frames = 2;
  DWORD count = ((v->hours * 60 + v->minutes) * 60 + v->seconds) * framesPerSecond(v->format) + frames;
  if (drop) {
    count -= v->hours * 108;
    if (v->minutes) count -= (v->minutes - v->minutes / 10) * 2;
  }
  return count;
}

void QVSMPTE_FrameCountToSMPTE(_smpteval* v, DWORD n) {
  DWORD perSecond = framesPerSecond(v->format);
  DWORD perMinute = perSecond * 60, perHour = perSecond * 3600;
  DWORD x;
  if (v->format == QVSMPTE_FORMAT_2997_DROP || !knownFormat(v->format)) {
    // Drop-frame counting: the count lies on a grid of 30 frames per second once the
    // dropped numbers before it are added back. That number depends on where it lands,
    // so it is corrected until it stays (it only grows, and is bounded).
    n %= kDropFramesPerDay;
    DWORD d = 0;
    for (;;) {
      DWORD next = droppedBefore(n + d);
      if (next == d) break;
      d = next;
    }
    x = (n + d) % 2592000;
  } else {
    x = n % (perSecond * 86400);
  }
  v->hours = x / perHour;
  x %= perHour;
  v->minutes = x / perMinute;
  x %= perMinute;
  v->seconds = x / perSecond;
  v->frames = x % perSecond;
  if (v->format == QVSMPTE_FORMAT_2997_DROP && v->frames < 2 && v->seconds == 0 && skipsFirstFrames(v->minutes))
    v->frames = 2;
}

void QVSMPTE_AddSMPTE(_smpteval* a, const _smpteval* b) {
  DWORD sum = QVSMPTE_SMPTEToFrameCount(a) + QVSMPTE_SMPTEToFrameCount(b);
  if (DWORD day = framesPerDay(a->format)) sum %= day;
  QVSMPTE_FrameCountToSMPTE(a, sum);
}

void QVSMPTE_SubtractSMPTE(_smpteval* a, const _smpteval* b) {
  LONGLONG d = (LONGLONG)QVSMPTE_SMPTEToFrameCount(a) - (LONGLONG)QVSMPTE_SMPTEToFrameCount(b);
  LONGLONG day = conversionDay(a->format);
  d = d < 0 ? day - (-d) % day : d % day;
  QVSMPTE_FrameCountToSMPTE(a, (DWORD)d);
}

void QVSMPTE_NanoToSMPTE(LONGLONG time, _smpteval* v) {
  // The frame that holds the time; a time before 0 (or beyond a day) is taken into the
  // day, so that the count stays a valid frame number.
  double frames = std::floor((double)time * timeRate(v->format) / 10000000.0 + 5e-6);
  LONGLONG day = conversionDay(v->format);
  LONGLONG count = (LONGLONG)std::fmod(frames, (double)day);
  if (count < 0) count += day;
  QVSMPTE_FrameCountToSMPTE(v, (DWORD)count);
}

LONGLONG QVSMPTE_SMPTEToNanos(const _smpteval* v) {
  // The first 100-ns unit inside the frame.
  return toTime((double)QVSMPTE_SMPTEToFrameCount(v) / timeRate(v->format) * 10000000.0 + 0.999);
}

LONGLONG QVSMPTE_SmpteLikeToNanos(double rate, const _smpteval* v) {
  if (rate == 0) return 0;
  double seconds = ((double)v->hours * 60 + v->minutes) * 60 + v->seconds;
  return toTime((seconds * rate + v->frames) / rate * 10000000.0 + 0.999);
}

int QVSMPTE_SMPTECompare(const _smpteval* a, const _smpteval* b) {
  const DWORD fa[] = {a->hours, a->minutes, a->seconds, a->frames};
  const DWORD fb[] = {b->hours, b->minutes, b->seconds, b->frames};
  for (int i = 0; i < 4; ++i)
    if (fa[i] != fb[i]) return fa[i] < fb[i] ? -1 : 1;
  return 0;
}

void QVSMPTE_IncrementByFrame(_smpteval* v) {
  if (++v->frames <= framesPerSecond(v->format) - 1) return;
  v->frames = 0;
  if (++v->seconds <= 59) return;
  v->seconds = 0;
  ++v->minutes;
  if (v->format == QVSMPTE_FORMAT_2997_DROP && skipsFirstFrames(v->minutes)) v->frames += 2;
  if (v->minutes <= 59) return;
  v->minutes = 0;
  v->hours = v->hours % 32 + 1;
  if (v->hours > 23) v->hours = 0;
}

void QVSMPTE_DeccrementByFrame(_smpteval* v, DWORD) {
  // Back from the first frame of a drop-frame minute (or from a skipped number, which
  // counts as that frame) goes to the last frame of the minute before.
  bool firstOfDropMinute =
      v->format == QVSMPTE_FORMAT_2997_DROP && v->frames <= 2 && v->seconds == 0 && skipsFirstFrames(v->minutes);
  if (!firstOfDropMinute && v->frames > 0) {
    --v->frames;
    return;
  }
  v->frames = framesPerSecond(v->format) - 1;
  if (v->seconds > 0) {
    --v->seconds;
    return;
  }
  v->seconds = 59;
  if (v->minutes > 0) {
    --v->minutes;
    return;
  }
  v->minutes = 59;
  v->hours = v->hours > 0 ? v->hours - 1 : 23;
}
