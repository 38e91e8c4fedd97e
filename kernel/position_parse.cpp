// Times read from text in the 20 position formats.
#include <cmath>

#include "kernel/position_internal.h"
#include "kernel/strings.h"
#include "kernel/text.h"

namespace {

// Times are counted in units of 100 nanoseconds, ten million to the second.
const double kUnitsPerSecond = 1e7;
const double kSecondsPerUnit = 1e-7;
const double kFrameNudge = 1e-5;
// The range of times that the readers take: -2^62 to 2^61 units, in seconds.
const double kEarliestSeconds = -4611686018427387904.0 * kSecondsPerUnit;
const double kLatestSeconds = 2305843009213693952.0 * kSecondsPerUnit;
// The same range cut to whole seconds, used to bound a number of seconds before it is multiplied
// into units.
const double kEarliestWholeSeconds = -461168601842.0;
const double kLatestWholeSeconds = 230584300921.0;
const double kCompactDiscFrames = 75;

// The fields read, from the right: values[0] is the last one read.
struct Fields {
  position::Field read[4];
  int count;
  // Counting from the right lets a short text fill the small units first: "5:30" gives 30 for
  // index 0, 5 for index 1, and 0 for any index beyond the fields read.
  LONGLONG fromRight(int i) const { return i < count ? read[count - 1 - i].value : 0; }
};

// With no field found, *stop is the start of the text, which lets a caller tell unreadable text
// from a zero.
Fields fieldsOf(const WCHAR* text, int most, const WCHAR** stop) {
  Fields f;
  f.count = position::readFields(text, most, f.read);
  if (stop) *stop = f.count ? f.read[f.count - 1].stop : text;
  return f;
}

// Not-a-number fails both comparisons and passes through unchanged; position::truncated then makes
// it 0.
double clamp(double v, double low, double high) { return v < low ? low : v > high ? high : v; }

LONGLONG clamp(LONGLONG v, LONGLONG low, LONGLONG high) { return v < low ? low : v > high ? high : v; }

// The added half turns truncation into rounding to the nearest unit. That holds for times of 0 or
// more, and a leading minus is applied only after the reader has returned.
LONGLONG secondsToTime(double seconds) { return position::truncated(seconds * kUnitsPerSecond + 0.5); }

// The time of h:m:s plus frames at a rate (frames count for nothing at an unusable rate).
LONGLONG clockTime(LONGLONG hours, LONGLONG minutes, LONGLONG seconds, LONGLONG frames, double rate) {
  // Frames need not be below the rate, as they are simply added as a fraction: 1 second and 15
  // frames at 75 per second is 1.2 seconds, or 12,000,000 units.
  const double f = position::usable(rate) ? double(frames) / rate : 0.0;
  return secondsToTime(double(hours) * 3600 + double(minutes) * 60 + double(seconds) + f);
}

bool isTimeCode(DWORD id) {
  return (id >= QVPOSFMT_SMPTE_2997 && id <= QVPOSFMT_SMPTE_24) || id == QVPOSFMT_SMPTE_23976;
}

QVSMPTEFORMAT timeCodeFormat(DWORD id) {
  // The table is indexed by distance from QVPOSFMT_SMPTE_2997, so its order must follow those
  // consecutive ids. Check the id with isTimeCode first, since any other id would index outside
  // the table.
  static const QVSMPTEFORMAT kFormats[] = {QVSMPTE_FORMAT_2997, QVSMPTE_FORMAT_30, QVSMPTE_FORMAT_2997_DROP,
                                           QVSMPTE_FORMAT_25, QVSMPTE_FORMAT_24};
  return id == QVPOSFMT_SMPTE_23976 ? QVSMPTE_FORMAT_23976 : kFormats[id - QVPOSFMT_SMPTE_2997];
}

// The value of a text by the record's format id (no sign, no offset); *stop where the
// field readers stopped (left as it is by the others).
LONGLONG readByFormat(const WCHAR* text, const _qvposfmt* f, DWORD flags, const WCHAR** stop) {
  const BOOL coarse = (flags & QVPOSFMT_COARSE) ? TRUE : FALSE;
  const double rate = f->frameRate;
  switch (f->formatId) {
    case QVPOSFMT_SAMPLES: {
      // The number is read before the rate is tested, so the token reader is handed stop even when
      // a zero rate makes the answer 0. The limits are converted to samples so that the clamp
      // comes before the multiplication. At 48000 samples a second, 96000 samples give 20,000,000
      // units.
      const LONGLONG samples = QvTextToLongLongToken(text, stop);
      const LONGLONG earliest = position::truncated(kEarliestSeconds * f->sampleRate + 0.5);
      const LONGLONG latest = position::truncated(kLatestSeconds * f->sampleRate + 0.5);
      if (!f->sampleRate) return 0;
      return position::truncated(double(clamp(samples, earliest, latest)) * kUnitsPerSecond / f->sampleRate + 0.5);
    }
    case QVPOSFMT_TIME: {
      const LONGLONG milliseconds = QvTextToTimeToken(text, f, coarse, stop);
      LONGLONG units;
      // The clock fields carry no sign, so this product can only overflow upward. An hours field
      // near the 32-bit limit is enough to do it.
      return __builtin_mul_overflow(milliseconds, 10000, &units) ? INT64_MAX : units;
    }
    case QVPOSFMT_SECONDS: {
      const double seconds = QvTextToDoubleToken(text, stop, TRUE);
      return position::truncated(clamp(seconds, kEarliestWholeSeconds, kLatestWholeSeconds) * kUnitsPerSecond);
    }
    case QVPOSFMT_HMSF:
      return QvTextToHMSFToken(text, f, coarse, stop);
    case QVPOSFMT_FRAMES: {
      const double frames = QvTextToDoubleToken(text, stop, TRUE);
      if (!position::usable(rate)) return 0;
      // The limits are turned into frame counts at this rate, so the typed count is bounded before
      // it is divided. At 25 frames a second, 50 frames give 20,000,000 units.
      const double earliest = double(position::floored(kEarliestSeconds * rate + kFrameNudge));
      const double latest = double(position::floored(kLatestSeconds * rate + kFrameNudge));
      return position::truncated(clamp(frames, earliest, latest) / rate * kUnitsPerSecond + 0.5);
    }
    case QVPOSFMT_MUSIC:
    case QVPOSFMT_MUSIC_FROM_0:
      // No end position is asked for here, so the caller's stop stays at the end of the text. The
      // feet, CD and time-code cases leave it there too.
      return QvTextToMusicTimeToken(text, f, flags, nullptr);
    case QVPOSFMT_UNITS:
      return QvTextToLongLongToken(text, stop);
    case QVPOSFMT_MICROSECONDS: {
      const LONGLONG microseconds = QvTextToLongLongToken(text, stop);
      LONGLONG units;
      return __builtin_mul_overflow(microseconds, 10, &units) ? (microseconds > 0 ? INT64_MAX : INT64_MIN) : units;
    }
    case QVPOSFMT_FEET_FRAMES_40:
    case QVPOSFMT_FEET_FRAMES_16:
      return QvTextToFeetAndFramesToken(text, f, f->formatId == QVPOSFMT_FEET_FRAMES_40);
    case QVPOSFMT_CD: {
      _smpteval v = {};  // format 0: frames are not carried into seconds
      QVSMPTE_TextToSMPTE(text, &v);
      return clockTime(v.hours, v.minutes, v.seconds, v.frames, kCompactDiscFrames);
    }
    default:
      if (isTimeCode(f->formatId)) {
        _smpteval v = {};
        v.format = timeCodeFormat(f->formatId);
        QVSMPTE_TextToSMPTE(text, &v);
        return QVSMPTE_SMPTEToNanos(&v);
      }
      return 0;  // beats and h:m:s are not read back, nor unknown ids
  }
}

}  // namespace

