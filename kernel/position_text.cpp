// Times as text in the 20 position formats, and the clock and musical fields of a time.
#include <cmath>
#include <cstdarg>

#include "kernel/position_internal.h"
#include "kernel/printf.h"
#include "platform/string_compare.h"

namespace {

const LONGLONG kUnitsPerSecond = 10000000;
const double kSecondsPerUnit = 1e-7;
const double kFrameNudge = 1e-5;    // frames: a count a hair below a whole frame is that frame
const double kMeasureNudge = 5e-5;  // measures: the same for musical positions
const DWORD kClockFrames = 1000;    // milliseconds as the "frames" of clock time
const DWORD kCompactDiscFrames = 75;

// The time-code format of each SMPTE position format.
QVSMPTEFORMAT timeCodeFormat(DWORD formatId) {
  switch (formatId) {
    case QVPOSFMT_SMPTE_2997:
      return QVSMPTE_FORMAT_2997;
    case QVPOSFMT_SMPTE_30:
      return QVSMPTE_FORMAT_30;
    case QVPOSFMT_SMPTE_2997_DROP:
      return QVSMPTE_FORMAT_2997_DROP;
    case QVPOSFMT_SMPTE_25:
      return QVSMPTE_FORMAT_25;
    case QVPOSFMT_SMPTE_24:
      return QVSMPTE_FORMAT_24;
    default:
      return QVSMPTE_FORMAT_23976;
  }
}

// A tempo that multiplies: one that is not a number or infinite counts as 0.
double tempoOf(const _qvposfmt* f) { return std::isfinite(f->tempo) ? f->tempo : 0.0; }

// Writes into dest (bounded to size unless unbounded); answers the characters written.
struct Printer {
  WCHAR* dest;
  UINT size;
  bool bounded;

