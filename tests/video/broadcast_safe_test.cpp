#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "video/broadcast_safe.h"

namespace {

struct FamilyFns {
  const char* name;
  INT (*check)(const QVRGBAFLOAT*);
  INT (*correct)(QVRGBAFLOAT*);
  bool ntsc;
  bool yiq;
};

const FamilyFns kFamilies[] = {
    {"NTSC YIQ", HotCheckNTSCYIQ, HotCheckNTSCYIQReturn, true, true},
    {"NTSC YUV", HotCheckNTSCYUV, HotCheckNTSCYUVReturn, true, false},
    {"PAL YUV", HotCheckPALYUV, HotCheckPALYUVReturn, false, false},
};

QVRGBAFLOAT bgra(float b, float g, float r, float a = 1.0f) { return QVRGBAFLOAT{b, g, r, a}; }

bool sameBits(const QVRGBAFLOAT& x, const QVRGBAFLOAT& y) { return std::memcmp(&x, &y, sizeof x) == 0; }

// An independent model in double of what the correction aims at: the colour's
// luma and chroma amplitude in the signal domain, from the colour-difference
// definitions (U = 0.493 (B' - Y), V = 0.877 (R' - Y)); the 33 degree turn from UV
// to IQ keeps the amplitude, so it serves YIQ as well.
struct Signal {
  double luma, amplitude;
};

double toSignal(double x) { return x < 0.018 ? 4.5 * x : 1.099 * std::pow(x, 0.45) - 0.099; }

Signal signalOf(const QVRGBAFLOAT& c) {
  const double b = toSignal(c.blue), g = toSignal(c.green), r = toSignal(c.red);
  const double y = 0.114 * b + 0.587 * g + 0.299 * r;
  const double u = 0.493 * (b - y), v = 0.877 * (r - y);
  return {y, std::hypot(u, v)};
}

// Peak level of the composite signal: NTSC in units of 100 IRE with 7.5 IRE set-up.
double peakLevel(const FamilyFns& f, const Signal& s) {
  const double peak = s.luma + s.amplitude;
  return f.ntsc ? 0.075 + 0.925 * peak : peak;
}

}  // namespace

TEST(BroadcastSafe, LegalColoursAreAnsweredZeroAndNeverWritten) {
  const struct {
    const char* name;
    QVRGBAFLOAT colour;
  } cases[] = {
      {"black", bgra(0, 0, 0)},
      {"white", bgra(1, 1, 1)},
      {"mid grey", bgra(0.5f, 0.5f, 0.5f)},
      {"red", bgra(0, 0, 1)},
      {"blue", bgra(1, 0, 0)},
      {"magenta", bgra(1, 0, 1)},
      {"green", bgra(0, 1, 0)},
      {"dark yellow", bgra(0, 0.3f, 0.3f, 0.5f)},
      // Alpha is never read: a NaN or out-of-range alpha changes nothing.
      {"grey, NaN alpha", bgra(0.5f, 0.5f, 0.5f, std::numeric_limits<float>::quiet_NaN())},
      {"red, alpha 7", bgra(0, 0, 1, 7.0f)},
  };
  for (const FamilyFns& f : kFamilies)
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(f.name) + ", " + c.name);
      EXPECT_EQ(f.check(&c.colour), 0);
      QVRGBAFLOAT colour = c.colour;
      EXPECT_EQ(f.correct(&colour), 0);
      EXPECT_TRUE(sameBits(colour, c.colour));
    }
}

