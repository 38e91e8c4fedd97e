/* The DIB engine's OpenCL program: copy with gamma, box filter, fade to a colour,
   red/blue swap and fill, over 2-D images of RGBA or BGRA channels, 8-bit normalised
   or float.

   The module holds this text packed (see cmake/opencl_text_packer.cpp) and assembles it
   as one line, so it uses block comments only and no preprocessor lines. The gamma
   curve, qv_gamma_curve, is packed in front of it from dib/opencl/gamma_curve.cl.

   Image rows are the DIB's rows in memory: image row 0 is the bottom row of the
   picture. Rectangles count rows from the top of the picture, as the DIB engine's
   rectangles do, so a kernel turns picture row t of an image h rows high into image
   row h - 1 - t. Channels are those that OpenCL reads (red, green, blue, alpha; on a
   BGRA image the DIB's own order). Work items outside a picture have no effect. Of
   two images, the first argument is written and the second read, as the library puts
   the destination before the source. */

__constant sampler_t dib_texels = CLK_NORMALIZED_COORDS_FALSE | CLK_ADDRESS_CLAMP_TO_EDGE | CLK_FILTER_NEAREST ;

float4 dib_read ( __read_only image2d_t image , int x , int y )
{
  return read_imagef ( image , dib_texels , ( int2 ) ( x , y ) ) ;
}

int dib_bytes ( __write_only image2d_t image )
{
  return get_image_channel_data_type ( image ) == CLK_UNORM_INT8 ;
}

/* k3588f3c20: copies the source rectangle into the destination rectangle, one work
   item per pixel of the width x height destination picture. A destination pixel
   (x, t) of the rectangle takes the source pixel at the same place in the source
   rectangle, scaled by the rectangles' sizes (nearest lower pixel) when they differ,
   and is left as it is when that pixel lies outside the source (an empty source
   rectangle copies nothing). With gamma mode not 0
   each channel, alpha included, passes through the curve, as the engine's copy passes
   every channel of the float side. The reserved arguments are not read. */
__kernel void k3588f3c20 ( __write_only image2d_t dst , int4 dstRect , __read_only image2d_t src , int4 srcRect ,
                           ulong reserved , int gammaMode , float8 gamma , int width , int height , uint flags )
{
  int x = get_global_id ( 0 ) ;
  int t = get_global_id ( 1 ) ;
  int w = get_image_width ( dst ) ;
  int h = get_image_height ( dst ) ;
  if ( x >= width || t >= height || x >= w || t >= h ) return ;
  if ( x < dstRect.x || x >= dstRect.z || t < dstRect.y || t >= dstRect.w ) return ;
  if ( srcRect.z <= srcRect.x || srcRect.w <= srcRect.y ) return ;
  long dw = ( long ) dstRect.z - dstRect.x ;
  long dh = ( long ) dstRect.w - dstRect.y ;
  long sx = srcRect.x + ( ( long ) ( x - dstRect.x ) * ( ( long ) srcRect.z - srcRect.x ) ) / dw ;
  long st = srcRect.y + ( ( long ) ( t - dstRect.y ) * ( ( long ) srcRect.w - srcRect.y ) ) / dh ;
  int sw = get_image_width ( src ) ;
  int sh = get_image_height ( src ) ;
  if ( sx < 0 || sx >= sw || st < 0 || st >= sh ) return ;
  float4 p = dib_read ( src , sx , sh - 1 - st ) ;
  if ( gammaMode != 0 ) {
    p.x = qv_gamma_curve ( p.x , gammaMode , gamma ) ;
    p.y = qv_gamma_curve ( p.y , gammaMode , gamma ) ;
    p.z = qv_gamma_curve ( p.z , gammaMode , gamma ) ;
    p.w = qv_gamma_curve ( p.w , gammaMode , gamma ) ;
  }
  write_imagef ( dst , ( int2 ) ( x , h - 1 - t ) , p ) ;
}

/* How many of the 2 r + 1 places of a box around c, with places past either end of
   0 .. n - 1 taken at that end, fall on place i (c and i within 0 .. n - 1). */
float dib_box_weight ( int i , int c , int r , int n )
{
  float weight = 1.0f ;
  if ( i == 0 ) weight = weight + ( float ) max ( ( long ) 0 , ( long ) r - c ) ;
  if ( i == n - 1 ) weight = weight + ( float ) max ( ( long ) 0 , ( long ) c + r - ( n - 1 ) ) ;
  return weight ;
}

/* k3588f3c21: the box filter, one work item per pixel: each destination pixel is the
   mean of the source pixels in the box of (2 rx + 1) x (2 ry + 1) pixels around it,
   places past the picture's edges taking the edge pixel (negative radii count as 0). */
