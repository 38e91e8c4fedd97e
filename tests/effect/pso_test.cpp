// The swarm's rules: the draw, the order of the construction draws, the strict
// global-best rule, the motion rule, the evaluation and its failures.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <ctime>
#include <memory>
#include <stdexcept>

#include "effect/pso.h"

namespace {

// An independent copy of a generator's state, drawn by the rule the swarm follows.
struct ReferenceDraws {
  QVRAND state;
  explicit ReferenceDraws(const QVRAND& from) { std::memcpy(&state, &from, sizeof state); }
  explicit ReferenceDraws(uint32_t seed) {
    QVRAND* g = QvRand_Create(seed);
    std::memcpy(&state, g, sizeof state);
    QvRand_Free(g);
  }
  double next() {
    state.words[state.i] ^= state.words[state.j];
    const uint32_t word = state.words[state.i];
    state.i = state.next[state.i];
    state.j = state.next[state.j];
    return (word % 4294967295u) / 4294967295.0;
  }
};

// A swarm whose cost is the first coordinate plus the particle's index times 1e-9,
// with hooks to fail chosen particles.
template <int D, int N>
class TestSwarm : public PSO<D, N> {
 public:
  using Base = PSO<D, N>;
  TestSwarm(double w, double c1, double c2, uint32_t seed) : Base(w, c1, c2, QvRand_Create(seed)) {}

  int indexOf(const double* position) const {
    const char* first = reinterpret_cast<const char*>(this->particles[0].position);
    return int((reinterpret_cast<const char*>(position) - first) / sizeof(typename Base::Particle));
  }
  double cost(const double* position) override {
    const int k = indexOf(position);
    if (k == maxCostParticle) return DBL_MAX;
    if (k == throwingParticle) throw std::runtime_error("cost failed");
    return position[0] + k * 1e-9;
  }
  int maxCostParticle = -1;
  int throwingParticle = -1;
};

}  // namespace

TEST(PSO, DrawTakesTheXorWordModuloAllOnes) {
  TestSwarm<1, 1> swarm(0.4, 0.0, 0.5, 7);
  QVRAND& g = *swarm.generator;
  struct Case {
    uint32_t wordI, wordJ;
    double expected;
  };
  const Case cases[] = {
      {0xFFFFFFFFu, 0x00000000u, 0.0},  // the all-ones word gives 0
      {0x0F0F0F0Fu, 0xF0F0F0F0u, 0.0},
      {0x12345678u, 0x12345678u, 0.0},
      {0xFFFFFFFEu, 0x00000000u, 4294967294.0 / 4294967295.0},  // the largest draw, below 1
      {0x00000001u, 0x00000000u, 1.0 / 4294967295.0},
      {0x80000000u, 0x00000000u, 2147483648.0 / 4294967295.0},
  };
  for (const Case& c : cases) {
    const auto i = g.i, j = g.j;
    g.words[i] = c.wordI;
    g.words[j] = c.wordJ;
    const double draw = swarm.random();
    EXPECT_EQ(draw, c.expected) << std::hex << c.wordI << " ^ " << c.wordJ;
    EXPECT_LT(draw, 1.0);
    EXPECT_EQ(g.words[i], c.wordI ^ c.wordJ);  // the word is replaced by the XOR
    EXPECT_EQ(g.i, g.next[i]);
    EXPECT_EQ(g.j, g.next[j]);
  }
}

TEST(PSO, ConstructionDrawsPositionVelocityBestPerDimensionThenTheGlobalBest) {
  const uint32_t seed = 20240611;
  auto swarm = std::make_unique<TestSwarm<4, 1600>>(0.4, 0.0, 0.5, seed);
  ReferenceDraws ref(seed);
  for (int k = 0; k < 1600; ++k) {
    const auto& p = swarm->particles[k];
    for (int d = 0; d < 4; ++d) {
      ASSERT_EQ(p.position[d], ref.next()) << "particle " << k << " dimension " << d;
      ASSERT_EQ(p.velocity[d], ref.next() - 0.5) << "particle " << k << " dimension " << d;
      ASSERT_EQ(p.bestPosition[d], ref.next()) << "particle " << k << " dimension " << d;
    }
    ASSERT_EQ(p.cost, DBL_MAX);
    ASSERT_EQ(p.bestCost, DBL_MAX);
    ASSERT_EQ(p.owner, swarm.get());
  }
  for (int d = 0; d < 4; ++d) EXPECT_EQ(swarm->globalBestPosition[d], ref.next());
  EXPECT_EQ(swarm->random(), ref.next());  // nothing else was drawn
  EXPECT_EQ(swarm->w, 0.4);
  EXPECT_EQ(swarm->c1, 0.0);
  EXPECT_EQ(swarm->c2, 0.5);
}

TEST(PSO, TheProductSeedsFromTheClock) {
  const uint32_t before = uint32_t(std::time(nullptr));
  auto swarm = std::make_unique<PSO<4, 16>>(0.4, 0.0, 0.5);
  const uint32_t after = uint32_t(std::time(nullptr));
  bool matched = false;
  for (uint32_t seed = before; seed <= after && !matched; ++seed) {
    ReferenceDraws ref(seed);
    matched = swarm->particles[0].position[0] == ref.next() && swarm->particles[0].velocity[0] == ref.next() - 0.5;
  }
  EXPECT_TRUE(matched);
}

