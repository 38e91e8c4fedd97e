// The layer's OpenCL side on the real runtime (PoCL): the host builds the effect's
// program, a render carries the host's context and queue, and the images carry the
// host's memory objects, which a kernel built through the layer reads and writes.
#include <memory>
#include <string>
#include <vector>

#include "ofx-support/actions.h"
#include "ofx-support/clip.h"
#include "ofx-support/effect_services.h"
#include "ofx-support/image.h"
#include "tests/host/opencl_host.h"
#include "tests/ofx-support/effect_fixture.h"

using ofxtest::ChannelOrder;
using ofxtest::ChannelType;
using ofxtest::ImageFormat;
using ofxtest::PixelBuffer;

namespace {
// Swaps the first two channels of every pixel: exact at 8 bits and in float.
const char* const kSwapText =
    "__kernel void swapFirstTwo(__read_only image2d_t src, __write_only image2d_t dst) {\n"
    "  int2 p = (int2)(get_global_id(0), get_global_id(1));\n"
    "  const sampler_t s = CLK_NORMALIZED_COORDS_FALSE | CLK_ADDRESS_CLAMP_TO_EDGE | CLK_FILTER_NEAREST;\n"
    "  float4 c = read_imagef(src, s, p);\n"
    "  write_imagef(dst, p, (float4)(c.y, c.x, c.z, c.w));\n"
    "}\n";

// Both members are references to objects the host side owns: the OpenCL extension of the fixture's
// host and the effect instance made for this test.
class EffectOpenCLTest : public effecttest::EffectLayerTest {
 protected:
  EffectOpenCLTest() : opencl(host.extension<ofxtest::OpenCLHost>()), hostInstance(effects.makeInstance()) {
    // The layer reaches the host's compiler through this global pointer, so it is set before a
    // test body runs; while it is null, buildOpenCLProgram answers false without calling anything.
    OFX::Private::openCLProgramSuite = ofxtest::OpenCLHost::programSuite();
  }
  ofxtest::OpenCLHost& opencl;
  ofxtest::HostEffectInstance& hostInstance;
};
}  // namespace

TEST_F(EffectOpenCLTest, TheHostBuildsTheProgramTextItIsGiven) {
  ASSERT_TRUE(opencl.ready()) << opencl.error();
  ASSERT_TRUE(OFX::isOpenCLProgramSuiteAvailable());
  struct _cl_program* program = nullptr;
  ASSERT_TRUE(OFX::buildOpenCLProgram(kSwapText, 1, &program)) << opencl.lastBuildLog();
  ASSERT_NE(program, nullptr);
  struct _cl_program* broken = nullptr;
  // The undeclared name makes the compile fail. The layer must turn that into false and leave the
  // output pointer as it was, hence the null start value checked next.
  EXPECT_FALSE(OFX::buildOpenCLProgram("__kernel void broken() { undefined_name; }", 0, &broken));
  EXPECT_EQ(broken, nullptr);
  // The host records failed builds too, so both calls are listed in call order, each with the text
  // and flag it was given.
  std::vector<ofxtest::OpenCLBuild> builds = opencl.builds();
  ASSERT_EQ(builds.size(), 2u);
  EXPECT_EQ(builds[0].text, kSwapText);
  EXPECT_EQ(builds[0].flag, 1);
  EXPECT_EQ(builds[0].program, program);
  EXPECT_EQ(builds[1].flag, 0);
  EXPECT_EQ(builds[1].status, kOfxStatFailed);
  // The program handed out by a successful build is released by its receiver; the failed build
  // gave nothing to release.
  opencl.binding().ReleaseProgram(program);
}

