// Our declarations of the OpenCL 1.1 C API (with the OpenGL sharing functions), as far
// as the module and its tests use it. The module never links an OpenCL library: it
// loads the runtime at run time and calls it through `COpenCLBinding`'s table, whose
// slots are declared by QV_OPENCL_ENTRY_POINTS below, in the API's order.
#pragma once

#include <cstddef>
#include <cstdint>

// These widths are part of the binary interface to a runtime that is loaded at run time. No OpenCL
// header or import library is there to compare them with, so a changed width would corrupt
// arguments and query results without a compile error.
typedef int8_t cl_char;
typedef uint8_t cl_uchar;
typedef int32_t cl_int;
typedef uint32_t cl_uint;
typedef int64_t cl_long;
typedef uint64_t cl_ulong;
// clSetKernelArg takes a size and raw bytes, so a float kernel argument has to be held in this
// type; passing an 8-byte double is refused with CL_INVALID_ARG_SIZE.
typedef float cl_float;
// Four bytes wide, unlike C++ bool. A query such as CL_DEVICE_IMAGE_SUPPORT writes four bytes, so
// its target must be a cl_bool.
typedef cl_uint cl_bool;
// Flag sets are 64 bits wide even though the flags declared below fit in 32; a query that returns
// one needs an 8-byte target.
typedef cl_ulong cl_bitfield;

// Handles point to structs that are left undefined, so they can be copied and compared but not
// dereferenced, and passing one kind for another fails to compile. Platforms and devices are not
// reference counted in this API level; contexts, queues, memory objects, programs, kernels, events
// and samplers are, and the reference a create call returns must be given back with the matching
// release call.
typedef struct _cl_platform_id* cl_platform_id;
typedef struct _cl_device_id* cl_device_id;
typedef struct _cl_context* cl_context;
typedef struct _cl_command_queue* cl_command_queue;
// Buffers and images share this one handle type, so the compiler cannot catch a buffer passed
// where an image is needed; CL_MEM_TYPE tells them apart at run time.
typedef struct _cl_mem* cl_mem;
typedef struct _cl_program* cl_program;
// Argument values are state of the kernel object and are captured when it is enqueued. Two threads
// must therefore not set arguments on the same kernel at once; give each thread its own kernel
// object.
typedef struct _cl_kernel* cl_kernel;
// Enqueue calls hand one out through their last parameter. Pass null there when it is not wanted,
// because an event that is taken must also be released.
typedef struct _cl_event* cl_event;
typedef struct _cl_sampler* cl_sampler;

typedef cl_bitfield cl_device_type;
// The info types are aliases of cl_uint, so the compiler accepts a constant that belongs to
// another query; the runtime is what rejects it, with CL_INVALID_VALUE.
typedef cl_uint cl_platform_info;
typedef cl_uint cl_device_info;
typedef cl_bitfield cl_command_queue_properties;
// As wide as a pointer because a property list alternates names with values that may be handles,
// and ends with 0. A 32-bit type would cut a platform handle in a 64-bit process.
typedef intptr_t cl_context_properties;
typedef cl_uint cl_context_info;
typedef cl_uint cl_command_queue_info;
typedef cl_uint cl_channel_order;
typedef cl_uint cl_channel_type;
typedef cl_bitfield cl_mem_flags;
typedef cl_uint cl_mem_object_type;
typedef cl_uint cl_mem_info;
typedef cl_uint cl_image_info;
typedef cl_uint cl_buffer_create_type;
typedef cl_uint cl_addressing_mode;
typedef cl_uint cl_filter_mode;
typedef cl_uint cl_sampler_info;
typedef cl_bitfield cl_map_flags;
typedef cl_uint cl_program_info;
typedef cl_uint cl_program_build_info;
// Signed, unlike the info types: 0 means the build succeeded, and the other states are negative.
typedef cl_int cl_build_status;
typedef cl_uint cl_kernel_info;
typedef cl_uint cl_kernel_work_group_info;
typedef cl_uint cl_event_info;
typedef cl_uint cl_command_type;
typedef cl_uint cl_profiling_info;

// The runtime reads this struct through a pointer as two consecutive 32-bit values, so the field
// order and the widths must stay. CL_RGBA with CL_UNORM_INT8 makes a 4-byte pixel, CL_RGBA with
// CL_HALF_FLOAT an 8-byte one.
typedef struct _cl_image_format {
  cl_channel_order image_channel_order;
  // Also decides how a kernel must read the image: a stored byte of 255 arrives as 1.0 through
  // read_imagef with CL_UNORM_INT8, but as the integer 255 through read_imageui with
  // CL_UNSIGNED_INT8.
  cl_channel_type image_channel_data_type;
} cl_image_format;

