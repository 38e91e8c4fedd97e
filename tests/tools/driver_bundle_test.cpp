// The driver end to end on the effect's bundle: the sample stereo pair read from PNG
// files, rendered through the bundle as a host loads it, written back as PNG files.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "tests/tools/temp_folder.h"
#include "tools/driver.h"
#include "tools/png_io.h"
#include "tools/stereo_host.h"

using s3d::PngImage;

namespace {

const std::string kLeft = std::string(QV_TEST_DATA_DIR) + "/aloe-left.png";
const std::string kRight = std::string(QV_TEST_DATA_DIR) + "/aloe-right.png";

PngImage readOrFail(const std::string& path) {
  PngImage image;
  std::string error;
  EXPECT_TRUE(s3d::readPng(path, image, error)) << error;
  return image;
}

class DriverOnBundle : public testing::Test {
 protected:
  toolstest::TempFolder temp{"s3d-driver"};

  // Runs the driver with these options on the sample pair, writing into the folder.
  int drive(std::vector<std::string> args) {
    args.insert(args.end(), {"--bundle", S3D_EFFECT_BUNDLE, "-o", folder.string(), kLeft, kRight});
    std::ostringstream out, err;
    const int status = s3d::driverMain("s3d-adjust", args, out, err);
    output = out.str();
    errors = err.str();
    return status;
  }
  PngImage rendered(const char* eye) { return readOrFail((folder / (std::string(eye) + ".png")).string()); }

  const std::filesystem::path folder = temp.path;
  std::string output, errors;
  const PngImage left = readOrFail(kLeft);
  const PngImage right = readOrFail(kRight);
};

// The largest difference of any sample between two pictures of one size, each sample
// of `a` scaled by `scale` first (257 compares 8-bit samples with 16-bit ones).
int largestDifference(const PngImage& a, const PngImage& b, int scale = 1) {
  EXPECT_EQ(a.width, b.width);
  EXPECT_EQ(a.height, b.height);
  if (a.rgba.size() != b.rgba.size()) return 1 << 30;
  int largest = 0;
  for (std::size_t i = 0; i < a.rgba.size(); ++i) largest = std::max(largest, std::abs(a.rgba[i] * scale - b.rgba[i]));
  return largest;
}

}  // namespace

TEST_F(DriverOnBundle, IdentityParametersGiveBackTheViewsAt8BitsAndInFloat) {
  // AutoCrop, on by default, enlarges the picture a little; off, nothing moves.
  ASSERT_EQ(drive({"--auto-crop", "off"}), s3d::kExitOK) << errors;
  EXPECT_EQ(output, "left view:  " + (folder / "left.png").string() +
                        "\nright view: " + (folder / "right.png").string() + "\n");
  EXPECT_EQ(rendered("left").bitDepth, 8);
  EXPECT_EQ(largestDifference(left, rendered("left")), 0);
  EXPECT_EQ(largestDifference(right, rendered("right")), 0);

  // Float views, written as 16-bit samples: an 8-bit sample v comes back as v * 257.
  ASSERT_EQ(drive({"--auto-crop", "off", "--depth", "float"}), s3d::kExitOK) << errors;
  EXPECT_EQ(rendered("left").bitDepth, 16);
  EXPECT_EQ(largestDifference(left, rendered("left"), 257), 0);
  EXPECT_EQ(largestDifference(right, rendered("right"), 257), 0);
}

TEST_F(DriverOnBundle, AVerticalOffsetMovesTheLeftViewUpAndTheRightViewDown) {
  // 10 / 277 of the height 554 is 20 rows, half to each eye in opposite directions.
  const int shift = 10;
  for (const char* depth : {"8", "float"}) {
    ASSERT_EQ(drive({"--auto-crop", "off", "--vertical", "0.036101083032490974", "--depth", depth}), s3d::kExitOK)
        << errors;
    const int scale = std::string(depth) == "8" ? 1 : 257;
    const struct {
      const PngImage& in;
      PngImage out;
      int by;  // output row y shows input row y + by
    } eyes[] = {{left, rendered("left"), shift}, {right, rendered("right"), -shift}};
    for (const auto& eye : eyes) {
      int largest = 0;
      bool vacatedRowsClear = true;
      for (int y = 0; y < eye.in.height; ++y)
        for (int x = 0; x < eye.in.width; ++x) {
          const int from = y + eye.by;
          const std::uint16_t* o = eye.out.pixel(x, y);
          if (from < 0 || from >= eye.in.height) {
            vacatedRowsClear = vacatedRowsClear && o[0] == 0 && o[1] == 0 && o[2] == 0 && o[3] == 0;
            continue;
          }
          for (int c = 0; c < 4; ++c) largest = std::max(largest, std::abs(eye.in.pixel(x, from)[c] * scale - o[c]));
        }
      // Within one 8-bit step: the offset is a whole number of rows up to single precision.
      EXPECT_LE(largest, scale) << depth << " shift " << eye.by;
      EXPECT_TRUE(vacatedRowsClear) << depth << " shift " << eye.by;
    }
  }
}

TEST_F(DriverOnBundle, TheLeftFloatingWindowPaintsAnOpaqueBlackBarOnTheLeftViewOnly) {
  // 0.25 of 640 columns is exactly 160 columns, without a feathered column.
  ASSERT_EQ(drive({"--auto-crop", "off", "--floating-window-left", "0.25"}), s3d::kExitOK) << errors;
  const PngImage out = rendered("left");
  bool barBlack = true, restUnchanged = true;
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      for (int c = 0; c < 4; ++c) {
        if (x < 160)
          barBlack = barBlack && out.pixel(x, y)[c] == (c == 3 ? 255 : 0);
        else
          restUnchanged = restUnchanged && out.pixel(x, y)[c] == left.pixel(x, y)[c];
      }
  EXPECT_TRUE(barBlack);
  EXPECT_TRUE(restUnchanged);
  EXPECT_EQ(largestDifference(right, rendered("right")), 0);
}

