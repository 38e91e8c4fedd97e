// The driver's host piece against the layer's test plug-in built as a binary: it loads
// the binary as a host does, finds the plug-in by identifier, describes it and makes an
// instance, dispatches renders and button presses to it, and refuses what a host
// refuses.
#include <gtest/gtest.h>

#include "tests/host/param_suite.h"
#include "tools/stereo_host.h"

using ofxtest::ChannelType;
using ofxtest::ImageFormat;
using ofxtest::PixelBuffer;

namespace {
constexpr char kProbe[] = "net.ofxtest:LayerProbe";

std::shared_ptr<PixelBuffer> view(int width, int height, ChannelType type = ChannelType::Byte) {
  ImageFormat format;
  format.type = type;
  format.bounds = OfxRectI{0, 0, width, height};
  return std::make_shared<PixelBuffer>(format);
}
}  // namespace

TEST(StereoHostPaths, ABundleFolderLeadsToItsLinuxBinary) {
  EXPECT_EQ(s3d::pluginBinaryPath(S3D_TEST_PLUGIN_BUNDLE), S3D_TEST_PLUGIN_BINARY);
  EXPECT_EQ(s3d::pluginBinaryPath(std::string(S3D_TEST_PLUGIN_BUNDLE) + "/"), S3D_TEST_PLUGIN_BINARY);
  EXPECT_EQ(s3d::pluginBinaryPath(S3D_TEST_PLUGIN_BINARY), S3D_TEST_PLUGIN_BINARY);
  // Not a folder: taken as it is.
  EXPECT_EQ(s3d::pluginBinaryPath("/nowhere/X.ofx.bundle"), "/nowhere/X.ofx.bundle");
  EXPECT_EQ(s3d::statusName(kOfxStatFailed), "kOfxStatFailed");
  EXPECT_EQ(s3d::statusName(kOfxStatReplyDefault), "kOfxStatReplyDefault");
  EXPECT_EQ(s3d::statusName(99), "status 99");
}

TEST(StereoHost, OpensThePluginOfThatIdentifierAndClosesIt) {
  s3d::StereoHost host;
  std::string error;
  ASSERT_TRUE(host.open(S3D_TEST_PLUGIN_BUNDLE, kProbe, error)) << error;
  ASSERT_TRUE(host.isOpen());
  ofxtest::HostEffectInstance* instance = host.instance();
  ASSERT_NE(instance, nullptr);
  EXPECT_NE(instance->props().getPointer(kOfxPropInstanceData), nullptr);  // the layer's effect object
  EXPECT_EQ(instance->props().getString(kOfxImageEffectPropContext), kOfxImageEffectContextFilter);
  EXPECT_FALSE(host.openCLSupported());
  host.close();
  EXPECT_FALSE(host.isOpen());
  EXPECT_EQ(instance->props().getPointer(kOfxPropInstanceData), nullptr);  // destroyed by the plug-in
  // Opening again starts afresh.
  ASSERT_TRUE(host.open(S3D_TEST_PLUGIN_BINARY, kProbe, error)) << error;
}

TEST(StereoHost, TheCPUsReportedAreTheHardwareThreadsOrTheNumberAsked) {
  s3d::StereoHostSettings settings;
  settings.threads = 3;
  s3d::StereoHost three(settings);
  EXPECT_EQ(three.threads().numCPUs, 3u);
}

TEST(StereoHost, ABinaryWithoutTheEffectIsRefused) {
  s3d::StereoHost host;
  std::string error;
  EXPECT_FALSE(host.open(S3D_TEST_PLUGIN_BUNDLE, s3d::kEffectIdentifier, error));
  EXPECT_EQ(error, std::string(S3D_TEST_PLUGIN_BINARY) +
                       " offers no image effect com.quonmark:Vantrel.Stereoscopic3DAdjust (it offers "
                       "net.ofxtest:LayerProbe)");
  EXPECT_FALSE(host.isOpen());
  EXPECT_FALSE(host.open("/nowhere/S.ofx", kProbe, error));
  EXPECT_EQ(error.rfind("cannot load /nowhere/S.ofx: ", 0), 0u) << error;
}

TEST(StereoHost, RendersAndPressesReachThePluginAndBadRequestsAreRefused) {
  s3d::StereoHost host;
  std::string error;
  ASSERT_TRUE(host.open(S3D_TEST_PLUGIN_BUNDLE, kProbe, error)) << error;
  PixelBuffer output(view(8, 4)->format());

  EXPECT_FALSE(host.render(0, output, error));
  EXPECT_EQ(error, "no views to render");
  EXPECT_FALSE(host.setViews(view(8, 4), view(8, 5), error));
  EXPECT_EQ(error, "the left and the right view must have the same size and format");
  EXPECT_FALSE(host.setViews(view(8, 4), view(8, 4, ChannelType::Float), error));
  ASSERT_TRUE(host.setViews(view(8, 4), view(8, 4), error)) << error;
  EXPECT_EQ(host.instance()->clip("Source").props().getString(kOfxImageEffectPropPixelDepth), kOfxBitDepthByte);

  // The test plug-in's render does nothing and succeeds.
  EXPECT_TRUE(host.render(0, output, error)) << error;
  EXPECT_TRUE(host.render(1, output, error)) << error;
  EXPECT_FALSE(host.render(2, output, error));
  EXPECT_EQ(error, "there is no eye view 2");
  PixelBuffer floats(view(8, 4, ChannelType::Float)->format());
  EXPECT_FALSE(host.render(0, floats, error));
  EXPECT_EQ(error, "the output must have the size and format of the views");

  // It declares no parameters.
  EXPECT_EQ(host.param("Zoom"), nullptr);
  EXPECT_FALSE(host.setDouble("Zoom", 0.1, error));
  EXPECT_EQ(error, "the effect has no parameter \"Zoom\"");
  EXPECT_FALSE(host.pressButton("AutoAlignButton", error));
  EXPECT_EQ(error, "the effect has no parameter \"AutoAlignButton\"");
}

TEST(StereoHost, WithOpenCLTheHostOffersItsProgramSuiteAndAnOutputNotRenderedThereIsAFailure) {
  s3d::StereoHostSettings settings;
  settings.openCL = true;
  s3d::StereoHost host(settings);
  std::string error;
  ASSERT_TRUE(host.open(S3D_TEST_PLUGIN_BUNDLE, kProbe, error)) << error;
  EXPECT_NE(host.host().providedSuite(kOfxOpenCLProgramSuite, 1), nullptr);
  EXPECT_FALSE(host.openCLSupported());  // the test plug-in does not ask for OpenCL
  ASSERT_TRUE(host.setViews(view(8, 4), view(8, 4), error)) << error;
  PixelBuffer output(view(8, 4)->format());
  // Its render fetches no image, so nothing came back from the host's OpenCL side.
  EXPECT_FALSE(host.render(0, output, error));
  EXPECT_EQ(error, "the effect fetched no output image");
}
