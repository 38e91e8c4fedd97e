/*
 * Pins the BT.601 and BT.709 coefficient tables to literal numbers, then checks how a table is
 * chosen and how the integer forms behave. Each standard has a record, with Q14 integers and
 * full-range floats, and an array of 13 studio-range doubles from which Q12 integers are rounded.
 * The choice tests compare addresses, so the lookups must return the shared global tables and not
 * copies. The last test runs the integer arithmetic itself, to show that rounding the weights
 * leaves grey neutral.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "video/yuv_matrix.h"

namespace {

struct Coeffs {
  // Rows are blue, green, red and alpha; columns are the Cb and Cr weights. Blue therefore has
  // only a first entry and red only a second.
  SHORT invQ14[4][2];
  // Takes out the 128 centre of the chroma and adds rounding. For BT.601 red, -22458 x 128 + 8192
  // = -2866432, where 8192 is half of 16384.
  INT biasQ14[4];
  FLOAT fwd[4][3];
  // In order: Cr to red, Cb to green, Cr to green, Cb to blue.
  FLOAT inv[4];
};

const Coeffs kBT601 = {{{28384, 0}, {-5510, -11437}, {0, 22458}, {0, 0}},
                       {-3624960, 2177408, -2866432, 4194304},
                       {{0.299f, 0.587f, 0.114f}, {-0.1687f, -0.3313f, 0.5f}, {0.5f, -0.4187f, -0.0813f}, {0, 0, 0}},
                       {1.402f, -0.3441f, -0.7141f, 1.772f}};
const Coeffs kBT709 = {{{29725, 0}, {-2995, -7493}, {0, 25229}, {0, 0}},
                       {-3796864, 1350656, -3221120, 4194304},
                       {{0.2126f, 0.7152f, 0.0722f}, {-0.1146f, -0.3854f, 0.5f}, {0.5f, -0.4542f, -0.0458f}, {0, 0, 0}},
                       {1.5748f, -0.1873f, -0.4681f, 1.8556f}};

void expectCoeffs(const QVYUVCOEFFS& c, const Coeffs& e) {
  for (int ch = 0; ch < 4; ++ch) {
    EXPECT_EQ(c.invQ14[ch][0], e.invQ14[ch][0]) << "channel " << ch;
    EXPECT_EQ(c.invQ14[ch][1], e.invQ14[ch][1]) << "channel " << ch;
    EXPECT_EQ(c.biasQ14[ch], e.biasQ14[ch]) << "channel " << ch;
    EXPECT_EQ(c.inv[ch], e.inv[ch]) << "inverse " << ch;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(c.fwd[ch][k], e.fwd[ch][k]) << "row " << ch << " col " << k;
  }
}

// Comparing bit patterns is stricter than comparing doubles, which takes 0.0 and -0.0 as equal.
// Copying the bytes avoids reading a double through a pointer of another type.
uint64_t bits(double d) {
  uint64_t u;
  std::memcpy(&u, &d, sizeof u);
  return u;
}

// The packed converters' Q12 form of a studio weight.
int q12(double w, double scale) { return (int)std::lround(w * scale + 1.5e-8); }

}  // namespace

TEST(YuvMatrix, CoefficientRecordsHoldTheListedNumbers) {
  expectCoeffs(g_qvYUVCoeffsBT601, kBT601);
  expectCoeffs(g_qvYUVCoeffsBT709, kBT709);
  // The four fields take 16 + 16 + 48 + 16 bytes, so a size of 96 leaves no room for padding or a
  // further member.
  EXPECT_EQ(sizeof(QVYUVCOEFFS), 96u);
}

// Indices 0 to 2 are the luma row, 3 to 5 Cb and 6 to 8 Cr. The decode weights at 9 to 12 run Cr
// to red, Cr to green, Cb to green, Cb to blue, so the two green ones stand in the opposite order
// to the record's inv.
TEST(YuvMatrix, StudioDoublesAreExactToTheBit) {
  const double bt601[13] = {0.299,
                            0.587,
                            0.114,
                            -0.17255159817351595,
                            -0.3388639269406392,
                            0.5114155251141552,
                            0.5114155251141552,
                            -0.4282593607305937,
                            -0.08315616438356163,
                            1.370705357142857,
                            -0.6981602678571429,
                            -0.33641919642857143,
                            1.7324464285714285};
  const double bt709[13] = {0.2126,
                            0.7152,
                            0.0722,
                            -0.11721643835616437,
                            -0.39419908675799087,
                            0.5114155251141552,
                            0.5114155251141552,
                            -0.4645698630136986,
                            -0.04684566210045662,
                            1.5396482142857142,
                            -0.45765133928571433,
                            -0.1831191964285714,
                            1.8141803571428572};
  for (int i = 0; i < 13; ++i) {
    EXPECT_EQ(bits(g_qvYUVStudioCoeffsBT601[i]), bits(bt601[i])) << "BT.601 index " << i;
    EXPECT_EQ(bits(g_qvYUVStudioCoeffsBT709[i]), bits(bt709[i])) << "BT.709 index " << i;
  }
}

TEST(YuvMatrix, StudioDoublesGiveTheQ12Integers) {
  const struct {
    const double* c;
    int expected[13];
  } cases[] = {
      {g_qvYUVStudioCoeffsBT601, {1225, 2404, 467, -353, -694, 1047, 1047, -877, -170, 5614, -2860, -1378, 7096}},
      {g_qvYUVStudioCoeffsBT709, {871, 2929, 296, -240, -807, 1047, 1047, -951, -96, 6306, -1875, -750, 7431}},
  };
  for (const auto& t : cases) {
    for (int i = 0; i < 13; ++i) {
      // Half the scale does the averaging of the two pixels: 0.5114155 x 2048 rounds to 1047.
      // Decode weights from index 9 on use the full 4096.
      const double scale = (i >= 3 && i <= 8) ? 2048.0 : 4096.0;  // chroma rows apply to a sum of two pixels
      EXPECT_EQ(q12(t.c[i], scale), t.expected[i]) << "index " << i;
    }
  }
}

// With no explicit matrix, widths 704 and 720 below 720 rows get BT.601, while 703, 721 or a
// height of 720 get BT.709, as does an empty 0 x 0 frame. Codes 515 and 516 force BT.601 and
// BT.709 at any size listed; 514, 517 and 0xFFFFFFFF fall back to the size.
TEST(YuvMatrix, AutomaticChoiceFollowsTheFrameSize) {
  const struct {
    QVYUVMATRIX code;
    INT w, h;
    bool hd;  // BT.709 expected
  } cases[] = {
      {0, 720, 480, false},   {0, 704, 576, false},   {0, 720, 719, false},           {0, 720, 720, true},
      {0, 703, 480, true},    {0, 721, 480, true},    {0, 1920, 1080, true},          {0, 0, 0, true},
      {514, 720, 486, false}, {517, 1280, 720, true}, {0xFFFFFFFFu, 720, 480, false}, {515, 1920, 1080, false},
      {516, 720, 480, true},  {515, 720, 480, false}, {516, 1920, 1080, true},
  };
  for (const auto& c : cases) {
    // For the two forcing codes, hd tells which matrix is expected and says nothing about the
    // frame size, so the size check does not apply.
    if (c.code != 515 && c.code != 516) {
      EXPECT_EQ(QvYUV_IsHDSize(c.w, c.h), c.hd) << c.w << " x " << c.h;
    }
    EXPECT_EQ(QvYUV_GetCoeffs(c.code, c.w, c.h), c.hd ? &g_qvYUVCoeffsBT709 : &g_qvYUVCoeffsBT601)
        << "code " << c.code << ", " << c.w << " x " << c.h;
    // The studio lookup takes the short code, 1 or 2, so the long one is converted first; both
    // lookups must then settle on the same standard.
    const INT shortCode = QvYUV_ShortMatrixCode(c.code);
    EXPECT_EQ(QvYUV_GetStudioCoeffs(shortCode, c.w, c.h), c.hd ? g_qvYUVStudioCoeffsBT709 : g_qvYUVStudioCoeffsBT601)
        << "code " << c.code << ", " << c.w << " x " << c.h;
  }
}

TEST(YuvMatrix, ShortCodesAndFieldModes) {
  EXPECT_EQ(QvYUV_ShortMatrixCode(515), 1);
  EXPECT_EQ(QvYUV_ShortMatrixCode(516), 2);
  for (QVYUVMATRIX c : {0u, 1u, 2u, 514u, 517u, 0xFFFFFFFFu}) EXPECT_EQ(QvYUV_ShortMatrixCode(c), 0) << c;

  EXPECT_EQ(QvYUV_GetStudioCoeffs(2, 720, 486), g_qvYUVStudioCoeffsBT709);
  EXPECT_EQ(QvYUV_GetStudioCoeffs(1, 1920, 1080), g_qvYUVStudioCoeffsBT601);
  // These values give the BT.601 that a 720 x 486 frame gets by its size, whereas 2 above
  // overrides that size.
  for (INT s : {0, 7, -1, 515}) EXPECT_EQ(QvYUV_GetStudioCoeffs(s, 720, 486), g_qvYUVStudioCoeffsBT601) << s;

  const struct {
    INT mode;
    bool field;
  } modes[] = {{1, true}, {2, true}, {0, false}, {3, false}, {-1, false}, {-2, false}};
  for (const auto& m : modes) EXPECT_EQ(QvYUV_IsFieldMode(m.mode), m.field) << m.mode;
}

// Grey stays grey and luma passes unchanged through the Q14 decode and the Q12
// encode and decode; the Q14 form stays within one code of the float weights.
TEST(YuvMatrix, IntegerFormsKeepVideoLevels) {
  for (const QVYUVCOEFFS* c : {&g_qvYUVCoeffsBT601, &g_qvYUVCoeffsBT709}) {
    // Nothing is clamped here: a low Cb takes blue below zero, and the reference values further
    // down go negative in the same way. With both chroma at 128, what weights and bias leave over
    // must lie in 0..16383, or the shift would change the luma.
    auto q14 = [c](int ch, int y, int cb, int cr) {
      return (y * 16384 + c->invQ14[ch][0] * cb + c->invQ14[ch][1] * cr + c->biasQ14[ch]) >> 14;
    };
    for (int y : {16, 128, 235}) {
      for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(q14(ch, y, 128, 128), y) << "channel " << ch;
      // The alpha row has no chroma weights and a bias of 256 x 16384, so the result is y + 256,
      // above 255 for any luma.
      EXPECT_GE(q14(3, y, 128, 128), 255);  // the alpha lane saturates
    }
    for (int cb = 16; cb <= 240; cb += 8) {
      for (int cr = 16; cr <= 240; cr += 8) {
        // k is 219/224, which brings the full-range float weights to studio chroma; the Q14
        // integers already contain it.
        const float k = 0.9776786f, u = float(cb - 128), v = float(cr - 128);
        const float ref[3] = {128 + c->inv[3] * k * u, 128 + c->inv[1] * k * u + c->inv[2] * k * v,
                              128 + c->inv[0] * k * v};
        for (int ch = 0; ch < 3; ++ch)
          EXPECT_NEAR(q14(ch, 128, cb, cr), ref[ch], 1.0) << "channel " << ch << " cb " << cb << " cr " << cr;
      }
    }
  }
  for (const double* s : {g_qvYUVStudioCoeffsBT601, g_qvYUVStudioCoeffsBT709}) {
    int w[13];
    for (int i = 0; i < 13; ++i) w[i] = q12(s[i], (i >= 3 && i <= 8) ? 2048.0 : 4096.0);
    for (int rgb : {16, 235}) {
      // Exact only because the three rounded luma weights add up to 4096, as 1225 + 2404 + 467 do.
      // A sum of 4095 would turn 16 into 15.
      EXPECT_EQ((rgb * (w[0] + w[1] + w[2])) >> 12, rgb);
      // Two grey pixels summed: the chroma rows cancel, leaving the centre.
      EXPECT_EQ(128 + ((2 * rgb * (w[3] + w[4] + w[5])) >> 12), 128);
      // The rounded weights of each chroma row must add up to exactly 0. The shift rounds down, so
      // even a sum of -1 would give 127 and tint every grey.
      EXPECT_EQ(128 + ((2 * rgb * (w[6] + w[7] + w[8])) >> 12), 128);
    }
  }
}