// OpenGL sharing.
typedef unsigned int cl_GLuint;
// The GL types are declared here with the widths OpenGL gives them, so the sharing functions need
// no OpenGL header.
typedef int cl_GLint;
typedef unsigned int cl_GLenum;
typedef cl_uint cl_gl_object_type;
typedef cl_uint cl_gl_texture_info;
typedef cl_uint cl_gl_context_info;

// Callbacks.
typedef void (*QvCLContextNotify)(const char* errinfo, const void* privateInfo, size_t cb, void* userData);
// Runs when the memory object is about to be deleted, which can be later than the last release
// while queued commands still use it. Memory lent with CL_MEM_USE_HOST_PTR can be given back from
// here. Like the other notifications it may arrive on a runtime thread, so userData has to stay
// valid until then.
typedef void (*QvCLMemObjectNotify)(cl_mem memobj, void* userData);
// With this callback clBuildProgram may return before the build has finished; with null it waits
// for the end.
typedef void (*QvCLProgramNotify)(cl_program program, void* userData);
// The status is negative when the command ended abnormally, so arrival of the callback alone does
// not prove success.
typedef void (*QvCLEventNotify)(cl_event event, cl_int commandExecStatus, void* userData);
// args points to the runtime's own copy of the block given at enqueue time, not to the caller's
// block.
typedef void (*QvCLNativeKernel)(void* args);

// Values.
#define CL_FALSE 0
// As the blocking argument of a read, CL_TRUE returns once the data is in host memory. With
// CL_FALSE the host memory must stay valid and untouched until the command's event completes.
#define CL_TRUE 1

// Errors are negative, so test against this value. Most calls return the code; the create calls
// return a handle and store the code through their last parameter. Of the codes below, those down
// to -11 report something unavailable or failed, those from -30 on an argument or object that was
// refused.
#define CL_SUCCESS 0
// clGetDeviceIDs reports this when no device matches the requested type, rather than succeeding
// with a count of 0, so a search for a GPU must treat it as an ordinary answer.
#define CL_DEVICE_NOT_FOUND -1
#define CL_IMAGE_FORMAT_NOT_SUPPORTED -10
// The program object still exists after this error: read CL_PROGRAM_BUILD_LOG from it first, then
// release it.
#define CL_BUILD_PROGRAM_FAILURE -11
#define CL_INVALID_VALUE -30
#define CL_INVALID_MEM_OBJECT -38
#define CL_INVALID_PROGRAM -44
// Typically means that a kernel was requested from a program with no successful build for a
// device.
#define CL_INVALID_PROGRAM_EXECUTABLE -45
#define CL_INVALID_KERNEL_NAME -46
#define CL_INVALID_KERNEL -48
#define CL_INVALID_ARG_INDEX -49
#define CL_INVALID_ARG_VALUE -50
// For a memory object the size is sizeof(cl_mem) and the value is the address of the handle, not
// the handle itself.
#define CL_INVALID_ARG_SIZE -51
// Reported when the kernel is enqueued, not when arguments are set: at least one of them has no
// value yet.
#define CL_INVALID_KERNEL_ARGS -52
#define CL_INVALID_WORK_DIMENSION -53
// In OpenCL 1.1 the global size must be a multiple of the local size in each dimension. A global
// size of 1000 with a local size of 64 fails; 1024 passes, being 16 groups.
#define CL_INVALID_WORK_GROUP_SIZE -54
#define CL_INVALID_GLOBAL_WORK_SIZE -63

// Text queries take two calls: one with size 0 and a null buffer to learn the length, which
// includes the terminator, and one to fetch the text. The device name, build log and kernel name
// work the same way.
#define CL_PLATFORM_NAME 0x0902

// The device types are bits and can be combined: CPU | GPU is 2 | 4 = 6.
#define CL_DEVICE_TYPE_DEFAULT (1 << 0)
#define CL_DEVICE_TYPE_CPU (1 << 1)
#define CL_DEVICE_TYPE_GPU (1 << 2)
#define CL_DEVICE_TYPE_ACCELERATOR (1 << 3)
// An unsigned 32-bit literal, so it widens to the 64-bit cl_device_type with its upper half zero;
// a signed -1 would set those bits as well.
#define CL_DEVICE_TYPE_ALL 0xFFFFFFFF

