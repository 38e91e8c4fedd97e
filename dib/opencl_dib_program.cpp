/*
 * Runs five picture operations as OpenCL launches on the caller's queue. Initialisation builds the
 * program from the packed text and keeps the kernels in g_qvOCLDibProgram. Each operation tests
 * its plain pointers, lists the images to be checked and the kernel arguments, and passes both
 * lists with a grid size to run, which adds the binding and the slot's kernel. Four operations
 * take the grid from the header; the fill takes it from its rectangle.
 */
#include "dib/opencl_dib_program.h"

#include "dib/gamma.h"
#include "dib/opencl_gamma_params.h"
#include "dib/opencl_operation.h"

namespace {
#include "dib/opencl/dib_program.cl.inc"

// The tables are included inside the unnamed namespace because the interlace module includes
// tables of the same names. sizeof gives the size of kWordIndices in bytes.
const QvOCLPackedText kText = {kWords, kWordIndices, sizeof kWordIndices, kTextLength};

// The header's picture: both sides as the kernels take them (i32) and as the grid.
struct Picture {
  cl_int width, height;
};
inline Picture pictureOf(const BITMAPINFOHEADER* h) { return {(cl_int)h->biWidth, (cl_int)h->biHeight}; }

// U and A are deduced from the arrays, so no call states a count that could differ from its list.
template <UINT32 U, UINT32 A>
HRESULT run(UINT32 slot, cl_command_queue queue, const QvOCLMemoryUse (&uses)[U], const QvOCLArgument (&args)[A],
            INT64 width, INT64 height) {
  return QvOCLRunOperation(g_qvOCLDibProgram.binding, queue, g_qvOCLDibProgram.kernels[slot], uses, args, width,
                           height);
}

}  // namespace

// The position is the slot number: run picks kernels[slot], so this order and the enum must change
// together.
const char* const kQvOCLDibKernelNames[QVOCLDIB_KERNELS] = {"k3588f3c20", "k3588f3c21", "k3588f3c22", "k3588f3c23",
                                                            "k3588f3c24"};

QVOCLPROGRAM<QVOCLDIB_KERNELS> g_qvOCLDibProgram;

HRESULT DibCopy_OpenCL_Initialize(COpenCLBinding* binding, QVOCLBUILDPROC build) {
  return QvOCLProgramInitialize(g_qvOCLDibProgram, kQvOCLDibKernelNames, kText, binding, build);
}

HRESULT DibCopy_OpenCL_Shutdown() { return QvOCLProgramShutdown(g_qvOCLDibProgram); }

size_t DibCopy_OpenCL_GetSourceLength() { return kTextLength; }

void DibCopy_OpenCL_GetSource(char* buffer) { QvOCLAssembleText(kText, buffer); }

HRESULT QvDibCopyOCL(cl_command_queue queue, const BITMAPINFOHEADER* header, cl_mem dstImage, const RECT* dstRect,
                     DOUBLE dstGamma, UINT_PTR, cl_mem srcImage, const RECT* srcRect, DOUBLE srcGamma, UINT32 arg10,
                     UINT_PTR arg11) {
  if (!header || !dstRect || !srcRect) return E_POINTER;
  DOUBLE ratio = 1.0;
  // Source gamma 2.2 over destination gamma 1.1 gives ratio 2.0 and so the decoding mode; equal
  // gammas give 1.0 and no curve.
  QvGammaRatio(srcGamma, dstGamma, &ratio);
  cl_int mode = 0;
  FLOAT gamma[8];
  QvOCLGammaParams(ratio, &mode, gamma);
  const Picture p = pictureOf(header);
  // UINT_PTR changes size with the process, while cl_ulong has 8 bytes everywhere, so the kernel
  // argument keeps one size.
  const cl_ulong reserved = (cl_ulong)arg11;
  const QvOCLMemoryUse uses[] = {QvOCLDibImage(dstImage), QvOCLDibImage(srcImage)};
  // An entry's place is its kernel argument index, from 0 for dstImage to 9 for arg10. The entries
  // may point at locals because clSetKernelArg copies the value.
  const QvOCLArgument args[] = {{sizeof(cl_mem), &dstImage}, {sizeof(RECT), dstRect},      {sizeof(cl_mem), &srcImage},
                                {sizeof(RECT), srcRect},     {sizeof reserved, &reserved}, {sizeof mode, &mode},
                                {sizeof gamma, gamma},       {sizeof p.width, &p.width},   {sizeof p.height, &p.height},
                                {sizeof arg10, &arg10}};
  // The grid is the whole picture, not dstRect. A top-down header is refused here because of its
  // negative height.
  return run(QVOCLDIB_COPY, queue, uses, args, header->biWidth, header->biHeight);
}

