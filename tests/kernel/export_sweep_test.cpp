// The exported text writers of the kernel with every small capacity, extreme values and
// odd inputs, each into a buffer of exactly its stated size: a bounded writer never
// writes past the size and always leaves a terminated text when the size is at least 1.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "kernel/locale_record.h"
#include "kernel/printf.h"
#include "kernel/text.h"
#include "platform/display.h"
#include "tests/kernel/locale_fixture.h"

namespace {

// Calls write(buffer, size) for a buffer of exactly size characters (one guard slot
// when size is 0) and checks the bound and the terminator.
void checkBounded(const char* what, UINT size, const std::function<void(WCHAR*, UINT)>& write) {
  // For a size of 1 or more the vector has no spare element, so the first write past the stated
  // size leaves the vector, where a memory checker can see it. For size 0 it still needs one
  // element: data() must point at something, and that slot shows a stray write.
  std::vector<WCHAR> buf(size ? size : 1, u'#');
  write(buf.data(), size);
  if (size == 0) {
    EXPECT_EQ(u'#', buf[0]) << what << ": wrote into a buffer of size 0";
    return;
  }
  // The '#' fill holds no zero, so a writer that does nothing fails here: size 4 stays "####". The
  // scan stops at size and reads nothing behind it. A terminator at any index passes; the text
  // itself is not compared.
  bool terminated = false;
  for (UINT i = 0; i < size && !terminated; ++i) terminated = buf[i] == 0;
  EXPECT_TRUE(terminated) << what << ": no terminator within " << size;
}

// 0 and 1 are the edges of the contract: nothing may be written, then only a terminator fits. The
// sizes up to 7 cut most numbers short, while 64 has room for ordinary ones.
const UINT kSizes[] = {0, 1, 2, 3, 4, 7, 64};

struct KernelExportSweep : LocaleTest {};

}  // namespace

TEST_F(KernelExportSweep, NumberWriters) {
  // The first pass runs without a startUp call in this test, the second after it. The order
  // matters, because nothing here goes back to the earlier state.
  for (int locale = 0; locale < 2; ++locale) {
    if (locale) startUp(0x0407);  // German: '.' groups, ',' separates decimals
    for (UINT size : kSizes)
      for (BOOL group : {FALSE, TRUE}) {
        // INT_MIN has no positive counterpart in 32 bits, so a writer cannot simply negate it.
        // With German grouping -1234567 becomes "-1.234.567", 10 characters and a terminator,
        // which has to be cut at size 7 but fits in 64.
        for (LONG v : {0, 1, -1, INT_MIN, INT_MAX, -1234567})
          checkBounded("QvLongToTextN", size, [&](WCHAR* b, UINT n) { QvLongToTextN(v, b, n, group); });
        // The magnitude of LLONG_MIN is one more than LLONG_MAX, and -9876543210 does not fit in
        // 32 bits.
        for (LONGLONG v : {LLONG_MIN, LLONG_MAX, -9876543210LL})
          checkBounded("QvLongLongToTextN", size, [&](WCHAR* b, UINT n) { QvLongLongToTextN(v, b, n, group); });
        for (DWORD v : {0u, UINT_MAX})
          checkBounded("QvDWordToTextN", size, [&](WCHAR* b, UINT n) { QvDWordToTextN(v, b, n, group); });
        for (ULONGLONG v : {0ull, ULLONG_MAX})
          checkBounded("QvDWordLongToTextN", size, [&](WCHAR* b, UINT n) { QvDWordLongToTextN(v, b, n, group); });
        // 2^64 and 2^63 are the first values too large for ULONGLONG and LONGLONG, so a cast of
        // the whole part would be undefined there, as for infinity and NaN. 5e-324 is the smallest
        // positive double, and -0.0049 rounds to zero at 2 decimals while its sign is still
        // negative.
        const double doubles[] = {0.0,
                                  -0.0,
                                  1e308,
                                  -1e308,
                                  1.8446744073709552e19,
                                  9.2233720368547758e18,
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN(),
                                  5e-324,
                                  -0.0049};
        // UINT_MAX decimals turns into -1 if it is ever held in a signed int, and 100 asks for
        // more digits than the largest buffer holds.
        for (double v : doubles)
          for (UINT decimals : {0u, 2u, 9u, 100u, UINT_MAX})
            checkBounded("QvDoubleToTextN", size, [&](WCHAR* b, UINT n) { QvDoubleToTextN(b, n, v, decimals, group); });
      }
    // The unbounded forms stay within the 64 characters they format into.
    for (double v : {1e308, -1.8446744073709552e19})
      for (BOOL group : {FALSE, TRUE}) {
        std::vector<WCHAR> buf(64, u'#');
        // No size is passed, so the returned length is what shows the limit: it must be below 64
        // to leave room for the terminator. In full, 1e308 would take 309 digits. -2^64 with 9
        // decimals takes 37 characters: sign, 20 digits, 6 separators, decimal separator and 9
        // digits.
        const UINT n = QvDoubleToText(buf.data(), v, 9, group);
        EXPECT_LT(n, 64u);
      }
    for (BOOL group : {FALSE, TRUE}) {
      std::vector<WCHAR> buf(64, u'#');
      // With groups of three and one-character separators both extremes come to 26 characters:
      // sign, 19 digits and 6 separators here, 20 digits and 6 separators below.
      EXPECT_LT(QvLongLongToText(LLONG_MIN, buf.data(), group), 64u);
      EXPECT_LT(QvDWordLongToText(ULLONG_MAX, buf.data(), group), 64u);
    }
  }
}

