/*
 * Launches one of four interlace kernels over a pair of images. The row and column copies share
 * interlacedCopy, which takes two field vectors from QvOCLInterlaceVectors; the resampled copy
 * sends one such vector and a weight, and the field copy sends two pairs of line numbers instead.
 * All four end in run, which finds the binding and the kernel in g_qvOCLInterlaceProgram, so
 * DibInterlace_OpenCL_Initialize has to come first.
 */
#include "dib/opencl_interlace_program.h"

#include "dib/opencl_operation.h"

namespace {
#include "dib/opencl/interlace_program.cl.inc"

const QvOCLPackedText kText = {kWords, kWordIndices, sizeof kWordIndices, kTextLength};

template <UINT32 U, UINT32 A>
HRESULT run(UINT32 slot, cl_command_queue queue, const QvOCLMemoryUse (&uses)[U], const QvOCLArgument (&args)[A],
            INT64 width, INT64 height) {
  return QvOCLRunOperation(g_qvOCLInterlaceProgram.binding, queue, g_qvOCLInterlaceProgram.kernels[slot], uses, args,
                           width, height);
}

// Both interlaced copies: the vectors over `lines` lines.
HRESULT interlacedCopy(UINT32 slot, cl_command_queue queue, const BITMAPINFOHEADER* header, cl_mem first, cl_mem second,
                       BOOL field, bool byColumns) {
  if (!header) return E_POINTER;
  const cl_int width = header->biWidth, height = header->biHeight;
  QVOCLFIELDVECTOR a, b;
  // The vectors need the last index along the chosen direction: for a 720 x 480 picture that is
  // 719 by columns and 479 by rows.
  QvOCLInterlaceVectors(field, (byColumns ? width : height) - 1, &a, &b);
  const QvOCLMemoryUse uses[] = {QvOCLDibImage(first), QvOCLDibImage(second)};
  const QvOCLArgument args[] = {{sizeof(cl_mem), &first}, {sizeof(cl_mem), &second}, {sizeof a, &a},
                                {sizeof b, &b},           {sizeof width, &width},    {sizeof height, &height}};
  return run(slot, queue, uses, args, width, height);
}

}  // namespace

// run and the field copy index the kernels by slot, so these names must stay in the order of the
// slot constants.
const char* const kQvOCLInterlaceKernelNames[QVOCLINTERLACE_KERNELS] = {"kaf5099dd0", "kaf5099dd1", "kaf5099dd2",
                                                                        "kaf5099dd3"};

QVOCLPROGRAM<QVOCLINTERLACE_KERNELS> g_qvOCLInterlaceProgram;

HRESULT DibInterlace_OpenCL_Initialize(COpenCLBinding* binding, QVOCLBUILDPROC build) {
  return QvOCLProgramInitialize(g_qvOCLInterlaceProgram, kQvOCLInterlaceKernelNames, kText, binding, build);
}

HRESULT DibInterlace_OpenCL_Shutdown() { return QvOCLProgramShutdown(g_qvOCLInterlaceProgram); }

size_t DibInterlace_OpenCL_GetSourceLength() { return kTextLength; }

void DibInterlace_OpenCL_GetSource(char* buffer) { QvOCLAssembleText(kText, buffer); }

void QvOCLInterlaceVectors(BOOL field, cl_int last, QVOCLFIELDVECTOR* a, QVOCLFIELDVECTOR* b) {
  // With last 479, a field that is not 0 gives a = {-1, 1, 1, 479} and b = {0, 0, 0, 479}; field 0
  // gives a = {0, 0, 0, 479} and b = {-1, 1, 0, 478}. The output that starts with -1 thus changes
  // sides with the field.
  if (field) {
    *a = {-1, 1, 1, last};
    *b = {0, 0, 0, last};
  } else {
    *a = {0, 0, 0, last};
    *b = {-1, 1, 0, last - 1};
  }
}

