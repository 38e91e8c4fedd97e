// Clips and images over the test host's real pixel buffers: every field of an image,
// pixel addressing in every layout (and above 2 GiB), image fetches with their
// failures and releases, both eye views, the OpenCL memory object, the clip getters
// and host image memory.
#include <sys/mman.h>

#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "ofx-support/clip.h"
#include "ofx-support/exceptions.h"
#include "ofx-support/image.h"
#include "ofx-support/image_memory.h"
#include "tests/ofx-support/effect_fixture.h"
#include "tests/ofx-support/trace_file.h"

using ofxtest::ChannelOrder;
using ofxtest::ChannelType;
using ofxtest::ImageFormat;
using ofxtest::PixelBuffer;

namespace {
// Pairs the two sides of one clip: `hostSource` is what the host holds and `source` what the
// effect layer makes of it. Tests change the first and check the second. Members are initialised
// in declaration order, so the instance must stay ahead of the effect that wraps its handle, and
// the effect ahead of the clip fetched from it.
class ClipImageTest : public effecttest::EffectLayerTest {
 protected:
  ClipImageTest()
      : hostInstance(effects.makeInstance()),
        effect(hostInstance.handle()),
        source(effect.fetchClip("Source")),
        hostSource(hostInstance.clip("Source")) {}

  // Registers a new buffer with the host clip and returns it, so a test can compare addresses and
  // contents with what the layer gives. Without a time the tests fetch at whatever time suits
  // them; with a time of 3.0, a fetch at 4.0 finds no image and gives null.
  std::shared_ptr<PixelBuffer> giveSource(const ImageFormat& format, std::optional<double> time = std::nullopt,
                                          int view = ofxtest::HostClip::kPlainFetch) {
    auto buffer = std::make_shared<PixelBuffer>(format);
    hostSource.setImage(buffer, time, view);
    return buffer;
  }

  ofxtest::HostEffectInstance& hostInstance;
  effecttest::TestEffect effect;
  // Comes from `effect` and is not deleted by the fixture.
  OFX::Clip* source;
  ofxtest::HostClip& hostSource;
};

// Matches whole lines, not parts of them, so the expected text must carry the "ERROR : " prefix
// and the exact closing punctuation.
bool hasLine(const TraceFile& trace, const std::string& text) {
  for (const std::string& line : trace.lines())
    if (line == text) return true;
  return false;
}
}  // namespace

TEST_F(ClipImageTest, AnImageDescribesTheHostsPixelsAndIsReleasedWhenDeleted) {
  ImageFormat format;
  format.type = ChannelType::Float;
  // Bounds are x1, y1, x2, y2 with the upper ends outside: 13 - (-3) = 16 columns and 9 - 5 = 4
  // rows. A corner away from the origin catches code that takes images to start at zero.
  format.bounds = {-3, 5, 13, 9};
  auto buffer = giveSource(format);
  // The hook changes the host image's properties before the layer reads them, so it has to be set
  // before the fetch. The values differ from field to field, which makes a mix-up between two
  // fields fail.
  effects.onImage = [](ofxtest::HostImage& image) {
    image.props.defineString("OfxImageEffectPropPreMultiplication", {"OfxImageAlphaPremultiplied"});
    image.props.defineInt("OfxImagePropRegionOfDefinition", {-10, 0, 20, 12});
    image.props.defineDouble("OfxImagePropPixelAspectRatio", {0.9});
    image.props.defineString("OfxImagePropField", {"OfxFieldUpper"});
    image.props.defineDouble("OfxImageEffectPropRenderScale", {0.5, 0.25});
  };
  // The caller owns the fetched image, and deleting it is what hands it back to the host; hence
  // the smart pointer.
  std::unique_ptr<OFX::Image> image(source->fetchImage(7.0));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(effects.liveImages(), 1);
  EXPECT_EQ(image->getPixelData(), buffer->data());
  // 16 columns of 16 bytes each, a pixel being four floats of 4 bytes.
  EXPECT_EQ(image->getRowBytes(), 16 * 16);
  EXPECT_EQ(image->getPixelComponents(), OFX::ePixelComponentRGBA);
  EXPECT_EQ(image->getPixelDepth(), OFX::eBitDepthFloat);
  EXPECT_EQ(image->getPixelBytes(), 16);
  EXPECT_EQ(image->getPreMultiplication(), OFX::eImagePreMultiplied);
  const OfxRectI& rod = image->getRegionOfDefinition();
  EXPECT_EQ(std::vector<int>({rod.x1, rod.y1, rod.x2, rod.y2}), std::vector<int>({-10, 0, 20, 12}));
  const OfxRectI& bounds = image->getBounds();
  EXPECT_EQ(std::vector<int>({bounds.x1, bounds.y1, bounds.x2, bounds.y2}), std::vector<int>({-3, 5, 13, 9}));
  EXPECT_EQ(image->getPixelAspectRatio(), 0.9);
  EXPECT_EQ(image->getField(), OFX::eFieldUpper);
  EXPECT_EQ(image->getUniqueIdentifier(), "ofxtest-image-1");
  EXPECT_EQ(image->getRenderScale().x, 0.5);
  EXPECT_EQ(image->getRenderScale().y, 0.25);
  ASSERT_EQ(effects.imageFetches().size(), 1u);
  EXPECT_EQ(effects.imageFetches()[0].time, 7.0);
  EXPECT_FALSE(effects.imageFetches()[0].withRegion);
  // The live count shows that the image went back, and the release count that it went back exactly
  // once.
  image.reset();
  EXPECT_EQ(effects.liveImages(), 0);
  EXPECT_EQ(effects.imagesReleased(), 1);
}

