// The library's OpenCL program modules: each holds one process-wide program built from
// its packed text through the caller's build callback, its kernels by name with their
// work-size caches, and runs its operations as one launch under the binding's critical
// section. The DIB, interlace and YUV programs are such modules.
#pragma once

#include "dib/opencl_binding.h"
#include "dib/opencl_work_size.h"

// The caller's build callback: takes the program text (8-bit, zero-terminated) and a
// reserved null, and answers a program built for the caller's context and devices, or
// null. The module owns the program it answers and releases it at shut-down.
typedef cl_program (*QVOCLBUILDPROC)(const char* text, void* reserved);

// One kernel of a module: its handle and its work-size cache.
typedef struct tagQVOCLKERNEL {
  cl_kernel kernel;
  QVOCLWORKSIZE workSize;
} QVOCLKERNEL;

// The state of a module with N kernels: the binding its caller handed over, the program
// and the kernels in the module's slot order.
template <UINT32 N>
struct QVOCLPROGRAM {
  COpenCLBinding* binding;
  cl_program program;
  QVOCLKERNEL kernels[N];
};

// A module's packed program text: the word table and the one-byte word numbers
// (counting from 1) that the text packer generates, and the assembled length.
struct QvOCLPackedText {
  const char* const* words;
  const unsigned char* indices;
  size_t indexCount;
  size_t length;
};

// Writes the text into buffer (at least length + 1 bytes): from an empty text, each
// numbered word followed by one blank, then a terminating zero.
void QvOCLAssembleText(const QvOCLPackedText& text, char* buffer);

// A module's initialise:
//  1. stores binding as the module's binding, in every case;
//  2. S_FALSE, nothing else done, when the first kernel exists already or build is null;
//  3. handles left by an earlier initialise that failed (a program, kernels after the
//     first) are released through the binding first;
//  4. E_OUTOFMEMORY when the text's block of global memory cannot be had;
//  5. builds the assembled text through build(text, null): E_FAIL when that answers no
//     program (nothing is created);
//  6. creates every kernel by name in slot order, each attempted whatever the others
//     gave: S_OK when all report success, else E_FAIL with what was made kept.
// The work-size caches are not touched. No lock is taken: no operation of the module
// may run meanwhile.
HRESULT QvOCLProgramInitialize(COpenCLBinding** moduleBinding, cl_program* program, QVOCLKERNEL* kernels,
                               const char* const* names, UINT32 count, const QvOCLPackedText& text,
                               COpenCLBinding* binding, QVOCLBUILDPROC build);

// A module's shut-down: without a binding only clears it; otherwise releases each
// present kernel in slot order and the program through the binding, clears them and the
// binding. The work-size caches are kept. S_OK.
HRESULT QvOCLProgramShutdown(COpenCLBinding** moduleBinding, cl_program* program, QVOCLKERNEL* kernels, UINT32 count);

template <UINT32 N>
HRESULT QvOCLProgramInitialize(QVOCLPROGRAM<N>& module, const char* const (&names)[N], const QvOCLPackedText& text,
                               COpenCLBinding* binding, QVOCLBUILDPROC build) {
  return QvOCLProgramInitialize(&module.binding, &module.program, module.kernels, names, N, text, binding, build);
}

template <UINT32 N>
HRESULT QvOCLProgramShutdown(QVOCLPROGRAM<N>& module) {
  return QvOCLProgramShutdown(&module.binding, &module.program, module.kernels, N);
}
