// Timeline positions (NanoTime: signed 100-ns units, 10 000 000 a second) as text in 20
// position formats, and back; conversions between times, frames, samples and musical
// positions.
//
// Texts are written with the library's formatter (kernel/printf.h), so their '$' items
// follow the locale record: "$:" the time separator, "$*" the decimal separator, "$&:"
// and "$&." the music-time separators. Numbers are read as the token readers read them
// (kernel/text.h).
//
// A record whose rate, tempo, beats per measure, beat note value or ticks per quarter
// is 0 (or, for the doubles, not a number) where a format divides by it is a caller's
// mistake: the conversions then answer 0 for the quantity they cannot form, and the
// musical texts are empty, instead of dividing by zero or converting an infinite or
// undefined value. Every double is brought into the 64-bit range before it becomes an
// integer.
#pragma once

#include "kernel/smpte.h"
#include "platform/export.h"
#include "platform/types.h"

// Position format ids (_qvposfmt::formatId).
enum : DWORD {
  QVPOSFMT_SAMPLES = 0,
  QVPOSFMT_TIME = 1,  // hours, minutes, seconds, milliseconds
  QVPOSFMT_SECONDS = 2,
  QVPOSFMT_HMSF = 3,  // hours, minutes, seconds, frames at the record's frame rate
  QVPOSFMT_FRAMES = 4,
  QVPOSFMT_MUSIC = 5,  // measures, beats, ticks counted from 1
  QVPOSFMT_SMPTE_2997 = 6,
  QVPOSFMT_SMPTE_30 = 7,
  QVPOSFMT_SMPTE_2997_DROP = 8,
  QVPOSFMT_SMPTE_25 = 9,
  QVPOSFMT_SMPTE_24 = 10,
  QVPOSFMT_UNITS = 11,  // 100-ns units
  QVPOSFMT_MICROSECONDS = 12,
  QVPOSFMT_MUSIC_FROM_0 = 13,
  QVPOSFMT_BEATS = 14,
  QVPOSFMT_FEET_FRAMES_40 = 15,
  QVPOSFMT_FEET_FRAMES_16 = 16,
  QVPOSFMT_CD = 17,  // 75 frames a second
  QVPOSFMT_SMPTE_23976 = 18,
  QVPOSFMT_CLOCK = 19,  // hours, minutes, seconds, hours only when there are any
  QVPOSFMT_COUNT = 20,
};

// Flags of the conversions.
#define QVPOSFMT_COARSE 1u  // the coarse format table; fewer fields read
#define QVPOSFMT_RAW 2u     // the record's offset is not applied; musical positions count from 0
#define QVPOSFMT_LIMITS 4u  // text to time: the default and the limits apply

// The caller's description of a position format (40 bytes).
struct _qvposfmt {
  DWORD formatId;      // 0 to 19
  DWORD sampleRate;    // samples per second
  double frameRate;    // frames per second
  double tempo;        // beats per minute
  LONGLONG offset;     // the time shown as zero
  WORD beatNoteValue;  // 4 for quarter notes
  WORD beatsPerMeasure;
  DWORD ticksPerQuarter;  // ticks per quarter note
};
typedef struct _qvposfmt QVPOSFMT;
static_assert(sizeof(_qvposfmt) == 40, "position format layout");

// Time to text. The format string is a format (never a text from outside). A time below
// the offset is written as '-' and its magnitude, and the answer counts the '-'. The
// bounded forms take the size in characters and never write past it; the unbounded
// ones need room for the text (64 characters hold any of the default formats).
QV_API UINT QvNanoTimeToTextFormat(WCHAR* dest, const _qvposfmt* format, LONGLONG time, const WCHAR* formatString,
                                   DWORD flags);
QV_API UINT QvNanoTimeToTextFormatN(WCHAR* dest, UINT size, const _qvposfmt* format, LONGLONG time,
                                    const WCHAR* formatString, DWORD flags);
