#include "video/broadcast_safe.h"

#include <cmath>

namespace {

// Rows of a 3 x 3 matrix applied to (B', G', R') or to (Y, C1, C2), in that order.
typedef FLOAT Matrix3[3][3];

// Luma with the BT.601 weights, U = 0.493 (B' - Y) and V = 0.877 (R' - Y).
constexpr Matrix3 kToYUV = {
    {0.114f, 0.587f, 0.299f},
    {0.436798f, -0.289391f, -0.147407f},
    {-0.099978f, -0.514799f, 0.614777f},
};
constexpr Matrix3 kFromYUV = {
    {1.0f, 2.028398f, 0.0f},
    {1.0f, -0.393931f, -0.580809f},
    {1.0f, 0.0f, 1.140251f},
};
// U and V turned by 33 degrees: I = V cos 33 - U sin 33, Q = V sin 33 + U cos 33.
constexpr Matrix3 kToYIQ = {
    {0.114f, 0.587f, 0.299f},
    {-0.321746f, -0.274133f, 0.595879f},
    {0.311878f, -0.523083f, 0.211205f},
};
constexpr Matrix3 kFromYIQ = {
    {1.0f, -1.104744f, 1.701157f},
    {1.0f, -0.272558f, -0.646709f},
    {1.0f, 0.956295f, 0.621025f},
};

// What sets one standard apart from another. NTSC levels are in units of 100 IRE
// over a 7.5 IRE set-up: its limit (120 - 7.5) / 92.5 is the value whose level is
// 120 IRE. Both standards bring a colour over the limit to a peak level of 1.15.
struct Family {
  const Matrix3& forward;
  const Matrix3& inverse;
  FLOAT limit;
  bool setup;  // level = 0.075 + 0.925 x value, else level = value
};

constexpr FLOAT kTargetPeak = 1.15f;
constexpr FLOAT kSetupGain = 0.925f, kSetupPedestal = 0.075f;

const Family kNTSCYIQ = {kToYIQ, kFromYIQ, 1.2162162f, true};
const Family kNTSCYUV = {kToYUV, kFromYUV, 1.2162162f, true};
const Family kPALYUV = {kToYUV, kFromYUV, 1.2f, false};

struct Vec3 {
  FLOAT v[3];
};

Vec3 apply(const Matrix3& m, const Vec3& in) {
  Vec3 out;
  for (int i = 0; i < 3; ++i) out.v[i] = m[i][0] * in.v[0] + m[i][1] * in.v[1] + m[i][2] * in.v[2];
  return out;
}

// Linear light to video signal (BT.709): the power in single precision, the scale
// and offset in double.
FLOAT toSignal(FLOAT x) {
  if (x < 0.018f) return 4.5f * x;
  return (FLOAT)(1.099 * (double)std::pow(x, 0.45f) - 0.099);
}

// Video signal back to linear light, in double.
FLOAT toLinear(FLOAT x) {
  if (x < 0.081f) return x / 4.5f;
  return (FLOAT)std::pow(((double)x + 0.099) / 1.099, 2.2222222222222223);
}

// 0..1; a NaN, which no comparison orders, becomes 0.
FLOAT clampUnit(FLOAT x) { return x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f; }

// The colour in (Y, C1, C2) of the family.
Vec3 toVideo(const Family& f, const QVRGBAFLOAT& c) {
  return apply(f.forward, Vec3{{toSignal(c.blue), toSignal(c.green), toSignal(c.red)}});
}

// Luma plus chroma amplitude within the limit. With luma at or below the limit this
// is (limit - Y)^2 >= C1^2 + C2^2; luma alone past the limit is over it whatever the
// chroma. Any NaN fails both comparisons and so counts as over.
bool withinLimit(const Family& f, const Vec3& yc) {
  const FLOAT y = yc.v[0], c1 = yc.v[1], c2 = yc.v[2];
  const FLOAT headroom = f.limit - y;
  return y <= f.limit && headroom * headroom >= c1 * c1 + c2 * c2;
}

INT check(const Family& f, const QVRGBAFLOAT* colour) { return withinLimit(f, toVideo(f, *colour)) ? 0 : 1; }

INT checkAndCorrect(const Family& f, QVRGBAFLOAT* colour) {
  Vec3 yc = toVideo(f, *colour);
  if (withinLimit(f, yc)) return 0;
  const FLOAT y = yc.v[0];
  const FLOAT amplitude = std::sqrt(yc.v[1] * yc.v[1] + yc.v[2] * yc.v[2]);
  // The factor that brings the peak level (level of Y plus the chroma's amplitude)
  // down to the target with Y kept.
  FLOAT factor;
  if (f.setup) {
    const FLOAT a = kSetupGain * amplitude;
    factor = (a - (kSetupGain * y + kSetupPedestal + a - kTargetPeak)) / a;
  } else {
    factor = (amplitude - (y + amplitude - kTargetPeak)) / amplitude;
  }
  // Chroma is never increased. Luma so high that its level alone passes the target
  // (possible only for values above 1) gets no chroma at all rather than reversed
  // chroma; the clamp below then brings it to white.
  factor = factor > 0.0f ? (factor < 1.0f ? factor : 1.0f) : 0.0f;
  yc.v[1] *= factor;
  yc.v[2] *= factor;
  const Vec3 signal = apply(f.inverse, yc);
  colour->blue = clampUnit(toLinear(signal.v[0]));
  colour->green = clampUnit(toLinear(signal.v[1]));
  colour->red = clampUnit(toLinear(signal.v[2]));
  return 1;
}

}  // namespace

QV_API INT HotCheckNTSCYIQ(const QVRGBAFLOAT* colour) { return check(kNTSCYIQ, colour); }
QV_API INT HotCheckNTSCYUV(const QVRGBAFLOAT* colour) { return check(kNTSCYUV, colour); }
QV_API INT HotCheckPALYUV(const QVRGBAFLOAT* colour) { return check(kPALYUV, colour); }

QV_API INT HotCheckNTSCYIQReturn(QVRGBAFLOAT* colour) { return checkAndCorrect(kNTSCYIQ, colour); }
QV_API INT HotCheckNTSCYUVReturn(QVRGBAFLOAT* colour) { return checkAndCorrect(kNTSCYUV, colour); }
QV_API INT HotCheckPALYUVReturn(QVRGBAFLOAT* colour) { return checkAndCorrect(kPALYUV, colour); }