// Strips spaces and one minus, reads the magnitude by format id, then applies the sign, the
// record's offset and the limits, in that order. The offset is therefore never negated, and
// minimum and maximum bound the final time.
LONGLONG QvTextToNanoTimeToken2(const WCHAR* text, const _qvposfmt* format, LONGLONG def, LONGLONG minimum,
                                LONGLONG maximum, DWORD flags, const WCHAR** end) {
  if (end) *end = text;
  if (!text || !format) return 0;
  const WCHAR* p = QvStrSkipSpaceW(text);
  const bool negative = *p == u'-';
  if (negative) ++p;
  const WCHAR* stop = p + QvStrLenW(p);  // the end of the text, until a reader moves it
  LONGLONG value = *p ? readByFormat(p, format, flags, &stop) : def;
  if (negative) value = position::negate(value);
  if (!(flags & QVPOSFMT_RAW)) value = position::add(value, format->offset);
  if (flags & QVPOSFMT_LIMITS) {
    // A zero with stop resting on a visible character is taken as text that could not be read, and
    // def replaces it. Readers that leave stop at the end of the text never meet this condition.
    // The clamp follows, so def is bounded as well.
    if (value == 0 && *stop && !QvIsSpaceW(*stop)) value = def;
    value = clamp(value, minimum, maximum);
  }
  if (end) *end = stop;
  return value;
}

LONGLONG QvTextToNanoTimeToken(const WCHAR* text, const _qvposfmt* format, BOOL coarse, const WCHAR** end) {
  // Without QVPOSFMT_LIMITS the zero minimum and maximum are ignored, and the zero default answers
  // an empty text.
  return QvTextToNanoTimeToken2(text, format, 0, 0, 0, coarse ? QVPOSFMT_COARSE : 0, end);
}

