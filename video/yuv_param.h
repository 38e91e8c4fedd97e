// The conversion parameter record that callers fill for the table-driven converters
// between YUV images and DIBs (CPU and OpenCL). Its layout is part of the exported
// interface; only the matrix code, the field mode and the video-side gamma are read.
#pragma once

#include <cstddef>

#include "platform/windows.h"
#include "video/yuv_matrix.h"

typedef struct tagQVYUVPARAM {
  UINT reserved0;
  QVYUVMATRIX matrix;  // 515 BT.601, 516 BT.709, any other value chosen by the frame size
  UINT reserved8;
  INT fieldMode;  // 1 or 2: field-based (interlaced) video; any other value progressive
  BYTE reserved16[16];
  DOUBLE videoGamma;  // gamma of the video side; 0.0 stands for 2.2222222222222223
} QVYUVPARAM;

static_assert(offsetof(QVYUVPARAM, matrix) == 4, "QVYUVPARAM layout");
static_assert(offsetof(QVYUVPARAM, fieldMode) == 12, "QVYUVPARAM layout");
static_assert(offsetof(QVYUVPARAM, videoGamma) == 32, "QVYUVPARAM layout");
static_assert(sizeof(QVYUVPARAM) == 40, "QVYUVPARAM layout");
