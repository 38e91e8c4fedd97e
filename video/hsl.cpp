// RGB and HSL by the hexcone model. Every step is done in double precision in the
// order written here, so that the results are the same to the bit on every build.
#include "video/hsl.h"

#include <cmath>

namespace {

constexpr DOUBLE kByteToUnit = 0.00392156862745098;  // 1/255
constexpr DOUBLE kSixth = 0.16666666666666666;       // 1/6
// The single-precision 1e-6 widened to double: how far the tolerant form moves a
// lightness that sits at 0 or 1, so that its saturation never divides by zero.
constexpr DOUBLE kEpsilon = static_cast<DOUBLE>(1e-6f);

struct Rgb {
  DOUBLE red, green, blue;
};

DOUBLE largest(const Rgb& c) {
  DOUBLE m = c.red;
  if (c.green > m) m = c.green;
  if (c.blue > m) m = c.blue;
  return m;
}

DOUBLE smallest(const Rgb& c) {
  DOUBLE m = c.red;
  if (c.green < m) m = c.green;
  if (c.blue < m) m = c.blue;
  return m;
}

// The hue of a colour with a positive spread delta = max - min, as a fraction of a
// turn. Pure red lands on 1 (5 + 1 sixths), not on 0.
DOUBLE hexconeHue(const Rgb& c, DOUBLE max, DOUBLE min, DOUBLE delta) {
  const DOUBLE r2 = (max - c.red) / delta;
  const DOUBLE g2 = (max - c.green) / delta;
  const DOUBLE b2 = (max - c.blue) / delta;
  DOUBLE hue;
  if (c.red == max)
    hue = c.green == min ? 5.0 + b2 : 1.0 - g2;
  else if (c.green == max)
    hue = c.blue == min ? 1.0 + r2 : 3.0 - b2;
  else
    hue = c.red == min ? 3.0 + g2 : 5.0 - r2;
  return hue * kSixth;
}

DOUBLE spreadOverLightness(DOUBLE delta, DOUBLE max, DOUBLE min, DOUBLE lightness) {
  return lightness <= 0.5 ? delta / (max + min) : delta / (2.0 - max - min);
}

void plainToHsl(QVHSL* dst, const Rgb& c, DOUBLE alpha) {
  dst->alpha = alpha;
  const DOUBLE max = largest(c);
  const DOUBLE min = smallest(c);
  const DOUBLE lightness = (max + min) * 0.5;
  dst->lightness = lightness;
  if (lightness <= 0.0) {
    dst->saturation = 0.0;
    dst->hue = 0.0;
    return;
  }
  const DOUBLE delta = max - min;
  if (!(delta > 0.0)) {
    dst->saturation = delta;
    dst->hue = 0.0;
    return;
  }
  dst->saturation = spreadOverLightness(delta, max, min, lightness);
  dst->hue = hexconeHue(c, max, min, delta);
}

Rgb widen(const QVRGBAFLOAT* src) {
  return Rgb{static_cast<DOUBLE>(src->red), static_cast<DOUBLE>(src->green), static_cast<DOUBLE>(src->blue)};
}

// The top of the cone: (S + 1) L up to half lightness, S + L - S L above it.
DOUBLE coneTop(DOUBLE saturation, DOUBLE lightness) {
  return lightness <= 0.5 ? (saturation + 1.0) * lightness : saturation + lightness - saturation * lightness;
}

// The colour of hue at cone top v and the given lightness. False, with out left
// alone, when the sextant (hue x 6 truncated toward zero) lies outside 0 to 6 or the
// hue is not a number. The byte form forms the step across the sextant as
// ((v - m) / v) v f, the float forms as f (v - m).
bool hexconeRgb(DOUBLE hue, DOUBLE lightness, DOUBLE v, bool byteForm, Rgb* out) {
  const DOUBLE h6 = hue * 6.0;
  const DOUBLE whole = std::trunc(h6);
  if (!(whole >= 0.0 && whole <= 6.0)) return false;
  const int sextant = static_cast<int>(whole);
  const DOUBLE m = 2.0 * lightness - v;
  const DOUBLE fraction = h6 - sextant;
  const DOUBLE vsf = byteForm ? ((v - m) / v) * v * fraction : fraction * (v - m);
  const DOUBLE mid1 = m + vsf;
  const DOUBLE mid2 = v - vsf;
  switch (sextant) {
    case 0:
    case 6:
      *out = Rgb{v, mid1, m};
      break;
    case 1:
      *out = Rgb{mid2, v, m};
      break;
    case 2:
      *out = Rgb{m, v, mid1};
      break;
    case 3:
      *out = Rgb{m, mid2, v};
      break;
    case 4:
      *out = Rgb{mid1, m, v};
      break;
    default:
      *out = Rgb{v, m, mid2};
      break;
  }
  return true;
}

// A value in 0 to 1 as a byte: times 255, truncated toward zero, clamped to 0 to
// 255; a NaN gives 0.
BYTE unitToByte(DOUBLE x) {
  const DOUBLE t = x * 255.0;
  if (!(t > 0.0)) return 0;
  if (t >= 255.0) return 255;
  return static_cast<BYTE>(static_cast<int>(t));
}

void storeFloat(QVRGBAFLOAT* dst, const Rgb& c) {
  dst->red = static_cast<FLOAT>(c.red);
  dst->green = static_cast<FLOAT>(c.green);
  dst->blue = static_cast<FLOAT>(c.blue);
}

void plainToFloat(QVRGBAFLOAT* dst, const QVHSL* src) {
  const DOUBLE v = coneTop(src->saturation, src->lightness);
  dst->alpha = static_cast<FLOAT>(src->alpha);
  if (v <= 0.0) {
    dst->blue = dst->green = dst->red = 0.0f;
    return;
  }
  Rgb c;
  if (hexconeRgb(src->hue, src->lightness, v, false, &c)) storeFloat(dst, c);
}

// How far the tolerant form moves a channel whose sum max + min lies within
// epsilon of centre: down by epsilon just below it, up by epsilon at it or just
// above it, not at all elsewhere.
DOUBLE nudgeAwayFrom(DOUBLE centre, DOUBLE sum) {
  if (sum > centre - kEpsilon && sum < centre) return -kEpsilon;
  if (sum >= centre && sum < centre + kEpsilon) return kEpsilon;
  return 0.0;
}

}  // namespace

