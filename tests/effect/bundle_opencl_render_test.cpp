// OpenCL renders through the built bundle in the test host, on PoCL: the host offers its
// OpenCL program suite, the effect's kernel is built at load, and each render hands the
// host's context, queue and image memory objects to the effect. The pictures are held
// to the CPU render of the same frame and parameters and to the independent expected
// picture, for 8-bit and float, RGBA and BGRA.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <string>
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
using effecttest::text;
using ofxtest::PixelBuffer;

// Tolerances, in 8-bit levels or float values, where the pattern changes by up to 19
// levels a pixel:
//  - against the expected picture, as for the CPU renders: 3 levels or 0.5/255 for a
//    bilinear blend inside the picture; pixels the picture's edge cuts only inside the
//    value range; whole-pixel moves and bars exactly;
//  - against the CPU render, pixel by pixel inside the picture: OpenCV's warps
//    quantize positions to 1/32 of a pixel and 8-bit weights to 1/32768, and round
//    8-bit results as the kernel's write does: 1 level or 0.5/255. The DIB engine's
//    8-bit copy (no keystone, no rotation) takes the first and last pixel of a scaled
//    picture from the first and last source pixel: 3 levels there.
const double kByteTolerance = 3.0, kFloatTolerance = 0.5 / 255;
const double kByteWarpTolerance = 1.0, kByteCopyTolerance = 3.0, kFloatCpuTolerance = 0.5 / 255;

struct SizedCase {
  EyeCase eye;
  int width, height;
};

const std::vector<SizedCase>& renderCases() {
  static const std::vector<SizedCase> all = {
      {{"identity", adjust({}), 0}, 64, 48},
      {{"fractional vertical offset, right eye", adjust({{"vertical", 0.1}}), 1}, 64, 48},
      {{"shrinking zoom leaves a bare border", adjust({{"zoom", 0.4}, {"horizontal", 0.1}}), 0}, 64, 48},
      {{"both flips with an offset", adjust({{"flipH", 3}, {"flipV", 1}, {"horizontal", 0.05}}), 0}, 64, 48},
      {{"right eye flipped both ways", adjust({{"flipH", 2}, {"flipV", 2}}), 1}, 64, 48},
      {{"manual crop", adjust({{"crop", 0.15}, {"vertical", 0.03}}), 1}, 64, 48},
      {{"automatic crop over offsets", adjust({{"autoCrop", 1}, {"horizontal", 0.08}, {"vertical", -0.06}}), 1},
       64,
       48},
      {{"keystone and rotation, left eye", adjust({{"keystone", 0.06}, {"rotation", 5}}), 0}, 64, 48},
      {{"rotation, keystone, zoom and flips",
        adjust({{"rotation", -3}, {"keystone", -0.04}, {"zoom", 0.1}, {"flipH", 2}, {"autoCrop", 1}}), 1},
       64,
       48},
      {{"keystone, manual crop and a vertical flip", adjust({{"keystone", 0.03}, {"crop", 0.1}, {"flipV", 1}}), 0},
       64,
       48},
      {{"left bar and a rotation", adjust({{"left", 0.2}, {"rotation", 4}}), 0}, 64, 48},
      {{"right bar and a zoom", adjust({{"right", 0.17}, {"zoom", -0.1}}), 1}, 64, 48},
      {{"a view of neither eye: right eye's matrix, no bar", adjust({{"left", 0.2}, {"right", 0.2}, {"zoom", 0.1}}), 2},
       64,
       48},
      // The worked figures of the bar: 0.12345 of 1000 columns, both eyes; 0.25 of 1920.
      {{"left bar of 0.12345", adjust({{"left", 0.12345}}), 0}, 1000, 4},
      {{"right bar of 0.12345", adjust({{"right", 0.12345}}), 1}, 1000, 4},
      {{"left bar of 0.25", adjust({{"left", 0.25}}), 0}, 1920, 2},
  };
  return all;
}

Picture sourcePicture(const Format& f, int width, int height) {
  const Picture pattern = patternPicture(width, height);
  return f.floats ? scaled(pattern, 1 / 255.0) : pattern;
}

bool copyRoad(const Format& f, const EyeAdjustments& v) { return !f.floats && v.keystone == 0 && v.rotation == 0; }

