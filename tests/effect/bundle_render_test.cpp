// Renders through the built bundle in the test host: 8-bit and float, RGBA and BGRA,
// against the independent computation of the expected picture; bands; the outputs
// and sources the render leaves alone or refuses; bad input from the host.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "effect/stereoscopic3d_adjust_names.h"
#include "tests/effect/bundle_host.h"
#include "tests/effect/bundle_render_support.h"
#include "tests/effect/eye_cases.h"
#include "tests/effect/eye_reference.h"
#include "tests/host/opencl_host.h"

using effecttest::BundleHost;
using effecttest::dirty;
using effecttest::Format;
using effecttest::kFormats;
using effecttest::makeBuffer;
using effecttest::read;
using effecttest::RenderRequest;
using effecttest::text;
using effecttest::write;
using ofxtest::ChannelOrder;
using ofxtest::ChannelType;
using ofxtest::ImageFormat;
using ofxtest::PixelBuffer;

namespace {

// Tolerances of a bilinear blend (the pattern changes by up to 19 levels a pixel). The
// DIB engine's 8-bit scaler takes the first and last pixel of a scaled picture from
// the first and last source pixel, which at the picture's edges lies up to |1/s - 1|
// / 2 of a pixel from the exact position of a scale s (an eighth of a pixel at the
// zoom 0.4 below), and rounds; OpenCV quantizes positions to 1/32 of a pixel.
const double kByteTolerance = 3.0, kFloatTolerance = 0.5 / 255;

// The fixture drives one effect instance through the loaded bundle: a test attaches images, sets
// the adjustments, renders and reads the output back. Parameter values and clip images stay on the
// instance after a render, so a test that renders again without setValues gets the values the last
// renderCase left there. Several tests rely on that; putting another renderCase in between changes
// what they check.
class BundleRender : public testing::Test {
 protected:
  // A fatal failure here makes googletest skip the test body, so no test runs with a null instance
  // when the bundle did not load.
  void SetUp() override {
    ASSERT_TRUE(h.loaded()) << h.error();
    instance = &h.makeInstance();
  }

  // Every adjustment parameter, AutoCrop included.
  void setValues(const EyeAdjustments& v) { effecttest::setAdjustments(h, *instance, v); }

  // Both clips described as the format; the images handed out at every time.
  void attach(const Format& f, std::shared_ptr<PixelBuffer> src, std::shared_ptr<PixelBuffer> dst) {
    // Either pointer may be null, which stands for a clip without an image; the tests of an absent
    // source or output use that. The call also describes both clips anew, so a test that changes a
    // clip's properties must do it after this call, and the next call puts them back.
    effecttest::attachImages(*instance, f, src, dst);
  }

  // Renders the whole output of a case into a dirty output; the source holds the
  // pattern (scaled to 0..1 for float pixels).
  Picture renderCase(const Format& f, const EyeCase& c, int width, int height, OfxStatus* status = nullptr) {
    // Both buffers are new for each call and start at the origin, so nothing of an earlier render
    // can pass for a result of this one.
    auto src = makeBuffer(f, {0, 0, width, height}), dst = makeBuffer(f, {0, 0, width, height});
    const Picture pattern = patternPicture(width, height);
    // The pattern is in 8-bit levels, 0 to 255; float pixels hold the same picture divided by 255,
    // so a level of 51 is stored as 0.2.
    write(*src, f.floats ? scaled(pattern, 1 / 255.0) : pattern);
    // Fills the output with bytes of 0x5C, so that pixels the render should have written but did
    // not differ from the expected picture.
    dirty(*dst);
    attach(f, src, dst);
    setValues(c.values);
    RenderRequest r;
    r.window = {0, 0, width, height};
    r.view = c.view;
    const OfxStatus s = h.render(*instance, r);
    // A caller that passes a status takes over the check of it; otherwise anything but OK fails
    // the test. The check is an EXPECT because googletest's ASSERT macros return without a value
    // and cannot stand in a function that returns a picture.
    if (status)
      *status = s;
    else
      EXPECT_EQ(s, kOfxStatOK);
    // Every image the effect fetched must have been given back by the time the render returns,
    // whatever its status.
    EXPECT_EQ(h.effects.liveImages(), 0);
    return read(*dst);
  }

  // Builds its source exactly as renderCase does, so both must change together if the pattern or
  // its scaling changes. The bar is laid on after the warp: it belongs to the frame and is not
  // moved, zoomed or rotated with the picture.
  Expected expectationOf(const Format& f, const EyeCase& c, int width, int height) {
    const Picture pattern = patternPicture(width, height);
    const Picture source = f.floats ? scaled(pattern, 1 / 255.0) : pattern;
    Expected e = expectedWarp(&source, width, height, eyeMatrix(c.values, c.view, width, height));
    // The last argument is true for 8-bit output, because the partly covered column is faded in
    // coarser steps there than in float: 114/255 against 7373/16384 in the worked figures below.
    expectBar(e, c.view, c.values.floatingWindowLeft, c.values.floatingWindowRight, !f.floats);
    return e;
  }

