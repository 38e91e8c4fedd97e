// The probe's algorithm on given CPUID words (no real processor state is touched).
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>

#include "kernel/cpu.h"
#include "kernel/cpu_probe.h"
#include "platform/hresult.h"

namespace {
// Runs the probe, the kernel feature query and the vendor and brand text functions on made-up
// CPUID words, and compares their masks, texts and call counts with expected values. A test fills
// the leaves of a FakeCpu, then passes what source() returns to the function under test. The
// callbacks in that source find the FakeCpu through the context pointer, read its settings and
// count their calls, so a test can also check which steps were skipped. The source points at its
// FakeCpu, which must outlive it; leaves changed later show in the next call.
struct FakeCpu {
  std::map<DWORD, std::array<DWORD, 4>> leaves;  // EAX, EBX, ECX, EDX
  bool acceptsFlushToZero = true;
  DWORD xcr0 = 0;
  int trials = 0, cpuidCalls = 0, xcr0Calls = 0;

  QVCPUPROBESOURCE source(DWORD type) {
    QVCPUPROBESOURCE s = {};
    s.processorType = type;
    s.processorCount = 6;
    s.context = this;
    s.cpuid = [](void* c, DWORD leaf, DWORD regs[4]) {
      auto* self = static_cast<FakeCpu*>(c);
      ++self->cpuidCalls;
      auto it = self->leaves.find(leaf);
      // A leaf that no test filled reads as four zeros, so leaf 0 left out means a highest leaf of
      // 0.
      for (int i = 0; i < 4; ++i) regs[i] = it == self->leaves.end() ? 0 : it->second[i];
    };
    s.setFlushToZero = [](void* c) {
      auto* self = static_cast<FakeCpu*>(c);
      ++self->trials;
      return self->acceptsFlushToZero;
    };
    s.xcr0 = [](void* c) {
      auto* self = static_cast<FakeCpu*>(c);
      ++self->xcr0Calls;
      return self->xcr0;
    };
    return s;
  }
};

// These are bit positions in leaf 1's EDX, and the next line's are in its ECX; they are not the
// result masks. SSE2, for example, is bit 26 here but 0x40 in a result. FPU and SSE3 are both bit
// 0, so a constant means something only with its own register.
constexpr DWORD FPU = 1u << 0, TSC = 1u << 4, CMOV = 1u << 15, MMX = 1u << 23, SSE = 1u << 25, SSE2 = 1u << 26;
constexpr DWORD SSE3 = 1u << 0, SSSE3 = 1u << 9, SSE41 = 1u << 19, SSE42 = 1u << 20, AVX = 1u << 28;
constexpr DWORD kAllEdx = FPU | TSC | CMOV | MMX | SSE | SSE2, kAllEcx = SSE3 | SSSE3 | SSE41 | SSE42 | AVX;
constexpr DWORD kLaterSystem = 0x80 | 0x100 | 0x200 | 0x400;  // granted whenever SSE is
}  // namespace