LONGLONG QvTextToNanoTimeTokenEx(const WCHAR* text, const _qvposfmt* format, BOOL coarse, LONGLONG def,
                                 LONGLONG minimum, LONGLONG maximum, const WCHAR** end) {
  return QvTextToNanoTimeToken2(text, format, def, minimum, maximum, QVPOSFMT_LIMITS | (coarse ? QVPOSFMT_COARSE : 0),
                                end);
}

LONGLONG QvTextToTimeToken(const WCHAR* text, const _qvposfmt* format, BOOL coarse, const WCHAR** end) {
  if (end) *end = text;
  if (!text) return 0;
  const Fields f = fieldsOf(text, coarse ? 3 : 4, end);
  LONGLONG hours, minutes, seconds, milliseconds = 0;
  if (coarse) {
    seconds = f.fromRight(0);
    minutes = f.fromRight(1);
    // A lone number after white space skips this branch and is read as a fraction. "10:" skips it
    // too, because its trailing separator adds a field of 0, giving 10 seconds and 0 milliseconds.
    hours = f.fromRight(2);
  } else if (f.count == 1 && !f.read[0].afterSpace) {
    seconds = f.read[0].value;  // one number alone: whole seconds
    minutes = hours = 0;
  } else {
    // The last field is the fraction of a second, read as milliseconds.
    if (f.count) {
      const position::Field& fraction = f.read[f.count - 1];
      milliseconds = fraction.value;
      // Scales the digits to thousandths: "5" becomes 500, "25" becomes 250, and "2345" is cut to
      // 234 without rounding.
      for (int d = fraction.digits; d > 3; --d) milliseconds /= 10;
      if (fraction.digits == 1) milliseconds *= 100;
      if (fraction.digits == 2) milliseconds *= 10;
    }
    seconds = f.fromRight(1);
    minutes = f.fromRight(2);
    hours = f.fromRight(3);
  }
  // Even the largest 32-bit hours value gives about 7.7e15 milliseconds, which fits in 64 bits.
  return ((hours * 60 + minutes) * 60 + seconds) * 1000 + milliseconds;
}

LONGLONG QvTextToHMSFToken(const WCHAR* text, const _qvposfmt* format, BOOL coarse, const WCHAR** end) {
  if (end) *end = text;
  if (!text || !format) return 0;
  const Fields f = fieldsOf(text, coarse ? 3 : 4, end);
  // In the fine form the frames take the rightmost place and move the other fields one further
  // left.
  const int shift = coarse ? 0 : 1;  // coarse: no frames field
  return clockTime(f.fromRight(shift + 2), f.fromRight(shift + 1), f.fromRight(shift), coarse ? 0 : f.fromRight(0),
                   format->frameRate);
}

LONGLONG QvTextToFeetAndFramesToken(const WCHAR* text, const _qvposfmt* format, BOOL forty) {
  if (!text || !format || !position::usable(format->frameRate)) return 0;
  const Fields f = fieldsOf(text, 2, nullptr);
  // A single number counts as frames, not feet. "2+8" with 16 frames to the foot is 40 frames,
  // which at 24 frames a second gives 16,666,666 units after flooring.
  const double frames = double(f.fromRight(1)) * (forty ? 40 : 16) + double(f.fromRight(0));
  return position::floored(frames * kUnitsPerSecond / format->frameRate + kFrameNudge);
}

LONGLONG QvTextToMusicTimeToken(const WCHAR* text, const _qvposfmt* format, DWORD flags, const WCHAR** end) {
  (void)end;  // this reader leaves the end position where it is
  if (!text || !format) return 0;
  const bool coarse = (flags & QVPOSFMT_COARSE) != 0;
  const Fields f = fieldsOf(text, coarse ? 2 : 3, nullptr);
  const int shift = coarse ? 0 : 1;
  LONGLONG measures = f.fromRight(shift + 1), beats = f.fromRight(shift);
  const LONGLONG ticks = coarse ? 0 : f.fromRight(0);
  if (format->formatId == QVPOSFMT_MUSIC && !(flags & QVPOSFMT_RAW)) {
    // Zero stays zero, so a missing measure or beat does not go negative. With QVPOSFMT_RAW the
    // numbers are used as typed.
    if (measures > 0) --measures;  // counted from 1
    if (beats > 0) --beats;
  }
  if (!position::usable(format->tempo) || !format->ticksPerQuarter) return 0;
  // Beats count as quarters, and 6e8 is the number of units in a minute. "3:2.000" counted from 1
  // becomes measure 2, beat 1; with 4 beats to the measure that is 9 quarters, and at tempo 120 it
  // gives 45,000,000 units.
  const double quarters =
      double(measures) * format->beatsPerMeasure + double(beats) + double(ticks) / format->ticksPerQuarter;
  return position::truncated(quarters / format->tempo * 6e8);
}
