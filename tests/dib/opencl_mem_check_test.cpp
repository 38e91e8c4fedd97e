// The check of a caller's OpenCL memory object against what a kernel argument takes,
// on the real runtime (PoCL): buffers and 2-D images of several formats, asked for as
// buffers, 2-D and 3-D images, with and without a list of formats.
#include "dib/opencl_binding.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/host/opencl_context.h"

namespace {

class OpenCLMemCheck : public testing::Test {
 protected:
  void SetUp() override {
    binding.Load();
    context.emplace(binding);
    ASSERT_TRUE(context->ready()) << context->error();
    cl_int status = 0;
    buffer = binding.clCreateBuffer(context->context(), CL_MEM_READ_WRITE, 256, nullptr, &status);
    ASSERT_EQ(status, CL_SUCCESS);
    const cl_image_format formats[3] = {{CL_RGBA, CL_UNORM_INT8}, {CL_BGRA, CL_UNORM_INT8}, {CL_R, CL_FLOAT}};
    for (int i = 0; i < 3; ++i) {
      images[i] =
          binding.clCreateImage2D(context->context(), CL_MEM_READ_WRITE, &formats[i], 4, 2, 0, nullptr, &status);
      ASSERT_EQ(status, CL_SUCCESS) << i;
    }
  }
  void TearDown() override {
    if (buffer) binding.clReleaseMemObject(buffer);
    for (cl_mem image : images)
      if (image) binding.clReleaseMemObject(image);
  }

  COpenCLBinding binding;
  std::optional<ofxtest::OpenCLContext> context;
  cl_mem buffer = nullptr;
  cl_mem images[3] = {};  // RGBA 8-bit, BGRA 8-bit, one float channel
};

TEST_F(OpenCLMemCheck, AnswersWhetherTheObjectIsOfTheTypeAndOneOfTheFormats) {
  const cl_image_format rgba8 = {CL_RGBA, CL_UNORM_INT8}, bgra8 = {CL_BGRA, CL_UNORM_INT8};
  const cl_image_format rgbaFloat = {CL_RGBA, CL_FLOAT};
  const cl_image_format eight[2] = {rgba8, bgra8};
  struct Row {
    const char* what;
    cl_mem memory;
    cl_mem_object_type type;
    const cl_image_format* formats;
    UINT32 count;
    cl_int status;
  } rows[] = {
      {"a buffer as a buffer", buffer, CL_MEM_OBJECT_BUFFER, nullptr, 0, CL_SUCCESS},
      {"a buffer as a buffer, formats not looked at", buffer, CL_MEM_OBJECT_BUFFER, &rgbaFloat, 1, CL_SUCCESS},
      {"a buffer as a 2-D image", buffer, CL_MEM_OBJECT_IMAGE2D, eight, 2, CL_INVALID_MEM_OBJECT},
      {"a 2-D image as a buffer", images[0], CL_MEM_OBJECT_BUFFER, nullptr, 0, CL_INVALID_MEM_OBJECT},
      {"a 2-D image as a 3-D image", images[0], CL_MEM_OBJECT_IMAGE3D, nullptr, 0, CL_INVALID_MEM_OBJECT},
      {"a 2-D image of any format", images[2], CL_MEM_OBJECT_IMAGE2D, nullptr, 0, CL_SUCCESS},
      {"RGBA 8-bit among the 8-bit formats", images[0], CL_MEM_OBJECT_IMAGE2D, eight, 2, CL_SUCCESS},
      {"BGRA 8-bit, second in the list", images[1], CL_MEM_OBJECT_IMAGE2D, eight, 2, CL_SUCCESS},
      {"BGRA 8-bit, not in a list of one", images[1], CL_MEM_OBJECT_IMAGE2D, eight, 1, CL_IMAGE_FORMAT_NOT_SUPPORTED},
      {"the right order of another type", images[0], CL_MEM_OBJECT_IMAGE2D, &rgbaFloat, 1,
       CL_IMAGE_FORMAT_NOT_SUPPORTED},
      {"one channel among four-channel formats", images[2], CL_MEM_OBJECT_IMAGE2D, eight, 2,
       CL_IMAGE_FORMAT_NOT_SUPPORTED},
      {"no object at all", nullptr, CL_MEM_OBJECT_IMAGE2D, eight, 2, CL_INVALID_MEM_OBJECT},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(QvOCLCheckMemObject(&binding, row.memory, row.type, row.formats, row.count), row.status);
  }
}

TEST_F(OpenCLMemCheck, WithoutABindingOrItsEntryPointsNothingIsAccepted) {
  EXPECT_EQ(QvOCLCheckMemObject(nullptr, images[0], CL_MEM_OBJECT_IMAGE2D, nullptr, 0), QV_OPENCL_MISSING_ENTRY_POINT);
  const cl_image_format rgba8 = {CL_RGBA, CL_UNORM_INT8};
  binding.clGetImageInfo = nullptr;
  EXPECT_EQ(QvOCLCheckMemObject(&binding, buffer, CL_MEM_OBJECT_BUFFER, nullptr, 0), CL_SUCCESS);
  EXPECT_EQ(QvOCLCheckMemObject(&binding, images[0], CL_MEM_OBJECT_IMAGE2D, nullptr, 0), CL_SUCCESS);
  EXPECT_EQ(QvOCLCheckMemObject(&binding, images[0], CL_MEM_OBJECT_IMAGE2D, &rgba8, 1), QV_OPENCL_MISSING_ENTRY_POINT);
  binding.clGetMemObjectInfo = nullptr;
  EXPECT_EQ(QvOCLCheckMemObject(&binding, buffer, CL_MEM_OBJECT_BUFFER, nullptr, 0), QV_OPENCL_MISSING_ENTRY_POINT);
}

}  // namespace
