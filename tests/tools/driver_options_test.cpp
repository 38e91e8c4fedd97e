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
// Feeds argument lists to the parser and compares the resulting options, or the exact refusal
// text, without opening any file or loading the effect. Two helpers carry the tests: one expects
// success and returns the options, the other expects failure and returns the reason. Tables of
// cases run through them, and the effect's own option list drives the checks on ranges and help,
// so an option added there is covered by those loops. The two file names are just strings and need
// not exist.
const std::string kLeft = "l.png";
const std::string kRight = "r.png";

// A refusal is reported with its reason but doesn't stop the test, so callers then see whatever
// the options hold at that point.
DriverOptions parsed(std::vector<std::string> args) {
  DriverOptions options;
  std::string error;
  EXPECT_TRUE(s3d::parseDriverOptions(args, options, error)) << error;
  return options;
}

// If the line is wrongly accepted, the failure is reported here and the text returned is whatever
// the parser left in error.
std::string refusal(const std::vector<std::string>& args) {
  DriverOptions options;
  std::string error;
  EXPECT_FALSE(s3d::parseDriverOptions(args, options, error));
  return error;
}
}  // namespace

// Pins the defaults. The bundle stays empty here: the parser leaves it to its caller to choose
// one.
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
  // One expected setting. Only the field that belongs to the kind carries a value; the other two
  // are expected at 0 or false, so a parser that filled the wrong field would be caught.
  struct Case {
    std::vector<std::string> args;
    std::string name;
    ParamKind kind;
    double number;
    int option;
    bool flag;
  };
  // Names are compared byte for byte, so the two trailing spaces are part of this one and trimming
  // them would break the match.
  const std::string vertical = "\xE5\x9E\x82\xE7\x9B\xB4  ";
  const Case cases[] = {
      {{"--horizontal", "0.01"}, "Horizontal", ParamKind::Double, 0.01, 0, false},
      {{"--vertical", "-0.025"}, vertical, ParamKind::Double, -0.025, 0, false},
      {{"--vertical=0.5"}, vertical, ParamKind::Double, 0.5, 0, false},
      {{"--zoom", "1e-3"}, "Zoom", ParamKind::Double, 0.001, 0, false},
      {{"--zoom", "1e-320"}, "Zoom", ParamKind::Double, 1e-320, 0, false},  // below the normal doubles
      {{"--zoom", "-4.9e-324"}, "Zoom", ParamKind::Double, -4.9e-324, 0, false},
      {{"--zoom", "1e-400"}, "Zoom", ParamKind::Double, 0.0, 0, false},  // nearest double: 0
      {{"--rotation", "-44.999"}, "Rotation", ParamKind::Double, -44.999, 0, false},
      {{"--keystone=-0.15"}, "Keystone", ParamKind::Double, -0.15, 0, false},
      {{"--rotation", "12.5"}, "Rotation", ParamKind::Double, 12.5, 0, false},
      {{"--flip-horizontal", "none"}, "FlipHorizontal", ParamKind::Choice, 0, 0, false},
      {{"--flip-horizontal", "left"}, "FlipHorizontal", ParamKind::Choice, 0, 1, false},
      {{"--flip-vertical", "right"}, "FlipVertical", ParamKind::Choice, 0, 2, false},
      {{"--flip-vertical=both"}, "FlipVertical", ParamKind::Choice, 0, 3, false},
      {{"--flip-vertical", "3"}, "FlipVertical", ParamKind::Choice, 0, 3, false},
      {{"--auto-crop", "off"}, "AutoCrop", ParamKind::Boolean, 0, 0, false},
      {{"--auto-crop", "on"}, "AutoCrop", ParamKind::Boolean, 0, 0, true},
      {{"--auto-crop=true"}, "AutoCrop", ParamKind::Boolean, 0, 0, true},
      {{"--auto-crop", "0"}, "AutoCrop", ParamKind::Boolean, 0, 0, false},
      {{"--crop", "0.1"}, "Crop", ParamKind::Double, 0.1, 0, false},
      {{"--floating-window-left", "0.02"}, "FloatingWindowLeft", ParamKind::Double, 0.02, 0, false},
      {{"--floating-window-right", "0.03"}, "FloatingWindowRight", ParamKind::Double, 0.03, 0, false},
  };
  // The files are added after each option, which also shows that an option with a separate value
  // doesn't swallow the file name behind it.
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back(kLeft);
    args.push_back(kRight);
    const DriverOptions o = parsed(args);
    // Must stop the test on failure, since the next line reads the first element.
    ASSERT_EQ(o.settings.size(), 1u) << c.args[0];
    const ParamSetting& s = o.settings[0];
    EXPECT_EQ(s.name, c.name) << c.args[0];
    EXPECT_EQ(s.kind, c.kind) << c.args[0];
    // Compared exactly, not within a tolerance: the text has to become the nearest double. A
    // number such as 1e-320 must neither be flushed to 0 nor refused as too small.
    EXPECT_EQ(s.number, c.number) << c.args[0];
    EXPECT_EQ(s.option, c.option) << c.args[0];
    EXPECT_EQ(s.flag, c.flag) << c.args[0];
  }
}