__kernel void k3588f3c21 ( __write_only image2d_t dst , __read_only image2d_t src , int rx , int ry , int width ,
                           int height )
{
  int x = get_global_id ( 0 ) ;
  int y = get_global_id ( 1 ) ;
  int w = get_image_width ( src ) ;
  int h = get_image_height ( src ) ;
  if ( x >= width || y >= height || x >= w || y >= h ) return ;
  if ( x >= get_image_width ( dst ) || y >= get_image_height ( dst ) ) return ;
  rx = max ( rx , 0 ) ;
  ry = max ( ry , 0 ) ;
  int x0 = max ( ( long ) 0 , ( long ) x - rx ) ;
  int x1 = min ( ( long ) w - 1 , ( long ) x + rx ) ;
  int y0 = max ( ( long ) 0 , ( long ) y - ry ) ;
  int y1 = min ( ( long ) h - 1 , ( long ) y + ry ) ;
  float4 sum = ( float4 ) ( 0.0f ) ;
  for ( int j = y0 ; j <= y1 ; j ++ ) {
    float4 row = ( float4 ) ( 0.0f ) ;
    for ( int i = x0 ; i <= x1 ; i ++ ) row = row + dib_read ( src , i , j ) * dib_box_weight ( i , x , rx , w ) ;
    sum = sum + row * dib_box_weight ( j , y , ry , h ) ;
  }
  float count = ( float ) ( 2 * ( long ) rx + 1 ) * ( float ) ( 2 * ( long ) ry + 1 ) ;
  write_imagef ( dst , ( int2 ) ( x , y ) , sum / count ) ;
}

/* An 8-bit channel moved toward c by t / 255 as the engine's 8-bit blend rounds it. */
int dib_blend ( int a , int c , int t )
{
  int u = ( c - a ) * t + 128 ;
  return clamp ( a + ( ( u + ( u >> 8 ) ) >> 8 ) , 0 , 255 ) ;
}

/* A colour channel as an 8-bit value: c limited to 0 .. 1, times 255, truncated. */
int dib_colour_byte ( float c )
{
  if ( ! ( c > 0.0f ) ) return 0 ;
  if ( c > 1.0f ) return 255 ;
  return ( int ) ( c * 255.0f ) ;
}

/* k3588f3c22: every pixel moved toward the colour by the amount (limited to 0 .. 1, a
   NaN counting as 0), alpha too. An 8-bit destination is blended in 8-bit steps with
   the weight in 255ths, as the engine fades 8-bit DIBs; a float one as
   v + ( c - v ) x amount. */
__kernel void k3588f3c22 ( __write_only image2d_t dst , __read_only image2d_t src , float4 colour , float amount ,
                           int width , int height )
{
  int x = get_global_id ( 0 ) ;
  int y = get_global_id ( 1 ) ;
  if ( x >= width || y >= height || x >= get_image_width ( dst ) || y >= get_image_height ( dst ) ) return ;
  if ( x >= get_image_width ( src ) || y >= get_image_height ( src ) ) return ;
  float a = amount > 0.0f ? min ( amount , 1.0f ) : 0.0f ;
  float4 p = dib_read ( src , x , y ) ;
  if ( dib_bytes ( dst ) ) {
    int t = ( int ) ( 255.0f * a ) ;
    int4 v = convert_int4_sat_rte ( p * 255.0f ) ;
    v.x = dib_blend ( v.x , dib_colour_byte ( colour.x ) , t ) ;
    v.y = dib_blend ( v.y , dib_colour_byte ( colour.y ) , t ) ;
    v.z = dib_blend ( v.z , dib_colour_byte ( colour.z ) , t ) ;
    v.w = dib_blend ( v.w , dib_colour_byte ( colour.w ) , t ) ;
    p = convert_float4 ( v ) / 255.0f ;
  } else {
    float4 d = ( colour - p ) * a ;
    p = p + d ;
  }
  write_imagef ( dst , ( int2 ) ( x , y ) , p ) ;
}

/* k3588f3c23: every pixel with its red and blue channels exchanged. */
__kernel void k3588f3c23 ( __write_only image2d_t dst , __read_only image2d_t src , int width , int height )
{
  int x = get_global_id ( 0 ) ;
  int y = get_global_id ( 1 ) ;
  if ( x >= width || y >= height || x >= get_image_width ( dst ) || y >= get_image_height ( dst ) ) return ;
  if ( x >= get_image_width ( src ) || y >= get_image_height ( src ) ) return ;
  write_imagef ( dst , ( int2 ) ( x , y ) , dib_read ( src , x , y ) .zyxw ) ;
}

/* k3588f3c24: fills the rectangle, one work item per pixel of it, with the colour (red,
   green, blue, alpha); pixels of the rectangle outside the image are left. An 8-bit
   image takes each channel as trunc ( c x 255 ) limited to 0 .. 255, as the engine
   fills 8-bit DIBs; a float one the values as they are. */
__kernel void k3588f3c24 ( __write_only image2d_t image , int4 rect , float4 colour )
{
  long x = rect.x + ( long ) get_global_id ( 0 ) ;
  long t = rect.y + ( long ) get_global_id ( 1 ) ;
  int w = get_image_width ( image ) ;
  int h = get_image_height ( image ) ;
  if ( x < 0 || x >= w || x >= rect.z || t < 0 || t >= h || t >= rect.w ) return ;
  float4 p = colour ;
  if ( dib_bytes ( image ) ) p = clamp ( trunc ( colour * 255.0f ) , 0.0f , 255.0f ) / 255.0f ;
  write_imagef ( image , ( int2 ) ( x , h - 1 - t ) , p ) ;
}
