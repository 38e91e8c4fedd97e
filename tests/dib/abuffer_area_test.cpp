// Coverage of the A-buffer as a whole: per pixel against the exact area of the
// polygon, triangles that share an edge, and textured quads over whole pixels.
#include <algorithm>

#include "tests/dib/abuffer_test_util.h"

namespace {

typedef std::vector<std::array<float, 4>> Corners;

// The number of the polygon's edges that meet the closed square of pixel (px, py).
int edgesThrough(const Corners& c, int px, int py) {
  int n = 0;
  for (size_t i = 0; i < c.size(); ++i) {
    double x0 = c[i][0], y0 = c[i][1], x1 = c[(i + 1) % c.size()][0], y1 = c[(i + 1) % c.size()][1];
    // Cut the segment to the square's rows, then test its x range against the columns.
    double t0 = 0, t1 = 1;
    const double dy = y1 - y0, dx = x1 - x0;
    auto clip = [&](double p, double q) {  // p t <= q
      if (p == 0) return q >= 0;
      const double t = q / p;
      if (p < 0)
        t0 = std::max(t0, t);
      else
        t1 = std::min(t1, t);
      return t0 <= t1;
    };
    if (clip(-dx, x0 - px) && clip(dx, px + 1 - x0) && clip(-dy, y0 - py) && clip(dy, py + 1 - y0)) ++n;
  }
  return n;
}

double perimeter(const Corners& c) {
  double p = 0;
  for (size_t i = 0; i < c.size(); ++i)
    p += std::hypot(c[(i + 1) % c.size()][0] - c[i][0], c[(i + 1) % c.size()][1] - c[i][1]);
  return p;
}

// A frame on a float target with a 1 x 1 white float texture: each pixel's first
// channel is then its coverage (the sub-samples claimed over 1024).
struct CoverageFrame : AbufferFrame {
  CoverageFrame(LONG w, LONG h) : AbufferFrame(QVPIXELTYPE_RGBAFLOAT, w, h, QVPIXELTYPE_RGBAFLOAT, 1, 1) {
    for (int k = 0; k < 4; ++k) textures[0].setF(0, 0, k, 1.0f);
    EXPECT_TRUE(begin());
  }
  void draw(const Corners& c) {
    QV3DPOLY p = polygon(c);
    ab->DrawPoly(&p, 1.0, 1.0);
  }
};

const LONG kW = 24, kH = 20;

}  // namespace

