/*
 * Compares what the runtime reports about a memory object with what its caller expects, type first
 * and then image format, and answers the first mismatch as an OpenCL error code.
 */
#include "dib/opencl_mem_check.h"

cl_int QvOCLCheckMemObject(COpenCLBinding* binding, cl_mem memory, cl_mem_object_type type,
                           const cl_image_format* formats, UINT32 formatCount) {
  if (!binding) return QV_OPENCL_MISSING_ENTRY_POINT;
  if (!memory) return CL_INVALID_MEM_OBJECT;

  cl_mem_object_type actual = 0;
  size_t size = 0;
  cl_int error = binding->GetMemObjectInfo(memory, CL_MEM_TYPE, sizeof actual, &actual, &size);
  if (error != CL_SUCCESS) return error;
  // size starts at 0, so a runtime that reports success without writing it is refused here too,
  // before the value is compared.
  if (size != sizeof actual) return CL_INVALID_VALUE;
  if (actual != type) return CL_INVALID_MEM_OBJECT;
  // A buffer has no image format to ask about, so formats given with the buffer type are ignored.
  if (type == CL_MEM_OBJECT_BUFFER || formatCount == 0) return CL_SUCCESS;

  cl_image_format format = {0, 0};
  size = 0;
  error = binding->GetImageInfo(memory, CL_IMAGE_FORMAT, sizeof format, &format, &size);
  if (error != CL_SUCCESS) return error;
  if (size != sizeof format) return CL_INVALID_VALUE;
  for (UINT32 i = 0; i < formatCount; ++i)
    if (formats[i].image_channel_order == format.image_channel_order &&
        formats[i].image_channel_data_type == format.image_channel_data_type)
      return CL_SUCCESS;
  return CL_IMAGE_FORMAT_NOT_SUPPORTED;
}