// The id's default format string, coarse with flags bit 0; "$I64d" for an id outside 0 to
// 19.
QV_API UINT QvNanoTimeToTextEx(WCHAR* dest, const _qvposfmt* format, LONGLONG time, DWORD flags);
QV_API UINT QvNanoTimeToTextExN(WCHAR* dest, UINT size, const _qvposfmt* format, LONGLONG time, DWORD flags);
QV_API UINT QvNanoTimeToText(WCHAR* dest, const _qvposfmt* format, LONGLONG time, BOOL coarse);
QV_API UINT QvNanoTimeToTextN(WCHAR* dest, UINT size, const _qvposfmt* format, LONGLONG time, BOOL coarse);

// Text to time. *end (optional) receives where reading stopped. With QVPOSFMT_LIMITS a
// result of 0 where reading stopped on something else than the end or white space
// becomes def, and the result is clamped to minimum..maximum.
QV_API LONGLONG QvTextToNanoTimeToken2(const WCHAR* text, const _qvposfmt* format, LONGLONG def, LONGLONG minimum,
                                       LONGLONG maximum, DWORD flags, const WCHAR** end);
QV_API LONGLONG QvTextToNanoTimeToken(const WCHAR* text, const _qvposfmt* format, BOOL coarse, const WCHAR** end);
QV_API LONGLONG QvTextToNanoTimeTokenEx(const WCHAR* text, const _qvposfmt* format, BOOL coarse, LONGLONG def,
                                        LONGLONG minimum, LONGLONG maximum, const WCHAR** end);
// Milliseconds from "h:m:s.fff" (not coarse; one field alone is seconds) or "h:m:s".
QV_API LONGLONG QvTextToTimeToken(const WCHAR* text, const _qvposfmt* format, BOOL coarse, const WCHAR** end);
// A time from "h:m:s:f" at the record's frame rate (coarse: "h:m:s").
QV_API LONGLONG QvTextToHMSFToken(const WCHAR* text, const _qvposfmt* format, BOOL coarse, const WCHAR** end);
// A time from "feet+frames" (or frames alone), 16 frames a foot, or 40 with forty.
QV_API LONGLONG QvTextToFeetAndFramesToken(const WCHAR* text, const _qvposfmt* format, BOOL forty);
// A time from "measures.beats.ticks" (coarse: "measures.beats"); flags as above. It does
// not move *end.
QV_API LONGLONG QvTextToMusicTimeToken(const WCHAR* text, const _qvposfmt* format, DWORD flags, const WCHAR** end);

// Hours (modulo 24), minutes, seconds and frames of a time at a frame rate; a record of a
// time-code format (1 to 6) is filled as QVSMPTE_NanoToSMPTE fills it.
QV_API void QvNanoTimeToHMSF(LONGLONG time, _smpteval* value, double frameRate);
QV_API LONGLONG QvHMSFToNanoTime(const _smpteval* value, double frameRate);
// Zero-based measures, beats and ticks of a time (each output optional).
QV_API void QvNanoTimeToMeasures(LONGLONG time, const _qvposfmt* format, LONG* measures, LONG* beats, LONG* ticks);

// Musical positions as text ("m.b.ttt", short "m.b"), measures and beats counted from 1
// with base 1; sub-ticks are the ticks within the beat divided by tickDivisor. Answer: the
// characters written (dest needs 64).
QV_API UINT QvMeasuresAndTicksToText(WCHAR* dest, const _qvposfmt* format, LONG measures, LONG ticks, DWORD base,
                                     BOOL shortForm, DWORD tickDivisor);
QV_API UINT QvTicksToText(WCHAR* dest, const _qvposfmt* format, LONGLONG ticks, DWORD base, BOOL shortForm,
                          DWORD tickDivisor);
// Musical positions from text, fields from the left; each answers the total ticks (the
// outputs are optional).
QV_API LONGLONG QvTextToMeasuresBeatsTicks(const WCHAR* text, const _qvposfmt* format, DWORD base, DWORD tickScale,
                                           LONG* measures, LONG* beats, LONG* ticks);
QV_API LONGLONG QvTextToBeatsTicks(const WCHAR* text, const _qvposfmt* format, DWORD tickScale, LONG* beats,
                                   LONG* ticks);
QV_API LONGLONG QvTextToTicks(const WCHAR* text, const _qvposfmt* format, DWORD base, DWORD tickScale);