  // googletest builds a new fixture for each test, so the host's counters and its thread count
  // start afresh in every test and changes to them need no undoing at a test's end.
  BundleHost h{QV_EFFECT_BUNDLE};
  // Points at an instance made by h, which is not to be deleted here; null until SetUp has run.
  ofxtest::HostEffectInstance* instance = nullptr;
};

// The frame size goes with the case because the bar's worked figures need widths of 1000 and 1920
// columns, while the other cases do with a small frame.
struct SizedCase {
  EyeCase eye;
  int width, height;
};

// The order is part of the contract: tests below pick entries 1, 5, 8 and 9 by index, so new cases
// belong at the end. The list is built on the first call and lives until the program ends, so
// references and pointers to its entries stay valid.
const std::vector<SizedCase>& renderCases() {
  static const std::vector<SizedCase> all = {
      {{"identity", adjust({}), 0}, 64, 48},
      {{"fractional vertical offset, right eye", adjust({{"vertical", 0.1}}), 1}, 64, 48},
      {{"shrinking zoom leaves a bare border", adjust({{"zoom", 0.4}, {"horizontal", 0.1}}), 0}, 64, 48},
      {{"both flips with an offset", adjust({{"flipH", 3}, {"flipV", 1}, {"horizontal", 0.05}}), 0}, 64, 48},
      {{"automatic crop over offsets", adjust({{"autoCrop", 1}, {"horizontal", 0.08}, {"vertical", -0.06}}), 1},
       64,
       48},
      {{"rotation, keystone, zoom and flips",
        adjust({{"rotation", -3}, {"keystone", -0.04}, {"zoom", 0.1}, {"flipH", 2}, {"autoCrop", 1}}), 1},
       64,
       48},
      {{"left bar and a rotation", adjust({{"left", 0.2}, {"rotation", 4}}), 0}, 64, 48},
      {{"a view of neither eye: right eye's matrix, no bar", adjust({{"left", 0.2}, {"right", 0.2}, {"zoom", 0.1}}), 2},
       64,
       48},
      // The worked figures of the bar: 0.12345 of 1000 columns, both eyes; 0.25 of 1920.
      {{"left bar of 0.12345", adjust({{"left", 0.12345}}), 0}, 1000, 4},
      {{"right bar of 0.12345", adjust({{"right", 0.12345}}), 1}, 1000, 4},
      {{"left bar of 0.25", adjust({{"left", 0.25}}), 0}, 1920, 2},
  };
  return all;
}

}  // namespace

// Every case runs in every format against the independent computation. The tolerance and the
// full-scale value passed to the comparison are both in the format's own units: 3 levels of 255
// for 8-bit, half a level of 255 on the scale 0 to 1 for float.
TEST_F(BundleRender, EveryFormatGivesTheExpectedPicture) {
  for (const SizedCase& c : renderCases())
    for (const Format& f : kFormats) {
      SCOPED_TRACE(std::string(c.eye.name) + ", " + text(f));
      const Expected expected = expectationOf(f, c.eye, c.width, c.height);
      EXPECT_TRUE(matchesExpected(renderCase(f, c.eye, c.width, c.height), expected,
                                  f.floats ? kFloatTolerance : kByteTolerance, f.floats ? 1.0 : 255.0));
    }
}

// A bar of 0.12345 over 1000 columns is 123.45 columns wide. Columns 0 to 122 are covered whole
// and column 123 by 0.45, which in 1/16384 steps is 7372.8, rounded to 7373. For the right eye the
// bar begins at 1000 - 123.45 = 876.55, so column 876 is the one covered in part.
TEST_F(BundleRender, TheBarsWorkedFiguresExactly) {
  // Column 123 of the left eye's bar is faded by 7373/16384: 8-bit channels by
  // 114/255. The source there is the pattern; the bar's columns 0 to 122 are opaque
  // black; the right eye's mirror image holds columns 877 to 999 and 876.
  for (const Format& f : kFormats) {
    SCOPED_TRACE(text(f));
    const Picture pattern = patternPicture(1000, 4);
    // Entries 8 and 9 have no adjustment but the bar, so outside the bar the output must equal the
    // source, which is what makes exact comparisons possible.
    const Picture left = renderCase(f, renderCases()[8].eye, 1000, 4);
    const Picture right = renderCase(f, renderCases()[9].eye, 1000, 4);
    for (int r = 0; r < 4; ++r) {
      for (int k = 0; k < 4; ++k) {
        // The bar is opaque: the colour channels go to 0 but alpha, channel 3, goes to full scale.
        const double black = k == 3 ? (f.floats ? 1.0 : 255.0) : 0.0;
        EXPECT_EQ(left.at(0, r)[k], black);
        EXPECT_EQ(left.at(122, r)[k], black);
        EXPECT_EQ(right.at(877, r)[k], black);
        EXPECT_EQ(right.at(999, r)[k], black);
        if (f.floats) {
          // The expected value is worked out in single precision from the same float source
          // values, since EXPECT_EQ leaves no room for a difference in rounding. The factor is
          // 7373/16384 written out: a source value of 0.5 in a colour channel becomes about 0.275.
          const float v = (float)(pattern.at(123, r)[k] / 255.0), w = (float)(pattern.at(876, r)[k] / 255.0);
          EXPECT_EQ((float)left.at(123, r)[k], v + ((float)black - v) * 0.45001220703125f);
          EXPECT_EQ((float)right.at(876, r)[k], w + ((float)black - w) * 0.45001220703125f);
          EXPECT_EQ((float)left.at(124, r)[k], (float)(pattern.at(124, r)[k] / 255.0));
        } else {
          // Adding 128 and then folding the high byte back in divides by 255 with rounding,
          // without a division. For v = 200 in a colour channel u is -22800 + 128 = -22672; u >> 8
          // is -89, the sum -22761 shifted again is -89, and the result is 111. The shifts must
          // round negative values down.
          const int v = (int)pattern.at(123, r)[k], u = ((int)black - v) * 114 + 128;
          EXPECT_EQ(left.at(123, r)[k], v + ((u + (u >> 8)) >> 8));
          EXPECT_EQ(left.at(124, r)[k], pattern.at(124, r)[k]);
        }
      }
    }
  }
}

