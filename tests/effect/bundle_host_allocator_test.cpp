// The bundle in a host process whose operator new and operator delete put a header in
// front of every block (tests/effect/prefixed_allocator_host): the module's allocation
// operators and the host's never see each other's blocks, from the load to Auto Align.
#include <gtest/gtest.h>

#include <string>

#include "tests/host/command_output.h"

TEST(BundleInAHostWithItsOwnAllocator, LoadsDescribesRendersAndAlignsWithoutCrossingAllocators) {
  const ofxtest::CommandOutcome program = ofxtest::runCommand(QV_PREFIXED_ALLOCATOR_HOST " 2>&1");
  EXPECT_EQ(program.status, 0);
  EXPECT_EQ(program.output,
            "dlopen: ok\n"
            "OpenCL runtime: ok\n"
            "load: ok\n"
            "describe: ok\n"
            "describe in context: ok\n"
            "OpenCL program built: ok\n"
            "create instance: ok\n"
            "CPU render, 8-bit: ok\n"
            "CPU render, float: ok\n"
            "OpenCL render, 8-bit: ok\n"
            "OpenCL render, float: ok\n"
            "Auto Align: ok\n"
            "unload: ok\n");
}

// The mechanism behind it: the C++ runtime is inside the binary, so nothing of the
// shared one (whose out-of-line code allocates with the process's operator new) is
// bound to the module's calls.
TEST(BundleInAHostWithItsOwnAllocator, TheBinaryTakesNothingFromTheSharedCppRuntime) {
  const std::string imports = ofxtest::runCommand(std::string("nm -D --undefined-only ") + QV_EFFECT_BUNDLE).output;
  ASSERT_NE(imports.find("calloc"), std::string::npos) << imports;
  for (const char* version : {"@GLIBCXX_", "@CXXABI_"}) EXPECT_EQ(imports.find(version), std::string::npos) << imports;
}