TEST_F(KernelExportSweep, NumberFormattingAndNames) {
  // Number texts: long ones, odd ones, prefixes only, separators only.
  std::u16string longNumber(400, u'9');
  std::u16string longFraction = u"1." + std::u16string(300, u'5');
  std::u16string longPrefix(300, u'x');
  // The array keeps bare pointers, so the three long strings above must stay alive and unchanged
  // while it is in use. The text before them consists of a noncharacter and an unpaired surrogate.
  const char16_t* sources[] = {u"",
                               u"-",
                               u".",
                               u"0",
                               u"007",
                               u"-.5",
                               u"1e308",
                               u"--1",
                               u"1.2.3",
                               u"Total: -1234567.8",
                               u"\xFFFF\xD800",
                               longNumber.c_str(),
                               longFraction.c_str(),
                               longPrefix.c_str()};
  // As with the number writers, the texts go through once before startUp and once after it.
  for (int locale = 0; locale < 2; ++locale) {
    if (locale) startUp();
    for (const char16_t* src : sources)
      for (UINT size : kSizes) {
        checkBounded("QvFormatNumber", size, [&](WCHAR* b, UINT n) { QvFormatNumber(src, b, n); });
        checkBounded("QvFormatDecimalNumber", size, [&](WCHAR* b, UINT n) { QvFormatDecimalNumber(src, b, n); });
        // longFraction has 300 decimals, so 3 asks for fewer than it has and 400 for more.
        // 0xFFFFFFFF is -1 as a signed value.
        for (UINT decimals : {0u, 3u, 400u, 0xFFFFFFFFu})
          checkBounded("QvFormatGroupDecimalNumber", size,
                       [&](WCHAR* b, UINT n) { QvFormatGroupDecimalNumber(src, b, n, decimals); });
        checkBounded("QvPrepareName", size, [&](WCHAR* b, UINT n) {
          // When the answer is null the test writes the terminator itself, so for those calls
          // checkBounded proves only the bound. The test of n is needed: at size 0 this store
          // would overwrite the guard slot and fail a correct call.
          if (!QvPrepareName(src, b, n) && n) b[0] = 0;  // an empty result answers null
        });
      }
  }
  // Ampersands stand alone, in a row, inside and at both ends, and blanks stand alone and around a
  // letter. Each text is tried with both name functions, which take source and buffer in opposite
  // order.
  const char16_t* names[] = {u"", u"&", u"&&&", u"a&b", u"&end&", u"   ", u"  a  "};
  for (const char16_t* src : names)
    for (UINT size : kSizes) {
      checkBounded("QvFixNameForMenu", size, [&](WCHAR* b, UINT n) { QvFixNameForMenu(b, src, n); });
      checkBounded("QvPrepareName", size, [&](WCHAR* b, UINT n) {
        if (!QvPrepareName(src, b, n) && n) b[0] = 0;
      });
    }
}

