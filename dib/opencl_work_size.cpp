#include "dib/opencl_work_size.h"

#include <algorithm>

namespace {

// What the kernel says of itself on the device of the queue.
struct KernelLimits {
  size_t workGroupSize = 0;      // k
  size_t compileSizes[3] = {};   // c
  size_t preferredMultiple = 0;  // p
};

template <class T>
void queryKernel(COpenCLBinding* binding, cl_kernel kernel, cl_device_id device, UINT32 name, T* value) {
  if (binding->GetKernelWorkGroupInfo(kernel, device, name, sizeof *value, value, nullptr) != CL_SUCCESS)
    std::fill_n(reinterpret_cast<unsigned char*>(value), sizeof *value, 0);
}

KernelLimits askDeviceAndKernel(COpenCLBinding* binding, cl_command_queue queue, cl_kernel kernel) {
  KernelLimits limits;
  cl_device_id device = nullptr;
  if (binding->GetCommandQueueInfo(queue, CL_QUEUE_DEVICE, sizeof device, &device, nullptr) != CL_SUCCESS)
    return limits;
  queryKernel(binding, kernel, device, CL_KERNEL_WORK_GROUP_SIZE, &limits.workGroupSize);
  queryKernel(binding, kernel, device, CL_KERNEL_COMPILE_WORK_GROUP_SIZE, &limits.compileSizes);
  queryKernel(binding, kernel, device, CL_KERNEL_PREFERRED_WORK_GROUP_SIZE_MULTIPLE, &limits.preferredMultiple);
  if (binding->deviceMaxWorkGroupSize == 0) {
    size_t maxGroup = 0, maxItems[3] = {0, 0, 0};
    if (binding->GetDeviceInfo(device, CL_DEVICE_MAX_WORK_GROUP_SIZE, sizeof maxGroup, &maxGroup, nullptr) !=
        CL_SUCCESS)
      maxGroup = 0;
    if (binding->GetDeviceInfo(device, CL_DEVICE_MAX_WORK_ITEM_SIZES, sizeof maxItems, maxItems, nullptr) != CL_SUCCESS)
      std::fill_n(maxItems, 3, 0);
    binding->deviceMaxWorkGroupSize = maxGroup;
    std::copy_n(maxItems, 3, binding->deviceMaxWorkItemSizes);
  }
  return limits;
}

// Two dimensions within the limit m and the item sizes; l[0] = l[1] = 0 when none fits.
void chooseTwo(size_t m, const size_t* items, size_t p, size_t* l) {
  l[0] = l[1] = 512;
  while (l[0] * l[1] > m || l[0] > items[0] || l[1] > items[1]) {
    if (l[1] >= l[0]) {
      l[1] /= 2;
    } else if (l[0] <= 1) {
      l[0] = l[1] = 0;
      return;
    } else {
      l[0] /= 2;
    }
  }
  if (p == 0 || l[0] == 0) return;
  // The raise toward a multiple of p stays within the limit and the second item size.
  const size_t top = std::min(m / l[0], items[1]);
  for (size_t q = top; q > l[1]; --q)
    if ((l[0] * q) % p == 0) {
      l[1] = q;
      return;
    }
}

// One dimension: the largest allowed size, a multiple of p where one fits. (Rounding
// up to a multiple would pass the limit or the item size whenever the size is not a
// multiple already.)
size_t chooseOne(size_t m, size_t item, size_t p) {
  const size_t most = std::min(m, item);
  if (p == 0 || most < p) return most;
  return most / p * p;
}

}  // namespace

void QvOCLChooseWorkSize(COpenCLBinding* binding, cl_command_queue queue, cl_kernel kernel, QVOCLWORKSIZE* cache,
                         UINT32 dims, size_t* global, size_t* local) {
  const UINT32 used = std::min<UINT32>(dims, 3);
  if (cache->dimensions == dims && dims != 0) {
    std::copy_n(cache->local, used, local);
  } else {
    std::fill_n(local, used, 0);
    const KernelLimits k = askDeviceAndKernel(binding, queue, kernel);
    const size_t maxGroup = binding->deviceMaxWorkGroupSize;
    const size_t* items = binding->deviceMaxWorkItemSizes;
    const size_t m = k.workGroupSize == 0 ? maxGroup : std::min(maxGroup, k.workGroupSize);
    if (k.compileSizes[0] != 0) {
      std::copy_n(k.compileSizes, used, local);
    } else if (dims == 2 && items[0] >= 1 && items[1] >= 1 && m >= 1) {
      chooseTwo(m, items, k.preferredMultiple, local);
    } else if (dims == 1 && items[0] >= 1 && m >= 1) {
      local[0] = chooseOne(m, items[0], k.preferredMultiple);
    }
    cache->dimensions = dims;
    std::fill_n(cache->local, 3, 0);
    std::copy_n(local, used, cache->local);
  }
  if (used == 0 || local[0] == 0) return;
  for (UINT32 i = 0; i < used; ++i)
    if (local[i] != 0) global[i] = (global[i] + local[i] - 1) / local[i] * local[i];
}
