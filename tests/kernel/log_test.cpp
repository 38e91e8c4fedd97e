// CLog: the layout of its lines, the levels it writes, its answers to bad calls and
// closed logs, the move to ".previous", share modes and writers on several threads.
#include "kernel/log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "kernel/error_codes.h"
#include "platform/codepage.h"
#include "platform/crt_files.h"
#include "platform/file_io.h"
#include "platform/handle.h"
#include "platform/system_time.h"
#include "tests/platform/mapped_drive.h"

namespace {

bool exists(const std::string& path) { return std::ifstream(path).good(); }

// The tests name files on drive C: while text() reads app.log through the fixture, so the bytes
// are compared without going through CLog.
struct Log : MappedDrive {
  std::string text() const { return readFile("app.log"); }
};

const CLog::LOGFLAGS kAll = (CLog::LOGFLAGS)0xF;

// The cast lets a test pass combined levels and values that are no single level, such as 3 or
// 0x10.
CLog::LOGFLAGS flags(DWORD value) { return (CLog::LOGFLAGS)value; }

}  // namespace

TEST_F(Log, LinesCarryTheTagTheSourceAndTheMessage) {
  const std::u16string twoThousand(2000, u'x');
  const struct {
    DWORD enabled, level;
    const WCHAR* source;
    int line;
    const WCHAR* format;
    int argument;
    std::string expected;
  } cases[] = {
      {1, 1, nullptr, 0, u"hello", 0, "ERR hello\r\n"},
      {0xF, 2, nullptr, 0, u"hello", 0, "WARNhello\r\n"},
      {0xF, 4, nullptr, 0, u"%d items", 3, "INFO3 items\r\n"},
      {0xF, 8, nullptr, 0, u"", 0, "DBG \r\n"},
      {1, 3, nullptr, 0, u"two levels", 0, "????two levels\r\n"},  // no single level
      {1, 2, nullptr, 0, u"not enabled", 0, ""},
      {0x10, 0x10, nullptr, 0, u"level 16", 0, "????level 16\r\n"},
      {0xF, 0, nullptr, 0, u"no level", 0, ""},
      {0x20001, 1, u"C:\\src\\abcdefghij", 7, u"hello", 0, "ERR      abcdefghij(   7): hello\r\n"},
      // The name is the text after the last "\" or ":", written as it stands.
      {0x20004, 4, u"D:dir:100%s.cpp", 1234, u"m", 0, "INFO      100%s.cpp(1234): m\r\n"},
      {0x20004, 4, u"a_source_file_longer_than_15.cpp", 12345, u"m", 0,
       "INFOa_source_file_longer_than_15.cpp(12345): m\r\n"},
      {0x20004, 4, nullptr, -1, u"m", 0, "INFO               (  -1): m\r\n"},
      // Only the message's format is read: "%%" in it is one "%".
      {0xF, 1, nullptr, 0, u"100%% and $$5", 0, "ERR 100% and $5\r\n"},
      // UTF-8 in the file.
      {0xF, 1, nullptr, 0, u"caf\u00E9 \u20AC", 0, "ERR caf\xC3\xA9 \xE2\x82\xAC\r\n"},
      {0xF, 1, nullptr, 0, twoThousand.c_str(), 0, "ERR " + std::string(1023, 'x') + "\r\n"},
  };
  for (const auto& c : cases) {
    // Cut to 40 bytes so that the message of 2000 characters does not flood a failure report.
    SCOPED_TRACE(platform::utf8FromWide(c.format).substr(0, 40));
    // Init appends to an existing file, so the line of the case before would otherwise stand in
    // front of this one.
    std::remove(posix("app.log").c_str());
    CLog log;
    ASSERT_EQ(log.Init(u"C:\\app.log", flags(c.enabled), -1, 0), S_OK);
    // A line that is filtered out is no error: Write answers S_OK and the file stays empty.
    EXPECT_EQ(log.Write(flags(c.level), c.source, c.line, c.format, c.argument), S_OK);
    log.Shutdown();
    EXPECT_EQ(text(), c.expected);
  }
}

