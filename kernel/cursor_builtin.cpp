// The built-in cursors' images, drawn once from their table into "gcur" containers.
//
// Each image is 32 x 32: a black shape with a white edge on a transparent ground, and in
// the 16-colour cursors a coloured decoration. A container holds one cursor: the magic,
// the offset 28 of its cursor file, the group directory in resource form, the cursor
// file with its one entry, the hotspot again just before the image (so that the image
// can be used in place as a cursor resource), the image's BITMAPINFOHEADER, colour
// table, XOR bits and AND bits (rows bottom first), and padding to the container's
// length: 360 bytes, 800 for the 16-colour ones and 372 for identifier 54.
#include <cstring>
#include <vector>

#include "kernel/cursor.h"
#include "kernel/cursor_builtin.h"

namespace {

using namespace qvcursor;

const int kSize = 32;
// Pixel values while drawing.
const BYTE kClear = 0, kBlack = 1, kWhite = 2, kColour = 0x10;  // kColour | palette index

struct Canvas {
  BYTE px[kSize][kSize] = {};  // [y][x]
  BYTE ink = kBlack;

  void dot(int x, int y) {
    if (x >= 0 && x < kSize && y >= 0 && y < kSize) px[y][x] = ink;
  }
  void fill(int x0, int y0, int x1, int y1) {  // inclusive
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) dot(x, y);
  }
  void line(int x0, int y0, int x1, int y1, int radius = 0) {
    const int dx = x1 > x0 ? x1 - x0 : x0 - x1, dy = y1 > y0 ? y0 - y1 : y1 - y0;
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    for (int err = dx + dy;;) {
      fill(x0 - radius, y0 - radius, x0 + radius, y0 + radius);
      if (x0 == x1 && y0 == y1) break;
      const int e2 = 2 * err;
      if (e2 >= dy) err += dy, x0 += sx;
      if (e2 <= dx) err += dx, y0 += sy;
    }
  }
  void frame(int x0, int y0, int x1, int y1) {
    line(x0, y0, x1, y0), line(x1, y0, x1, y1), line(x1, y1, x0, y1), line(x0, y1, x0, y0);
  }
  void dottedFrame(int x0, int y0, int x1, int y1) {
    for (int x = x0; x <= x1; x += 2) dot(x, y0), dot(x, y1);
    for (int y = y0; y <= y1; y += 2) dot(x0, y), dot(x1, y);
  }
  void ring(int cx, int cy, int r) {
    for (int y = -r - 1; y <= r + 1; ++y)
      for (int x = -r - 1; x <= r + 1; ++x) {
        const int d = x * x + y * y;
        if (d <= r * r + r && d >= (r - 1) * (r - 1) - (r - 1)) dot(cx + x, cy + y);
      }
  }
  // A filled polygon: its edges, and the pixels whose centres lie inside.
  void polygon(const int (*p)[2], int n) {
    for (int i = 0; i < n; ++i) line(p[i][0], p[i][1], p[(i + 1) % n][0], p[(i + 1) % n][1]);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const double cx = x + 0.5, cy = y + 0.5;
        bool inside = false;
        for (int i = 0, j = n - 1; i < n; j = i++) {
          const double xi = p[i][0], yi = p[i][1], xj = p[j][0], yj = p[j][1];
          if ((yi > cy) != (yj > cy) && cx < (xj - xi) * (cy - yi) / (yj - yi) + xi) inside = !inside;
        }
        if (inside) dot(x, y);
      }
  }
  void triangle(int x0, int y0, int x1, int y1, int x2, int y2) {
    const int p[3][2] = {{x0, y0}, {x1, y1}, {x2, y2}};
    polygon(p, 3);
  }
  // A double arrow between two points, its heads `head` pixels long.
  void doubleArrow(int x0, int y0, int x1, int y1, int head) {
    line(x0, y0, x1, y1);
    const int ux = x1 > x0 ? 1 : x1 < x0 ? -1 : 0, uy = y1 > y0 ? 1 : y1 < y0 ? -1 : 0;
    arrowHead(x0, y0, -ux, -uy, head);
    arrowHead(x1, y1, ux, uy, head);
  }
  // A head with its tip at (x, y) pointing along (ux, uy).
  void arrowHead(int x, int y, int ux, int uy, int head) {
    if (ux && uy) {
      triangle(x, y, x - ux * head, y, x, y - uy * head);
    } else {
      const int bx = x - ux * head, by = y - uy * head;
      triangle(x, y, bx - uy * head, by + ux * head, bx + uy * head, by - ux * head);
    }
  }
};

