/*
 * Supplies the data from which the built-in cursor images are drawn: one row per cursor, giving
 * its identifier, hotspot, shape, decoration and decoration colour. The container builder walks
 * the rows once and files each finished image under its identifier less one. The hotspot is both
 * stored in the image and used as the origin of the drawing, so changing it moves the shape too.
 */
#include "kernel/cursor_builtin.h"

namespace qvcursor {

// Colours of the 16-colour cursors: indices of the standard 16-colour palette.
namespace {
// Must stay within 1 to 15, since 0 selects a monochrome image: 9 is drawn as pixel 0x19, and its
// low four bits become the stored index.
const BYTE kRed = 9, kGreen = 10, kBlue = 12;
}

// Identifiers must cover 1 to 58 once each; a repeated one would overwrite an image and leave
// another slot empty. The hotspot also places most decorations: 39 at (15, 20) gets its box at
// (19, 1) to (30, 12), the opposite quarter.
const BuiltinCursor kBuiltinCursors[58] = {
    {1, 10, 0, kHandPoint, kNone, 0},       {2, 9, 8, kHandOpen, kNone, 0},
    {3, 0, 15, kArrowLeft, kNone, 0},       {4, 6, 0, kPencil, kNone, 0},
    {5, 4, 0, kArrowUp, kPlusBox, 0},       {6, 4, 0, kArrowUp, kFrame, 0},
    {7, 4, 0, kArrowUp, kFilmStrip, 0},     {8, 4, 0, kArrowUp, kDoubleArrow, 0},
    {9, 15, 15, kMove, kNone, 0},           {10, 15, 15, kSizeWE, kNone, 0},
    {11, 15, 15, kSizeNS, kNone, 0},        {12, 15, 14, kMagnifyPlus, kNone, 0},
    {13, 15, 15, kSizeNWSE, kNone, 0},      {14, 15, 15, kSizeNESW, kNone, 0},
    {15, 0, 0, kArrowNW, kPlusBox, 0},      {16, 0, 0, kArrowNW, kFrame, 0},
    {17, 0, 0, kArrowNW, kFilmStrip, 0},    {18, 0, 0, kArrowNW, kDoubleArrow, 0},
    {19, 0, 0, kArrowNW, kSplitBar, 0},     {20, 0, 0, kArrowNW, kSquare, 0},
    {21, 0, 0, kArrowNW, kCross, 0},        {22, 0, 0, kArrowNW, kRing, 0},
    {23, 0, 0, kArrowNW, kPlus, 0},         {24, 0, 0, kArrowNW, kMinus, 0},
    {25, 0, 0, kArrowNW, kFrameSolid, 0},   {26, 0, 0, kArrowNW, kTwoFrames, 0},
    {27, 0, 0, kArrowNW, kFilmFrame, 0},    {28, 0, 0, kArrowNW, kDoubleArrowNS, 0},
    {29, 31, 0, kArrowNE, kPlusBox, 0},     {30, 31, 0, kArrowNE, kFrame, 0},
    {31, 31, 0, kArrowNE, kFilmStrip, 0},   {32, 31, 0, kArrowNE, kDoubleArrow, 0},
    {33, 31, 0, kArrowNE, kSquare, 0},      {34, 31, 0, kArrowNE, kCross, 0},
    {35, 31, 0, kArrowNE, kRing, 0},        {36, 31, 0, kArrowNE, kPlus, 0},
    {37, 31, 0, kArrowNE, kMinus, 0},       {38, 0, 0, kArrowNW, kNone, 0},
    {39, 15, 20, kCrosshair, kPlusBox, 0},  {40, 10, 14, kCrosshair, kFrame, 0},
    {41, 16, 8, kCrosshair, kFilmStrip, 0}, {42, 21, 14, kCrosshair, kDoubleArrow, 0},
    {43, 12, 18, kCrosshair, kSquare, 0},   {44, 12, 11, kCrosshair, kRing, 0},
    {45, 20, 18, kCrosshair, kCross, 0},    {46, 19, 10, kCrosshair, kPlus, 0},
    {47, 16, 15, kSizeWE, kSplitBar, 0},    {48, 16, 15, kSizeNS, kSplitBar, 0},
    {49, 16, 15, kMove, kFrame, 0},         {50, 0, 0, kArrowNW, kFilmStrip, kRed},
    {51, 0, 0, kArrowNW, kPlusBox, kGreen}, {52, 0, 0, kArrowNW, kFrame, kBlue},
    {53, 7, 21, kPencil, kNone, 0},         {54, 15, 15, kMagnifyMinus, kNone, 0},
    {55, 15, 15, kCrosshair, kNone, 0},     {56, 0, 0, kArrowNW, kDots, 0},
    {57, 0, 0, kArrowNW, kSmallArrow, 0},   {58, 0, 15, kArrowLeft, kSplitBar, 0},
};

}  // namespace qvcursor
