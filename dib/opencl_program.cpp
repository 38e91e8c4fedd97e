/*
 * Unpacks a module's program text, has the caller's callback build it, creates the kernels and
 * later releases them. Initialise and shut-down share the binding, program and kernel slots that
 * the module passes in by pointer. The first kernel slot decides whether an initialise builds
 * anything, so a module that holds that kernel must be shut down before it can be built again.
 */
#include "dib/opencl_program.h"

#include <cstring>

#include "platform/memory.h"

void QvOCLAssembleText(const QvOCLPackedText& text, char* buffer) {
  char* end = buffer;
  *end = '\0';
  // Indices 2, 1 over the words "a", "b" give "b a ", 4 characters: each word's length plus one
  // blank.
  for (size_t i = 0; i < text.indexCount; ++i) {
    const char* word = text.words[text.indices[i] - 1];
    const size_t length = std::strlen(word);
    std::memcpy(end, word, length);
    end += length;
    *end++ = ' ';
  }
  *end = '\0';
}

namespace {

// Releases whatever kernels and program the module holds, through binding.
void releaseHandles(COpenCLBinding* binding, cl_program* program, QVOCLKERNEL* kernels, UINT32 count) {
  for (UINT32 i = 0; i < count; ++i)
    if (kernels[i].kernel) {
      binding->ReleaseKernel(kernels[i].kernel);
      // A cleared slot keeps a second release from touching the same handle and lets a later
      // initialise get past its first-kernel test.
      kernels[i].kernel = nullptr;
    }
  if (*program) {
    binding->ReleaseProgram(*program);
    *program = nullptr;
  }
}

}  // namespace

HRESULT QvOCLProgramInitialize(COpenCLBinding** moduleBinding, cl_program* program, QVOCLKERNEL* kernels,
                               const char* const* names, UINT32 count, const QvOCLPackedText& text,
                               COpenCLBinding* binding, QVOCLBUILDPROC build) {
  *moduleBinding = binding;
  if (kernels[0].kernel || !build) return S_FALSE;
  // An earlier initialise that failed at the first kernel may have left a program and
  // later kernels: they are replaced, so they are released first.
  if (binding) releaseHandles(binding, program, kernels, count);

  HGLOBAL block = GlobalAlloc(GPTR, text.length + 1);
  char* source = block ? static_cast<char*>(GlobalLock(block)) : nullptr;
  if (!source) {
    if (block) GlobalFree(block);
    return E_OUTOFMEMORY;
  }
  QvOCLAssembleText(text, source);
  source[text.length] = '\0';

  HRESULT result = E_FAIL;
  *program = build(source, nullptr);
  if (*program && binding) {
    result = S_OK;
    for (UINT32 i = 0; i < count; ++i) {
      // Preset to a failure, so a CreateKernel that returns without writing error is not taken for
      // a success.
      cl_int error = QV_OPENCL_MISSING_ENTRY_POINT;
      kernels[i].kernel = binding->CreateKernel(*program, names[i], &error);
      if (error != CL_SUCCESS) result = E_FAIL;
    }
  }
  // The text lives only until here, so build must not keep the pointer it was given.
  GlobalUnlock(block);
  GlobalFree(block);
  return result;
}

HRESULT QvOCLProgramShutdown(COpenCLBinding** moduleBinding, cl_program* program, QVOCLKERNEL* kernels, UINT32 count) {
  if (*moduleBinding) releaseHandles(*moduleBinding, program, kernels, count);
  *moduleBinding = nullptr;
  return S_OK;
}
