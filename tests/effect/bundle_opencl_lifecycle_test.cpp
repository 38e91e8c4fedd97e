// The effect's OpenCL program and kernel through the built bundle: made by the load
// action or, after a load that made none, by the next instance creation; kept by
// another load; released by the unload; absent without the host's program suite. And
// instances of the effect rendering through the one shared kernel at the same time.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "effect/stereoscopic3d_adjust_names.h"
#include "tests/effect/bundle_host.h"
#include "tests/effect/bundle_render_support.h"
#include "tests/effect/eye_cases.h"
#include "tests/effect/eye_reference.h"
#include "tests/host/opencl_host.h"

namespace {

using effecttest::BundleHost;
using effecttest::Format;
using effecttest::kFormats;
using effecttest::RenderRequest;
using ofxtest::PixelBuffer;

// clGetProgramInfo's reference count (the published value).
constexpr cl_program_info kProgramReferenceCount = 0x1160;

// One instance's images and values for OpenCL renders of its frame.
struct Scene {
  Format format;
  EyeAdjustments values;
  int view;
  int width, height;
  std::shared_ptr<PixelBuffer> src, dst;

  Scene(const Format& f, const EyeAdjustments& v, int eyeView, int w, int h)
      : format(f), values(v), view(eyeView), width(w), height(h) {
    src = effecttest::makeBuffer(f, {0, 0, w, h});
    dst = effecttest::makeBuffer(f, {0, 0, w, h});
    const Picture pattern = patternPicture(w, h, 3);
    effecttest::write(*src, f.floats ? scaled(pattern, 1 / 255.0) : pattern);
  }

  void attach(BundleHost& h, ofxtest::HostEffectInstance& instance) {
    effecttest::attachImages(instance, format, src, dst);
    effecttest::setAdjustments(h, instance, values);
  }

  RenderRequest request(bool openCL = true) const {
    RenderRequest r;
    r.window = {0, 0, width, height};
    r.view = view;
    r.openCL = openCL;
    return r;
  }

