/*
 * Pins the conversions between colour records and hue, saturation and lightness, in many places to
 * the last bit. The builders fill records channel by channel and sameBits compares them. Forward
 * tests check the HSL values, inverse tests check the colours, and round trips feed one
 * direction's result to the other. The plain forms are held to their ordinary formulas, while the
 * _Float pair must also carry colours below 0 and above 1 there and back. That pair's inverse may
 * rewrite its source record, so a test that needs the original afterwards hands it a copy.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "video/hsl.h"

namespace {

// Serves as a hue that fails every ordered comparison, and as a filler: an output channel left
// unwritten stays NaN, even when narrowed to FLOAT, and fails any EXPECT_NEAR.
const DOUBLE kNaN = std::numeric_limits<DOUBLE>::quiet_NaN();

// Arguments run red, green, blue, alpha. The fields are set by name, so the tables below don't
// depend on the order of the channels in memory.
QVRGBA rgba(BYTE red, BYTE green, BYTE blue, BYTE alpha) {
  QVRGBA c;
  c.blue = blue;
  c.green = green;
  c.red = red;
  c.alpha = alpha;
  return c;
}

// Also supplies the QVRGBAFLOAT values in the tests below, which initialise that type from this
// result.
QVDIBPIXEL pixel(FLOAT red, FLOAT green, FLOAT blue, FLOAT alpha) {
  QVDIBPIXEL c;
  c.blue = blue;
  c.green = green;
  c.red = red;
  c.alpha = alpha;
  return c;
}

QVHSL hsl(DOUBLE hue, DOUBLE saturation, DOUBLE lightness, DOUBLE alpha) {
  QVHSL c;
  c.hue = hue;
  c.saturation = saturation;
  c.lightness = lightness;
  c.alpha = alpha;
  return c;
}

// Stricter than == in one way and looser in another: 0.0 and -0.0 differ, while a NaN equals a
// copy of itself. HslToBytes needs the second property, because one of its source records holds
// NaN. The record overloads compare every byte, so they rely on records without padding.
bool sameBits(DOUBLE a, DOUBLE b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool sameBits(const QVHSL& a, const QVHSL& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool sameBits(const QVDIBPIXEL& a, const QVDIBPIXEL& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

// Hue is counted as a fraction of the full circle, with each sextant 1/6 wide: yellow is 1/6,
// green 2/6, cyan 3/6, blue 4/6, magenta 5/6 and red 6/6. Greys have no hue and report hue 0 and
// saturation 0.
TEST(Hsl, BytesToHslPrimariesAndGreys) {
  const struct {
    QVRGBA in;
    // Expected values are spelled as the product of the byte and the rounded 1/255, not as a
    // quotient: 128 / 255.0 might differ in the last bit, and the comparison allows no difference.
    DOUBLE hue, saturation, lightness, alpha;
  } cases[] = {
      {rgba(255, 0, 0, 255), 1.0, 1.0, 0.5, 1.0},  // red lands on 1, not on 0
      {rgba(0, 255, 0, 255), 1.0 / 3.0, 1.0, 0.5, 1.0},
      {rgba(0, 0, 255, 255), 2.0 / 3.0, 1.0, 0.5, 1.0},
      {rgba(255, 255, 0, 255), 1.0 / 6.0, 1.0, 0.5, 1.0},
      {rgba(0, 255, 255, 0), 0.5, 1.0, 0.5, 0.0},
      {rgba(255, 0, 255, 51), 5.0 * 0.16666666666666666,  // 5 sixths, scaled by the rounded 1/6
       1.0, 0.5, 51 * 0.00392156862745098},
      {rgba(0, 0, 0, 255), 0.0, 0.0, 0.0, 1.0},
      {rgba(255, 255, 255, 255), 0.0, 0.0, 1.0, 1.0},
      {rgba(128, 128, 128, 7), 0.0, 0.0, 128 * 0.00392156862745098, 7 * 0.00392156862745098},
      {rgba(1, 1, 1, 255), 0.0, 0.0, 0.00392156862745098, 1.0},
  };
  for (const auto& c : cases) {
    // -9 is outside every expected result, so a field the conversion fails to write shows up.
    QVHSL out = hsl(-9, -9, -9, -9);
    QVRGBA_To_QVHSL(&out, &c.in);
    // The casts print numbers; a BYTE would be streamed as a character.
    SCOPED_TRACE(::testing::Message() << int(c.in.red) << "," << int(c.in.green) << "," << int(c.in.blue));
    EXPECT_TRUE(sameBits(out.hue, c.hue)) << out.hue;
    EXPECT_TRUE(sameBits(out.saturation, c.saturation)) << out.saturation;
    EXPECT_TRUE(sameBits(out.lightness, c.lightness)) << out.lightness;
    EXPECT_TRUE(sameBits(out.alpha, c.alpha)) << out.alpha;
  }
}

TEST(Hsl, BytesToHslSaturationFollowsLightness) {
  // Dark red: delta / (max + min); light red: delta / (2 - max - min).
  QVHSL out;
  // 102 and 51 are 0.4 and 0.2: lightness 0.3, saturation 0.2 / 0.6 = 1/3.
  const QVRGBA dark = rgba(102, 51, 51, 255);
  QVRGBA_To_QVHSL(&out, &dark);
  const DOUBLE hi = 102 * 0.00392156862745098, lo = 51 * 0.00392156862745098;
  EXPECT_TRUE(sameBits(out.saturation, (hi - lo) / (hi + lo)));
  EXPECT_TRUE(sameBits(out.hue, 1.0));
  // 255 and 204 are 1.0 and 0.8: lightness 0.9, saturation 0.2 / (2 - 1.8) = 1. The dark formula
  // would give only 1/9.
  const QVRGBA light = rgba(255, 204, 204, 255);
  QVRGBA_To_QVHSL(&out, &light);
  const DOUBLE lo2 = 204 * 0.00392156862745098;
  // The divisor is subtracted in this order, maximum first, because another grouping could round
  // differently and break the bit comparison.
  EXPECT_TRUE(sameBits(out.saturation, (1.0 - lo2) / (2.0 - 1.0 - lo2)));
  EXPECT_GT(out.lightness, 0.5);
}

TEST(Hsl, FloatFormsAgreeWithEachOtherAndWithBytes) {
  // The QVRGBAFLOAT and QVDIBPIXEL forms are one model on the widened values; on
  // values that bytes can hold exactly in float (0, 0.5, 1) they agree with the
  // byte form too.
  const FLOAT values[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 0.1f, 0.9f};
  for (FLOAT r : values)
    for (FLOAT g : values)
      for (FLOAT b : values) {
        const QVDIBPIXEL p = pixel(r, g, b, 0.5f);
        QVRGBAFLOAT q = p;
        // The two records start out different, so a field that neither conversion writes cannot
        // pass as agreement.
        QVHSL a = hsl(1, 1, 1, 1), d = hsl(2, 2, 2, 2);
        QVRGBAFLOAT_To_QVHSL(&a, &q);
        QVDIBPIXEL_To_QVHSL(&d, &p);
        EXPECT_TRUE(sameBits(a, d)) << r << " " << g << " " << b;
        EXPECT_TRUE(sameBits(a.alpha, 0.5));
      }
  // Only the eight corners of the colour cube are compared with bytes: 0 and 255 become exactly
  // 0.0f and 1.0f. A value between them is rounded to float on one side and to double on the
  // other, so its bits need not match.
  const BYTE bytes[] = {0, 255};
  for (BYTE r : bytes)
    for (BYTE g : bytes)
      for (BYTE b : bytes) {
        const QVRGBA in = rgba(r, g, b, 255);
        const QVDIBPIXEL p = pixel(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
        QVHSL fromBytes, fromFloat;
        QVRGBA_To_QVHSL(&fromBytes, &in);
        QVDIBPIXEL_To_QVHSL(&fromFloat, &p);
        EXPECT_TRUE(sameBits(fromBytes, fromFloat)) << int(r) << " " << int(g) << " " << int(b);
      }
}

TEST(Hsl, PlainFormCollapsesOutOfRangeColours) {
  QVHSL out;
  // Maximum 1.5 and minimum 1.2 make the light divisor 2 - 2.7 = -0.7, so saturation is 0.3 / -0.7
  // and comes out negative.
  const QVDIBPIXEL superWhite = pixel(1.5f, 1.2f, 1.2f, 1.0f);
  QVDIBPIXEL_To_QVHSL(&out, &superWhite);
  EXPECT_NEAR(out.saturation, -0.428571, 1e-6);
  EXPECT_NEAR(out.lightness, 1.35, 1e-7);
  EXPECT_TRUE(sameBits(out.hue, 1.0));
  // With the maximum at -0.1, hue and saturation are both reported as 0 and only the lightness
  // survives. The difference between red and the other channels is lost, which is what the
  // tolerant pair avoids.
  const QVDIBPIXEL subBlack = pixel(-0.2f, -0.1f, -0.1f, 1.0f);
  QVDIBPIXEL_To_QVHSL(&out, &subBlack);
  EXPECT_TRUE(sameBits(out.hue, 0.0));
  EXPECT_TRUE(sameBits(out.saturation, 0.0));
  EXPECT_NEAR(out.lightness, -0.15, 1e-7);
}

TEST(Hsl, HslToBytes) {
  // In the row comments v is the largest channel and m the smallest, with m = 2 x lightness - v.
  // Lightness 0.5 with saturation 1.2 gives v = 0.5 x 2.2 = 1.1 and m = 1 - 1.1 = -0.1. Alpha is
  // scaled, truncated and clamped like the colours: 0.999 x 255 = 254.7 gives 254.
  const struct {
    QVHSL in;
    BYTE red, green, blue, alpha;
  } cases[] = {
      {hsl(0.0, 1.0, 0.25, 1.0), 127, 0, 0, 255},  // 0.5 x 255 = 127.5, truncated
      {hsl(1.0, 1.0, 0.25, 1.0), 127, 0, 0, 255},  // hue 1 is hue 0
      {hsl(0.0, 1.0, 0.5, 0.999), 255, 0, 0, 254},
      {hsl(0.0, 1.0, 0.5, 1.2), 255, 0, 0, 255},
      {hsl(0.0, 1.0, 0.5, -0.1), 255, 0, 0, 0},
      {hsl(1.0 / 3.0, 1.0, 0.5, 0.0), 0, 255, 0, 0},
      {hsl(2.0 / 3.0, 1.0, 0.5, 0.0), 0, 0, 255, 0},
      {hsl(1.0 / 6.0, 1.0, 0.5, 0.0), 255, 255, 0, 0},
      {hsl(0.5, 1.0, 0.5, 0.0), 0, 255, 255, 0},
      {hsl(0.0, 0.0, 1.0, 0.5), 255, 255, 255, 127},
      {hsl(0.7, 0.0, 0.5, 0.0), 127, 127, 127, 0},  // grey at any hue
      {hsl(0.0, 0.0, 0.0, 0.0), 0, 0, 0, 0},
      {hsl(0.0, 1.0, 0.0, 0.0), 0, 0, 0, 0},
      // Sextant 0 with a negative fraction: computed, the green below 0 clamped.
      {hsl(-0.1, 1.0, 0.5, 1.0), 255, 0, 0, 255},
      // Out-of-range saturation and lightness clamp each channel to 0 to 255
      // instead of keeping the low 8 bits.
      {hsl(0.0, 1.2, 0.5, 1.0), 255, 0, 0, 255},      // v = 1.1, m = -0.1
      {hsl(0.0, 1.0, 1.2, 1.0), 255, 255, 255, 255},  // v = 1, m = 1.4
      {hsl(kNaN, 1.0, 0.0, kNaN), 0, 0, 0, 0},        // v = 0 needs no hue
  };
  for (const auto& c : cases) {
    // Four different fillers, so a skipped channel is told apart from a swapped one.
    QVRGBA out = rgba(0x11, 0x22, 0x33, 0x44);
    QVHSL in = c.in;
    QVHSL_To_QVRGBA(&out, &in);
    SCOPED_TRACE(::testing::Message() << in.hue << " " << in.saturation << " " << in.lightness << " " << in.alpha);
    EXPECT_EQ(out.red, c.red);
    EXPECT_EQ(out.green, c.green);
    EXPECT_EQ(out.blue, c.blue);
    EXPECT_EQ(out.alpha, c.alpha);
    EXPECT_TRUE(sameBits(in, c.in));  // the source is read only
  }
}

TEST(Hsl, HueOutsideTheSextantsLeavesTheColourUnwritten) {
  // The sextant is hue x 6 cut toward zero, and 0 to 6 are accepted. Hence -0.1 (-0.6, cut to 0)
  // is computed in the table above, while -1/6 (-1) and 7/6 (7) are the first hues refused at each
  // end. The huge, infinite and NaN hues have no int value at all, so they must be refused without
  // relying on that conversion.
  const DOUBLE hues[] = {-0.2,  -1.0 / 6.0, 7.0 / 6.0, 1.2,
                         100.0, -1e300,     kNaN,      std::numeric_limits<DOUBLE>::infinity()};
  for (DOUBLE h : hues) {
    SCOPED_TRACE(h);
    QVRGBA bytes = rgba(0x11, 0x22, 0x33, 0x44);
    const QVHSL in = hsl(h, 1.0, 0.5, 1.0);
    QVHSL_To_QVRGBA(&bytes, &in);
    EXPECT_EQ(bytes.red, 0x11);
    EXPECT_EQ(bytes.green, 0x22);
    EXPECT_EQ(bytes.blue, 0x33);
    EXPECT_EQ(bytes.alpha, 255);  // alpha is written in every case

    // Small whole numbers are exact in float, so the untouched channels can be compared to the
    // bit. Only alpha may change, from 10 to 1.
    QVRGBAFLOAT f = pixel(7, 8, 9, 10);
    QVHSL_To_QVRGBAFLOAT(&f, &in);
    EXPECT_TRUE(sameBits(f, pixel(7, 8, 9, 1)));
    QVDIBPIXEL d = pixel(7, 8, 9, 10);
    QVHSL_To_QVDIBPIXEL(&d, &in);
    EXPECT_TRUE(sameBits(d, pixel(7, 8, 9, 1)));
    QVDIBPIXEL t = pixel(7, 8, 9, 10);
    // The tolerant inverse takes a record it may modify, so it gets a copy of the const one.
    QVHSL record = in;
    QVHSL_To_QVDIBPIXEL_Float(&t, &record);
    EXPECT_TRUE(sameBits(t, pixel(7, 8, 9, 1)));
  }
  // Just inside either end the colour is computed.
  QVRGBA bytes = rgba(0x11, 0x22, 0x33, 0x44);
  // Hue x 6 is 7 - 6e-9. Sextant 6 repeats sextant 0, red full and green rising, so green is 255 x
  // (1 - 6e-9), which truncates to 254.
  const QVHSL nearEnd = hsl(7.0 / 6.0 - 1e-9, 1.0, 0.5, 1.0);
  QVHSL_To_QVRGBA(&bytes, &nearEnd);
  EXPECT_EQ(bytes.red, 255);
  EXPECT_EQ(bytes.green, 254);  // sextant 6, fraction just below 1
  EXPECT_EQ(bytes.blue, 0);
}

TEST(Hsl, HslToFloatForms) {
  // The expected channels are all exact in float, which allows a bit comparison and also demands
  // 0.0 rather than -0.0 for empty channels. Unlike the byte form, alpha isn't clamped: 2.0 stays
  // 2.0. Hue 0.75 is 4.5 sextants, so red has risen half way while blue is full.
  const struct {
    QVHSL in;
    QVDIBPIXEL out;  // red, green, blue, alpha given to pixel()
  } cases[] = {
      {hsl(0.0, 1.0, 0.25, 1.0), pixel(0.5f, 0.0f, 0.0f, 1.0f)},
      {hsl(1.0, 1.0, 0.5, 0.25), pixel(1.0f, 0.0f, 0.0f, 0.25f)},
      {hsl(0.5, 1.0, 0.5, 0.0), pixel(0.0f, 1.0f, 1.0f, 0.0f)},
      {hsl(0.75, 1.0, 0.5, 0.0), pixel(0.5f, 0.0f, 1.0f, 0.0f)},  // sextant 4, half way
      {hsl(0.0, 0.0, 0.75, 0.0), pixel(0.75f, 0.75f, 0.75f, 0.0f)},
      {hsl(0.3, 1.0, -0.5, 2.0), pixel(0.0f, 0.0f, 0.0f, 2.0f)},  // v <= 0: black, alpha as given
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.in.hue << " " << c.in.saturation << " " << c.in.lightness);
    QVRGBAFLOAT f = pixel(7, 8, 9, 10);
    QVHSL_To_QVRGBAFLOAT(&f, &c.in);
    EXPECT_TRUE(sameBits(f, c.out)) << f.red << " " << f.green << " " << f.blue << " " << f.alpha;
    QVDIBPIXEL d = pixel(7, 8, 9, 10);
    QVHSL_To_QVDIBPIXEL(&d, &c.in);
    EXPECT_TRUE(sameBits(d, c.out));
  }
}

TEST(Hsl, PlainRoundTripOfBytesLosesAtMostOne) {
  // Truncation x 255 on the way back can lose at most one step per channel.
  for (int r = 0; r < 256; r += 5)
    for (int g = 0; g < 256; g += 3)
      for (int b = 0; b < 256; b += 7)
        for (int a : {0, 1, 128, 254, 255}) {
          const QVRGBA in = rgba(BYTE(r), BYTE(g), BYTE(b), BYTE(a));
          QVHSL mid;
          QVRGBA_To_QVHSL(&mid, &in);
          // Written as the negation of a valid range so that a NaN hue or saturation fails too;
          // testing for values outside the range would let NaN through.
          if (!(mid.hue >= 0.0 && mid.hue <= 1.0 && mid.saturation >= 0.0 && mid.saturation <= 1.0))
            FAIL() << r << "," << g << "," << b << ": hue " << mid.hue << ", saturation " << mid.saturation;
          QVRGBA out = rgba(0xAA, 0xAA, 0xAA, 0xAA);
          QVHSL_To_QVRGBA(&out, &mid);
          // The differences are ints and keep their sign: a channel that came back larger gives a
          // negative number and fails just as a loss of two does.
          const int lost[] = {r - out.red, g - out.green, b - out.blue, a - out.alpha};
          for (int d : lost)
            if (d < 0 || d > 1) {
              FAIL() << r << "," << g << "," << b << "," << a << " came back as " << int(out.red) << ","
                     << int(out.green) << "," << int(out.blue) << "," << int(out.alpha);
            }
        }
}

TEST(Hsl, PlainRoundTripOfFloats) {
  const FLOAT values[] = {0.0f, 0.01f, 0.2f, 0.5f, 0.51f, 0.8f, 0.99f, 1.0f};
  for (FLOAT r : values)
    for (FLOAT g : values)
      for (FLOAT b : values) {
        const QVDIBPIXEL in = pixel(r, g, b, 0.3f);
        QVHSL mid;
        QVDIBPIXEL_To_QVHSL(&mid, &in);
        // -5 lies far from every input, so an unwritten channel can't pass the tolerance.
        QVDIBPIXEL out = pixel(-5, -5, -5, -5);
        QVHSL_To_QVDIBPIXEL(&out, &mid);
        SCOPED_TRACE(::testing::Message() << r << "," << g << "," << b);
        EXPECT_NEAR(out.red, r, 1e-6);
        EXPECT_NEAR(out.green, g, 1e-6);
        EXPECT_NEAR(out.blue, b, 1e-6);
        // Exact equality holds because alpha is only widened to double and narrowed back, without
        // arithmetic.
        EXPECT_EQ(out.alpha, 0.3f);
      }
}

TEST(Hsl, TolerantPairKeepsSuperWhiteAndSubBlackApart) {
  {
    const QVDIBPIXEL in = pixel(1.5f, 1.2f, 1.2f, 0.75f);
    QVHSL mid;
    QVDIBPIXEL_To_QVHSL_Float(&mid, &in);
    EXPECT_TRUE(sameBits(mid.hue, 1.0));
    EXPECT_NEAR(mid.lightness, 1.35, 1e-7);
    // The plain form gives -0.428571 for this colour; here the sign is dropped, and lightness
    // above 1 is what tells the inverse to restore it.
    EXPECT_NEAR(mid.saturation, 0.428571, 1e-6);
    EXPECT_TRUE(sameBits(mid.alpha, 0.75));
    QVDIBPIXEL out = pixel(0, 0, 0, 0);
    QVHSL_To_QVDIBPIXEL_Float(&out, &mid);
    // Checked after the call, because the inverse flips the sign in the caller's record. With it,
    // v = 1.35 - 0.428571 + 1.35 x 0.428571 = 1.5 and m = 2.7 - 1.5 = 1.2, the original channels.
    // A caller that needs the record again must copy it first.
    EXPECT_NEAR(mid.saturation, -0.428571, 1e-6);  // the record itself was changed
    EXPECT_NEAR(out.red, 1.5f, 1e-6);
    EXPECT_NEAR(out.green, 1.2f, 1e-6);
    EXPECT_NEAR(out.blue, 1.2f, 1e-6);
    EXPECT_EQ(out.alpha, 0.75f);
  }
  {
    const QVDIBPIXEL in = pixel(-0.2f, -0.1f, -0.1f, 1.0f);
    QVHSL mid;
    QVDIBPIXEL_To_QVHSL_Float(&mid, &in);
    // Green and blue are the larger channels, at -0.1, so the hue is cyan's even though all
    // channels are negative.
    EXPECT_TRUE(sameBits(mid.hue, 0.5));
    EXPECT_NEAR(mid.lightness, -0.15, 1e-7);
    EXPECT_NEAR(mid.saturation, 1.0 / 3.0, 1e-7);
    QVDIBPIXEL out = pixel(0, 0, 0, 0);
    QVHSL_To_QVDIBPIXEL_Float(&out, &mid);
    // Lightness below 0 flips the sign as well: v = -0.15 x (1 - 1/3) = -0.1 and m = -0.3 + 0.1 =
    // -0.2.
    EXPECT_NEAR(mid.saturation, -1.0 / 3.0, 1e-7);
    EXPECT_NEAR(out.red, -0.2f, 1e-6);
    EXPECT_NEAR(out.green, -0.1f, 1e-6);
    EXPECT_NEAR(out.blue, -0.1f, 1e-6);
    EXPECT_EQ(out.alpha, 1.0f);
  }
}

TEST(Hsl, TolerantPairRoundTripsOutOfRangeColours) {
  const FLOAT values[] = {-0.5f, -0.05f, 0.0f, 0.3f, 0.7f, 1.0f, 1.1f, 2.0f};
  for (FLOAT r : values)
    for (FLOAT g : values)
      for (FLOAT b : values) {
        const QVDIBPIXEL in = pixel(r, g, b, 0.5f);
        QVHSL mid;
        QVDIBPIXEL_To_QVHSL_Float(&mid, &in);
        SCOPED_TRACE(::testing::Message() << r << "," << g << "," << b);
        // White isn't the only colour at lightness 1: (2, 0, 0) also makes 2 - max - min zero. An
        // infinite or NaN field stops the test here, before the inverse is run on it.
        ASSERT_TRUE(std::isfinite(mid.hue) && std::isfinite(mid.saturation) && std::isfinite(mid.lightness));
        QVDIBPIXEL out = pixel(kNaN, kNaN, kNaN, kNaN);
        QVHSL_To_QVDIBPIXEL_Float(&out, &mid);
        // The nudge away from lightness 0 and 1 moves a channel by up to 1e-6.
        EXPECT_NEAR(out.red, r, 2e-6);
        EXPECT_NEAR(out.green, g, 2e-6);
        EXPECT_NEAR(out.blue, b, 2e-6);
        EXPECT_EQ(out.alpha, 0.5f);
      }
}

TEST(Hsl, TolerantPairMatchesThePlainFormInRange) {
  // Away from lightness 0 and 1 nothing is nudged: the tolerant pair gives the
  // plain results to the bit, and the record is left alone.
  const FLOAT values[] = {0.0f, 0.1f, 0.45f, 0.5f, 0.6f, 0.95f};
  for (FLOAT r : values)
    for (FLOAT g : values)
      for (FLOAT b : values) {
        const QVDIBPIXEL in = pixel(r, g, b, 0.25f);
        const FLOAT maxc = std::max(r, std::max(g, b)), minc = std::min(r, std::min(g, b));
        // Black is the only colour with so small a sum, and it is a grey as well. Six of the 216
        // colours are skipped.
        if (maxc + minc < 0.01f || maxc == minc) continue;  // nudged or grey
        QVHSL plain, tolerant;
        QVDIBPIXEL_To_QVHSL(&plain, &in);
        QVDIBPIXEL_To_QVHSL_Float(&tolerant, &in);
        SCOPED_TRACE(::testing::Message() << r << "," << g << "," << b);
        EXPECT_TRUE(sameBits(plain, tolerant));
        QVDIBPIXEL a = pixel(1, 2, 3, 4), t = pixel(1, 2, 3, 4);
        // The inverse works on this copy, so that the last check can show that an in-range record
        // comes back unchanged.
        QVHSL record = tolerant;
        QVHSL_To_QVDIBPIXEL(&a, &plain);
        QVHSL_To_QVDIBPIXEL_Float(&t, &record);
        EXPECT_TRUE(sameBits(a, t));
        EXPECT_TRUE(sameBits(record, tolerant));
      }
}

TEST(Hsl, TolerantFormNudgesBlackAndWhite) {
  // Black and white sit at lightness 0 and 1, where the saturation would divide by
  // zero; the tolerant form moves one channel by the single-precision 1e-6.
  const DOUBLE eps = 9.999999974752427e-7;
  QVHSL mid;
  const QVDIBPIXEL black = pixel(0, 0, 0, 1);
  QVDIBPIXEL_To_QVHSL_Float(&mid, &black);
  EXPECT_TRUE(sameBits(mid.hue, 0.0));
  // The saturation is the bare delta, not divided by max + min: dividing -eps by eps would have
  // given -1.
  EXPECT_TRUE(sameBits(mid.saturation, -eps));  // min raised past max: delta -eps
  EXPECT_TRUE(sameBits(mid.lightness, eps * 0.5));

  const QVDIBPIXEL white = pixel(1, 1, 1, 1);
  QVDIBPIXEL_To_QVHSL_Float(&mid, &white);
  EXPECT_TRUE(sameBits(mid.lightness, (2.0 + eps) * 0.5));  // blue raised to 1 + eps
  EXPECT_TRUE(sameBits(mid.saturation, 1.0));
  // Raising blue makes it the sole maximum, so white gets blue's hue, 4 sixths, and full
  // saturation instead of the zeros the plain form reports.
  EXPECT_TRUE(sameBits(mid.hue, 4.0 * 0.16666666666666666));
}

TEST(Hsl, BytesFormTheStepAcrossTheSextantAsARatioOfTheConeTop) {
  // The byte form takes ((v - m) / v) x v x fraction, which can round to a
  // different byte than fraction x (v - m): these colours come back as shown, where
  // the other form would give 5,11,9 and 4,12,35.
  const struct {
    // In the first row blue lies 4/6 of the way from 5 to 11, exactly 9 on paper; a product that
    // rounds just below 9 truncates to 8. In the second, red drops to 4 while green keeps its 13.
    // The rows therefore fix the order of the multiplications, and an algebraically equal
    // rearrangement would fail.
    QVRGBA in, out;
  } cases[] = {
      {rgba(5, 11, 9, 255), rgba(5, 11, 8, 255)},
      {rgba(5, 13, 35, 255), rgba(4, 13, 35, 255)},
  };
  for (const auto& c : cases) {
    QVHSL mid;
    QVRGBA_To_QVHSL(&mid, &c.in);
    QVRGBA out = rgba(0, 0, 0, 0);
    QVHSL_To_QVRGBA(&out, &mid);
    // Compares the whole pixel, so alpha must return as 255 along with the colours.
    EXPECT_EQ(std::memcmp(&out, &c.out, sizeof out), 0)
        << int(c.in.red) << "," << int(c.in.green) << "," << int(c.in.blue) << " came back as " << int(out.red) << ","
        << int(out.green) << "," << int(out.blue);
  }
}