TEST_F(KernelExportSweep, FormattedPrint) {
  startUp();
  // The list has to exist before a token can be added, and the "$(Long)" format below relies on
  // that token, so both steps are assertions that end the test. The value's 500 characters exceed
  // size 64 but not 1000.
  ASSERT_EQ(S_OK, QvPrintF_CreateTokenList());
  ASSERT_TRUE(QvPrintF_AddToken(u"Long", std::u16string(500, u'v').c_str()));
  std::u16string longName = u"$(" + std::u16string(300, u'n') + u")";
  // A width of 300 digits overflows every integer type, so the parser has to cope with the
  // overflow while it reads the digits.
  std::u16string longSpec = u"%" + std::u16string(300, u'1') + u"d";
  std::u16string longText(600, u't');
  // Besides complete conversions with either lead character, the list has formats that end too
  // early ("%", "$", "%5", "$(Open"), token names that were never added, and widths and precisions
  // such as 99999999999 that exceed 32 bits.
  const char16_t* formats[] = {u"abc",
                               u"%d",
                               u"$d",
                               u"%u",
                               u"$u",
                               u"%I64d",
                               u"$I64d",
                               u"%x",
                               u"%#010X",
                               u"%o",
                               u"%c",
                               u"%lc",
                               u"%s",
                               u"%ls",
                               u"%-9s",
                               u"%.1s",
                               u"%300s",
                               u"%f",
                               u"$f",
                               u"%.300f",
                               u"%e",
                               u"$g",
                               u"%G",
                               u"%.2z",
                               u"$.2z",
                               u"%z",
                               u"$.20z",
                               u"$:",
                               u"$*",
                               u"$,",
                               u"$!:",
                               u"$!.",
                               u"$!,",
                               u"$!x",
                               u"$&:",
                               u"$&.",
                               u"$(Long)",
                               u"$(Nope)",
                               u"$(Open",
                               u"$(12.5)",
                               u"$(-1234567",
                               u"$$",
                               u"$%",
                               u"%%",
                               u"%",
                               u"$",
                               u"%5",
                               u"%nd",
                               u"%Lf",
                               u"%hhd",
                               u"%lld",
                               u"%jd",
                               u"%*d",
                               u"%-+ #0d",
                               u"%99999999999d",
                               u"%.99999999999f",
                               longName.c_str(),
                               longSpec.c_str(),
                               longText.c_str()};
  // Each format runs with a text argument. It runs again with a double unless an s or c occurs
  // anywhere in it, so the plain text "abc" gets only the first run.
  for (const char16_t* format : formats)
    for (UINT size : {0u, 1u, 2u, 3u, 5u, 64u, 1000u}) {
      SCOPED_TRACE(::testing::Message() << "size " << size);
      // One argument serves every conversion: a pointer-sized slot holding a text
      // pointer, which reads as some integer or double for the numeric ones.
      const char16_t* text = u"text";
      checkBounded("QvCchPrintF", size, [&](WCHAR* b, UINT n) {
        // The start value is larger than every size in the loop, so a call that leaves the count
        // unset fails the comparison below.
        UINT written = 12345;
        const HRESULT hr = QvCchPrintF(b, n, &written, format, text);
        // At size 0 no count can be smaller than n, so only the result code is checked.
        if (n) {
          EXPECT_LT(written, n);
        }
        // Truncation may be reported by either of the two failure codes. The cast gives the
        // unsigned literal the signed type of HRESULT.
        EXPECT_TRUE(hr == S_OK || hr == QV_E_BUFFERTOOSMALL || hr == (HRESULT)0x8007007A) << std::hex << hr;
      });
      // A double for the numeric conversions (a text conversion would take it as a
      // pointer: the caller's mistake, not tried here).
      if (std::u16string(format).find_first_of(u"sc") == std::u16string::npos)
        checkBounded("QvCchPrintF double", size, [&](WCHAR* b, UINT n) { QvCchPrintF(b, n, nullptr, format, 1e300); });
    }
  // The token was added as "Long", so this removal also shows that names match regardless of case.
  // The second try fails because the token is gone, and an empty name matches nothing.
  EXPECT_TRUE(QvPrintF_DeleteToken(u"long"));
  EXPECT_FALSE(QvPrintF_DeleteToken(u"long"));
  EXPECT_FALSE(QvPrintF_DeleteToken(u""));
  EXPECT_EQ(S_OK, QvPrintF_DestroyTokenList());
  // Destroying a list that is already gone still answers S_OK, so cleanup may run twice.
  EXPECT_EQ(S_OK, QvPrintF_DestroyTokenList());
  // Without the list, tokens can be neither added nor removed.
  EXPECT_FALSE(QvPrintF_DeleteToken(u"Long"));
}

