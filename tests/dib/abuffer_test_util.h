// Helpers for the A-buffer tests: a frame on a target DIB with textures, polygons
// from (x, y, u, v) corners, and the exact even-odd area of a polygon in each pixel.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "dib/abuffer.h"
#include "tests/dib/dib_test_image.h"

// One A-buffer and the DIBs of a frame: a target and textures of one type, every
// texture's pixels from a hash unless the test sets them.
struct AbufferFrame {
  TestDib target;
  std::vector<TestDib> textures;
  tA_BUFFER_PARAM param;
  std::unique_ptr<A_Buffer> ab;

  AbufferFrame(QVPIXELTYPE targetType, LONG width, LONG height, QVPIXELTYPE textureType, LONG textureWidth,
               LONG textureHeight, int textureCount = 1, const RGBQUAD* colours = nullptr, INT colourCount = 0)
      : target(targetType, width, height, 1, 0, colours, colourCount), ab(new A_Buffer) {
    for (int i = 0; i < textureCount; ++i) {
      textures.emplace_back(textureType, textureWidth, textureHeight, 1, 0, colours, colourCount);
      textures.back().paint(7 + i);
    }
    ab->Init();
    std::memset(&param, 0, sizeof param);
    param.target = target.header();
    param.targetBits = target.bits;
    param.targetStride = target.stride;
    for (int i = 0; i < textureCount; ++i) {
      param.textures[i] = textures[i].header();
      param.textureBits[i] = textures[i].bits;
      param.textureStrides[i] = textures[i].stride;
    }
    param.textureCount = textureCount;
    param.renderState = QV3DRENDERSTATE_LINEAR;
    param.qualityFlags = 0;
    param.blendMode = ABUFFER_BLEND_NORMAL;
    param.opacity = 1.0f;
  }
  bool begin() { return ab->BeginFrame(&param) == 1; }
  // Every pixel of the target as four floats (QVPIXELTYPE_RGBAFLOAT) or four bytes.
  FLOAT coverage(LONG x, LONG y) { return target.getF(x, y, 0); }
};

// A polygon from corners (x, y, u, v) with w = 1.
inline QV3DPOLY polygon(const std::vector<std::array<float, 4>>& corners, INT texture = 0) {
  QV3DPOLY p;
  std::memset(&p, 0, sizeof p);
  for (size_t i = 0; i < corners.size() && i < QV3D_MAX_VERTICES; ++i) {
    QV3DVERTEX& v = p.vertices[i];
    v.x = corners[i][0];
    v.y = corners[i][1];
    v.u = corners[i][2];
    v.v = corners[i][3];
    v.w = 1.0f;
  }
  p.vertexCount = (INT)corners.size();
  p.textureIndex = texture;
  return p;
}

// The exact even-odd area of the polygon (x, y corners) inside each pixel of a
// width x height image, row by row: per thin horizontal strip the odd spans between
// the edge crossings at the strip's middle, cut to each pixel column. With 4096
// strips a row the area is exact to well below one sub-sample (1/1024 pixel).
inline std::vector<double> exactPixelAreas(const std::vector<std::array<float, 4>>& corners, int width, int height) {
  std::vector<double> area((size_t)width * height, 0.0);
  const int strips = 4096;
  std::vector<double> xs;
  for (int y = 0; y < height; ++y)
    for (int s = 0; s < strips; ++s) {
      const double h = y + (s + 0.5) / strips;
      xs.clear();
      for (size_t i = 0; i < corners.size(); ++i) {
        const auto& a = corners[i];
        const auto& b = corners[(i + 1) % corners.size()];
        const double ay = a[1], by = b[1];
        if ((ay <= h && h < by) || (by <= h && h < ay)) xs.push_back(a[0] + (h - ay) * (b[0] - a[0]) / (by - ay));
      }
      std::sort(xs.begin(), xs.end());
      for (size_t k = 0; k + 1 < xs.size(); k += 2) {
        const double x0 = std::max(0.0, xs[k]), x1 = std::min((double)width, xs[k + 1]);
        for (int px = (int)std::floor(x0); px < width && px < x1; ++px) {
          const double lo = std::max(x0, (double)px), hi = std::min(x1, (double)px + 1);
          if (hi > lo) area[(size_t)y * width + px] += (hi - lo) / strips;
        }
      }
    }
  return area;
}
