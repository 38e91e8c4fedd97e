/*
 * Copies pixels between test image buffers and OpenCL 2D images. Both directions check the layout
 * first and go through a tightly packed temporary, so padding and negative strides stay out of the
 * runtime calls. Image row r corresponds to the row at data + r * rowBytes.
 */
#include "tests/host/opencl_image.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace ofxtest {
namespace {

bool valid(const OpenCLImageLayout& layout) {
  // The sign of rowBytes gives only the direction, so its magnitude is compared. Widening to long
  // long keeps both the absolute value and the product from overflowing an int.
  return layout.data && layout.width > 0 && layout.height > 0 &&
         std::abs(static_cast<long long>(layout.rowBytes)) >=
             static_cast<long long>(layout.width) * layout.pixelBytes();
}

unsigned char* memoryRow(const OpenCLImageLayout& layout, int row) {
  // With rowBytes at -32, row 1 starts 32 bytes before data.
  return static_cast<unsigned char*>(layout.data) + static_cast<std::ptrdiff_t>(row) * layout.rowBytes;
}

size_t packedRowBytes(const OpenCLImageLayout& layout) { return size_t(layout.width) * layout.pixelBytes(); }

}  // namespace

cl_image_format openCLImageFormat(const OpenCLImageLayout& layout) {
  // bgra is ignored for floats, whose channels pass in memory order.
  if (layout.floats) return cl_image_format{CL_RGBA, CL_FLOAT};
  return cl_image_format{cl_channel_order(layout.bgra ? CL_BGRA : CL_RGBA), CL_UNORM_INT8};
}

cl_mem makeOpenCLImage(OpenCLContext& context, const OpenCLImageLayout& layout, cl_int* status) {
  cl_int scratch = 0;
  cl_int& out = status ? *status : scratch;
  COpenCLBinding& cl = context.binding();
  if (!valid(layout)) {
    out = CL_INVALID_VALUE;
    return nullptr;
  }
  if (!context.context() || !cl.clCreateImage2D) {
    out = QV_OPENCL_MISSING_ENTRY_POINT;
    return nullptr;
  }
  // Rows packed in memory order, whatever the buffer's stride and its sign.
  const size_t rowSize = packedRowBytes(layout);
  std::vector<unsigned char> packed(rowSize * layout.height);
  for (int r = 0; r < layout.height; ++r) std::memcpy(&packed[rowSize * r], memoryRow(layout, r), rowSize);
  const cl_image_format format = openCLImageFormat(layout);
  // CL_MEM_COPY_HOST_PTR makes the runtime copy the pixels during this call, so packed may go when
  // the function returns.
  return cl.clCreateImage2D(context.context(), CL_MEM_READ_WRITE | CL_MEM_COPY_HOST_PTR, &format, size_t(layout.width),
                            size_t(layout.height), rowSize, packed.data(), &out);
}

cl_int readOpenCLImage(OpenCLContext& context, cl_mem image, const OpenCLImageLayout& layout) {
  COpenCLBinding& cl = context.binding();
  if (!valid(layout)) return CL_INVALID_VALUE;
  if (!context.queue() || !cl.clFinish || !cl.clEnqueueReadImage) return QV_OPENCL_MISSING_ENTRY_POINT;
  // Kernels still queued may be writing the image; if waiting fails, the caller's buffer is left
  // untouched.
  cl_int status = cl.clFinish(context.queue());
  if (status != CL_SUCCESS) return status;
  const size_t rowSize = packedRowBytes(layout);
  std::vector<unsigned char> packed(rowSize * layout.height);
  const size_t origin[3] = {0, 0, 0};
  const size_t region[3] = {size_t(layout.width), size_t(layout.height), 1};
  status = cl.clEnqueueReadImage(context.queue(), image, CL_TRUE, origin, region, rowSize, 0, packed.data(), 0, nullptr,
                                 nullptr);
  if (status != CL_SUCCESS) return status;
  // Copies only the pixel bytes of each row, leaving the padding as it was.
  for (int r = 0; r < layout.height; ++r) std::memcpy(memoryRow(layout, r), &packed[rowSize * r], rowSize);
  return CL_SUCCESS;
}

}  // namespace ofxtest