void drawShape(Canvas& c, const BuiltinCursor& k) {
  const int hx = k.hotspotX, hy = k.hotspotY;
  switch (k.shape) {
    case kArrowNW:
    case kArrowNE: {
      int p[7][2] = {{0, 0}, {0, 17}, {4, 13}, {7, 20}, {10, 19}, {7, 12}, {12, 12}};
      for (auto& q : p) q[0] = k.shape == kArrowNW ? hx + q[0] : hx - q[0], q[1] += hy;
      c.polygon(p, 7);
      break;
    }
    case kArrowUp:
      c.triangle(hx, hy, hx - 4, hy + 5, hx + 4, hy + 5);
      c.fill(hx - 1, hy + 5, hx + 1, hy + 14);
      break;
    case kArrowLeft:
      c.triangle(hx, hy, hx + 7, hy - 7, hx + 7, hy + 7);
      c.fill(hx + 7, hy - 2, hx + 20, hy + 2);
      break;
    case kHandPoint:
      c.fill(hx - 1, hy, hx + 1, hy + 11);      // the finger
      c.fill(hx + 2, hy + 7, hx + 4, hy + 11);  // the curled fingers
      c.fill(hx + 5, hy + 8, hx + 7, hy + 11);
      c.fill(hx + 8, hy + 9, hx + 10, hy + 11);
      c.fill(hx - 5, hy + 11, hx + 10, hy + 22);    // the palm
      c.line(hx - 5, hy + 14, hx - 8, hy + 10, 1);  // the thumb
      break;
    case kHandOpen:
      for (int f = 0; f < 4; ++f) c.fill(hx - 5 + 3 * f, hy - 7 + (f == 0 || f == 3 ? 2 : 0), hx - 4 + 3 * f, hy);
      c.fill(hx - 6, hy, hx + 7, hy + 12);
      c.line(hx - 6, hy + 6, hx - 9, hy + 3, 1);
      break;
    case kPencil: {
      const int sy = hy < kSize / 2 ? 1 : -1;  // the body runs down or up and to the right
      c.line(hx, hy, hx + 3, hy + 3 * sy);
      c.line(hx + 4, hy + 4 * sy, hx + 17, hy + 17 * sy, 2);
      c.fill(hx + 18, hy + 18 * sy - 1, hx + 20, hy + 18 * sy + 1);
      break;
    }
    case kMove:
      c.doubleArrow(hx - 11, hy, hx + 11, hy, 3);
      c.doubleArrow(hx, hy - 11, hx, hy + 11, 3);
      break;
    case kSizeWE:
      c.doubleArrow(hx - 11, hy, hx + 11, hy, 4);
      break;
    case kSizeNS:
      c.doubleArrow(hx, hy - 11, hx, hy + 11, 4);
      break;
    case kSizeNWSE:
      c.doubleArrow(hx - 9, hy - 9, hx + 9, hy + 9, 5);
      break;
    case kSizeNESW:
      c.doubleArrow(hx + 9, hy - 9, hx - 9, hy + 9, 5);
      break;
    case kMagnifyPlus:
    case kMagnifyMinus:
      c.ring(hx, hy, 7);
      c.line(hx + 6, hy + 6, hx + 12, hy + 12, 1);
      c.line(hx - 3, hy, hx + 3, hy);
      if (k.shape == kMagnifyPlus) c.line(hx, hy - 3, hx, hy + 3);
      break;
    case kCrosshair:
      c.line(hx - 6, hy, hx + 6, hy);
      c.line(hx, hy - 6, hx, hy + 6);
      break;
  }
}