// A band must compute its pixels as part of the whole frame. If it took its own first and last row
// for the picture's edges, seams would show at the band borders, and this exact comparison would
// find them.
TEST_F(BundleRender, AnyNumberOfBandsGivesThePictureOfOneBand) {
  for (const SizedCase& c : renderCases()) {
    // Leaves out the frames of 4 and 2 rows made for the bar's figures; the cases kept have 48
    // rows.
    if (c.height < 48) continue;
    for (const Format& f : {kFormats[1], kFormats[2]}) {
      SCOPED_TRACE(std::string(c.eye.name) + ", " + text(f));
      // Set again for every picture, because the loop below leaves the count at 53.
      h.threads.numCPUs = 1;
      const Picture one = renderCase(f, c.eye, c.width, c.height);
      // 53 bands are more than the frame's 48 rows, so some bands have no row to draw.
      for (unsigned n : {2u, 3u, 7u, 53u}) {
        h.threads.numCPUs = n;
        const int sharesBefore = h.threads.sharesRun();
        const Picture many = renderCase(f, c.eye, c.width, c.height);
        // The counter runs on over renders, so only its growth counts. Without this check an
        // effect that ignored the thread count would pass the comparison below by drawing one band
        // each time.
        EXPECT_EQ(h.threads.sharesRun() - sharesBefore, (int)n);
        EXPECT_EQ(many.pixels, one.pixels) << n << " bands";
      }
    }
  }
  // At some moment at least two shares ran together, so the equal pictures above were also drawn
  // with real concurrency.
  EXPECT_GT(h.threads.mostAtOnce(), 1);
}

// Format 0 is 8-bit and takes the copy road, format 2 is float and takes the affine road. Of the
// offset of 0.1, or 4.5 of 45 rows, this eye gets half, 2.25 rows; a whole number of rows would
// not exercise the blending of neighbouring rows.
TEST_F(BundleRender, TheCopyRoadAndTheAffineRoadMoveAVerticalOffsetAlike) {
  const EyeCase c = {"vertical offset", adjust({{"vertical", 0.1}}), 0};
  const Picture bytes = renderCase(kFormats[0], c, 64, 45);
  const Picture floats = renderCase(kFormats[2], c, 64, 45);
  for (int r = 0; r < 45; ++r)
    for (int x = 0; x < 64; ++x)
      for (int k = 0; k < 4; ++k)
        ASSERT_NEAR(bytes.at(x, r)[k], floats.at(x, r)[k] * 255.0, 1.0) << x << ", row " << r << ", channel " << k;
  // 2.25 rows up for the left eye: the bottom two rows are bare, the third is cut.
  for (int x = 0; x < 64; ++x) EXPECT_EQ(bytes.at(x, 0)[3], 0.0);
  // Output row 10 is drawn from source position 10 - 2.25 = 7.75, hence a quarter of row 7 and
  // three quarters of row 8. The margin of 0.5 leaves room for rounding to a whole level and no
  // more.
  const Picture pattern = patternPicture(64, 45);
  EXPECT_NEAR(bytes.at(10, 10)[0], 0.25 * pattern.at(10, 7)[0] + 0.75 * pattern.at(10, 8)[0], 0.5);
}

// Both renders show the same picture and differ only in how the rows lie in memory. The chosen
// cases, a vertical offset and a rotation with keystone, are not symmetric from top to bottom, so
// a mix-up of the row order cannot cancel out.
TEST_F(BundleRender, RowsStoredTopFirstGiveTheSamePicture) {
  for (const Format& f : {kFormats[0], kFormats[3]}) {
    for (const SizedCase* c : {&renderCases()[1], &renderCases()[5]}) {
      SCOPED_TRACE(std::string(c->eye.name) + ", " + text(f));
      const Picture plain = renderCase(f, c->eye, c->width, c->height);
      auto src = makeBuffer(f, {0, 0, c->width, c->height}, true, 8);
      auto dst = makeBuffer(f, {0, 0, c->width, c->height}, true, 8);
      const Picture pattern = patternPicture(c->width, c->height);
      write(*src, f.floats ? scaled(pattern, 1 / 255.0) : pattern);
      attach(f, src, dst);
      setValues(c->eye.values);
      RenderRequest r;
      r.window = {0, 0, c->width, c->height};
      r.view = c->eye.view;
      ASSERT_EQ(h.render(*instance, r), kOfxStatOK);
      const Picture flipped = read(*dst);
      // For 8-bit pixels the margin of 1e-6 amounts to equality, as levels are whole numbers; for
      // float it allows only the last bits to differ.
      for (size_t i = 0; i < plain.pixels.size(); ++i)
        for (int k = 0; k < 4; ++k) ASSERT_NEAR(flipped.pixels[i][k], plain.pixels[i][k], 1e-6) << i;
    }
  }
}

// The window's columns 8 to 39 do not limit the writing: rows 10 to 29 are expected from the whole
// render over their full width, the other rows as they were before.
TEST_F(BundleRender, ARenderWindowWritesItsRowsOnly) {
  for (const Format& f : {kFormats[0], kFormats[2]}) {
    SCOPED_TRACE(text(f));
    const EyeCase c = {"zoom", adjust({{"zoom", 0.2}, {"left", 0.1}}), 0};
    const Picture whole = renderCase(f, c, 64, 48);
    auto src = makeBuffer(f, {0, 0, 64, 48}), dst = makeBuffer(f, {0, 0, 64, 48});
    const Picture pattern = patternPicture(64, 48);
    write(*src, f.floats ? scaled(pattern, 1 / 255.0) : pattern);
    dirty(*dst);
    const Picture before = read(*dst);
    attach(f, src, dst);
    // No adjustments are set here; the instance still holds those of the whole render above. The
    // request's view is left at its default, and the comparison needs that to be the case's view,
    // 0.
    RenderRequest r;
    r.window = {8, 10, 40, 30};
    ASSERT_EQ(h.render(*instance, r), kOfxStatOK);
    const Picture part = read(*dst);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) {
        const bool inside = y >= 10 && y < 30;
        for (int k = 0; k < 4; ++k) {
          const double expected = inside ? whole.at(x, y)[k] : before.at(x, y)[k];
          ASSERT_EQ(part.at(x, y)[k], expected) << x << ", row " << y;
        }
      }
  }
}