TEST(CpuProbe, FeatureWordsToMasks) {
  // The low bits of usable hold the class: 486 gives 1, 586 gives 2, and CMOV together with FPU
  // gives 3. The processor and system masks carry no class. Refusing flush-to-zero takes only
  // 0x20000 out of usable, while processor keeps it. Without SSE the system mask loses the whole
  // SSE family, so SSE2 and SSE3 are then reported by the processor but not usable.
  struct Case {
    const char* name;
    DWORD type, highestLeaf, edx, ecx;
    bool acceptsFlushToZero;
    DWORD usable, processor, system;
    int trials;
  } cases[] = {
      {"486: class 1, no CPUID", 486, 1, kAllEdx, kAllEcx, true, 1, 0, 0, 0},
      {"Pentium without leaf 1", 586, 0, kAllEdx, kAllEcx, true, 2, 0, 0, 0},
      {"unknown type", 0, 1, kAllEdx, kAllEcx, true, 0, 0, 0, 0},
      {"x86-64 with everything", 8664, 1, kAllEdx, kAllEcx, true,
       0x4000 | 0x1000 | 0x2000 | 0x20 | 0x20000 | 0x40 | kLaterSystem | 3,
       0x4000 | 0x1000 | 0x2000 | 0x10 | 0x20 | 0x20000 | 0x40 | kLaterSystem | 0x800,
       0x10 | 0x20 | 0x40 | kLaterSystem, 1},
      {"flush-to-zero refused", 8664, 1, kAllEdx, kAllEcx, false,
       0x4000 | 0x1000 | 0x2000 | 0x20 | 0x40 | kLaterSystem | 3,
       0x4000 | 0x1000 | 0x2000 | 0x10 | 0x20 | 0x20000 | 0x40 | kLaterSystem | 0x800,
       0x10 | 0x20 | 0x40 | kLaterSystem, 1},
      {"Pentium: CMOV and FPU make class 3", 586, 1, CMOV | FPU, 0, true, 0x1000 | 0x2000 | 3, 0x1000 | 0x2000, 0, 0},
      {"CMOV without FPU keeps the class", 586, 1, CMOV, 0, true, 0x1000 | 2, 0x1000, 0, 0},
      {"FPU without CMOV is not recorded", 8664, 1, FPU | TSC, 0, true, 0x4000, 0x4000, 0, 0},
      {"MMX only: never usable", 8664, 1, MMX, 0, true, 0, 0x10, 0x10, 0},
      {"SSE2 and SSE3 without SSE", 8664, 1, SSE2, SSE3, true, 0, 0x40 | 0x80, 0, 0},
      {"SSE without the later extensions", 8664, 1, SSE, 0, true, 0x20 | 0x20000, 0x20 | 0x20000, 0x20 | kLaterSystem,
       1},
  };
  for (const Case& c : cases) {
    FakeCpu cpu;
    cpu.leaves[0] = {c.highestLeaf, 0, 0, 0};
    // Leaf 1 is filled even where the highest leaf is 0, so the "Pentium without leaf 1" row fails
    // if the probe reads it without checking leaf 0 first.
    cpu.leaves[1] = {0, 0, c.ecx, c.edx};
    cpu.acceptsFlushToZero = c.acceptsFlushToZero;
    QVCPUPROBERESULT r = QvCPU_RunProbe(cpu.source(c.type));
    EXPECT_EQ(r.usable, c.usable) << c.name;
    EXPECT_EQ(r.processor, c.processor) << c.name;
    EXPECT_EQ(r.system, c.system) << c.name;
    EXPECT_EQ(r.processorCount, 6u) << c.name;
    EXPECT_EQ(cpu.trials, c.trials) << c.name;
    // For other types the answer must come from the type alone, as a 486 may lack the CPUID
    // instruction.
    if (c.type != 586 && c.type != 8664) {
      EXPECT_EQ(cpu.cpuidCalls, 0) << c.name;
    }
  }
}