TEST_F(EffectOpenCLTest, AnOpenCLRenderReachesTheEffectWithTheHostsContextQueueAndImages) {
  ASSERT_TRUE(opencl.ready()) << opencl.error();
  effecttest::TestEffect effect(hostInstance.handle());
  OFX::Clip* source = effect.fetchClip("Source");
  OFX::Clip* output = effect.fetchClip("Output");
  COpenCLBinding& cl = opencl.binding();
  struct _cl_program* program = nullptr;
  ASSERT_TRUE(OFX::buildOpenCLProgram(kSwapText, 1, &program)) << opencl.lastBuildLog();
  cl_int error = 0;
  cl_kernel kernel = cl.CreateKernel(program, "swapFirstTwo", &error);
  ASSERT_NE(kernel, nullptr) << error;
  // From here on a fetched image carries a memory object of this host, which getOpenCLImage
  // returns below.
  effects.useOpenCLImages(&opencl);

  // Three passes run: Byte RGBA, Byte BGRA and Float RGBA. The kernel is shared by them because
  // its two arguments are set anew in each pass.
  for (ChannelType type : {ChannelType::Byte, ChannelType::Float})
    for (ChannelOrder order : {ChannelOrder::RGBA, ChannelOrder::BGRA}) {
      if (type == ChannelType::Float && order == ChannelOrder::BGRA) continue;  // no such OpenCL image
      ImageFormat format;
      format.type = type;
      format.order = order;
      format.bounds = {0, 0, 8, 4};
      auto src = std::make_shared<PixelBuffer>(format);
      auto dst = std::make_shared<PixelBuffer>(format);
      // Bytes take the whole numbers as they are. Floats are divided by 64, a power of two, so a
      // value such as 107 / 64 = 1.671875 is held exactly and can be compared with ==.
      float scale = type == ChannelType::Byte ? 1.0f : 1.0f / 64.0f;
      // The first channel, 8 * y + x, runs from 0 to 31 and differs for every pixel, so a shifted
      // or flipped result shows. The second runs from 100 to 107 and never meets the first, so a
      // missing swap shows as well.
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) src->set(x, y, {scale * (8 * y + x), scale * (100 + x), scale * 7, scale * 32});
      hostInstance.clip("Source").setImage(src);
      hostInstance.clip("Output").setImage(dst);

      // The render arguments as a host that renders with OpenCL sends them.
      ofxtest::PropertySet in("render", &host.log());
      in.defineDouble("OfxPropTime", {0.0});
      in.defineDouble("OfxPropZorvaTimeCode", {0.0});
      in.defineDouble("OfxImageEffectPropRenderScale", {1.0, 1.0});
      in.defineInt("OfxImageEffectPropRenderWindow", {0, 0, 8, 4});
      in.defineString("OfxImageEffectPropFieldToRender", {"OfxFieldNone"});
      in.defineInt("OfxImageEffectPropViewsToRender", {1});
      in.defineInt("OfxImageEffectPropRenderView", {0});
      // The enabled flag, the context and the queue checked after the render come from this call;
      // the properties defined above carry none of them.
      opencl.setRenderArguments(in, true);
      // The action runs through the layer as a host would call it, and the test effect keeps the
      // arguments its render received.
      OFX::Private::renderAction(hostInstance.handle(), OFX::PropertySet(in.handle()));
      ASSERT_FALSE(effect.renders.empty());
      const OFX::RenderArguments args = effect.renders.back();
      ASSERT_EQ(args.openCLEnabled, 1);
      ASSERT_EQ(args.openCLContext, static_cast<void*>(opencl.context().context()));
      ASSERT_EQ(args.openCLCommandQueue, static_cast<void*>(opencl.context().queue()));

      // What the effect's OpenCL render does with them.
      std::unique_ptr<OFX::Image> srcImage(source->fetchImage(args.time));
      std::unique_ptr<OFX::Image> dstImage(output->fetchImage(args.time));
      auto srcMem = static_cast<cl_mem>(srcImage->getOpenCLImage());
      auto dstMem = static_cast<cl_mem>(dstImage->getOpenCLImage());
      ASSERT_NE(srcMem, nullptr);
      // The layer must pass on the host's own memory object, so it is compared by identity with
      // the one the output buffer carries.
      ASSERT_EQ(dstMem, dst->openCLImage);
      ASSERT_EQ(cl.SetKernelArg(kernel, 0, sizeof srcMem, &srcMem), CL_SUCCESS);
      ASSERT_EQ(cl.SetKernelArg(kernel, 1, sizeof dstMem, &dstMem), CL_SUCCESS);
      // One work item per pixel of the 8 by 4 bounds; the null local size further down leaves the
      // grouping to the runtime.
      const size_t global[2] = {8, 4};
      auto queue = static_cast<cl_command_queue>(args.openCLCommandQueue);
      // This only queues the kernel and may return before it has run, so the pixels are compared
      // after readImage has fetched them.
      ASSERT_EQ(cl.EnqueueNDRangeKernel(queue, kernel, 2, nullptr, global, nullptr, 0, nullptr, nullptr), CL_SUCCESS);
      // The fetched images are given back before the result is read. The memory object outlives
      // them: dstMem is still used on the way to the pixels.
      srcImage.reset();
      dstImage.reset();
      ASSERT_EQ(opencl.readImage(dstMem, ofxtest::openCLLayout(*dst)), CL_SUCCESS);
      // At x = 3, y = 2 the source holds 19 and 103 in its first two channels, so the output must
      // hold 103 and 19, or 1.609375 and 0.296875 in the float pass. The other two channels stay
      // as they were.
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
          EXPECT_EQ(dst->get(x, y),
                    (std::array<float, 4>{scale * (100 + x), scale * (8 * y + x), scale * 7, scale * 32}))
              << int(type) << int(order) << " at " << x << "," << y;
    }
  // Each pass released both images it fetched, so the host must count none as still held.
  EXPECT_EQ(effects.liveImages(), 0);
  cl.ReleaseKernel(kernel);
  cl.ReleaseProgram(program);
}
