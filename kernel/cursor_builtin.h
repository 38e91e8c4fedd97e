// The 58 cursors built into the library (not exported): what each one shows and where
// its hotspot lies. The images are drawn from this table once, into "gcur" containers
// (kernel/cursor.h).
#pragma once

#include "platform/types.h"

namespace qvcursor {

// The main shape, placed by the hotspot.
enum Shape : BYTE {
  kArrowNW,       // an arrow whose tip is the hotspot, pointing up and left
  kArrowNE,       // the same pointing up and right
  kArrowUp,       // a narrow arrow pointing up
  kArrowLeft,     // an arrow pointing left
  kHandPoint,     // a hand pointing up with one finger, its tip the hotspot
  kHandOpen,      // an open hand, the hotspot on its palm
  kPencil,        // a pencil whose point is the hotspot
  kMove,          // a cross of four arrows around the hotspot
  kSizeWE,        // a double arrow left and right
  kSizeNS,        // a double arrow up and down
  kSizeNWSE,      // a diagonal double arrow
  kSizeNESW,      // the other diagonal
  kMagnifyPlus,   // a magnifier with a plus, the lens around the hotspot
  kMagnifyMinus,  // a magnifier with a minus
  kCrosshair,     // a cross of thin lines around the hotspot
};

// What is drawn beside the shape, away from the hotspot.
enum Decoration : BYTE {
  kNone,
  kPlusBox,        // a box with a plus
  kFrame,          // a dotted selection frame
  kFilmStrip,      // a strip of film with its perforations
  kDoubleArrow,    // a small double arrow
  kSplitBar,       // a bar across the shape
  kSquare,         // a filled square
  kCross,          // an X
  kRing,           // a circle
  kPlus,           // a plus
  kMinus,          // a minus
  kFrameSolid,     // a solid frame
  kTwoFrames,      // two frames, one over the other
  kFilmFrame,      // a film frame between two perforated edges
  kDoubleArrowNS,  // a small double arrow up and down
  kDots,           // three dots
  kSmallArrow,     // a small arrow pointing right
};

struct BuiltinCursor {
  DWORD id;  // 1 to 58
  WORD hotspotX, hotspotY;
  Shape shape;
  Decoration decoration;
  BYTE colour;  // 0: monochrome; otherwise the 16-colour palette index of the decoration
};

extern const BuiltinCursor kBuiltinCursors[58];

}  // namespace qvcursor