TEST(BroadcastSafe, YellowAndCyanAreCorrectedToTheTargetPeak) {
  const QVRGBAFLOAT yellow = bgra(0, 1, 1), cyan = bgra(1, 1, 0);
  const struct {
    int family;
    QVRGBAFLOAT in, out;
    double factor;  // the chroma factor, 0 where not stated
  } cases[] = {
      {0, yellow, bgra(0.130f, 0.914f, 0.914f), 0.616}, {1, yellow, bgra(0.130f, 0.914f, 0.914f), 0.616},
      {2, yellow, bgra(0.146f, 0.908f, 0.908f), 0.589}, {0, cyan, bgra(0.844f, 0.844f, 0.051f), 0},
      {1, cyan, bgra(0.844f, 0.844f, 0.051f), 0},       {2, cyan, bgra(0.833f, 0.833f, 0.057f), 0},
  };
  for (const auto& c : cases) {
    const FamilyFns& f = kFamilies[c.family];
    SCOPED_TRACE(std::string(f.name) + (c.in.blue == 0 ? ", yellow" : ", cyan"));
    EXPECT_EQ(f.check(&c.in), 1);
    for (float alpha : {1.0f, 0.25f, -0.5f, 3.0f}) {
      QVRGBAFLOAT colour = c.in;
      colour.alpha = alpha;
      ASSERT_EQ(f.correct(&colour), 1);
      // The stated results to their three decimals.
      EXPECT_NEAR(colour.blue, c.out.blue, 6e-4);
      EXPECT_NEAR(colour.green, c.out.green, 6e-4);
      EXPECT_NEAR(colour.red, c.out.red, 6e-4);
      EXPECT_EQ(std::memcmp(&colour.alpha, &alpha, sizeof alpha), 0);
      // Luma is kept, the peak lands on 1.15 and the result is legal.
      const Signal before = signalOf(c.in), after = signalOf(colour);
      EXPECT_NEAR(after.luma, before.luma, 2e-5);
      EXPECT_NEAR(peakLevel(f, after), 1.15, 1e-4);
      if (c.factor) {
        EXPECT_NEAR(after.amplitude / before.amplitude, c.factor, 1e-3);
      }
      EXPECT_EQ(f.check(&colour), 0);
    }
  }
}

TEST(BroadcastSafe, TheThreeFamiliesDifferAsTheirMatricesAndLimitsDo) {
  // Both NTSC matrices measure the same amplitude, so they agree on every colour up
  // to rounding; PAL's limit of 1.2 lies below NTSC's 1.2162162, so a colour whose
  // luma plus chroma falls between the two is over for PAL only.
  const QVRGBAFLOAT between = bgra(0, 0.66f, 1.0f);  // luma + amplitude about 1.206
  const Signal s = signalOf(between);
  ASSERT_GT(s.luma + s.amplitude, 1.2);
  ASSERT_LT(s.luma + s.amplitude, 1.2162162);
  EXPECT_EQ(HotCheckPALYUV(&between), 1);
  EXPECT_EQ(HotCheckNTSCYUV(&between), 0);
  EXPECT_EQ(HotCheckNTSCYIQ(&between), 0);
}

TEST(BroadcastSafe, EveryColourOfAGridIsJudgedAndCorrectedConsistently) {
  // Over a 9 x 9 x 9 grid of 0..1: the check matches the double model of the peak
  // (away from the limit, where rounding could go either way); a correction answers
  // 1 exactly when the check does, keeps the colour in 0..1 and makes it legal.
  const int n = 8;
  int over[3] = {};
  for (const FamilyFns& f : kFamilies) {
    const double limit = f.ntsc ? 1.2162162 : 1.2;
    for (int b = 0; b <= n; ++b)
      for (int g = 0; g <= n; ++g)
        for (int r = 0; r <= n; ++r) {
          const QVRGBAFLOAT in = bgra(b / float(n), g / float(n), r / float(n), 0.5f);
          SCOPED_TRACE(::testing::Message() << f.name << " " << in.blue << " " << in.green << " " << in.red);
          const Signal s = signalOf(in);
          const INT checked = f.check(&in);
          if (std::fabs(s.luma + s.amplitude - limit) > 1e-4) {
            EXPECT_EQ(checked, s.luma + s.amplitude > limit ? 1 : 0);
          }
          QVRGBAFLOAT colour = in;
          ASSERT_EQ(f.correct(&colour), checked);
          if (!checked) {
            EXPECT_TRUE(sameBits(colour, in));
            continue;
          }
          ++over[&f - kFamilies];
          for (float v : {colour.blue, colour.green, colour.red}) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LE(v, 1.0f);
          }
          EXPECT_EQ(colour.alpha, 0.5f);
          EXPECT_NEAR(peakLevel(f, signalOf(colour)), 1.15, 1e-3);
          EXPECT_EQ(f.check(&colour), 0);
        }
  }
  // The grid does reach over the limit in every family, PAL more often.
  EXPECT_GT(over[0], 10);
  EXPECT_EQ(over[1], over[0]);
  EXPECT_GT(over[2], over[1]);
}