  // The output after an OpenCL render: read back from its memory object, which is then
  // released with the source's.
  Picture readBack(ofxtest::OpenCLHost& opencl) {
    if (!dst->openCLImage) return Picture();
    EXPECT_EQ(opencl.readImage(static_cast<cl_mem>(dst->openCLImage), ofxtest::openCLLayout(*dst)), CL_SUCCESS);
    opencl.releaseImage(static_cast<cl_mem>(dst->openCLImage));
    if (src->openCLImage) opencl.releaseImage(static_cast<cl_mem>(src->openCLImage));
    return effecttest::read(*dst);
  }
};

// Renders the scene of an instance once through OpenCL (dirty output first).
OfxStatus renderOnce(BundleHost& h, ofxtest::OpenCLHost& opencl, ofxtest::HostEffectInstance& instance, Scene& s,
                     Picture* out) {
  effecttest::dirty(*s.dst);
  s.attach(h, instance);
  h.effects.useOpenCLImages(&opencl);
  const OfxStatus status = h.render(instance, s.request());
  h.effects.useOpenCLImages(nullptr);
  Picture p = s.readBack(opencl);
  if (out) *out = p;
  return status;
}

Scene leftScene() { return Scene(kFormats[1], adjust({{"zoom", 0.1}, {"rotation", 3}, {"left", 0.2}}), 0, 48, 32); }

cl_uint referenceCount(ofxtest::OpenCLHost& opencl, cl_program program) {
  cl_uint count = 0;
  EXPECT_EQ(opencl.binding().clGetProgramInfo(program, kProgramReferenceCount, sizeof count, &count, nullptr),
            CL_SUCCESS);
  return count;
}

TEST(BundleOpenCLLifecycle, WithoutTheProgramSuiteThereIsNoKernelAndOpenCLRendersFail) {
  BundleHost h(QV_EFFECT_BUNDLE);
  ASSERT_TRUE(h.loaded()) << h.error();
  ofxtest::OpenCLHost& opencl = h.host.extension<ofxtest::OpenCLHost>();
  ASSERT_TRUE(opencl.ready()) << opencl.error();
  h.host.withholdSuite(kOfxOpenCLProgramSuite, 1);

  ASSERT_EQ(h.load(), kOfxStatOK);
  ofxtest::HostEffectDescriptor& d = h.effects.makeDescriptor("description");
  ASSERT_EQ(h.describe(d), kOfxStatOK);
  EXPECT_EQ(d.props().getString(kOfxImageEffectPropOpenCLSupported), "false");
  ofxtest::HostEffectInstance& instance = h.makeInstance();
  EXPECT_TRUE(opencl.builds().empty());

  // The render fails at the kernel's first argument; the output's memory object keeps
  // the pixels it was made with, so no kernel ran.
  Scene s = leftScene();
  Picture out;
  EXPECT_EQ(renderOnce(h, opencl, instance, s, &out), kOfxStatFailed);
  EXPECT_EQ(h.effects.liveImages(), 0);
  auto dirtyBuffer = effecttest::makeBuffer(s.format, {0, 0, s.width, s.height});
  effecttest::dirty(*dirtyBuffer);
  EXPECT_EQ(out.pixels, effecttest::read(*dirtyBuffer).pixels);

  // The CPU renders are unaffected.
  EXPECT_EQ(h.render(instance, s.request(false)), kOfxStatOK);
}

TEST(BundleOpenCLLifecycle, TheLoadBuildsOnceAndASecondLoadKeepsProgramAndKernel) {
  BundleHost h(QV_EFFECT_BUNDLE, BundleHost::OpenCLProgramSuite::Offered);
  ASSERT_TRUE(h.loaded()) << h.error();
  ofxtest::OpenCLHost& opencl = h.host.extension<ofxtest::OpenCLHost>();
  ASSERT_TRUE(opencl.ready()) << opencl.error();
  ofxtest::HostEffectInstance& instance = h.makeInstance();
  ofxtest::HostEffectDescriptor& d = h.effects.makeDescriptor("description");
  ASSERT_EQ(h.describe(d), kOfxStatOK);
  EXPECT_EQ(d.props().getString(kOfxImageEffectPropOpenCLSupported), "true");
  ASSERT_EQ(opencl.builds().size(), 1u);
  EXPECT_EQ(opencl.builds()[0].flag, 1);
  ASSERT_EQ(opencl.builds()[0].status, kOfxStatOK) << opencl.lastBuildLog();

  Scene s = leftScene();
  Picture first, again;
  ASSERT_EQ(renderOnce(h, opencl, instance, s, &first), kOfxStatOK);

  // The second load reloads the binding and finds program and kernel made.
  ASSERT_EQ(h.load(), kOfxStatOK);
  h.makeInstance();
  EXPECT_EQ(opencl.builds().size(), 1u);
  ASSERT_EQ(renderOnce(h, opencl, instance, s, &again), kOfxStatOK);
  EXPECT_EQ(again.pixels, first.pixels);
}

TEST(BundleOpenCLLifecycle, TheUnloadReleasesProgramAndKernelAndTheNextLoadMakesThemAgain) {
  BundleHost h(QV_EFFECT_BUNDLE, BundleHost::OpenCLProgramSuite::Offered);
  ASSERT_TRUE(h.loaded()) << h.error();
  ofxtest::OpenCLHost& opencl = h.host.extension<ofxtest::OpenCLHost>();
  ASSERT_TRUE(opencl.ready()) << opencl.error();
  ofxtest::HostEffectInstance& instance = h.makeInstance();
  ASSERT_EQ(opencl.builds().size(), 1u);
  const cl_program program = opencl.builds()[0].program;
  ASSERT_NE(program, nullptr) << opencl.lastBuildLog();

  // With a reference of our own the program outlives the effect's.
  ASSERT_EQ(opencl.binding().clRetainProgram(program), CL_SUCCESS);
  ASSERT_EQ(h.destroyInstance(instance), kOfxStatOK);
  ASSERT_EQ(h.unload(), kOfxStatOK);
  EXPECT_EQ(referenceCount(opencl, program), 1u);
  opencl.binding().clReleaseProgram(program);

  ASSERT_EQ(h.load(), kOfxStatOK);
  ASSERT_EQ(opencl.builds().size(), 2u);
  EXPECT_EQ(opencl.builds()[1].flag, 1);
  EXPECT_EQ(opencl.builds()[1].status, kOfxStatOK);
}

TEST(BundleOpenCLLifecycle, AnInstanceAfterAFailedBuildBuildsWithFlag0) {
  BundleHost h(QV_EFFECT_BUNDLE, BundleHost::OpenCLProgramSuite::Offered);
  ASSERT_TRUE(h.loaded()) << h.error();
  ofxtest::OpenCLHost& opencl = h.host.extension<ofxtest::OpenCLHost>();
  ASSERT_TRUE(opencl.ready()) << opencl.error();
  opencl.failBuildCall(1);  // the load's

  ofxtest::HostEffectInstance& first = h.makeInstance();
  ofxtest::HostEffectInstance& second = h.makeInstance();
  const std::vector<ofxtest::OpenCLBuild> builds = opencl.builds();
  ASSERT_EQ(builds.size(), 2u);
  EXPECT_EQ(builds[0].flag, 1);
  EXPECT_EQ(builds[0].status, kOfxStatFailed);
  EXPECT_EQ(builds[1].flag, 0);
  EXPECT_EQ(builds[1].status, kOfxStatOK);

  // Both instances render with the kernel the first of them had made.
  Scene s = leftScene();
  Picture a, b;
  ASSERT_EQ(renderOnce(h, opencl, first, s, &a), kOfxStatOK);
  ASSERT_EQ(renderOnce(h, opencl, second, s, &b), kOfxStatOK);
  EXPECT_EQ(a.pixels, b.pixels);
}

TEST(BundleOpenCLLifecycle, WhileEveryBuildFailsEachInstanceTriesAgainAndOnlyOpenCLRendersFail) {
  BundleHost h(QV_EFFECT_BUNDLE, BundleHost::OpenCLProgramSuite::Offered);
  ASSERT_TRUE(h.loaded()) << h.error();
  ofxtest::OpenCLHost& opencl = h.host.extension<ofxtest::OpenCLHost>();
  ASSERT_TRUE(opencl.ready()) << opencl.error();
  opencl.failBuilds(kOfxStatErrMemory);

  h.makeInstance();
  ofxtest::HostEffectInstance& instance = h.makeInstance();
  const std::vector<ofxtest::OpenCLBuild> builds = opencl.builds();
  ASSERT_EQ(builds.size(), 3u);
  EXPECT_EQ(builds[0].flag, 1);
  EXPECT_EQ(builds[1].flag, 0);
  EXPECT_EQ(builds[2].flag, 0);

  Scene s = leftScene();
  EXPECT_EQ(renderOnce(h, opencl, instance, s, nullptr), kOfxStatFailed);
  EXPECT_EQ(h.render(instance, s.request(false)), kOfxStatOK);
}

TEST(BundleOpenCLLifecycle, InstancesRenderingAtTheSameTimeEachLaunchWithTheirOwnArguments) {
  BundleHost h(QV_EFFECT_BUNDLE, BundleHost::OpenCLProgramSuite::Offered);
  ASSERT_TRUE(h.loaded()) << h.error();
  ofxtest::OpenCLHost& opencl = h.host.extension<ofxtest::OpenCLHost>();
  ASSERT_TRUE(opencl.ready()) << opencl.error();

  // Two instances whose every argument differs: frame size, eye, matrix, bar, format.
  ofxtest::HostEffectInstance* instances[2] = {&h.makeInstance(), &h.makeInstance()};
  Scene scenes[2] = {
      leftScene(),
      Scene(kFormats[2], adjust({{"keystone", -0.05}, {"vertical", 0.04}, {"flipH", 2}, {"right", 0.3}}), 1, 40, 44)};
  Picture expected[2];
  for (int i = 0; i < 2; ++i) ASSERT_EQ(renderOnce(h, opencl, *instances[i], scenes[i], &expected[i]), kOfxStatOK);

  // The render arguments are made beforehand: the host's property sets are not made
  // safely from several threads.
  const int kRenders = 100;
  std::vector<ofxtest::PropertySet*> arguments[2];
  for (int i = 0; i < 2; ++i) {
    effecttest::dirty(*scenes[i].dst);
    scenes[i].attach(h, *instances[i]);
    for (int n = 0; n < kRenders; ++n) arguments[i].push_back(&h.renderArguments(scenes[i].request()));
  }
  h.effects.useOpenCLImages(&opencl);
  std::atomic<int> failures[2] = {{0}, {0}}, mismatches[2] = {{0}, {0}};
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int i = 0; i < 2; ++i)
    threads.emplace_back([&, i] {
      while (!go) std::this_thread::yield();
      for (int n = 0; n < kRenders; ++n) {
        effecttest::dirty(*scenes[i].dst);
        if (h.render(*instances[i], *arguments[i][n]) != kOfxStatOK) ++failures[i];
        if (scenes[i].readBack(opencl).pixels != expected[i].pixels) ++mismatches[i];
      }
    });
  go = true;
  for (std::thread& t : threads) t.join();
  h.effects.useOpenCLImages(nullptr);

  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE("instance " + std::to_string(i));
    EXPECT_EQ(failures[i], 0);
    EXPECT_EQ(mismatches[i], 0);
  }
  EXPECT_EQ(h.effects.liveImages(), 0);
  EXPECT_EQ(opencl.builds().size(), 1u);
}

