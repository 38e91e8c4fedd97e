/* The YUV OpenCL program: I420, UYVY, YUYV and v210 images in a buffer into the float
   DIB layout (four floats blue, green, red, alpha per pixel) in another buffer, at full
   size and reduced by 2, 4 or 8, as the CPU float converters convert them.

   The module holds this text packed (see cmake/opencl_text_packer.cpp) and assembles it
   as one line, so it uses block comments only and no preprocessor lines. The gamma
   curve, qv_gamma_curve, is packed in front of it from dib/opencl/gamma_curve.cl.

   Every kernel takes the YUV buffer, the destination buffer, the luma offset, the
   chroma centre, the luma scale, the four coefficients (Cr to R, Cb to G, Cr to G,
   Cb to B, already times the level factor), the gamma mode and parameters, the
   destination width and height, the destination pitch and the luma row bytes; the
   I420 kernels then the chroma planes' offsets and row bytes. The pitch counts
   destination pixels from one row to the next (0: the width). YUV rows run top to
   bottom; output row r goes to destination row height - 1 - r, so the top of the
   picture ends in the last row in memory, as in a DIB. Work items past the picture
   have no effect. */

/* The levels of a conversion: luma offset and chroma centre, luma scale, the four
   coefficients, the gamma mode and parameters. */
typedef struct {
  int lo ;
  int co ;
  float ls ;
  float4 c ;
  int mode ;
  float8 g ;
} yuv_levels ;

yuv_levels yuv_make ( int lo , int co , float ls , float crR , float cbG , float crG , float cbB , int mode , float8 g )
{
  yuv_levels l ;
  l.lo = lo ;
  l.co = co ;
  l.ls = ls ;
  l.c = ( float4 ) ( crR , cbG , crG , cbB ) ;
  l.mode = mode ;
  l.g = g ;
  return l ;
}

/* Where the pixels of one output row lie in the destination. */
typedef struct {
  __global float * p ;
  int width ;
} yuv_row ;

yuv_row yuv_dst ( __global float * dst , int width , int height , uint pitch , int r )
{
  yuv_row d ;
  long n = pitch == 0 ? width : pitch ;
  d.p = dst + ( ( long ) ( height - 1 - r ) * n ) * 4 ;
  d.width = width ;
  return d ;
}

/* Output pixel x of the row: y = ( Y - offset ) x scale, each colour y plus its chroma
   term, through the curve when there is one; alpha 1. Values are not limited. */
void yuv_put ( yuv_row d , int x , int y , int u , int v , yuv_levels l )
{
  if ( x >= d.width ) return ;
  float fy = ( float ) ( y - l.lo ) * l.ls ;
  float cu = ( float ) ( u - l.co ) ;
  float cv = ( float ) ( v - l.co ) ;
  float b = fy + cu * l.c.w ;
  float gg = fy + ( cu * l.c.y + cv * l.c.z ) ;
  float r = fy + cv * l.c.x ;
  if ( l.mode != 0 ) {
    b = qv_gamma_curve ( b , l.mode , l.g ) ;
    gg = qv_gamma_curve ( gg , l.mode , l.g ) ;
    r = qv_gamma_curve ( r , l.mode , l.g ) ;
  }
  vstore4 ( ( float4 ) ( b , gg , r , 1.0f ) , x , d.p ) ;
}

/* The rows of 4:2:0 chroma row p: (2 p, 2 p + 1) for progressive video; for field-based
   video the rows of one field, (0, 2), (1, 3), (4, 6), (5, 7), ..., except the last two
   rows of a height that is not a multiple of 4, which pair progressively. */
int2 yuv_pair ( int p , int height , int field )
{
  int q = p >> 1 ;
  if ( field == 0 || 4 * q + 3 >= height ) return ( int2 ) ( 2 * p , 2 * p + 1 ) ;
  if ( p & 1 ) return ( int2 ) ( 4 * q + 1 , 4 * q + 3 ) ;
  return ( int2 ) ( 4 * q , 4 * q + 2 ) ;
}

/* k6fe03b080: I420 at full size. Work item (i, p) converts columns 4 i to 4 i + 3 of
   the two rows of chroma row p, the last item of a row also the columns past the last
   whole four (a width of 4 k + 2); pixel x takes chroma column x / 2. */