TEST_F(BundleRender, ARenderWindowPartlyOutsideTheImageWritesTheImagesRowsInsideIt) {
  // The rows the window and the image share are those of the whole render; the others
  // keep what they held. Split over 7 bands, most of a huge window's bands hold no row
  // of the image.
  const OfxRectI windows[] = {{-10, -5, 80, 20},
                              {8, 30, 40, 100},
                              {-100, -100, 200, 200},
                              {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
                              {0, 48, 64, 60}};
  for (const Format& f : {kFormats[0], kFormats[3]}) {
    // Without rotation the 8-bit frame stays on the copy road, while the float frame, being
    // rotated, goes through the perspective road, so the clipping of rows is checked on two roads.
    const EyeCase c = {"zoom, rotation on float, bar",
                       adjust({{"zoom", 0.2}, {"rotation", f.floats ? 3.0 : 0.0}, {"left", 0.1}}), 0};
    const Picture whole = renderCase(f, c, 64, 48);
    h.threads.numCPUs = 7;
    // The window from INT_MIN to INT_MAX has a height of 4294967295, which does not fit an int, so
    // splitting it into bands needs wider arithmetic. The last window starts at row 48, just above
    // the image: it shares no row with it, and the render must succeed and write nothing.
    for (const OfxRectI& w : windows) {
      SCOPED_TRACE(text(f) + ", window rows " + std::to_string(w.y1) + " to " + std::to_string(w.y2));
      auto src = makeBuffer(f, {0, 0, 64, 48}), dst = makeBuffer(f, {0, 0, 64, 48});
      const Picture pattern = patternPicture(64, 48);
      write(*src, f.floats ? scaled(pattern, 1 / 255.0) : pattern);
      dirty(*dst);
      const Picture before = read(*dst);
      attach(f, src, dst);
      RenderRequest r;
      r.window = w;
      ASSERT_EQ(h.render(*instance, r), kOfxStatOK);
      EXPECT_EQ(h.effects.liveImages(), 0);
      const Picture part = read(*dst);
      for (int y = 0; y < 48; ++y) {
        // Only the rows decide; a window that covers part of the columns still gives whole rows.
        const bool inside = y >= w.y1 && y < w.y2;
        for (int x = 0; x < 64; ++x)
          ASSERT_EQ(part.at(x, y), inside ? whole.at(x, y) : before.at(x, y)) << x << ", row " << y;
      }
    }
  }
}

TEST_F(BundleRender, ImagesAwayFromTheOriginGiveThePictureOfImagesAtIt) {
  // Bounds, region and window all start at (-37, 120): the picture rows count from the
  // region's bottom, not from 0.
  for (const Format& f : {kFormats[1], kFormats[2]}) {
    const EyeCase c = {"offsets, flips and the right bar",
                       adjust({{"vertical", 0.1}, {"horizontal", -0.05}, {"flipV", 2}, {"right", 0.2}}), 1};
    SCOPED_TRACE(text(f));
    const Picture atOrigin = renderCase(f, c, 64, 48);
    // The same 64 by 48 pixels, only moved. The bar and the vertical offset depend on positions
    // within the frame, so using absolute coordinates anywhere would shift them and break the
    // exact comparison.
    const OfxRectI away = {-37, 120, -37 + 64, 120 + 48};
    auto src = makeBuffer(f, away), dst = makeBuffer(f, away);
    const Picture pattern = patternPicture(64, 48);
    write(*src, f.floats ? scaled(pattern, 1 / 255.0) : pattern);
    dirty(*dst);
    attach(f, src, dst);
    RenderRequest r;
    r.window = away;
    r.view = c.view;
    ASSERT_EQ(h.render(*instance, r), kOfxStatOK);
    EXPECT_EQ(read(*dst).pixels, atOrigin.pixels);
  }
}

TEST_F(BundleRender, AnAnimatedParameterRendersItsValueAtTheFrame) {
  const Format f = kFormats[0];
  // Comes before the keys are set, because renderCase sets every adjustment; it also leaves the
  // other parameters at the values the animated render needs.
  const Picture still = renderCase(f, {"still", adjust({{"vertical", 0.1}}), 0}, 64, 48);
  ofxtest::HostParam* vertical = h.param(*instance, kParamVertical);
  ASSERT_NE(vertical, nullptr);
  vertical->setKey(0.0, ofxtest::ParamValue{{0.0}, "", nullptr});
  // Between the keys the value runs in a straight line: at time 4 it is 0.25 * 4 / 10 = 0.1, the
  // value of the still picture. Reading the parameter at time 0 or at the last key would give 0 or
  // 0.25 instead.
  vertical->setKey(10.0, ofxtest::ParamValue{{0.25}, "", nullptr});
  auto src = makeBuffer(f, {0, 0, 64, 48}), dst = makeBuffer(f, {0, 0, 64, 48});
  write(*src, patternPicture(64, 48));
  attach(f, src, dst);
  RenderRequest r;
  r.window = {0, 0, 64, 48};
  r.time = 4.0;
  ASSERT_EQ(h.render(*instance, r), kOfxStatOK);
  EXPECT_EQ(read(*dst).pixels, still.pixels);
}

TEST_F(BundleRender, TheHostsBGRDepthsRenderLikeByteAndFloat) {
  const EyeCase c = {"zoom, flip and bar", adjust({{"zoom", 0.2}, {"flipH", 1}, {"left", 0.1}}), 0};
  for (const Format& f : kFormats) {
    SCOPED_TRACE(text(f));
    const Picture plain = renderCase(f, c, 64, 48);
    const char* bgrDepth = f.floats ? kOfxBitDepthFloatBGR : kOfxBitDepthByteBGR;
    auto src = makeBuffer(f, {0, 0, 64, 48}), dst = makeBuffer(f, {0, 0, 64, 48});
    const Picture pattern = patternPicture(64, 48);
    write(*src, f.floats ? scaled(pattern, 1 / 255.0) : pattern);
    attach(f, src, dst);
    // The depth is renamed both on the clips and, through the callback below, on each image handed
    // out, so the two agree. It must follow attach, which writes the plain format to the clips.
    for (const char* clip : {kClipSource, kClipOutput})
      instance->clip(clip).props().defineString(kOfxImageEffectPropPixelDepth, {bgrDepth});
    h.effects.onImage = [bgrDepth](ofxtest::HostImage& image) {
      image.props.defineString(kOfxImageEffectPropPixelDepth, {bgrDepth});
    };
    RenderRequest r;
    r.window = {0, 0, 64, 48};
    EXPECT_EQ(h.render(*instance, r), kOfxStatOK);
    // Must be cleared before the next format, or renderCase would get images with the renamed
    // depth as well.
    h.effects.onImage = nullptr;
    EXPECT_EQ(read(*dst).pixels, plain.pixels);
  }
}

TEST_F(BundleRender, AlphaOutputsAndShortDepthRenderNothingAndSucceed) {
  struct Row {
    const char *what, *property, *value;
  } rows[] = {
      {"Alpha components", kOfxImageEffectPropComponents, kOfxImageComponentAlpha},
      {"no components", kOfxImageEffectPropComponents, kOfxImageComponentNone},
      {"Short depth", kOfxImageEffectPropPixelDepth, kOfxBitDepthShort},
      {"no depth", kOfxImageEffectPropPixelDepth, kOfxBitDepthNone},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    auto src = makeBuffer(kFormats[0], {0, 0, 16, 8}), dst = makeBuffer(kFormats[0], {0, 0, 16, 8});
    write(*src, patternPicture(16, 8));
    dirty(*dst);
    attach(kFormats[0], src, dst);
    // Only the output clip's description changes. The next row's attach describes the clip afresh,
    // so the changes do not add up.
    instance->clip(kClipOutput).props().defineString(row.property, {row.value});
    const int fetched = (int)h.effects.imageFetches().size();
    RenderRequest r;
    r.window = {0, 0, 16, 8};
    EXPECT_EQ(h.render(*instance, r), kOfxStatOK);
    // No image was asked for at all: the effect has to decide from the clip's description, before
    // it fetches anything.
    EXPECT_EQ((int)h.effects.imageFetches().size(), fetched);
    for (unsigned char byte : dst->storage()) ASSERT_EQ(byte, 0x5C);
  }
}

// The clips' descriptions still match; only the source image handed out differs. The mismatch can
// therefore be seen only once the images are fetched, which is why two releases are expected even
// though the render fails.
TEST_F(BundleRender, SourceAndOutputOfDifferentDepthOrComponentsFailWithBothImagesReleased) {
  struct Row {
    const char* what;
    std::function<void(ofxtest::HostImage&)> change;
  } rows[] = {
      {"a float source under an 8-bit output",
       [](ofxtest::HostImage& image) {
         if (image.clip->name() == kClipSource)
           image.props.defineString(kOfxImageEffectPropPixelDepth, {kOfxBitDepthFloat});
       }},
      {"an Alpha source under an RGBA output",
       [](ofxtest::HostImage& image) {
         if (image.clip->name() == kClipSource)
           image.props.defineString(kOfxImageEffectPropComponents, {kOfxImageComponentAlpha});
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    auto src = makeBuffer(kFormats[0], {0, 0, 16, 8}), dst = makeBuffer(kFormats[0], {0, 0, 16, 8});
    dirty(*dst);
    attach(kFormats[0], src, dst);
    h.effects.onImage = row.change;
    // The counter runs on over the rows, so each row compares with its value before the render.
    const int released = h.effects.imagesReleased();
    RenderRequest r;
    r.window = {0, 0, 16, 8};
    EXPECT_EQ(h.render(*instance, r), kOfxStatFailed);
    h.effects.onImage = nullptr;
    EXPECT_EQ(h.effects.imagesReleased() - released, 2);
    EXPECT_EQ(h.effects.liveImages(), 0);
    for (unsigned char byte : dst->storage()) ASSERT_EQ(byte, 0x5C);
  }
}

TEST_F(BundleRender, NoOutputImageRendersNothingAndReleasesTheSource) {
  auto src = makeBuffer(kFormats[0], {0, 0, 16, 8});
  attach(kFormats[0], src, nullptr);
  RenderRequest r;
  r.window = {0, 0, 16, 8};
  EXPECT_EQ(h.render(*instance, r), kOfxStatOK);
  // An absolute count is right here because the host is new for this test and this is its only
  // render: the one image handed out is the source.
  EXPECT_EQ(h.effects.imagesHandedOut(), 1);
  EXPECT_EQ(h.effects.liveImages(), 0);
}

TEST_F(BundleRender, NoSourceImageClearsTheRenderWindowsRowsToTransparentBlack) {
  for (const Format& f : {kFormats[1], kFormats[2]}) {
    SCOPED_TRACE(text(f));
    auto dst = makeBuffer(f, {0, 0, 16, 8});
    dirty(*dst);
    const Picture before = read(*dst);
    attach(f, nullptr, dst);
    // A bar over half the frame is asked for on purpose: without a source the rows are cleared to
    // zero in all four channels, so no opaque black bar may appear.
    setValues(adjust({{"left", 0.5}}));
    RenderRequest r;
    r.window = {4, 2, 12, 6};
    EXPECT_EQ(h.render(*instance, r), kOfxStatOK);
    EXPECT_EQ(h.effects.liveImages(), 0);
    const Picture after = read(*dst);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 16; ++x) {
        const std::array<double, 4> zero = {0, 0, 0, 0};
        ASSERT_EQ(after.at(x, y), y >= 2 && y < 6 ? zero : before.at(x, y)) << x << ", row " << y;
      }
  }
}

// Each row spoils one property of one image as it is handed out. Layouts that cannot be read or
// written fail and leave the output untouched; an empty region is no error. An empty output region
// leaves nothing to draw, while an empty source region counts as no source and clears the output.
TEST_F(BundleRender, BadInputFromTheHostFailsTheRenderOrRendersWhatItCan) {
  struct Row {
    const char* what;
    const char* clip;  // the clip whose image is changed
    std::function<void(ofxtest::PropertySet&)> change;
    OfxStatus status;
    bool outputCleared;  // else untouched (0x5C)
  } rows[] = {
      {"an output with a null data pointer", kClipOutput,
       [](ofxtest::PropertySet& p) { p.definePointer(kOfxImagePropData, {nullptr}); }, kOfxStatFailed, false},
      {"a source with a null data pointer", kClipSource,
       [](ofxtest::PropertySet& p) { p.definePointer(kOfxImagePropData, {nullptr}); }, kOfxStatFailed, false},
      {"output rows shorter than a row", kClipOutput,
       [](ofxtest::PropertySet& p) { p.defineInt(kOfxImagePropRowBytes, {16 * 4 - 1}); }, kOfxStatFailed, false},
      {"source rows shorter than a row", kClipSource,
       [](ofxtest::PropertySet& p) { p.defineInt(kOfxImagePropRowBytes, {-4}); }, kOfxStatFailed, false},
      // Rows of 8 pixels, but the region's right edge lies 16 pixels from the bounds'
      // left edge: the last row's far half would lie past the pixels.
      {"output rows shorter than its bounds' rows", kClipOutput,
       [](ofxtest::PropertySet& p) {
         p.defineInt(kOfxImagePropRegionOfDefinition, {8, 0, 16, 8});
         // The bytes of a pixel come from the image's own depth, 16 for float and 4 for 8-bit, so
         // the same row serves both formats: 128 or 32 bytes, enough for the region's 8 columns
         // but not for the bounds' 16.
         p.defineInt(kOfxImagePropRowBytes,
                     {8 * (p.getString(kOfxImageEffectPropPixelDepth) == kOfxBitDepthFloat ? 16 : 4)});
       },
       kOfxStatFailed, false},
      {"an output region outside its bounds", kClipOutput,
       [](ofxtest::PropertySet& p) {
         // The region has 9 rows where the bounds have 8, so its top row would lie past the
         // pixels.
         p.defineInt(kOfxImagePropRegionOfDefinition, {0, 0, 16, 9});
       },
       kOfxStatFailed, false},
      {"an output with an empty region of definition", kClipOutput,
       [](ofxtest::PropertySet& p) {
         p.defineInt(kOfxImagePropRegionOfDefinition, {3, 0, 3, 8});
       },
       kOfxStatOK, false},
      {"an output with an inverted region of definition", kClipOutput,
       [](ofxtest::PropertySet& p) {
         p.defineInt(kOfxImagePropRegionOfDefinition, {16, 8, 0, 0});
       },
       kOfxStatOK, false},
      {"a source with an empty region of definition", kClipSource,
       [](ofxtest::PropertySet& p) {
         p.defineInt(kOfxImagePropRegionOfDefinition, {0, 4, 16, 4});
       },
       kOfxStatOK, true},
      {"a source of another depth than its clip's", kClipSource,
       [](ofxtest::PropertySet& p) { p.defineString(kOfxImageEffectPropPixelDepth, {kOfxBitDepthShort}); },
       kOfxStatFailed, false},
  };
  for (const Format& f : {kFormats[0], kFormats[3]}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.what) + ", " + text(f));
      auto src = makeBuffer(f, {0, 0, 16, 8}), dst = makeBuffer(f, {0, 0, 16, 8});
      write(*src, f.floats ? scaled(patternPicture(16, 8), 1 / 255.0) : patternPicture(16, 8));
      dirty(*dst);
      attach(f, src, dst);
      setValues(adjust({{"zoom", 0.1}, {"rotation", f.floats ? 2.0 : 0.0}}));
      // The callback holds a reference to the row, so it is cleared again before the loop moves
      // on.
      h.effects.onImage = [&row](ofxtest::HostImage& image) {
        if (image.clip->name() == row.clip) row.change(image.props);
      };
      RenderRequest r;
      r.window = {0, 0, 16, 8};
      EXPECT_EQ(h.render(*instance, r), row.status);
      h.effects.onImage = nullptr;
      EXPECT_EQ(h.effects.liveImages(), 0);
      // Compares the raw storage and not the pixels read back, so each byte of the buffer is held
      // to its fill value or to zero.
      for (size_t i = 0; i < dst->storage().size(); ++i)
        ASSERT_EQ(dst->storage()[i], row.outputCleared ? 0 : 0x5C) << i;
    }
  }
}

