// The kernel as a host uses it, end to end: start-up, an error shown without a user
// interface and logged, a metric written and read back, shut-down.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "kernel/error_handler.h"
#include "kernel/kernel_startup.h"
#include "kernel/locale_record.h"
#include "kernel/log.h"
#include "kernel/message_box.h"
#include "kernel/metrics.h"
#include "kernel/printf.h"
#include "platform/dialog.h"
#include "platform/library.h"
#include "platform/registry.h"
#include "tests/platform/mapped_drive.h"

namespace {

CLog* g_hostLog = nullptr;

// The host's logger for boxes that cannot be shown: each text one error line. The text
// is an argument, never the line's format.
void logBox(const WCHAR* text) { g_hostLog->Write(CLog::LOG_ERROR, nullptr, 0, u"%s", text); }

std::string narrow(const WCHAR* text) {
  std::string out;
  for (; *text; ++text) out += char(*text);  // the test's texts are ASCII
  return out;
}

struct HostSession : MappedDrive {
  void SetUp() override {
    MappedDrive::SetUp();
    std::filesystem::create_directories(posix("registry"));
    setenv("QV_REGISTRY_DIR", posix("registry").c_str(), 1);
    platform::resetRegistry();
  }
  void TearDown() override {
    platform::resetRegistry();
    unsetenv("QV_REGISTRY_DIR");
    MappedDrive::TearDown();
  }
};

}  // namespace

TEST_F(HostSession, StartsUpShowsAnErrorWithoutUIAndLogsItKeepsAMetricAndShutsDown) {
  ASSERT_TRUE(QvKernel_EarlyInitialize(GetModuleHandleW(nullptr), 0));
  ASSERT_TRUE(QvPrintF_AddToken(u"AppName", u"Vantrel Host"));
  QvMsgBoxSetAppData(nullptr, nullptr, u"Vantrel Host");

  CLog log;
  ASSERT_EQ(log.Init(u"C:\\host.log", CLog::LOGFLAGS(0xF), 0, 0), S_OK);
  g_hostLog = &log;
  QvMsgBoxSetNoUIHook(logBox);

  // The host's own error, its text (after the two line breaks of every message) with the
  // application's name and the time code's separator as tokens; a "%s" in it is text.
  const HRESULT kTapeError = HRESULT(0x8004E7A1L);
  static const _qverror_table rows[] = {
      {DWORD(kTapeError), u"\n\n$(AppName) lost the tape at 01$(SMPTE.Whole)00 (%s)."}};
  ASSERT_EQ(QvErrorHandler_AddErrorTable(rows, 1), S_OK);
  // No user interface: the box answers its default button and its text goes to the log.
  EXPECT_EQ(QvErrorHandler_MsgBox(nullptr, MB_OK, nullptr, kTapeError, nullptr, FALSE), IDOK);
  log.Shutdown();
  g_hostLog = nullptr;
  const std::string expected = "An error occurred during the current operation.\n\nVantrel Host lost the tape at 01" +
                               narrow(g_qvInternationals.smpteWholeSeparator) + "00 (%s).";
  std::string logged = readFile("host.log");
  logged.erase(std::remove(logged.begin(), logged.end(), '\r'), logged.end());  // the log's line ends
  EXPECT_EQ(logged.rfind("ERR", 0), 0u) << logged;
  EXPECT_NE(logged.find(expected), std::string::npos) << logged;
  EXPECT_EQ(logged.find("$("), std::string::npos) << logged;

  // A metric written by one handle is read by the next.
  HQVMETRIC metrics = nullptr;
  ASSERT_EQ(QvMetric_Open(&metrics, u"Vantrel Host", 0x02050000, nullptr), S_OK);
  ASSERT_EQ(QvSetMetric(metrics, 7, 1234), S_OK);
  QvMetric_Close(metrics);
  platform::resetRegistry();  // read back as a new process would
  ASSERT_EQ(QvMetric_Open(&metrics, u"Vantrel Host", 0x02050000, nullptr), S_OK);
  EXPECT_EQ(QvGetMetric(metrics, 7), 1234u);
  QvMetric_Close(metrics);

  QvMsgBoxSetNoUIHook(nullptr);
  EXPECT_TRUE(QvKernel_LateTerminate());
  EXPECT_FALSE(QvPrintF_AddToken(u"AppName", u"Vantrel Host"));  // the token list is gone
}