HRESULT QvDibBoxFilterOCL(cl_command_queue queue, UINT_PTR, cl_mem firstImage, const BITMAPINFOHEADER* header,
                          cl_mem secondImage, INT radiusX, INT radiusY) {
  if (!header) return E_POINTER;
  const Picture p = pictureOf(header);
  const QvOCLMemoryUse uses[] = {QvOCLDibImage(firstImage), QvOCLDibImage(secondImage)};
  // Radii 1 and 2 make the kernel average 3 x 5 = 15 pixels.
  const QvOCLArgument args[] = {{sizeof(cl_mem), &firstImage}, {sizeof(cl_mem), &secondImage},
                                {sizeof radiusX, &radiusX},    {sizeof radiusY, &radiusY},
                                {sizeof p.width, &p.width},    {sizeof p.height, &p.height}};
  return run(QVOCLDIB_BOXFILTER, queue, uses, args, header->biWidth, header->biHeight);
}

HRESULT QvDibFadeToColorOCL(cl_command_queue queue, const BITMAPINFOHEADER* header, cl_mem firstImage,
                            const FLOAT colour[4], FLOAT amount, cl_mem secondImage) {
  if (!header || !colour) return E_POINTER;
  const Picture p = pictureOf(header);
  const QvOCLMemoryUse uses[] = {QvOCLDibImage(firstImage), QvOCLDibImage(secondImage)};
  // colour is a pointer here despite its [4], so the size is written out; sizeof colour would be
  // that of a pointer.
  const QvOCLArgument args[] = {{sizeof(cl_mem), &firstImage}, {sizeof(cl_mem), &secondImage},
                                {4 * sizeof(FLOAT), colour},   {sizeof amount, &amount},
                                {sizeof p.width, &p.width},    {sizeof p.height, &p.height}};
  return run(QVOCLDIB_FADE, queue, uses, args, header->biWidth, header->biHeight);
}

HRESULT QvDibSwapRB_OCL(cl_command_queue queue, const BITMAPINFOHEADER* header, cl_mem firstImage, cl_mem secondImage) {
  if (!header) return E_POINTER;
  const Picture p = pictureOf(header);
  const QvOCLMemoryUse uses[] = {QvOCLDibImage(firstImage), QvOCLDibImage(secondImage)};
  const QvOCLArgument args[] = {{sizeof(cl_mem), &firstImage},
                                {sizeof(cl_mem), &secondImage},
                                {sizeof p.width, &p.width},
                                {sizeof p.height, &p.height}};
  return run(QVOCLDIB_SWAPRB, queue, uses, args, header->biWidth, header->biHeight);
}

HRESULT QvDibFillRectOCL(cl_command_queue queue, cl_mem image, const RECT* rect, const QVDIBPIXEL* colour) {
  if (!rect || !colour) return E_POINTER;
  // Picked by member name, because the pixel stores blue first and the kernel takes red first.
  const FLOAT rgba[4] = {colour->red, colour->green, colour->blue, colour->alpha};
  // An inverted rectangle is empty: its grid would otherwise wrap to some 2^64 items.
  const INT64 width = (INT64)rect->right - rect->left, height = (INT64)rect->bottom - rect->top;
  const QvOCLMemoryUse uses[] = {QvOCLDibImage(image)};
  const QvOCLArgument args[] = {{sizeof(cl_mem), &image}, {sizeof(RECT), rect}, {sizeof rgba, rgba}};
  // Left 10 and right 4 give -6, which is raised to 0 and launches nothing. The 64-bit subtraction
  // above keeps a width such as 4000000000 from overflowing.
  return run(QVOCLDIB_FILL, queue, uses, args, width > 0 ? width : 0, height > 0 ? height : 0);
}