// The matrix is made from the output's 64 by 48, not from the source's 40 by 30, and the source is
// not stretched to fill the frame. One case is an offset with a bar, the other a rotation, so that
// the 8-bit format is tried with and without the perspective road.
TEST_F(BundleRender, ASourceSmallerThanTheOutputIsPlacedByTheMatrix) {
  for (const Format& f : {kFormats[0], kFormats[3]}) {
    for (const EyeCase& c : {EyeCase{"vertical offset", adjust({{"vertical", 0.1}, {"left", 0.1}}), 0},
                             EyeCase{"rotation", adjust({{"rotation", 3}}), 1}}) {
      SCOPED_TRACE(std::string(c.name) + ", " + text(f));
      auto src = makeBuffer(f, {0, 0, 40, 30}), dst = makeBuffer(f, {0, 0, 64, 48});
      const Picture pattern = patternPicture(40, 30, 2);
      const Picture source = f.floats ? scaled(pattern, 1 / 255.0) : pattern;
      write(*src, source);
      dirty(*dst);
      attach(f, src, dst);
      setValues(c.values);
      RenderRequest r;
      r.window = {0, 0, 64, 48};
      r.view = c.view;
      ASSERT_EQ(h.render(*instance, r), kOfxStatOK);
      Expected e = expectedWarp(&source, 64, 48, eyeMatrix(c.values, c.view, 64, 48));
      expectBar(e, c.view, c.values.floatingWindowLeft, c.values.floatingWindowRight, !f.floats);
      EXPECT_TRUE(matchesExpected(read(*dst), e, f.floats ? kFloatTolerance : kByteTolerance, f.floats ? 1.0 : 255.0));
    }
  }
}

