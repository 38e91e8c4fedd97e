// Time code: frame counts, steps, sums, times and text.
#include "kernel/smpte.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {
// The sixth field, spare, starts at 0.
_smpteval tc(DWORD format, DWORD h, DWORD m, DWORD s, DWORD f) { return _smpteval{format, h, m, s, f, 0}; }

// Comparing text makes a failed check print both time codes. The format is included, spare is not.
// Five numbers of at most ten digits, four separators and the terminator need 55 characters, so 64
// hold any value.
std::string show(const _smpteval& v) {
  char text[64];
  snprintf(text, sizeof text, "%u %02u:%02u:%02u:%02u", v.format, v.hours, v.minutes, v.seconds, v.frames);
  return text;
}

// The fields start at 99, so one that the conversion leaves unwritten shows in the comparison.
_smpteval fromCount(DWORD format, DWORD n) {
  _smpteval v = tc(format, 99, 99, 99, 99);
  QVSMPTE_FrameCountToSMPTE(&v, n);
  return v;
}

const DWORD kAllFormats[] = {1, 2, 3, 4, 5, 6};
// Labels per second, not real speed: format 5 numbers 30 frames a second although those frames
// last 1.001 seconds in TimesOfFrames.
DWORD perSecond(DWORD f) { return f == 3 ? 25 : (f == 4 || f == 6) ? 24 : 30; }
// Drop frame leaves out two numbers in nine of every ten minutes, so ten minutes hold 18000 - 18 =
// 17982 frames and a day 144 * 17982 = 2589408.
DWORD perDay(DWORD f) { return f == 2 ? 2589408 : perSecond(f) * 86400; }
}  // namespace

TEST(Smpte, RecordLayout) {
  EXPECT_EQ(sizeof(_smpteval), 24u);
  EXPECT_EQ(offsetof(_smpteval, frames), 16u);
}

// Each row is checked both ways. Count 1799 is 00:00:59:29 and 1800 is 00:01:00:02, because minute
// 1 has no frames 0 and 1. Minute 10 starts with frame 0 again at 17982, and an hour is 6 * 17982
// = 107892.
TEST(Smpte, DropFrameCountsAndFields) {
  struct Case {
    DWORD count;
    DWORD h, m, s, f;
  } cases[] = {
      {0, 0, 0, 0, 0},         {1799, 0, 0, 59, 29}, {1800, 0, 1, 0, 2},        {3598, 0, 2, 0, 2},
      {17981, 0, 9, 59, 29},   {17982, 0, 10, 0, 0}, {17983, 0, 10, 0, 1},      {19782, 0, 11, 0, 2},
      {107891, 0, 59, 59, 29}, {107892, 1, 0, 0, 0}, {2589407, 23, 59, 59, 29},
  };
  for (const Case& c : cases) {
    _smpteval want = tc(2, c.h, c.m, c.s, c.f);
    EXPECT_EQ(show(fromCount(2, c.count)), show(want)) << c.count;
    EXPECT_EQ(QVSMPTE_SMPTEToFrameCount(&want), c.count) << show(want);
  }
  // A whole day wraps; a value that names a skipped number counts as frame 2.
  EXPECT_EQ(show(fromCount(2, 2589408)), show(tc(2, 0, 0, 0, 0)));
  EXPECT_EQ(show(fromCount(2, 2589408 + 1800)), show(tc(2, 0, 1, 0, 2)));
  // Both skipped numbers count 1800; plain arithmetic would give 1798 and 1799, which belong to
  // the end of minute 0.
  for (DWORD f : {0u, 1u}) {
    _smpteval skipped = tc(2, 0, 1, 0, f);
    EXPECT_EQ(QVSMPTE_SMPTEToFrameCount(&skipped), 1800u);
  }
  _smpteval kept = tc(2, 0, 20, 0, 1);  // minutes divisible by 10 keep frames 0 and 1
  EXPECT_EQ(QVSMPTE_SMPTEToFrameCount(&kept), 2u * 17982 + 1);
}

