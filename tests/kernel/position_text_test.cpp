// Positions in the 20 formats as text and back, with English separators after start-up.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "kernel/position.h"
#include "kernel/printf.h"
#include "kernel/smpte.h"
#include "tests/kernel/locale_fixture.h"

namespace {

// 48 kHz, 25 frames a second, 120 beats a minute in 4/4 with 960 ticks a quarter.
_qvposfmt record(DWORD id, LONGLONG offset = 0) {
  _qvposfmt f = {};
  f.formatId = id;
  f.sampleRate = 48000;
  f.frameRate = 25;
  f.tempo = 120;
  f.offset = offset;
  f.beatNoteValue = 4;
  f.beatsPerMeasure = 4;
  f.ticksPerQuarter = 960;
  return f;
}

std::u16string text(const _qvposfmt& f, LONGLONG time, DWORD flags = 0) {
  WCHAR out[128];
  const UINT n = QvNanoTimeToTextEx(out, &f, time, flags);
  EXPECT_EQ(n, std::char_traits<char16_t>::length(out));
  return out;
}

LONGLONG parse(const _qvposfmt& f, const char16_t* s, DWORD flags = 0, const WCHAR** end = nullptr) {
  return QvTextToNanoTimeToken2(s, &f, 0, 0, 0, flags, end);
}

// The fields QVSMPTE_NanoToSMPTE gives, as the time-code formats print them.
std::u16string timeCode(QVSMPTEFORMAT format, LONGLONG time, char16_t framesSeparator) {
  _smpteval v = {};
  v.format = format;
  QVSMPTE_NanoToSMPTE(time, &v);
  WCHAR out[32];
  const char16_t pattern[] = {
      u'%', u'0', u'2', u'u', u':', u'%', u'0', u'2', u'u', u':', u'%', u'0', u'2', u'u', framesSeparator,
      u'%', u'0', u'2', u'u', 0};
  QvPrintF(out, pattern, v.hours, v.minutes, v.seconds, v.frames);
  return out;
}

struct PositionTest : LocaleTest {
  void SetUp() override {
    LocaleTest::SetUp();
    startUp();
  }
};

}  // namespace

TEST_F(PositionTest, ClockTimeOfTheWorkedExample) {
  const _qvposfmt f = record(QVPOSFMT_TIME);
  EXPECT_EQ(text(f, 36610000000LL), u"01:01:01.000");
  EXPECT_EQ(text(f, 36610000000LL, QVPOSFMT_COARSE), u"01:01:01");
  WCHAR out[32];
  EXPECT_EQ(QvNanoTimeToText(out, &f, 36610000000LL, TRUE), 8u);
  EXPECT_EQ(std::u16string(out), u"01:01:01");
  EXPECT_EQ(QvNanoTimeToTextN(out, 32, &f, 36610000000LL, FALSE), 12u);
  EXPECT_EQ(std::u16string(out), u"01:01:01.000");
}

