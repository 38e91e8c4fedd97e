// A second process for the metrics tests: writes or reads the metrics of an application
// through the library's metrics functions and exits with 0 when every call succeeded.
//   metrics_probe set <application> <id> <number> <text>   a number, a text and 3 bytes
//   metrics_probe get <application> <id>                    prints "<number> <text> <bytes in hex>"
// Version 2.5 (0x02050000) and the company Quonmark, as the tests use them.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kernel/metrics.h"

namespace {
std::u16string wide(const char* s) { return std::u16string(s, s + std::strlen(s)); }
}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 100;
  const std::string command = argv[1];
  const std::u16string application = wide(argv[2]);
  const int id = std::atoi(argv[3]);
  HQVMETRIC metrics = nullptr;
  if (QvMetric_Open(&metrics, application.c_str(), 0x02050000, nullptr) != S_OK) return 1;
  int status = 0;
  if (command == "set" && argc >= 6) {
    const BYTE bytes[3] = {BYTE(id), 0xA5, 0x00};
    if (QvSetMetric(metrics, id, DWORD(std::strtoul(argv[4], nullptr, 10))) != S_OK ||
        QvSetMetricString(metrics, id, wide(argv[5]).c_str()) != S_OK ||
        QvSetMetricBinary(metrics, id, bytes, sizeof bytes) != S_OK)
      status = 2;
  } else if (command == "get") {
    WCHAR text[64];
    const UINT length = QvGetMetricStringEx(metrics, id, text, 64, u"(none)", FALSE);
    BYTE bytes[8];
    const DWORD count = QvGetMetricBinary(metrics, id, bytes, sizeof bytes);
    std::printf("%u ", unsigned(QvGetMetric(metrics, id)));
    for (UINT i = 0; i < length; ++i) std::printf("%c", text[i] < 0x80 ? char(text[i]) : '?');
    std::printf(" ");
    for (DWORD i = 0; i < count; ++i) std::printf("%02x", bytes[i]);
    std::printf("\n");
  } else {
    status = 100;
  }
  QvMetric_Close(metrics);
  return status;
}