// A host may create an instance while another renders through OpenCL. After a load
// and a creation whose builds failed, the next creation makes the shared program and
// kernel beside the renders: each render before it is over fails for want of a kernel
// or renders the whole picture, and every render after it renders that picture.
TEST(BundleOpenCLLifecycle, AnInstanceMadeWhileAnotherRendersMakesTheKernelForBoth) {
  BundleHost h(QV_EFFECT_BUNDLE, BundleHost::OpenCLProgramSuite::Offered);
  ASSERT_TRUE(h.loaded()) << h.error();
  ofxtest::OpenCLHost& opencl = h.host.extension<ofxtest::OpenCLHost>();
  ASSERT_TRUE(opencl.ready()) << opencl.error();
  opencl.failBuilds(kOfxStatFailed);
  ofxtest::HostEffectInstance& rendering = h.makeInstance();
  // The second instance's records are made in the host beforehand; only its creation
  // action runs beside the renders.
  ofxtest::HostEffectDescriptor& description = h.effects.makeDescriptor("later description");
  ASSERT_EQ(h.describeInContext(description, kOfxImageEffectContextFilter), kOfxStatOK);
  ofxtest::HostEffectInstance& later = h.effects.makeInstance(kOfxImageEffectContextFilter, "later", &description);
  opencl.failBuilds(kOfxStatOK);

  Scene s = leftScene();
  effecttest::dirty(*s.dst);
  s.attach(h, rendering);
  ofxtest::PropertySet& arguments = h.renderArguments(s.request());
  h.effects.useOpenCLImages(&opencl);
  std::atomic<bool> created{false};
  int unexpected = 0, afterwards = 0;
  std::vector<Picture> rendered;
  std::thread renders([&] {
    while (afterwards < 3) {
      const bool creationOver = created.load();
      effecttest::dirty(*s.dst);
      const OfxStatus status = h.render(rendering, arguments);
      const Picture p = s.readBack(opencl);
      if (status == kOfxStatOK)
        rendered.push_back(p);
      else if (status != kOfxStatFailed || creationOver)
        ++unexpected;
      if (creationOver) ++afterwards;
    }
  });
  const OfxStatus creation = h.createInstance(later);
  created = true;
  renders.join();
  h.effects.useOpenCLImages(nullptr);
  EXPECT_EQ(creation, kOfxStatOK);

  const std::vector<ofxtest::OpenCLBuild> builds = opencl.builds();
  ASSERT_EQ(builds.size(), 3u);
  EXPECT_EQ(builds[2].flag, 0);
  EXPECT_EQ(builds[2].status, kOfxStatOK);
  EXPECT_EQ(unexpected, 0);
  ASSERT_GE(rendered.size(), 3u);
  Picture alone;
  ASSERT_EQ(renderOnce(h, opencl, later, s, &alone), kOfxStatOK);
  for (const Picture& p : rendered) EXPECT_EQ(p.pixels, alone.pixels);
  EXPECT_EQ(h.effects.liveImages(), 0);
}

}  // namespace