TEST(PSO, FirstStepNeverChangesTheGlobalBest) {
  auto swarm = std::make_unique<TestSwarm<4, 1600>>(0.4, 0.0, 0.5, 99);
  swarm->globalBestCost = 5.0;
  double position[4];
  std::memcpy(position, swarm->globalBestPosition, sizeof position);
  EXPECT_TRUE(swarm->step());
  // Every particle still had DBL_MAX when the step compared.
  EXPECT_EQ(swarm->globalBestCost, 5.0);
  EXPECT_EQ(std::memcmp(position, swarm->globalBestPosition, sizeof position), 0);
  // The second step takes the lowest cost evaluated by the first.
  int lowest = 0;
  for (int k = 1; k < 1600; ++k)
    if (swarm->particles[k].cost < swarm->particles[lowest].cost) lowest = k;
  const double lowestCost = swarm->particles[lowest].cost;
  double lowestPosition[4];
  std::memcpy(lowestPosition, swarm->particles[lowest].position, sizeof lowestPosition);
  ASSERT_LT(lowestCost, 5.0);
  swarm->step();
  EXPECT_EQ(swarm->globalBestCost, lowestCost);
  EXPECT_EQ(std::memcmp(lowestPosition, swarm->globalBestPosition, sizeof lowestPosition), 0);
}

TEST(PSO, OnlyAStrictlyLowerCostReplacesTheGlobalBest) {
  TestSwarm<2, 16> swarm(0.4, 0.0, 0.5, 3);
  for (auto& p : swarm.particles) p.cost = 0.9;
  swarm.globalBestCost = 0.25;
  swarm.particles[3].cost = 0.25;  // equal to the global best: stays out
  swarm.particles[5].cost = 0.2;   // lower: becomes the global best
  swarm.particles[9].cost = 0.2;   // equal to the new best: stays out
  swarm.particles[11].cost = 0.3;
  const double x0 = swarm.particles[5].position[0], x1 = swarm.particles[5].position[1];
  swarm.step();
  EXPECT_EQ(swarm.globalBestCost, 0.2);
  EXPECT_EQ(swarm.globalBestPosition[0], x0);
  EXPECT_EQ(swarm.globalBestPosition[1], x1);
}

TEST(PSO, MotionPullsTowardTheGlobalBestOnlyAndEvaluatesEveryParticle) {
  // A cognitive weight and a personal best far away must not move anything.
  TestSwarm<4, 64> swarm(0.7, 0.9, 0.3, 11);
  for (auto& p : swarm.particles) {
    p.bestCost = -1.0;
    for (double& b : p.bestPosition) b = 1000.0;
  }
  swarm.globalBestCost = -2.0;  // no particle replaces it
  double position[64][4], velocity[64][4];
  for (int k = 0; k < 64; ++k)
    for (int d = 0; d < 4; ++d) {
      position[k][d] = swarm.particles[k].position[d];
      velocity[k][d] = swarm.particles[k].velocity[d];
    }
  ReferenceDraws ref(*swarm.generator);
  EXPECT_TRUE(swarm.step());
  for (int k = 0; k < 64; ++k) {
    for (int d = 0; d < 4; ++d) {
      const double r = ref.next();
      const double v = r * 0.3 * (swarm.globalBestPosition[d] - position[k][d]) + 0.7 * velocity[k][d];
      ASSERT_EQ(swarm.particles[k].velocity[d], v) << "particle " << k << " dimension " << d;
      ASSERT_EQ(swarm.particles[k].position[d], position[k][d] + v);
    }
    ASSERT_EQ(swarm.particles[k].cost, swarm.particles[k].position[0] + k * 1e-9);
  }
}

TEST(PSO, StepAnswersFalseWhenAnyCostIsTheMaximum) {
  for (const int failing : {-1, 0, 777, 1599}) {
    auto swarm = std::make_unique<TestSwarm<4, 1600>>(0.4, 0.0, 0.5, 5);
    swarm->maxCostParticle = failing;
    EXPECT_EQ(swarm->step(), failing < 0) << "particle " << failing;
  }
}

TEST(PSO, ACostThatThrowsLeavesTheStepAfterTheLoop) {
  auto swarm = std::make_unique<TestSwarm<4, 1600>>(0.4, 0.0, 0.5, 5);
  swarm->throwingParticle = 700;
  EXPECT_THROW(swarm->step(), std::runtime_error);
  // The other evaluations ran to the end.
  EXPECT_NE(swarm->particles[1599].cost, DBL_MAX);
  EXPECT_NE(swarm->particles[0].cost, DBL_MAX);
}

TEST(PSO, NoGeneratorIsReportedAsExhaustedMemory) {
  EXPECT_THROW((PSO<4, 16>(0.4, 0.0, 0.5, nullptr)), std::bad_alloc);
}
