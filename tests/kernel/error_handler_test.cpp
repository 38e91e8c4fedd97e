// The error handler: messages from the built-in and registered tables, the details
// block, the translations and the dumps.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "kernel/error_handler.h"
#include "kernel/error_tables.h"
#include "kernel/printf.h"
#include "platform/threads.h"
#include "tests/kernel/lang_fixture.h"

namespace {

// Turns a null text into an empty string and a character outside ASCII into '?', so results can be
// compared with plain literals.
std::string narrow(const WCHAR* text) {
  std::string out;
  for (; text && *text; ++text) out += *text < 0x80 ? char(*text) : '?';
  return out;
}

// Passes a context id in the pointer parameter that also takes a context text; the handler tells
// the two apart.
const WCHAR* context(ULONG_PTR id) { return reinterpret_cast<const WCHAR*>(id); }

// Prints an address as the dumps do, in 16 upper-case digits with leading zeros; the 17th
// character is the terminator.
std::string hex16(const void* p) {
  char text[17];
  snprintf(text, sizeof text, "%016llX", (unsigned long long)reinterpret_cast<uintptr_t>(p));
  return text;
}

// The details block is shared by the whole process, so it is emptied on both sides of a test.
// Otherwise a leftover code or owner thread could make a later DetailsAddString fail.
struct ErrorHandler : ::testing::Test {
  void SetUp() override { QvErrorHandler_DetailsInit(); }
  void TearDown() override { QvErrorHandler_DetailsInit(); }
};

TEST_F(ErrorHandler, ComposesContextAndMessage) {
  // The blank line between the sentences belongs to the message row, which starts with two line
  // breaks; the context adds none here.
  EXPECT_EQ("An error occurred during the current operation.\n\nThe reason for the error could not be determined.",
            narrow(QvErrorHandler_GetErrorMessage(context(0), E_FAIL, nullptr)));
  // The effect-chain sentence keeps its own line break before the message's two.
  EXPECT_EQ("An error occurred in the effect chain 'X'.\n\n\nThe reason for the error could not be determined.",
            narrow(QvErrorHandler_GetErrorMessage(context(3), E_FAIL, u"X")));
  // A null argument is written as an empty text between the quotes.
  EXPECT_EQ("An error occurred in the effect chain ''.\n\n\nAn invalid argument was specified.",
            narrow(QvErrorHandler_GetErrorMessage(context(3), E_INVALIDARG, nullptr)));
  // A code without a row gets a substitute message that shows the code in hexadecimal.
  EXPECT_EQ("An error occurred during the current operation.\n\nError 0x8004e999 (message missing)",
            narrow(QvErrorHandler_GetErrorMessage(context(0), HRESULT(0x8004E999L), nullptr)));
  // Rows without leading line breaks stand right after the context.
  EXPECT_EQ("Saving failed: Buffer to small.",
            narrow(QvErrorHandler_GetErrorMessage(u"Saving failed: ", QV_E_BUFFERTOOSMALL, nullptr)));
  // A context text is the caller's format with one argument; conversions past it stand.
  EXPECT_EQ("Copying a.wav to %s failed.Buffer to small.",
            narrow(QvErrorHandler_GetErrorMessage(u"Copying %s to %s failed.", QV_E_BUFFERTOOSMALL, u"a.wav")));
}

TEST_F(ErrorHandler, ContextSentences) {
  // Ids 58 and 13 have no sentence of their own and fall back to the general one.
  EXPECT_EQ("An error occurred during the current operation.", narrow(QvErrorHandler_GetContextString(context(58))));
  EXPECT_EQ("An error occurred during the current operation.", narrow(QvErrorHandler_GetContextString(context(13))));
  EXPECT_EQ("An error occurred while renaming a file.", narrow(QvErrorHandler_GetContextString(context(57))));
  // The lookup returns the sentence unformatted; GetErrorMessage is what puts the argument in
  // place of %s.
  EXPECT_EQ("An error occurred accessing project media %s.", narrow(QvErrorHandler_GetContextString(context(4))));
  const WCHAR own[] = u"My own context";
  // Compares addresses: a caller's text is handed back as it is, not as a copy.
  EXPECT_EQ(own, QvErrorHandler_GetContextString(own));
}

// Depends on running before the RegisteredTables tests. Registered rows are searched first, and
// one of them replaces the text of E_FAIL for the rest of the process.
TEST_F(ErrorHandler, EveryBuiltInRowIsReachable) {
  // The counts are fixed here and for the rows without line breaks below, so a row added to or
  // removed from the tables means changing these numbers too.
  ASSERT_EQ(156u, qvBuiltInErrorCount);
  ASSERT_EQ(55u, qvBuiltInContextCount);
  size_t withoutBreaks = 0;
  for (size_t i = 0; i < qvBuiltInErrorCount; ++i) {
    const QvErrorRow& row = qvBuiltInErrors[i];
    const WCHAR* text = QvErrorHandler_GetHresultString(HRESULT(row.code));
    EXPECT_EQ(QvGetString(nullptr, row.text), text) << std::hex << row.code;  // no earlier row hides it
    // Counts the rows that would stand directly after the context because they do not start with
    // two line breaks.
    if (text && !(text[0] == u'\n' && text[1] == u'\n')) ++withoutBreaks;
  }
  EXPECT_EQ(24u, withoutBreaks);
  for (size_t i = 0; i < qvBuiltInContextCount; ++i) {
    const QvContextRow& row = qvBuiltInContexts[i];
    EXPECT_EQ(QvGetString(nullptr, row.text), QvErrorHandler_GetContextString(context(row.id))) << row.id;
  }
  // An unknown code gives null here; the "message missing" text is made by GetErrorMessage.
  EXPECT_EQ(nullptr, QvErrorHandler_GetHresultString(HRESULT(0x8004E999L)));
  // Texts kept as the tables hold them.
  const struct {
    DWORD code;
    const char* text;
  } rows[] = {
      {0x8004E142, "\n\nYou need to be logged on with adminstrator privileges to complete this operation."},
      {0x8004E189, "\n\nThe instrument has compressed samples which are currently not supportted by this software."},
      {0x8004E0ED, "Could not open URL"},
      {0x8004E031,
       "One or more effects in the package failed to load.\n\nDo you want to try to load the loadable effects from the "
       "chain?"},
      {0x8004E186, "\n\nThe destination folder cannot reside under the source folder."},
  };
  for (const auto& r : rows) EXPECT_EQ(r.text, narrow(QvErrorHandler_GetHresultString(HRESULT(r.code))));
}

TEST_F(ErrorHandler, MessagesWriteTheirTokens) {
  ASSERT_EQ(S_OK, QvPrintF_CreateTokenList());
  // The token is replaced in the context sentence and in the message alike, so the name appears
  // twice below.
  ASSERT_TRUE(QvPrintF_AddToken(u"AppName", u"Vantrel"));
  EXPECT_EQ(
      "An error occurred starting Vantrel.\n\nA necessary resource is missing. You should re-install Vantrel as the "
      "application file appears to be corrupted.",
      narrow(QvErrorHandler_GetErrorMessage(context(26), QV_E_MISSINGRESOURCE, nullptr)));
  // The list is shared state. Once it is gone, the lookup leaves $(AppName) as written, and later
  // tests see the texts without replacements.
  QvPrintF_DestroyTokenList();
  EXPECT_EQ(
      "\n\nA necessary resource is missing. You should re-install $(AppName) as the application file appears to be "
      "corrupted.",
      narrow(QvErrorHandler_GetHresultString(QV_E_MISSINGRESOURCE)));
}

TEST_F(ErrorHandler, ComposedTextWithDetails) {
  // The caller owns the returned BSTR and releases it with SysFreeString.
  BSTR plain = QvErrorHandler_ComposeErrorText(context(0), E_FAIL, nullptr);
  ASSERT_NE(nullptr, plain);
  EXPECT_EQ("An error occurred during the current operation.\n\nThe reason for the error could not be determined.",
            narrow(plain));
  // 47 characters of context, two line breaks and 49 characters of reason make 98. With no detail
  // lines, no details part is added.
  EXPECT_EQ(98u, SysStringLen(plain));
  SysFreeString(plain);
  ASSERT_EQ(S_OK, QvErrorHandler_DetailsAddString(E_FAIL, u"l1"));
  ASSERT_EQ(S_OK, QvErrorHandler_DetailsAddString(E_FAIL, u"l%d", 2));
  // With lines in the block the text gains a <Details> part: each line ends with CRLF, and one
  // more CRLF stands before the closing tag.
  BSTR full = QvErrorHandler_ComposeErrorText(context(0), E_FAIL, nullptr);
  EXPECT_EQ(
      "An error occurred during the current operation.\n\nThe reason for the error could not be determined."
      "\r\n<Details>\r\nl1\r\nl2\r\n\r\n</Details>",
      narrow(full));
  SysFreeString(full);
}

TEST_F(ErrorHandler, DetailLines) {
  // Starting from 1 shows that the outputs are set to zero even when there are no details and the
  // answer is null.
  DWORD last = 1, lines = 1, owner = 1;
  EXPECT_EQ(nullptr, QvErrorHandler_DetailsInfo(&last, &lines, &owner));
  EXPECT_EQ(0u, last);
  EXPECT_EQ(0u, lines);
  EXPECT_EQ(0u, owner);
  EXPECT_EQ(E_POINTER, QvErrorHandler_DetailsAddString(E_FAIL, nullptr));
  EXPECT_EQ(S_OK, QvErrorHandler_DetailsAddString(E_FAIL, u"%d files in %s", 3, u"C:\\media"));
  // The owning thread may change the code, and the last one given becomes the error of the whole
  // block.
  EXPECT_EQ(S_OK, QvErrorHandler_DetailsAddString(QV_E_NOTFOUND, u"plain text"));
  EXPECT_EQ("3 files in C:\\media\r\nplain text\r\n", narrow(QvErrorHandler_DetailsInfo(&last, &lines, &owner)));
  EXPECT_EQ(DWORD(QV_E_NOTFOUND), last);
  EXPECT_EQ(DWORD(QV_E_NOTFOUND), DWORD(QvErrorHandler_GetLastError()));
  EXPECT_EQ(2u, lines);
  EXPECT_EQ(GetCurrentThreadId(), owner);
  // Both the address and its text are required.
  EXPECT_EQ(E_POINTER, QvErrorHandler_DetailsSetHyperlink(nullptr, u"text"));
  EXPECT_EQ(E_POINTER, QvErrorHandler_DetailsSetHyperlink(u"https://example.com", nullptr));
  EXPECT_EQ(S_OK, QvErrorHandler_DetailsInit());
  // The three outputs are optional.
  EXPECT_EQ(nullptr, QvErrorHandler_DetailsInfo(nullptr, nullptr, nullptr));
}

TEST_F(ErrorHandler, DetailLinesNeverOverflowTheBlock) {
  // A formatted line longer than the line buffer is cut there, and then cannot fit.
  const std::u16string huge(20000, u'x');
  EXPECT_EQ(E_FAIL, QvErrorHandler_DetailsAddString(E_FAIL, u"%s", huge.c_str()));
  // Starts at 9 to show that the refused line was not counted.
  DWORD lines = 9;
  EXPECT_EQ(nullptr, QvErrorHandler_DetailsInfo(nullptr, &lines, nullptr));
  EXPECT_EQ(0u, lines);
  // A line is taken while details, line and CRLF stay below 8192 characters.
  const std::u16string most(8189, u'y');
  // 8189 characters and CRLF make 8191, just below the limit.
  EXPECT_EQ(S_OK, QvErrorHandler_DetailsAddString(E_FAIL, most.c_str()));
  // Even an empty line needs its CRLF, and 8191 + 2 = 8193 is too many.
  EXPECT_EQ(E_FAIL, QvErrorHandler_DetailsAddString(E_FAIL, u""));
  EXPECT_EQ(8191u, std::char_traits<char16_t>::length(QvErrorHandler_DetailsInfo(nullptr, &lines, nullptr)));
  EXPECT_EQ(1u, lines);
}

TEST_F(ErrorHandler, OtherThreadsAddOnlyUnderTheSameCode) {
  // The first thread to add a line after a reset becomes the owner, and its code decides what
  // other threads may add.
  ASSERT_EQ(S_OK, QvErrorHandler_DetailsAddString(E_FAIL, u"owner"));
  HRESULT other = S_OK, same = E_FAIL;
  std::thread([&] {
    other = QvErrorHandler_DetailsAddString(E_INVALIDARG, u"other code");
    same = QvErrorHandler_DetailsAddString(E_FAIL, u"same code");
  }).join();
  EXPECT_EQ(E_FAIL, other);
  EXPECT_EQ(S_OK, same);
  // The reset gives up the ownership, so the next thread that adds a line takes it with a code of
  // its own choice.
  QvErrorHandler_DetailsInit();
  std::thread([&] { other = QvErrorHandler_DetailsAddString(E_INVALIDARG, u"new owner"); }).join();
  EXPECT_EQ(S_OK, other);
  // The main thread is now the outsider, and E_FAIL differs from the owner's E_INVALIDARG.
  EXPECT_EQ(E_FAIL, QvErrorHandler_DetailsAddString(E_FAIL, u"not the owner now"));
}

TEST_F(ErrorHandler, LinesFromTwoThreadsStayWhole) {
  ASSERT_EQ(S_OK, QvErrorHandler_DetailsAddString(E_FAIL, u"start"));
  auto add = [](const WCHAR* line) {
    // Both threads use the code of "start", as other threads must. The answers are not looked at
    // here; a refused line would show in the count below.
    for (int i = 0; i < 400; ++i) QvErrorHandler_DetailsAddString(E_FAIL, line);
  };
  std::thread a(add, u"aaaaaa"), b(add, u"bbbbbb");
  a.join();
  b.join();
  DWORD lines = 0;
  const std::string details = narrow(QvErrorHandler_DetailsInfo(nullptr, &lines, nullptr));
  EXPECT_EQ(801u, lines);
  ASSERT_EQ(7u + 800u * 8u, details.size());
  // Starts behind "start" and steps by one line length; a line mixed from both threads would match
  // neither text.
  for (size_t at = 7; at < details.size(); at += 8) {
    const std::string line = details.substr(at, 8);
    EXPECT_TRUE(line == "aaaaaa\r\n" || line == "bbbbbb\r\n") << at << ": " << line;
  }
}

TEST(ErrorTranslation, Win32Codes) {
  // Several codes share one result: 2, 3, 126 and 127 all give 0x8004E00A, and 14 and 84 both mean
  // out of memory. Codes without a translation, such as 7 and 5000, give E_FAIL, while 0 remains
  // success.
  const struct {
    DWORD code;
    DWORD hr;
  } cases[] = {
      {0, 0},
      {1, 0x80070057},
      {2, 0x8004E00A},
      {3, 0x8004E00A},
      {126, 0x8004E00A},
      {127, 0x8004E00A},
      {4, 0x8004E026},
      {5, 0x80070005},
      {6, 0x80070006},
      {14, 0x8007000E},
      {84, 0x8007000E},
      {15, 0x800404B0},
      {32, 0x8004E05A},
      {39, 0x8004E002},
      {112, 0x8004E002},
      {80, 0x8004E032},
      {110, 0x8004E007},
      {120, 0x80004001},
      {123, 0x8004E00D},
      {170, 0x8004E005},
      {183, 0x8004E170},
      {5000, 0x80004005},
      {7, 0x80004005},
  };
  for (const auto& c : cases) EXPECT_EQ(c.hr, DWORD(QvErrorHandler_TranslateWin32Error(c.code))) << c.code;
}

TEST(ErrorTranslation, CommonDialogCodes) {
  // Most codes fall into two groups, invalid argument (0x80070057) and out of memory (0x8007000E).
  // 6 and 0x3002 have results of their own, and the unknown 12 and 0x1234 give E_FAIL.
  const struct {
    DWORD code;
    DWORD hr;
  } cases[] = {
      {0, 0},
      {1, 0x80070057},
      {3, 0x80070057},
      {4, 0x80070057},
      {11, 0x80070057},
      {0x3003, 0x80070057},
      {0x4001, 0x80070057},
      {0xFFFF, 0x80070057},
      {2, 0x8007000E},
      {5, 0x8007000E},
      {7, 0x8007000E},
      {8, 0x8007000E},
      {9, 0x8007000E},
      {10, 0x8007000E},
      {0x3001, 0x8007000E},
      {6, 0x8004E00E},
      {0x3002, 0x8004E00D},
      {12, 0x80004005},
      {0x1234, 0x80004005},
  };
  for (const auto& c : cases) EXPECT_EQ(c.hr, DWORD(QvErrorHandler_TranslateCommDlgError(c.code))) << c.code;
}

TEST(ErrorHandlerText, AppendInPlace) {
  // The call takes no buffer size, so the caller has to leave room for the added text: 32
  // characters are plenty for six and the terminator.
  WCHAR text[32] = u"abc";
  EXPECT_EQ(text, QvErrorHandler_AppendText(text, u"def"));
  EXPECT_EQ("abcdef", narrow(text));
  EXPECT_EQ(nullptr, QvErrorHandler_AppendText(nullptr, u"x"));
}

// Two pages, the second unreadable.
struct GuardedPages {
  // Declared before base because members are initialized in this order and the mapping's size is
  // computed from page.
  long page = sysconf(_SC_PAGESIZE);
  BYTE* base = static_cast<BYTE*>(mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  GuardedPages() { mprotect(base + page, page, PROT_NONE); }
  ~GuardedPages() { munmap(base, 2 * page); }
  // The first unreadable byte; edge() - n is the start of the last n readable ones.
  BYTE* edge() const { return base + page; }
};

TEST(ErrorDumps, HexLines) {
  const BYTE bytes[] = {0x41, 0x42, 0x01};
  char buffer[200];
  // A line is 19 characters of address, 8 columns of 3 for the bytes, the text and CRLF. Three
  // bytes give 19 + 24 + 3 + 2 = 48, with the five unused columns left blank.
  const std::string line = " " + hex16(bytes) + ": 41 42 01 " + std::string(15, ' ') + "AB.\r\n";
  ASSERT_EQ(48u, line.size());
  EXPECT_EQ(48u, QvErrorHandler_DumpHex(buffer, 200, bytes, 3));
  EXPECT_EQ(line, buffer);
  EXPECT_EQ(48u, QvErrorHandler_DumpHex(buffer, 50, bytes, 3));  // 50 bytes of room: written
  // 49 bytes would just hold the line and its terminator, but the dump asks for one more. The
  // buffer is still made an empty string.
  EXPECT_EQ(0u, QvErrorHandler_DumpHex(buffer, 49, bytes, 3));
  EXPECT_EQ("", std::string(buffer));
  EXPECT_EQ(45u, QvErrorHandler_DumpHex(buffer, 200, bytes, 0));  // one line of blanks
  EXPECT_EQ(" " + hex16(bytes) + ": " + std::string(24, ' ') + "\r\n", buffer);

  BYTE twenty[20];
  for (int i = 0; i < 20; ++i) twenty[i] = BYTE(0x30 + i);
  std::vector<char> big(400);
  // Twenty bytes make lines of 8, 8 and 4 bytes. The full lines have 53 characters, so the third
  // starts at offset 106.
  EXPECT_EQ(53u + 53u + 49u, QvErrorHandler_DumpHex(big.data(), 400, twenty, 20));
  EXPECT_EQ(" " + hex16(twenty + 16) + ": 40 41 42 43 " + std::string(12, ' ') + "@ABC\r\n",
            std::string(big.data() + 106));
  // Lines are written whole or not at all, so the answer is the length of the first one.
  EXPECT_EQ(53u, QvErrorHandler_DumpHex(big.data(), 106, twenty, 20));  // the second line lacks room

  GuardedPages pages;
  std::memcpy(pages.edge() - 2, "hi", 2);
  // Two bytes can be read and six lie in the protected page. The dump marks those with dots and
  // keeps the line's full length of 53 instead of faulting.
  EXPECT_EQ(53u, QvErrorHandler_DumpHex(buffer, 200, pages.edge() - 2, 8));
  EXPECT_EQ(" " + hex16(pages.edge() - 2) + ": 68 69 .. .. .. .. .. .. hi......\r\n", buffer);
}

TEST(ErrorDumps, WordLines) {
  char buffer[200] = {};
  EXPECT_EQ(0u, QvErrorHandler_DumpHexDWords(buffer, 200, buffer, 0));
  // A negative count is treated like zero and writes nothing.
  EXPECT_EQ(0u, QvErrorHandler_DumpHexDWords(buffer, 200, buffer, -3));
  BYTE raw[24];
  for (int i = 0; i < 24; ++i) raw[i] = BYTE(i);
  const BYTE* odd = raw + 1;  // unaligned
  // Four words make a line of 19 + 4 x 9 + 2 = 57 characters, and the fifth word one of 30. Bytes
  // 1 to 4 appear as 04030201 because the words are read little-endian, here from an odd address.
  EXPECT_EQ(57u + 30u, QvErrorHandler_DumpHexDWords(buffer, 200, odd, 5));
  EXPECT_EQ(" " + hex16(odd) + ": 04030201 08070605 0C0B0A09 100F0E0D \r\n " + hex16(odd + 16) + ": 14131211 \r\n",
            buffer);
  GuardedPages pages;
  // The page is fresh from mmap and so holds zeros; the second word starts at the protected page
  // and becomes dots.
  EXPECT_EQ(39u, QvErrorHandler_DumpHexDWords(buffer, 200, pages.edge() - 4, 2));
  EXPECT_EQ(" " + hex16(pages.edge() - 4) + ": 00000000 ........ \r\n", buffer);
}

// Only its address matters: it is a place known to lie inside the test program's own module.
void probeFunction() {}

TEST(ErrorDumps, StackValues) {
  Dl_info self;
  ASSERT_NE(0, dladdr(reinterpret_cast<void*>(&probeFunction), &self));
  const ULONG_PTR inModule = reinterpret_cast<ULONG_PTR>(&probeFunction);
  const ULONG_PTR base = reinterpret_cast<ULONG_PTR>(self.dli_fbase);
  const ULONG_PTR values[2] = {inModule, 0x10};  // the second lies in no mapping
  char buffer[400];
  DWORD flags = 9, counted = 9;
  const UINT n = QvErrorHandler_DumpStackValues(buffer, 400, values, 2, &flags, &counted);
  char offset[32];
  snprintf(offset, sizeof offset, "%llX", (unsigned long long)(inModule - base));
  char low[16];
  snprintf(low, sizeof low, "%08X", unsigned(inModule & 0xFFFFFFFFu));
  // A value inside a module is followed by the module's base, the offset and the name; any other
  // value stands alone. Just the low 32 bits of a value are printed, but the base is in full.
  const std::string expected = " " + hex16(&values[0]) + ": " + low + "  " + hex16(self.dli_fbase) + " + " + offset +
                               " (test_kernel)\r\n " + hex16(&values[1]) + ": 00000010 \r\n";
  EXPECT_EQ(expected, buffer);
  EXPECT_EQ(expected.size(), n);
  // The flag and the count depend on where the loader put the program: a base up to 0x10000000
  // gives flag 2 and is counted, a higher one gives flag 4 and is not.
  EXPECT_EQ(base <= 0x10000000u ? 2u : 4u, flags);
  EXPECT_EQ(base <= 0x10000000u ? 1u : 0u, counted);

  GuardedPages pages;
  const ULONG_PTR* unreadable = reinterpret_cast<const ULONG_PTR*>(pages.edge());
  EXPECT_EQ(30u, QvErrorHandler_DumpStackValues(buffer, 400, unreadable, 1, &flags, nullptr));
  EXPECT_EQ(" " + hex16(unreadable) + ": ........ \r\n", buffer);
  // Flag 1 reports a stack slot that could not be read.
  EXPECT_EQ(1u, flags);
  EXPECT_EQ(0u, QvErrorHandler_DumpStackValues(buffer, 55, values, 2, &flags, &counted));  // 56 bytes of room
}

TEST(ErrorDumps, ExceptionRecord) {
  Dl_info self;
  ASSERT_NE(0, dladdr(reinterpret_cast<void*>(&probeFunction), &self));
  EXCEPTION_RECORD record = {};
  record.ExceptionCode = 0xC0000005;
  record.ExceptionAddress = reinterpret_cast<void*>(&probeFunction);
  record.NumberParameters = 2;
  // For an access violation the first value tells the kind of access, 1 for a write and 0 for a
  // read, and the second is the address touched.
  record.ExceptionInformation[0] = 1;
  record.ExceptionInformation[1] = 0x1234;
  // There is no thread context, so nothing follows "Stack=" in the expected text.
  EXCEPTION_POINTERS pointers = {&record, nullptr};
  char buffer[512];
  // Flags of 0 ask for the exception, module and thread lines together; below, 0x1 picks the
  // exception line alone and 0x20 the thread line alone.
  const UINT n = QvErrorHandler_DumpExceptionRecord(buffer, 512, "worker", &pointers, 0);
  char thread[16];
  snprintf(thread, sizeof thread, "%X", GetCurrentThreadId());
  const std::string first = "Exception 0xC0000005 (access violation) WRITE:0x0000000000001234 IP:0x" +
                            hex16(record.ExceptionAddress) + "\r\n";
  const std::string expected =
      first + "In Module 'test_kernel' at Address 0x" + hex16(self.dli_fbase) + " + 0x" +
      hex16(reinterpret_cast<void*>(static_cast<BYTE*>(record.ExceptionAddress) - static_cast<BYTE*>(self.dli_fbase))) +
      "\r\nThread: worker ID=0x" + thread + " Stack=\r\n";
  EXPECT_EQ(expected, buffer);
  EXPECT_EQ(expected.size(), n);

  record.ExceptionCode = 0x12345678;
  // The access text depends on the two parameters and not on the code, so it appears for the
  // unknown type as well.
  record.ExceptionInformation[0] = 0;
  QvErrorHandler_DumpExceptionRecord(buffer, 512, nullptr, &pointers, 0x1);
  EXPECT_EQ(
      "Exception 0x12345678 (Unknown Type) READ:0x0000000000001234 IP:0x" + hex16(record.ExceptionAddress) + "\r\n",
      buffer);
  record.NumberParameters = 1;  // the access text needs exactly two
  record.ExceptionCode = 0xC0000094;
  QvErrorHandler_DumpExceptionRecord(buffer, 512, nullptr, &pointers, 0x1);
  EXPECT_EQ("Exception 0xC0000094 (integer divide by zero) IP:0x" + hex16(record.ExceptionAddress) + "\r\n", buffer);
  QvErrorHandler_DumpExceptionRecord(buffer, 512, nullptr, &pointers, 0x20);
  // A null thread name is written as nothing, which leaves two spaces before ID.
  EXPECT_EQ(std::string("Thread:  ID=0x") + thread + " Stack=\r\n", buffer);
  // After the first line the dump stops with less than 50 bytes left.
  const UINT firstOnly = UINT(("Exception 0xC0000094 (integer divide by zero) IP:0x" + hex16(nullptr) + "\r\n").size());
  EXPECT_EQ(firstOnly, QvErrorHandler_DumpExceptionRecord(buffer, firstOnly + 49, "t", &pointers, 0));
  EXPECT_EQ(0u, QvErrorHandler_DumpExceptionRecord(buffer, 512, "t", nullptr, 0));
  EXPECT_EQ(0u, QvErrorHandler_DumpExceptionRecord(nullptr, 512, "t", &pointers, 0));
}

// Registered tables stay registered: these run last and keep their codes to themselves.
struct RegisteredTables : LangTest {};

TEST_F(RegisteredTables, RegisteredRowsComeFirstAndAreNeverFormats) {
  // Static storage keeps the rows alive as long as their registration, which lasts beyond this
  // test.
  static const _qverror_table rows[] = {
      {0x80004005, u"\n\nOur own reason, %s and %d stand as written."},
      {0x8004E0F1, u"\n\nA code of our own."},
  };
  ASSERT_EQ(S_OK, QvErrorHandler_AddErrorTable(rows, 2));
  EXPECT_EQ("An error occurred during the current operation.\n\nOur own reason, %s and %d stand as written.",
            narrow(QvErrorHandler_GetErrorMessage(context(0), E_FAIL, nullptr)));
  EXPECT_EQ("\n\nA code of our own.", narrow(QvErrorHandler_GetHresultString(HRESULT(0x8004E0F1L))));

  HQVLANG lang = open(0x409);
  // This form of table names a string resource instead of a text; string 100 of the given language
  // handle reads "Plain".
  static const _qverror_table_rcid byId[] = {{0x8004E0F2, 100}};
  ASSERT_EQ(S_OK, QvErrorHandler_AddErrorTable(lang, byId, 1));
  EXPECT_EQ("Plain", narrow(QvErrorHandler_GetHresultString(HRESULT(0x8004E0F2L))));

  static const _qverror_table spare[] = {{0x8004E0F3, u"spare"}};
  // Starts at 2 for the two tables registered above; the loop then fills the remaining places up
  // to 32.
  int added = 2;
  while (QvErrorHandler_AddErrorTable(spare, 1) == S_OK) ++added;
  EXPECT_EQ(32, added);
  static const _qverror_table late[] = {{0x8004E0F4, u"too late"}};
  // S_FALSE still passes SUCCEEDED, so a caller has to compare with S_OK to learn whether the
  // table was taken.
  EXPECT_EQ(S_FALSE, QvErrorHandler_AddErrorTable(late, 1));
  EXPECT_EQ(nullptr, QvErrorHandler_GetHresultString(HRESULT(0x8004E0F4L)));
}

}  // namespace

namespace {

// Tables registered from several threads at once: each place is taken by one table,
// none is written twice or past the last, every registered code finds its own text,
// and twice as many tables as there are places leave none free.
TEST_F(RegisteredTables, RegistrationsFromSeveralThreadsTakeEachPlaceOnce) {
  const int kThreads = 8, kEach = 8;  // twice as many tables as there are places
  static _qverror_table rows[kThreads * kEach][1];
  static WCHAR texts[kThreads * kEach][16];
  for (int i = 0; i < kThreads * kEach; ++i) {
    QvCchPrintF(texts[i], 16, nullptr, u"table %d", i);
    // The codes 0x8004EA00 to 0x8004EA3F are used by no other table here, so a text found for one
    // can only come from its own row. The rows are complete before a thread starts.
    rows[i][0] = _qverror_table{DWORD(0x8004EA00 + i), texts[i]};
  }
  // A starting gate: each thread counts itself in and spins until the last has arrived, so that
  // the registrations overlap.
  std::atomic<int> waiting{kThreads};
  // Starts as E_FAIL, which the check below rejects, so a place left unwritten would be noticed.
  std::vector<HRESULT> answers(kThreads * kEach, E_FAIL);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      --waiting;
      while (waiting.load() > 0) {
      }
      for (int k = 0; k < kEach; ++k) {
        // Gives each thread a range of its own, for example thread 2 and k = 3 use entry 19, so
        // the answers need no lock.
        const int i = t * kEach + k;
        answers[i] = QvErrorHandler_AddErrorTable(rows[i], 1);
        QvErrorHandler_GetHresultString(HRESULT(0x8004EA00 + i));  // readers run beside the writers
      }
    });
  // The answers may be read only after the threads have ended.
  for (std::thread& t : threads) t.join();
  int registered = 0;
  for (int i = 0; i < kThreads * kEach; ++i) {
    ASSERT_TRUE(answers[i] == S_OK || answers[i] == S_FALSE) << i;
    const WCHAR* text = QvErrorHandler_GetHresultString(HRESULT(0x8004EA00 + i));
    if (answers[i] == S_OK) {
      ++registered;
      EXPECT_EQ("table " + std::to_string(i), narrow(text));
    } else {
      // A refused table must leave no trace: its code stays unknown.
      EXPECT_EQ(nullptr, text) << i;
    }
  }
  // An upper bound and not an exact count, because the test before this one may already have
  // filled the places in the same process.
  EXPECT_LE(registered, 32);
  static const _qverror_table late[] = {{0x8004E9FF, u"too late"}};
  // After 64 attempts the 32 places are taken, whichever tables got them.
  EXPECT_EQ(S_FALSE, QvErrorHandler_AddErrorTable(late, 1));
}

}  // namespace
