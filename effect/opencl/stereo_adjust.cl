/* The stereoscopic adjust effect's OpenCL program: one eye view of the render window.

   The module holds this text packed (see cmake/opencl_text_packer.cpp) and assembles it
   as one line, so it uses block comments only and no preprocessor lines.

   Kernel kb65dd6090, one work item per output pixel (x, y) of the window:
     source, output  the source and output images (RGBA or BGRA, 8-bit or float)
     width, height   the window's size; work items outside it, or outside the output
                     image, write nothing
     row0..row2      the rows of the inverse warp matrix, each followed by 0: the source
                     position of the point p is (row0, row1) . (p, 1) divided by row2 . (p, 1)
     unmasked        (left, right): the columns that no floating-window bar covers
     unused          always 1 and not read: the launch sets nine arguments, so the
                     kernel keeps the slot
   The kernel's name is fixed: it is the name under which the module makes the kernel.

   Positions are picture positions over the image rows in memory, as the CPU render
   places pictures: pixel (x, y) covers x to x + 1 and y to y + 1, so the centre of output
   pixel (x, y) is (x + 0.5, y + 0.5), and the source texel (i, j) is centred on
   (i + 0.5, j + 0.5); a mirror of the frame thus maps it onto itself. The four texels
   around the source position of the output pixel's centre are blended bilinearly, and a
   texel outside the source counts as 0 in all channels (the sampler's border), so a
   pixel whose position falls outside the source is 0. The bars are painted over the warped
   picture as the CPU path paints them: their edges are rounded to 2.14 fixed point, the
   columns they cover whole become opaque black, and the column an edge cuts is faded
   toward opaque black by the covered fraction, in whole bytes on 8-bit images. */

__constant sampler_t stereo_texels = CLK_NORMALIZED_COORDS_FALSE | CLK_ADDRESS_CLAMP | CLK_FILTER_NEAREST;

float4 stereo_texel(__read_only image2d_t source, int x, int y) {
  return read_imagef(source, stereo_texels, (int2)(x, y));
}

/* A pixel position in 2.14 fixed point (16384 units a pixel), rounded to nearest with
   halves rounded up. */
float stereo_fixed(float pixels) {
  float v = pixels * 16384.0f;
  float whole = floor(v);
  return v - whole >= 0.5f ? whole + 1.0f : whole;
}

/* How much of column x the bars cover: 1 for a column covered whole, the 2.14 fraction
   for the one column that a bar edge cuts, otherwise 0. 0.00006103515625f is 1 / 16384,
   exact in single precision. */
float stereo_bar_cover(int x, int width, float2 unmasked) {
  float column = x;
  float cover = 0.0f;
  /* Left bar, from 0 to its fixed-point right edge. */
  float edge = stereo_fixed(unmasked.x);
  if (edge != 0.0f) {
    float first = floor(edge * 0.00006103515625f);
    if (column < first)
      cover = 1.0f;
    else if (column == first)
      cover = (edge - first * 16384.0f) * 0.00006103515625f;
  }
  /* Right bar, from its fixed-point left edge to the window's right edge. */
  edge = stereo_fixed(unmasked.y);
  if (edge != width * 16384.0f) {
    float first = ceil(edge * 0.00006103515625f);
    if (column >= first)
      cover = 1.0f;
    else if (column == first - 1.0f)
      cover = max(cover, (first * 16384.0f - edge) * 0.00006103515625f);
  }
  return cover;
}

/* Fades a pixel toward opaque black by amount (0 to 1). An 8-bit picture holds whole
   bytes, so there each channel v moves toward its target c by t = trunc(255 amount):
   u = (c - v) t + 128, v + ((u + (u >> 8)) >> 8). */
float4 stereo_fade(float4 colour, float amount, int bytes) {
  if (bytes) {
    int4 v = convert_int4(convert_uchar4_sat_rte(colour * 255.0f));
    int t = (int)(amount * 255.0f);
    int4 u = ((int4)(0, 0, 0, 255) - v) * t + 128;
    v = clamp(v + ((u + (u >> 8)) >> 8), 0, 255);
    return convert_float4(v) / 255.0f;
  }
  /* The product has a statement of its own, so that a compiler that fuses only within
     one expression rounds it before the sum, as the CPU path does. */
  float4 step = ((float4)(0.0f, 0.0f, 0.0f, 1.0f) - colour) * amount;
  return colour + step;
}

__kernel void kb65dd6090(__read_only image2d_t source, __write_only image2d_t output, int width, int height,
                         float4 row0, float4 row1, float4 row2, float2 unmasked, int unused) {
  int x = get_global_id(0);
  int y = get_global_id(1);
  if (x >= width || y >= height || x >= get_image_width(output) || y >= get_image_height(output))
    return;

  /* Only the columns under a bar or next to a bar edge can be covered; a column the bars
     cover whole needs no source. */
  float column = x;
  float cover = 0.0f;
  if (column < unmasked.x + 1.0f || column + 2.0f > unmasked.y)
    cover = stereo_bar_cover(x, width, unmasked);
  if (cover == 1.0f) {
    write_imagef(output, (int2)(x, y), (float4)(0.0f, 0.0f, 0.0f, 1.0f));
    return;
  }

  /* The output pixel's centre, and the source position in texel indices. */
  float fx = x + 0.5f;
  float fy = y + 0.5f;
  float w = row2.x * fx + row2.y * fy + row2.z;
  float sx = (row0.x * fx + row0.y * fy + row0.z) / w - 0.5f;
  float sy = (row1.x * fx + row1.y * fy + row1.z) / w - 0.5f;

  /* Written so that a position that is not a number also falls outside. */
  float4 colour = (float4)(0.0f);
  if (sx > -1.0f && sx < get_image_width(source) && sy > -1.0f && sy < get_image_height(source)) {
    float left = floor(sx);
    float top = floor(sy);
    float ax = sx - left;
    float ay = sy - top;
    int ix = (int)left;
    int iy = (int)top;
    float4 upper = mix(stereo_texel(source, ix, iy), stereo_texel(source, ix + 1, iy), ax);
    float4 lower = mix(stereo_texel(source, ix, iy + 1), stereo_texel(source, ix + 1, iy + 1), ax);
    colour = mix(upper, lower, ay);
  }

  if (cover > 0.0f)
    colour = stereo_fade(colour, cover, get_image_channel_data_type(output) == CLK_UNORM_INT8);
  write_imagef(output, (int2)(x, y), colour);
}
