// SMPTE time code: hours, minutes, seconds and frames in one of six time-code formats,
// converted to and from frame counts, times in 100-ns units and text, stepped by one
// frame, added, subtracted and compared. Every value lives within one day (hours wrap
// at 24). Fields out of range are not rejected: the frame count uses them as they are
// and stepping normalises only the carries it performs.
#pragma once

#include "platform/export.h"
#include "platform/types.h"

// The time-code format of a value.
typedef DWORD QVSMPTEFORMAT;
enum : QVSMPTEFORMAT {
  QVSMPTE_FORMAT_30 = 1,         // 30 frames per second
  QVSMPTE_FORMAT_2997_DROP = 2,  // 29.97, drop frame: numbers 0 and 1 skipped in minutes not divisible by 10
  QVSMPTE_FORMAT_25 = 3,         // 25 (EBU)
  QVSMPTE_FORMAT_24 = 4,         // 24 (film)
  QVSMPTE_FORMAT_2997 = 5,       // 29.97, non-drop: counted at 30, timed at 30000/1001
  QVSMPTE_FORMAT_23976 = 6,      // 23.976: counted at 24, timed at 24000/1001
};

struct _smpteval {
  QVSMPTEFORMAT format;
  DWORD hours;    // 0 to 23
  DWORD minutes;  // 0 to 59
  DWORD seconds;  // 0 to 59
  DWORD frames;   // 0 to frames per second - 1
  DWORD spare;    // cleared by QVSMPTE_TextToSMPTE, not read
};

// Frame counts. A format outside 1 to 6 counts as 0; turning a count back into fields
// uses drop-frame counting for it. A drop-frame value that names a skipped number counts
// as frame 2 of its minute.
QV_API void QVSMPTE_FrameCountToSMPTE(_smpteval* value, DWORD frameCount);
QV_API DWORD QVSMPTE_SMPTEToFrameCount(const _smpteval* value);

// a = a + b and a = a - b within a day, in a's format (00:00:00:00 - 1 frame is the last
// frame of the day).
QV_API void QVSMPTE_AddSMPTE(_smpteval* a, const _smpteval* b);
QV_API void QVSMPTE_SubtractSMPTE(_smpteval* a, const _smpteval* b);

// Times in 100-ns units. A time maps to the frame that holds it, within a day (times
// before 0 count back from the end of the day); a frame maps to the first time that
// lies in it. A format outside 1 to 6 is timed at 30 frames per second.
QV_API void QVSMPTE_NanoToSMPTE(LONGLONG time, _smpteval* value);
QV_API LONGLONG QVSMPTE_SMPTEToNanos(const _smpteval* value);
// The start of a value counted at any frame rate (the format is not consulted); 0 for a
// rate that gives no time (0, or not a number).
QV_API LONGLONG QVSMPTE_SmpteLikeToNanos(double rate, const _smpteval* value);

// -1, 0 or 1 by hours, then minutes, seconds and frames; the format is not compared.
QV_API int QVSMPTE_SMPTECompare(const _smpteval* a, const _smpteval* b);

// One frame forward or back, wrapping at the end of the day and stepping over the
// skipped drop-frame numbers. The second argument of the step back is not read.
QV_API void QVSMPTE_IncrementByFrame(_smpteval* value);
QV_API void QVSMPTE_DeccrementByFrame(_smpteval* value, DWORD unused);

// Reads "hh:mm:ss:ff" into the value (its format set): any non-digit separates fields,
// runs of digits split into pairs from the right ("01020304" is four fields), the last
// field read is the frames, and an empty last field ("10:") reads 0. Frames carry into
// seconds at the format's rate (not for a format outside 1 to 6), seconds and minutes at
// 60, hours wrap at 24. Answers 0 when the text was used up, else the first character
// of the fifth field.
QV_API WCHAR QVSMPTE_TextToSMPTE(const WCHAR* text, _smpteval* value);