TEST(BroadcastSafe, CorrectedChannelsOutsideTheUnitRangeAreClamped) {
  // A blue below 0 stays below 0 after the chroma is reduced; a red of 2 stays
  // above 1. Each lands exactly on the bound, the other channels inside it.
  const struct {
    QVRGBAFLOAT in;
    int clamped;  // 0 blue, 2 red
    float bound;
  } cases[] = {
      {bgra(-0.3f, 1.0f, 1.0f, 0.75f), 0, 0.0f},
      {bgra(0.0f, 0.0f, 2.0f, 0.75f), 2, 1.0f},
  };
  for (const FamilyFns& f : kFamilies)
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::Message() << f.name << " clamped channel " << c.clamped);
      QVRGBAFLOAT colour = c.in;
      ASSERT_EQ(f.correct(&colour), 1);
      const float out[3] = {colour.blue, colour.green, colour.red};
      for (int i = 0; i < 3; ++i) {
        if (i == c.clamped) {
          EXPECT_EQ(out[i], c.bound);
        } else {
          EXPECT_GT(out[i], 0.0f);
          EXPECT_LT(out[i], 1.0f);
        }
      }
      EXPECT_EQ(colour.alpha, 0.75f);
    }
}

TEST(BroadcastSafe, SuperWhiteIsOverTheLimitAndCorrectedToWhite) {
  // Luma alone past the limit is over it, however little chroma there is. Luma whose
  // level alone passes the target peak cannot be brought down by chroma: the chroma
  // goes (rather than being reversed) and the clamp gives white.
  const QVRGBAFLOAT cases[] = {
      bgra(1.6f, 1.6f, 1.6f, 0.5f),  // grey, luma about 1.26: over the limit by luma alone
      bgra(3.0f, 3.0f, 3.0f, 0.5f),  // far past it
      bgra(0.6f, 1.5f, 1.5f, 0.5f),  // luma under the limit, its level past the target,
      bgra(1.1f, 1.5f, 1.3f, 0.5f),  // with chroma enough to be over
  };
  for (const FamilyFns& f : kFamilies)
    for (const QVRGBAFLOAT& in : cases) {
      SCOPED_TRACE(::testing::Message() << f.name << " " << in.blue << " " << in.green << " " << in.red);
      EXPECT_EQ(f.check(&in), 1);
      QVRGBAFLOAT colour = in;
      ASSERT_EQ(f.correct(&colour), 1);
      EXPECT_TRUE(sameBits(colour, bgra(1, 1, 1, 0.5f)));
    }
}

TEST(BroadcastSafe, NaNChannelsAreOverTheLimitAndCorrectedToBlack) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const QVRGBAFLOAT cases[] = {bgra(nan, 0.5f, 0.5f, 0.25f), bgra(0.5f, nan, 0.5f, 0.25f), bgra(0.5f, 0.5f, nan, 0.25f),
                               bgra(nan, nan, nan, 0.25f)};
  for (const FamilyFns& f : kFamilies)
    for (const QVRGBAFLOAT& in : cases) {
      SCOPED_TRACE(f.name);
      EXPECT_EQ(f.check(&in), 1);
      QVRGBAFLOAT colour = in;
      ASSERT_EQ(f.correct(&colour), 1);
      EXPECT_TRUE(sameBits(colour, bgra(0, 0, 0, 0.25f)));
    }
}