TEST_F(ClipImageTest, PixelAddressesReachEveryPixelInEveryLayout) {
  // Two values for each of four settings give 16 layouts, each with its own buffer and its own
  // fetched image.
  for (ChannelType type : {ChannelType::Byte, ChannelType::Float})
    for (ChannelOrder order : {ChannelOrder::RGBA, ChannelOrder::BGRA})
      for (bool topRowFirst : {false, true})
        for (int padding : {0, 12}) {
          ImageFormat format;
          format.type = type;
          format.order = order;
          format.bounds = {-2, 3, 5, 7};
          format.topRowFirst = topRowFirst;
          format.rowPadding = padding;
          auto buffer = giveSource(format);
          std::unique_ptr<OFX::Image> image(source->fetchImage(0.0));
          ASSERT_NE(image, nullptr);
          EXPECT_EQ(image->getRowBytes(), buffer->rowBytes());
          // The data pointer belongs to the pixel at (x1, y1) whichever way the rows are stored.
          // Other addresses are offsets from it, with a negative row stride when rows run
          // downwards in memory.
          EXPECT_EQ(image->getPixelAddress(-2, 3), image->getPixelData());
          std::string layout = std::to_string(int(type)) + "/" + std::to_string(int(order)) + "/" +
                               std::to_string(topRowFirst) + "/" + std::to_string(padding);
          // Write a distinct value into every pixel through the layer's addresses,
          // then read the pixels back through the host's own layout.
          for (int y = 3; y < 7; ++y)
            for (int x = -2; x < 5; ++x) {
              auto* p = static_cast<unsigned char*>(image->getPixelAddress(x, y));
              // An assertion rather than an expectation, because the lines below write through
              // `p`; a wrong address must stop the test before it damages other memory.
              ASSERT_EQ(p, buffer->pixel(x, y)) << layout << " at " << x << "," << y;
              // Ten times the row plus the column, both counted from the corner. With columns 0 to
              // 6 no two pixels share a value, and the largest, at (4, 6), is 10 * 3 + 6 = 36,
              // which fits in a byte.
              float v = float(10 * (y - 3) + (x + 2));
              if (type == ChannelType::Byte) {
                // Channel 1 is green in both RGBA and BGRA, so one index serves both orders here
                // and in the reading loop. The byte is read back as its plain number, 36 and not
                // 36 / 255.
                p[1] = static_cast<unsigned char>(v);
              } else {
                reinterpret_cast<float*>(p)[1] = v;
              }
            }
          for (int y = 3; y < 7; ++y)
            for (int x = -2; x < 5; ++x) EXPECT_EQ(buffer->get(x, y)[1], float(10 * (y - 3) + (x + 2))) << layout;
          // One past the last column or row, and before the first, is outside.
          for (auto xy : std::vector<std::pair<int, int>>{{5, 3}, {-2, 7}, {-3, 3}, {-2, 2}})
            EXPECT_EQ(image->getPixelAddress(xy.first, xy.second), nullptr) << layout;
        }
}