#define CL_DEVICE_TYPE 0x1000
#define CL_DEVICE_MAX_WORK_ITEM_DIMENSIONS 0x1003
// Limits the product of the local sizes, while the next constant limits each side. With a limit of
// 256, a 32 x 16 group is refused, since it has 512 items.
#define CL_DEVICE_MAX_WORK_GROUP_SIZE 0x1004
// Returns an array of size_t with one entry per dimension, so query
// CL_DEVICE_MAX_WORK_ITEM_DIMENSIONS first to size the buffer.
#define CL_DEVICE_MAX_WORK_ITEM_SIZES 0x1005
// Images are optional in OpenCL; ask this before creating one and keep a buffer path for devices
// that answer CL_FALSE.
#define CL_DEVICE_IMAGE_SUPPORT 0x1016
#define CL_DEVICE_NAME 0x102B

// A queue is tied to one context and one device when it is created, so both can be recovered from
// the queue alone.
#define CL_QUEUE_CONTEXT 0x1090
#define CL_QUEUE_DEVICE 0x1091

// The access flags describe what kernels may do, not the host: a buffer that a kernel fills and
// the host reads back is CL_MEM_WRITE_ONLY. The three exclude one another.
#define CL_MEM_READ_WRITE (1 << 0)
#define CL_MEM_WRITE_ONLY (1 << 1)
#define CL_MEM_READ_ONLY (1 << 2)
// The object uses the caller's memory, which must outlive it. This flag cannot be combined with
// either of the next two.
#define CL_MEM_USE_HOST_PTR (1 << 3)
#define CL_MEM_ALLOC_HOST_PTR (1 << 4)
// Copies during the create call, so the source may be released afterwards. It may be joined with
// CL_MEM_ALLOC_HOST_PTR: 16 | 32 = 48.
#define CL_MEM_COPY_HOST_PTR (1 << 5)

// A kernel reading a one-channel image still gets four components, with green and blue 0 and alpha
// 1.
#define CL_R 0x10B0
#define CL_RGBA 0x10B5
// Blue comes first in memory, as in a 32-bit BI_RGB DIB, so such rows need no channel swap. Of the
// channel types below it goes with the 8-bit ones.
#define CL_BGRA 0x10B6
#define CL_UNORM_INT8 0x10D2
#define CL_UNORM_INT16 0x10D3
#define CL_UNSIGNED_INT8 0x10DA
// Two bytes per channel. No host type is declared for it here, so host code has to convert to and
// from 16-bit patterns itself.
#define CL_HALF_FLOAT 0x10DD
#define CL_FLOAT 0x10DE

// CL_MEM_TYPE answers with one of these three. clGetSupportedImageFormats takes the two image
// types but not the buffer type.
#define CL_MEM_OBJECT_BUFFER 0x10F0
#define CL_MEM_OBJECT_IMAGE2D 0x10F1
#define CL_MEM_OBJECT_IMAGE3D 0x10F2

#define CL_MEM_TYPE 0x1100
#define CL_MEM_SIZE 0x1102

#define CL_IMAGE_FORMAT 0x1110

// Build status and log are kept per device, so clGetProgramBuildInfo needs the device as well as
// the program.
#define CL_PROGRAM_BUILD_STATUS 0x1181
#define CL_PROGRAM_BUILD_LOG 0x1183

#define CL_KERNEL_FUNCTION_NAME 0x1190
// Argument indices run from 0 to this count minus 1; an index beyond that gives
// CL_INVALID_ARG_INDEX.
#define CL_KERNEL_NUM_ARGS 0x1191

// Belongs to one kernel on one device and can be smaller than CL_DEVICE_MAX_WORK_GROUP_SIZE, so
// choose the local size from this value.
#define CL_KERNEL_WORK_GROUP_SIZE 0x11B0
// Fills three size_t values, which are zero when the kernel source fixes no work-group size.
#define CL_KERNEL_COMPILE_WORK_GROUP_SIZE 0x11B1
// Answered as a cl_ulong, unlike the size_t of its neighbours; in a 32-bit process a size_t target
// would be too small.
#define CL_KERNEL_LOCAL_MEM_SIZE 0x11B2
// A performance hint, not a limit: a local size that is no multiple of it is still accepted.
#define CL_KERNEL_PREFERRED_WORK_GROUP_SIZE_MULTIPLE 0x11B3

