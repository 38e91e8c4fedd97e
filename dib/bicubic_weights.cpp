#include "dib/bicubic_weights.h"
#include "dib/fixed14.h"

#include <mutex>

FLOAT QvBiCubicTableFloat[QV_BICUBIC_PHASES][4];
INT QvBiCubicTable14[QV_BICUBIC_PHASES][4];

namespace {

std::once_flag g_tablesBuilt;

// The kernel at distance s, in single precision: every operation rounded on its own,
// so the 2.14 entries come out the same on every build.
float cubicWeight(float s) {
  if (s <= 1.0f) return ((1.5f * s - 2.5f) * s) * s + 1.0f;
  return ((-0.5f * s + 2.5f) * s - 4.0f) * s + 2.0f;
}

void buildTables() {
  const float step = 1.0f / 4096.0f;
  for (int i = 0; i < QV_BICUBIC_PHASES; ++i) {
    const float t = (float)i * step;
    const float w[4] = {cubicWeight(1.0f + t), cubicWeight(t), cubicWeight(1.0f - t), cubicWeight(2.0f - t)};
    for (int k = 0; k < 4; ++k) {
      QvBiCubicTableFloat[i][k] = w[k];
      QvBiCubicTable14[i][k] = (int32_t)(w[k] * QV_ONE14);
    }
  }
}

}  // namespace

void QvDibInitBiCubicTables() { std::call_once(g_tablesBuilt, buildTables); }