TEST(CpuProbe, KernelFeaturesAnswerAvxOnlyWhereTheSystemSavesItsRegisters) {
  constexpr DWORD OSXSAVE = 1u << 27, kXmm = 1u << 1, kYmm = 1u << 2;
  constexpr DWORD kSseFamily = 0x20 | 0x40 | kLaterSystem;
  // XCR0 may be read only when OSXSAVE is set, since the instruction for it faults otherwise;
  // xcr0Calls checks this. With OSXSAVE set it is read even if AVX is missing. AVX (0x800) needs
  // both the kXmm and kYmm bits, and losing it leaves the SSE family in place.
  struct Case {
    const char* name;
    DWORD type, edx, ecx, xcr0;
    bool hasXcr0;
    DWORD features;
    int xcr0Calls;
  } cases[] = {
      {"AVX with both register states saved", 8664, kAllEdx, kAllEcx | OSXSAVE, kXmm | kYmm, true, kSseFamily | 0x800,
       1},
      {"AVX without OSXSAVE: XCR0 is not read", 8664, kAllEdx, kAllEcx, kXmm | kYmm, true, kSseFamily, 0},
      {"AVX registers not saved", 8664, kAllEdx, kAllEcx | OSXSAVE, kXmm, true, kSseFamily, 1},
      {"SSE registers not saved", 8664, kAllEdx, kAllEcx | OSXSAVE, kYmm, true, kSseFamily, 1},
      {"no XCR0 reader", 8664, kAllEdx, kAllEcx | OSXSAVE, 0, false, kSseFamily, 0},
      {"saved states without AVX", 8664, kAllEdx, (kAllEcx & ~AVX) | OSXSAVE, kXmm | kYmm, true, kSseFamily, 1},
      {"MMX, CMOV, FPU and the counter are not kernel features", 8664, FPU | TSC | CMOV | MMX, 0, 0, true, 0, 0},
      {"SSE2 alone", 8664, SSE2, 0, 0, true, 0x40, 0},
      {"no CPUID", 486, kAllEdx, kAllEcx | OSXSAVE, kXmm | kYmm, true, 0, 0},
  };
  for (const Case& c : cases) {
    FakeCpu cpu;
    cpu.leaves[0] = {1, 0, 0, 0};
    cpu.leaves[1] = {0, 0, c.ecx, c.edx};
    cpu.xcr0 = c.xcr0;
    QVCPUPROBESOURCE source = cpu.source(c.type);
    if (!c.hasXcr0) source.xcr0 = nullptr;
    EXPECT_EQ(QvCPU_KernelFeatures(source), c.features) << c.name;
    EXPECT_EQ(cpu.xcr0Calls, c.xcr0Calls) << c.name;
    EXPECT_EQ(cpu.trials, 0) << c.name;  // the floating-point control is never touched
  }
  // AVX2 comes from leaf 7 and only on top of AVX with its registers saved.
  constexpr DWORD AVX2 = 1u << 5;
  // Each row but the first takes away one condition for AVX2. The value ~AVX2 sets every other bit
  // of EBX, so testing a wrong bit shows, and a highest leaf of 6 must hide a leaf 7 that is
  // filled.
  struct Avx2Case {
    const char* name;
    DWORD highestLeaf, ebx7, ecx, xcr0, features;
  } avx2Cases[] = {
      {"AVX2 on AVX", 7, AVX2, kAllEcx | OSXSAVE, kXmm | kYmm, kSseFamily | 0x800 | QVCPU_KERNEL_AVX2},
      {"leaf 7 without AVX2", 7, ~AVX2, kAllEcx | OSXSAVE, kXmm | kYmm, kSseFamily | 0x800},
      {"leaf 7 beyond the highest leaf", 6, AVX2, kAllEcx | OSXSAVE, kXmm | kYmm, kSseFamily | 0x800},
      {"AVX2 without the AVX registers saved", 7, AVX2, kAllEcx | OSXSAVE, kXmm, kSseFamily},
      {"AVX2 without AVX", 7, AVX2, (kAllEcx & ~AVX) | OSXSAVE, kXmm | kYmm, kSseFamily},
  };
  for (const Avx2Case& c : avx2Cases) {
    FakeCpu cpu;
    cpu.leaves[0] = {c.highestLeaf, 0, 0, 0};
    cpu.leaves[1] = {0, 0, c.ecx, kAllEdx};
    cpu.leaves[7] = {0, c.ebx7, 0, 0};
    cpu.xcr0 = c.xcr0;
    EXPECT_EQ(QvCPU_KernelFeatures(cpu.source(8664)), c.features) << c.name;
  }
  // The exported masks keep AVX out of usable even where the kernels get it.
  FakeCpu cpu;
  cpu.leaves[0] = {1, 0, 0, 0};
  cpu.leaves[1] = {0, 0, kAllEcx | OSXSAVE, kAllEdx};
  cpu.xcr0 = kXmm | kYmm;
  EXPECT_EQ(QvCPU_RunProbe(cpu.source(8664)).usable & 0x800, 0u);
}