TEST_F(PositionTest, EveryFormatOfOneTime) {
  const LONGLONG t = 36615000000LL;  // 1 h 1 min 1.5 s
  struct Case {
    DWORD id;
    std::u16string fine, coarse;
  } cases[] = {
      {QVPOSFMT_SAMPLES, u"175,752,000", u"175,752,000"},
      {QVPOSFMT_TIME, u"01:01:01.500", u"01:01:01"},
      {QVPOSFMT_SECONDS, u"3,661.500", u"3,661"},
      {QVPOSFMT_HMSF, u"01:01:01.13", u"01:01:01"},  // frames round at half a frame
      {QVPOSFMT_FRAMES, u"91,537.500", u"91,537"},
      {QVPOSFMT_MUSIC, u"1,831.4.000", u"1,831.4"},
      {QVPOSFMT_SMPTE_2997, timeCode(QVSMPTE_FORMAT_2997, t, u':'), timeCode(QVSMPTE_FORMAT_2997, t, u':')},
      {QVPOSFMT_SMPTE_30, u"01:01:01:15", u"01:01:01:15"},
      {QVPOSFMT_SMPTE_2997_DROP, timeCode(QVSMPTE_FORMAT_2997_DROP, t, u';'),
       timeCode(QVSMPTE_FORMAT_2997_DROP, t, u';')},
      {QVPOSFMT_SMPTE_25, u"01:01:01:12", u"01:01:01:12"},
      {QVPOSFMT_SMPTE_24, u"01:01:01:12", u"01:01:01:12"},
      {QVPOSFMT_UNITS, u"36,615,000,000", u"36,615,000,000"},
      {QVPOSFMT_MICROSECONDS, u"3,661,500,000", u"3,661,500,000"},
      {QVPOSFMT_MUSIC_FROM_0, u"1,830.3.000", u"1,830.3"},
      {QVPOSFMT_BEATS, u"7,323.000", u"7,323"},
      {QVPOSFMT_FEET_FRAMES_40, u"2,288+17", u"2,288+17"},
      {QVPOSFMT_FEET_FRAMES_16, u"5,721+1", u"5,721+1"},
      {QVPOSFMT_CD, u"01:01:01:38", u"01:01:01"},
      {QVPOSFMT_SMPTE_23976, timeCode(QVSMPTE_FORMAT_23976, t, u':'), timeCode(QVSMPTE_FORMAT_23976, t, u':')},
      {QVPOSFMT_CLOCK, u"1:01:01", u"1:01:01"},
      {20, u"36,615,000,000", u"36,615,000,000"},  // an unknown id: the time itself
      {0xFFFFFFFF, u"36,615,000,000", u"36,615,000,000"},
  };
  for (const Case& c : cases) {
    const _qvposfmt f = record(c.id);
    EXPECT_EQ(text(f, t), c.fine) << c.id;
    EXPECT_EQ(text(f, t, QVPOSFMT_COARSE), c.coarse) << c.id;
    WCHAR bounded[128];
    EXPECT_EQ(QvNanoTimeToTextExN(bounded, 128, &f, t, 0), c.fine.size()) << c.id;
    EXPECT_EQ(std::u16string(bounded), c.fine) << c.id;
  }
  // The time-code formats are 29.97 non-drop, drop frame and 23.976, one frame apart at most
  // from the 30 and 24 counts.
  EXPECT_EQ(text(record(QVPOSFMT_SMPTE_2997), 0), u"00:00:00:00");
  EXPECT_EQ(text(record(QVPOSFMT_SMPTE_2997_DROP), 600600000LL),
            u"00:01:00;02");  // 1798 frames: 00;00 and 00;01 skipped
}

TEST_F(PositionTest, ClockFormatDropsEmptyHours) {
  const _qvposfmt f = record(QVPOSFMT_CLOCK);
  struct Case {
    LONGLONG time;
    const char16_t* shown;
  } cases[] = {
      {5000000000LL, u"8:20"},
      {50000000000LL, u"1:23:20"},
      {6000000000LL, u"10:00"},
      {360000000000LL, u"10:00:00"},
      {0, u"0:00"},
      {9999999LL, u"0:01"},          // rounded to the millisecond first
      {900000000000LL, u"1:00:00"},  // 25 hours: hours wrap at 24
  };
  for (const Case& c : cases) EXPECT_EQ(text(f, c.time), c.shown) << c.time;
}