  UINT operator()(const WCHAR* format, ...) const {
    va_list args;
    va_start(args, format);
    UINT n = 0;
    if (bounded)
      QvNVPrintF(dest, size, &n, format, args);
    else
      n = QvVPrintF(dest, format, args);
    va_end(args);
    return n;
  }
};

// The musical position of a time: measure, beat and tick, zero-based. False when the
// record has no beats per measure to divide by.
bool musicalFields(LONGLONG time, const _qvposfmt* f, LONGLONG& measure, LONGLONG& beat, LONGLONG& tick) {
  measure = beat = tick = 0;
  if (!f->beatsPerMeasure) return false;
  const double m = double(time) * tempoOf(f) / f->beatsPerMeasure * (kSecondsPerUnit / 60) + kMeasureNudge;
  measure = position::truncated(m);
  const double beats = (m - std::trunc(m)) * f->beatsPerMeasure;
  beat = position::truncated(beats);
  tick = position::truncated((beats - std::trunc(beats)) * f->ticksPerQuarter);
  return true;
}

// Seconds (or beats) as the format asks: "$.0f" exactly means whole units as an integer.
UINT printCount(const Printer& print, const WCHAR* format, double value, LONGLONG whole) {
  if (lstrcmpW(format, u"$.0f") == 0) return print(u"$I64d", whole);
  return print(format, value);
}

// The text of a time that is not negative.
UINT printTime(const Printer& print, const _qvposfmt* f, LONGLONG t, const WCHAR* format, DWORD flags) {
  const double s = double(t) * kSecondsPerUnit;
  const bool frames = position::usable(f->frameRate);
  _smpteval v = {};
  switch (f->formatId) {
    case QVPOSFMT_SAMPLES:
      return print(format, position::truncated(s * f->sampleRate + 0.5), f);
    case QVPOSFMT_TIME:
    case QVPOSFMT_HMSF:
    case QVPOSFMT_CD:
      QvNanoTimeToHMSF(t, &v,
                       f->formatId == QVPOSFMT_TIME ? kClockFrames
                       : f->formatId == QVPOSFMT_CD ? kCompactDiscFrames
                                                    : f->frameRate);
      return print(format, v.hours, v.minutes, v.seconds, v.frames);
    case QVPOSFMT_SECONDS:
      return printCount(print, format, s, t / kUnitsPerSecond);
    case QVPOSFMT_FRAMES: {
      const double count = frames ? s * f->frameRate + kFrameNudge : 0.0;
      return printCount(print, format, count, position::floored(count));
    }
    case QVPOSFMT_MUSIC:
    case QVPOSFMT_MUSIC_FROM_0: {
      LONGLONG measure, beat, tick;
      if (!musicalFields(t, f, measure, beat, tick)) return 0;
      if (f->formatId == QVPOSFMT_MUSIC && !(flags & QVPOSFMT_RAW)) {
        ++measure;
        ++beat;
      }
      return print(format, DWORD(measure), DWORD(beat), DWORD(tick));
    }
    case QVPOSFMT_SMPTE_2997:
    case QVPOSFMT_SMPTE_30:
    case QVPOSFMT_SMPTE_2997_DROP:
    case QVPOSFMT_SMPTE_25:
    case QVPOSFMT_SMPTE_24:
    case QVPOSFMT_SMPTE_23976:
      v.format = timeCodeFormat(f->formatId);
      QVSMPTE_NanoToSMPTE(t, &v);
      return print(format, v.hours, v.minutes, v.seconds, v.frames);
    case QVPOSFMT_MICROSECONDS:
      return print(format, t / 10 + (t % 10 + 5) / 10);  // (t + 5) / 10 without overflowing
    case QVPOSFMT_BEATS: {
      const double beats = double(t) * tempoOf(f) / 60 * kSecondsPerUnit;
      return printCount(print, format, beats, position::truncated(beats));
    }
    case QVPOSFMT_FEET_FRAMES_40:
    case QVPOSFMT_FEET_FRAMES_16: {
      const LONGLONG count = frames ? position::floored(s * f->frameRate + kFrameNudge) : 0;
      const LONGLONG perFoot = f->formatId == QVPOSFMT_FEET_FRAMES_40 ? 40 : 16;
      return print(format, count / perFoot, count % perFoot);
    }
    case QVPOSFMT_CLOCK:
      // Its own texts: the hours only when there are any, the minutes in two digits
      // only after hours or from 10 on.
      QvNanoTimeToHMSF(t, &v, kClockFrames);
      if (v.hours) return print(u"%u$:%02u$:%02u", v.hours, v.minutes, v.seconds);
      return print(v.minutes < 10 ? u"%u$:%02u" : u"%02u$:%02u", v.minutes, v.seconds);
    default:  // 100-ns units, and any other id
      return print(format, t, f);
  }
}

UINT timeToText(WCHAR* dest, UINT size, bool bounded, const _qvposfmt* f, LONGLONG time, const WCHAR* format,
                DWORD flags) {
  if (!dest || (bounded && size == 0)) return 0;
  dest[0] = 0;
  if (!f || !format) return 0;
  LONGLONG t = time;
  if (!(flags & QVPOSFMT_RAW) && __builtin_sub_overflow(time, f->offset, &t)) t = f->offset > 0 ? INT64_MIN : INT64_MAX;
  if (t >= 0) return printTime(Printer{dest, size, bounded}, f, t, format, flags);
  // A '-' and the magnitude (the magnitude of the earliest time is taken one unit less).
  if (bounded && size < 2) return 0;
  dest[0] = u'-';
  const UINT n = printTime(Printer{dest + 1, size - 1, bounded}, f, position::negate(t), format, flags);
  if (!n) dest[0] = 0;
  return n ? n + 1 : 0;
}

const WCHAR* defaultFormat(const _qvposfmt* f, DWORD flags) {
  const WCHAR* format = f ? position::formatString(f->formatId, (flags & QVPOSFMT_COARSE) != 0) : nullptr;
  return format ? format : u"$I64d";
}

}  // namespace

