#include "video/opencl_yuv_program.h"

#include <algorithm>

#include "dib/opencl_operation.h"
#include "video/yuv_fourcc_table.h"
#include "video/yuv_levels.h"

namespace {
#include "video/opencl/yuv_program.cl.inc"

const QvOCLPackedText kText = {kWords, kWordIndices, sizeof kWordIndices, kTextLength};

// The converters by scale shift, one table per FOURCC: the slot of the kernel.
const UINT32 kV210Slots[4] = {QVOCLYUV_V210, QVOCLYUV_V210_HALF, QVOCLYUV_V210_QUARTER, QVOCLYUV_V210_EIGHTH};
const UINT32 kI420Slots[4] = {QVOCLYUV_I420, QVOCLYUV_I420_REDUCED, QVOCLYUV_I420_REDUCED, QVOCLYUV_I420_REDUCED};
const UINT32 kYUYVSlots[4] = {QVOCLYUV_YUYV, QVOCLYUV_YUYV_REDUCED, QVOCLYUV_YUYV_REDUCED, QVOCLYUV_YUYV_REDUCED};
const UINT32 kUYVYSlots[4] = {QVOCLYUV_UYVY, QVOCLYUV_UYVY_REDUCED, QVOCLYUV_UYVY_REDUCED, QVOCLYUV_UYVY_REDUCED};

// The bytes of the YUV buffer that the kernel of a slot reads for a W x H output at
// step s (its last byte + 1), or -1 for a plane word below 0.
INT64 yuvBytesRead(UINT32 slot, const QVYUVPLANES& pl, INT64 w, INT64 h, INT64 s) {
  if (pl.lumaRowBytes < 0 || pl.uOffset < 0 || pl.uRowBytes < 0 || pl.vOffset < 0 || pl.vRowBytes < 0) return -1;
  const INT64 lastRow = s * (h - 1) * pl.lumaRowBytes;
  switch (slot) {
    case QVOCLYUV_I420: {
      const INT64 chromaRows = std::max<INT64>(h / 2, 1) - 1, chromaEnd = (w + 1) / 2;
      return std::max({lastRow + w, pl.uOffset + chromaRows * pl.uRowBytes + chromaEnd,
                       pl.vOffset + chromaRows * pl.vRowBytes + chromaEnd});
    }
    case QVOCLYUV_I420_REDUCED: {
      const INT64 half = s / 2, chromaRow = half * (h - 1), chromaEnd = half * (w - 1) + 1;
      return std::max({lastRow + s * (w - 1) + 1, pl.uOffset + chromaRow * pl.uRowBytes + chromaEnd,
                       pl.vOffset + chromaRow * pl.vRowBytes + chromaEnd});
    }
    case QVOCLYUV_UYVY:
    case QVOCLYUV_YUYV:
      return lastRow + 2 * w;  // an odd width reads only the first half of its last macro-pixel
    case QVOCLYUV_UYVY_REDUCED:
    case QVOCLYUV_YUYV_REDUCED:
      return lastRow + 2 * s * (w - 1) + 4;
    case QVOCLYUV_V210:
      return lastRow + 16 * ((w + 5) / 6);
    default:  // v210 reduced
      return lastRow + 16 * (s * (w - 1) / 6 + 1);
  }
}

// The grid of a slot's kernel for a W x H output, as the kernels divide the picture
// (truncating division). A picture narrower than one work item's pixels still has one
// work item per row: the last item of a row converts the pixels past the last whole
// group (I420 at a width of 4 k + 2, packed 4:2:2 at an odd width).
void gridOf(UINT32 slot, INT64 w, INT64 h, INT64* gw, INT64* gh) {
  *gw = w;
  *gh = h;
  switch (slot) {
    case QVOCLYUV_I420:
      *gw = w / 4;
      *gh = h / 2;
      break;
    case QVOCLYUV_UYVY:
    case QVOCLYUV_YUYV:
      *gw = w / 2;
      break;
    case QVOCLYUV_V210:
      *gw = (w + 5) / 6;
      break;
    case QVOCLYUV_V210_HALF:
    case QVOCLYUV_V210_QUARTER:
    case QVOCLYUV_V210_EIGHTH:
      *gw = (w + 2) / 3;
      break;
    default:
      break;
  }
  if (w > 0 && *gw == 0) *gw = 1;
  if (h > 0 && *gh == 0) *gh = 1;
}

HRESULT convert(UINT32 slot, cl_command_queue queue, const BITMAPINFOHEADER* dstHeader, cl_mem dstBuffer,
                DOUBLE dibGamma, const BITMAPINFOHEADER* yuvHeader, cl_mem yuvBuffer, const QVYUVPARAM* param,
                UINT32 dstPitch, const QVYUVPLANES* planes, INT scaleShift) {
  if (!g_qvOCLYuvProgram.binding || !g_qvOCLYuvProgram.kernels[slot].kernel) return E_FAIL;
  const bool v210 = slot >= QVOCLYUV_V210;
  const QVYUVCOEFFS* coeffs = QvYUV_GetCoeffs(param->matrix, yuvHeader->biWidth, yuvHeader->biHeight);
  const QVYUVDECODELEVELS levels =
      QvYUV_GetDecodeLevels(v210 ? QVPIXELTYPE_V210 : QVPIXELTYPE_I420, QVPIXELTYPE_RGBAFLOAT, dibGamma, coeffs);
  INT gammaMode = 0;
  FLOAT gamma[8];
  QvYUVGammaSetup(param->videoGamma, dibGamma, &gammaMode, gamma);

  const cl_int lumaOffset = (cl_int)levels.lumaOffset, chromaOffset = (cl_int)levels.chromaCentre;
  const cl_int width = dstHeader->biWidth, height = dstHeader->biHeight;
  const cl_int field = QvYUV_IsFieldMode(param->fieldMode) ? 1 : 0, step = 1 << scaleShift;
  const cl_uint words[5] = {(cl_uint)planes->lumaRowBytes, (cl_uint)planes->uOffset, (cl_uint)planes->uRowBytes,
                            (cl_uint)planes->vOffset, (cl_uint)planes->vRowBytes};
  QvOCLArgument args[20] = {{sizeof(cl_mem), &yuvBuffer},
                            {sizeof(cl_mem), &dstBuffer},
                            {sizeof lumaOffset, &lumaOffset},
                            {sizeof chromaOffset, &chromaOffset},
                            {sizeof(FLOAT), &levels.lumaScale},
                            {sizeof(FLOAT), &levels.weights[0]},
                            {sizeof(FLOAT), &levels.weights[1]},
                            {sizeof(FLOAT), &levels.weights[2]},
                            {sizeof(FLOAT), &levels.weights[3]},
                            {sizeof gammaMode, &gammaMode},
                            {sizeof gamma, gamma},
                            {sizeof width, &width},
                            {sizeof height, &height},
                            {sizeof dstPitch, &dstPitch},
                            {sizeof(cl_uint), &words[0]}};
  UINT32 count = 15;
  if (slot == QVOCLYUV_I420 || slot == QVOCLYUV_I420_REDUCED) {
    for (int i = 1; i < 5; ++i) args[count++] = {sizeof(cl_uint), &words[i]};
    args[count++] = slot == QVOCLYUV_I420 ? QvOCLArgument{sizeof field, &field} : QvOCLArgument{sizeof step, &step};
  } else if (slot == QVOCLYUV_UYVY_REDUCED || slot == QVOCLYUV_YUYV_REDUCED) {
    args[count++] = {sizeof step, &step};
  }

  INT64 gw = 0, gh = 0;
  gridOf(slot, width, height, &gw, &gh);
  QvOCLMemoryUse uses[2] = {{yuvBuffer, CL_MEM_OBJECT_BUFFER, nullptr, 0, 0},
                            {dstBuffer, CL_MEM_OBJECT_BUFFER, nullptr, 0, 0}};
  if (width > 0 && height > 0) {
    // The buffers must hold what the kernel reads and writes: a device reads and
    // writes past a buffer without a fault of its own.
    const INT64 read = yuvBytesRead(slot, *planes, width, height, step);
    if (read < 0) return E_INVALIDARG;
    const INT64 pitch = dstPitch ? (INT64)dstPitch : width;
    uses[0].minBytes = (size_t)read;
    uses[1].minBytes = (size_t)(((height - 1) * pitch + width) * (INT64)sizeof(FLOAT[4]));
  }
  return QvOCLRunOperation(g_qvOCLYuvProgram.binding, queue, &g_qvOCLYuvProgram.kernels[slot], uses, 2, args, count, gw,
                           gh);
}

}  // namespace