// Runs 256 renders: 2 formats, 8 parameters, 4 values, 2 views and AutoCrop off and on. No picture
// is compared, since none is defined for such values; what counts is that the render returns OK
// and gives back its images.
TEST_F(BundleRender, ParameterValuesThatAreNotNumbersRenderWithoutHarm) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), huge = 1e30;
  const double inf = std::numeric_limits<double>::infinity();
  for (const Format& f : {kFormats[0], kFormats[2]}) {
    for (const char* name : {kParamHorizontal, kParamVertical, kParamZoom, kParamKeystone, kParamRotation, kParamCrop,
                             kParamFloatingWindowLeft, kParamFloatingWindowRight}) {
      for (double value : {nan, huge, -huge, inf}) {
        for (int view : {0, 1}) {
          for (int autoCrop : {0, 1}) {
            SCOPED_TRACE(std::string(name) + " = " + std::to_string(value) + ", view " + std::to_string(view) +
                         ", AutoCrop " + std::to_string(autoCrop) + ", " + text(f));
            auto src = makeBuffer(f, {0, 0, 16, 8}), dst = makeBuffer(f, {0, 0, 16, 8});
            write(*src, f.floats ? scaled(patternPicture(16, 8), 1 / 255.0) : patternPicture(16, 8));
            attach(f, src, dst);
            setValues(adjust({{"autoCrop", (double)autoCrop}}));
            // Comes after setValues, which sets every adjustment: that undoes the bad value of the
            // previous round, and in the other order it would overwrite this one. So one parameter
            // at a time is out of range.
            h.setParam(*instance, name, value);
            RenderRequest r;
            r.window = {0, 0, 16, 8};
            r.view = view;
            EXPECT_EQ(h.render(*instance, r), kOfxStatOK);
            EXPECT_EQ(h.effects.liveImages(), 0);
          }
        }
      }
    }
  }
}

