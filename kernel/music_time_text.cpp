// Musical positions (measures, beats and ticks) as text and back.
#include "kernel/position_internal.h"
#include "kernel/printf.h"
#include "kernel/strings.h"

namespace {

// Converts between tick counts and texts of measures, beats and ticks. Writing splits a total into
// measures and a non-negative rest, then the rest into a beat and ticks reduced by tickDivisor.
// Reading takes the fields from the left, undoes a base of 1, multiplies the ticks by tickScale
// and adds everything up in 64 bits. Parts handed out as LONG are held at the type's limits
// instead of wrapping.
LONG toLong(LONGLONG v) { return LONG(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v); }

// The fields of a musical text from the left (missing ones 0), after white space and a
// '-'; answers the count read.
int fieldsFromLeft(const WCHAR* text, int most, LONGLONG* values, bool* negative) {
  for (int i = 0; i < most; ++i) values[i] = 0;
  const WCHAR* p = QvStrSkipSpaceW(text);
  *negative = *p == u'-';
  if (*negative) ++p;
  // Room for three fields, so most must not exceed 3.
  position::Field fields[3];
  const int count = position::readFields(p, most, fields);
  for (int i = 0; i < count; ++i) values[i] = fields[i].value;
  return count;
}

}  // namespace

UINT QvMeasuresAndTicksToText(WCHAR* dest, const _qvposfmt* format, LONG measures, LONG ticks, DWORD base,
                              BOOL shortForm, DWORD tickDivisor) {
  if (!dest) return 0;
  // Emptied before the other checks, so a refused format leaves an empty text along with the 0.
  dest[0] = 0;
  if (!format || !format->beatNoteValue || !format->beatsPerMeasure || !format->ticksPerQuarter || !tickDivisor)
    return 0;
  // Multiplied before dividing to keep precision: 960 ticks per quarter give 480 for an
  // eighth-note beat (960 * 4 / 8).
  const LONGLONG ticksPerBeat = LONGLONG(format->ticksPerQuarter) * 4 / format->beatNoteValue;
  if (!ticksPerBeat) return 0;  // a beat shorter than a tick
  LONGLONG measure = measures, tick = ticks;
  if (tick < 0) {  // borrows one measure
    // With 4 beats of 960 ticks, measure 2 and tick -480 become measure 1 and tick 3360, that is
    // beat 3 and 480 ticks.
    tick += LONGLONG(format->beatsPerMeasure) * ticksPerBeat;
    --measure;
  }
  LONGLONG beat = tick / ticksPerBeat % format->beatsPerMeasure;
  const LONGLONG subTicks = tick % ticksPerBeat / tickDivisor;
  if (base == 1) {
    // Measure 0 becomes 1, while -1 stays -1.
    if (measure >= 0) ++measure;  // so that measure 0 never shows
    ++beat;
  }
  if (shortForm) return QvPrintF(dest, u"%d$&:%1u", toLong(measure), DWORD(beat));
  return QvPrintF(dest, u"%d$&:%u$&.%03u", toLong(measure), DWORD(beat), DWORD(subTicks));
}

UINT QvTicksToText(WCHAR* dest, const _qvposfmt* format, LONGLONG ticks, DWORD base, BOOL shortForm,
                   DWORD tickDivisor) {
  if (!dest) return 0;
  dest[0] = 0;
  if (!format) return 0;
  const LONGLONG perMeasure = LONGLONG(format->beatsPerMeasure) * format->ticksPerQuarter;
  if (!perMeasure) return 0;
  // Division cuts toward zero, so with 3840 ticks per measure -1 gives 0 and -1, which the step
  // below turns into measure -1 and rest 3839.
  LONGLONG measures = ticks / perMeasure, rest = ticks % perMeasure;
  if (rest < 0) {  // toward minus infinity, the rest not negative
    rest += perMeasure;
    --measures;
  }
  return QvMeasuresAndTicksToText(dest, format, toLong(measures), toLong(rest), base, shortForm, tickDivisor);
}

LONGLONG QvTextToMeasuresBeatsTicks(const WCHAR* text, const _qvposfmt* format, DWORD base, DWORD tickScale,
                                    LONG* measures, LONG* beats, LONG* ticks) {
  LONGLONG v[3] = {0, 0, 0};
  bool negative = false;
  if (text && format) fieldsFromLeft(text, 3, v, &negative);
  // Only the measure turns negative; beats and ticks still count forward from its start, as they
  // do when written.
  if (negative) v[0] = -v[0];
  if (base == 1) {
    // "1:1" therefore reads as measure 0, beat 0, and a field that is missing or 0 stays 0.
    if (v[0] > 0) --v[0];  // counted from 1 (a negated count is not)
    if (v[1] > 0) --v[1];
  }
  const LONGLONG scaled = v[2] * tickScale;
  if (measures) *measures = toLong(v[0]);
  if (beats) *beats = toLong(v[1]);
  if (ticks) *ticks = toLong(scaled);
  if (!format) return 0;
  // Uses the 64-bit values, not the limited ones handed out above.
  return (LONGLONG(format->beatsPerMeasure) * v[0] + v[1]) * format->ticksPerQuarter + scaled;
}

LONGLONG QvTextToBeatsTicks(const WCHAR* text, const _qvposfmt* format, DWORD tickScale, LONG* beats, LONG* ticks) {
  LONGLONG v[2] = {0, 0};
  bool negative = false;  // a '-' is skipped and changes nothing
  if (text && format) fieldsFromLeft(text, 2, v, &negative);
  const LONGLONG scaled = v[1] * tickScale;
  if (beats) *beats = toLong(v[0]);
  if (ticks) *ticks = toLong(scaled);
  if (!format) return 0;
  return LONGLONG(format->ticksPerQuarter) * v[0] + scaled;
}

LONGLONG QvTextToTicks(const WCHAR* text, const _qvposfmt* format, DWORD base, DWORD tickScale) {
  return QvTextToMeasuresBeatsTicks(text, format, base, tickScale, nullptr, nullptr, nullptr);
}
