// Local work sizes of the library's OpenCL launches: chosen once per kernel from what
// the device and the kernel allow, and kept in a small cache beside the kernel.
#pragma once

#include "dib/opencl_binding.h"

// The local work-size cache of one kernel: the number of dimensions it was chosen for
// (0 = nothing cached) and the local sizes.
typedef struct tagQVOCLWORKSIZE {
  UINT32 dimensions;
  size_t local[3];
} QVOCLWORKSIZE;

// Fills local[0 .. dims - 1] and rounds global[0 .. dims - 1] up to whole work groups.
//
// When the cache holds sizes for `dims` dimensions they are taken without asking
// anything. Otherwise the queue is asked for its device and the kernel, on that device,
// for its work-group size k, its compile-time work-group size c and its preferred
// work-group-size multiple p (each 0 when its query fails); the binding keeps the
// device's maximum work-group size M and maximum work-item sizes I, asked once. The
// limit is m = M, or the smaller of M and k when k is known. Then:
//  - a compile-time size (c[0] not 0) is taken as it is;
//  - two dimensions: from 512 x 512, the larger side (the second on a tie) is halved
//    until the product is at most m and each side at most its I; then, with p known,
//    the second side is raised to the largest q, at most m / first side and at most
//    I[1], for which first side x q is a multiple of p;
//  - one dimension: the smaller of m and I[0], rounded down to a multiple of p when it
//    is at least p (rounded up it would pass a limit);
//  - three dimensions: 0, the runtime's choice.
// The result and `dims` go into the cache. With local[0] 0 (nothing known) the global
// sizes stay as they are and the launch leaves the choice to the runtime.
//
// Callers hold the binding's critical section around the call: the cache and the
// binding's device limits are written under it.
void QvOCLChooseWorkSize(COpenCLBinding* binding, cl_command_queue queue, cl_kernel kernel, QVOCLWORKSIZE* cache,
                         UINT32 dims, size_t* global, size_t* local);