// Where a decoration goes: beside the arrows, or in the quarter away from the hotspot.
void decorationBox(const BuiltinCursor& k, int box[4]) {
  int x0, y0;
  if (k.shape == kArrowNW)
    x0 = 17, y0 = 17;
  else if (k.shape == kArrowNE)
    x0 = 2, y0 = 17;
  else if (k.shape == kArrowUp)
    x0 = 12, y0 = 12;
  else if (k.shape == kArrowLeft)
    x0 = 24, y0 = 9;
  else
    x0 = k.hotspotX < kSize / 2 ? 19 : 1, y0 = k.hotspotY < kSize / 2 ? 19 : 1;
  box[0] = x0, box[1] = y0, box[2] = x0 + 11, box[3] = y0 + 11;
  if (box[2] > kSize - 2) box[2] = kSize - 2;
}

void drawDecoration(Canvas& c, const BuiltinCursor& k) {
  if (k.decoration == kNone) return;
  if (k.colour) c.ink = (BYTE)(kColour | k.colour);
  if (k.decoration == kSplitBar && (k.shape == kSizeWE || k.shape == kSizeNS)) {
    // The bar of a split: across the double arrow at the hotspot.
    if (k.shape == kSizeWE)
      c.fill(k.hotspotX - 1, k.hotspotY - 8, k.hotspotX + 1, k.hotspotY + 8);
    else
      c.fill(k.hotspotX - 8, k.hotspotY - 1, k.hotspotX + 8, k.hotspotY + 1);
    return;
  }
  int b[4];
  decorationBox(k, b);
  const int x0 = b[0], y0 = b[1], x1 = b[2], y1 = b[3], mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
  switch (k.decoration) {
    case kPlusBox:
      c.frame(x0, y0, x1, y1);
      c.line(mx, y0 + 3, mx, y1 - 3), c.line(x0 + 3, my, x1 - 3, my);
      break;
    case kFrame:
      c.dottedFrame(x0, y0, x1, y1);
      break;
    case kFilmStrip:
      c.frame(x0, y0, x1, y1);
      for (int x = x0 + 2; x < x1 - 1; x += 3) c.dot(x, y0 + 2), c.dot(x, y1 - 2);
      break;
    case kDoubleArrow:
      c.doubleArrow(x0, my, x1, my, 3);
      break;
    case kSplitBar:
      c.fill(mx - 1, y0, mx + 1, y1);
      break;
    case kSquare:
      c.fill(x0 + 2, y0 + 2, x1 - 2, y1 - 2);
      break;
    case kCross:
      c.line(x0 + 1, y0 + 1, x1 - 1, y1 - 1, 1), c.line(x1 - 1, y0 + 1, x0 + 1, y1 - 1, 1);
      break;
    case kRing:
      c.ring(mx, my, 5);
      break;
    case kPlus:
      c.line(mx, y0 + 1, mx, y1 - 1, 1), c.line(x0 + 1, my, x1 - 1, my, 1);
      break;
    case kMinus:
      c.line(x0 + 1, my, x1 - 1, my, 1);
      break;
    case kFrameSolid:
      c.frame(x0, y0, x1, y1), c.frame(x0 + 1, y0 + 1, x1 - 1, y1 - 1);
      break;
    case kTwoFrames:
      c.frame(x0, y0, x1 - 4, y1 - 4), c.frame(x0 + 4, y0 + 4, x1, y1);
      break;
    case kFilmFrame:
      c.line(x0, y0, x1, y0), c.line(x0, y1, x1, y1);
      for (int x = x0 + 1; x < x1; x += 3) c.dot(x, y0 + 2), c.dot(x, y1 - 2);
      c.frame(x0 + 2, y0 + 4, x1 - 2, y1 - 4);
      break;
    case kDoubleArrowNS:
      c.doubleArrow(mx, y0, mx, y1, 3);
      break;
    case kDots:
      for (int i = 0; i < 3; ++i) c.fill(x0 + 1 + 4 * i, my - 1, x0 + 2 + 4 * i, my);
      break;
    case kSmallArrow:
      c.line(x0, my, x1 - 1, my, 0);
      c.arrowHead(x1, my, 1, 0, 4);
      break;
    case kNone:
      break;
  }
}

// White edges: every clear pixel that touches the shape.
void edge(Canvas& c) {
  Canvas out = c;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      if (c.px[y][x] != kClear) continue;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int u = x + dx, v = y + dy;
          if (u >= 0 && u < kSize && v >= 0 && v < kSize && c.px[v][u] != kClear && c.px[v][u] != kWhite)
            out.px[y][x] = kWhite;
        }
    }
  c = out;
}