__kernel void k6fe03b080 ( __global const uchar * yuv , __global float * dst , int lo , int co , float ls , float crR ,
                           float cbG , float crG , float cbB , int mode , float8 g , int width , int height ,
                           uint pitch , uint yBytes , uint uOffset , uint uBytes , uint vOffset , uint vBytes ,
                           int field )
{
  int i = get_global_id ( 0 ) ;
  int p = get_global_id ( 1 ) ;
  int last = max ( width / 4 , 1 ) - 1 ;
  if ( i > last || p >= height / 2 ) return ;
  yuv_levels l = yuv_make ( lo , co , ls , crR , cbG , crG , cbB , mode , g ) ;
  int end = i == last ? width : 4 * i + 4 ;
  int2 rows = yuv_pair ( p , height , field ) ;
  __global const uchar * u = yuv + uOffset + ( long ) p * uBytes ;
  __global const uchar * v = yuv + vOffset + ( long ) p * vBytes ;
  __global const uchar * y0 = yuv + ( long ) rows.x * yBytes ;
  __global const uchar * y1 = yuv + ( long ) rows.y * yBytes ;
  yuv_row d0 = yuv_dst ( dst , width , height , pitch , rows.x ) ;
  yuv_row d1 = yuv_dst ( dst , width , height , pitch , rows.y ) ;
  for ( int x = 4 * i ; x < end ; x ++ ) {
    yuv_put ( d0 , x , y0 [ x ] , u [ x / 2 ] , v [ x / 2 ] , l ) ;
    yuv_put ( d1 , x , y1 [ x ] , u [ x / 2 ] , v [ x / 2 ] , l ) ;
  }
}

/* k6fe03b081: I420 reduced by s (2, 4 or 8): output pixel (x, r) takes luma
   (s x, s r) and chroma column s / 2 x of chroma row s / 2 r. */
__kernel void k6fe03b081 ( __global const uchar * yuv , __global float * dst , int lo , int co , float ls , float crR ,
                           float cbG , float crG , float cbB , int mode , float8 g , int width , int height ,
                           uint pitch , uint yBytes , uint uOffset , uint uBytes , uint vOffset , uint vBytes , int s )
{
  int x = get_global_id ( 0 ) ;
  int r = get_global_id ( 1 ) ;
  if ( x >= width || r >= height ) return ;
  yuv_levels l = yuv_make ( lo , co , ls , crR , cbG , crG , cbB , mode , g ) ;
  long c = ( long ) ( s / 2 ) * x ;
  long q = ( long ) ( s / 2 ) * r ;
  int y = yuv [ ( long ) s * r * yBytes + ( long ) s * x ] ;
  int u = yuv [ uOffset + q * uBytes + c ] ;
  int v = yuv [ vOffset + q * vBytes + c ] ;
  yuv_put ( yuv_dst ( dst , width , height , pitch , r ) , x , y , u , v , l ) ;
}

/* Packed 4:2:2 at full size: work item i converts pixels 2 i and 2 i + 1 from
   macro-pixel i, whose bytes hold U at bu, the two lumas at b0 and b1 and V at bv; the
   last item of a row of an odd width also the last pixel, from the first luma of the
   macro-pixel past the last whole one and the chroma of the one before it (neutral
   chroma in a picture one pixel wide). */
void yuv_packed_full ( __global const uchar * yuv , __global float * dst , yuv_levels l , int width , int height ,
                       uint pitch , uint yBytes , int bu , int b0 , int bv , int b1 )
{
  int i = get_global_id ( 0 ) ;
  int r = get_global_id ( 1 ) ;
  int last = max ( width / 2 , 1 ) - 1 ;
  if ( i > last || r >= height ) return ;
  __global const uchar * m = yuv + ( long ) r * yBytes + 4 * ( long ) i ;
  yuv_row d = yuv_dst ( dst , width , height , pitch , r ) ;
  if ( 2 * i + 1 < width ) {
    yuv_put ( d , 2 * i , m [ b0 ] , m [ bu ] , m [ bv ] , l ) ;
    yuv_put ( d , 2 * i + 1 , m [ b1 ] , m [ bu ] , m [ bv ] , l ) ;
  }
  if ( i == last && ( width & 1 ) ) {
    int x = width - 1 ;
    __global const uchar * e = yuv + ( long ) r * yBytes + 2 * ( long ) x ;
    if ( x == 0 ) yuv_put ( d , x , e [ b0 ] , l.co , l.co , l ) ;
    else yuv_put ( d , x , e [ b0 ] , e [ bu - 4 ] , e [ bv - 4 ] , l ) ;
  }
}