namespace {
// Packs four characters with the first in the lowest byte, as CPUID returns text: "Genu" becomes
// 0x756E6547. The BYTE casts keep a negative char from spreading its sign into the higher bytes.
DWORD text4(const char* s) {
  return (DWORD)(BYTE)s[0] | (DWORD)(BYTE)s[1] << 8 | (DWORD)(BYTE)s[2] << 16 | (DWORD)(BYTE)s[3] << 24;
}
}  // namespace

TEST(CpuProbe, VendorAndBrandTexts) {
  FakeCpu cpu;
  // The vendor text is read in the order EBX, EDX, ECX, but the array holds ECX before EDX, so
  // "ntel" stands before "ineI" here.
  cpu.leaves[0] = {0xD, text4("Genu"), text4("ntel"), text4("ineI")};
  cpu.leaves[0x80000000u] = {0x80000008u, 0, 0, 0};
  // A zero byte ends its register's text; the next register goes on.
  const char padded[48 + 1] = "   Fancy(R) CPU\0Model 9 @ 3.0GHz               ";
  // Each leaf carries 16 bytes. The zero at index 15 is the last byte of the first leaf, so "CPU"
  // and "Model" meet without a gap in the result, and the spaces at both ends are trimmed.
  for (int leaf = 0; leaf < 3; ++leaf)
    cpu.leaves[0x80000002u + leaf] = {text4(padded + 16 * leaf), text4(padded + 16 * leaf + 4),
                                      text4(padded + 16 * leaf + 8), text4(padded + 16 * leaf + 12)};
  WCHAR text[64];
  ASSERT_EQ(QvCPU_VendorText(cpu.source(8664), text, 13), S_OK);
  EXPECT_EQ(std::u16string(text), u"GenuineIntel");
  ASSERT_EQ(QvCPU_BrandText(cpu.source(8664), text, 49), S_OK);
  EXPECT_EQ(std::u16string(text), u"Fancy(R) CPUModel 9 @ 3.0GHz");

  // The room asked for is the full length and a terminator, 12 + 1 and 48 + 1, whatever the text
  // needs: this brand has only 28 characters, yet 48 is refused.
  EXPECT_EQ(QvCPU_VendorText(cpu.source(8664), text, 12), E_FAIL);
  EXPECT_EQ(QvCPU_BrandText(cpu.source(8664), text, 48), E_FAIL);
  EXPECT_EQ(QvCPU_VendorText(cpu.source(486), text, 64), E_FAIL);
  // The last 16 bytes of the brand are in leaf 0x80000004, so a highest extended leaf of
  // 0x80000003 is not enough.
  cpu.leaves[0x80000000u] = {0x80000003u, 0, 0, 0};
  EXPECT_EQ(QvCPU_BrandText(cpu.source(8664), text, 64), E_FAIL);
  cpu.leaves[0] = {0, text4("Genu"), text4("ntel"), text4("ineI")};
  EXPECT_EQ(QvCPU_VendorText(cpu.source(8664), text, 64), S_OK);   // leaf 0 suffices
  EXPECT_EQ(QvCPU_BrandText(cpu.source(8664), text, 64), E_FAIL);  // the brand needs leaf 1
}

TEST(FourCCToStringCPU, NonPrintableBytesEndTheText) {
  WCHAR text[5];
  QvFourCCToStringCPU(0x34333231, text);
  EXPECT_EQ(std::u16string(text), u"1234");
  // The bytes from the lowest up are 0x31, 0x07, 0x33, 0x34. The 0x07 becomes a zero that ends the
  // string, but the later characters are still written, so '3' stays at index 2.
  QvFourCCToStringCPU(0x34330731, text);
  EXPECT_EQ(std::u16string(text), u"1");
  EXPECT_EQ(text[2], u'3');
  EXPECT_EQ(text[4], 0);
  // A space counts as printable and 0x7F does not, so three spaces remain.
  QvFourCCToStringCPU((INT32)0x7F202020, text);
  EXPECT_EQ(std::u16string(text), u"   ");
}
