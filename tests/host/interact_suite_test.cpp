// The test host's interact suite: each handle answers its own property set, the
// requests are recorded in order, and unknown handles and injected failures answer
// their statuses.
#include <gtest/gtest.h>

#include "tests/host/interact_suite.h"

using namespace ofxtest;

TEST(InteractSuite, HandlesAnswerTheirOwnSetsAndRequestsAreRecorded) {
  TestHost host;
  // Asking for the extension creates the suite, whose constructor provides the table, so this must
  // come before the providedSuite check.
  InteractSuite& suite = host.extension<InteractSuite>();
  EXPECT_EQ(host.providedSuite(kOfxInteractSuite, 1), &suite.table());
  // Only the address of this int is used: first as the effect handle, later as an interact handle
  // that the suite never gave out.
  int effect = 0;
  HostInteract& overlay = suite.makeOverlay(reinterpret_cast<OfxImageEffectHandle>(&effect));
  HostInteract& param = suite.makeParamInteract(reinterpret_cast<OfxImageEffectHandle>(&effect));
  OfxPropertySetHandle props = nullptr;
  EXPECT_EQ(suite.table().interactGetPropertySet(param.handle(), &props), kOfxStatOK);
  EXPECT_EQ(props, param.props().handle());
  EXPECT_EQ(param.props().getInts(kOfxParamPropInteractSize), (std::vector<int>{200, 40}));
  EXPECT_EQ(overlay.props().getPointer(kOfxPropEffectInstance), &effect);
  EXPECT_EQ(overlay.props().dimension(kOfxInteractPropSlaveToParam), 0);

  auto unknown = reinterpret_cast<OfxInteractHandle>(&effect);
  EXPECT_EQ(suite.table().interactGetPropertySet(unknown, &props), kOfxStatErrBadHandle);
  EXPECT_EQ(suite.table().interactRedraw(overlay.handle()), kOfxStatOK);
  EXPECT_EQ(suite.table().interactSwapBuffers(unknown), kOfxStatErrBadHandle);
  // The last argument is the number of calls let through first: with 1, the next redraw succeeds
  // and the one after it fails.
  suite.control().fail("interactRedraw", kOfxStatFailed, 1);
  EXPECT_EQ(suite.table().interactRedraw(param.handle()), kOfxStatOK);
  EXPECT_EQ(suite.table().interactRedraw(param.handle()), kOfxStatFailed);
  std::vector<InteractSuite::Request> requests = suite.requests();
  // The four are the overlay's redraw, the swap on the unknown handle, and the parameter's two
  // redraws. Property set queries are not among them, and index 3 is the redraw that failed by
  // injection.
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[1].function, "interactSwapBuffers");
  EXPECT_EQ(requests[1].interact, unknown);
  EXPECT_EQ(requests[3].interact, param.handle());
}
