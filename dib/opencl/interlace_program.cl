/* The DIB engine's OpenCL interlace program: interlaced copies by rows and by columns,
   a copy of one field and a resampled interlaced frame, over 2-D images of RGBA or BGRA
   channels, 8-bit normalised or float.

   The module holds this text packed (see cmake/opencl_text_packer.cpp) and assembles it
   as one line, so it uses block comments only and no preprocessor lines.

   Image rows are the DIB's rows in memory, image row 0 the bottom row of the picture.
   Lines are counted from the top of the picture (line l of an image h rows high is
   image row h - 1 - l), so that field 1, the even lines, starts at the top line; in the
   column form the lines are the columns counted from the right edge, the lines of a
   picture turned a quarter turn clockwise. The first image is written, the second
   read. Work items outside the pictures have no effect.

   A field vector ( x , y , z , w ) names the two source lines that make a line l:
   l + x and l + y; equal offsets of 0 copy the line. A line past either end of the
   picture takes the other one of the pair, as the engine's interlaced copy reads the
   only neighbour of a line at the picture's edge twice. The interlaced copies take
   vector A for the odd lines and B for the even ones, and bound the lines by the
   picture itself; z and w (the parity of the vector's lines and their last line) are
   read by the resampled frame only. */

__constant sampler_t field_texels = CLK_NORMALIZED_COORDS_FALSE | CLK_ADDRESS_CLAMP_TO_EDGE | CLK_FILTER_NEAREST ;

float4 field_read ( __read_only image2d_t image , int x , int y )
{
  return read_imagef ( image , field_texels , ( int2 ) ( x , y ) ) ;
}

/* The pair of lines of line l by the vector, within 0 .. last. */
int2 field_pair ( int l , int4 v , int last )
{
  int a = l + v.x ;
  int b = l + v.y ;
  if ( a < 0 ) a = b ;
  if ( b > last ) b = a ;
  return clamp ( ( int2 ) ( a , b ) , 0 , max ( last , 0 ) ) ;
}

/* The mean of two pixels as the engine's interlaced copy forms it: on an 8-bit
   destination ( a + b ) / 2 of the 8-bit values rounded down, else ( a + b ) x 0.5. */
float4 field_mean ( __write_only image2d_t dst , float4 a , float4 b )
{
  if ( get_image_channel_data_type ( dst ) == CLK_UNORM_INT8 ) {
    int4 s = convert_int4_sat_rte ( a * 255.0f ) + convert_int4_sat_rte ( b * 255.0f ) ;
    return convert_float4 ( s >> 1 ) / 255.0f ;
  }
  return ( a + b ) * 0.5f ;
}

/* kaf5099dd0: the interlaced copy by rows, one work item per pixel (x, line). */
__kernel void kaf5099dd0 ( __write_only image2d_t dst , __read_only image2d_t src , int4 a , int4 b , int width ,
                           int height )
{
  int x = get_global_id ( 0 ) ;
  int l = get_global_id ( 1 ) ;
  int h = get_image_height ( src ) ;
  if ( x >= width || l >= height || x >= get_image_width ( src ) || l >= h ) return ;
  if ( x >= get_image_width ( dst ) || l >= get_image_height ( dst ) ) return ;
  int2 p = field_pair ( l , l & 1 ? a : b , h - 1 ) ;
  float4 m = field_mean ( dst , field_read ( src , x , h - 1 - p.x ) , field_read ( src , x , h - 1 - p.y ) ) ;
  write_imagef ( dst , ( int2 ) ( x , get_image_height ( dst ) - 1 - l ) , m ) ;
}

/* kaf5099dd1: the interlaced copy by columns, one work item per pixel (x, y): the
   lines are the columns counted from the right edge. */
__kernel void kaf5099dd1 ( __write_only image2d_t dst , __read_only image2d_t src , int4 a , int4 b , int width ,
                           int height )
{
  int x = get_global_id ( 0 ) ;
  int y = get_global_id ( 1 ) ;
  int w = get_image_width ( src ) ;
  if ( x >= width || y >= height || x >= w || y >= get_image_height ( src ) ) return ;
  if ( x >= get_image_width ( dst ) || y >= get_image_height ( dst ) ) return ;
  int l = w - 1 - x ;
  int2 p = field_pair ( l , l & 1 ? a : b , w - 1 ) ;
  float4 m = field_mean ( dst , field_read ( src , w - 1 - p.x , y ) , field_read ( src , w - 1 - p.y , y ) ) ;
  write_imagef ( dst , ( int2 ) ( get_image_width ( dst ) - 1 - l , y ) , m ) ;
}

/* kaf5099dd2: a copy of one field, one work item per pixel (x, j) of it: line
   dstLines.x x j + dstLines.y of the destination takes line srcLines.x x j + srcLines.y
   of the source, for j from 0 to height (the picture's height over the field count,
   truncated: a field that starts at the top of a picture of an odd number of lines has
   a line more); lines outside either picture are left. */
__kernel void kaf5099dd2 ( __write_only image2d_t dst , __read_only image2d_t src , int2 dstLines , int2 srcLines ,
                           int width , int height )
{
  int x = get_global_id ( 0 ) ;
  long j = get_global_id ( 1 ) ;
  if ( x >= width || j > height || x >= get_image_width ( dst ) || x >= get_image_width ( src ) ) return ;
  long dl = dstLines.x * j + dstLines.y ;
  long sl = srcLines.x * j + srcLines.y ;
  int dh = get_image_height ( dst ) ;
  int sh = get_image_height ( src ) ;
  if ( dl < 0 || dl >= dh || sl < 0 || sl >= sh ) return ;
  write_imagef ( dst , ( int2 ) ( x , dh - 1 - dl ) , field_read ( src , x , sh - 1 - sl ) ) ;
}

/* kaf5099dd3: the resampled interlaced frame, one work item per pixel (x, line): the
   lines of parity v.z up to line v.w become the blend of their two lines by the vector,
   the first weighted 1 - weight and the second weight; every other line is copied. */
__kernel void kaf5099dd3 ( __write_only image2d_t dst , __read_only image2d_t src , int4 v , float weight ,
                           int width , int height )
{
  int x = get_global_id ( 0 ) ;
  int l = get_global_id ( 1 ) ;
  int h = get_image_height ( src ) ;
  if ( x >= width || l >= height || x >= get_image_width ( src ) || l >= h ) return ;
  if ( x >= get_image_width ( dst ) || l >= get_image_height ( dst ) ) return ;
  float4 m = field_read ( src , x , h - 1 - l ) ;
  if ( ( l & 1 ) == ( v.z & 1 ) && l <= v.w ) {
    int2 p = field_pair ( l , v , h - 1 ) ;
    float4 first = field_read ( src , x , h - 1 - p.x ) * ( 1.0f - weight ) ;
    float4 second = field_read ( src , x , h - 1 - p.y ) * weight ;
    m = first + second ;
  }
  write_imagef ( dst , ( int2 ) ( x , get_image_height ( dst ) - 1 - l ) , m ) ;
}