/* Packed 4:2:2 reduced by s: output pixel (x, r) takes the first luma and the chroma
   of macro-pixel s x / 2 of row s r. */
void yuv_packed_reduced ( __global const uchar * yuv , __global float * dst , yuv_levels l , int width , int height ,
                          uint pitch , uint yBytes , int s , int bu , int b0 , int bv )
{
  int x = get_global_id ( 0 ) ;
  int r = get_global_id ( 1 ) ;
  if ( x >= width || r >= height ) return ;
  __global const uchar * m = yuv + ( long ) s * r * yBytes + 2 * ( long ) s * x ;
  yuv_put ( yuv_dst ( dst , width , height , pitch , r ) , x , m [ b0 ] , m [ bu ] , m [ bv ] , l ) ;
}

/* k6fe03b082: UYVY at full size (bytes U Y0 V Y1). */
__kernel void k6fe03b082 ( __global const uchar * yuv , __global float * dst , int lo , int co , float ls , float crR ,
                           float cbG , float crG , float cbB , int mode , float8 g , int width , int height ,
                           uint pitch , uint yBytes )
{
  yuv_packed_full ( yuv , dst , yuv_make ( lo , co , ls , crR , cbG , crG , cbB , mode , g ) , width , height , pitch ,
                    yBytes , 0 , 1 , 2 , 3 ) ;
}

/* k6fe03b083: UYVY reduced by s. */
__kernel void k6fe03b083 ( __global const uchar * yuv , __global float * dst , int lo , int co , float ls , float crR ,
                           float cbG , float crG , float cbB , int mode , float8 g , int width , int height ,
                           uint pitch , uint yBytes , int s )
{
  yuv_packed_reduced ( yuv , dst , yuv_make ( lo , co , ls , crR , cbG , crG , cbB , mode , g ) , width , height ,
                       pitch , yBytes , s , 0 , 1 , 2 ) ;
}

/* k6fe03b084: YUYV at full size (bytes Y0 U Y1 V). */
__kernel void k6fe03b084 ( __global const uchar * yuv , __global float * dst , int lo , int co , float ls , float crR ,
                           float cbG , float crG , float cbB , int mode , float8 g , int width , int height ,
                           uint pitch , uint yBytes )
{
  yuv_packed_full ( yuv , dst , yuv_make ( lo , co , ls , crR , cbG , crG , cbB , mode , g ) , width , height , pitch ,
                    yBytes , 1 , 0 , 3 , 2 ) ;
}

/* k6fe03b085: YUYV reduced by s. */
__kernel void k6fe03b085 ( __global const uchar * yuv , __global float * dst , int lo , int co , float ls , float crR ,
                           float cbG , float crG , float cbB , int mode , float8 g , int width , int height ,
                           uint pitch , uint yBytes , int s )
{
  yuv_packed_reduced ( yuv , dst , yuv_make ( lo , co , ls , crR , cbG , crG , cbB , mode , g ) , width , height ,
                       pitch , yBytes , s , 1 , 0 , 3 ) ;
}

/* A v210 group is four little-endian words of three 10-bit fields each (bits 0-9,
   10-19, 20-29) holding six pixels: word 0 = Cb0 Y0 Cr0, word 1 = Y1 Cb1 Y2,
   word 2 = Cr1 Y3 Cb2, word 3 = Y4 Cr2 Y5; pixels 2 k and 2 k + 1 share Cbk and Crk.
   A place is word x 3 + field. */
__constant int yuv_v210_y [ 6 ] = { 1 , 3 , 5 , 7 , 9 , 11 } ;
__constant int yuv_v210_cb [ 3 ] = { 0 , 4 , 8 } ;
__constant int yuv_v210_cr [ 3 ] = { 2 , 6 , 10 } ;

