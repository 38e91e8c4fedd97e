// The built program s3d-adjust: its exit statuses and what it says on each way out that
// does not need the effect's bundle.
#include <gtest/gtest.h>

#include <string>

#include "tests/host/command_output.h"

namespace {
// Runs the program with arguments that the test itself writes (no blanks or quotes);
// its output is standard output and standard error together.
ofxtest::CommandOutcome run(const std::string& arguments) {
  return ofxtest::runCommand(std::string("'") + S3D_DRIVER_PROGRAM + "' " + arguments + " 2>&1");
}

const std::string kPair = std::string(QV_TEST_DATA_DIR) + "/aloe-left.png " + QV_TEST_DATA_DIR + "/aloe-right.png";
}  // namespace

TEST(DriverProgram, HelpSucceedsAndABadCommandLineExitsWith2) {
  ofxtest::CommandOutcome help = run("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.output.rfind("Usage: s3d-adjust [options] LEFT.png RIGHT.png\n", 0), 0u) << help.output;

  ofxtest::CommandOutcome bad = run("--zoom 0.1 " + std::string(QV_TEST_DATA_DIR) + "/aloe-left.png");
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.output,
            "s3d-adjust: give two PNG files, the left and the right view (1 given)\n"
            "Try 's3d-adjust --help'.\n");
}

TEST(DriverProgram, AValueOutsideItsRangeIsAUsageErrorNamingTheOption) {
  ofxtest::CommandOutcome range = run("--vertical 0.7 " + kPair);
  EXPECT_EQ(range.status, 2);
  EXPECT_EQ(range.output,
            "s3d-adjust: --vertical takes values from -0.5 to 0.5, not 0.7\n"
            "Try 's3d-adjust --help'.\n");
}

TEST(DriverProgram, UnreadableViewsAndABundleWithoutTheEffectExitWith1) {
  ofxtest::CommandOutcome missing = run("/nowhere/left.png /nowhere/right.png");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.output, "cannot open /nowhere/left.png: No such file or directory\n");

  ofxtest::CommandOutcome wrong = run("--bundle '" + std::string(S3D_TEST_PLUGIN_BUNDLE) + "' " + kPair);
  EXPECT_EQ(wrong.status, 1);
  EXPECT_EQ(wrong.output, std::string(S3D_TEST_PLUGIN_BINARY) +
                              " offers no image effect com.quonmark:Vantrel.Stereoscopic3DAdjust (it offers "
                              "net.ofxtest:LayerProbe)\n");
}