TEST_F(PositionTest, TimesBelowTheOffsetAndTheRawFlag) {
  const _qvposfmt f = record(QVPOSFMT_TIME, 10000000);  // 1 s shows as zero
  WCHAR out[32];
  EXPECT_EQ(QvNanoTimeToTextEx(out, &f, 0, 0), 13u);  // the '-' counts
  EXPECT_EQ(std::u16string(out), u"-00:00:01.000");
  EXPECT_EQ(text(f, 0, QVPOSFMT_RAW), u"00:00:00.000");
  EXPECT_EQ(text(f, 25000000), u"00:00:01.500");
  EXPECT_EQ(text(record(QVPOSFMT_UNITS, 5), 0), u"-5");
  // The bounded form gives the number one character less of the size.
  EXPECT_EQ(QvNanoTimeToTextExN(out, 6, &f, 0, QVPOSFMT_COARSE), 5u);
  EXPECT_EQ(std::u16string(out), u"-00:0");
  for (UINT size : {0u, 1u, 2u}) {
    WCHAR small[4] = {u'#', u'#', u'#', u'#'};
    EXPECT_EQ(QvNanoTimeToTextExN(small, size, &f, 0, 0), 0u) << size;
    EXPECT_EQ(small[0], size ? 0 : u'#') << size;  // a size of 0 is written not at all
    EXPECT_EQ(small[size], u'#') << size;
  }
}

TEST_F(PositionTest, MusicalPositionsCountFromOneOrZero) {
  const _qvposfmt five = record(QVPOSFMT_MUSIC), thirteen = record(QVPOSFMT_MUSIC_FROM_0);
  EXPECT_EQ(text(five, 0), u"1.1.000");
  EXPECT_EQ(text(five, 0, QVPOSFMT_COARSE), u"1.1");
  EXPECT_EQ(text(five, 0, QVPOSFMT_RAW), u"0.0.000");
  EXPECT_EQ(text(thirteen, 0), u"0.0.000");
  EXPECT_EQ(text(five, 2500000), u"1.1.480");   // a quarter of a second: half a beat at 120
  EXPECT_EQ(text(five, 20000000), u"2.1.000");  // two seconds: one 4/4 measure
  LONG m = -1, b = -1, k = -1;
  QvNanoTimeToMeasures(27500000, &five, &m, &b, &k);  // 2.75 s: measure 1, beat 1, half a beat
  EXPECT_EQ(m, 1);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(k, 480);
  QvNanoTimeToMeasures(27500000, &five, nullptr, nullptr, nullptr);
}

TEST_F(PositionTest, CustomFormatStrings) {
  const _qvposfmt seconds = record(QVPOSFMT_SECONDS), frames = record(QVPOSFMT_FRAMES);
  WCHAR out[64];
  EXPECT_EQ(QvNanoTimeToTextFormat(out, &seconds, 15000000, u"%.1f s", 0), 5u);
  EXPECT_EQ(std::u16string(out), u"1.5 s");
  QvNanoTimeToTextFormat(out, &seconds, 19999999, u"$.0f", 0);  // exactly "$.0f": truncated seconds
  EXPECT_EQ(std::u16string(out), u"1");
  QvNanoTimeToTextFormat(out, &frames, 3999999, u"$.0f", 0);  // 9.9999975 frames: floored, with the nudge
  EXPECT_EQ(std::u16string(out), u"10");
  QvNanoTimeToTextFormat(out, &frames, 3900000, u"$.0f", 0);  // 9.75 frames
  EXPECT_EQ(std::u16string(out), u"9");
  EXPECT_EQ(QvNanoTimeToTextFormat(out, &frames, 0, nullptr, 0), 0u);
  EXPECT_EQ(QvNanoTimeToTextFormat(out, nullptr, 0, u"%d", 0), 0u);
  EXPECT_EQ(out[0], 0);
}