int yuv_v210_get ( __global const uchar * group , int place )
{
  __global const uchar * b = group + 4 * ( place / 3 ) ;
  uint w = ( uint ) b [ 0 ] | ( ( uint ) b [ 1 ] << 8 ) | ( ( uint ) b [ 2 ] << 16 ) | ( ( uint ) b [ 3 ] << 24 ) ;
  return ( int ) ( ( w >> ( 10 * ( place % 3 ) ) ) & 1023 ) ;
}

/* Output pixel x of the row from pixel k (0 to 5) of the group: its own luma, its
   pair's chroma. */
void yuv_v210_put ( yuv_row d , int x , __global const uchar * group , int k , yuv_levels l )
{
  yuv_put ( d , x , yuv_v210_get ( group , yuv_v210_y [ k ] ) , yuv_v210_get ( group , yuv_v210_cb [ k / 2 ] ) ,
            yuv_v210_get ( group , yuv_v210_cr [ k / 2 ] ) , l ) ;
}

/* k6fe03b086: v210 at full size: work item i converts the six pixels of group i, none
   past the width. */
__kernel void k6fe03b086 ( __global const uchar * yuv , __global float * dst , int lo , int co , float ls , float crR ,
                           float cbG , float crG , float cbB , int mode , float8 g , int width , int height ,
                           uint pitch , uint yBytes )
{
  int i = get_global_id ( 0 ) ;
  int r = get_global_id ( 1 ) ;
  if ( 6 * ( long ) i >= width || r >= height ) return ;
  yuv_levels l = yuv_make ( lo , co , ls , crR , cbG , crG , cbB , mode , g ) ;
  __global const uchar * group = yuv + ( long ) r * yBytes + 16 * ( long ) i ;
  yuv_row d = yuv_dst ( dst , width , height , pitch , r ) ;
  for ( int k = 0 ; k < 6 ; k ++ ) yuv_v210_put ( d , 6 * i + k , group , k , l ) ;
}

/* v210 reduced by s: work item i converts output pixels 3 i to 3 i + 2 of row r, pixel
   x from source pixel s x of source row s r. */
void yuv_v210_reduced ( __global const uchar * yuv , __global float * dst , yuv_levels l , int width , int height ,
                        uint pitch , uint yBytes , int s )
{
  int i = get_global_id ( 0 ) ;
  int r = get_global_id ( 1 ) ;
  if ( 3 * ( long ) i >= width || r >= height ) return ;
  __global const uchar * row = yuv + ( long ) s * r * yBytes ;
  yuv_row d = yuv_dst ( dst , width , height , pitch , r ) ;
  for ( int x = 3 * i ; x < 3 * i + 3 && x < width ; x ++ ) {
    long p = ( long ) s * x ;
    yuv_v210_put ( d , x , row + 16 * ( p / 6 ) , p % 6 , l ) ;
  }
}

/* k6fe03b087: v210 at half size (pixels 0, 2 and 4 of each group). */
__kernel void k6fe03b087 ( __global const uchar * yuv , __global float * dst , int lo , int co , float ls , float crR ,
                           float cbG , float crG , float cbB , int mode , float8 g , int width , int height ,
                           uint pitch , uint yBytes )
{
  yuv_v210_reduced ( yuv , dst , yuv_make ( lo , co , ls , crR , cbG , crG , cbB , mode , g ) , width , height , pitch ,
                     yBytes , 2 ) ;
}

/* k6fe03b088: v210 at a quarter (every fourth pixel). */
__kernel void k6fe03b088 ( __global const uchar * yuv , __global float * dst , int lo , int co , float ls , float crR ,
                           float cbG , float crG , float cbB , int mode , float8 g , int width , int height ,
                           uint pitch , uint yBytes )
{
  yuv_v210_reduced ( yuv , dst , yuv_make ( lo , co , ls , crR , cbG , crG , cbB , mode , g ) , width , height , pitch ,
                     yBytes , 4 ) ;
}

/* k6fe03b089: v210 at an eighth (every eighth pixel). */
__kernel void k6fe03b089 ( __global const uchar * yuv , __global float * dst , int lo , int co , float ls , float crR ,
                           float cbG , float crG , float cbB , int mode , float8 g , int width , int height ,
                           uint pitch , uint yBytes )
{
  yuv_v210_reduced ( yuv , dst , yuv_make ( lo , co , ls , crR , cbG , crG , cbB , mode , g ) , width , height , pitch ,
                     yBytes , 8 ) ;
}
