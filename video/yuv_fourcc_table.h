// The converter table of a FOURCC, for the dispatchers between YUV images and DIBs:
// v210, I420, YUYV and UYVY have one; any other FOURCC has none (null).
#pragma once

#include "dib/pixel_types.h"

template <class Proc>
const Proc* QvYUVTableOf(DWORD fourcc, const Proc* v210, const Proc* i420, const Proc* yuyv, const Proc* uyvy) {
  switch (fourcc) {
    case QV_FOURCC_V210:
      return v210;
    case QV_FOURCC_I420:
      return i420;
    case QV_FOURCC_YUYV:
      return yuyv;
    case QV_FOURCC_UYVY:
      return uyvy;
    default:
      return nullptr;
  }
}