// Per pixel the coverage agrees with the exact area within the masks' resolution:
// each edge through a pixel may move its coverage by up to two sub-samples per
// sub-row (the cut to sub-columns and where in its sub-row the edge is sampled), so
// 1/16 of a pixel per edge; over the whole polygon the errors along an edge stay
// below 1/64 pixel per pixel of length. Polygons whose edges lie on the sub-pixel
// grid are covered exactly.
TEST(ABufferArea, CoverageAgreesWithTheExactArea) {
  const struct {
    const char* name;
    Corners corners;
    bool exact;
  } cases[] = {
      {"rectangle on pixel corners", {{2, 2, 0, 0}, {10, 2, 0, 0}, {10, 7, 0, 0}, {2, 7, 0, 0}}, true},
      {"rectangle on sub-pixel steps",
       {{2.25f, 2.5f, 0, 0}, {10.75f, 2.5f, 0, 0}, {10.75f, 7.25f, 0, 0}, {2.25f, 7.25f, 0, 0}},
       true},
      {"slanted rectangle", {{3, 1, 0, 0}, {14, 6, 0, 0}, {9, 17, 0, 0}, {-2, 12, 0, 0}}, false},
      {"rectangle across both sides",
       {{-3.3f, 4.2f, 0, 0}, {26.1f, 2.7f, 0, 0}, {27.4f, 9.9f, 0, 0}, {-1.6f, 12.3f, 0, 0}},
       false},
      {"long sliver", {{1.3f, 1.1f, 0, 0}, {20.2f, 3.7f, 0, 0}, {1.9f, 2.2f, 0, 0}}, false},
      {"sliver inside one row", {{5.2f, 5.2f, 0, 0}, {5.8f, 5.5f, 0, 0}, {5.4f, 5.9f, 0, 0}}, false},
      {"wide sliver inside one row", {{3, 5.1f, 0, 0}, {12, 5.2f, 0, 0}, {7.5f, 5.6f, 0, 0}}, false},
      {"star with crossing edges", {{10, 1, 0, 0}, {13, 10, 0, 0}, {2, 4, 0, 0}, {18, 4, 0, 0}, {7, 10, 0, 0}}, false},
      {"bow tie crossing inside a row", {{2, 2.2f, 0, 0}, {12, 2.8f, 0, 0}, {12, 2.2f, 0, 0}, {2, 2.8f, 0, 0}}, false},
      {"concave arrow",
       {{2, 12, 0, 0}, {11, 3.5f, 0, 0}, {20, 12, 0, 0}, {20, 18.6f, 0, 0}, {11, 9.2f, 0, 0}, {2, 18.6f, 0, 0}},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CoverageFrame f(kW, kH);
    f.draw(c.corners);
    f.ab->EndFrame();
    const std::vector<double> exact = exactPixelAreas(c.corners, kW, kH);
    double total = 0, exactTotal = 0;
    for (LONG y = 0; y < kH; ++y)
      for (LONG x = 0; x < kW; ++x) {
        const double got = f.coverage(x, y), want = exact[(size_t)y * kW + x];
        total += got;
        exactTotal += want;
        const double tolerance = c.exact ? 1e-6 : edgesThrough(c.corners, x, y) / 16.0 + 1e-6;
        EXPECT_NEAR(got, want, tolerance) << "pixel " << x << "," << y;
      }
    EXPECT_NEAR(total, exactTotal, c.exact ? 1e-6 : perimeter(c.corners) / 64.0);
  }
}

// Two triangles that share an edge, drawn in one frame, cover their quad as the quad
// itself does: nothing counted twice (no pixel above full coverage), no seam along
// the diagonal, the inside whole. With every vertex on a row boundary both split the
// rows alike and the pair is exactly the quad. A vertex inside a row splits that row
// into bands for one triangle only; each samples the shared edge in its own bands
// (the first step of a segment is a fraction of the others), so that up to 8 of the
// 1024 sub-samples of a diagonal pixel in such a row may differ from the quad's.
TEST(ABufferArea, TrianglesSharingAnEdgeLeaveNoSeam) {
  const struct {
    Corners quad;  // triangles (0, 1, 2) and (0, 2, 3)
    double along;  // largest difference from the quad drawn whole
  } cases[] = {
      {{{2.3f, 2, 0, 0}, {15.6f, 3, 0, 0}, {13.1f, 15, 0, 0}, {1.4f, 12, 0, 0}}, 0.0},
      {{{2.3f, 1.7f, 0, 0}, {15.6f, 3.2f, 0, 0}, {13.1f, 14.8f, 0, 0}, {1.4f, 12.5f, 0, 0}}, 8.0 / 1024},
      {{{20.5f, 1.25f, 0, 0}, {22.1f, 17.9f, 0, 0}, {3.2f, 16.3f, 0, 0}, {6.7f, 4.4f, 0, 0}}, 8.0 / 1024},
  };
  for (const auto& c : cases) {
    const Corners a = {c.quad[0], c.quad[1], c.quad[2]}, b = {c.quad[0], c.quad[2], c.quad[3]};
    CoverageFrame pair(kW, kH), whole(kW, kH);
    pair.draw(a);
    pair.draw(b);
    pair.ab->EndFrame();
    whole.draw(c.quad);
    whole.ab->EndFrame();
    const std::vector<double> exact = exactPixelAreas(c.quad, kW, kH);
    for (LONG y = 0; y < kH; ++y)
      for (LONG x = 0; x < kW; ++x) {
        const double got = pair.coverage(x, y);
        EXPECT_LE(got, 1.0) << "pixel " << x << "," << y;
        EXPECT_NEAR(got, whole.coverage(x, y), c.along + 1e-6) << "pixel " << x << "," << y;
        if (edgesThrough(c.quad, x, y) == 0 && exact[(size_t)y * kW + x] > 0.5) {
          EXPECT_GE(got, 1.0 - c.along) << "inside pixel " << x << "," << y;
        }
      }
  }
}

// A quad over whole pixels with its texture spread over it texel for texel gives the
// texture back, at its place, in every pixel type and with each interpolation: the
// nearest texel, bilinear (whose coordinates run over width - 1 texels), and
// perspective-correct. The two that interpolate read the last column and row as the
// second-to-last, so their texture is a texel wider and higher than the quad, whose
// coordinates run over its first tw x th texels. Pixels outside stay.
TEST(ABufferArea, TexturedQuadReproducesItsTexture) {
  const LONG tw = 5, th = 4, ox = 2, oy = 1, w = 9, h = 7;
  RGBQUAD palette[16];
  for (int i = 0; i < 16; ++i) palette[i] = {(BYTE)(i * 16), (BYTE)(255 - i * 16), (BYTE)((i * 97) & 0xF0), 0};
  const struct {
    QVPIXELTYPE type;
    QV3DRENDERSTATE state;
    DWORD quality;
  } cases[] = {
      {QVPIXELTYPE_RGB32, QV3DRENDERSTATE_LINEAR, 0},     {QVPIXELTYPE_RGB24, QV3DRENDERSTATE_LINEAR, 0},
      {QVPIXELTYPE_RGBAFLOAT, QV3DRENDERSTATE_LINEAR, 0}, {QVPIXELTYPE_RGB565, QV3DRENDERSTATE_LINEAR, 0},
      {QVPIXELTYPE_PAL8, QV3DRENDERSTATE_LINEAR, 0},      {QVPIXELTYPE_RGBA32, QV3DRENDERSTATE_LINEAR, 3},
      {QVPIXELTYPE_RGBAFLOAT, QV3DRENDERSTATE_LINEAR, 3}, {QVPIXELTYPE_RGB32, QV3DRENDERSTATE_PERSPECTIVE, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " state " << c.state << " quality " << c.quality);
    const bool pal = c.type == QVPIXELTYPE_PAL8;
    const bool bilinear = c.quality >= 3 && c.state == QV3DRENDERSTATE_LINEAR;
    const bool interpolated = bilinear || c.state == QV3DRENDERSTATE_PERSPECTIVE;
    const LONG texW = interpolated ? tw + 1 : tw, texH = interpolated ? th + 1 : th;
    AbufferFrame f(c.type, w, h, c.type, texW, texH, 1, pal ? palette : nullptr, pal ? 16 : 0);
    if (pal)
      for (LONG y = 0; y < texH; ++y)
        for (LONG x = 0; x < texW; ++x) *f.textures[0].at(x, y) = (BYTE)((x * 3 + y * 5) % 16);
    f.target.paint(3);
    if (pal)
      for (LONG y = 0; y < h; ++y)
        for (LONG x = 0; x < w; ++x) *f.target.at(x, y) = 15;
    const TestDib before = f.target;
    f.param.renderState = c.state;
    f.param.qualityFlags = c.quality;
    ASSERT_TRUE(f.begin());
    const float ur = (float)tw / (bilinear ? texW - 1 : texW), vr = (float)th / (bilinear ? texH - 1 : texH);
    QV3DPOLY p = polygon({{(float)ox, (float)oy, 0, 0},
                          {(float)(ox + tw), (float)oy, ur, 0},
                          {(float)(ox + tw), (float)(oy + th), ur, vr},
                          {(float)ox, (float)(oy + th), 0, vr}});
    f.ab->DrawPoly(&p, 1.0, 1.0);
    f.ab->EndFrame();
    const int bytes = f.target.header()->biBitCount / 8;
    for (LONG y = 0; y < h; ++y)
      for (LONG x = 0; x < w; ++x) {
        const bool in = x >= ox && x < ox + tw && y >= oy && y < oy + th;
        const BYTE* want = in ? f.textures[0].at(x - ox, y - oy) : const_cast<TestDib&>(before).at(x, y);
        EXPECT_EQ(0, std::memcmp(f.target.at(x, y), want, bytes)) << "pixel " << x << "," << y;
      }
  }
}

// On an 8-bit target the crossings of a pixel are summed at full precision and come to
// a byte once: a pixel covered whole by two triangles along their shared edge, or by
// the bands a vertex inside its row splits that row into, is the colour itself.
TEST(ABufferArea, OneColourAcrossSharedEdgesAndBands) {
  const BYTE colour[4] = {201, 57, 130, 255};
  const Corners quad = {{2.3f, 2, 0, 0}, {15.6f, 3, 0, 0}, {13.1f, 15, 0, 0}, {1.4f, 12, 0, 0}};
  const Corners triangle = {{2, 1.3f, 0, 0}, {20, 6.5f, 0, 0}, {5, 17.7f, 0, 0}};
  for (int scene = 0; scene < 2; ++scene) {
    AbufferFrame f(QVPIXELTYPE_RGB32, kW, kH, QVPIXELTYPE_RGB32, 1, 1);
    std::memcpy(f.textures[0].at(0, 0), colour, 4);
    ASSERT_TRUE(f.begin());
    const Corners& outline = scene == 0 ? quad : triangle;
    if (scene == 0) {
      for (const Corners& t : {Corners{quad[0], quad[1], quad[2]}, Corners{quad[0], quad[2], quad[3]}}) {
        QV3DPOLY p = polygon(t);
        f.ab->DrawPoly(&p, 1, 1);
      }
    } else {
      QV3DPOLY p = polygon(triangle);
      f.ab->DrawPoly(&p, 1, 1);
    }
    f.ab->EndFrame();
    const std::vector<double> exact = exactPixelAreas(outline, kW, kH);
    int whole = 0;
    for (LONG y = 0; y < kH; ++y)
      for (LONG x = 0; x < kW; ++x)
        if (edgesThrough(outline, x, y) == 0 && exact[(size_t)y * kW + x] > 0.5) {
          ++whole;
          EXPECT_EQ(0, std::memcmp(f.target.at(x, y), colour, 4)) << "scene " << scene << " pixel " << x << "," << y;
        }
    EXPECT_GT(whole, 40);
  }
}
