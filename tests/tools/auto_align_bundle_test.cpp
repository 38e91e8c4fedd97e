// The driver's Auto Align mode on the effect's bundle: it presses the effect's button on
// the pair, prints exactly the values the effect wrote into its parameters, and reports
// a pair without a correction as a failure.
//
// The effect seeds its optimiser from the clock (in seconds), so the values vary from run
// to run. Over 200 seeds on the misaligned pair below the vertical offset found stayed
// within 0.004 and the zoom within 0.013 of the true correction (most runs within
// 0.0003 and 0.001); the bounds here are wider than that, and the accuracy itself is
// tested on seeded runs beside the analysis.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "effect/stereoscopic3d_adjust_names.h"
#include "tests/tools/temp_folder.h"
#include "tools/driver.h"

namespace {

const std::string kLeft = std::string(QV_TEST_DATA_DIR) + "/aloe-left.png";
const std::string kRight = std::string(QV_TEST_DATA_DIR) + "/aloe-right.png";

class AutoAlignOnBundle : public testing::Test {
 protected:
  toolstest::TempFolder temp{"s3d-align"};

  int drive(std::vector<std::string> args) {
    args.insert(args.begin(), {"--bundle", S3D_EFFECT_BUNDLE});
    std::ostringstream out, err;
    const int status = s3d::driverMain("s3d-adjust", args, out, err);
    output = out.str();
    errors = err.str();
    return status;
  }

  std::shared_ptr<ofxtest::PixelBuffer> view(const std::string& path, bool floats) {
    s3d::PngImage png;
    std::string error;
    EXPECT_TRUE(s3d::readPng(path, png, error)) << error;
    return s3d::viewBuffer(png, floats);
  }

  const std::filesystem::path folder = temp.path;
  std::string output, errors;
};

double value(s3d::StereoHost& host, const char* name) {
  double v = 0;
  std::string error;
  EXPECT_TRUE(host.getDouble(name, v, error)) << error;
  return v;
}

std::string fixed(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", v);
  return text;
}

}  // namespace

TEST_F(AutoAlignOnBundle, ThePrintedValuesAreThoseTheEffectWroteAndUndoAKnownMisalignment) {
  ASSERT_EQ(drive({"--vertical", "0.02", "--zoom", "0.03", "--auto-crop", "off", "-o", folder.string(), kLeft, kRight}),
            s3d::kExitOK)
      << errors;
  const std::string left = (folder / "left.png").string(), right = (folder / "right.png").string();

  // Float views: the analysis takes either depth.
  s3d::StereoHost host;
  std::string error;
  ASSERT_TRUE(host.open(S3D_EFFECT_BUNDLE, s3d::kEffectIdentifier, error)) << error;
  ASSERT_TRUE(host.setViews(view(left, true), view(right, true), error)) << error;
  std::ostringstream out, err;
  ASSERT_EQ(s3d::autoAlign(host, left, right, out, err), s3d::kExitOK) << err.str();

  const double vertical = value(host, kParamVertical), zoom = value(host, kParamZoom);
  EXPECT_EQ(out.str(), "Auto Align on " + left + " and " + right + " found:\n" + "  --vertical " + fixed(vertical) +
                           "\n" + "  --zoom " + fixed(zoom) + "\n" + "  --keystone " +
                           fixed(value(host, kParamKeystone)) + "\n" + "  --rotation " +
                           fixed(value(host, kParamRotation)) + "\n");
  EXPECT_TRUE(err.str().empty()) << err.str();
  EXPECT_NEAR(vertical, -0.02, 0.01);
  EXPECT_NEAR(zoom, -0.03, 0.02);
  EXPECT_EQ(value(host, kParamHorizontal), 0.0);  // never written
}

TEST_F(AutoAlignOnBundle, TheSamplePairPrintsFourValuesAfterTheFileNames) {
  ASSERT_EQ(drive({"--auto-align", kLeft, kRight}), s3d::kExitOK) << errors;
  const std::string head = "Auto Align on " + kLeft + " and " + kRight + " found:\n";
  ASSERT_EQ(output.rfind(head, 0), 0u) << output;
  double v[4];
  char rest[8] = "";
  EXPECT_EQ(std::sscanf(output.c_str() + head.size(),
                        "  --vertical %lf\n  --zoom %lf\n  --keystone %lf\n  --rotation %lf\n%7s", &v[0], &v[1], &v[2],
                        &v[3], rest),
            4)
      << output;
  EXPECT_TRUE(errors.empty()) << errors;
}

TEST_F(AutoAlignOnBundle, AFlatPairHasNoCorrectionAndTheDriverSaysSo) {
  s3d::PngImage grey;
  grey.width = 640;
  grey.height = 360;
  grey.rgba.assign(grey.sampleCount(), 128);
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "grey.png").string();
  std::string error;
  ASSERT_TRUE(s3d::writePng(path, grey, error)) << error;
  EXPECT_EQ(drive({"--auto-align", path, path}), s3d::kExitFailed);
  EXPECT_EQ(errors, "Auto Align found no correction for this pair (the effect's message CouldNotAutoCorrect)\n");
  EXPECT_TRUE(output.empty()) << output;
}