class BundleOpenCLRender : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(h.loaded()) << h.error();
    ASSERT_TRUE(opencl.ready()) << opencl.error();
    instance = &h.makeInstance();
    ASSERT_EQ(opencl.builds().size(), 1u);
    ASSERT_EQ(opencl.builds()[0].status, kOfxStatOK) << opencl.lastBuildLog();
  }

  // Renders the source into a dirty output of `frame`, over the window, through OpenCL
  // (the output read back from its memory object) or on the CPU. `change` may alter
  // each image before the host hands it out.
  Picture render(const Format& f, const EyeAdjustments& v, int view, const Picture& source, OfxRectI frame,
                 OfxRectI window, bool openCL, OfxStatus expected = kOfxStatOK,
                 std::function<void(ofxtest::HostImage&)> change = nullptr) {
    auto src = effecttest::makeBuffer(f, {0, 0, source.width, source.height});
    auto dst = effecttest::makeBuffer(f, frame);
    effecttest::write(*src, source);
    effecttest::dirty(*dst);
    effecttest::attachImages(*instance, f, src, dst);
    if (afterAttach) afterAttach();
    effecttest::setAdjustments(h, *instance, v);
    h.effects.useOpenCLImages(openCL ? &opencl : nullptr);
    h.effects.onImage = change;
    RenderRequest r;
    r.window = window;
    r.view = view;
    r.openCL = openCL;
    EXPECT_EQ(h.render(*instance, r), expected);
    h.effects.onImage = nullptr;
    h.effects.useOpenCLImages(nullptr);
    EXPECT_EQ(h.effects.liveImages(), 0);
    if (openCL && dst->openCLImage) {
      EXPECT_EQ(opencl.readImage(static_cast<cl_mem>(dst->openCLImage), ofxtest::openCLLayout(*dst)), CL_SUCCESS);
      opencl.releaseImage(static_cast<cl_mem>(dst->openCLImage));
      if (src->openCLImage) opencl.releaseImage(static_cast<cl_mem>(src->openCLImage));
    }
    return effecttest::read(*dst);
  }

  Picture renderFrame(const Format& f, const SizedCase& c, bool openCL) {
    const OfxRectI frame = {0, 0, c.width, c.height};
    return render(f, c.eye.values, c.eye.view, sourcePicture(f, c.width, c.height), frame, frame, openCL);
  }

  Expected expectationOf(const Format& f, const EyeAdjustments& v, int view, const Picture& source, int width,
                         int height) {
    Expected e = expectedWarp(&source, width, height, eyeMatrix(v, view, width, height));
    expectBar(e, view, v.floatingWindowLeft, v.floatingWindowRight, !f.floats);
    return e;
  }

  BundleHost h{QV_EFFECT_BUNDLE, BundleHost::OpenCLProgramSuite::Offered};
  ofxtest::OpenCLHost& opencl = h.host.extension<ofxtest::OpenCLHost>();
  ofxtest::HostEffectInstance* instance = nullptr;
  std::function<void()> afterAttach;  // once the clips are described, before each render
};

// Every pixel inside the picture (the expectation holds it exactly or near) within the
// tolerance of the CPU render; answers the largest difference. Pixels that the
// picture's edge cuts blend with the transparent outside, where the picture changes by
// up to 255 levels a pixel: there the position quantization of OpenCV's warps shows as
// several levels, so they are held only to the value range, by matchesExpected.
testing::AssertionResult matchesCpu(const Picture& openCL, const Picture& cpu, const Expected& expected,
                                    double tolerance) {
  int bad = 0, compared = 0;
  double worst = 0;
  std::string first;
  for (int r = 0; r < cpu.height; ++r)
    for (int x = 0; x < cpu.width; ++x) {
      if (expected.checks[(size_t)r * cpu.width + x] == Check::Loose) continue;
      ++compared;
      for (int k = 0; k < 4; ++k) {
        const double d = std::fabs(openCL.at(x, r)[k] - cpu.at(x, r)[k]);
        worst = std::max(worst, d);
        if (d > tolerance && ++bad == 1)
          first = "pixel (" + std::to_string(x) + ", row " + std::to_string(r) + ") channel " + std::to_string(k) +
                  ": " + std::to_string(openCL.at(x, r)[k]) + " through OpenCL, " + std::to_string(cpu.at(x, r)[k]) +
                  " on the CPU";
      }
    }
  if (compared == 0) return testing::AssertionFailure() << "no pixel inside the picture";
  if (bad) return testing::AssertionFailure() << bad << " channel values differ, the first " << first;
  return testing::AssertionSuccess() << "largest difference " << worst;
}

