// OpenCL image memory objects over the test host's image buffers, of the kinds the
// effect's kernel reads and writes (image2d_t): CL_RGBA or CL_BGRA with 8-bit unsigned
// normalised channels, CL_RGBA with float channels.
//
// An image buffer keeps its rows bottom row first: memory row r, at data + r * rowBytes,
// is picture row r counted from the bottom; a negative rowBytes walks downward in
// memory. The OpenCL image's row r is memory row r, so kernel coordinates (x, y) are
// those of the rows in memory, as the CPU paths address them.
//
// OpenCL has no BGRA float images: a float BGRA buffer becomes a CL_RGBA float image
// with its channels in memory order (blue in the first channel), which is what the
// effect's kernel needs, since it treats red and blue alike.
#pragma once

#include "dib/opencl_api.h"
#include "tests/host/opencl_context.h"

namespace ofxtest {

struct OpenCLImageLayout {
  void* data = nullptr;  // the first pixel of the first row in memory (the bottom row)
  int width = 0;
  int height = 0;
  int rowBytes = 0;     // from one row to the next row up; negative: rows go down in memory
  bool bgra = false;    // pixels stored blue, green, red, alpha (else red, green, blue, alpha)
  bool floats = false;  // 32-bit float channels (else 8-bit)

  int pixelBytes() const { return floats ? 16 : 4; }
};

// The image format of the layout's OpenCL image.
cl_image_format openCLImageFormat(const OpenCLImageLayout& layout);

// Makes a read-write 2D image on the context holding a copy of the buffer's pixels. The
// caller releases it with clReleaseMemObject. Null on failure, with the runtime's status
// in *status (when given); CL_INVALID_VALUE without data, with a width or height below 1,
// or with rows shorter than width pixels.
cl_mem makeOpenCLImage(OpenCLContext& context, const OpenCLImageLayout& layout, cl_int* status = nullptr);

// Waits until the context's queue has finished all its work, then copies the image's
// pixels into the buffer, row by row; bytes between rows stay as they were. Answers the
// first status that is not CL_SUCCESS, CL_INVALID_VALUE for a layout as above.
cl_int readOpenCLImage(OpenCLContext& context, cl_mem image, const OpenCLImageLayout& layout);

}  // namespace ofxtest
