// The effect's process-wide OpenCL state in this process: the program and kernel made
// through the test host's OpenCL program suite (PoCL), when and how often, and their
// release.
#include "effect/opencl/opencl_state.h"

#include <gtest/gtest.h>

#include <string>

#include "effect/opencl/program_text.h"
#include "ofx-support/suites.h"
#include "platform/windows.h"
#include "tests/host/opencl_host.h"

namespace {

// clGetProgramInfo's reference count (the published value).
constexpr cl_program_info kProgramReferenceCount = 0x1160;

// The buffer is one byte longer than the reported length, and the final resize drops that byte
// again. Without it the string would be one character too long to equal the text recorded in a
// build.
std::string assembledText() {
  std::string text(Stereoscopic3DAdjust_OpenCL_GetSourceLength() + 1, '\0');
  Stereoscopic3DAdjust_OpenCL_GetSource(&text[0]);
  text.resize(Stereoscopic3DAdjust_OpenCL_GetSourceLength());
  return text;
}

class StereoAdjustOpenCLState : public testing::Test {
 protected:
  // The state under test outlives each test, so the binding is loaded and the suite offered afresh
  // here. A failed assertion stops the set-up before either happens, yet GoogleTest still runs
  // TearDown.
  void SetUp() override {
    ASSERT_TRUE(cl.ready()) << cl.error();
    Stereoscopic3DAdjust_OpenCL_Binding().Load();
    offerSuite(true);
  }
  // The order matters: the shutdown runs while the binding is still loaded. The suite pointer is
  // then cleared because it comes from this fixture's host, which is destroyed after TearDown, and
  // the allocation failure is switched off for the next test.
  void TearDown() override {
    Stereoscopic3DAdjust_OpenCL_Shutdown();
    Stereoscopic3DAdjust_OpenCL_Binding().Release();
    offerSuite(false);
    platform::failGlobalAllocAfter(-1);
  }

  // As the layer's load leaves it: the host's program suite, or none.
  void offerSuite(bool offered) { OFX::Private::openCLProgramSuite = offered ? cl.programSuite() : nullptr; }

  // The count starts at 0, so a query that fails cannot pass for the single reference the tests
  // expect.
  cl_uint referenceCount(cl_program program) {
    cl_uint count = 0;
    EXPECT_EQ(cl.binding().clGetProgramInfo(program, kProgramReferenceCount, sizeof count, &count, nullptr),
              CL_SUCCESS);
    return count;
  }

  std::string kernelName() {
    // The array is zeroed and the query is offered 63 of its 64 bytes, so the name always ends in
    // a null.
    char name[64] = {};
    EXPECT_EQ(cl.binding().clGetKernelInfo(Stereoscopic3DAdjust_OpenCL_Kernel(), CL_KERNEL_FUNCTION_NAME,
                                           sizeof name - 1, name, nullptr),
              CL_SUCCESS);
    return name;
  }