// The OpenCL 1.1 entry points in the API's order: X(result type, name, (parameters)).
// This order is the slot order of `COpenCLBinding`'s table.
#define QV_OPENCL_ENTRY_POINTS(X)                                                                                      \
  X(cl_int, clGetPlatformIDs, (cl_uint, cl_platform_id*, cl_uint*))                                                    \
  X(cl_int, clGetPlatformInfo, (cl_platform_id, cl_platform_info, size_t, void*, size_t*))                             \
  X(cl_int, clGetDeviceIDs, (cl_platform_id, cl_device_type, cl_uint, cl_device_id*, cl_uint*))                        \
  X(cl_int, clGetDeviceInfo, (cl_device_id, cl_device_info, size_t, void*, size_t*))                                   \
  X(cl_context, clCreateContext,                                                                                       \
    (const cl_context_properties*, cl_uint, const cl_device_id*, QvCLContextNotify, void*, cl_int*))                   \
  X(cl_context, clCreateContextFromType,                                                                               \
    (const cl_context_properties*, cl_device_type, QvCLContextNotify, void*, cl_int*))                                 \
  X(cl_int, clRetainContext, (cl_context))                                                                             \
  X(cl_int, clReleaseContext, (cl_context))                                                                            \
  X(cl_int, clGetContextInfo, (cl_context, cl_context_info, size_t, void*, size_t*))                                   \
  X(cl_command_queue, clCreateCommandQueue, (cl_context, cl_device_id, cl_command_queue_properties, cl_int*))          \
  X(cl_int, clRetainCommandQueue, (cl_command_queue))                                                                  \
  X(cl_int, clReleaseCommandQueue, (cl_command_queue))                                                                 \
  X(cl_int, clGetCommandQueueInfo, (cl_command_queue, cl_command_queue_info, size_t, void*, size_t*))                  \
  X(cl_mem, clCreateBuffer, (cl_context, cl_mem_flags, size_t, void*, cl_int*))                                        \
  X(cl_mem, clCreateSubBuffer, (cl_mem, cl_mem_flags, cl_buffer_create_type, const void*, cl_int*))                    \
  X(cl_mem, clCreateImage2D,                                                                                           \
    (cl_context, cl_mem_flags, const cl_image_format*, size_t, size_t, size_t, void*, cl_int*))                        \
  X(cl_mem, clCreateImage3D,                                                                                           \
    (cl_context, cl_mem_flags, const cl_image_format*, size_t, size_t, size_t, size_t, size_t, void*, cl_int*))        \
  X(cl_int, clRetainMemObject, (cl_mem))                                                                               \
  X(cl_int, clReleaseMemObject, (cl_mem))                                                                              \
  X(cl_int, clGetSupportedImageFormats,                                                                                \
    (cl_context, cl_mem_flags, cl_mem_object_type, cl_uint, cl_image_format*, cl_uint*))                               \
  X(cl_int, clGetMemObjectInfo, (cl_mem, cl_mem_info, size_t, void*, size_t*))                                         \
  X(cl_int, clGetImageInfo, (cl_mem, cl_image_info, size_t, void*, size_t*))                                           \
  X(cl_int, clSetMemObjectDestructorCallback, (cl_mem, QvCLMemObjectNotify, void*))                                    \
  X(cl_sampler, clCreateSampler, (cl_context, cl_bool, cl_addressing_mode, cl_filter_mode, cl_int*))                   \
  X(cl_int, clRetainSampler, (cl_sampler))                                                                             \
  X(cl_int, clReleaseSampler, (cl_sampler))                                                                            \
  X(cl_int, clGetSamplerInfo, (cl_sampler, cl_sampler_info, size_t, void*, size_t*))                                   \
  X(cl_program, clCreateProgramWithSource, (cl_context, cl_uint, const char**, const size_t*, cl_int*))                \
  X(cl_program, clCreateProgramWithBinary,                                                                             \
    (cl_context, cl_uint, const cl_device_id*, const size_t*, const unsigned char**, cl_int*, cl_int*))                \
  X(cl_int, clRetainProgram, (cl_program))                                                                             \
  X(cl_int, clReleaseProgram, (cl_program))                                                                            \
  X(cl_int, clBuildProgram, (cl_program, cl_uint, const cl_device_id*, const char*, QvCLProgramNotify, void*))         \
  X(cl_int, clUnloadCompiler, (void))                                                                                  \
  X(cl_int, clGetProgramInfo, (cl_program, cl_program_info, size_t, void*, size_t*))                                   \
  X(cl_int, clGetProgramBuildInfo, (cl_program, cl_device_id, cl_program_build_info, size_t, void*, size_t*))          \
  X(cl_kernel, clCreateKernel, (cl_program, const char*, cl_int*))                                                     \
  X(cl_int, clCreateKernelsInProgram, (cl_program, cl_uint, cl_kernel*, cl_uint*))                                     \
  X(cl_int, clRetainKernel, (cl_kernel))                                                                               \
  X(cl_int, clReleaseKernel, (cl_kernel))                                                                              \
  X(cl_int, clSetKernelArg, (cl_kernel, cl_uint, size_t, const void*))                                                 \
  X(cl_int, clGetKernelInfo, (cl_kernel, cl_kernel_info, size_t, void*, size_t*))                                      \
  X(cl_int, clGetKernelWorkGroupInfo, (cl_kernel, cl_device_id, cl_kernel_work_group_info, size_t, void*, size_t*))    \
  X(cl_int, clWaitForEvents, (cl_uint, const cl_event*))                                                               \
  X(cl_int, clGetEventInfo, (cl_event, cl_event_info, size_t, void*, size_t*))                                         \
  X(cl_event, clCreateUserEvent, (cl_context, cl_int*))                                                                \
  X(cl_int, clRetainEvent, (cl_event))                                                                                 \
  X(cl_int, clReleaseEvent, (cl_event))                                                                                \
  X(cl_int, clSetUserEventStatus, (cl_event, cl_int))                                                                  \
  X(cl_int, clSetEventCallback, (cl_event, cl_int, QvCLEventNotify, void*))                                            \
  X(cl_int, clGetEventProfilingInfo, (cl_event, cl_profiling_info, size_t, void*, size_t*))                            \
  X(cl_int, clFlush, (cl_command_queue))                                                                               \
  X(cl_int, clFinish, (cl_command_queue))                                                                              \
  X(cl_int, clEnqueueReadBuffer,                                                                                       \
    (cl_command_queue, cl_mem, cl_bool, size_t, size_t, void*, cl_uint, const cl_event*, cl_event*))                   \
  X(cl_int, clEnqueueReadBufferRect,                                                                                   \
    (cl_command_queue, cl_mem, cl_bool, const size_t*, const size_t*, const size_t*, size_t, size_t, size_t, size_t,   \
     void*, cl_uint, const cl_event*, cl_event*))                                                                      \
  X(cl_int, clEnqueueWriteBuffer,                                                                                      \
    (cl_command_queue, cl_mem, cl_bool, size_t, size_t, const void*, cl_uint, const cl_event*, cl_event*))             \
  X(cl_int, clEnqueueWriteBufferRect,                                                                                  \
    (cl_command_queue, cl_mem, cl_bool, const size_t*, const size_t*, const size_t*, size_t, size_t, size_t, size_t,   \
     const void*, cl_uint, const cl_event*, cl_event*))                                                                \
  X(cl_int, clEnqueueCopyBuffer,                                                                                       \
    (cl_command_queue, cl_mem, cl_mem, size_t, size_t, size_t, cl_uint, const cl_event*, cl_event*))                   \
  X(cl_int, clEnqueueCopyBufferRect,                                                                                   \
    (cl_command_queue, cl_mem, cl_mem, const size_t*, const size_t*, const size_t*, size_t, size_t, size_t, size_t,    \
     cl_uint, const cl_event*, cl_event*))                                                                             \
  X(cl_int, clEnqueueReadImage,                                                                                        \
    (cl_command_queue, cl_mem, cl_bool, const size_t*, const size_t*, size_t, size_t, void*, cl_uint, const cl_event*, \
     cl_event*))                                                                                                       \
  X(cl_int, clEnqueueWriteImage,                                                                                       \
    (cl_command_queue, cl_mem, cl_bool, const size_t*, const size_t*, size_t, size_t, const void*, cl_uint,            \
     const cl_event*, cl_event*))                                                                                      \
  X(cl_int, clEnqueueCopyImage,                                                                                        \
    (cl_command_queue, cl_mem, cl_mem, const size_t*, const size_t*, const size_t*, cl_uint, const cl_event*,          \
     cl_event*))                                                                                                       \
  X(cl_int, clEnqueueCopyImageToBuffer,                                                                                \
    (cl_command_queue, cl_mem, cl_mem, const size_t*, const size_t*, size_t, cl_uint, const cl_event*, cl_event*))     \
  X(cl_int, clEnqueueCopyBufferToImage,                                                                                \
    (cl_command_queue, cl_mem, cl_mem, size_t, const size_t*, const size_t*, cl_uint, const cl_event*, cl_event*))     \
  X(void*, clEnqueueMapBuffer,                                                                                         \
    (cl_command_queue, cl_mem, cl_bool, cl_map_flags, size_t, size_t, cl_uint, const cl_event*, cl_event*, cl_int*))   \
  X(void*, clEnqueueMapImage,                                                                                          \
    (cl_command_queue, cl_mem, cl_bool, cl_map_flags, const size_t*, const size_t*, size_t*, size_t*, cl_uint,         \
     const cl_event*, cl_event*, cl_int*))                                                                             \
  X(cl_int, clEnqueueUnmapMemObject, (cl_command_queue, cl_mem, void*, cl_uint, const cl_event*, cl_event*))           \
  X(cl_int, clEnqueueNDRangeKernel,                                                                                    \
    (cl_command_queue, cl_kernel, cl_uint, const size_t*, const size_t*, const size_t*, cl_uint, const cl_event*,      \
     cl_event*))                                                                                                       \
  X(cl_int, clEnqueueTask, (cl_command_queue, cl_kernel, cl_uint, const cl_event*, cl_event*))                         \
  X(cl_int, clEnqueueNativeKernel,                                                                                     \
    (cl_command_queue, QvCLNativeKernel, void*, size_t, cl_uint, const cl_mem*, const void**, cl_uint,                 \
     const cl_event*, cl_event*))                                                                                      \
  X(cl_int, clEnqueueMarker, (cl_command_queue, cl_event*))                                                            \
  X(cl_int, clEnqueueWaitForEvents, (cl_command_queue, cl_uint, const cl_event*))                                      \
  X(cl_int, clEnqueueBarrier, (cl_command_queue))                                                                      \
  X(void*, clGetExtensionFunctionAddress, (const char*))                                                               \
  X(cl_mem, clCreateFromGLBuffer, (cl_context, cl_mem_flags, cl_GLuint, int*))                                         \
  X(cl_mem, clCreateFromGLTexture2D, (cl_context, cl_mem_flags, cl_GLenum, cl_GLint, cl_GLuint, cl_int*))              \
  X(cl_mem, clCreateFromGLTexture3D, (cl_context, cl_mem_flags, cl_GLenum, cl_GLint, cl_GLuint, cl_int*))              \
  X(cl_mem, clCreateFromGLRenderbuffer, (cl_context, cl_mem_flags, cl_GLuint, cl_int*))                                \
  X(cl_int, clGetGLObjectInfo, (cl_mem, cl_gl_object_type*, cl_GLuint*))                                               \
  X(cl_int, clGetGLTextureInfo, (cl_mem, cl_gl_texture_info, size_t, void*, size_t*))                                  \
  X(cl_int, clEnqueueAcquireGLObjects,                                                                                 \
    (cl_command_queue, cl_uint, const cl_mem*, cl_uint, const cl_event*, cl_event*))                                   \
  X(cl_int, clEnqueueReleaseGLObjects,                                                                                 \
    (cl_command_queue, cl_uint, const cl_mem*, cl_uint, const cl_event*, cl_event*))                                   \
  X(cl_int, clGetGLContextInfoKHR, (const cl_context_properties*, cl_gl_context_info, size_t, void*, size_t*))

// One function-pointer type per entry point: QvPFN_clGetPlatformIDs and so on.
#define QV_OPENCL_DECLARE_PFN(result, name, params) typedef result(*QvPFN_##name) params;
// Expands the list once, making each entry a typedef; the first becomes typedef
// cl_int(*QvPFN_clGetPlatformIDs)(cl_uint, cl_platform_id*, cl_uint*). The parentheses around each
// parameter list keep its commas inside one macro argument, and the semicolon comes from the
// macro, so none follows here. An entry may use only types declared above this point. Because
// types and slots come from the same list, an entry added or moved there changes the slot order
// too.
QV_OPENCL_ENTRY_POINTS(QV_OPENCL_DECLARE_PFN)
#undef QV_OPENCL_DECLARE_PFN
