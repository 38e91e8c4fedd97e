// Status names, the status checker, the missing-suite report and the exception classes.
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <type_traits>

#include "ofx-support/api/ofx.h"
#include "ofx-support/exceptions.h"

namespace {
// Checks how host status codes become names and exceptions, and how the exception classes keep
// their text. One table of codes and names drives both the name lookup and the status checker
// test, which skips the codes that pass silently or mean exhausted memory. Standard error is
// captured around each checked call, because the line printed there is part of the expected
// behaviour.
struct NamedStatus {
  OfxStatus status;
  const char* name;
};
// Plain numbers pin the codes themselves. The last four rows sit just outside the known ranges: -1
// and 15 around 0 to 14, 999 and 1001 around 1000.
const NamedStatus kNamedStatuses[] = {
    {0, "kOfxStatOK"},
    {1, "kOfxStatFailed"},
    {2, "kOfxStatErrFatal"},
    {3, "kOfxStatErrUnknown"},
    {4, "kOfxStatErrMissingHostFeature"},
    {5, "kOfxStatErrUnsupported"},
    {6, "kOfxStatErrExists"},
    {7, "kOfxStatErrFormat"},
    {8, "kOfxStatErrMemory"},
    {9, "kOfxStatErrBadHandle"},
    {10, "kOfxStatErrBadIndex"},
    {11, "kOfxStatErrValue"},
    {12, "kOfxStatReplyYes"},
    {13, "kOfxStatReplyNo"},
    {14, "kOfxStatReplyDefault"},
    {1000, "kOfxStatErrImageFormat"},
    {-1, "UNKNOWN STATUS CODE"},
    {15, "UNKNOWN STATUS CODE"},
    {999, "UNKNOWN STATUS CODE"},
    {1001, "UNKNOWN STATUS CODE"},
};
}  // namespace

TEST(StatusNames, EveryStatusHasItsNameAndOthersAreUnknown) {
  for (const NamedStatus& s : kNamedStatuses) EXPECT_STREQ(OFX::mapStatusToString(s.status), s.name) << s.status;
}

TEST(ThrowSuiteStatusException, SuccessAndRepliesPassSilently) {
  for (OfxStatus s : {kOfxStatOK, kOfxStatReplyYes, kOfxStatReplyNo, kOfxStatReplyDefault}) {
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(OFX::throwSuiteStatusException(s)) << s;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << s;
  }
}

TEST(ThrowSuiteStatusException, ExhaustedMemoryIsBadAllocWithoutALine) {
  testing::internal::CaptureStderr();
  EXPECT_THROW(OFX::throwSuiteStatusException(kOfxStatErrMemory), std::bad_alloc);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(ThrowSuiteStatusException, EveryOtherStatusIsReportedAndThrownAsSuite) {
  for (const NamedStatus& s : kNamedStatuses) {
    // Leaves out 0, 8 and 12 to 14, which other tests cover. The unknown codes stay in, so -1 must
    // arrive as a Suite exception with status -1 and the text "UNKNOWN STATUS CODE".
    if (s.status == kOfxStatOK || s.status == kOfxStatErrMemory ||
        (s.status >= kOfxStatReplyYes && s.status <= kOfxStatReplyDefault))
      continue;
    testing::internal::CaptureStderr();
    try {
      OFX::throwSuiteStatusException(s.status);
      ADD_FAILURE() << "no exception for " << s.status;
    } catch (const OFX::Exception::Suite& e) {
      EXPECT_EQ(e.status(), s.status);
      EXPECT_STREQ(e.what(), s.name);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Threw suite exception!\n") << s.status;
  }
}

TEST(ThrowHostMissingSuiteException, ReportsTheNameAndThrowsUnsupported) {
  testing::internal::CaptureStderr();
  try {
    OFX::throwHostMissingSuiteException("message");
    ADD_FAILURE() << "returned";
  } catch (const OFX::Exception::Suite& e) {
    EXPECT_EQ(e.status(), kOfxStatErrUnsupported);
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Threw suite exception! Host missing 'message' suite.\n");
}

template <typename E>
void expectCopiesItsText() {
  static_assert(std::is_base_of<std::exception, E>::value, "an exception of the layer");
  char text[] = "OfxPropLabel";
  E e(text);
  // Overwrites the source after construction: an exception that kept only the pointer would now
  // report "changed". The new text is shorter than the old one, so it fits the array.
  std::strcpy(text, "changed");
  E copy = e;
  EXPECT_STREQ(e.what(), "OfxPropLabel");
  EXPECT_STREQ(copy.what(), "OfxPropLabel");
  // A null text must become an empty string, so what() can be printed without a check.
  EXPECT_STREQ(E(nullptr).what(), "");
}

TEST(LayerExceptions, TextExceptionsCopyTheirTextAndSuiteNamesItsStatus) {
  expectCopiesItsText<OFX::Exception::HostInadequate>();
  expectCopiesItsText<OFX::Exception::PropertyUnknownToHost>();
  expectCopiesItsText<OFX::Exception::PropertyValueIllegalToHost>();
  expectCopiesItsText<OFX::Exception::TypeRequest>();
  OFX::Exception::Suite suite(kOfxStatErrBadHandle);
  OFX::Exception::Suite copy = suite;
  EXPECT_EQ(copy.status(), kOfxStatErrBadHandle);
  EXPECT_STREQ(copy.what(), "kOfxStatErrBadHandle");
  // Reads the text through the standard base class, as a general handler would, which works only
  // if what() is a proper override.
  const std::exception& base = copy;
  EXPECT_STREQ(base.what(), "kOfxStatErrBadHandle");
}