TEST_F(KernelExportSweep, ComposeLocaleItemsAndEllipsis) {
  startUp();
  // The messages include inserts whose format part is empty or never closed ("%1!!", "%1!x"), a
  // lone percent sign, and a width of 300 that overflows every buffer in kSizes.
  const char16_t* messages[] = {u"",        u"plain", u"%1",       u"%1 and %2", u"%1!d!", u"%1!s!%1",
                                u"%0",      u"%",     u"%%",       u"%n%t%r",    u"%1!x",  u"%1!!",
                                u"%9!s!%2", u"%1!n!", u"%1!300d!", u"%1!-20.3s!"};
  for (const char16_t* m : messages)
    for (UINT size : kSizes)
      checkBounded("QvComposeStr", size, [&](WCHAR* b, UINT n) {
        // All nine inserts are supplied, so "%9" reads an argument that exists. A number format
        // such as "%1!d!" reads the text pointer as an integer, which is harmless because only the
        // bound is checked.
        QvComposeStr(b, n, m, u"one", u"two", u"3", u"4", u"5", u"6", u"7", u"8", u"nine");
      });
  for (INT32 item : {-1, 0, 1, 24, 40, 60, 100, 101, 102, 120, 121, 9999, INT_MIN, INT_MAX})
    for (UINT size : kSizes)
      checkBounded("QvGetInatN", size, [&](WCHAR* b, UINT n) {
        const DWORD r = QvGetInatN(item, b, n);
        // For these items the answer is not a copied length, so it is not compared with n. The
        // text in the buffer must still be bounded and terminated.
        const bool numeric = item == 0 || item == 1 || item == 4;
        if (n == 0) {
          // This case comes first because size 0 gives the same answer for every item, numeric or
          // unknown.
          EXPECT_EQ(0xFFFFFFFFu, r);
        } else if (!numeric) {
          EXPECT_LT(r, n);  // a text item answers the length copied
        }
      });
  // The cast gives the braced list a single element type; a bare nullptr beside string literals
  // could not be deduced. Null, empty, too short and too long abbreviations all answer 0.
  for (const char16_t* abbrev : {(const char16_t*)nullptr, u"", u"D", u"DEUTSCH"}) EXPECT_EQ(0u, QvSetLangID(abbrev));

  HDC dc = GetDC(nullptr);
  ASSERT_NE(nullptr, dc);
  // With its terminator the text fills size 701 exactly; at 520 and 521 the copy below cuts it.
  std::u16string longText(700, u'w');
  for (const std::u16string& text : {std::u16string(u"abcdef"), std::u16string(u""), longText})
    for (UINT size : {1u, 2u, 3u, 4u, 5u, 520u, 521u, 701u})
      for (int width : {INT_MIN, -5, 0, 1, 20, 100000, INT_MAX})
        for (int fromEnd = 0; fromEnd < 2; ++fromEnd) {
          // The caller's text must fit its buffer: at most size - 1 characters.
          std::vector<WCHAR> buf(size, u'#');
          // For "abcdef" and size 4, n is 3: the buffer holds "abc" and the terminator takes the
          // last slot. At size 1 the text is empty. Both functions shorten the text in place, so
          // the buffer is rebuilt for every combination.
          const size_t n = text.size() < size ? text.size() : size - 1;
          std::copy(text.begin(), text.begin() + n, buf.begin());
          buf[n] = 0;
          if (fromEnd)
            QvCalcStringEllipsisFromEnd(dc, buf.data(), size, width);
          else
            QvCalcStringEllipsis(dc, buf.data(), size, width);
          // The shortened text must still end inside the buffer, also for negative widths, where
          // not even the ellipsis fits.
          EXPECT_NE(buf.end(), std::find(buf.begin(), buf.end(), WCHAR(0)));
        }
  ReleaseDC(nullptr, dc);
  platform::resetDisplay();
}