TEST_F(Log, TheTimeIsTheLocalTimeWithTheYearInFull) {
  CLog log;
  SYSTEMTIME before, after;
  std::string line;
  // Retried while a second passes during the write.
  for (int tries = 0; tries < 5; ++tries) {
    // 0x30002 is the warning level with 0x20000 for the source and 0x10000 for the time.
    ASSERT_EQ(log.Init(u"C:\\app.log", flags(0x30002), 0, 0), S_OK);
    GetLocalTime(&before);
    ASSERT_EQ(log.Write(CLog::LOG_WARNING, u"C:\\src\\abcdefghij", 7, u"hello"), S_OK);
    GetLocalTime(&after);
    log.Shutdown();
    line = text();
    std::remove(posix("app.log").c_str());
    // Equal seconds on both sides of the write mean that the line carries that same second, so
    // before can serve as the expected time.
    if (before.wSecond == after.wSecond) break;
  }
  char expected[64];
  std::snprintf(expected, sizeof expected, "WARN %04d-%02d-%02d %02d:%02d:%02d ", before.wYear, before.wMonth,
                before.wDay, before.wHour, before.wMinute, before.wSecond);
  EXPECT_EQ(line, std::string(expected) + "     abcdefghij(   7): hello\r\n");
}

TEST_F(Log, BadCallsAndClosedLogs) {
  CLog log;
  EXPECT_EQ(log.Write(CLog::LOG_ERROR, nullptr, 0, u"before Init"), QV_E_NOTINITIALIZED);
  EXPECT_EQ(log.Init(nullptr, kAll, 0, 0), E_INVALIDARG);
  // Flags without a level are refused before a file is opened.
  EXPECT_EQ(log.Init(u"C:\\app.log", flags(0), 0, 0), E_INVALIDARG);
  EXPECT_EQ(log.Init(u"C:\\no such folder\\app.log", kAll, 0, 0), QV_E_OPENFAILED);
  EXPECT_EQ(log.Init(u"C:\\app.log", kAll, 0, 0x55), QV_E_OPENFAILED);  // no share mode
  // The failed calls to Init above leave the log closed, so Write answers as it did before the
  // first Init.
  EXPECT_EQ(log.Write(CLog::LOG_ERROR, nullptr, 0, u"not open"), QV_E_NOTINITIALIZED);
  EXPECT_FALSE(exists(posix("app.log")));

  ASSERT_EQ(log.Init(u"C:\\app.log", kAll, 0, 0), S_OK);
  EXPECT_EQ(std::u16string(log.GetLogFileName()), u"C:\\app.log");
  EXPECT_EQ(log.Write(CLog::LOG_ERROR, nullptr, 0, nullptr), S_OK);  // no format: an empty message
  log.Shutdown();
  EXPECT_EQ(log.Write(CLog::LOG_ERROR, nullptr, 0, u"after Shutdown"), QV_E_NOTINITIALIZED);
  // A second Shutdown on a closed log must do no harm, and the same object can be opened again
  // after it.
  log.Shutdown();
  // Open again: appended.
  ASSERT_EQ(log.Init(u"C:\\app.log", kAll, 0, 0), S_OK);
  EXPECT_EQ(log.Write(CLog::LOG_INFO, nullptr, 0, u"again"), S_OK);
  log.Shutdown();
  EXPECT_EQ(text(), "ERR \r\nINFOagain\r\n");

  // A path is kept to 259 characters.
  const std::u16string longPath = u"C:\\" + std::u16string(300, u'n');
  EXPECT_EQ(log.Init(longPath.c_str(), kAll, 0, 0), QV_E_OPENFAILED);  // a name too long for the file system
  // The path has 3 + 300 = 303 characters and is cut to 259. The name is kept although Init
  // failed.
  EXPECT_EQ(std::u16string(log.GetLogFileName()), longPath.substr(0, 259));
}