TEST_F(BundleOpenCLRender, MatchesTheCpuRenderOfTheSameFrameAndTheExpectedPicture) {
  for (const SizedCase& c : renderCases())
    for (const Format& f : kFormats) {
      SCOPED_TRACE(std::string(c.eye.name) + ", " + text(f));
      const Picture source = sourcePicture(f, c.width, c.height);
      const Expected expected = expectationOf(f, c.eye.values, c.eye.view, source, c.width, c.height);
      const Picture cl = renderFrame(f, c, true);
      const Picture cpu = renderFrame(f, c, false);
      EXPECT_TRUE(matchesExpected(cl, expected, f.floats ? kFloatTolerance : kByteTolerance, f.floats ? 1.0 : 255.0));
      const double tolerance = f.floats                    ? kFloatCpuTolerance
                               : copyRoad(f, c.eye.values) ? kByteCopyTolerance
                                                           : kByteWarpTolerance;
      EXPECT_TRUE(matchesCpu(cl, cpu, expected, tolerance));
    }
}

TEST_F(BundleOpenCLRender, AWindowSmallerThanTheFrameIsRenderedAsAFrameOfTheWindowsSize) {
  // The matrix, the launch and the bar come from the window's width and height: the
  // window's pixels are the CPU render of a 40 x 30 output over the same source, and
  // the rest of the frame is left as it was.
  const OfxRectI frame = {0, 0, 64, 48}, window = {0, 0, 40, 30};
  struct Row {
    EyeCase eye;
    Format format;
  } rows[] = {
      {{"keystone, rotation and the left bar", adjust({{"keystone", 0.05}, {"rotation", -4}, {"left", 0.15}}), 0},
       kFormats[1]},
      {{"zoom, a flip and the right bar", adjust({{"zoom", 0.2}, {"flipH", 3}, {"right", 0.1}}), 1}, kFormats[2]},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.eye.name);
    const Format& f = row.format;
    const Picture source = sourcePicture(f, 64, 48);
    const Picture cl = render(f, row.eye.values, row.eye.view, source, frame, window, true);
    const Picture cpu = render(f, row.eye.values, row.eye.view, source, window, window, false);
    const Picture untouched = [&] {
      auto b = effecttest::makeBuffer(f, frame);
      effecttest::dirty(*b);
      return effecttest::read(*b);
    }();

    Picture part(40, 30);
    for (int r = 0; r < 48; ++r)
      for (int x = 0; x < 64; ++x) {
        if (x < 40 && r < 30)
          part.at(x, r) = cl.at(x, r);
        else
          ASSERT_EQ(cl.at(x, r), untouched.at(x, r)) << x << ", row " << r;
      }
    const Expected expected = expectationOf(f, row.eye.values, row.eye.view, source, 40, 30);
    EXPECT_TRUE(matchesExpected(part, expected, f.floats ? kFloatTolerance : kByteTolerance, f.floats ? 1.0 : 255.0));
    EXPECT_TRUE(matchesCpu(part, cpu, expected, f.floats ? kFloatCpuTolerance : kByteWarpTolerance));
  }
}