HRESULT QvDibCopyInterlaceOCL(cl_command_queue queue, const BITMAPINFOHEADER* header, cl_mem firstImage, UINT_PTR,
                              cl_mem secondImage, BOOL field) {
  return interlacedCopy(QVOCLINTERLACE_ROWS, queue, header, firstImage, secondImage, field, false);
}

HRESULT QvDibCopyInterlaceVerticalOCL(cl_command_queue queue, const BITMAPINFOHEADER* header, cl_mem firstImage,
                                      UINT_PTR, cl_mem secondImage, BOOL field) {
  return interlacedCopy(QVOCLINTERLACE_COLUMNS, queue, header, firstImage, secondImage, field, true);
}

HRESULT QvDibCopyInterlaceCopyFieldOCL(cl_command_queue queue, const BITMAPINFOHEADER* header, cl_mem firstImage, INT n,
                                       INT p, UINT_PTR, cl_mem secondImage, INT q, INT r) {
  if (!header) return E_POINTER;
  // Tested ahead of n, so that a module that is not initialised answers E_FAIL even when n is
  // invalid too.
  if (!g_qvOCLInterlaceProgram.binding || !g_qvOCLInterlaceProgram.kernels[QVOCLINTERLACE_FIELD].kernel) return E_FAIL;
  // The height is divided by the field count: none, or a negative one, names no field.
  if (n <= 0) return E_INVALIDARG;
  // The kernel takes the height over the count truncated; the grid covers the
  // quotient rounded up, the lines of a field that starts at the top of a picture of
  // an odd number of lines (the truncated grid would leave its last line out).
  const cl_int width = header->biWidth, rows = header->biHeight / n;
  // 481 lines with n = 2 give rows 240 and gridRows 241. The sum is widened because a height near
  // the 32-bit limit plus n - 1 would overflow; a negative height is not rounded up.
  const INT64 gridRows = header->biHeight < 0 ? rows : ((INT64)header->biHeight + n - 1) / n;
  // Only n shapes the grid; p, q and r go to the kernel as given.
  const cl_int dstLines[2] = {n, p}, srcLines[2] = {q, r};
  const QvOCLMemoryUse uses[] = {QvOCLDibImage(firstImage), QvOCLDibImage(secondImage)};
  const QvOCLArgument args[] = {{sizeof(cl_mem), &firstImage}, {sizeof(cl_mem), &secondImage},
                                {sizeof dstLines, dstLines},   {sizeof srcLines, srcLines},
                                {sizeof width, &width},        {sizeof rows, &rows}};
  return run(QVOCLINTERLACE_FIELD, queue, uses, args, width, gridRows);
}

HRESULT QvDibResampledInterlacedFrameOCL(cl_command_queue queue, const BITMAPINFOHEADER* header, cl_mem firstImage,
                                         UINT_PTR, cl_mem secondImage, BOOL field, FLOAT weight) {
  if (!header) return E_POINTER;
  const cl_int width = header->biWidth, height = header->biHeight;
  // The same vector that QvOCLInterlaceVectors gives as a when field is not 0 and as b when it is
  // 0: for height 480 it ends in 479 or 478. A change to one place must be made in both.
  const QVOCLFIELDVECTOR v = field ? QVOCLFIELDVECTOR{-1, 1, 1, height - 1} : QVOCLFIELDVECTOR{-1, 1, 0, height - 2};
  // A weight of 0.25 stays 0.25 when field is not 0 and becomes 0.75 for field 0.
  const FLOAT w = field ? weight : 1.0f - weight;
  const QvOCLMemoryUse uses[] = {QvOCLDibImage(firstImage), QvOCLDibImage(secondImage)};
  const QvOCLArgument args[] = {
      {sizeof(cl_mem), &firstImage}, {sizeof(cl_mem), &secondImage}, {sizeof v, &v}, {sizeof w, &w},
      {sizeof width, &width},        {sizeof height, &height}};
  return run(QVOCLINTERLACE_RESAMPLED, queue, uses, args, width, height);
}
