// The test host's image-effect side: pixel buffers in every layout, handles, clips,
// images and their release count, the stereoscopic suite and failure on request.
#include <gtest/gtest.h>

#include "tests/host/image_effect_suite.h"

using namespace ofxtest;

TEST(PixelBuffer, RowsRunBottomFirstOrTopFirstWithTheDataPointerAtTheFirstRow) {
  ImageFormat format;
  format.bounds = {-2, 10, 3, 13};  // 5 x 3
  format.rowPadding = 4;
  PixelBuffer up(format);
  // Five pixels of 4 bytes plus 4 bytes of padding make 24.
  EXPECT_EQ(up.rowBytes(), 24);
  EXPECT_EQ(up.data(), up.storage().data());
  // Row 11 is one above the bottom row 10, hence one step of 24 bytes.
  EXPECT_EQ(up.pixel(-2, 11), up.storage().data() + 24);
  // The right edge is exclusive: columns run from -2 to 2, so 3 lies outside.
  EXPECT_EQ(up.pixel(3, 10), nullptr);

  format.topRowFirst = true;
  format.type = ChannelType::Float;
  format.rowPadding = 0;
  PixelBuffer down(format);
  // Five pixels of four floats take 80 bytes, negative because the next row up lies earlier in
  // memory. The bottom row is the third one stored, so data() begins 2 x 80 = 160 bytes in.
  EXPECT_EQ(down.rowBytes(), -80);
  EXPECT_EQ(down.data(), down.storage().data() + 160);
  EXPECT_EQ(down.pixel(-2, 12), down.storage().data());
}

TEST(PixelBuffer, ChannelOrderIsAppliedOnTheWayInAndOut) {
  ImageFormat format;
  format.order = ChannelOrder::BGRA;
  PixelBuffer buffer(format);
  buffer.set(1, 1, {10, 20, 30, 40});
  // The values are set as red 10, green 20, blue 30 and alpha 40. In BGRA memory blue comes first
  // and red third, and get undoes the swap.
  EXPECT_EQ(buffer.pixel(1, 1)[0], 30);
  EXPECT_EQ(buffer.pixel(1, 1)[2], 10);
  EXPECT_EQ(buffer.get(1, 1), (std::array<float, 4>{10, 20, 30, 40}));
}

TEST(ImageEffectSuite, ImagesAreHandedOutPerTimeAndViewAndCountedUntilReleased) {
  TestHost host;
  ImageEffectSuite& suite = host.extension<ImageEffectSuite>();
  EXPECT_EQ(host.providedSuite(kOfxImageEffectSuite, 1), &suite.table());
  EXPECT_EQ(host.providedSuite(kOfxZorvaStereoscopicImageEffectSuite, 1), &suite.stereoscopicTable());
  HostEffectInstance& instance = suite.makeInstance();
  OfxImageClipHandle clip = nullptr;
  OfxPropertySetHandle clipProps = nullptr;
  ASSERT_EQ(suite.table().clipGetHandle(instance.handle(), "Source", &clip, &clipProps), kOfxStatOK);
  EXPECT_EQ(clip, instance.clip("Source").handle());
  EXPECT_EQ(suite.table().clipGetHandle(instance.handle(), "Nope", &clip, &clipProps), kOfxStatErrBadIndex);

  // All three have the same format, so the data pointers compared below are what tells them apart.
  auto anyTime = std::make_shared<PixelBuffer>(ImageFormat{});
  auto atTwo = std::make_shared<PixelBuffer>(ImageFormat{});
  auto right = std::make_shared<PixelBuffer>(ImageFormat{});
  instance.clip("Source").setImage(anyTime);
  instance.clip("Source").setImage(atTwo, 2.0);
  instance.clip("Source").setImage(right, 2.0, 1);
  OfxPropertySetHandle a = nullptr, b = nullptr, c = nullptr;
  // Nothing is set for 1.0, so the any-time buffer answers, while at 2.0 the timed one takes
  // precedence.
  ASSERT_EQ(suite.table().clipGetImage(clip, 1.0, nullptr, &a), kOfxStatOK);
  ASSERT_EQ(suite.table().clipGetImage(clip, 2.0, nullptr, &b), kOfxStatOK);
  ASSERT_EQ(suite.stereoscopicTable().clipGetStereoscopicImage(clip, 2.0, 1, nullptr, &c), kOfxStatOK);
  // View 0 has no image and does not fall back to the plain one. The failed call leaves c
  // untouched, so it still holds the image of view 1 for the checks below.
  EXPECT_EQ(suite.stereoscopicTable().clipGetStereoscopicImage(clip, 2.0, 0, nullptr, &c), kOfxStatFailed);
  EXPECT_EQ(PropertySet::fromHandle(a)->getPointer(kOfxImagePropData), anyTime->data());
  EXPECT_EQ(PropertySet::fromHandle(b)->getPointer(kOfxImagePropData), atTwo->data());
  EXPECT_EQ(PropertySet::fromHandle(c)->getPointer(kOfxImagePropData), right->data());
  EXPECT_EQ(suite.liveImages(), 3);
  EXPECT_EQ(suite.table().clipReleaseImage(a), kOfxStatOK);
  // The first release made the handle unknown, and the refused second one must not raise the
  // release count, which stays at 1.
  EXPECT_EQ(suite.table().clipReleaseImage(a), kOfxStatErrBadHandle);
  EXPECT_EQ(suite.liveImages(), 2);
  EXPECT_EQ(suite.imagesHandedOut(), 3);
  EXPECT_EQ(suite.imagesReleased(), 1);
  // The three images handed out plus the failed fetch of view 0.
  EXPECT_EQ(suite.imageFetches().size(), 4u);
}

TEST(ImageEffectSuite, FunctionsFailOnRequestAndUnknownHandlesAreBad) {
  TestHost host;
  ImageEffectSuite& suite = host.extension<ImageEffectSuite>();
  HostEffectDescriptor& desc = suite.makeDescriptor();
  OfxPropertySetHandle props = nullptr;
  EXPECT_EQ(suite.table().getPropertySet(desc.handle(), &props), kOfxStatOK);
  EXPECT_EQ(props, desc.props().handle());
  // The 1 lets one more call through before the failure starts. The success before this line does
  // not use it up, although calls() counts all three.
  suite.control().fail("getPropertySet", kOfxStatErrMemory, 1);
  EXPECT_EQ(suite.table().getPropertySet(desc.handle(), &props), kOfxStatOK);
  EXPECT_EQ(suite.table().getPropertySet(desc.handle(), &props), kOfxStatErrMemory);
  EXPECT_EQ(suite.control().calls("getPropertySet"), 3);
  // Only its address matters: it matches no descriptor, and clipDefine compares handles without
  // reading through them.
  int stranger = 0;
  EXPECT_EQ(suite.table().clipDefine(reinterpret_cast<OfxImageEffectHandle>(&stranger), "Source", &props),
            kOfxStatErrBadHandle);
  EXPECT_EQ(suite.table().clipDefine(desc.handle(), "Source", &props), kOfxStatOK);
  EXPECT_EQ(props, desc.clip("Source")->handle());
}