TEST_F(Log, ASecondInitClosesTheEarlierFile) {
  const size_t handles = platform::openHandleCount();
  CLog log;
  ASSERT_EQ(log.Init(u"C:\\first.log", kAll, 0, 0), S_OK);
  EXPECT_EQ(log.Write(CLog::LOG_ERROR, nullptr, 0, u"one"), S_OK);
  ASSERT_EQ(log.Init(u"C:\\second.log", kAll, 0, 0), S_OK);
  // One open log holds one handle. Had the second Init left the first file open, the count would
  // be two above the start.
  EXPECT_EQ(platform::openHandleCount(), handles + 1);
  // The first file is no longer held: it can be opened alone.
  HANDLE h = CreateFileW(u"C:\\first.log", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  // Opening with share mode 0 fails while another handle to the file is open, so success shows
  // that the log let go of it.
  EXPECT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  EXPECT_EQ(log.Write(CLog::LOG_ERROR, nullptr, 0, u"two"), S_OK);
  EXPECT_EQ(readFile("first.log"), "ERR one\r\n");
  EXPECT_EQ(readFile("second.log"), "ERR two\r\n");
  log.Shutdown();
  EXPECT_EQ(platform::openHandleCount(), handles);
}

TEST_F(Log, TheShareModeDecidesWhoElseMayOpenTheFile) {
  const struct {
    int shareMode;
    bool othersRead, othersWrite;
  } cases[] = {
      {0, false, false},
      {_SH_DENYRW, false, false},
      {_SH_DENYWR, true, false},
      {_SH_DENYNO, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shareMode);
    CLog log;
    ASSERT_EQ(log.Init(u"C:\\app.log", kAll, 0, c.shareMode), S_OK);
    // Both openers share everything themselves, so they do not block each other or clash with the
    // log's own write access; a refusal comes from the log's share mode.
    const DWORD all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE reader = CreateFileW(u"C:\\app.log", GENERIC_READ, all, nullptr, OPEN_EXISTING, 0, nullptr);
    HANDLE writer = CreateFileW(u"C:\\app.log", GENERIC_WRITE, all, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(reader != INVALID_HANDLE_VALUE, c.othersRead);
    EXPECT_EQ(writer != INVALID_HANDLE_VALUE, c.othersWrite);
    if (reader != INVALID_HANDLE_VALUE) CloseHandle(reader);
    if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
  }
}

TEST_F(Log, AFullFileMovesToPreviousAndStartsAgain) {
  // What the file holds before Init counts towards the limit: 950 old bytes leave 50 of the 1000.
  writeFile("app.log", std::string(950, 'o'));
  writeFile("app.log.previous", "an older previous file");
  CLog log;
  ASSERT_EQ(log.Init(u"C:\\app.log", kAll, 1000, 0), S_OK);
  const std::string line49 = "INFO" + std::string(43, 'a') + "\r\n";  // 49 bytes
  const std::u16string message(43, u'a');
  ASSERT_EQ(log.Write(CLog::LOG_INFO, nullptr, 0, message.c_str()), S_OK);  // 950 before: 999 after
  ASSERT_EQ(log.Write(CLog::LOG_INFO, nullptr, 0, message.c_str()), S_OK);  // 999 before: no move yet
  EXPECT_EQ(text(), std::string(950, 'o') + line49 + line49);
  EXPECT_EQ(readFile("app.log.previous"), "an older previous file");
  // The size is compared with the limit before a line is written, so a file may end above it: 999
  // is still below 1000 and grows to 1048, and this write then moves it, replacing the older
  // previous file.
  ASSERT_EQ(log.Write(CLog::LOG_ERROR, nullptr, 0, u"fresh"), S_OK);  // 1048 before: moved
  EXPECT_EQ(readFile("app.log.previous"), std::string(950, 'o') + line49 + line49);
  EXPECT_EQ(text(), "ERR fresh\r\n");

  // Exactly at the limit, the next line moves the file.
  log.Shutdown();
  // Starts from an empty file: two lines of 4 + 44 + 2 = 50 bytes make exactly 100. The first is
  // written at size 0 and the second at 50, both below the limit.
  std::remove(posix("app.log").c_str());
  ASSERT_EQ(log.Init(u"C:\\app.log", kAll, 100, 0), S_OK);
  const std::u16string fifty(44, u'b');  // lines of 50 bytes
  ASSERT_EQ(log.Write(CLog::LOG_INFO, nullptr, 0, fifty.c_str()), S_OK);
  ASSERT_EQ(log.Write(CLog::LOG_INFO, nullptr, 0, fifty.c_str()), S_OK);
  EXPECT_EQ(text().size(), 100u);
  ASSERT_EQ(log.Write(CLog::LOG_INFO, nullptr, 0, u"next"), S_OK);
  EXPECT_EQ(readFile("app.log.previous").size(), 100u);
  EXPECT_EQ(text(), "INFOnext\r\n");

  // A limit of 0 or below never moves the file.
  for (int limit : {0, -1}) {
    log.Shutdown();
    std::remove(posix("app.log.previous").c_str());
    ASSERT_EQ(log.Init(u"C:\\app.log", kAll, limit, 0), S_OK);
    // 30 lines of 50 bytes make 1500, more than either limit used above.
    for (int i = 0; i < 30; ++i) ASSERT_EQ(log.Write(CLog::LOG_INFO, nullptr, 0, fifty.c_str()), S_OK);
    EXPECT_FALSE(exists(posix("app.log.previous")));
  }
}

TEST_F(Log, APathWithoutRoomForPreviousIsNeverMoved) {
  // "C:\" + folder + "\" + name: 250 characters leave room for ".previous" within 259,
  // 251 do not (a cut previous path could name the log itself).
  const std::string folder(200, 'd');
  makeFolder(folder);
  for (size_t length : {250u, 251u}) {
    SCOPED_TRACE(length);
    // Takes off "C:\" (3), the folder (200) and one "\": 250 gives a name of 46 characters, 251
    // one of 47. With the 9 of ".previous" the paths come to 259 and 260.
    const std::string name(length - 3 - folder.size() - 1, 'f');
    const std::u16string path =
        u"C:\\" + platform::wideFromUtf8(folder.c_str()) + u"\\" + platform::wideFromUtf8(name.c_str());
    ASSERT_EQ(path.size(), length);
    CLog log;
    ASSERT_EQ(log.Init(path.c_str(), kAll, 20, 0), S_OK);
    // A line has 4 + 16 + 2 = 22 bytes, above the limit of 20, so the second and third writes each
    // move the file. The third replaces the previous file, which leaves one line in each; without
    // moves all three stay together.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(log.Write(CLog::LOG_INFO, nullptr, 0, u"0123456789012345"), S_OK);
    log.Shutdown();
    const std::string file = folder + "/" + name;
    const std::string line = "INFO0123456789012345\r\n";
    if (length == 250) {
      EXPECT_EQ(readFile(file), line);
      EXPECT_EQ(readFile(file + ".previous"), line);
    } else {
      EXPECT_EQ(readFile(file), line + line + line);
    }
  }
}

TEST_F(Log, AFileThatCannotBeOpenedAgainClosesTheLog) {
  CLog log;
  ASSERT_EQ(log.Init(u"C:\\app.log", kAll, 10, 0), S_OK);
  ASSERT_EQ(log.Write(CLog::LOG_INFO, nullptr, 0, u"a line of 20 b"), S_OK);
  // The drive goes away (a removed volume): the file cannot be moved or opened again.
  const std::string drive = root;
  mapDrive('C', root + "/gone");
  // The file holds 20 bytes against a limit of 10, so this write has to move it first. Opening it
  // again fails, the line is dropped and the log is closed.
  EXPECT_EQ(log.Write(CLog::LOG_INFO, nullptr, 0, u"lost"), QV_E_OPENFAILED);
  mapDrive('C', drive);
  // The drive is back, but the log does not open itself again; that takes a new Init.
  EXPECT_EQ(log.Write(CLog::LOG_INFO, nullptr, 0, u"closed"), QV_E_NOTINITIALIZED);
  EXPECT_EQ(text(), "INFOa line of 20 b\r\n");
  // Limit 0 keeps the 20 bytes in place; with 10 again, the next line would move them away.
  ASSERT_EQ(log.Init(u"C:\\app.log", kAll, 0, 0), S_OK);
  EXPECT_EQ(log.Write(CLog::LOG_INFO, nullptr, 0, u"back"), S_OK);
  log.Shutdown();
  EXPECT_EQ(text(), "INFOa line of 20 b\r\nINFOback\r\n");
}

TEST_F(Log, LinesOfSeveralThreadsStayWhole) {
  CLog log;
  ASSERT_EQ(log.Init(u"C:\\app.log", flags(0x2000F), 0, 0), S_OK);
  const int threads = 8, lines = 400;
  std::vector<std::thread> writers;
  for (int t = 0; t < threads; ++t)
    writers.emplace_back([&log, t] {
      // Each thread has its own letter and length, from 40 for thread 0 to 131 for thread 7, so
      // text mixed from two lines cannot match the expected one.
      const std::u16string filler(40 + t * 13, (char16_t)(u'a' + t));
      for (int i = 0; i < lines; ++i)
        log.Write(CLog::LOG_DEBUG, u"C:\\src\\writer.cpp", t, u"%d %d %s", t, i, filler.c_str());
    });
  // The writers use log by reference, so they must end before it is shut down.
  for (std::thread& w : writers) w.join();
  log.Shutdown();
  std::istringstream in(text());
  std::string line;
  std::vector<int> next(threads, 0);
  int count = 0;
  while (std::getline(in, line)) {
    ++count;
    int t = -1, i = -1;
    char name[32] = {};
    // The thread number stands in the line twice, as source line and as first argument. Both are
    // read into t and the second stays; the comparison of the whole line below checks the first.
    ASSERT_EQ(std::sscanf(line.c_str(), "DBG %31[^(](%d): %d %d", name, &t, &t, &i), 4) << line;
    // Must hold before t is used as an index into next.
    ASSERT_TRUE(t >= 0 && t < threads) << line;
    // getline takes off the "\n" only, so the expected line still ends in "\r". The three spaces
    // pad a one-digit thread number to 4.
    const std::string expected = "DBG      writer.cpp(   " + std::to_string(t) + "): " + std::to_string(t) + " " +
                                 std::to_string(i) + " " + std::string(40 + t * 13, (char)('a' + t)) + "\r";
    EXPECT_EQ(line, expected);
    EXPECT_EQ(i, next[t]++);  // each thread's lines in its order
  }
  // With the order check above, 8 * 400 = 3200 lines mean that none was lost or written twice.
  EXPECT_EQ(count, threads * lines);
}