UINT QvNanoTimeToTextFormat(WCHAR* dest, const _qvposfmt* format, LONGLONG time, const WCHAR* formatString,
                            DWORD flags) {
  return timeToText(dest, 0, false, format, time, formatString, flags);
}

UINT QvNanoTimeToTextFormatN(WCHAR* dest, UINT size, const _qvposfmt* format, LONGLONG time, const WCHAR* formatString,
                             DWORD flags) {
  return timeToText(dest, size, true, format, time, formatString, flags);
}

UINT QvNanoTimeToTextEx(WCHAR* dest, const _qvposfmt* format, LONGLONG time, DWORD flags) {
  return timeToText(dest, 0, false, format, time, defaultFormat(format, flags), flags);
}

UINT QvNanoTimeToTextExN(WCHAR* dest, UINT size, const _qvposfmt* format, LONGLONG time, DWORD flags) {
  return timeToText(dest, size, true, format, time, defaultFormat(format, flags), flags);
}

UINT QvNanoTimeToText(WCHAR* dest, const _qvposfmt* format, LONGLONG time, BOOL coarse) {
  return QvNanoTimeToTextEx(dest, format, time, coarse ? QVPOSFMT_COARSE : 0);
}

UINT QvNanoTimeToTextN(WCHAR* dest, UINT size, const _qvposfmt* format, LONGLONG time, BOOL coarse) {
  return QvNanoTimeToTextExN(dest, size, format, time, coarse ? QVPOSFMT_COARSE : 0);
}

void QvNanoTimeToHMSF(LONGLONG time, _smpteval* value, double frameRate) {
  if (!value) return;
  if (value->format >= QVSMPTE_FORMAT_30 && value->format <= QVSMPTE_FORMAT_23976) {
    QVSMPTE_NanoToSMPTE(time, value);
    return;
  }
  double s = double(time) * kSecondsPerUnit;
  if (frameRate > 0.01) s += 0.5 / frameRate;  // half a frame, so that frames round
  const LONGLONG hours = position::truncated(s / 3600);
  const double rest = s - double(hours) * 3600;
  const LONGLONG minutes = position::truncated(rest / 60);
  const double secondsAndFraction = rest - double(minutes) * 60;
  const LONGLONG seconds = position::truncated(secondsAndFraction);
  const double fraction = secondsAndFraction - double(seconds);
  value->hours = DWORD((hours % 24 + 24) % 24);
  value->minutes = DWORD(minutes);
  value->seconds = DWORD(seconds);
  value->frames = position::usable(frameRate) ? DWORD(position::floored(fraction * frameRate)) : 0;
}

LONGLONG QvHMSFToNanoTime(const _smpteval* value, double frameRate) {
  if (!value) return 0;
  if (value->format >= QVSMPTE_FORMAT_30 && value->format <= QVSMPTE_FORMAT_23976) return QVSMPTE_SMPTEToNanos(value);
  const double frames = position::usable(frameRate) ? value->frames / frameRate : 0.0;
  const double seconds = double(value->hours) * 3600 + double(value->minutes) * 60 + value->seconds + frames;
  return position::truncated(seconds * kUnitsPerSecond + 0.5);
}

void QvNanoTimeToMeasures(LONGLONG time, const _qvposfmt* format, LONG* measures, LONG* beats, LONG* ticks) {
  LONGLONG measure = 0, beat = 0, tick = 0;
  if (format) musicalFields(time, format, measure, beat, tick);
  if (measures) *measures = LONG(measure < INT32_MIN ? INT32_MIN : measure > INT32_MAX ? INT32_MAX : measure);
  if (beats) *beats = LONG(beat);
  if (ticks) *ticks = LONG(tick < INT32_MIN ? INT32_MIN : tick > INT32_MAX ? INT32_MAX : tick);
}
