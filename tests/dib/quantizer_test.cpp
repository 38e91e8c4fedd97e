#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dib/quantizer.h"

namespace {

// A palette DIB header with its colour table.
struct PaletteDib {
  std::vector<BYTE> block;
  explicit PaletteDib(const std::vector<RGBQUAD>& colors) : block(40 + 4 * (colors.size() + 1)) {
    auto* h = header();
    h->biSize = 40;
    h->biBitCount = 8;
    h->biClrUsed = (DWORD)colors.size();
    for (size_t i = 0; i < colors.size(); ++i) std::memcpy(&block[40 + 4 * i], &colors[i], 4);
  }
  BITMAPINFOHEADER* header() { return reinterpret_cast<BITMAPINFOHEADER*>(block.data()); }
};

RGBQUAD rgb(BYTE r, BYTE g, BYTE b) { return RGBQUAD{b, g, r, 0}; }

int cellDistance(int cell, const RGBQUAD& c) {
  const int r = cell >> 10, g = (cell >> 5) & 31, b = cell & 31;
  return std::abs(r - (c.rgbRed >> 3)) + std::abs(g - (c.rgbGreen >> 3)) + std::abs(b - (c.rgbBlue >> 3));
}

struct Map {
  QVCOLORQUANTIZER* m = nullptr;
  ~Map() { QvDibFreeColorQuantizer(m); }
};

}  // namespace

TEST(ColorQuantizer, BlackAndWhite) {
  PaletteDib dib({rgb(0, 0, 0), rgb(255, 255, 255)});
  Map map;
  ASSERT_EQ(QvDibCreateColorQuantizer(&map.m, dib.header()), S_OK);
  ASSERT_NE(map.m, nullptr);
  for (int cell = 0; cell < QVCOLORQUANTIZER_CELLS; ++cell) {
    const int sum = (cell >> 10) + ((cell >> 5) & 31) + (cell & 31);
    ASSERT_EQ(map.m->index[cell], sum <= 46 ? 0 : 1) << cell;
  }
  EXPECT_EQ(QvColorQuantizerCell(255, 8, 7), (31u << 10) | (1u << 5) | 0u);
}

TEST(ColorQuantizer, EveryCellTakesANearestEntry) {
  std::vector<RGBQUAD> colors;
  unsigned seed = 7;
  for (int i = 0; i < 16; ++i) {
    seed = seed * 1103515245u + 12345u;
    colors.push_back(rgb((BYTE)(seed >> 8), (BYTE)(seed >> 16), (BYTE)(seed >> 24)));
  }
  PaletteDib dib(colors);
  Map map;
  ASSERT_EQ(QvDibCreateColorQuantizer(&map.m, dib.header()), S_OK);
  for (int cell = 0; cell < QVCOLORQUANTIZER_CELLS; ++cell) {
    int best = 1 << 30;
    for (const RGBQUAD& c : colors) best = std::min(best, cellDistance(cell, c));
    const int index = map.m->index[cell];
    ASSERT_LT(index, 16);
    ASSERT_EQ(cellDistance(cell, colors[index]), best) << cell;
  }
}

TEST(ColorQuantizer, FirstEntryWinsASharedCell) {
  PaletteDib dib({rgb(200, 0, 0), rgb(0, 0, 200), rgb(203, 6, 1)});  // entries 0 and 2 share a cell
  Map map;
  ASSERT_EQ(QvDibCreateColorQuantizer(&map.m, dib.header()), S_OK);
  bool sawSecond = false;
  for (int cell = 0; cell < QVCOLORQUANTIZER_CELLS; ++cell) {
    ASSERT_NE(map.m->index[cell], 2);
    sawSecond |= map.m->index[cell] == 1;
  }
  EXPECT_TRUE(sawSecond);
  EXPECT_EQ(map.m->index[QvColorQuantizerCell(203, 6, 1)], 0);
}

// Entry 255 is a real palette entry: it keeps its own cell and region.
TEST(ColorQuantizer, EntryTwoFiftyFiveKeepsItsRegion) {
  std::vector<RGBQUAD> colors(256, rgb(0, 0, 0));
  colors[255] = rgb(255, 255, 255);
  PaletteDib dib(colors);
  Map map;
  ASSERT_EQ(QvDibCreateColorQuantizer(&map.m, dib.header()), S_OK);
  EXPECT_EQ(map.m->index[QvColorQuantizerCell(255, 255, 255)], 255);
  for (int cell = 0; cell < QVCOLORQUANTIZER_CELLS; ++cell) {
    const int sum = (cell >> 10) + ((cell >> 5) & 31) + (cell & 31);
    ASSERT_EQ(map.m->index[cell], sum <= 46 ? 0 : 255) << cell;
  }
}