// Without dropped numbers the count is seconds times rate plus frames: 1:02:03:04 is 3600 + 120 +
// 3 = 3723 seconds, so 111694 at 30 a second. Formats 0 and 7 count 0.
TEST(Smpte, CountsOfTheOtherFormats) {
  struct Case {
    DWORD format, h, m, s, f, count;
  } cases[] = {
      {1, 1, 2, 3, 4, 3723 * 30 + 4},
      {5, 1, 2, 3, 4, 3723 * 30 + 4},
      {3, 1, 2, 3, 4, 3723 * 25 + 4},
      {4, 1, 2, 3, 4, 3723 * 24 + 4},
      {6, 1, 2, 3, 4, 3723 * 24 + 4},
      {1, 0, 75, 0, 40, 75 * 1800 + 40},  // out-of-range fields are counted as they stand
      {0, 1, 2, 3, 4, 0},
      {7, 1, 2, 3, 4, 0},
  };
  for (const Case& c : cases) {
    _smpteval v = tc(c.format, c.h, c.m, c.s, c.f);
    EXPECT_EQ(QVSMPTE_SMPTEToFrameCount(&v), c.count) << show(v);
  }
  // The wrap comes at each format's own day: 86400 seconds times 30, 25 or 24.
  EXPECT_EQ(show(fromCount(1, 2592000 + 5)), show(tc(1, 0, 0, 0, 5)));
  EXPECT_EQ(show(fromCount(3, 2160000 + 25)), show(tc(3, 0, 0, 1, 0)));
  EXPECT_EQ(show(fromCount(6, 2073600 - 1)), show(tc(6, 23, 59, 59, 23)));
  EXPECT_EQ(show(fromCount(4, 86400 + 1440 + 24 + 1)), show(tc(4, 1, 1, 1, 1)));
  // A format outside 1 to 6 is turned back by drop-frame counting.
  EXPECT_EQ(show(fromCount(0, 17982)), show(tc(0, 0, 10, 0, 0)));
  EXPECT_EQ(show(fromCount(9, 1800)), show(tc(9, 0, 1, 0, 2)));
}

// Every format over a whole day: the labels in order (drop frame skips frames 0 and 1 at
// second 0 of minutes not divisible by 10), their counts, the conversion back, and the
// steps forward and back.
TEST(Smpte, WholeDayWalk) {
  for (DWORD format : kAllFormats) {
    DWORD n = 0;
    // The first mismatch clears ok and so ends all four loops, which keeps one fault from being
    // reported again for the later labels.
    bool ok = true;
    // Moves by single steps and is not set from n, so an error in one step shows in the labels
    // that follow.
    _smpteval stepped = tc(format, 0, 0, 0, 0);
    for (DWORD h = 0; h < 24 && ok; ++h)
      for (DWORD m = 0; m < 60 && ok; ++m)
        for (DWORD s = 0; s < 60 && ok; ++s)
          for (DWORD f = 0; f < perSecond(format) && ok; ++f) {
            // Passes over the number without raising n, so n counts existing labels only.
            if (format == 2 && s == 0 && f < 2 && m % 10) continue;
            _smpteval label = tc(format, h, m, s, f);
            _smpteval back = fromCount(format, n);
            // Compares fields without building text, which matters over some fourteen million
            // labels; show runs only once a check has failed.
            ok = QVSMPTE_SMPTECompare(&stepped, &label) == 0 && QVSMPTE_SMPTEToFrameCount(&label) == n &&
                 QVSMPTE_SMPTECompare(&back, &label) == 0;
            EXPECT_TRUE(ok) << "count " << n << ": label " << show(label) << ", stepped " << show(stepped)
                            << ", from count " << show(back);
            _smpteval previous = stepped;
            QVSMPTE_IncrementByFrame(&stepped);
            _smpteval undone = stepped;
            // The step back must undo the step forward, across midnight too. The second argument
            // is 0 here and 12345 in StepsAtTheEdges; the expected results do not depend on it.
            QVSMPTE_DeccrementByFrame(&undone, 0);
            if (QVSMPTE_SMPTECompare(&undone, &previous) != 0) {
              ADD_FAILURE() << "back from " << show(stepped) << " gives " << show(undone);
              ok = false;
            }
            ++n;
          }
    EXPECT_EQ(n, perDay(format));
    EXPECT_EQ(show(stepped), show(tc(format, 0, 0, 0, 0)));  // the day wrapped
  }
}

