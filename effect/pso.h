// Particle-swarm optimiser over D normalised coordinates with N particles.
//
// A derived class supplies the cost. Each step first takes the lowest cost found so
// far (strictly lower only) as the global best, then moves every particle toward the
// global best (inertia w, social weight c2; this swarm has no pull toward a particle's
// own best), then evaluates all N costs in one OpenMP parallel loop with the static
// schedule. The random generator (the DIB engine's R250) is used only outside that
// loop, so one generator serves the whole swarm.
#pragma once

#include <cfloat>
#include <ctime>
#include <exception>
#include <new>

#include "dib/rand.h"

template <int D, int N>
class PSO {
 public:
  struct Particle {
    PSO* owner;
    double cost;  // of the current position; DBL_MAX before the first evaluation
    double position[D];
    double velocity[D];
    double bestCost;  // the particle's own best: kept, but no rule of this swarm reads it
    double bestPosition[D];
  };

  // Seeds the generator with the low 32 bits of the calendar time in seconds.
  PSO(double w, double c1, double c2) : PSO(w, c1, c2, clockSeededGenerator()) {}

  // Takes ownership of `generator` (a chosen seed for repeatable runs). A null
  // generator, which QvRand_Create answers when memory is exhausted, throws
  // std::bad_alloc: the swarm cannot draw without one.
  PSO(double w, double c1, double c2, QVRAND* generator) : w(w), c1(c1), c2(c2), generator(generator) {
    if (!generator) throw std::bad_alloc();
    for (int k = 0; k < N; ++k) {
      Particle& p = particles[k];
      for (int d = 0; d < D; ++d) {
        p.position[d] = random();
        p.velocity[d] = random() - 0.5;
        p.bestPosition[d] = random();
      }
      p.cost = DBL_MAX;
      p.bestCost = DBL_MAX;
      p.owner = this;
    }
    for (int d = 0; d < D; ++d) globalBestPosition[d] = random();
  }

  PSO(const PSO&) = delete;
  PSO& operator=(const PSO&) = delete;

  virtual ~PSO() { QvRand_Free(generator); }

  // A new generator seeded from the clock (null when memory is exhausted).
  static QVRAND* clockSeededGenerator() { return QvRand_Create(static_cast<DWORD>(std::time(nullptr))); }

  // The cost of a position (D coordinates); must be safe to call from many threads.
  virtual double cost(const double* position) { return 0.0; }

  // One draw in [0, 1): the next R250 word, with the all-ones word giving 0.
  double random() { return (QvRand_Next(generator) % 4294967295u) / 4294967295.0; }

  // One iteration; false when after it any particle's cost is DBL_MAX. An exception
  // thrown by the cost leaves the step after the parallel loop has finished.
  bool step() {
    for (int k = 0; k < N; ++k) {
      const Particle& p = particles[k];
      if (p.cost < globalBestCost) {
        globalBestCost = p.cost;
        for (int d = 0; d < D; ++d) globalBestPosition[d] = p.position[d];
      }
    }
    for (int k = 0; k < N; ++k) {
      Particle& p = particles[k];
      for (int d = 0; d < D; ++d) {
        const double r = random();
        p.velocity[d] = r * c2 * (globalBestPosition[d] - p.position[d]) + w * p.velocity[d];
        p.position[d] = p.position[d] + p.velocity[d];
      }
    }
    evaluate();
    for (int k = 0; k < N; ++k)
      if (particles[k].cost == DBL_MAX) return false;
    return true;
  }

  Particle particles[N];
  double globalBestCost = DBL_MAX;  // set by the derived class once it can evaluate
  double globalBestPosition[D];
  double w, c1, c2;
  QVRAND* generator;

 private:
  // All N costs in one parallel loop. An exception must not leave an OpenMP region
  // (that ends the process), so the first one is kept and thrown after the loop.
  void evaluate() {
    std::exception_ptr failure;
#pragma omp parallel for schedule(static)
    for (int k = 0; k < N; ++k) {
      try {
        particles[k].cost = cost(particles[k].position);
      } catch (...) {
#pragma omp critical(pso_failure)
        if (!failure) failure = std::current_exception();
      }
    }
    if (failure) std::rethrow_exception(failure);
  }
};