TEST_F(PositionTest, RatesThatCannotDivideAndExtremeTimes) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const LONGLONG times[] = {0, 1, -1, 36615000000LL, LLONG_MAX, LLONG_MIN};
  const double rates[] = {0.0, nan, inf, -25.0};
  for (DWORD id = 0; id <= QVPOSFMT_COUNT; ++id)
    for (double rate : rates)
      for (LONGLONG time : times)
        for (LONGLONG offset : {0LL, LLONG_MIN, LLONG_MAX})
          for (DWORD flags : {0u, 1u, 2u}) {
            _qvposfmt f = record(id, offset);
            f.frameRate = rate;
            f.tempo = rate;
            f.sampleRate = 0;
            WCHAR out[128];
            const UINT n = QvNanoTimeToTextEx(out, &f, time, flags);
            EXPECT_EQ(n, std::char_traits<char16_t>::length(out));
            WCHAR bounded[8];
            EXPECT_LT(QvNanoTimeToTextExN(bounded, 8, &f, time, flags), 8u);
            f.beatsPerMeasure = 0;
            QvNanoTimeToTextEx(out, &f, time, flags);
          }
  // What they give: nothing formed from what cannot be divided.
  _qvposfmt f = record(QVPOSFMT_FRAMES);
  f.frameRate = 0;
  EXPECT_EQ(text(f, 36615000000LL), u"0.000");
  f.frameRate = nan;
  EXPECT_EQ(text(f, 36615000000LL, QVPOSFMT_COARSE), u"0");
  f.formatId = QVPOSFMT_FEET_FRAMES_16;
  EXPECT_EQ(text(f, 36615000000LL), u"0+0");
  f.formatId = QVPOSFMT_HMSF;
  EXPECT_EQ(text(f, 36615000000LL), u"01:01:01.00");
  f = record(QVPOSFMT_MUSIC);
  f.beatsPerMeasure = 0;
  WCHAR out[16] = u"#";
  EXPECT_EQ(QvNanoTimeToTextEx(out, &f, 36615000000LL, 0), 0u);
  EXPECT_EQ(out[0], 0);
  f = record(QVPOSFMT_SAMPLES);
  f.sampleRate = 0;
  EXPECT_EQ(text(f, 36615000000LL), u"0");
  // The earliest time shows its magnitude one unit less; a time far past the offset stops
  // at the end of the range.
  EXPECT_EQ(text(record(QVPOSFMT_UNITS), LLONG_MIN), u"-9,223,372,036,854,775,807");
  EXPECT_EQ(text(record(QVPOSFMT_UNITS, -10), LLONG_MAX), u"9,223,372,036,854,775,807");
  EXPECT_EQ(text(record(QVPOSFMT_MICROSECONDS), LLONG_MAX), u"922,337,203,685,477,581");
}

TEST_F(PositionTest, ClockTextsRead) {
  const _qvposfmt f = record(QVPOSFMT_TIME);
  struct Case {
    const char16_t* text;
    BOOL coarse;
    LONGLONG milliseconds;
    long stop;  // where reading stopped
  } cases[] = {
      {u"1:02.5", FALSE, 62500, 6},
      {u"90", FALSE, 90000, 2},  // one number alone: seconds
      {u"1:02:03", TRUE, 3723000, 7},
      {u"1:02:03", FALSE, 62030, 7},      // fine: the last field is the fraction
      {u"0.1234", FALSE, 123, 6},         // more than three digits: cut to three
      {u"10:", FALSE, 10000, 3},          // a trailing separator stands for a field of 0
      {u" 90", FALSE, 900, 3},            // a field after white space is no lone number
      {u"1:2:3:4.5", FALSE, 3723400, 7},  // four fields at most
      {u"1:02.5 ", FALSE, 62500, 6},      // trailing blanks are dropped
      {u"1:02.5x", FALSE, 3725000, 7},    // any other character after the last digit is a field of 0
      {u"", FALSE, 0, 0},
      {u"abc", FALSE, 0, 0},
  };
  for (const Case& c : cases) {
    const WCHAR* end = nullptr;
    EXPECT_EQ(QvTextToTimeToken(c.text, &f, c.coarse, &end), c.milliseconds)
        << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
    EXPECT_EQ(end - c.text, c.stop);
  }
  EXPECT_EQ(parse(f, u"1:02.5"), 625000000LL);
  EXPECT_EQ(parse(f, u"-1:02.5"), -625000000LL);
  EXPECT_EQ(parse(f, u"99999999999:00"), 21474836470000000LL);  // a field reads at most 2^31 - 1
}

