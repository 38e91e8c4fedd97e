// Where the copy road's picture lands, against where the eye's matrix puts it.
//
// The copy road hands the DIB engine the picture's rectangle in 2.14 fixed point, and
// the engine's bilinear scaler places the source by its own geometry: the picture's
// first and last pixels sample the first and last source pixels, the pixels between
// them one truncated 2.14 step apart. Near a magnification of 1 that is the matrix's
// picture to a small fraction of a pixel. At large magnifications it is not: the step
// loses up to 1/16384 of a source pixel at every pixel, the first-to-last geometry
// strays from the matrix with the distance from the picture's centre, and a picture
// more than 131071 pixels across does not fit the rectangle at all. The render takes
// the copy road only where the placement holds.
#pragma once

// One axis of the picture, in output pixels of the frame (DIB rows counted from the
// frame's top on the vertical axis): the exact edges lo < hi that the matrix gives,
// the number of source pixels stretched between them, and the frame's extent.
struct CopyRoadAxis {
  double lo, hi;
  long long sourcePixels;
  long long framePixels;
};

// The largest distance, in output pixels, between where the engine samples the source
// for a pixel of the frame and where the matrix says that pixel's centre lies in the
// source, over the pixels of the frame inside the picture (not the picture's own first
// and last pixel, whose coverage the engine blends). The rectangle edges are the
// truncated 2.14 values the copy road passes; `cutByBands` says that bands of the frame
// may hold the whole picture on this axis or cut it, so both of the engine's walks
// count. Infinite when the edges do not fit 2.14 (a band's shift of up to `shift14`
// included) or the engine would draw nothing; 0 when no such pixel is in the frame.
double copyRoadPlacementError(const CopyRoadAxis& axis, long long lo14, long long hi14, long long shift14,
                              bool cutByBands);

// Whether the copy road holds the picture within half an output pixel of the matrix on
// both axes of a frame of framePixels columns and rows, for a picture whose exact edges
// are (left, top, right, bottom) over a source of the given size. The 2.14 edges are
// the exact ones truncated toward zero, as the copy road makes them.
bool copyRoadHoldsPicture(double left, double top, double right, double bottom, long long sourceWidth,
                          long long sourceHeight, long long frameWidth, long long frameHeight);
