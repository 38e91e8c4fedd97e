// The CPU probe on this machine's processor. This program runs on its own because the
// probe leaves flush-to-zero and denormals-are-zero set in the thread that ran it.
#include <cpuid.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <xmmintrin.h>

#include <cstring>
#include <string>
#include <thread>

#include "kernel/cpu.h"
#include "kernel/cpu_probe.h"
#include "platform/hresult.h"

namespace {
constexpr DWORD kMxcsrFlushBits = 0x8040;

struct Leaf1 {
  unsigned ecx, edx;
};
Leaf1 leaf1() {
  unsigned a, b, c, d;
  __cpuid(1, a, b, c, d);
  return {c, d};
}

// Each test leaves the allow mask as it found it (all bits).
struct CpuMask : ::testing::Test {
  void TearDown() override { QvAllowCPUSupport(0xFFFFFFFFu); }
};
}  // namespace

// First in this file: run alone or in file order, it makes the process's first query.
TEST(CpuProbeOnThisMachine, FirstQueryProbesOnceInItsThreadOnly) {
  ASSERT_EQ(QvCPU_ProbeCount(), 0);
  const unsigned mainBefore = _mm_getcsr();
  DWORD first = 0, second = 0;
  unsigned probingThreadCsr = 0;
  std::thread([&] {
    first = QvGetCPUSupport(0);
    second = QvGetCPUSupport(0);
    probingThreadCsr = _mm_getcsr();
  }).join();
  EXPECT_EQ(QvCPU_ProbeCount(), 1);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first & QVCPU_CLASSMASK, 3u);  // every x86-64 processor reports CMOV and FPU
  // Flush-to-zero went on in the probing thread, and only there.
  EXPECT_EQ(probingThreadCsr & kMxcsrFlushBits, kMxcsrFlushBits);
  EXPECT_NE(first & QVCPU_FLUSHTOZERO, 0u);
  EXPECT_EQ(_mm_getcsr(), mainBefore);
  QvGetCPUSupport(0x40);
  EXPECT_EQ(_mm_getcsr(), mainBefore);  // later queries never touch the floating-point control
  EXPECT_EQ(QvCPU_ProbeCount(), 1);
}

TEST(CpuProbeOnThisMachine, MasksAgreeWithTheProcessor) {
  Leaf1 l = leaf1();
  struct Bit {
    bool reported;
    DWORD feature;
  } bits[] = {
      {(l.edx >> 4 & 1) != 0, QVCPU_TSC},    {(l.edx >> 15 & 1) != 0, QVCPU_CMOV},
      {(l.edx >> 25 & 1) != 0, QVCPU_SSE},   {(l.edx >> 26 & 1) != 0, QVCPU_SSE2},
      {(l.ecx >> 0 & 1) != 0, QVCPU_SSE3},   {(l.ecx >> 9 & 1) != 0, QVCPU_SSSE3},
      {(l.ecx >> 19 & 1) != 0, QVCPU_SSE41}, {(l.ecx >> 20 & 1) != 0, QVCPU_SSE42},
  };
  DWORD usable = QvGetCPUSupport(0);
  for (const Bit& b : bits) EXPECT_EQ((usable & b.feature) != 0, b.reported) << std::hex << b.feature;
  EXPECT_EQ(usable & (QVCPU_MMX | QVCPU_AVX), 0u);  // MMX and AVX are never usable
  EXPECT_EQ(QvGetCPUProcessorSupport(QVCPU_MMX) != 0, (l.edx >> 23 & 1) != 0);
  EXPECT_EQ(QvGetCPUProcessorSupport(QVCPU_AVX) != 0, (l.ecx >> 28 & 1) != 0);
  EXPECT_EQ(QvGetOSSupport(0) & QVCPU_CLASSMASK, 0u);
  EXPECT_EQ(QvGetOSSupport(QVCPU_SSE2), QVCPU_SSE2);
  EXPECT_EQ(QvGetProcessorCount(), (DWORD)sysconf(_SC_NPROCESSORS_ONLN));
  EXPECT_EQ(QvGetCPUSupport(QVCPU_SSE2), QVCPU_SSE2);
}