  // The host must be declared before the reference below, which is initialised from it.
  ofxtest::TestHost host;
  ofxtest::OpenCLHost& cl = host.extension<ofxtest::OpenCLHost>();
};

TEST_F(StereoAdjustOpenCLState, OneBuildMakesTheProgramAndKernelWhichLastUntilTheShutdown) {
  Stereoscopic3DAdjust_OpenCL_Initialize(1);
  ASSERT_EQ(cl.builds().size(), 1u) << cl.lastBuildLog();
  // A copy keeps this build's program handle at hand for the checks made after the shutdown.
  const ofxtest::OpenCLBuild build = cl.builds()[0];
  EXPECT_EQ(build.flag, 1);
  EXPECT_EQ(build.status, kOfxStatOK);
  EXPECT_EQ(build.text, assembledText());
  EXPECT_EQ(Stereoscopic3DAdjust_OpenCL_Program(), build.program);
  ASSERT_NE(Stereoscopic3DAdjust_OpenCL_Kernel(), nullptr);
  EXPECT_EQ(kernelName(), kStereoscopic3DAdjustKernelName);
  const cl_kernel kernel = Stereoscopic3DAdjust_OpenCL_Kernel();

  // Later loads and instances find both made.
  Stereoscopic3DAdjust_OpenCL_Initialize(1);
  // A different flag does not cause a rebuild: the count stays at 1 and both handles are
  // unchanged.
  Stereoscopic3DAdjust_OpenCL_Initialize(0);
  EXPECT_EQ(cl.builds().size(), 1u);
  EXPECT_EQ(Stereoscopic3DAdjust_OpenCL_Program(), build.program);
  EXPECT_EQ(Stereoscopic3DAdjust_OpenCL_Kernel(), kernel);

  // The shutdown releases the kernel and the program: with a reference of our own the
  // program outlives them, and ours is then the only one.
  ASSERT_EQ(cl.binding().clRetainProgram(build.program), CL_SUCCESS);
  Stereoscopic3DAdjust_OpenCL_Shutdown();
  EXPECT_EQ(Stereoscopic3DAdjust_OpenCL_Program(), nullptr);
  EXPECT_EQ(Stereoscopic3DAdjust_OpenCL_Kernel(), nullptr);
  EXPECT_EQ(referenceCount(build.program), 1u);
  // This drops the last reference, so the handle must not be used afterwards.
  cl.binding().clReleaseProgram(build.program);

  // Made again by the next call, with its flag.
  Stereoscopic3DAdjust_OpenCL_Initialize(0);
  // The host's list keeps the builds from before the shutdown, so the new one is at index 1.
  ASSERT_EQ(cl.builds().size(), 2u);
  EXPECT_EQ(cl.builds()[1].flag, 0);
  EXPECT_NE(Stereoscopic3DAdjust_OpenCL_Kernel(), nullptr);
}

TEST_F(StereoAdjustOpenCLState, WithoutTheProgramSuiteNothingIsMade) {
  offerSuite(false);
  Stereoscopic3DAdjust_OpenCL_Initialize(1);
  Stereoscopic3DAdjust_OpenCL_Initialize(0);
  EXPECT_TRUE(cl.builds().empty());
  EXPECT_EQ(Stereoscopic3DAdjust_OpenCL_Program(), nullptr);
  EXPECT_EQ(Stereoscopic3DAdjust_OpenCL_Kernel(), nullptr);
  Stereoscopic3DAdjust_OpenCL_Shutdown();  // nothing to release
}

TEST_F(StereoAdjustOpenCLState, AFailedBuildMakesNothingAndTheNextCallBuildsAgain) {
  // Calls are counted from 1, so only the first build fails. It is still recorded, which is why
  // one build is expected beside a null program, and the retry is the second entry.
  cl.failBuildCall(1, kOfxStatErrMemory);
  Stereoscopic3DAdjust_OpenCL_Initialize(1);
  ASSERT_EQ(cl.builds().size(), 1u);
  EXPECT_EQ(Stereoscopic3DAdjust_OpenCL_Program(), nullptr);
  EXPECT_EQ(Stereoscopic3DAdjust_OpenCL_Kernel(), nullptr);

  Stereoscopic3DAdjust_OpenCL_Initialize(0);
  ASSERT_EQ(cl.builds().size(), 2u);
  EXPECT_EQ(cl.builds()[1].flag, 0);
  EXPECT_EQ(cl.builds()[1].status, kOfxStatOK);
  EXPECT_EQ(Stereoscopic3DAdjust_OpenCL_Program(), cl.builds()[1].program);
  EXPECT_NE(Stereoscopic3DAdjust_OpenCL_Kernel(), nullptr);
}

TEST_F(StereoAdjustOpenCLState, WithoutMemoryForTheTextNothingIsBuiltUntilThereIs) {
  // With 0 the very next allocation fails; -1 ends the failure before the second attempt. The
  // empty build list shows that the first attempt gave up before reaching the host's suite.
  platform::failGlobalAllocAfter(0);
  Stereoscopic3DAdjust_OpenCL_Initialize(1);
  platform::failGlobalAllocAfter(-1);
  EXPECT_TRUE(cl.builds().empty());
  EXPECT_EQ(Stereoscopic3DAdjust_OpenCL_Program(), nullptr);

  Stereoscopic3DAdjust_OpenCL_Initialize(0);
  ASSERT_EQ(cl.builds().size(), 1u);
  EXPECT_NE(Stereoscopic3DAdjust_OpenCL_Kernel(), nullptr);
}

TEST_F(StereoAdjustOpenCLState, AKernelThatCannotBeCreatedLeavesTheProgramToTheShutdown) {
  // This has to be a reference, since clearing the entry in a copy would leave kernel creation
  // working.
  COpenCLBinding& b = Stereoscopic3DAdjust_OpenCL_Binding();
  b.clCreateKernel = nullptr;
  Stereoscopic3DAdjust_OpenCL_Initialize(1);
  ASSERT_EQ(cl.builds().size(), 1u);
  const cl_program program = cl.builds()[0].program;
  EXPECT_EQ(Stereoscopic3DAdjust_OpenCL_Program(), program);
  EXPECT_EQ(Stereoscopic3DAdjust_OpenCL_Kernel(), nullptr);

  // The program exists, so no build is tried again.
  Stereoscopic3DAdjust_OpenCL_Initialize(0);
  EXPECT_EQ(cl.builds().size(), 1u);

  ASSERT_EQ(cl.binding().clRetainProgram(program), CL_SUCCESS);
  // The shutdown must release the program even though there is no kernel beside it.
  Stereoscopic3DAdjust_OpenCL_Shutdown();
  EXPECT_EQ(Stereoscopic3DAdjust_OpenCL_Program(), nullptr);
  EXPECT_EQ(referenceCount(program), 1u);
  cl.binding().clReleaseProgram(program);
}

}  // namespace