TEST_F(BundleOpenCLRender, RendersWhateverTheClipsSayAndWithoutPixelsInMemory) {
  // The OpenCL processor is chosen before the clips are looked at, and reaches the
  // pixels through the memory objects alone.
  struct Row {
    const char* what;
    const char *clipProperty, *clipValue;  // on the output clip, or null
    bool nullData;                         // the images' data pointers null
  } rows[] = {
      {"an output clip of Alpha components", kOfxImageEffectPropComponents, kOfxImageComponentAlpha, false},
      {"an output clip of Short depth", kOfxImageEffectPropPixelDepth, kOfxBitDepthShort, false},
      {"images without pixels in memory", nullptr, nullptr, true},
  };
  const SizedCase& c = renderCases()[8];
  for (const Format& f : {kFormats[0], kFormats[3]}) {
    const Picture plain = renderFrame(f, c, true);
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.what) + ", " + text(f));
      const OfxRectI frame = {0, 0, c.width, c.height};
      afterAttach = [&] {
        if (row.clipProperty) instance->clip(kClipOutput).props().defineString(row.clipProperty, {row.clipValue});
      };
      auto change = [&row](ofxtest::HostImage& image) {
        if (row.nullData) image.props.definePointer(kOfxImagePropData, {nullptr});
      };
      const Picture changed = render(f, c.eye.values, c.eye.view, sourcePicture(f, c.width, c.height), frame, frame,
                                     true, kOfxStatOK, change);
      afterAttach = nullptr;
      EXPECT_EQ(changed.pixels, plain.pixels);
    }
  }
}

TEST_F(BundleOpenCLRender, WhatCannotBeRenderedFailsAndAnEmptyWindowRendersNothing) {
  struct Row {
    const char* what;
    OfxRectI window;
    std::function<void(ofxtest::HostImage&)> change;
    OfxStatus status;
  } rows[] = {
      {"an empty window", {8, 10, 8, 30}, nullptr, kOfxStatOK},
      {"an inverted window", {40, 30, 8, 10}, nullptr, kOfxStatOK},
      // The kernel takes the window's sides as 32-bit integers.
      {"a window wider than the 32-bit range", {INT_MIN, 0, INT_MAX, 8}, nullptr, kOfxStatFailed},
      {"a window taller than the 32-bit range", {0, INT_MIN, 16, INT_MAX}, nullptr, kOfxStatFailed},
      {"a source of another depth than the output",
       {0, 0, 16, 8},
       [](ofxtest::HostImage& image) {
         if (image.clip->name() == kClipSource)
           image.props.defineString(kOfxImageEffectPropPixelDepth, {kOfxBitDepthFloat});
       },
       kOfxStatFailed},
      {"a source memory object the runtime refuses",
       {0, 0, 16, 8},
       [](ofxtest::HostImage& image) {
         if (image.clip->name() == kClipSource) image.props.definePointer(kOfxImageEffectPropOpenCLImage, {nullptr});
       },
       kOfxStatFailed},
      // A host that hands out no memory object lacks what it enabled.
      {"an output without a memory object",
       {0, 0, 16, 8},
       [](ofxtest::HostImage& image) {
         if (image.clip->name() == kClipOutput) image.props.remove(kOfxImageEffectPropOpenCLImage);
       },
       kOfxStatErrMissingHostFeature},
  };
  const Format f = kFormats[0];
  const Picture source = sourcePicture(f, 16, 8);
  auto dirtyPicture = [&] {
    auto b = effecttest::makeBuffer(f, {0, 0, 16, 8});
    effecttest::dirty(*b);
    return effecttest::read(*b);
  }();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const Picture out =
        render(f, adjust({{"zoom", 0.1}}), 0, source, {0, 0, 16, 8}, row.window, true, row.status, row.change);
    EXPECT_EQ(out.pixels, dirtyPicture.pixels);
  }

  // No source image: there is nothing for the kernel to read.
  auto dst = effecttest::makeBuffer(f, {0, 0, 16, 8});
  effecttest::dirty(*dst);
  effecttest::attachImages(*instance, f, nullptr, dst);
  h.effects.useOpenCLImages(&opencl);
  RenderRequest r;
  r.window = {0, 0, 16, 8};
  r.openCL = true;
  EXPECT_EQ(h.render(*instance, r), kOfxStatFailed);
  h.effects.useOpenCLImages(nullptr);
  EXPECT_EQ(h.effects.liveImages(), 0);
  ASSERT_NE(dst->openCLImage, nullptr);
  ASSERT_EQ(opencl.readImage(static_cast<cl_mem>(dst->openCLImage), ofxtest::openCLLayout(*dst)), CL_SUCCESS);
  EXPECT_EQ(effecttest::read(*dst).pixels, dirtyPicture.pixels);
}

