// Which luma rows of a 4:2:0 image share a chroma row. Progressive images pair rows
// (0, 1), (2, 3), ...; interlaced ones pair the rows of one field, (0, 2), (1, 3),
// (4, 6), (5, 7), ..., so that each chroma row serves two rows of the same field. When
// half the height is odd, the last two rows are paired progressively with the last
// chroma row.
#pragma once

#include "platform/windows.h"

struct QvYUV420Pair {
  INT first, second;
};

// The two luma rows of chroma row p (0 to height / 2 - 1) of an image of an even height.
inline QvYUV420Pair QvYUV420PairOf(INT p, INT height, bool fieldMode) {
  const INT g = p >> 1;
  if (!fieldMode || 4 * g + 3 >= height) return {2 * p, 2 * p + 1};
  return (p & 1) ? QvYUV420Pair{4 * g + 1, 4 * g + 3} : QvYUV420Pair{4 * g, 4 * g + 2};
}

// The two chroma rows behind output row j of the converters that blend the rows 2j
// and 2j + 1: row j twice for progressive images; in field mode the top-field and
// bottom-field chroma rows of that block of four rows, except for the last output
// row of an image whose half height is odd, which has a chroma row of its own.
struct QvYUV420ChromaRows {
  INT top, bottom;
};
inline QvYUV420ChromaRows QvYUV420BlendChromaOf(INT j, INT height, bool fieldMode) {
  const INT half = height / 2;
  if (!fieldMode || ((half & 1) && j == half - 1)) return {j, j};
  return {2 * (j / 2), 2 * (j / 2) + 1};
}