TEST_F(ClipImageTest, PixelBytesFollowComponentsAndDepth) {
  struct Case {
    const char* components;
    const char* depth;
    int pixelBytes;
  };
  giveSource(ImageFormat{});
  // The size is the channel count times the channel size: four channels of 4, 2 or 1 bytes give
  // 16, 8 or 4, and a lone alpha channel gives 1 or 4. A BGR depth name gives the same size as its
  // plain form. Components of none, or a name the layer does not know, give 0.
  for (const Case& c : std::vector<Case>{{"OfxImageComponentRGBA", "OfxBitDepthFloat", 16},
                                         {"OfxImageComponentRGBA", "OfxBitDepthFloatBGR", 16},
                                         {"OfxImageComponentRGBA", "OfxBitDepthShortBGR", 8},
                                         {"OfxImageComponentRGBA", "OfxBitDepthShort", 8},
                                         {"OfxImageComponentRGBA", "OfxBitDepthByteBGR", 4},
                                         {"OfxImageComponentRGBA", "OfxBitDepthHalf", 4},
                                         {"OfxImageComponentAlpha", "OfxBitDepthByte", 1},
                                         {"OfxImageComponentAlpha", "OfxBitDepthFloat", 4},
                                         {"OfxImageComponentNone", "OfxBitDepthFloat", 0},
                                         {"OfxImageComponentYUVA", "OfxBitDepthByte", 0}}) {
    // Holds `c` by reference, so it is good only for this pass; the next pass replaces it before
    // fetching again.
    effects.onImage = [&](ofxtest::HostImage& image) {
      image.props.defineString("OfxImageEffectPropComponents", {c.components});
      image.props.defineString("OfxImageEffectPropPixelDepth", {c.depth});
    };
    std::unique_ptr<OFX::Image> image(source->fetchImage(0.0));
    EXPECT_EQ(image->getPixelBytes(), c.pixelBytes) << c.components << " " << c.depth;
    // A pixel size of zero would put every pixel of a row at the same address, so the layer has to
    // answer null instead.
    if (c.pixelBytes == 0) {
      EXPECT_EQ(image->getPixelAddress(0, 0), nullptr);
    }
  }
}