TEST_F(DriverOnBundle, ValuesOutsideTheEffectsRangesAreRefusedAndNothingIsWritten) {
  // Usage errors: the option as typed, the program's name in front, the hint behind.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--zoom", "0.6"}, "--zoom takes values from -0.5 to 0.5, not 0.6"},
      {{"--keystone", "-0.2"}, "--keystone takes values from -0.15 to 0.15, not -0.2"},
      {{"--rotation", "45"}, "--rotation takes values from -44.999 to 44.999, not 45"},
      {{"--crop", "-0.01"}, "--crop takes values from 0 to 0.5, not -0.01"},
      {{"--vertical", "0.51"}, "--vertical takes values from -0.5 to 0.5, not 0.51"},
      {{"--flip-vertical", "4"}, "--flip-vertical takes none, left, right or both (or 0 to 3), not \"4\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(drive(c.first), s3d::kExitUsage) << c.first[0];
    EXPECT_EQ(errors, "s3d-adjust: " + c.second + "\nTry 's3d-adjust --help'.\n");
    EXPECT_FALSE(std::filesystem::exists(folder)) << c.first[0];
  }
}

// The ranges the driver checks and its help gives are those the effect declares.
TEST_F(DriverOnBundle, TheOptionsRangesAreTheEffectsOwn) {
  s3d::StereoHost host;
  std::string error;
  ASSERT_TRUE(host.open(S3D_EFFECT_BUNDLE, s3d::kEffectIdentifier, error)) << error;
  for (const s3d::ParamOption& p : s3d::paramOptions()) {
    ofxtest::HostParam* param = host.param(p.name);
    ASSERT_NE(param, nullptr) << p.option;
    switch (p.kind) {
      case s3d::ParamKind::Double:
        EXPECT_EQ(param->type(), kOfxParamTypeDouble) << p.option;
        EXPECT_EQ(param->props().getDouble(kOfxParamPropMin), p.low) << p.option;
        EXPECT_EQ(param->props().getDouble(kOfxParamPropMax), p.high) << p.option;
        break;
      case s3d::ParamKind::Choice:
        EXPECT_EQ(param->type(), kOfxParamTypeChoice) << p.option;
        EXPECT_EQ(p.low, 0.0) << p.option;
        EXPECT_EQ(param->props().dimension(kOfxParamPropChoiceOption), int(p.high) + 1) << p.option;
        break;
      case s3d::ParamKind::Boolean:
        EXPECT_EQ(param->type(), kOfxParamTypeBoolean) << p.option;
        break;
    }
  }
}

// A number below the smallest normal double reaches the effect as that number.
TEST_F(DriverOnBundle, ADenormalNumberIsTheNumberItIs) {
  ASSERT_EQ(drive({"--auto-crop", "off", "--zoom", "1e-320"}), s3d::kExitOK) << errors;
  EXPECT_EQ(largestDifference(left, rendered("left")), 0);
}

TEST_F(DriverOnBundle, ViewsOfDifferentSizesAreRefused) {
  PngImage small = readOrFail(kLeft);
  small.height = 10;
  small.rgba.resize(small.sampleCount());
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "small.png").string();
  std::string error;
  ASSERT_TRUE(s3d::writePng(path, small, error)) << error;
  std::ostringstream out, err;
  EXPECT_EQ(s3d::driverMain("s3d-adjust", {"--bundle", S3D_EFFECT_BUNDLE, kLeft, path}, out, err), s3d::kExitFailed);
  EXPECT_EQ(err.str(), "the views differ in size: " + kLeft + " is 640 x 554, " + path + " is 640 x 10\n");
}

TEST_F(DriverOnBundle, ThroughOpenCLTheViewsAreThoseTheCPURenders) {
  // Both roads sample bilinearly; the CPU's 8-bit copy road (no rotation, no keystone)
  // samples differently, so at 8 bits the case takes the CPU's warp road.
  const struct {
    std::vector<std::string> settings;
    const char* depth;
  } cases[] = {
      {{"--rotation", "3", "--keystone", "0.05", "--flip-horizontal", "left", "--flip-vertical", "right",
        "--floating-window-left", "0.0412", "--floating-window-right", "0.0371"},
       "8"},
      {{"--rotation", "3", "--keystone", "0.05", "--flip-horizontal", "left", "--flip-vertical", "right",
        "--floating-window-left", "0.0412", "--floating-window-right", "0.0371"},
       "float"},
      {{"--vertical", "0.05", "--zoom", "0.08", "--floating-window-left", "0.0412", "--floating-window-right",
        "0.0371"},
       "float"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.settings;
    args.insert(args.end(), {"--depth", c.depth});
    ASSERT_EQ(drive(args), s3d::kExitOK) << errors;
    const PngImage cpu[2] = {rendered("left"), rendered("right")};
    args.push_back("--opencl");
    ASSERT_EQ(drive(args), s3d::kExitOK) << errors;
    // Within 3 8-bit levels (in 16-bit samples for float renders).
    const int tolerance = std::string(c.depth) == "8" ? 3 : 3 * 257;
    EXPECT_LE(largestDifference(cpu[0], rendered("left")), tolerance) << c.depth << " " << c.settings[0];
    EXPECT_LE(largestDifference(cpu[1], rendered("right")), tolerance) << c.depth << " " << c.settings[0];
  }
}
