// The A-buffer rasteriser against cairo: 10,000 random triangles (2 to 200 pixels
// across) filled anti-aliased into a 1920 x 1080 32-bit picture, flat-coloured and
// with a bilinear-sampled texture stretched over the picture, on one thread (both
// rasterise on the calling thread). cairo fills an ARGB32 image surface with its
// default anti-aliasing.
//
// The A-buffer's frame holds 4000 crossings (about one per triangle row), so the
// triangles go in frames of as many as fit; each frame is resolved by EndFrame.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "bench/ratio_reporter.h"
#include "dib/abuffer.h"
#include "dib/dib_alloc.h"
#include "dib/dib_layout.h"

namespace {

const int kWidth = 1920, kHeight = 1080, kTriangles = 10000, kColours = 32, kTextureSize = 512;

struct Triangle {
  double x[3], y[3];
  int colour;
};

struct Scene {
  std::vector<Triangle> triangles;
  BYTE colours[kColours][4];  // blue, green, red, alpha
  std::vector<BYTE> texture;  // kTextureSize x kTextureSize, 32-bit, top row first
  Scene() : triangles(kTriangles), texture((size_t)kTextureSize * kTextureSize * 4) {
    std::mt19937 rng(20240611);
    std::uniform_real_distribution<double> px(0, kWidth), py(0, kHeight), size(2, 200), angle(0, 6.283185307179586);
    for (Triangle& t : triangles) {
      const double cx = px(rng), cy = py(rng), s = size(rng);
      for (int k = 0; k < 3; ++k) {
        const double a = angle(rng);
        t.x[k] = cx + 0.5 * s * std::cos(a);
        t.y[k] = cy + 0.5 * s * std::sin(a);
      }
      t.colour = (int)(rng() % kColours);
    }
    for (auto& c : colours) {
      for (int k = 0; k < 3; ++k) c[k] = (BYTE)rng();
      c[3] = 255;
    }
    for (int y = 0; y < kTextureSize; ++y)
      for (int x = 0; x < kTextureSize; ++x) {
        BYTE* p = &texture[((size_t)y * kTextureSize + x) * 4];
        p[0] = (BYTE)(x ^ y), p[1] = (BYTE)(x * 2), p[2] = (BYTE)(y * 3), p[3] = 255;
      }
  }
};

const Scene& scene() {
  static Scene s;
  return s;
}

// A packed 32-bit DIB (BI_RGB, bottom row first) from the module's allocator.
struct Dib {
  void* block = nullptr;
  Dib(LONG w, LONG h) { QvDibAlloc(&block, QVPIXELTYPE_RGB32, w, h, nullptr, 0, QVDIB_ALLOC_ZEROINIT, 0); }
  ~Dib() { QvDibFree(block, 0); }
  BITMAPINFOHEADER* header() const { return static_cast<BITMAPINFOHEADER*>(block); }
  BYTE* bits() const { return QvDibGetBits(header(), nullptr); }
};

void drawFrames(A_Buffer& ab, tA_BUFFER_PARAM& param, bool textured) {
  const Scene& s = scene();
  ab.BeginFrame(&param);
  for (const Triangle& t : s.triangles) {
    // A triangle needs at most a crossing per row it touches and one more band.
    if (ab.m_poolNext > ABUFFER_POOL_SIZE - 210) {
      ab.EndFrame();
      ab.BeginFrame(&param);
    }
    QV3DTRIANGLE tri;
    std::memset(&tri, 0, sizeof tri);
    for (int k = 0; k < 3; ++k) {
      QV3DVERTEX& v = tri.vertices[k];
      v.x = (FLOAT)t.x[k];
      v.y = (FLOAT)t.y[k];
      v.w = 1.0f;
      v.u = (FLOAT)(t.x[k] / kWidth);
      v.v = (FLOAT)(t.y[k] / kHeight);
    }
    tri.textureIndex = textured ? 0 : t.colour;
    ab.DrawTriangle(&tri);
  }
  ab.EndFrame();
}

void Qv(benchmark::State& state) {
  const bool textured = state.range(0) != 0;
  const Scene& s = scene();
  Dib target(kWidth, kHeight);
  std::vector<Dib*> textures;
  if (textured) {
    textures.push_back(new Dib(kTextureSize, kTextureSize));
    for (int y = 0; y < kTextureSize; ++y)  // the DIB's rows bottom first
      std::memcpy(textures[0]->bits() + (size_t)(kTextureSize - 1 - y) * kTextureSize * 4,
                  &s.texture[(size_t)y * kTextureSize * 4], (size_t)kTextureSize * 4);
  } else {
    for (int i = 0; i < kColours; ++i) {
      textures.push_back(new Dib(1, 1));
      std::memcpy(textures.back()->bits(), s.colours[i], 4);
    }
  }
  tA_BUFFER_PARAM param;
  std::memset(&param, 0, sizeof param);
  param.target = target.header();
  for (size_t i = 0; i < textures.size(); ++i) param.textures[i] = textures[i]->header();
  param.textureCount = (INT)textures.size();
  param.renderState = QV3DRENDERSTATE_LINEAR;
  param.qualityFlags = textured ? 3 : 0;
  param.blendMode = ABUFFER_BLEND_NORMAL;
  param.opacity = 1.0f;
  A_Buffer* ab = new A_Buffer;
  ab->Init();
  for (auto _ : state) {
    drawFrames(*ab, param, textured);
    benchmark::ClobberMemory();
  }
  delete ab;
  for (Dib* t : textures) delete t;
  state.SetItemsProcessed(state.iterations() * kTriangles);
}

void Cairo(benchmark::State& state) {
  const bool textured = state.range(0) != 0;
  const Scene& s = scene();
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  cairo_t* cr = cairo_create(surface);
  cairo_surface_t* image = nullptr;
  cairo_pattern_t* pattern = nullptr;
  if (textured) {
    image = cairo_image_surface_create_for_data(const_cast<unsigned char*>(s.texture.data()), CAIRO_FORMAT_ARGB32,
                                                kTextureSize, kTextureSize, kTextureSize * 4);
    pattern = cairo_pattern_create_for_surface(image);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, (double)kTextureSize / kWidth, (double)kTextureSize / kHeight);
    cairo_pattern_set_matrix(pattern, &m);
    cairo_set_source(cr, pattern);
  }
  for (auto _ : state) {
    for (const Triangle& t : s.triangles) {
      if (!textured) {
        const BYTE* c = s.colours[t.colour];
        cairo_set_source_rgb(cr, c[2] / 255.0, c[1] / 255.0, c[0] / 255.0);
      }
      cairo_move_to(cr, t.x[0], t.y[0]);
      cairo_line_to(cr, t.x[1], t.y[1]);
      cairo_line_to(cr, t.x[2], t.y[2]);
      cairo_close_path(cr);
      cairo_fill(cr);
    }
    cairo_surface_flush(surface);
    benchmark::ClobberMemory();
  }
  if (pattern) cairo_pattern_destroy(pattern);
  if (image) cairo_surface_destroy(image);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  state.SetItemsProcessed(state.iterations() * kTriangles);
}

void cases(benchmark::internal::Benchmark* b) {
  b->ArgNames({"textured"});
  b->Arg(0)->Arg(1);
  b->UseRealTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(Qv)->Apply(cases);
BENCHMARK(Cairo)->Apply(cases);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter("Cairo");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