#include "kernel/list.h"

namespace {
// Comparing instead of subtracting avoids overflow for operands far apart. The list passes items
// and key through the same two pointers, so in every storage mode both must point at an int.
int compareInts(ULONG_PTR, const void* a, const void* b) {
  const int x = *static_cast<const int*>(a), y = *static_cast<const int*>(b);
  return x < y ? -1 : x > y;
}
int findNothing(ULONG_PTR, const void*) { return 1; }

// The list's invariants after any call: the count within the capacity, zero slots
// beyond it.
void checkList(tQVLIST* list) {
  // The lower bound is asserted first because the loop casts count to an unsigned type, where a
  // negative count would become huge. With count 5, capacity 8 and stride 4 the loop checks bytes
  // 20 to 31. A failed ASSERT leaves only this function, and the caller goes on.
  ASSERT_GE(list->count, 0);
  ASSERT_LE(list->count, list->capacity);
  for (SIZE_T i = (SIZE_T)list->count * list->stride; i < (SIZE_T)list->capacity * list->stride; ++i)
    ASSERT_EQ(0, list->data[i]) << "byte " << i;
}
}  // namespace

// Every list operation with indexes and counts at and past the ends, on in-place,
// pointer and owned lists, thread-safe or not.
TEST(KernelListSweep, IndexesAndCountsAtAndPastTheEnds) {
  // The values are chosen around the five items that fill inserts: 4 is the last index, 5 is one
  // past it, 6 and 40 lie beyond. -1 has a meaning of its own, as fill uses it for both index and
  // count.
  const INT32 values[] = {INT_MIN, -2, -1, 0, 1, 4, 5, 6, 40, INT_MAX};
  const DWORD optionSets[] = {QVLIST_OPT_INPLACE, 0, QVLIST_OPT_OWNITEMS, QVLIST_OPT_OWNITEMS | QVLIST_OPT_THREADSAFE,
                              QVLIST_OPT_OWNITEMS | QVLIST_OPT_PRIVATEHEAP};
  for (DWORD options : optionSets) {
    SCOPED_TRACE(::testing::Message() << "options " << std::hex << options);
    const bool inPlace = options & QVLIST_OPT_INPLACE, owned = options & QVLIST_OPT_OWNITEMS;
    // Empties the list and inserts 0, 2, 4, 1, 3, from (i * 7) % 5. The values are distinct and
    // unsorted, so the sort has work to do and key 3 occurs exactly once. Only the items are
    // reset; the capacity carries over from one pair to the next.
    auto fill = [&](tQVLIST* list) {
      QvList_DeleteList(list, 0, -1, FALSE);
      for (int i = 0; i < 5; ++i) {
        int v = (i * 7) % 5;
        if (inPlace) {
          ASSERT_EQ(S_OK, QvList_InsertList(list, -1, &v, 1));
        } else if (owned) {
          ASSERT_EQ(S_OK, QvList_AllocAndInsertItem(list, &v, sizeof v, -1, nullptr));
        } else {
          // A list without ownership keeps only the pointers, so the integers must outlive this
          // call; a local array would leave them dangling. The insert below takes the address of
          // the pointer, since the pointer is the item.
          static int store[5];
          store[i] = v;
          void* p = &store[i];
          ASSERT_EQ(S_OK, QvList_InsertList(list, -1, &p, 1));
        }
      }
    };
    tQVLIST* list = nullptr;
    ASSERT_EQ(S_OK, QvList_CreateExZ(&list, sizeof(int), 0, 4, options));
    for (INT32 a : values)
      for (INT32 b : values) {
        SCOPED_TRACE(::testing::Message() << a << ", " << b);
        fill(list);
        // The result is ignored because many pairs are out of range and may be refused; what
        // counts is that the list stays consistent. This call and the one after the next fill put
        // the extreme values into every argument position.
        QvList_MoveRange(list, a, b, 2);
        checkList(list);
        fill(list);
        QvList_MoveRange(list, 1, a, b);
        checkList(list);
        fill(list);
        QvList_DeleteList(list, a, b, TRUE);
        checkList(list);
        fill(list);
        int key = 3;
        QvList_FindSpecificItemRange(list, a, b, &key);
        QvList_FindItemRange(list, a, b, 0, findNothing);
        // The two unsorted searches come before this line. The sorted searches need the order it
        // makes: 0, 1, 2, 3, 4, with key 3 at index 3.
        QvList_Sort(list, 0, compareInts);
        const INT32 found = QvList_FindSortedItemRange(list, &key, a, b, compareInts);
        EXPECT_GE(found, -1);
        EXPECT_LT(found, list->count);
        const INT32 at = QvList_FindSortedInsertIndexRange(list, &key, a, b, compareInts);
        // An insert index may equal count, meaning behind the last item, whereas a found index
        // must stay below it. -1 is allowed for both.
        EXPECT_GE(at, -1);
        EXPECT_LE(at, list->count);
        QvList_IsValidIndexSlow(list, a);
        QvList_AllocSize(list, a);
        if (owned) {
          QvList_ReAllocItem(list, a, 64);
          QvList_AllocAndInsertItem(list, nullptr, 8, a, nullptr);
        }
        // Only in-place lists take these items: any other list would read the integers as
        // pointers.
        if (inPlace) {
          int items[8] = {};
          // The array has 8 elements and the list may read as many as the count says, so larger
          // counts are left out. From the value table -2 and -1 pass here, and 0, 1, 4, 5 and 6
          // pass on the next line.
          if (b > -8 && b < 0) QvList_InsertList(list, a, items, b);
          if (b >= 0 && b <= 8) QvList_InsertList(list, a, items, b);
          checkList(list);
          // Within these limits the call must succeed, also when a is smaller than the present
          // count. INT_MAX is kept out because it could not be met.
          if (a >= 0 && a < 100) {
            EXPECT_EQ(S_OK, QvList_ArrayForceItemCount(list, a, TRUE));
          }
          checkList(list);
        }
        QvList_ShrinkAllocated(list, a);
        checkList(list);
        // Growth by modest amounts must succeed; INT_MAX is tried once after the loops, where
        // refusal is expected.
        if (a > 0 && a < 1000) {
          EXPECT_EQ(S_OK, QvList_GrowAllocated(list, a));
        }
        checkList(list);
      }
    // Growth that cannot be had is refused with the list unchanged.
    const INT32 capacity = list->capacity;
    EXPECT_EQ(E_OUTOFMEMORY, QvList_GrowAllocated(list, INT_MAX));
    EXPECT_EQ(capacity, list->capacity);
    checkList(list);
    EXPECT_EQ(S_OK, QvList_Destroy(list));
  }
}