// Steps do not normalise the fields first. 00:00:00:40 goes forward to 00:00:01:00, so frames
// restart at 0 instead of keeping the excess of 11, and 70 seconds stay 70 because no carry
// reaches them. Hour 33 becomes 34, and 34 modulo 32 is 2.
TEST(Smpte, StepsAtTheEdges) {
  struct Case {
    _smpteval from, forward, back;
  } cases[] = {
      {tc(2, 0, 0, 59, 29), tc(2, 0, 1, 0, 2), tc(2, 0, 0, 59, 28)},
      {tc(2, 0, 1, 0, 2), tc(2, 0, 1, 0, 3), tc(2, 0, 0, 59, 29)},
      {tc(2, 0, 10, 0, 0), tc(2, 0, 10, 0, 1), tc(2, 0, 9, 59, 29)},
      {tc(2, 0, 9, 59, 29), tc(2, 0, 10, 0, 0), tc(2, 0, 9, 59, 28)},
      {tc(2, 0, 3, 0, 0), tc(2, 0, 3, 0, 1), tc(2, 0, 2, 59, 29)},  // a skipped number steps back like frame 2
      {tc(5, 0, 0, 59, 29), tc(5, 0, 1, 0, 0), tc(5, 0, 0, 59, 28)},
      {tc(5, 0, 1, 0, 0), tc(5, 0, 1, 0, 1), tc(5, 0, 0, 59, 29)},
      {tc(1, 23, 59, 59, 29), tc(1, 0, 0, 0, 0), tc(1, 23, 59, 59, 28)},
      {tc(1, 0, 0, 0, 0), tc(1, 0, 0, 0, 1), tc(1, 23, 59, 59, 29)},
      {tc(3, 0, 0, 0, 24), tc(3, 0, 0, 1, 0), tc(3, 0, 0, 0, 23)},
      {tc(3, 0, 0, 0, 0), tc(3, 0, 0, 0, 1), tc(3, 23, 59, 59, 24)},
      {tc(4, 0, 59, 59, 23), tc(4, 1, 0, 0, 0), tc(4, 0, 59, 59, 22)},
      {tc(6, 5, 0, 0, 0), tc(6, 5, 0, 0, 1), tc(6, 4, 59, 59, 23)},
      {tc(0, 0, 0, 0, 29), tc(0, 0, 0, 1, 0), tc(0, 0, 0, 0, 28)},  // any other format steps at 30
      {tc(1, 0, 0, 0, 40), tc(1, 0, 0, 1, 0), tc(1, 0, 0, 0, 39)},  // only the carries performed
      {tc(1, 0, 0, 70, 5), tc(1, 0, 0, 70, 6), tc(1, 0, 0, 70, 4)},
      {tc(1, 33, 59, 59, 29), tc(1, 2, 0, 0, 0), tc(1, 33, 59, 59, 28)},  // hours taken modulo 32
  };
  for (const Case& c : cases) {
    _smpteval v = c.from;
    QVSMPTE_IncrementByFrame(&v);
    EXPECT_EQ(show(v), show(c.forward)) << "forward from " << show(c.from);
    v = c.from;
    QVSMPTE_DeccrementByFrame(&v, 12345);
    EXPECT_EQ(show(v), show(c.back)) << "back from " << show(c.from);
  }
}