// A repeated option isn't merged: both zooms are kept, 0.1 and then 0.2, and the crop follows as a
// third setting. The files are told apart by their own order, wherever they stand between the
// options.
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
  // The value may be joined with an equals sign; 8 is also the default, so this shows that it is
  // accepted and leaves float off.
  EXPECT_FALSE(parsed({"--depth=8", kLeft, kRight}).floatDepth);
  EXPECT_EQ(parsed({"--output-dir=x/y", kLeft, kRight}).outputDir, "x/y");

  // Auto Align still takes a depth and parameter settings, unlike the output folder and OpenCL,
  // which are refused with it.
  o = parsed({"--auto-align", "--flip-horizontal", "both", "--depth", "float", kLeft, kRight});
  EXPECT_EQ(o.mode, DriverMode::AutoAlign);
  EXPECT_TRUE(o.floatDepth);
  ASSERT_EQ(o.settings.size(), 1u);

  // Asking for help lifts the demand for two files, even after other options.
  EXPECT_EQ(parsed({"--zoom", "0.1", "--help"}).mode, DriverMode::Help);
  EXPECT_EQ(parsed({"-h"}).mode, DriverMode::Help);
}

// The option before the dashes is still read as one; behind them, names that look like options are
// taken as they stand.
TEST(DriverOptions, AfterTwoDashesEveryArgumentIsAFile) {
  const DriverOptions o = parsed({"--zoom", "0.1", "--", "-left.png", "--right.png"});
  EXPECT_EQ(o.left, "-left.png");
  EXPECT_EQ(o.right, "--right.png");
  EXPECT_EQ(o.settings.size(), 1u);
  // A single dash is no option either, so it counts as a file name.
  EXPECT_EQ(parsed({"-", kRight}).left, "-");
}

TEST(DriverOptions, RefusedCommandLinesSayWhy) {
  // Each reason is compared in full. A value is read before it is judged: the -1 after
  // --flip-vertical is taken as its value, not as an unknown option. Numbers must use up the whole
  // text, so 0.1x fails, and must be finite: 1e999 overflows and is refused, whereas 1e-400, too
  // small for a double, is accepted as 0 in the table further up.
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
       "--flip-horizontal takes none, left, right or both (or 0 to 3), not \"up\""},
      {{"--flip-vertical", "-1", kLeft, kRight},
       "--flip-vertical takes none, left, right or both (or 0 to 3), not \"-1\""},
      {{"--flip-vertical", "4", kLeft, kRight},
       "--flip-vertical takes none, left, right or both (or 0 to 3), not \"4\""},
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

