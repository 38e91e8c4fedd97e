// A binding whose OpenCL entry points are recording stand-ins: no device is needed to
// see what the library's OpenCL modules ask of the runtime and hand to it. The
// stand-ins answer as a runtime would for the memory objects, kernels and device
// limits that a test describes, note whether the binding's section was held at each
// call, and count every call.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dib/opencl_binding.h"

namespace ocltest {

struct SetArg {
  cl_kernel kernel;
  cl_uint index;
  std::vector<unsigned char> value;
  bool held;
};

struct Launch {
  cl_command_queue queue;
  cl_kernel kernel;
  cl_uint dimensions;
  bool offsetNull, localNull, eventsNull;
  size_t global[3], local[3];
  bool held;
};

// What the runtime says of a memory object.
struct MemoryObject {
  cl_mem handle;
  cl_mem_object_type type;
  cl_image_format format;
  size_t bytes;
};

struct Recorder {
  COpenCLBinding binding;
  std::vector<MemoryObject> objects;  // unknown handles: CL_INVALID_MEM_OBJECT
  std::vector<SetArg> setArgs;
  std::vector<Launch> launches;
  std::vector<std::string> created;  // kernel names asked for, in order
  std::vector<cl_kernel> releasedKernels;
  std::vector<cl_program> releasedPrograms;
  int calls = 0;         // every entry point
  int limitQueries = 0;  // queue, kernel and device queries of the work-size choice
  bool heldAtEveryCall = true;

  // The device and the kernels, for the work-size choice.
  cl_device_id device = reinterpret_cast<cl_device_id>(0x77);
  cl_int queueStatus = CL_SUCCESS;
  size_t maxGroup = 256, maxItems[3] = {1024, 1024, 64};
  size_t kernelGroup = 256, compileSizes[3] = {0, 0, 0}, preferredMultiple = 32;

  // Failures to inject.
  cl_uint failArgIndex = 99;
  cl_int failArgStatus = CL_INVALID_ARG_SIZE;
  cl_int launchStatus = CL_SUCCESS;
  std::vector<std::string> kernelsThatFail;  // clCreateKernel answers null for these

  Recorder();
  ~Recorder();