void QVRGBA_To_QVHSL(QVHSL* dst, const QVRGBA* src) {
  const Rgb c{src->red * kByteToUnit, src->green * kByteToUnit, src->blue * kByteToUnit};
  plainToHsl(dst, c, src->alpha * kByteToUnit);
}

void QVRGBAFLOAT_To_QVHSL(QVHSL* dst, const QVRGBAFLOAT* src) {
  plainToHsl(dst, widen(src), static_cast<DOUBLE>(src->alpha));
}

void QVDIBPIXEL_To_QVHSL(QVHSL* dst, const QVDIBPIXEL* src) {
  plainToHsl(dst, widen(src), static_cast<DOUBLE>(src->alpha));
}

void QVDIBPIXEL_To_QVHSL_Float(QVHSL* dst, const QVDIBPIXEL* src) {
  Rgb c = widen(src);
  dst->alpha = static_cast<DOUBLE>(src->alpha);
  DOUBLE max = largest(c);
  DOUBLE min = smallest(c);

  // A lightness at 1 would divide the saturation by 2 - max - min = 0: move the
  // maximum a little away from it and write it back into its channel.
  const DOUBLE maxShift = nudgeAwayFrom(2.0, max + min);
  if (maxShift != 0.0) {
    max += maxShift;
    if (c.red > c.green && c.red > c.blue)
      c.red = max;
    else if (c.green > c.blue)
      c.green = max;
    else
      c.blue = max;
  }

  // Likewise a lightness at 0 would divide by max + min = 0.
  const DOUBLE minShift = nudgeAwayFrom(0.0, max + min);
  if (minShift != 0.0) {
    min += minShift;
    if (c.green > c.red && c.blue > c.red)
      c.red = min;
    else if (c.blue > c.green)
      c.green = min;
    else
      c.blue = min;
  }

  const DOUBLE delta = max - min;
  const DOUBLE lightness = (max + min) * 0.5;
  dst->saturation = delta;
  dst->lightness = lightness;
  if (delta >= -kEpsilon && delta < kEpsilon) {
    dst->hue = 0.0;
    return;
  }
  DOUBLE saturation = spreadOverLightness(delta, max, min, lightness);
  // For a lightness outside 0 to 1 the formula gives the saturation the wrong sign
  // (super-white comes out negative); it is stored negated, and the way back
  // negates it again before use.
  if (lightness < 0.0 || lightness > 1.0) saturation = -saturation;
  dst->saturation = saturation;
  dst->hue = hexconeHue(c, max, min, delta);
}

void QVHSL_To_QVRGBA(QVRGBA* dst, const QVHSL* src) {
  const DOUBLE v = coneTop(src->saturation, src->lightness);
  dst->alpha = unitToByte(src->alpha);
  if (v <= 0.0) {
    dst->blue = dst->green = dst->red = 0;
    return;
  }
  Rgb c;
  if (!hexconeRgb(src->hue, src->lightness, v, true, &c)) return;
  dst->red = unitToByte(c.red);
  dst->green = unitToByte(c.green);
  dst->blue = unitToByte(c.blue);
}

void QVHSL_To_QVRGBAFLOAT(QVRGBAFLOAT* dst, const QVHSL* src) { plainToFloat(dst, src); }

void QVHSL_To_QVDIBPIXEL(QVDIBPIXEL* dst, const QVHSL* src) { plainToFloat(dst, src); }

void QVHSL_To_QVDIBPIXEL_Float(QVDIBPIXEL* dst, QVHSL* src) {
  if (src->lightness < 0.0 || src->lightness > 1.0) src->saturation = -src->saturation;
  const DOUBLE v = coneTop(src->saturation, src->lightness);
  dst->alpha = static_cast<FLOAT>(src->alpha);
  Rgb c;
  if (hexconeRgb(src->hue, src->lightness, v, false, &c)) storeFloat(dst, c);
}