void put16(std::vector<BYTE>& v, size_t at, unsigned x) { v[at] = BYTE(x), v[at + 1] = BYTE(x >> 8); }
void put32(std::vector<BYTE>& v, size_t at, unsigned x) { put16(v, at, x & 0xFFFF), put16(v, at + 2, x >> 16); }

// The standard 16-colour palette as RGBQUADs (blue, green, red, 0).
const BYTE kPalette[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                              {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                              {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                              {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};

std::vector<BYTE> container(const BuiltinCursor& k) {
  Canvas c;
  drawShape(c, k);
  drawDecoration(c, k);
  edge(c);

  const bool colour = k.colour != 0;
  const unsigned bits = colour ? 4 : 1, colours = colour ? 16 : 2;
  const unsigned xorRow = kSize * bits / 8, andRow = kSize / 8;
  const unsigned imageBytes = 40 + colours * 4 + (xorRow + andRow) * kSize;
  const size_t file = 28, hotspot = file + 6 + 16, image = hotspot + 4;
  const size_t length = colour ? 800 : k.id == 54 ? 372 : 360;
  std::vector<BYTE> v(length);
  std::memcpy(v.data(), "gcur", 4);
  put32(v, 4, file);
  // The group directory: one cursor of 32 x 64 (XOR and AND), its resource with the hotspot.
  put16(v, 8, 0), put16(v, 10, 2), put16(v, 12, 1);
  put16(v, 14, kSize), put16(v, 16, 2 * kSize), put16(v, 18, 1), put16(v, 20, bits);
  put32(v, 22, imageBytes + 4), put16(v, 26, 1);
  // The cursor file.
  put16(v, file, 0), put16(v, file + 2, 2), put16(v, file + 4, 1);
  v[file + 6] = kSize, v[file + 7] = kSize, v[file + 8] = colour ? 16 : 0;
  put16(v, file + 10, k.hotspotX), put16(v, file + 12, k.hotspotY);
  put32(v, file + 14, imageBytes), put32(v, file + 18, (unsigned)(image - file));
  put16(v, hotspot, k.hotspotX), put16(v, hotspot + 2, k.hotspotY);
  // BITMAPINFOHEADER.
  put32(v, image, 40), put32(v, image + 4, kSize), put32(v, image + 8, 2 * kSize);
  put16(v, image + 12, 1), put16(v, image + 14, bits);
  put32(v, image + 20, (xorRow + andRow) * kSize);
  size_t at = image + 40;
  for (unsigned i = 0; i < colours; ++i, at += 4) {
    const BYTE* rgb = colour ? kPalette[i] : kPalette[i ? 15 : 0];
    v[at] = rgb[2], v[at + 1] = rgb[1], v[at + 2] = rgb[0];
  }
  const size_t xorBits = at, andBits = at + xorRow * kSize;
  for (int row = 0; row < kSize; ++row) {
    const int y = kSize - 1 - row;  // bottom row first
    for (int x = 0; x < kSize; ++x) {
      const BYTE p = c.px[y][x];
      if (p == kClear) {
        v[andBits + row * andRow + x / 8] |= (BYTE)(0x80 >> (x % 8));
        continue;
      }
      const unsigned index = p == kBlack ? 0 : p == kWhite ? colours - 1 : (p & 0x0F);
      if (colour)
        v[xorBits + row * xorRow + x / 2] |= (BYTE)(x % 2 ? index : index << 4);
      else if (index)
        v[xorBits + row * xorRow + x / 8] |= (BYTE)(0x80 >> (x % 8));
    }
  }
  return v;
}

struct Containers {
  std::vector<BYTE> images[58];
  Containers() {
    for (const BuiltinCursor& k : kBuiltinCursors) images[k.id - 1] = container(k);
  }
};

// Made once, and kept as long as the process: callers hold on to the images.
const Containers* containers() {
  static const Containers* c = new Containers;
  return c;
}

}  // namespace

const BYTE* QvGetKernelCursorBits(DWORD id, DWORD* length) {
  if (length) *length = 0;
  const Containers* all = containers();
  if (id < 1 || id > 58 || !all) return nullptr;
  const std::vector<BYTE>& image = all->images[id - 1];
  if (length) *length = (DWORD)image.size();
  return image.data();
}