TEST_F(ClipImageTest, AddressesOfAnImageAboveTwoGibibytesDoNotWrap) {
  // A float RGBA image of 16384 x 10000 pixels: 2.44 GiB, whose upper rows lie more
  // than 2^31 bytes from the first. Reserved, not committed: only the touched pages
  // cost memory.
  const int width = 16384, height = 10000, rowBytes = width * 16;
  // The cast comes before the multiplication on purpose: 262144 * 10000 = 2,621,440,000 is more
  // than an int can hold.
  const std::size_t size = std::size_t(rowBytes) * height;
  void* base = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(base, MAP_FAILED);
  // This buffer only gives the host something to hand out. The hook below swaps in the data
  // pointer, row stride, depth and bounds of the mapping.
  giveSource(ImageFormat{});
  for (bool topRowFirst : {false, true}) {
    // Rows going upwards start at the base. For rows going downwards the pointer starts at the
    // last row in memory and the stride is negative, so row 9999 ends exactly at the base: size -
    // rowBytes - 9999 * rowBytes = 0.
    char* data = static_cast<char*>(base) + (topRowFirst ? size - rowBytes : 0);
    effects.onImage = [&](ofxtest::HostImage& image) {
      image.props.definePointer("OfxImagePropData", {data});
      image.props.defineInt("OfxImagePropRowBytes", {topRowFirst ? -rowBytes : rowBytes});
      image.props.defineString("OfxImageEffectPropPixelDepth", {"OfxBitDepthFloat"});
      image.props.defineInt("OfxImagePropBounds", {0, 0, width, height});
    };
    std::unique_ptr<OFX::Image> image(source->fetchImage(0.0));
    // Widened before multiplying, as the distance is 9999 * 262144 = 2,621,177,856 bytes, forwards
    // or backwards, and neither fits in an int. The test works it out on its own so that it does
    // not repeat a wrap in the layer.
    std::ptrdiff_t lastRow = std::ptrdiff_t(height - 1) * (topRowFirst ? -rowBytes : rowBytes);
    auto* far = static_cast<float*>(image->getPixelAddress(width - 1, height - 1));
    EXPECT_EQ(reinterpret_cast<char*>(far), data + lastRow + std::ptrdiff_t(width - 1) * 16);
    // The address is inside the mapping: the pixel can be written and read back.
    far[3] = 0.75f;
    // The fourth float lies 3 * 4 = 12 bytes into the pixel. Reading it through the test's own
    // arithmetic confirms that the write landed where the host would look.
    EXPECT_EQ(*reinterpret_cast<float*>(data + lastRow + std::ptrdiff_t(width - 1) * 16 + 12), 0.75f);
  }
  // Each image ended with its loop pass, so no wrapper still points into the mapping when it goes.
  munmap(base, size);
}

TEST_F(ClipImageTest, AnUnknownImageFieldIsReportedAndGivesNone) {
  giveSource(ImageFormat{});
  for (const char* field : {"OfxFieldNone", "OfxFieldBoth", "OfxFieldLower", "OfxFieldUpper", "OfxFieldDoubled"}) {
    effects.onImage = [&](ofxtest::HostImage& image) { image.props.defineString("OfxImagePropField", {field}); };
    // Opened anew before each fetch, so that the lines checked belong to this field name alone.
    TraceFile trace;
    std::unique_ptr<OFX::Image> image(source->fetchImage(0.0));
    bool unknown = std::string(field) == "OfxFieldDoubled";
    // Comparing with `unknown` tests both directions: the line must appear for the unknown name
    // and must be absent for the four known ones.
    EXPECT_EQ(hasLine(trace, std::string("ERROR : Unknown field state '") + field + "' reported on an image"), unknown);
    EXPECT_EQ(image->getField(), unknown ? OFX::eFieldNone : OFX::mapStringToField(field));
  }
}

TEST_F(ClipImageTest, AnImageTheLayerCannotDescribeGoesBackToTheHost) {
  giveSource(ImageFormat{});
  effects.onImage = [](ofxtest::HostImage& image) {
    // On an image, an unknown premultiplication text is an exception. The clip getter treats the
    // same problem more mildly: it reports the text and answers opaque.
    image.props.defineString("OfxImageEffectPropPreMultiplication", {"OfxImageAlphaSomething"});
  };
  EXPECT_THROW(source->fetchImage(0.0), std::invalid_argument);
  // The caller never receives a pointer when the fetch throws, so only the layer itself can give
  // the image back.
  EXPECT_EQ(effects.liveImages(), 0);

  effects.onImage = [](ofxtest::HostImage& image) { image.props.remove("OfxImagePropUniqueIdentifier"); };
  EXPECT_THROW(source->fetchImage(0.0), OFX::Exception::PropertyUnknownToHost);
  EXPECT_EQ(effects.liveImages(), 0);
  // Two handed out shows that both failures came after the host had supplied an image, not before;
  // two released shows that each went back once.
  EXPECT_EQ(effects.imagesHandedOut(), 2);
  EXPECT_EQ(effects.imagesReleased(), 2);
}

