// Renders through the built bundle on several threads at once, as hosts run them: two
// instances rendering at the same time on threads of their own, each in bands on the
// host's threads; and the OpenMP teams of those bands under the process's thread limit.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/effect/bundle_host.h"
#include "tests/effect/bundle_render_support.h"
#include "tests/effect/eye_cases.h"
#include "tests/effect/eye_reference.h"
#include "tests/effect/team_census.h"

using effecttest::BundleHost;
using effecttest::Format;
using effecttest::kFormats;
using effecttest::RenderRequest;

namespace {

// One instance's frame: the pattern as the source, the output, the adjustments.
struct Frame {
  Format format;
  EyeCase eye;
  int width, height;
  std::shared_ptr<ofxtest::PixelBuffer> src, dst;

  Frame(const Format& f, const EyeCase& c, int w, int h) : format(f), eye(c), width(w), height(h) {
    src = effecttest::makeBuffer(f, {0, 0, w, h});
    dst = effecttest::makeBuffer(f, {0, 0, w, h});
    const Picture pattern = patternPicture(w, h, 5);
    effecttest::write(*src, f.floats ? scaled(pattern, 1 / 255.0) : pattern);
  }
  void attach(BundleHost& h, ofxtest::HostEffectInstance& instance) {
    effecttest::attachImages(instance, format, src, dst);
    effecttest::setAdjustments(h, instance, eye.values);
  }
  RenderRequest request() const {
    RenderRequest r;
    r.window = {0, 0, width, height};
    r.view = eye.view;
    return r;
  }
};

}  // namespace

// Each instance renders its frame alone first; then both render again and again at the
// same time, each on a thread of its own with its bands on the host's threads, and every
// picture is the one rendered alone.
TEST(BundleConcurrentRenders, TwoInstancesRenderingAtOnceEachGiveThePictureTheyGiveAlone) {
  BundleHost h(QV_EFFECT_BUNDLE);
  ASSERT_TRUE(h.loaded()) << h.error();
  h.threads.numCPUs = 3;
  ofxtest::HostEffectInstance* instances[2] = {&h.makeInstance(), &h.makeInstance()};
  Frame frames[2] = {
      Frame(kFormats[1], {"zoom and a rotation, left bar", adjust({{"zoom", 0.1}, {"rotation", 3}, {"left", 0.2}}), 0},
            96, 64),
      Frame(kFormats[2], {"vertical offset and keystone", adjust({{"vertical", 0.04}, {"keystone", -0.05}}), 1}, 80,
            72)};
  std::vector<unsigned char> alone[2];
  for (int i = 0; i < 2; ++i) {
    frames[i].attach(h, *instances[i]);
    effecttest::dirty(*frames[i].dst);
    ASSERT_EQ(h.render(*instances[i], frames[i].request()), kOfxStatOK);
    alone[i] = frames[i].dst->storage();
  }

  // The render arguments are made beforehand: the host makes property sets on one
  // thread at a time.
  const int kRenders = 20;
  std::vector<ofxtest::PropertySet*> arguments[2];
  for (int i = 0; i < 2; ++i)
    for (int n = 0; n < kRenders; ++n) arguments[i].push_back(&h.renderArguments(frames[i].request()));
  const int sharesBefore = h.threads.sharesRun();
  std::atomic<int> failures[2] = {{0}, {0}}, mismatches[2] = {{0}, {0}};
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int i = 0; i < 2; ++i)
    threads.emplace_back([&, i] {
      while (!go) std::this_thread::yield();
      for (int n = 0; n < kRenders; ++n) {
        effecttest::dirty(*frames[i].dst);
        if (h.render(*instances[i], *arguments[i][n]) != kOfxStatOK) ++failures[i];
        if (frames[i].dst->storage() != alone[i]) ++mismatches[i];
      }
    });
  go = true;
  for (std::thread& t : threads) t.join();

  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(frames[i].eye.name);
    EXPECT_EQ(failures[i], 0);
    EXPECT_EQ(mismatches[i], 0);
  }
  EXPECT_EQ(h.threads.sharesRun() - sharesBefore, 2 * kRenders * 3);
  EXPECT_EQ(h.effects.liveImages(), 0);
}

namespace {

// Sets an environment variable for a scope, then puts back what was there.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedVariable() {
    if (had_)
      setenv(name_, old_.c_str(), 1);
    else
      unsetenv(name_);
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  bool had_ = false;
  std::string old_;
};

// In a fresh run of the test program: renders frames large enough for the DIB engine to
// start teams, in 4 bands on the host's threads, in every pixel format, and prints the
// process's limit and the teams that started; exits with 0 when every render succeeded.
void reportTheTeamsOfBandedRenders() {
  int failures = 0;
  effecttest::TeamCensus census;
  {
    BundleHost h(QV_EFFECT_BUNDLE);
    if (!h.loaded()) std::exit(3);
    h.threads.numCPUs = 4;
    ofxtest::HostEffectInstance& instance = h.makeInstance();
    for (const Format& f : kFormats) {
      Frame frame(f, {"fractional vertical offset", adjust({{"vertical", 0.1}}), 0}, 1024, 256);
      frame.attach(h, instance);
      if (h.render(instance, frame.request()) != kOfxStatOK) ++failures;
    }
  }
  std::fprintf(stderr, "limit %d: %s teams, the widest of %d\n", omp_get_max_threads(),
               census.teams() > 0 ? "some" : "no", census.widest());
  std::exit(failures ? 1 : 0);
}

// What the census prints for a process limit: teams no wider than the limit or the
// machine's share of 4 bands.
std::string expectedReport(int limit) {
  const int share = std::max(omp_get_num_procs() / 4, 1);
  return "limit " + std::to_string(limit) + ": some teams, the widest of " + std::to_string(std::min(limit, share)) +
         "\n";
}

}  // namespace

// With OMP_NUM_THREADS=1 the process wants no OpenMP team wider than one thread: the
// bands keep to it. (The runtime reads the limit when a program starts, so the test
// program runs again with it set.)
TEST(BundleBandTeams, UnderAProcessLimitOfOneNoTeamWiderThanOneThreadStarts) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const ScopedVariable limit("OMP_NUM_THREADS", "1");
  EXPECT_EXIT(reportTheTeamsOfBandedRenders(), testing::ExitedWithCode(0), expectedReport(1));
}

// Above one thread the limit caps the share of the machine a band's teams would take.
TEST(BundleBandTeams, WiderTeamsKeepToTheProcessLimitAndTheBandsShare) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (int limit : {2, 3, 64}) {
    const ScopedVariable variable("OMP_NUM_THREADS", std::to_string(limit).c_str());
    EXPECT_EXIT(reportTheTeamsOfBandedRenders(), testing::ExitedWithCode(0), expectedReport(limit)) << limit;
  }
}