// The row kernels' query runs no probe and agrees with the compiler's own test, which
// checks the system's register saving too; the allow mask takes features out.
TEST_F(CpuMask, KernelSupportAgreesWithTheProcessorAndTheSystem) {
  const unsigned csrBefore = _mm_getcsr();
  const int probes = QvCPU_ProbeCount();
  EXPECT_EQ(QvGetCPUKernelSupport(QVCPU_AVX) != 0, __builtin_cpu_supports("avx") != 0);
  EXPECT_EQ(QvGetCPUKernelSupport(QVCPU_SSE2), QVCPU_SSE2);
  EXPECT_EQ(QvGetCPUKernelSupport(QVCPU_MMX | QVCPU_CMOV | QVCPU_CLASSMASK), 0u);
  EXPECT_EQ(QvCPU_ProbeCount(), probes);
  EXPECT_EQ(_mm_getcsr(), csrBefore);
  // AVX2 follows the AVX allow bit.
  EXPECT_EQ(QvGetCPUKernelSupport(QVCPU_KERNEL_AVX2) != 0, __builtin_cpu_supports("avx2") != 0);
  QvDisallowCPUSupport(QVCPU_AVX | QVCPU_SSE2);
  EXPECT_EQ(QvGetCPUKernelSupport(0) & (QVCPU_AVX | QVCPU_SSE2 | QVCPU_KERNEL_AVX2), 0u);
  QvAllowCPUSupport(QVCPU_KERNEL_AVX2);
  EXPECT_EQ(QvGetCPUKernelSupport(QVCPU_KERNEL_AVX2), 0u);
  QvAllowCPUSupport(QVCPU_SSE2);
  EXPECT_EQ(QvGetCPUKernelSupport(0) & (QVCPU_AVX | QVCPU_SSE2), QVCPU_SSE2);
}

TEST(CpuProbeOnThisMachine, VendorText) {
  unsigned a, b, c, d;
  __cpuid(0, a, b, c, d);
  char expected[13] = {};
  std::memcpy(expected, &b, 4);
  std::memcpy(expected + 4, &d, 4);
  std::memcpy(expected + 8, &c, 4);
  WCHAR text[13];
  ASSERT_EQ(QvGetCPUVendorText(text, 13), S_OK);
  std::string got;
  for (const WCHAR* p = text; *p; ++p) got.push_back((char)*p);
  EXPECT_EQ(got, expected);
  WCHAR brand[49];
  EXPECT_EQ(QvGetCPUBrandText(brand, 49), S_OK);
  EXPECT_NE(brand[0], 0);
}

TEST_F(CpuMask, DisallowAndAllowSse2) {
  QvDisallowCPUSupport(QVCPU_SSE2);
  EXPECT_EQ(QvGetCPUSupport(QVCPU_SSE2), 0u);
  EXPECT_EQ(QvGetCPUSupport(0) & QVCPU_SSE2, 0u);
  EXPECT_EQ(QvGetOSSupport(QVCPU_SSE2), QVCPU_SSE2);  // the system mask ignores the allow mask
  QvAllowCPUSupport(QVCPU_SSE2);
  EXPECT_EQ(QvGetCPUSupport(QVCPU_SSE2), QVCPU_SSE2);
}

TEST_F(CpuMask, OnlyAllowNamesExactlyTheExtensions) {
  DWORD before = QvGetCPUSupport(0);
  EXPECT_FALSE(QvOnlyAllowCPUSupport(0x1000));  // CMOV is not an extension: nothing changes
  EXPECT_EQ(QvGetCPUSupport(0), before);
  EXPECT_TRUE(QvOnlyAllowCPUSupport(QVCPU_SSE | QVCPU_SSE2));
  // Among MMX..AVX exactly SSE and SSE2 pass; every other allow bit is kept.
  EXPECT_EQ(QvGetCPUSupport(0), before & (~QVCPU_EXTENSIONS | QVCPU_SSE | QVCPU_SSE2));
}

// Last two: they change state that no allow call restores.
TEST_F(CpuMask, ClassBySupportFromTheAllowMask) {
  EXPECT_TRUE(QvSetCPUClassBySupport());
  EXPECT_EQ(QvGetCPUSupport(QVCPU_SSE2), QVCPU_SSE2 | 6);
  EXPECT_EQ(QvGetCPUSupport(0) & QVCPU_CLASSMASK, 6u);  // the probe's class 3 no longer passes
  QvDisallowCPUSupport(QVCPU_SSE2);
  EXPECT_EQ(QvGetCPUSupport(QVCPU_SSE2), 6u);  // the class is ORed into every answer
  QvSetCPUClassBySupport();
  EXPECT_EQ(QvGetCPUSupport(0) & QVCPU_CLASSMASK, 5u);
}

TEST_F(CpuMask, StartUpFixesTheAllowMaskIntoTheProbe) {
  QvDisallowCPUSupport(QVCPU_SSE2);
  QvCPU_FixAllowMask();
  QvAllowCPUSupport(QVCPU_SSE2);
  EXPECT_EQ(QvGetCPUSupport(QVCPU_SSE2) & QVCPU_SSE2, 0u);
}
