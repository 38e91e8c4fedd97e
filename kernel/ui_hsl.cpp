// Integer HSL on the 0 to 240 scale, as the colour dialogs of the system count it.
#include "kernel/ui_colours.h"

namespace {

// Converts colours to and from a packed DWORD with hue in the low byte, saturation in the next and
// lightness in the third. Both directions use integers with rounding, so a round trip can be
// slightly off: white becomes lightness 239 and returns as grey 253. Pure red becomes hue 0,
// saturation 240, lightness 120, and comes back as 255, 0, 0.
constexpr int kHlsMax = 240, kRgbMax = 255, kUndefinedHue = 160;

// One channel of the HLS-to-RGB conversion on the 0 to 240 scale.
int hueToChannel(int m1, int m2, int hue) {
  // One wrap is enough: callers pass a hue byte shifted by at most 80, so the value lies between
  // -80 and 335.
  if (hue < 0) hue += kHlsMax;
  if (hue >= kHlsMax) hue -= kHlsMax;
  if (hue < kHlsMax / 6) return m1 + ((m2 - m1) * hue + kHlsMax / 12) / (kHlsMax / 6);
  if (hue < kHlsMax / 2) return m2;
  if (hue < kHlsMax * 2 / 3) return m1 + ((m2 - m1) * (kHlsMax * 2 / 3 - hue) + kHlsMax / 12) / (kHlsMax / 6);
  return m1;
}

}  // namespace

DWORD QvRGBtoHSL(COLORREF colour) {
  const int r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
  const int high = r > g ? (r > b ? r : b) : (g > b ? g : b);
  const int low = r < g ? (r < b ? r : b) : (g < b ? g : b);
  const int sum = high + low;
  const int lightness = (sum * kHlsMax + kRgbMax + 1) >> 9;  // over 512, so white is 239
  const int delta = high - low;
  if (delta == 0) return DWORD(kUndefinedHue) | (DWORD(lightness) << 16);
  // Cannot be zero here: with unequal channels the sum is between 1 and 509, and 512 - 509 still
  // leaves 3.
  const int d = lightness <= kHlsMax / 2 ? sum : 2 * (kRgbMax + 1) - sum;
  const int saturation = (delta * kHlsMax + d / 2) / d;
  const int rd = ((high - r) * (kHlsMax / 6) + delta / 2) / delta;
  const int gd = ((high - g) * (kHlsMax / 6) + delta / 2) / delta;
  const int bd = ((high - b) * (kHlsMax / 6) + delta / 2) / delta;
  int hue = high == r ? bd - gd : high == g ? kHlsMax / 3 + rd - bd : kHlsMax * 2 / 3 + gd - rd;
  // Red as the highest channel with more blue than green gives a negative hue: magenta gives 0 -
  // 40, which wraps to 200.
  if (hue < 0) hue += kHlsMax;
  if (hue > kHlsMax) hue -= kHlsMax;
  return DWORD(hue) | (DWORD(saturation) << 8) | (DWORD(lightness) << 16);
}

COLORREF QvHSLtoRGB(DWORD hsl) {
  const int hue = int(hsl & 0xFF), saturation = int((hsl >> 8) & 0xFF), lightness = int((hsl >> 16) & 0xFF);
  if ((hsl & 0xFFFF) < 256) {  // no saturation: a grey
    const int v = lightness * kRgbMax / kHlsMax;
    return RGB(v, v, v);
  }
  const int m2 = lightness > kHlsMax / 2 ? lightness + saturation - (lightness * saturation + kHlsMax / 2) / kHlsMax
                                         : (lightness * (kHlsMax + saturation) + kHlsMax / 2) / kHlsMax;
  // The channels run between m1 and m2, whose mean is the lightness.
  const int m1 = 2 * lightness - m2;
  auto channel = [&](int h) {
    const int v = (hueToChannel(m1, m2, h) * kRgbMax + kHlsMax / 2) / kHlsMax;
    return v < 0 ? 0 : v > kRgbMax ? kRgbMax : v;  // values beyond the scale stay colours
  };
  return RGB(channel(hue + kHlsMax / 3), channel(hue), channel(hue - kHlsMax / 3));
}