// A value outside the effect's range is refused by the option's own name, as typed.
TEST(DriverOptions, ValuesOutsideTheEffectsRangesNameTheOption) {
  // The limits are compared without a margin, so -44.9991 is outside -44.999 and even -1e-320 is
  // below a lower end of 0. The message repeats the text as typed, not the number reformatted. An
  // empty reason marks a line that must be accepted.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--horizontal", "-0.6"}, "--horizontal takes values from -0.5 to 0.5, not -0.6"},
      {{"--vertical", "0.51"}, "--vertical takes values from -0.5 to 0.5, not 0.51"},
      {{"--vertical=-5e-1000"}, ""},  // rounds to -0, inside
      {{"--zoom=0.6"}, "--zoom takes values from -0.5 to 0.5, not 0.6"},
      {{"--keystone", "-0.2"}, "--keystone takes values from -0.15 to 0.15, not -0.2"},
      {{"--rotation", "45"}, "--rotation takes values from -44.999 to 44.999, not 45"},
      {{"--rotation", "-44.9991"}, "--rotation takes values from -44.999 to 44.999, not -44.9991"},
      {{"--crop", "-1e-320"}, "--crop takes values from 0 to 0.5, not -1e-320"},
      {{"--floating-window-left", "0.50001"}, "--floating-window-left takes values from 0 to 0.5, not 0.50001"},
      {{"--floating-window-right", "1"}, "--floating-window-right takes values from 0 to 0.5, not 1"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.first;
    args.insert(args.end(), {kLeft, kRight});
    // parsed does the checking itself, so its result can be dropped.
    if (c.second.empty())
      parsed(args);
    else
      EXPECT_EQ(refusal(args), c.second) << c.first[0];
  }
  // The ends of each range are inside it.
  for (const s3d::ParamOption& p : s3d::paramOptions()) {
    // Choices and switches take words as well as digits and have their own cases in the tables.
    if (p.kind != ParamKind::Double) continue;
    // std::to_string writes six decimals, for example -44.999000, which reads back as the same
    // double. An end that needed more decimals would be rounded and could land outside its range.
    // Negative ends also show that a value may begin with a dash.
    for (double end : {p.low, p.high})
      EXPECT_EQ(parsed({p.option, std::to_string(end), kLeft, kRight}).settings.size(), 1u);
  }
}

TEST(DriverOptions, TheHelpNamesEveryParameterOption) {
  const std::string usage = s3d::driverUsage("s3d-adjust", "/b/S.ofx.bundle");
  // Searching backwards from position 0 can only match at the very start, so this tests the
  // prefix.
  EXPECT_EQ(usage.rfind("Usage: s3d-adjust [options] LEFT.png RIGHT.png\n", 0), 0u);
  // The two spaces in front and the one behind keep a longer name from standing in for a shorter
  // one: --auto-crop doesn't count as --crop.
  for (const s3d::ParamOption& p : s3d::paramOptions())
    EXPECT_NE(usage.find(std::string("  ") + p.option + " "), std::string::npos) << p.option;
  // The path passed in has to appear as the default, so the help shows the bundle the caller would
  // use.
  EXPECT_NE(usage.find("(default: /b/S.ofx.bundle)"), std::string::npos);
}

// Every parameter option's line gives its range as the refusals say it, and no line
// names the effect's internal parameter names.
TEST(DriverOptions, TheHelpGivesEveryOptionsRangeTheSameWay) {
  const std::string usage = s3d::driverUsage("s3d-adjust", "/b/S.ofx.bundle");
  // Matched as one piece, so the order of the options, the column where the descriptions begin and
  // the blank line at the end are all fixed. A changed range or a new option needs this text
  // changed with it.
  const std::string block =
      "Effect parameters (0, none or on by default; the ranges are the effect's own):\n"
      "  --horizontal X             horizontal offset, from -0.5 to 0.5\n"
      "  --vertical X               vertical offset, from -0.5 to 0.5\n"
      "  --zoom X                   zoom, from -0.5 to 0.5\n"
      "  --keystone X               keystone, from -0.15 to 0.15\n"
      "  --rotation DEGREES         rotation, from -44.999 to 44.999\n"
      "  --flip-horizontal EYES     horizontal flip: none, left, right or both (or 0 to 3)\n"
      "  --flip-vertical EYES       vertical flip: none, left, right or both (or 0 to 3)\n"
      "  --auto-crop on|off         automatic crop: on or off\n"
      "  --crop X                   crop while --auto-crop is off, from 0 to 0.5\n"
      "  --floating-window-left X   left floating window, from 0 to 0.5\n"
      "  --floating-window-right X  right floating window, from 0 to 0.5\n"
      "\n";
  EXPECT_NE(usage.find(block), std::string::npos) << usage;
  // The search minds the case, so the word zoom in a description doesn't count as the parameter
  // name Zoom.
  for (const s3d::ParamOption& p : s3d::paramOptions()) EXPECT_EQ(usage.find(p.name), std::string::npos) << p.name;
}