// A map cell names an 8-bit index: entries past 255 of a longer colour table cannot be
// named and change nothing (entry 256 must not take a cell as index 0).
TEST(ColorQuantizer, EntriesPast255AreLeftOut) {
  std::vector<RGBQUAD> colors(256, rgb(0, 0, 0));
  colors[1] = rgb(128, 128, 128);
  PaletteDib first(colors);
  colors.resize(300, rgb(255, 255, 255));
  PaletteDib longer(colors);
  Map expected, map;
  ASSERT_EQ(QvDibCreateColorQuantizer(&expected.m, first.header()), S_OK);
  ASSERT_EQ(QvDibCreateColorQuantizer(&map.m, longer.header()), S_OK);
  EXPECT_EQ(map.m->index[QvColorQuantizerCell(255, 255, 255)], 1);
  EXPECT_EQ(std::memcmp(map.m->index, expected.m->index, QVCOLORQUANTIZER_CELLS), 0);
}

TEST(ColorQuantizer, Failures) {
  PaletteDib empty({});
  QVCOLORQUANTIZER* sentinel = reinterpret_cast<QVCOLORQUANTIZER*>(&empty);
  QVCOLORQUANTIZER* map = sentinel;
  EXPECT_EQ(QvDibCreateColorQuantizer(&map, empty.header()), E_INVALIDARG);
  EXPECT_EQ(map, sentinel);  // not written
  EXPECT_EQ(QvDibCreateColorQuantizer(&map, nullptr), E_INVALIDARG);
  EXPECT_EQ(QvDibCreateColorQuantizer(nullptr, empty.header()), E_INVALIDARG);

  PaletteDib dib({rgb(1, 2, 3)});
  for (long allowed : {0L, 1L}) {  // the map itself, then the generation block
    map = sentinel;
    platform::failGlobalAllocAfter(allowed);
    EXPECT_EQ(QvDibCreateColorQuantizer(&map, dib.header()), E_OUTOFMEMORY);
    platform::failGlobalAllocAfter(-1);
    EXPECT_EQ(map, nullptr);
  }
}

TEST(ColorQuantizer, BoxPasses) {
  std::vector<BYTE> grid(QVCOLORQUANTIZER_CELLS, 255);
  const DWORD cell = (3u << 10) | (5u << 5) | 7u;
  grid[cell] = 0;
  EXPECT_EQ(QvDibQuantizeCountBoxes(grid.data(), 2, 2, 2, 1), 1u);
  EXPECT_EQ(grid[cell], 1);  // covered: tagged
  grid[cell] = 0;
  RGBQUAD out[2] = {};
  EXPECT_EQ(QvDibQuantizeWritePalette(grid.data(), 2, 2, 2, 1, out), 1u);
  EXPECT_EQ(out[0].rgbRed, 24);
  EXPECT_EQ(out[0].rgbGreen, 40);
  EXPECT_EQ(out[0].rgbBlue, 56);
  EXPECT_EQ(out[0].rgbReserved, 0);
  // A second pass with the same tag finds nothing left to cover.
  EXPECT_EQ(QvDibQuantizeCountBoxes(grid.data(), 2, 2, 2, 1), 0u);

  // Two neighbours in blue: a box of size 1 at the dark corner holds one cell
  // (end = 0 + 96 x 1 / 96), of size 2 both; the entry is the middle of the tagged cells.
  std::vector<BYTE> pair(QVCOLORQUANTIZER_CELLS, 255);
  pair[0] = pair[2] = 0;
  EXPECT_EQ(QvDibQuantizeCountBoxes(pair.data(), 1, 1, 1, 5), 2u);
  EXPECT_EQ(QvDibQuantizeWritePalette(pair.data(), 3, 3, 3, 6, out), 1u);
  EXPECT_EQ(out[0].rgbBlue, 8);  // ((0 + 2) >> 1) x 8
  EXPECT_EQ(out[0].rgbRed, 0);
  // Boxes grow with the brightness of their corner: from (31, 31, 0) a blue size of
  // 2 reaches (96 + 62) x 2 / 96 = 3 cells, so four cells take two boxes.
  std::vector<BYTE> bright(QVCOLORQUANTIZER_CELLS, 255);
  const DWORD c0 = (31u << 10) | (31u << 5);
  bright[c0] = bright[c0 + 1] = bright[c0 + 2] = bright[c0 + 3] = 0;
  EXPECT_EQ(QvDibQuantizeCountBoxes(bright.data(), 1, 1, 2, 9), 2u);
}
