// The driver's command line: every parameter option reaches the effect's parameter of
// that name with the value given, the other options, and the reasons a command line is
// refused.
#include <gtest/gtest.h>

#include "tools/driver_options.h"

using s3d::DriverMode;
using s3d::DriverOptions;
using s3d::ParamKind;
using s3d::ParamSetting;

namespace {
const std::string kLeft = "l.png";
const std::string kRight = "r.png";

DriverOptions parsed(std::vector<std::string> args) {
  DriverOptions options;
  std::string error;
  EXPECT_TRUE(s3d::parseDriverOptions(args, options, error)) << error;
  return options;
}

std::string refusal(const std::vector<std::string>& args) {
  DriverOptions options;
  std::string error;
  EXPECT_FALSE(s3d::parseDriverOptions(args, options, error));
  return error;
}
}  // namespace

TEST(DriverOptions, WithoutOptionsBothViewsRenderAt8BitsIntoOut) {
  const DriverOptions o = parsed({kLeft, kRight});
  EXPECT_EQ(o.mode, DriverMode::Render);
  EXPECT_EQ(o.left, kLeft);
  EXPECT_EQ(o.right, kRight);
  EXPECT_EQ(o.outputDir, "out");
  EXPECT_FALSE(o.floatDepth);
  EXPECT_FALSE(o.openCL);
  EXPECT_TRUE(o.bundle.empty());
  EXPECT_TRUE(o.settings.empty());
}

