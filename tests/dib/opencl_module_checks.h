// What every OpenCL program module of the library does at initialise and shut-down,
// checked over recording entry points for any module that a test describes: the DIB
// and interlace programs (tests/dib) and the YUV program (tests/video).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dib/opencl_program.h"
#include "platform/memory.h"
#include "tests/dib/opencl_recorder.h"

namespace ocltest {

struct ModuleUnderTest {
  const char* name;
  HRESULT (*initialize)(COpenCLBinding*, QVOCLBUILDPROC);
  HRESULT (*shutdown)();
  size_t (*sourceLength)();
  void (*source)(char*);
  const char* const* kernelNames;
  UINT32 kernelCount;
  COpenCLBinding** binding;  // the module's state
  cl_program* program;
  QVOCLKERNEL* kernels;
};

template <UINT32 N>
ModuleUnderTest moduleUnderTest(const char* name, HRESULT (*initialize)(COpenCLBinding*, QVOCLBUILDPROC),
                                HRESULT (*shutdown)(), size_t (*length)(), void (*source)(char*),
                                const char* const (&names)[N], QVOCLPROGRAM<N>& state) {
  return {name, initialize, shutdown, length, source, names, N, &state.binding, &state.program, state.kernels};
}

// The build callback's record: the texts it was given and the program it answers.
struct Builds {
  std::vector<std::string> texts;
  std::vector<void*> reserved;
  cl_program answer = reinterpret_cast<cl_program>(0x5000);
};
inline Builds* builds = nullptr;

inline cl_program recordBuild(const char* text, void* reserved) {
  builds->texts.push_back(text);
  builds->reserved.push_back(reserved);
  return builds->answer;
}

// Initialise builds the assembled text once and makes every kernel by name in slot
// order; a second initialise changes only the binding; shut-down releases the
// kernels in slot order and then the program, and keeps the work-size caches.
inline void checkInitialiseAndShutdown(const ModuleUnderTest& m) {
  SCOPED_TRACE(m.name);
  Recorder r;
  Builds b;
  builds = &b;
  ASSERT_EQ(m.initialize(&r.binding, &recordBuild), S_OK);
  ASSERT_EQ(b.texts.size(), 1u);
  EXPECT_EQ(b.reserved[0], nullptr);

  // The text: our own program, each word followed by one blank.
  const size_t length = m.sourceLength();
  std::vector<char> text(length + 1, 'x');
  m.source(text.data());
  EXPECT_EQ(std::strlen(text.data()), length);
  EXPECT_EQ(b.texts[0], std::string(text.data()));
  EXPECT_EQ(text[length - 1], ' ');
  EXPECT_EQ(std::string(text.data()).find("  "), std::string::npos);
  EXPECT_EQ(std::string(text.data()).find("//"), std::string::npos);

  ASSERT_EQ(r.created.size(), m.kernelCount);
  for (UINT32 i = 0; i < m.kernelCount; ++i) {
    EXPECT_EQ(r.created[i], m.kernelNames[i]);
    EXPECT_EQ(m.kernels[i].kernel, reinterpret_cast<cl_kernel>(0x1001 + i));
    EXPECT_NE(b.texts[0].find(std::string("__kernel void ") + m.kernelNames[i] + " ("), std::string::npos);
  }
  EXPECT_EQ(*m.program, b.answer);
  EXPECT_EQ(*m.binding, &r.binding);

  // A second initialise: S_FALSE, only the binding pointer changes.
  COpenCLBinding other;
  EXPECT_EQ(m.initialize(&other, &recordBuild), S_FALSE);
  EXPECT_EQ(b.texts.size(), 1u);
  EXPECT_EQ(r.created.size(), m.kernelCount);
  EXPECT_EQ(*m.binding, &other);
  EXPECT_EQ(m.kernels[0].kernel, reinterpret_cast<cl_kernel>(0x1001));
  EXPECT_EQ(m.initialize(&r.binding, &recordBuild), S_FALSE);

  m.kernels[0].workSize = {2, {16, 8, 0}};
  EXPECT_EQ(m.shutdown(), S_OK);
  ASSERT_EQ(r.releasedKernels.size(), m.kernelCount);
  for (UINT32 i = 0; i < m.kernelCount; ++i) {
    EXPECT_EQ(r.releasedKernels[i], reinterpret_cast<cl_kernel>(0x1001 + i));
    EXPECT_EQ(m.kernels[i].kernel, nullptr);
  }
  ASSERT_EQ(r.releasedPrograms.size(), 1u);
  EXPECT_EQ(r.releasedPrograms[0], b.answer);
  EXPECT_EQ(*m.program, nullptr);
  EXPECT_EQ(*m.binding, nullptr);
  EXPECT_EQ(m.kernels[0].workSize.dimensions, 2u);
  EXPECT_EQ(m.kernels[0].workSize.local[0], 16u);
  m.kernels[0].workSize = {};

  // Shut-down without a binding releases nothing.
  r.calls = 0;
  EXPECT_EQ(m.shutdown(), S_OK);
  EXPECT_EQ(r.calls, 0);
  builds = nullptr;
}

// Initialise failures answer failures (a build or a text that could not be had was
// reported as S_FALSE, a success), a missing callback or kernel is handled as stated,
// and an initialise after a failure releases what it replaces.
inline void checkInitialiseFailures(const ModuleUnderTest& m) {
  SCOPED_TRACE(m.name);
  Builds b;
  builds = &b;
  {
    SCOPED_TRACE("no build callback: the binding is stored, nothing else done");
    Recorder r;
    EXPECT_EQ(m.initialize(&r.binding, nullptr), S_FALSE);
    EXPECT_EQ(*m.binding, &r.binding);
    EXPECT_EQ(r.calls, 0);
    EXPECT_EQ(m.shutdown(), S_OK);
  }
  {
    SCOPED_TRACE("no memory for the text: nothing built");
    Recorder r;
    platform::failGlobalAllocAfter(0);
    const HRESULT hr = m.initialize(&r.binding, &recordBuild);
    platform::failGlobalAllocAfter(-1);
    EXPECT_EQ(hr, E_OUTOFMEMORY);
    EXPECT_TRUE(b.texts.empty());
    EXPECT_EQ(m.kernels[0].kernel, nullptr);
    EXPECT_EQ(m.shutdown(), S_OK);
  }
  {
    SCOPED_TRACE("the build fails: no kernel is asked for");
    Recorder r;
    b.answer = nullptr;
    EXPECT_EQ(m.initialize(&r.binding, &recordBuild), E_FAIL);
    EXPECT_EQ(b.texts.size(), 1u);
    EXPECT_TRUE(r.created.empty());
    EXPECT_EQ(*m.program, nullptr);
    EXPECT_EQ(m.shutdown(), S_OK);
    EXPECT_TRUE(r.releasedPrograms.empty());
    b.answer = reinterpret_cast<cl_program>(0x5000);
  }
  {
    SCOPED_TRACE("the first kernel cannot be made; a new initialise replaces what was made");
    Recorder r;
    r.kernelsThatFail = {m.kernelNames[0]};
    EXPECT_EQ(m.initialize(&r.binding, &recordBuild), E_FAIL);
    ASSERT_EQ(r.created.size(), m.kernelCount);  // every kernel attempted
    EXPECT_EQ(m.kernels[0].kernel, nullptr);
    for (UINT32 i = 1; i < m.kernelCount; ++i) EXPECT_EQ(m.kernels[i].kernel, reinterpret_cast<cl_kernel>(0x1001 + i));

    r.kernelsThatFail.clear();
    b.answer = reinterpret_cast<cl_program>(0x6000);
    EXPECT_EQ(m.initialize(&r.binding, &recordBuild), S_OK);
    // The kernels and the program of the failed initialise, released before the build.
    ASSERT_EQ(r.releasedKernels.size(), m.kernelCount - 1);
    for (UINT32 i = 1; i < m.kernelCount; ++i)
      EXPECT_EQ(r.releasedKernels[i - 1], reinterpret_cast<cl_kernel>(0x1001 + i));
    ASSERT_EQ(r.releasedPrograms.size(), 1u);
    EXPECT_EQ(r.releasedPrograms[0], reinterpret_cast<cl_program>(0x5000));
    EXPECT_EQ(*m.program, reinterpret_cast<cl_program>(0x6000));
    EXPECT_EQ(m.kernels[0].kernel, reinterpret_cast<cl_kernel>(0x1001 + m.kernelCount));
    EXPECT_EQ(m.shutdown(), S_OK);
    b.answer = reinterpret_cast<cl_program>(0x5000);
  }
  {
    SCOPED_TRACE("a later kernel cannot be made: E_FAIL, the others kept and usable");
    Recorder r;
    r.kernelsThatFail = {m.kernelNames[m.kernelCount - 1]};
    EXPECT_EQ(m.initialize(&r.binding, &recordBuild), E_FAIL);
    EXPECT_NE(m.kernels[0].kernel, nullptr);
    EXPECT_EQ(m.kernels[m.kernelCount - 1].kernel, nullptr);
    // Initialised as far as the first kernel tells: a second initialise does nothing.
    EXPECT_EQ(m.initialize(&r.binding, &recordBuild), S_FALSE);
    EXPECT_EQ(m.shutdown(), S_OK);
    EXPECT_EQ(r.releasedKernels.size(), m.kernelCount - 1);
  }
  {
    SCOPED_TRACE("a binding without a runtime: no kernel, E_FAIL");
    COpenCLBinding none;
    none.Load(u"no-such-opencl-runtime.dll");
    EXPECT_EQ(m.initialize(&none, &recordBuild), E_FAIL);
    for (UINT32 i = 0; i < m.kernelCount; ++i) EXPECT_EQ(m.kernels[i].kernel, nullptr);
    EXPECT_EQ(m.shutdown(), S_OK);
  }
  builds = nullptr;
}

}  // namespace ocltest