// The frame counts are added or subtracted, wrapped at the day of a's format and turned back into
// that format. In drop frame 23 h + 2 h is 2697300 frames; less 2589408 that leaves 107892, or 1
// h. In format 6, 5 - 30 = -25 wraps to 2073575, which is 23:59:58:23.
TEST(Smpte, AddAndSubtractWithinADay) {
  struct Case {
    bool add;
    _smpteval a, b, want;
  } cases[] = {
      {true, tc(1, 23, 59, 59, 29), tc(1, 0, 0, 0, 1), tc(1, 0, 0, 0, 0)},
      {true, tc(2, 0, 0, 59, 29), tc(2, 0, 0, 0, 1), tc(2, 0, 1, 0, 2)},
      {true, tc(2, 23, 0, 0, 0), tc(2, 2, 0, 0, 0), tc(2, 1, 0, 0, 0)},
      {true, tc(3, 0, 0, 0, 0), tc(1, 0, 0, 1, 0), tc(3, 0, 0, 1, 5)},  // b counted in its own format
      {true, tc(1, 1, 0, 0, 0), tc(0, 1, 0, 0, 0), tc(1, 1, 0, 0, 0)},  // b outside 1 to 6 counts 0
      {true, tc(0, 5, 0, 0, 0), tc(1, 0, 1, 0, 0), tc(0, 0, 1, 0, 2)},  // a outside: b's count, drop counted
      {false, tc(3, 0, 0, 0, 0), tc(3, 0, 0, 0, 1), tc(3, 23, 59, 59, 24)},
      {false, tc(3, 0, 0, 1, 0), tc(3, 0, 0, 0, 1), tc(3, 0, 0, 0, 24)},
      {false, tc(2, 0, 1, 0, 2), tc(2, 0, 0, 0, 1), tc(2, 0, 0, 59, 29)},
      {false, tc(2, 0, 0, 0, 0), tc(2, 0, 0, 0, 1), tc(2, 23, 59, 59, 29)},
      {false, tc(4, 1, 0, 0, 0), tc(4, 1, 0, 0, 0), tc(4, 0, 0, 0, 0)},
      {false, tc(1, 0, 0, 0, 0), tc(1, 0, 0, 0, 0), tc(1, 0, 0, 0, 0)},
      {false, tc(6, 0, 0, 0, 5), tc(1, 0, 0, 1, 0), tc(6, 23, 59, 58, 23)},
      // a outside 1 to 6 counts 0 and wraps at the drop-frame day it is turned back in.
      {false, tc(0, 3, 0, 0, 0), tc(1, 0, 0, 0, 1), tc(0, 23, 59, 59, 29)},
  };
  for (const Case& c : cases) {
    _smpteval a = c.a;
    if (c.add)
      QVSMPTE_AddSMPTE(&a, &c.b);
    else
      QVSMPTE_SubtractSMPTE(&a, &c.b);
    EXPECT_EQ(show(a), show(c.want)) << show(c.a) << (c.add ? " + " : " - ") << show(c.b);
  }
}