// Locale separators of several characters: a text that ends before a separator would
// is read no further than its terminator.
TEST_F(KernelExportSweep, TokensWithLongSeparators) {
  // Text and length must be changed together: three quotes and the terminator make the 4
  // characters copied, and the length field counts 3.
  std::memcpy(g_qvInternationals.thousandSeparator, u"'''", 4 * sizeof(WCHAR));
  g_qvInternationals.thousandSeparatorLength = 3;
  std::memcpy(g_qvInternationals.decimalSeparator, u"::", 3 * sizeof(WCHAR));
  g_qvInternationals.decimalSeparatorLength = 2;
  const struct {
    const char16_t* text;
    LONGLONG value;
  } cases[] = {{u"1", 1}, {u"12'", 12}, {u"1'''234::5", 1234}, {u"-7::", -7}, {u"", 0}, {u"''", 0}};
  // In "1'''234::5" the whole separator is skipped and "::" ends the integer, giving 1234. In
  // "12'" a single quote is no separator, so reading stops at 12.
  for (const auto& c : cases) {
    // The text alone, without room behind its terminator.
    std::vector<WCHAR> exact(c.text, c.text + std::char_traits<char16_t>::length(c.text) + 1);
    const WCHAR* end = nullptr;
    EXPECT_EQ(c.value, QvTextToLongLongToken(exact.data(), &end)) << narrow(c.text);
    // The unsigned reader answers 0 for a negative text, so "-7::" is expected to give 0 here and
    // -7 above.
    EXPECT_EQ((ULONGLONG)(c.value < 0 ? 0 : c.value), QvTextToDWordLongToken(exact.data(), &end));
    QvTextToDoubleToken(exact.data(), &end, TRUE);
  }
}

