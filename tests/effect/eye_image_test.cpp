// What the renderers accept of an image before they touch its memory.
#include <gtest/gtest.h>

#include <climits>

#include "effect/eye_image.h"

// Runs `checkEyeImage` over a table of image descriptions and compares the state it returns with
// the expected one: usable, empty or unusable. Rows sit on both sides of the limits, such as 40
// and 39 row bytes for ten 4-byte pixels, or widths of 131071 and 131072. The row without columns
// also has a null pointer and 0 row bytes yet expects `Empty`, so emptiness has to be decided
// before those are judged.
TEST(EyeImage, States) {
  // Shared by all rows, though the first describes 160 bytes: only the pointer counts, and the
  // check must not read pixels through it.
  static char pixels[64];
  struct Row {
    const char* what;
    OFX::BitDepthEnum depth;
    OfxRectI rod;
    int rowBytes;
    bool data;
    EyeImageState state;
  } rows[] = {
      {"8-bit, rows exactly a row long", OFX::eBitDepthByte, {0, 0, 10, 4}, 40, true, EyeImageState::Usable},
      {"float, top-first rows with padding", OFX::eBitDepthFloatBGR, {-5, -5, 5, 5}, -170, true, EyeImageState::Usable},
      {"8-bit BGR", OFX::eBitDepthByteBGR, {0, 0, 1, 1}, 4, true, EyeImageState::Usable},
      {"float", OFX::eBitDepthFloat, {0, 0, 1, 1}, 16, true, EyeImageState::Usable},
      {"no columns", OFX::eBitDepthByte, {3, 0, 3, 4}, 0, false, EyeImageState::Empty},
      {"no rows", OFX::eBitDepthFloat, {0, 7, 10, 7}, 160, true, EyeImageState::Empty},
      {"an inverted region", OFX::eBitDepthByte, {10, 0, 0, 4}, 40, true, EyeImageState::Empty},
      {"a null data pointer", OFX::eBitDepthByte, {0, 0, 10, 4}, 40, false, EyeImageState::Unusable},
      {"rows shorter than a row", OFX::eBitDepthByte, {0, 0, 10, 4}, 39, true, EyeImageState::Unusable},
      {"top-first rows shorter than a row", OFX::eBitDepthFloat, {0, 0, 10, 4}, -159, true, EyeImageState::Unusable},
      {"row bytes 0", OFX::eBitDepthByte, {0, 0, 10, 1}, 0, true, EyeImageState::Unusable},
      {"a depth the renders do not take", OFX::eBitDepthShort, {0, 0, 10, 4}, 80, true, EyeImageState::Unusable},
      {"wider than 2.14 reaches", OFX::eBitDepthByte, {0, 0, 131072, 1}, INT_MAX, true, EyeImageState::Unusable},
      {"taller than 2.14 reaches", OFX::eBitDepthByte, {0, 0, 1, 131072}, 4, true, EyeImageState::Unusable},
      {"the widest it takes", OFX::eBitDepthByte, {-65536, 0, 65535, 1}, 4 * 131071, true, EyeImageState::Usable},
      {"a region over the whole 32-bit range",
       OFX::eBitDepthByte,
       {INT_MIN, 0, INT_MAX, 1},
       INT_MAX,
       true,
       EyeImageState::Unusable},
  };
  // `EXPECT_EQ` lets the remaining rows run after a mismatch, and `what` names the row that
  // failed.
  for (const Row& row : rows) {
    EyeImage image;
    image.data = row.data ? pixels : nullptr;
    image.rowBytes = row.rowBytes;
    image.depth = row.depth;
    image.rod = row.rod;
    EXPECT_EQ(checkEyeImage(image), row.state) << row.what;
  }
}