// Times are in units of 100 ns and rounded up: one frame at 30 a second is 333333.3 units and
// answers 333334. Formats 2, 5 and 6 run slower than their labels by 1001/1000, so the 1800 frames
// before 00:01:00:02 take 60.06 seconds.
TEST(Smpte, TimesOfFrames) {
  struct Case {
    _smpteval v;
    LONGLONG time;
  } cases[] = {
      {tc(5, 0, 0, 1, 0), 10010000}, {tc(1, 0, 0, 1, 0), 10000000},         {tc(6, 0, 0, 1, 0), 10010000},
      {tc(3, 0, 0, 0, 1), 400000},   {tc(4, 0, 0, 0, 1), 416667},           {tc(2, 0, 1, 0, 2), 600600000},
      {tc(1, 0, 0, 0, 1), 333334},   {tc(1, 23, 59, 59, 29), 863999666667}, {tc(8, 1, 0, 0, 0), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(QVSMPTE_SMPTEToNanos(&c.v), c.time) << show(c.v);

  // Every frame's time lies in that frame; a few units earlier (past the rounding slack of
  // a few millionths of a frame) lies in the frame before.
  for (DWORD format : kAllFormats)
    for (DWORD n = 0; n < perDay(format); n += 997) {
      _smpteval v = fromCount(format, n), back = tc(format, 0, 0, 0, 0);
      LONGLONG t = QVSMPTE_SMPTEToNanos(&v);
      QVSMPTE_NanoToSMPTE(t, &back);
      ASSERT_EQ(show(back), show(v)) << "time " << t;
      // Frame 0 is left out: n - 1 would wrap to 4294967295.
      if (n) {
        QVSMPTE_NanoToSMPTE(t - 5, &back);
        ASSERT_EQ(QVSMPTE_SMPTEToFrameCount(&back), n - 1) << "time " << t - 5 << " " << show(v);
      }
    }
}

// A time becomes a frame number, with a little slack before rounding down, and is wrapped into the
// day. In format 5, 10009999 is 29.999997 frames and counts as 30, while 10009000 is 29.997 and
// stays at 29.
TEST(Smpte, FramesOfTimes) {
  const LONGLONG kDay = 864000000000LL;
  struct Case {
    DWORD format;
    LONGLONG time;
    _smpteval want;
  } cases[] = {
      {5, 10010000, tc(5, 0, 0, 1, 0)},
      {5, 10009999, tc(5, 0, 0, 1, 0)},  // within the rounding slack of the next frame
      {5, 10009000, tc(5, 0, 0, 0, 29)},
      {1, 10000000, tc(1, 0, 0, 1, 0)},
      {0, 10000000, tc(0, 0, 0, 1, 0)},  // outside 2 to 6: 30 per second
      {3, kDay + 400000, tc(3, 0, 0, 0, 1)},
      {1, 200 * kDay + 10000000, tc(1, 0, 0, 1, 0)},  // far beyond 2^32 frames
      {1, -1, tc(1, 0, 0, 0, 0)},                     // within the rounding slack of frame 0
      {1, -333334, tc(1, 23, 59, 59, 29)},            // before 0: back from the end of the day
      {3, -kDay - 400000, tc(3, 23, 59, 59, 24)},
      {2, -333667, tc(2, 23, 59, 59, 29)},
  };
  for (const Case& c : cases) {
    _smpteval v = tc(c.format, 9, 9, 9, 9);
    QVSMPTE_NanoToSMPTE(c.time, &v);
    EXPECT_EQ(show(v), show(c.want)) << c.time;
  }
}

// Only the rate passed in matters: 2 seconds and 74 frames at 75 are 2.986667 seconds, hence
// 29866667. A rate of 0 or NaN gives 0.
TEST(Smpte, TimesAtAnyRate) {
  struct Case {
    double rate;
    _smpteval v;
    LONGLONG time;
  } cases[] = {
      {30, tc(1, 0, 0, 1, 15), 15000000},    {30, tc(3, 0, 0, 1, 15), 15000000},  // the format is not consulted
      {50, tc(0, 1, 0, 0, 25), 36005000000}, {75, tc(0, 0, 0, 2, 74), 29866667}, {0, tc(1, 1, 0, 0, 0), 0},
      {std::nan(""), tc(1, 1, 0, 0, 0), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(QVSMPTE_SmpteLikeToNanos(c.rate, &c.v), c.time) << c.rate << " " << show(c.v);
}

// Hours decide first, then minutes, seconds and frames, as unsigned numbers: 0xFFFFFFFF is above
// 0, where a signed reading would put it below.
TEST(Smpte, CompareByFieldsOnly) {
  struct Case {
    _smpteval a, b;
    int want;
  } cases[] = {
      {tc(1, 1, 2, 3, 4), tc(3, 1, 2, 3, 4), 0},  {tc(1, 2, 0, 0, 0), tc(1, 1, 59, 59, 29), 1},
      {tc(1, 1, 2, 3, 4), tc(1, 1, 3, 0, 0), -1}, {tc(1, 1, 2, 3, 4), tc(1, 1, 2, 2, 29), 1},
      {tc(1, 1, 2, 3, 4), tc(1, 1, 2, 3, 5), -1}, {tc(1, 0, 0, 0, 0xFFFFFFFF), tc(1, 0, 0, 0, 0), 1},
  };
  for (const Case& c : cases) EXPECT_EQ(QVSMPTE_SMPTECompare(&c.a, &c.b), c.want) << show(c.a) << " " << show(c.b);
}

// Up to four fields are aligned at the right, so a single number is frames; digits without
// separators are taken in pairs. Frames then carry at the format's rate, seconds and minutes at
// 60, and hours wrap at 24: in 25:61:61:31 each field passes one on, and 26 hours become 2.
TEST(Smpte, TextToFields) {
  struct Case {
    DWORD format;
    const char16_t* text;
    _smpteval want;
    // The return value: 0 when there is no fifth field, otherwise that field's first character, or
    // '0' where it is empty or holds no number.
    WCHAR stop;
  } cases[] = {
      {1, u"1:2:3:4", tc(1, 1, 2, 3, 4), 0},
      {1, u"01020304", tc(1, 1, 2, 3, 4), 0},
      {1, u"10:", tc(1, 0, 0, 10, 0), 0},
      {3, u"75", tc(3, 0, 0, 3, 0), 0},
      {1, u"12345", tc(1, 0, 1, 24, 15), 0},  // 1, 23, 45: frames carry at 30
      {2, u"01:00:00;00", tc(2, 1, 0, 0, 0), 0},
      {1, u" 12 ; 34  ", tc(1, 0, 0, 13, 4), 0},
      {1, u"10::", tc(1, 0, 10, 0, 0), 0},
      {1, u"10:\u00A0", tc(1, 0, 0, 10, 0), 0},  // trailing white space is cut first
      {1, u"25:61:61:31", tc(1, 2, 2, 2, 1), 0},
      {0, u"00:00:00:74", tc(0, 0, 0, 0, 74), 0},  // no frame carry outside 1 to 6
      {0, u"0:0:61:74", tc(0, 0, 1, 1, 74), 0},
      {4, u"1:2:3:4:5", tc(4, 1, 2, 3, 4), u'5'},
      {4, u"1:2:3:4:", tc(4, 1, 2, 3, 4), u'0'},  // the empty fifth field
      {1, u"", tc(1, 0, 0, 0, 0), 0},
      {1, u"abc", tc(1, 0, 0, 0, 0), 0},
      {1, u"a:b:c:d:e", tc(1, 0, 0, 0, 0), u'0'},
  };
  for (const Case& c : cases) {
    _smpteval v = tc(c.format, 7, 7, 7, 7);
    // show leaves spare out, so it is set here and checked on its own to see that the call clears
    // it.
    v.spare = 7;
    EXPECT_EQ(QVSMPTE_TextToSMPTE(c.text, &v), c.stop) << std::u16string(c.text).size();
    EXPECT_EQ(show(v), show(c.want)) << std::u16string(c.text).size();
    EXPECT_EQ(v.spare, 0u);
  }
}

TEST(Smpte, TextOfAnyLength) {
  // The first four pairs become the fields, and '1' starts the fifth.
  std::u16string digits;
  for (int i = 0; i < 50000; ++i) digits += u"12";
  _smpteval v = tc(1, 0, 0, 0, 0);
  EXPECT_EQ(QVSMPTE_TextToSMPTE(digits.c_str(), &v), u'1');
  EXPECT_EQ(show(v), show(tc(1, 12, 12, 12, 12)));

  std::u16string separators(100000, u':');
  EXPECT_EQ(QVSMPTE_TextToSMPTE((u"1:2:3" + separators).c_str(), &v), u'0');
  EXPECT_EQ(show(v), show(tc(1, 1, 2, 3, 0)));

  // Null text acts like empty text: the fields left from the call before go to 0 and the format
  // stays.
  EXPECT_EQ(QVSMPTE_TextToSMPTE(nullptr, &v), 0);
  EXPECT_EQ(show(v), show(tc(1, 0, 0, 0, 0)));
}
