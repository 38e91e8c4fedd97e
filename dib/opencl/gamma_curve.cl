/* The DIB engine's transfer curve of a gamma ratio, as the CPU curve evaluates it, for
   every OpenCL program that converts with a gamma: g holds its exponent, toe
   threshold, offset, scale and slope. Mode 1 is the decoding form (a ratio above 1),
   -1 the encoding form; odd-symmetric about 0.

   Packed in front of each program that calls it (SHARED in qv_pack_opencl_text), so
   like those programs it uses block comments only and no preprocessor lines. */
float qv_gamma_curve ( float x , int mode , float8 g )
{
  float v = fabs ( x ) ;
  float y = v * g.s4 ;
  if ( v >= g.s1 ) {
    if ( mode > 0 ) {
      y = pow ( ( v + g.s2 ) * g.s3 , g.s0 ) ;
    } else {
      y = pow ( v , g.s0 ) ;
      y = y * ( 1.0f + g.s2 ) ;
      y = y - g.s2 ;
    }
  }
  return x < 0.0f ? - y : y ;
}