const char* const kQvOCLYuvKernelNames[QVOCLYUV_KERNELS] = {"k6fe03b080", "k6fe03b081", "k6fe03b082", "k6fe03b083",
                                                            "k6fe03b084", "k6fe03b085", "k6fe03b086", "k6fe03b087",
                                                            "k6fe03b088", "k6fe03b089"};

QVOCLPROGRAM<QVOCLYUV_KERNELS> g_qvOCLYuvProgram;

HRESULT YUV_OpenCL_Initialize(COpenCLBinding* binding, QVOCLBUILDPROC build) {
  return QvOCLProgramInitialize(g_qvOCLYuvProgram, kQvOCLYuvKernelNames, kText, binding, build);
}

HRESULT YUV_OpenCL_Shutdown() { return QvOCLProgramShutdown(g_qvOCLYuvProgram); }

size_t YUV_OpenCL_GetSourceLength() { return kTextLength; }

void YUV_OpenCL_GetSource(char* buffer) { QvOCLAssembleText(kText, buffer); }

HRESULT QvYUV_YUVToRGB_OCL(cl_command_queue queue, const BITMAPINFOHEADER* dstHeader, cl_mem dstBuffer, DOUBLE dibGamma,
                           const BITMAPINFOHEADER* yuvHeader, cl_mem yuvBuffer, const QVYUVPARAM* param,
                           UINT32 dstPitch, const QVYUVPLANES* planes, INT scaleShift, UINT32) {
  if (!dstHeader || !yuvHeader || !param || !planes) return E_POINTER;
  const UINT32* slots = QvYUVTableOf<UINT32>(yuvHeader->biCompression, kV210Slots, kI420Slots, kYUYVSlots, kUYVYSlots);
  if (!slots || scaleShift < 0 || scaleShift > 3) return E_FAIL;
  return convert(slots[scaleShift], queue, dstHeader, dstBuffer, dibGamma, yuvHeader, yuvBuffer, param, dstPitch,
                 planes, scaleShift);
}
