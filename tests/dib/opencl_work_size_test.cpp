// The choice of local work sizes over recording entry points: the worked example and
// its cache, a compiled work-group size, the limits that the choice never passes, and
// what is left to the runtime when nothing is known.
#include "dib/opencl_work_size.h"

#include <gtest/gtest.h>

#include "tests/dib/opencl_recorder.h"

namespace {

using ocltest::Recorder;

const cl_command_queue kQueue = reinterpret_cast<cl_command_queue>(0x2000);
const cl_kernel kKernel = reinterpret_cast<cl_kernel>(0x1000);

struct Choice {
  size_t global[3];
  size_t local[3];
};

Choice choose(Recorder& r, QVOCLWORKSIZE& cache, UINT32 dims, size_t g0, size_t g1, size_t g2 = 1) {
  Choice c = {{g0, g1, g2}, {99, 99, 99}};
  QvOCLChooseWorkSize(&r.binding, kQueue, kKernel, &cache, dims, c.global, c.local);
  return c;
}

TEST(OpenCLWorkSize, TheWorkedExampleAndItsCache) {
  // Maximum 256, item sizes (1024, 1024, 64), kernel limit 256, preferred multiple 32.
  Recorder r;
  QVOCLWORKSIZE cache = {};
  Choice c = choose(r, cache, 2, 1000, 700);
  EXPECT_EQ(c.local[0], 16u);
  EXPECT_EQ(c.local[1], 16u);
  EXPECT_EQ(c.global[0], 1008u);
  EXPECT_EQ(c.global[1], 704u);
  EXPECT_EQ(cache.dimensions, 2u);
  EXPECT_EQ(cache.local[0], 16u);
  EXPECT_EQ(cache.local[1], 16u);
  EXPECT_EQ(cache.local[2], 0u);
  // The device's limits are kept in the binding.
  EXPECT_EQ(r.binding.deviceMaxWorkGroupSize, 256u);
  EXPECT_EQ(r.binding.deviceMaxWorkItemSizes[0], 1024u);
  EXPECT_EQ(r.binding.deviceMaxWorkItemSizes[1], 1024u);
  EXPECT_EQ(r.binding.deviceMaxWorkItemSizes[2], 64u);
  EXPECT_EQ(r.limitQueries, 6);  // the queue, three of the kernel, two of the device

  // The second call with the same kernel asks nothing.
  r.limitQueries = 0;
  r.calls = 0;
  c = choose(r, cache, 2, 33, 17);
  EXPECT_EQ(r.calls, 0);
  EXPECT_EQ(c.local[0], 16u);
  EXPECT_EQ(c.local[1], 16u);
  EXPECT_EQ(c.global[0], 48u);
  EXPECT_EQ(c.global[1], 32u);

  // Another kernel asks about itself but not about the device again.
  QVOCLWORKSIZE other = {};
  r.limitQueries = 0;
  choose(r, other, 2, 64, 64);
  EXPECT_EQ(r.limitQueries, 4);
}

TEST(OpenCLWorkSize, SizesByTheLimits) {
  struct Row {
    const char* what;
    size_t maxGroup, items0, items1, kernelGroup, multiple;
    UINT32 dims;
    size_t local0, local1;
  } rows[] = {
      {"the kernel's limit below the device's", 1024, 1024, 1024, 64, 0, 2, 8, 8},
      {"no kernel limit: the device's", 1024, 1024, 1024, 0, 0, 2, 32, 32},
      {"a first item size of 4", 1024, 4, 1024, 0, 0, 2, 4, 4},
      // Halving stops at 16 x 8; the raise toward a multiple of 32 would give 16 x 64,
      // past the second item size.
      {"the raise stays within the second item size", 1024, 1024, 8, 1024, 32, 2, 16, 8},
      {"the raise to a multiple", 96, 1024, 1024, 96, 32, 2, 8, 12},
      {"one dimension, a multiple already", 1024, 512, 1024, 1024, 32, 1, 512, 0},
      // Rounded up, 200 would become 256, past the item size: 192 instead.
      {"one dimension within the item size", 1024, 200, 1024, 1024, 64, 1, 192, 0},
      // 100 rounded up to 128 passes both limits: 96 instead.
      {"one dimension within the limit", 100, 1024, 1024, 1024, 32, 1, 96, 0},
      {"one dimension smaller than the multiple", 20, 1024, 1024, 1024, 32, 1, 20, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Recorder r;
    r.maxGroup = row.maxGroup;
    r.maxItems[0] = row.items0;
    r.maxItems[1] = row.items1;
    r.kernelGroup = row.kernelGroup;
    r.preferredMultiple = row.multiple;
    QVOCLWORKSIZE cache = {};
    const Choice c = choose(r, cache, row.dims, 1000, 1000);
    EXPECT_EQ(c.local[0], row.local0);
    if (row.dims == 2) {
      EXPECT_EQ(c.local[1], row.local1);
      EXPECT_LE(c.local[0] * c.local[1], std::min(row.maxGroup, row.kernelGroup ? row.kernelGroup : row.maxGroup));
      EXPECT_LE(c.local[1], row.items1);
      EXPECT_EQ(c.global[1] % c.local[1], 0u);
    }
    EXPECT_LE(c.local[0], row.items0);
    EXPECT_EQ(c.global[0] % c.local[0], 0u);
    EXPECT_GE(c.global[0], 1000u);
  }
}

TEST(OpenCLWorkSize, ACompiledWorkGroupSizeIsUsedAsItIs) {
  Recorder r;
  r.compileSizes[0] = 8;
  r.compileSizes[1] = 4;
  r.compileSizes[2] = 1;
  QVOCLWORKSIZE cache = {};
  const Choice c = choose(r, cache, 2, 1001, 701);
  EXPECT_EQ(c.local[0], 8u);
  EXPECT_EQ(c.local[1], 4u);
  EXPECT_EQ(c.global[0], 1008u);
  EXPECT_EQ(c.global[1], 704u);
}

TEST(OpenCLWorkSize, WithoutTheDeviceOrInThreeDimensionsTheRuntimeChooses) {
  {
    SCOPED_TRACE("the queue does not name its device");
    Recorder r;
    r.queueStatus = CL_INVALID_VALUE;
    QVOCLWORKSIZE cache = {};
    const Choice c = choose(r, cache, 2, 1000, 700);
    EXPECT_EQ(c.local[0], 0u);
    EXPECT_EQ(c.local[1], 0u);
    EXPECT_EQ(c.global[0], 1000u);  // left alone
    EXPECT_EQ(c.global[1], 700u);
    EXPECT_EQ(r.limitQueries, 1);
    EXPECT_EQ(cache.dimensions, 2u);  // the answer is kept as well
  }
  {
    SCOPED_TRACE("three dimensions");
    Recorder r;
    QVOCLWORKSIZE cache = {};
    const Choice c = choose(r, cache, 3, 10, 20, 30);
    EXPECT_EQ(c.local[0], 0u);
    EXPECT_EQ(c.local[1], 0u);
    EXPECT_EQ(c.local[2], 0u);
    EXPECT_EQ(c.global[0], 10u);
    EXPECT_EQ(c.global[2], 30u);
    EXPECT_EQ(cache.dimensions, 3u);
  }
  {
    SCOPED_TRACE("a cache of another number of dimensions is chosen again");
    Recorder r;
    QVOCLWORKSIZE cache = {1, {64, 0, 0}};
    const Choice c = choose(r, cache, 2, 100, 100);
    EXPECT_EQ(c.local[0], 16u);
    EXPECT_EQ(cache.dimensions, 2u);
  }
}

}  // namespace