TEST_F(BundleOpenCLRender, AMatrixThatPlacesNoPictureRendersTransparentBlack) {
  // As on the CPU roads: the eye's bar, if any, over transparent black.
  const int width = 16, height = 8;
  const OfxRectI frame = {0, 0, width, height};
  for (const PictureLessCase& c : pictureLessCases())
    for (int view : c.views)
      for (const Format& f : kFormats) {
        SCOPED_TRACE(c.name + ", view " + std::to_string(view) + ", " + text(f));
        Expected e = expectedWarp(nullptr, width, height, cv::Matx33d::eye());
        expectBar(e, view, c.values.floatingWindowLeft, c.values.floatingWindowRight, !f.floats);
        const Picture out = render(f, c.values, view, sourcePicture(f, width, height), frame, frame, true);
        EXPECT_TRUE(matchesExpected(out, e, 0.0, f.floats ? 1.0 : 255.0));
      }
}

TEST_F(BundleOpenCLRender, MemoryObjectsTheKernelCannotReadFailTheRenderWithoutALaunch) {
  // The host hands a plain buffer, or an image of a format the kernel does not take,
  // where the kernel reads and writes 2-D images of 8-bit or float RGBA or BGRA: the
  // render fails with kOfxStatFailed and the output image is left as it was.
  COpenCLBinding& cl = opencl.binding();
  ASSERT_NE(cl.clCreateBuffer, nullptr);
  std::vector<cl_mem> made;
  auto buffer = [&](size_t bytes) {
    cl_int status = 0;
    cl_mem m = cl.clCreateBuffer(opencl.context().context(), CL_MEM_READ_WRITE, bytes, nullptr, &status);
    EXPECT_EQ(status, CL_SUCCESS);
    made.push_back(m);
    return m;
  };
  auto image = [&](cl_channel_order order, cl_channel_type type, int width, int height) {
    cl_int status = 0;
    const cl_image_format format = {order, type};
    cl_mem m = cl.clCreateImage2D(opencl.context().context(), CL_MEM_READ_WRITE, &format, size_t(width), size_t(height),
                                  0, nullptr, &status);
    EXPECT_EQ(status, CL_SUCCESS);
    made.push_back(m);
    return m;
  };
  enum Kind { Buffer, IntegerImage, OneChannelImage };
  struct Row {
    const char* what;
    bool source, output;  // which memory objects are replaced
    Kind kind;
  } rows[] = {
      {"a buffer for the source", true, false, Buffer},
      {"a buffer for the output", false, true, Buffer},
      {"buffers for both", true, true, Buffer},
      {"a source image of unnormalised integer channels", true, false, IntegerImage},
      {"an output image of one channel", false, true, OneChannelImage},
  };
  const int width = 16, height = 8;
  const OfxRectI frame = {0, 0, width, height};
  for (const Format& f : {kFormats[0], kFormats[2]})
    for (int view : {0, 1})
      for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.what) + ", " + text(f) + ", view " + std::to_string(view));
        const size_t bytes = size_t(width) * height * (f.floats ? 16 : 4);
        auto change = [&](ofxtest::HostImage& hostImage) {
          const bool isSource = hostImage.clip->name() == std::string(kClipSource);
          if (isSource ? !row.source : !row.output) return;
          cl_mem replacement = row.kind == Buffer         ? buffer(bytes)
                               : row.kind == IntegerImage ? image(CL_RGBA, CL_UNSIGNED_INT8, width, height)
                                                          : image(CL_R, CL_FLOAT, width, height);
          hostImage.props.definePointer(kOfxImageEffectPropOpenCLImage, {replacement});
        };
        const Picture source = sourcePicture(f, width, height);
        auto dirtyBuffer = effecttest::makeBuffer(f, frame);
        effecttest::dirty(*dirtyBuffer);
        const Picture untouched = effecttest::read(*dirtyBuffer);
        const Picture out =
            render(f, adjust({{"zoom", 0.1}}), view, source, frame, frame, true, kOfxStatFailed, change);
        // render() read the host's output image back after its queue finished: nothing
        // was launched over it.
        EXPECT_EQ(out.pixels, untouched.pixels);
        for (cl_mem m : made) EXPECT_EQ(cl.clReleaseMemObject(m), CL_SUCCESS);
        made.clear();
      }
}

}  // namespace
