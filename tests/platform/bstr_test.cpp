// BSTR texts: the byte count before the text and the terminator after it.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/bstr.h"

namespace {

TEST(Bstr, LengthPrefixAndTerminator) {
  BSTR text = SysAllocStringLen(u"abcdef", 3);
  ASSERT_NE(nullptr, text);
  EXPECT_EQ(3u, SysStringLen(text));
  EXPECT_EQ(std::u16string(u"abc"), std::u16string(text));
  DWORD bytes;
  std::memcpy(&bytes, reinterpret_cast<char*>(text) - 4, 4);
  EXPECT_EQ(6u, bytes);
  SysFreeString(text);
  BSTR zeroed = SysAllocStringLen(nullptr, 2);
  ASSERT_NE(nullptr, zeroed);
  EXPECT_EQ(0, zeroed[0]);
  EXPECT_EQ(2u, SysStringLen(zeroed));
  SysFreeString(zeroed);
  BSTR whole = SysAllocString(u"whole");
  EXPECT_EQ(5u, SysStringLen(whole));
  SysFreeString(whole);
  EXPECT_EQ(nullptr, SysAllocString(nullptr));
  EXPECT_EQ(0u, SysStringLen(nullptr));
  SysFreeString(nullptr);
  EXPECT_EQ(nullptr, SysAllocStringLen(u"", 0x7FFFFFFF));  // more than a count can say
}

}  // namespace