TEST_F(PositionTest, EveryFormatReadBack) {
  struct Case {
    DWORD id;
    const char16_t* text;
    DWORD flags;
    LONGLONG time;
  } cases[] = {
      {QVPOSFMT_SAMPLES, u"48000", 0, 10000000},
      {QVPOSFMT_SAMPLES, u"1,200", 0, 250000},  // the locale's grouping
      {QVPOSFMT_SECONDS, u"1.5", 0, 15000000},
      {QVPOSFMT_SECONDS, u"999999999999999", 0, 2305843009209999872LL},  // clamped (the nearest double)
      {QVPOSFMT_SECONDS, u"-999999999999999", 0, -2305843009209999872LL},
      {QVPOSFMT_HMSF, u"01:00:00:12", 0, 36004800000LL},
      {QVPOSFMT_HMSF, u"01:00:00", QVPOSFMT_COARSE, 36000000000LL},
      {QVPOSFMT_FRAMES, u"25", 0, 10000000},
      {QVPOSFMT_MUSIC, u"2.1.0", 0, 20000000},  // from 1: one measure in
      {QVPOSFMT_MUSIC, u"2.1.0", QVPOSFMT_RAW, 45000000},
      {QVPOSFMT_MUSIC, u"2.1", QVPOSFMT_COARSE, 20000000},
      {QVPOSFMT_MUSIC_FROM_0, u"2.1.0", 0, 45000000},
      {QVPOSFMT_MUSIC_FROM_0, u"0.0.480", 0, 2500000},
      {QVPOSFMT_SMPTE_30, u"01:00:00:15", 0, 36005000000LL},
      {QVPOSFMT_SMPTE_25, u"00:00:01:00", 0, 10000000},
      {QVPOSFMT_UNITS, u"123456789", 0, 123456789},
      {QVPOSFMT_MICROSECONDS, u"15", 0, 150},
      {QVPOSFMT_MICROSECONDS, u"9223372036854775807", 0, LLONG_MAX},
      {QVPOSFMT_BEATS, u"12", 0, 0},  // not read back
      {QVPOSFMT_CLOCK, u"1:00:00", 0, 0},
      {QVPOSFMT_FEET_FRAMES_40, u"1+0", 0, 16000000},  // 40 frames at 25 a second
      {QVPOSFMT_FEET_FRAMES_16, u"1+2", 0, 7200000},
      {QVPOSFMT_CD, u"00:00:01:74", 0, 19866667},  // frames not carried into seconds
      {25, u"12", 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(parse(record(c.id), c.text, c.flags), c.time)
        << c.id << " " << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
  // Each SMPTE format reads back what it writes.
  for (DWORD id : {QVPOSFMT_SMPTE_2997, QVPOSFMT_SMPTE_30, QVPOSFMT_SMPTE_2997_DROP, QVPOSFMT_SMPTE_25,
                   QVPOSFMT_SMPTE_24, QVPOSFMT_SMPTE_23976}) {
    const _qvposfmt f = record(id);
    const std::u16string shown = text(f, 36615000000LL);
    const LONGLONG back = parse(f, shown.c_str());
    EXPECT_EQ(text(f, back), shown) << id;
  }
}

TEST_F(PositionTest, FeetAndFramesOfTheWorkedExample) {
  _qvposfmt f = record(QVPOSFMT_FEET_FRAMES_16);
  f.frameRate = 24;
  EXPECT_EQ(QvTextToFeetAndFramesToken(u"10+8", &f, FALSE), 70000000);  // 168 frames
  EXPECT_EQ(parse(f, u"10+8"), 70000000);
  EXPECT_EQ(QvTextToFeetAndFramesToken(u"8", &f, FALSE), 3333333);    // frames alone
  EXPECT_EQ(QvTextToFeetAndFramesToken(u"4+8", &f, TRUE), 70000000);  // 4 x 40 + 8
  EXPECT_EQ(text(f, 70000000), u"10+8");
  f.frameRate = 0;
  EXPECT_EQ(QvTextToFeetAndFramesToken(u"10+8", &f, FALSE), 0);
  f.frameRate = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(QvTextToFeetAndFramesToken(u"10+8", &f, FALSE), 0);
  EXPECT_EQ(QvTextToFeetAndFramesToken(nullptr, &f, FALSE), 0);
}

TEST_F(PositionTest, DefaultsLimitsAndTheOffset) {
  struct Case {
    DWORD id;
    LONGLONG offset;
    const char16_t* text;
    LONGLONG time;
  } cases[] = {
      {QVPOSFMT_UNITS, 0, u"abc", 500},                                    // no number: the default, within the limits
      {QVPOSFMT_UNITS, 7, u"abc", 7},                                      // the offset makes it no zero result
      {QVPOSFMT_UNITS, 0, u"", 500},                                       // an empty text
      {QVPOSFMT_UNITS, 0, u"5000", 1000},                                  // clamped to the maximum
      {QVPOSFMT_UNITS, 0, u"-5000", -1000}, {QVPOSFMT_UNITS, 0, u"0", 0},  // a zero that was read stays
      {QVPOSFMT_UNITS, 0, u"0abc", 500},  // ... unless reading stopped on something else
      {QVPOSFMT_UNITS, 0, u"12abc", 12},    {QVPOSFMT_BEATS, 0, u"12", 0},  // not read: 0, and no reader moved the end
      {QVPOSFMT_CLOCK, 3, u"1:00:00", 3},   {QVPOSFMT_TIME, 0, u"abc", 500},
  };
  for (const Case& c : cases) {
    const _qvposfmt f = record(c.id, c.offset);
    EXPECT_EQ(QvTextToNanoTimeTokenEx(c.text, &f, FALSE, 500, -1000, 1000, nullptr), c.time)
        << c.id << " " << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
  }
  // Without the limits: the offset is added unless raw, and beats read as 0.
  const _qvposfmt beats = record(QVPOSFMT_BEATS, 42);
  EXPECT_EQ(QvTextToNanoTimeToken(u"12", &beats, FALSE, nullptr), 42);
  EXPECT_EQ(parse(beats, u"12", QVPOSFMT_RAW), 0);
  EXPECT_EQ(parse(record(QVPOSFMT_UNITS, 10), u"-5"), 5);
  EXPECT_EQ(parse(record(QVPOSFMT_UNITS, LLONG_MAX), u"5"), LLONG_MAX);  // no overflow
  EXPECT_EQ(parse(record(QVPOSFMT_UNITS), u"-9223372036854775808"), -LLONG_MAX);
  const WCHAR* end = nullptr;
  const char16_t* s = u"  -12 rest";
  EXPECT_EQ(QvTextToNanoTimeToken(s, &beats, FALSE, &end), 42);
  EXPECT_EQ(end, s + 10);  // the end of the text: this format does not read
  const _qvposfmt units = record(QVPOSFMT_UNITS);
  EXPECT_EQ(QvTextToNanoTimeToken(s, &units, FALSE, &end), -12);
  EXPECT_EQ(end, s + 5);
  EXPECT_EQ(QvTextToNanoTimeToken(nullptr, &units, FALSE, &end), 0);
  EXPECT_EQ(QvTextToNanoTimeToken(s, nullptr, FALSE, &end), 0);
}

TEST_F(PositionTest, ClockFieldsAndBack) {
  struct Case {
    LONGLONG time;
    double rate;
    DWORD hours, minutes, seconds, frames;
  } cases[] = {
      {36615000000LL, 25, 1, 1, 1, 13},
      {36619800000LL, 25, 1, 1, 2, 0},   // 24.5 frames round up to the next second
      {900000000000LL, 25, 1, 0, 0, 0},  // hours wrap at 24
      {36615000000LL, 0, 1, 1, 1, 0},    // no frames at a rate of 0
      {36615000000LL, std::numeric_limits<double>::quiet_NaN(), 1, 1, 1, 0},
  };
  for (const Case& c : cases) {
    _smpteval v = {};
    QvNanoTimeToHMSF(c.time, &v, c.rate);
    EXPECT_EQ(v.hours, c.hours) << c.time;
    EXPECT_EQ(v.minutes, c.minutes) << c.time;
    EXPECT_EQ(v.seconds, c.seconds) << c.time;
    EXPECT_EQ(v.frames, c.frames) << c.time;
  }
  _smpteval v = {0, 1, 1, 1, 13, 0};
  EXPECT_EQ(QvHMSFToNanoTime(&v, 25), 36615200000LL);
  EXPECT_EQ(QvHMSFToNanoTime(&v, 0), 36610000000LL);  // frames count for nothing
  v.format = QVSMPTE_FORMAT_30;                       // a time-code record goes to the time-code conversions
  EXPECT_EQ(QvHMSFToNanoTime(&v, 25), QVSMPTE_SMPTEToNanos(&v));
  _smpteval code = {QVSMPTE_FORMAT_25, 0, 0, 0, 0, 0};
  QvNanoTimeToHMSF(36615000000LL, &code, 30);
  EXPECT_EQ(code.frames, 12u);  // 25 frames a second, whatever rate is passed
  EXPECT_EQ(QvHMSFToNanoTime(nullptr, 25), 0);
  QvNanoTimeToHMSF(0, nullptr, 25);
}

TEST_F(PositionTest, MeasuresAndTicksAsText) {
  const _qvposfmt f = record(QVPOSFMT_MUSIC);
  struct Case {
    LONG measures, ticks;
    DWORD base;
    BOOL shortForm;
    DWORD divisor;
    const char16_t* shown;
  } cases[] = {
      {0, 0, 1, FALSE, 1, u"1.1.000"},           {0, 0, 1, TRUE, 1, u"1.1"}, {0, 0, 0, FALSE, 1, u"0.0.000"},
      {2, -1, 1, FALSE, 1, u"2.4.959"},           // a negative tick count borrows one measure
      {-1, 0, 1, FALSE, 1, u"-1.1.000"},          // a negative measure shows as it is
      {1000, 2400, 1, FALSE, 10, u"1001.3.048"},  // sub-ticks divided by 10
  };
  for (const Case& c : cases) {
    WCHAR out[64];
    const UINT n = QvMeasuresAndTicksToText(out, &f, c.measures, c.ticks, c.base, c.shortForm, c.divisor);
    EXPECT_EQ(std::u16string(out), c.shown) << c.measures << " " << c.ticks;
    EXPECT_EQ(n, std::char_traits<char16_t>::length(c.shown));
  }
  struct Ticks {
    LONGLONG ticks;
    const char16_t* shown;
  } ticks[] = {{0, u"1.1.000"}, {3840, u"2.1.000"}, {-1, u"-1.4.959"}, {-3840, u"-1.1.000"}, {4800, u"2.2.000"}};
  for (const Ticks& t : ticks) {
    WCHAR out[64];
    QvTicksToText(out, &f, t.ticks, 1, FALSE, 1);
    EXPECT_EQ(std::u16string(out), t.shown) << t.ticks;
  }
  // A record that cannot divide writes nothing.
  for (int field = 0; field < 4; ++field) {
    _qvposfmt bad = f;
    DWORD divisor = 1;
    if (field == 0) bad.beatNoteValue = 0;
    if (field == 1) bad.beatsPerMeasure = 0;
    if (field == 2) bad.ticksPerQuarter = 0;
    if (field == 3) divisor = 0;
    WCHAR out[64] = u"#";
    EXPECT_EQ(QvMeasuresAndTicksToText(out, &bad, 1, 1, 1, FALSE, divisor), 0u) << field;
    EXPECT_EQ(out[0], 0);
    out[0] = u'#';
    EXPECT_EQ(QvTicksToText(out, &bad, 1, 1, FALSE, divisor), 0u) << field;
    EXPECT_EQ(out[0], 0);
  }
  _qvposfmt eighths = f;
  eighths.ticksPerQuarter = 1;
  eighths.beatNoteValue = 8;  // a beat of half a tick
  WCHAR out[64];
  EXPECT_EQ(QvMeasuresAndTicksToText(out, &eighths, 1, 1, 1, FALSE, 1), 0u);
  EXPECT_EQ(QvMeasuresAndTicksToText(out, &f, INT_MIN, -1, 1, FALSE, 1), 17u);  // no overflow below INT_MIN
  EXPECT_EQ(std::u16string(out), u"-2147483648.4.959");
}

TEST_F(PositionTest, MeasuresBeatsAndTicksRead) {
  const _qvposfmt f = record(QVPOSFMT_MUSIC);
  struct Case {
    const char16_t* text;
    DWORD base, scale;
    LONG measures, beats, ticks;
    LONGLONG total;
  } cases[] = {
      {u"3.2.100", 1, 1, 2, 1, 100, (4 * 2 + 1) * 960 + 100},
      {u"3.2.100", 0, 2, 3, 2, 200, (4 * 3 + 2) * 960 + 200},
      {u"-3.2.100", 1, 1, -3, 1, 100, (4 * -3 + 1) * 960 + 100},  // a negated count is not reduced
      {u" 3", 1, 1, 2, 0, 0, 2 * 4 * 960},                        // missing fields are 0
      {u"1.1.0", 1, 1, 0, 0, 0, 0},
      {u"0.0.0", 1, 1, 0, 0, 0, 0},
      {u"", 1, 1, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    LONG m = 9, b = 9, t = 9;
    EXPECT_EQ(QvTextToMeasuresBeatsTicks(c.text, &f, c.base, c.scale, &m, &b, &t), c.total)
        << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
    EXPECT_EQ(m, c.measures);
    EXPECT_EQ(b, c.beats);
    EXPECT_EQ(t, c.ticks);
    EXPECT_EQ(QvTextToTicks(c.text, &f, c.base, c.scale), c.total);
  }
  LONG beats = 0, ticks = 0;
  EXPECT_EQ(QvTextToBeatsTicks(u"5.10", &f, 3, &beats, &ticks), 960 * 5 + 30);
  EXPECT_EQ(beats, 5);
  EXPECT_EQ(ticks, 30);
  EXPECT_EQ(QvTextToBeatsTicks(u" -5.10", &f, 3, nullptr, nullptr), 960 * 5 + 30);  // the '-' changes nothing
  EXPECT_EQ(QvTextToTicks(nullptr, &f, 1, 1), 0);
  EXPECT_EQ(QvTextToTicks(u"1.1.1", nullptr, 1, 1), 0);
}

TEST_F(PositionTest, MusicTimeReadAtRatesThatCannotDivide) {
  _qvposfmt f = record(QVPOSFMT_MUSIC_FROM_0);
  EXPECT_EQ(QvTextToMusicTimeToken(u"1.0.0", &f, 0, nullptr), 20000000);
  f.tempo = 0;
  EXPECT_EQ(QvTextToMusicTimeToken(u"1.0.0", &f, 0, nullptr), 0);
  f.tempo = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(QvTextToMusicTimeToken(u"1.0.0", &f, 0, nullptr), 0);
  f = record(QVPOSFMT_MUSIC_FROM_0);
  f.ticksPerQuarter = 0;
  EXPECT_EQ(QvTextToMusicTimeToken(u"1.0.0", &f, 0, nullptr), 0);
  f = record(QVPOSFMT_HMSF);
  f.frameRate = 0;
  EXPECT_EQ(QvTextToHMSFToken(u"01:00:00:12", &f, FALSE, nullptr), 36000000000LL);
  f = record(QVPOSFMT_FRAMES);
  f.frameRate = 0;
  EXPECT_EQ(parse(f, u"25"), 0);
  f = record(QVPOSFMT_SAMPLES);
  f.sampleRate = 0;
  EXPECT_EQ(parse(f, u"48000"), 0);
}