// A locale negative sign of several characters against formatted texts shorter than
// it, in buffers of exactly their size.
TEST_F(KernelExportSweep, LongNegativeSignAgainstShortTexts) {
  startUp();
  // The sign is set after startUp, so nothing startUp writes can replace it. "neg" before a single
  // digit needs 5 characters with the terminator, more than the largest size used below.
  std::memcpy(g_qvInternationals.negativeSign, u"neg", 4 * sizeof(WCHAR));
  g_qvInternationals.negativeSignLength = 3;
  for (const char16_t* src : {u"0", u"5", u"-5", u"12"})
    for (UINT size : {1u, 2u, 3u, 4u})
      checkBounded("QvFormatNumber", size, [&](WCHAR* b, UINT n) { QvFormatNumber(src, b, n); });
}

#include "platform/memory.h"

// List operations that need a new slot array, with global memory refused: each answers
// E_OUTOFMEMORY and leaves the list as it was.
TEST(KernelListSweep, MemoryExhaustionLeavesTheListAsItWas) {
  tQVLIST* list = nullptr;
  // 0 refuses from the next allocation on, and -1 lifts the refusal. Results are kept in variables
  // so that the expectations run only once memory is available again.
  platform::failGlobalAllocAfter(0);
  const HRESULT created = QvList_CreateExZ(&list, 4, 4, 4, QVLIST_OPT_INPLACE);
  platform::failGlobalAllocAfter(-1);
  EXPECT_EQ(E_OUTOFMEMORY, created);
  EXPECT_EQ(nullptr, list);

  ASSERT_EQ(S_OK, QvList_CreateExZ(&list, 4, 4, 4, QVLIST_OPT_INPLACE | QVLIST_OPT_THREADSAFE));
  int items[200];
  for (int i = 0; i < 200; ++i) items[i] = i;
  ASSERT_EQ(S_OK, QvList_InsertList(list, 0, items, 4));
  const INT32 capacity = list->capacity;
  platform::failGlobalAllocAfter(0);
  // Each of these calls needs more slots than the list has. The insert goes into the middle, so
  // moving items 2 and 3 aside before the allocation succeeded would show in the content check
  // below.
  const HRESULT grow = QvList_InsertList(list, 2, items, 200);
  const HRESULT grow2 = QvList_GrowAllocated(list, 8);
  const HRESULT force = QvList_ArrayForceItemCount(list, 100, FALSE);
  platform::failGlobalAllocAfter(-1);
  EXPECT_EQ(E_OUTOFMEMORY, grow);
  EXPECT_EQ(E_OUTOFMEMORY, grow2);
  EXPECT_EQ(E_OUTOFMEMORY, force);
  EXPECT_EQ(4, list->count);
  EXPECT_EQ(capacity, list->capacity);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(i, *reinterpret_cast<int*>(list->data + 4 * i));

  // A block move of more than 512 bytes takes a temporary block.
  ASSERT_EQ(S_OK, QvList_InsertList(list, -1, items, 200));
  platform::failGlobalAllocAfter(0);
  const HRESULT move = QvList_MoveRange(list, 0, 10, 150);
  platform::failGlobalAllocAfter(-1);
  EXPECT_EQ(E_OUTOFMEMORY, move);
  EXPECT_EQ(0, *reinterpret_cast<int*>(list->data));
  EXPECT_EQ(S_OK, QvList_Destroy(list));
}