  bool held() const { return binding.section.RecursionCount > 0; }
  void note() {
    ++calls;
    if (!held()) heldAtEveryCall = false;
  }
  void addBuffer(cl_mem m, size_t bytes) { objects.push_back({m, CL_MEM_OBJECT_BUFFER, {0, 0}, bytes}); }
  void addImage(cl_mem m, cl_channel_order order = CL_BGRA, cl_channel_type type = CL_UNORM_INT8) {
    objects.push_back({m, CL_MEM_OBJECT_IMAGE2D, {order, type}, 0});
  }
};

// The recorder whose binding the stand-ins serve.
inline Recorder* active = nullptr;

inline const MemoryObject* find(cl_mem m) {
  for (const MemoryObject& o : active->objects)
    if (o.handle == m) return &o;
  return nullptr;
}

template <class T>
cl_int answer(const T& v, size_t size, void* value, size_t* sizeOut) {
  if (size < sizeof v) return CL_INVALID_VALUE;
  std::memcpy(value, &v, sizeof v);
  if (sizeOut) *sizeOut = sizeof v;
  return CL_SUCCESS;
}

inline cl_int memObjectInfo(cl_mem m, cl_mem_info name, size_t size, void* value, size_t* sizeOut) {
  active->note();
  const MemoryObject* o = find(m);
  if (!o) return CL_INVALID_MEM_OBJECT;
  if (name == CL_MEM_TYPE) return answer(o->type, size, value, sizeOut);
  if (name == CL_MEM_SIZE) return answer(o->bytes, size, value, sizeOut);
  return CL_INVALID_VALUE;
}

inline cl_int imageInfo(cl_mem m, cl_image_info name, size_t size, void* value, size_t* sizeOut) {
  active->note();
  const MemoryObject* o = find(m);
  if (!o || o->type != CL_MEM_OBJECT_IMAGE2D) return CL_INVALID_MEM_OBJECT;
  if (name != CL_IMAGE_FORMAT) return CL_INVALID_VALUE;
  return answer(o->format, size, value, sizeOut);
}

inline cl_int setKernelArg(cl_kernel k, cl_uint index, size_t size, const void* value) {
  active->note();
  const unsigned char* b = static_cast<const unsigned char*>(value);
  active->setArgs.push_back({k, index, std::vector<unsigned char>(b, b + size), active->held()});
  return index == active->failArgIndex ? active->failArgStatus : CL_SUCCESS;
}

inline cl_int enqueue(cl_command_queue q, cl_kernel k, cl_uint dims, const size_t* offset, const size_t* global,
                      const size_t* local, cl_uint, const cl_event* wait, cl_event* event) {
  active->note();
  Launch l{q,  k,  dims,          offset == nullptr, local == nullptr, wait == nullptr && event == nullptr,
           {}, {}, active->held()};
  for (cl_uint i = 0; i < dims && i < 3; ++i) {
    l.global[i] = global[i];
    l.local[i] = local ? local[i] : 0;
  }
  active->launches.push_back(l);
  return active->launchStatus;
}

inline cl_int queueInfo(cl_command_queue, cl_command_queue_info name, size_t size, void* value, size_t* sizeOut) {
  active->note();
  ++active->limitQueries;
  if (name != CL_QUEUE_DEVICE) return CL_INVALID_VALUE;
  if (active->queueStatus != CL_SUCCESS) return active->queueStatus;
  return answer(active->device, size, value, sizeOut);
}

inline cl_int kernelInfo(cl_kernel, cl_device_id device, cl_kernel_work_group_info name, size_t size, void* value,
                         size_t* sizeOut) {
  active->note();
  ++active->limitQueries;
  if (device != active->device) return CL_DEVICE_NOT_FOUND;
  switch (name) {
    case CL_KERNEL_WORK_GROUP_SIZE:
      return answer(active->kernelGroup, size, value, sizeOut);
    case CL_KERNEL_COMPILE_WORK_GROUP_SIZE:
      return answer(active->compileSizes, size, value, sizeOut);
    case CL_KERNEL_PREFERRED_WORK_GROUP_SIZE_MULTIPLE:
      return answer(active->preferredMultiple, size, value, sizeOut);
    default:
      return CL_INVALID_VALUE;
  }
}

inline cl_int deviceInfo(cl_device_id device, cl_device_info name, size_t size, void* value, size_t* sizeOut) {
  active->note();
  ++active->limitQueries;
  if (device != active->device) return CL_DEVICE_NOT_FOUND;
  if (name == CL_DEVICE_MAX_WORK_GROUP_SIZE) return answer(active->maxGroup, size, value, sizeOut);
  if (name == CL_DEVICE_MAX_WORK_ITEM_SIZES) return answer(active->maxItems, size, value, sizeOut);
  return CL_INVALID_VALUE;
}

// Kernel handles are 0x1000 + the position of the name among those asked for.
inline cl_kernel createKernel(cl_program, const char* name, cl_int* error) {
  active->note();
  active->created.push_back(name);
  for (const std::string& failing : active->kernelsThatFail)
    if (failing == name) {
      if (error) *error = CL_INVALID_KERNEL_NAME;
      return nullptr;
    }
  if (error) *error = CL_SUCCESS;
  return reinterpret_cast<cl_kernel>(0x1000 + active->created.size());
}

inline cl_int releaseKernel(cl_kernel k) {
  active->note();
  active->releasedKernels.push_back(k);
  return CL_SUCCESS;
}

inline cl_int releaseProgram(cl_program p) {
  active->note();
  active->releasedPrograms.push_back(p);
  return CL_SUCCESS;
}

inline Recorder::Recorder() {
  // A binding with its section and without a runtime, whose entry points are the
  // stand-ins above.
  binding.Load(u"no-such-opencl-runtime.dll");
  binding.clGetMemObjectInfo = &memObjectInfo;
  binding.clGetImageInfo = &imageInfo;
  binding.clSetKernelArg = &setKernelArg;
  binding.clEnqueueNDRangeKernel = &enqueue;
  binding.clGetCommandQueueInfo = &queueInfo;
  binding.clGetKernelWorkGroupInfo = &kernelInfo;
  binding.clGetDeviceInfo = &deviceInfo;
  binding.clCreateKernel = &createKernel;
  binding.clReleaseKernel = &releaseKernel;
  binding.clReleaseProgram = &releaseProgram;
  active = this;
}

inline Recorder::~Recorder() { active = nullptr; }

template <class T>
std::vector<unsigned char> bytesOf(const T& v) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(&v);
  return std::vector<unsigned char>(p, p + sizeof v);
}

// The expected arguments of a launch: the value of each, in index order.
struct ExpectedArg {
  std::vector<unsigned char> value;
  template <class T>
  ExpectedArg(const T& v) : value(bytesOf(v)) {}
};

// The recorded arguments are exactly `expected`, set on `kernel` in index order, each
// inside the section.
inline void expectArguments(const Recorder& r, cl_kernel kernel, const std::vector<ExpectedArg>& expected) {
  ASSERT_EQ(r.setArgs.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("argument " + std::to_string(i));
    EXPECT_EQ(r.setArgs[i].kernel, kernel);
    EXPECT_EQ(r.setArgs[i].index, i);
    EXPECT_EQ(r.setArgs[i].value, expected[i].value);
    EXPECT_TRUE(r.setArgs[i].held);
  }
}

// One launch of `kernel` over the two global sizes (after rounding), as the library
// launches: two dimensions, no offset, no events, inside the section.
inline void expectOneLaunch(const Recorder& r, cl_command_queue queue, cl_kernel kernel, size_t g0, size_t g1) {
  ASSERT_EQ(r.launches.size(), 1u);
  const Launch& l = r.launches[0];
  EXPECT_EQ(l.queue, queue);
  EXPECT_EQ(l.kernel, kernel);
  EXPECT_EQ(l.dimensions, 2u);
  EXPECT_TRUE(l.offsetNull);
  EXPECT_TRUE(l.eventsNull);
  EXPECT_TRUE(l.held);
  EXPECT_EQ(l.global[0], g0);
  EXPECT_EQ(l.global[1], g1);
  EXPECT_EQ(r.binding.launchCounter, 1u);
  EXPECT_EQ(r.binding.section.RecursionCount, 0);  // left again
}

}  // namespace ocltest
