// Row kernel of the settings solver's cost: the vertical disparity left between
// matched points of the two views after each view's warp.
//
// For pair i, yL is the y of (lx[i], ly[i]) mapped through the left matrix and yR
// that of (rx[i], ry[i]) through the right one (each divided by its homogeneous
// coordinate); the kernel answers the sum of |yL - yR| / height over the pairs, added
// in pair order from 0.0. Every form gives the same bits: the SIMD forms compute
// several pairs' terms at once and add them in the same order.
#pragma once

#include <cstddef>

// The two lower rows (m10 m11 m12 m20 m21 m22) of the left and right matrices.
struct DisparityRows {
  double left[6];
  double right[6];
};

using VerticalDisparitySum = double (*)(const DisparityRows& rows, const double* lx, const double* ly, const double* rx,
                                        const double* ry, size_t count, double height);

double verticalDisparitySumPlain(const DisparityRows& rows, const double* lx, const double* ly, const double* rx,
                                 const double* ry, size_t count, double height);
double verticalDisparitySumSse2(const DisparityRows& rows, const double* lx, const double* ly, const double* rx,
                                const double* ry, size_t count, double height);
// Only where QvGetCPUKernelSupport answers AVX.
double verticalDisparitySumAvx(const DisparityRows& rows, const double* lx, const double* ly, const double* rx,
                               const double* ry, size_t count, double height);

// The fastest form that QvGetCPUKernelSupport allows now (AVX, then SSE2, else the
// plain form), so that tests can hold each form to the plain one; callers choose once
// per run.
VerticalDisparitySum verticalDisparitySumKernel();