TEST(DriverOptions, EachParameterOptionSetsTheEffectsParameterOfThatName) {
  struct Case {
    std::vector<std::string> args;
    std::string name;
    ParamKind kind;
    double number;
    int option;
    bool flag;
  };
  const std::string vertical = "\xE5\x9E\x82\xE7\x9B\xB4  ";
  const Case cases[] = {
      {{"--horizontal", "0.01"}, "Horizontal", ParamKind::Double, 0.01, 0, false},
      {{"--vertical", "-0.025"}, vertical, ParamKind::Double, -0.025, 0, false},
      {{"--vertical=0.5"}, vertical, ParamKind::Double, 0.5, 0, false},
      {{"--zoom", "1e-3"}, "Zoom", ParamKind::Double, 0.001, 0, false},
      {{"--keystone=-0.15"}, "Keystone", ParamKind::Double, -0.15, 0, false},
      {{"--rotation", "12.5"}, "Rotation", ParamKind::Double, 12.5, 0, false},
      {{"--flip-horizontal", "none"}, "FlipHorizontal", ParamKind::Choice, 0, 0, false},
      {{"--flip-horizontal", "left"}, "FlipHorizontal", ParamKind::Choice, 0, 1, false},
      {{"--flip-vertical", "right"}, "FlipVertical", ParamKind::Choice, 0, 2, false},
      {{"--flip-vertical=both"}, "FlipVertical", ParamKind::Choice, 0, 3, false},
      {{"--flip-vertical", "7"}, "FlipVertical", ParamKind::Choice, 0, 7, false},
      {{"--auto-crop", "off"}, "AutoCrop", ParamKind::Boolean, 0, 0, false},
      {{"--auto-crop", "on"}, "AutoCrop", ParamKind::Boolean, 0, 0, true},
      {{"--auto-crop=true"}, "AutoCrop", ParamKind::Boolean, 0, 0, true},
      {{"--auto-crop", "0"}, "AutoCrop", ParamKind::Boolean, 0, 0, false},
      {{"--crop", "0.1"}, "Crop", ParamKind::Double, 0.1, 0, false},
      {{"--floating-window-left", "0.02"}, "FloatingWindowLeft", ParamKind::Double, 0.02, 0, false},
      {{"--floating-window-right", "0.03"}, "FloatingWindowRight", ParamKind::Double, 0.03, 0, false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back(kLeft);
    args.push_back(kRight);
    const DriverOptions o = parsed(args);
    ASSERT_EQ(o.settings.size(), 1u) << c.args[0];
    const ParamSetting& s = o.settings[0];
    EXPECT_EQ(s.name, c.name) << c.args[0];
    EXPECT_EQ(s.kind, c.kind) << c.args[0];
    EXPECT_EQ(s.number, c.number) << c.args[0];
    EXPECT_EQ(s.option, c.option) << c.args[0];
    EXPECT_EQ(s.flag, c.flag) << c.args[0];
  }
}

TEST(DriverOptions, SettingsKeepTheirOrderAndTheFilesMayComeFirst) {
  const DriverOptions o = parsed({kLeft, "--zoom", "0.1", kRight, "--zoom", "0.2", "--crop", "0"});
  ASSERT_EQ(o.settings.size(), 3u);
  EXPECT_EQ(o.settings[0].number, 0.1);
  EXPECT_EQ(o.settings[1].number, 0.2);
  EXPECT_EQ(o.settings[2].name, "Crop");
  EXPECT_EQ(o.left, kLeft);
  EXPECT_EQ(o.right, kRight);
}

TEST(DriverOptions, RenderAutoAlignAndHostOptions) {
  DriverOptions o =
      parsed({"--depth", "float", "--opencl", "-o", "pictures", "--bundle", "b.ofx.bundle", kLeft, kRight});
  EXPECT_TRUE(o.floatDepth);
  EXPECT_TRUE(o.openCL);
  EXPECT_EQ(o.outputDir, "pictures");
  EXPECT_EQ(o.bundle, "b.ofx.bundle");
  EXPECT_FALSE(parsed({"--depth=8", kLeft, kRight}).floatDepth);
  EXPECT_EQ(parsed({"--output-dir=x/y", kLeft, kRight}).outputDir, "x/y");

  o = parsed({"--auto-align", "--flip-horizontal", "both", "--depth", "float", kLeft, kRight});
  EXPECT_EQ(o.mode, DriverMode::AutoAlign);
  EXPECT_TRUE(o.floatDepth);
  ASSERT_EQ(o.settings.size(), 1u);

  EXPECT_EQ(parsed({"--zoom", "0.1", "--help"}).mode, DriverMode::Help);
  EXPECT_EQ(parsed({"-h"}).mode, DriverMode::Help);
}

TEST(DriverOptions, AfterTwoDashesEveryArgumentIsAFile) {
  const DriverOptions o = parsed({"--zoom", "0.1", "--", "-left.png", "--right.png"});
  EXPECT_EQ(o.left, "-left.png");
  EXPECT_EQ(o.right, "--right.png");
  EXPECT_EQ(o.settings.size(), 1u);
  EXPECT_EQ(parsed({"-", kRight}).left, "-");
}

TEST(DriverOptions, RefusedCommandLinesSayWhy) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{kLeft}, "give two PNG files, the left and the right view (1 given)"},
      {{kLeft, kRight, "third.png"}, "give two PNG files, the left and the right view (3 given)"},
      {{"--verticle", "0.1", kLeft, kRight}, "unknown option --verticle"},
      {{"-v", kLeft, kRight}, "unknown option -v"},
      {{kLeft, kRight, "--zoom"}, "--zoom needs a value"},
      {{"--zoom", "abc", kLeft, kRight}, "--zoom takes a number, not \"abc\""},
      {{"--zoom", "0.1x", kLeft, kRight}, "--zoom takes a number, not \"0.1x\""},
      {{"--zoom=", kLeft, kRight}, "--zoom takes a number, not \"\""},
      {{"--rotation", "nan", kLeft, kRight}, "--rotation takes a number, not \"nan\""},
      {{"--rotation", "inf", kLeft, kRight}, "--rotation takes a number, not \"inf\""},
      {{"--crop", "1e999", kLeft, kRight}, "--crop takes a number, not \"1e999\""},
      {{"--flip-horizontal", "up", kLeft, kRight},
       "--flip-horizontal takes none, left, right, both or an option number, not \"up\""},
      {{"--flip-vertical", "-1", kLeft, kRight},
       "--flip-vertical takes none, left, right, both or an option number, not \"-1\""},
      {{"--auto-crop", "maybe", kLeft, kRight}, "--auto-crop takes on or off, not \"maybe\""},
      {{"--depth", "16", kLeft, kRight}, "--depth takes 8 or float, not \"16\""},
      {{"--opencl=1", kLeft, kRight}, "--opencl takes no value"},
      {{"-o", "", kLeft, kRight}, "-o needs a folder"},
      {{"--bundle=", kLeft, kRight}, "--bundle needs a path"},
      {{"--auto-align", "--opencl", kLeft, kRight}, "--opencl renders through OpenCL; Auto Align renders nothing"},
      {{"--auto-align", "-o", "x", kLeft, kRight}, "Auto Align prints the values it finds and writes no files"},
  };
  for (const auto& c : cases) EXPECT_EQ(refusal(c.first), c.second) << c.first[0];
}

TEST(DriverOptions, TheHelpNamesEveryParameterOption) {
  const std::string usage = s3d::driverUsage("s3d-adjust", "/b/S.ofx.bundle");
  EXPECT_EQ(usage.rfind("Usage: s3d-adjust [options] LEFT.png RIGHT.png\n", 0), 0u);
  for (const s3d::ParamOption& p : s3d::paramOptions())
    EXPECT_NE(usage.find(std::string("  ") + p.option + " "), std::string::npos) << p.option;
  EXPECT_NE(usage.find("(default: /b/S.ofx.bundle)"), std::string::npos);
}
