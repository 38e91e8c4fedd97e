// A YUV picture in one buffer as the table-driven converters take it: the header, the
// plane record that QvYUVImageBytesAndOffsets gives, and exactly as many bytes, so
// that a read past the picture shows under the address sanitizer.
#pragma once

#include <vector>

#include "dib/yuv_layout.h"
#include "tests/video/yuv_header.h"
#include "video/yuv_param.h"
#include "video/yuv_v210.h"

struct YuvImage {
  BITMAPINFOHEADER h;
  QVYUVPLANES p;
  std::vector<BYTE> bytes;

  YuvImage(DWORD fourcc, LONG w, LONG height) : h(yuvHeader(fourcc, w, height)) {
    bytes.resize(QvYUVImageBytesAndOffsets(&h, &p));
  }
  DWORD fourcc() const { return h.biCompression; }
  LONG width() const { return h.biWidth; }
  LONG height() const { return h.biHeight; }

  // Sample setters by pixel: luma of pixel (x, r), chroma of the sample pixel (x, r)
  // uses. Codes are 8-bit, 10-bit for v210.
  void setLuma(LONG x, LONG r, INT y) {
    BYTE* row = bytes.data() + (size_t)r * p.lumaRowBytes;
    switch (fourcc()) {
      case MAKEFOURCC('U', 'Y', 'V', 'Y'):
        row[2 * x + 1] = (BYTE)y;
        break;
      case MAKEFOURCC('Y', 'U', 'Y', 'V'):
        row[2 * x] = (BYTE)y;
        break;
      case MAKEFOURCC('v', '2', '1', '0'):
        QvV210Set(row + (x / 6) * 16, kQvV210Y[x % 6], y);
        break;
      default:
        row[x] = (BYTE)y;
        break;
    }
  }
  // Samples that the layout has no room for (the chroma of the last pixel of an odd
  // width or height) are not written.
  void setChroma(LONG x, LONG r, INT u, INT v) {
    BYTE* row = bytes.data() + (size_t)r * p.lumaRowBytes;
    const LONG m = x / 2;
    auto put = [&](size_t at, INT value) {
      if (at < (size_t)p.lumaRowBytes) row[at] = (BYTE)value;
    };
    switch (fourcc()) {
      case MAKEFOURCC('U', 'Y', 'V', 'Y'):
        put(4 * m, u);
        put(4 * m + 2, v);
        break;
      case MAKEFOURCC('Y', 'U', 'Y', 'V'):
        put(4 * m + 1, u);
        put(4 * m + 3, v);
        break;
      case MAKEFOURCC('v', '2', '1', '0'):
        QvV210Set(row + (x / 6) * 16, kQvV210Cb[(x % 6) / 2], u);
        QvV210Set(row + (x / 6) * 16, kQvV210Cr[(x % 6) / 2], v);
        break;
      default:
        if (m >= p.uRowBytes || r / 2 >= height() / 2) break;
        bytes[p.uOffset + (size_t)(r / 2) * p.uRowBytes + m] = (BYTE)u;
        bytes[p.vOffset + (size_t)(r / 2) * p.vRowBytes + m] = (BYTE)v;
        break;
    }
  }
  void flat(INT y, INT u, INT v) {
    for (LONG r = 0; r < height(); ++r)
      for (LONG x = 0; x < width(); ++x) {
        setLuma(x, r, y);
        if ((x & 1) == 0) setChroma(x, r, u, v);
      }
  }
};

const DWORD kQvTestUYVY = MAKEFOURCC('U', 'Y', 'V', 'Y'), kQvTestYUYV = MAKEFOURCC('Y', 'U', 'Y', 'V'),
            kQvTestV210 = MAKEFOURCC('v', '2', '1', '0'), kQvTestI420 = MAKEFOURCC('I', '4', '2', '0');

// A parameter record with the matrix code, the field mode and the video-side gamma.
inline QVYUVPARAM yuvParam(QVYUVMATRIX matrix, INT field = 0, DOUBLE videoGamma = 0.0) {
  QVYUVPARAM p{};
  p.matrix = matrix;
  p.fieldMode = field;
  p.videoGamma = videoGamma;
  return p;
}