TEST_F(ClipImageTest, FetchFailuresGiveNullOrTheirException) {
  // No image at that time: null and nothing said.
  testing::internal::CaptureStderr();
  EXPECT_EQ(source->fetchImage(3.0), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  // Tied to time 3.0, so that the last fetch of this test, at 4.0, still finds nothing.
  giveSource(ImageFormat{}, 3.0);
  effects.control().fail("clipGetImage", kOfxStatErrBadHandle);
  testing::internal::CaptureStderr();
  EXPECT_THROW(source->fetchImage(3.0), OFX::Exception::Suite);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Threw suite exception!\n");
  // The memory status becomes the standard allocation exception, where the bad handle above became
  // the layer's suite exception.
  effects.control().fail("clipGetImage", kOfxStatErrMemory);
  EXPECT_THROW(source->fetchImage(3.0), std::bad_alloc);
  // Without this the fetch with a region below would still meet the injected failure.
  effects.control().clear("clipGetImage");

  OfxRectD region = {1.0, 2.0, 3.0, 4.0};
  std::unique_ptr<OFX::Image> image(source->fetchImage(3.0, region));
  ASSERT_NE(image, nullptr);
  // A reference into the host's record, read in full before the next fetch, which may add an entry
  // and move the others.
  const ofxtest::ImageEffectSuite::ImageFetch& fetch = effects.imageFetches().back();
  EXPECT_TRUE(fetch.withRegion);
  EXPECT_EQ(std::vector<double>({fetch.region.x1, fetch.region.y1, fetch.region.x2, fetch.region.y2}),
            std::vector<double>({1.0, 2.0, 3.0, 4.0}));
  EXPECT_EQ(source->fetchImage(4.0), nullptr);
}

TEST_F(ClipImageTest, BothEyeViewsComeThroughTheStereoscopicSuite) {
  ImageFormat format;
  // View 0 holds the left buffer and view 1 the right one, at the same time, so only the view
  // number can tell the two fetches apart.
  auto left = giveSource(format, 12.0, 0);
  auto right = giveSource(format, 12.0, 1);
  std::unique_ptr<OFX::Image> leftImage(source->fetchStereoscopicImage(12.0, 0));
  std::unique_ptr<OFX::Image> rightImage(source->fetchStereoscopicImage(12.0, 1));
  ASSERT_NE(leftImage, nullptr);
  ASSERT_NE(rightImage, nullptr);
  EXPECT_EQ(leftImage->getPixelData(), left->data());
  EXPECT_EQ(rightImage->getPixelData(), right->data());
  EXPECT_EQ(effects.imageFetches()[0].view, 0);
  EXPECT_EQ(effects.imageFetches()[1].view, 1);
  EXPECT_FALSE(effects.imageFetches()[1].withRegion);
  EXPECT_EQ(source->fetchStereoscopicImage(13.0, 0), nullptr);
  effects.control().fail("clipGetStereoscopicImage", kOfxStatErrMemory);
  EXPECT_THROW(source->fetchStereoscopicImage(12.0, 0), std::bad_alloc);
  effects.control().clear("clipGetStereoscopicImage");
  leftImage.reset();
  rightImage.reset();
  EXPECT_EQ(effects.liveImages(), 0);

  // A host without the suite: null for both views, and nothing is asked.
  OFX::Private::stereoscopicSuite = nullptr;
  // Counted after the earlier calls. A null result alone could also mean that there is no image at
  // that time; an unchanged count proves that the host was not called.
  int calls = effects.control().calls("clipGetStereoscopicImage");
  EXPECT_EQ(source->fetchStereoscopicImage(12.0, 0), nullptr);
  EXPECT_EQ(source->fetchStereoscopicImage(12.0, 1), nullptr);
  EXPECT_EQ(effects.control().calls("clipGetStereoscopicImage"), calls);
}

TEST_F(ClipImageTest, TheOpenCLMemoryObjectIsTheImagesOwn) {
  // Stands in for a memory object by its address alone; nothing reads it as one.
  int memoryObject = 0;
  auto buffer = giveSource(ImageFormat{});
  buffer->openCLImage = &memoryObject;
  std::unique_ptr<OFX::Image> image(source->fetchImage(0.0));
  EXPECT_EQ(image->getOpenCLImage(), &memoryObject);
  // The second image comes from the same buffer, now with no memory object. The getter then throws
  // instead of returning null, so callers have to expect an exception.
  buffer->openCLImage = nullptr;
  std::unique_ptr<OFX::Image> plain(source->fetchImage(0.0));
  EXPECT_THROW(plain->getOpenCLImage(), OFX::Exception::PropertyUnknownToHost);
}

TEST_F(ClipImageTest, ClipGettersMapTheHostsTexts) {
  // The clip was fetched before these changes, yet the getters are expected to see each one, so
  // they must read the host's properties at the time of the call.
  ofxtest::PropertySet& p = hostSource.props();
  std::string label, shortLabel, longLabel;
  // A missing long label is allowed: it comes back as an empty text, without an exception.
  p.remove("OfxPropLongLabel");
  source->getLabels(label, shortLabel, longLabel);
  EXPECT_EQ(label, "Source");
  EXPECT_EQ(shortLabel, "Source");
  EXPECT_EQ(longLabel, "");

  p.defineString("OfxImageEffectPropPreMultiplication", {"OfxImageAlphaUnPremultiplied"});
  EXPECT_EQ(source->getPreMultiplication(), OFX::eImageUnPreMultiplied);
  p.defineString("OfxImageEffectPropPreMultiplication", {"OfxImageAlphaSomehow"});
  {
    // The inner scope closes this trace before the loops below open their own.
    TraceFile trace;
    EXPECT_EQ(source->getPreMultiplication(), OFX::eImageOpaque);
    EXPECT_TRUE(
        hasLine(trace, "ERROR : Unknown premultiplication type 'OfxImageAlphaSomehow' reported on clip Source!"));
  }

  struct FieldOrderCase {
    const char* text;
    OFX::FieldEnum order;
    // Null when the text must not raise an error line.
    const char* line;
  };
  // Both is a known field but not a valid order for a clip: it is reported and still returned as
  // it is. A text that is not known at all is reported too, but comes back as none.
  for (const FieldOrderCase& c :
       std::vector<FieldOrderCase>{{"OfxFieldNone", OFX::eFieldNone, nullptr},
                                   {"OfxFieldLower", OFX::eFieldLower, nullptr},
                                   {"OfxFieldUpper", OFX::eFieldUpper, nullptr},
                                   {"OfxFieldBoth", OFX::eFieldBoth,
                                    "ERROR : Field order 'OfxFieldBoth' reported on a clip Source is invalid, it must "
                                    "be none, lower or upper."},
                                   {"OfxFieldDoubled", OFX::eFieldNone,
                                    "ERROR : Unknown field order 'OfxFieldDoubled' reported on a clip Source."}}) {
    p.defineString("OfxImageClipPropFieldOrder", {c.text});
    TraceFile trace;
    EXPECT_EQ(source->getFieldOrder(), c.order) << c.text;
    int errors = 0;
    // `rfind` from position 0 is a prefix test, and its result adds 0 or 1. Counting every error
    // line catches a surplus message, which looking for the expected one would miss.
    for (const std::string& line : trace.lines()) errors += line.rfind("ERROR : ", 0) == 0;
    EXPECT_EQ(errors, c.line ? 1 : 0) << c.text;
    if (c.line) {
      EXPECT_TRUE(hasLine(trace, c.line)) << c.text;
    }
  }

  struct OrderCase {
    const char* text;
    OFX::PixelOrderEnum order;
  };
  // Of these texts only BGRA gives BGRA; one the layer does not support, such as ARGB, falls back
  // to RGBA.
  for (const OrderCase& c : std::vector<OrderCase>{{"OfxImagePixelOrderRGBA", OFX::ePixelOrderRGBA},
                                                   {"OfxImagePixelOrderBGRA", OFX::ePixelOrderBGRA},
                                                   {"OfxImagePixelOrderARGB", OFX::ePixelOrderRGBA},
                                                   {"", OFX::ePixelOrderRGBA}}) {
    p.defineString("OfxImageEffectPropPixelOrder", {c.text});
    EXPECT_EQ(source->getPixelOrder(), c.order) << c.text;
  }
  p.remove("OfxImageEffectPropPixelOrder");
  {
    TraceFile trace;
    EXPECT_EQ(source->getPixelOrder(), OFX::ePixelOrderRGBA);
    bool reported = false;
    // Only the start of the line is fixed here, as the rest is left open by this test.
    for (const std::string& line : trace.lines())
      reported |= line.rfind("ERROR : Failed on getting string property OfxImageEffectPropPixelOrder[0]", 0) == 0;
    EXPECT_TRUE(reported);
  }

  // 2 rather than 1, to show that a value other than zero counts as connected.
  p.defineInt("OfxImageClipPropConnected", {2});
  p.defineInt("OfxImageClipPropContinuousSamples", {1});
  p.defineDouble("OfxImageEffectPropFrameRange", {4.0, 40.0});
  // Differs from the range above at both ends, so a getter that reads the wrong property fails;
  // negative and fractional frames must come through unrounded.
  p.defineDouble("OfxImageEffectPropUnmappedFrameRange", {-1.0, 50.5});
  EXPECT_TRUE(source->isConnected());
  EXPECT_TRUE(source->hasContinuousSamples());
  EXPECT_EQ(source->getFrameRange().min, 4.0);
  EXPECT_EQ(source->getFrameRange().max, 40.0);
  EXPECT_EQ(source->getUnmappedFrameRange().min, -1.0);
  EXPECT_EQ(source->getUnmappedFrameRange().max, 50.5);
  p.defineInt("OfxImageClipPropConnected", {0});
  EXPECT_FALSE(source->isConnected());
}

TEST_F(ClipImageTest, TheRegionOfDefinitionIsZeroWhenTheHostHasNone) {
  // With no region set, the getter answers four zeros instead of throwing; a status such as the
  // bad handle below does throw.
  OfxRectD none = source->getRegionOfDefinition(1.0);
  EXPECT_EQ(std::vector<double>({none.x1, none.y1, none.x2, none.y2}), std::vector<double>({0, 0, 0, 0}));
  hostSource.regionOfDefinition = OfxRectD{-8.0, -4.5, 100.0, 50.0};
  OfxRectD rod = source->getRegionOfDefinition(1.0);
  EXPECT_EQ(std::vector<double>({rod.x1, rod.y1, rod.x2, rod.y2}), std::vector<double>({-8.0, -4.5, 100.0, 50.0}));
  effects.control().fail("clipGetRegionOfDefinition", kOfxStatErrBadHandle);
  testing::internal::CaptureStderr();
  EXPECT_THROW(source->getRegionOfDefinition(1.0), OFX::Exception::Suite);
  // The text is dropped, but the call is needed: it ends the capture, and the test framework
  // allows only one capture of a stream at a time.
  testing::internal::GetCapturedStderr();
}

TEST_F(ClipImageTest, ImageMemoryIsTheHostsUntilTheWrapperGoes) {
  {
    OFX::ImageMemory memory(64, &effect);
    EXPECT_EQ(effects.liveImageMemory(), 1);
    auto* bytes = static_cast<unsigned char*>(memory.lock());
    ASSERT_NE(bytes, nullptr);
    // The last of the 64 bytes, so the whole requested size has to be usable.
    bytes[63] = 7;
    // Locking again while already locked gives the same contents. The two unlocks below balance
    // the two locks.
    EXPECT_EQ(static_cast<unsigned char*>(memory.lock())[63], 7);
    memory.unlock();
    memory.unlock();
  }
  EXPECT_EQ(effects.liveImageMemory(), 0);
  effects.control().fail("imageMemoryAlloc", kOfxStatErrMemory);
  // Also made without an effect, which the constructor accepts. Its failure surfaces as an
  // exception, so no half-made wrapper is left to use.
  EXPECT_THROW(OFX::ImageMemory(64), std::bad_alloc);
  effects.control().fail("imageMemoryAlloc", kOfxStatErrBadHandle);
  testing::internal::CaptureStderr();
  EXPECT_THROW(OFX::ImageMemory(64), OFX::Exception::Suite);
  testing::internal::GetCapturedStderr();
}
