/*
 * Scales matrix coefficients to integers: 0.5 becomes 2048 at scale 4096, but 1024 in the
 * two-pixel chroma rows.
 */
#include "dib/dib_math.h"
#include "video/uyvy_rows.h"

QvQ12 QvQ12Of(const double* s) {
  auto q = [](double c, double scale) { return QvRoundHalfEvenToInt(c * scale + 1.5e-8); };
  return {q(s[0], 4096), q(s[1], 4096), q(s[2], 4096), q(s[3], 2048),  q(s[4], 2048),  q(s[5], 2048), q(s[6], 2048),
          q(s[7], 2048), q(s[8], 2048), q(s[9], 4096), q(s[10], 4096), q(s[11], 4096), q(s[12], 4096)};
}