TEST_F(BundleRender, AMatrixThatPlacesNoPictureRendersTransparentBlackOnBothRoads) {
  // The 8-bit copy road, the float affine road and, with keystone or rotation, the
  // perspective road at both depths: the eye's bar, if any, over transparent black.
  const int width = 16, height = 8;
  for (const PictureLessCase& c : pictureLessCases())
    for (int view : c.views)
      for (const Format& f : kFormats) {
        SCOPED_TRACE(c.name + ", view " + std::to_string(view) + ", " + text(f));
        // Without a source the expected picture is transparent black throughout, and the identity
        // matrix has nothing to place.
        Expected e = expectedWarp(nullptr, width, height, cv::Matx33d::eye());
        expectBar(e, view, c.values.floatingWindowLeft, c.values.floatingWindowRight, !f.floats);
        const Picture out = renderCase(f, {c.name.c_str(), c.values, view}, width, height);
        // The tolerance is zero, as no source pixel is blended in: even a faint trace of the
        // picture at its edges would be a failure.
        EXPECT_TRUE(matchesExpected(out, e, 0.0, f.floats ? 1.0 : 255.0));
      }
}

// The allowance follows the picture: 1.5 levels where it is flat, and more where it changes
// quickly. With changes of 19 across and 4 down a pixel may be off by 1.5 + 0.5 * 23 = 13 levels.
// A fixed tolerance would either be too strict at steep places or hide a shifted picture in smooth
// ones.
TEST_F(BundleRender, EightBitPicturesHoldTheFloatPictureAtEveryMagnification) {
  // The 8-bit road against the float road (OpenCV's affine warp) of the same frame,
  // over the magnifications that the offsets with AutoCrop, the zoom and the crop reach
  // up to their limits: every 8-bit pixel within half a pixel's worth, along each axis,
  // of the float picture's own change around it, plus rounding. Pixels that the picture's edge cuts
  // are held by the other render tests.
  const int width = 321, height = 181;
  struct Row {
    const char* name;
    EyeAdjustments values;
    int view;
  } rows[] = {
      {"Horizontal 0.1", adjust({{"horizontal", 0.1}, {"autoCrop", 1}}), 0},
      {"Horizontal 0.3", adjust({{"horizontal", 0.3}, {"autoCrop", 1}}), 0},
      {"Horizontal 0.4", adjust({{"horizontal", 0.4}, {"autoCrop", 1}}), 1},
      {"Horizontal 0.45", adjust({{"horizontal", 0.45}, {"autoCrop", 1}}), 0},
      {"Horizontal 0.47", adjust({{"horizontal", 0.47}, {"autoCrop", 1}}), 0},
      {"Horizontal 0.48", adjust({{"horizontal", 0.48}, {"autoCrop", 1}}), 1},
      {"Horizontal 0.49", adjust({{"horizontal", 0.49}, {"autoCrop", 1}}), 0},
      {"Horizontal -0.49", adjust({{"horizontal", -0.49}, {"autoCrop", 1}}), 1},
      {"Horizontal 0.5", adjust({{"horizontal", 0.5}, {"autoCrop", 1}}), 0},
      {"Vertical 0.3", adjust({{"vertical", 0.3}, {"autoCrop", 1}}), 0},
      {"Vertical 0.45", adjust({{"vertical", 0.45}, {"autoCrop", 1}}), 1},
      {"Vertical 0.49", adjust({{"vertical", 0.49}, {"autoCrop", 1}}), 0},
      {"Vertical -0.5", adjust({{"vertical", -0.5}, {"autoCrop", 1}}), 1},
      {"Zoom 0.5", adjust({{"zoom", 0.5}}), 1},
      {"Zoom -0.5", adjust({{"zoom", -0.5}}), 1},
      {"Crop 0.5", adjust({{"crop", 0.5}}), 0},
      {"Zoom 0.5 and Crop 0.5, flipped", adjust({{"zoom", 0.5}, {"crop", 0.5}, {"flipH", 3}, {"flipV", 3}}), 1},
      {"every offset and the zoom at their limits",
       adjust({{"horizontal", 0.5}, {"vertical", 0.5}, {"zoom", 0.5}, {"autoCrop", 1}}), 1},
      {"Horizontal 0.45 and Vertical -0.45, flipped",
       adjust({{"horizontal", 0.45}, {"vertical", -0.45}, {"flipH", 1}, {"flipV", 1}, {"autoCrop", 1}}), 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const EyeCase c{row.name, row.values, row.view};
    const Picture bytes = renderCase(kFormats[0], c, width, height);
    const Picture floats = scaled(renderCase(kFormats[2], c, width, height), 255.0);
    // Used only for its marks of which pixels are loose; the values compared below come from the
    // two renders.
    const Expected e = expectationOf(kFormats[0], c, width, height);
    int bad = 0;
    double sum = 0, worst = 0;
    std::string first;
    for (int r = 0; r < height; ++r)
      for (int x = 0; x < width; ++x) {
        if (e.checks[(size_t)r * width + x] == Check::Loose) continue;
        for (int k = 0; k < 4; ++k) {
          // The float picture's largest change to a neighbour along each axis.
          double across = 0, down = 0;
          const double here = floats.at(x, r)[k];
          // Neighbours outside the frame are left out, so at the frame's border the change is
          // taken from the one neighbour there is.
          for (int dx : {-1, 1})
            if (x + dx >= 0 && x + dx < width) across = std::max(across, std::fabs(floats.at(x + dx, r)[k] - here));
          for (int dr : {-1, 1})
            if (r + dr >= 0 && r + dr < height) down = std::max(down, std::fabs(floats.at(x, r + dr)[k] - here));
          const double d = std::fabs(bytes.at(x, r)[k] - here);
          sum += d;
          worst = std::max(worst, d);
          // The count goes up only when the first condition holds, and the message is built for
          // the first pixel beyond the limit alone, so a bad render reports one place and not
          // thousands.
          if (d > 1.5 + 0.5 * (across + down) && ++bad == 1)
            first = "pixel (" + std::to_string(x) + ", row " + std::to_string(r) + ") channel " + std::to_string(k) +
                    ": 8-bit " + std::to_string(bytes.at(x, r)[k]) + ", float " + std::to_string(here) +
                    ", changes around it " + std::to_string(across) + " and " + std::to_string(down);
        }
      }
    // Printed for reading only; the test's result hangs on the count of pixels beyond the limit.
    // The mean divides by all pixels and channels of the frame, the loose ones included.
    std::printf("%-48s mean %.3f, largest %.1f, %d beyond\n", row.name, sum / (4.0 * width * height), worst, bad);
    EXPECT_EQ(bad, 0) << first;
  }
}

TEST_F(BundleRender, ARenderWithOpenCLEnabledFailsWithoutAKernel) {
  // The host offered no OpenCL program suite at load, so the effect has no kernel.
  ofxtest::OpenCLHost& opencl = h.host.extension<ofxtest::OpenCLHost>();
  // On a machine where the OpenCL host does not get ready this test fails; it is not skipped.
  ASSERT_TRUE(opencl.ready()) << opencl.error();
  h.effects.useOpenCLImages(&opencl);
  auto src = makeBuffer(kFormats[0], {0, 0, 16, 8}), dst = makeBuffer(kFormats[0], {0, 0, 16, 8});
  dirty(*dst);
  attach(kFormats[0], src, dst);
  RenderRequest r;
  r.window = {0, 0, 16, 8};
  // With this flag the render is expected to fail and not to fall back to the CPU roads: the
  // output keeps its 0x5C bytes and the images are released.
  r.openCL = true;
  EXPECT_EQ(h.render(*instance, r), kOfxStatFailed);
  EXPECT_EQ(h.effects.liveImages(), 0);
  for (unsigned char byte : dst->storage()) ASSERT_EQ(byte, 0x5C);
}
