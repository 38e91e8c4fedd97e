/*
 * Answers queries about the processor from sysconf and fixed values, and queries about the version
 * from process-wide state that tests can replace. The version and the architecture are atomics,
 * while the service-pack text is a string guarded by g_servicePackLock. They are set and read
 * separately, so a query running beside a change may pair a new version with the old text.
 * GetNativeSystemInfo builds on GetSystemInfo and replaces the architecture field alone.
 */
#include "platform/system_info.h"

#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/hresult.h"
#include "platform/last_error.h"

namespace {
struct ReportedVersion {
  DWORD platformId, major, minor;
  WORD servicePackMajor;
};

// The reported version packed into one word (16 bits a field), so that a test may change
// it while other threads read it.
constexpr uint64_t pack(DWORD platformId, DWORD major, DWORD minor, WORD servicePackMajor) {
  // The masks keep an oversized field from spilling into its neighbour. Platform 2, version 6.2,
  // service pack 0 packs to 0x0002000600020000.
  return (uint64_t)(platformId & 0xFFFF) << 48 | (uint64_t)(major & 0xFFFF) << 32 | (uint64_t)(minor & 0xFFFF) << 16 |
         servicePackMajor;
}
constexpr uint64_t kDefaultVersion = pack(VER_PLATFORM_WIN32_NT, 6, 2, 0);
std::atomic<uint64_t> g_version{kDefaultVersion};

// The service-pack text and the native architecture tests have asked for.
const int kMachineArchitecture = -1;
// Starts at -1, which no WORD equals once widened to int, so a test can ask even for 0xFFFF.
std::atomic<int> g_architecture{kMachineArchitecture};
std::mutex g_servicePackLock;
// Callers hold g_servicePackLock for as long as they use the reference.
std::u16string& servicePackText() {
  static std::u16string* text = new std::u16string;  // never destroyed: read during exit too
  return *text;
}

// Loads the word once, so the four fields come from the same store.
ReportedVersion reported() {
  uint64_t v = g_version.load();
  return {(DWORD)(v >> 48), (DWORD)(v >> 32 & 0xFFFF), (DWORD)(v >> 16 & 0xFFFF), (WORD)(v & 0xFFFF)};
}
}  // namespace

namespace platform {
void setReportedVersion(DWORD platformId, DWORD major, DWORD minor, WORD servicePackMajor) {
  g_version.store(pack(platformId, major, minor, servicePackMajor));
}
void setReportedServicePack(const WCHAR* text) {
  std::lock_guard<std::mutex> hold(g_servicePackLock);
  servicePackText() = text ? text : u"";
}
void setReportedNativeArchitecture(WORD architecture) { g_architecture.store(architecture); }
void resetReportedVersion() {
  g_version.store(kDefaultVersion);
  g_architecture.store(kMachineArchitecture);
  setReportedServicePack(nullptr);
}
}  // namespace platform

void GetSystemInfo(LPSYSTEM_INFO info) {
  if (!info) return;
  std::memset(info, 0, sizeof(*info));
  // sysconf answers -1 on failure, which counts as one processor.
  long count = sysconf(_SC_NPROCESSORS_ONLN);
  if (count < 1) count = 1;
  long page = sysconf(_SC_PAGESIZE);
#if defined(__x86_64__)
  info->u.s.wProcessorArchitecture = PROCESSOR_ARCHITECTURE_AMD64;
  info->dwProcessorType = PROCESSOR_AMD_X8664;
#elif defined(__i386__)
  info->u.s.wProcessorArchitecture = PROCESSOR_ARCHITECTURE_INTEL;
  info->dwProcessorType = PROCESSOR_INTEL_PENTIUM;
#else
  info->u.s.wProcessorArchitecture = PROCESSOR_ARCHITECTURE_UNKNOWN;
  info->dwProcessorType = 0;
#endif
  info->dwPageSize = page > 0 ? (DWORD)page : 4096;
  info->lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(0x10000);
  info->lpMaximumApplicationAddress = reinterpret_cast<LPVOID>(0x7FFFFFFEFFFFull);
  info->dwNumberOfProcessors = (DWORD)count;
  // One bit for each processor: 4 give 0xF. Shifting a 64-bit value by 64 is undefined, so 64 or
  // more processors take the full mask.
  info->dwActiveProcessorMask = count >= 64 ? ~(DWORD_PTR)0 : (((DWORD_PTR)1 << count) - 1);
  info->dwAllocationGranularity = 65536;
}

void GetNativeSystemInfo(LPSYSTEM_INFO info) {
  GetSystemInfo(info);
  const int architecture = g_architecture.load();
  // GetSystemInfo returns quietly on null, so info needs its own test here.
  if (info && architecture != kMachineArchitecture) info->u.s.wProcessorArchitecture = (WORD)architecture;
}

BOOL GetVersionExW(LPOSVERSIONINFOW info) {
  if (!info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Read before the memset wipes it and written back afterwards. It also bounds the memset, since
  // the short record ends after szCSDVersion.
  DWORD size = info->dwOSVersionInfoSize;
  if (size != sizeof(OSVERSIONINFOW) && size != sizeof(OSVERSIONINFOEXW)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  ReportedVersion v = reported();
  std::memset(info, 0, size);
  info->dwOSVersionInfoSize = size;
  info->dwMajorVersion = v.major;
  info->dwMinorVersion = v.minor;
  // Build 9200 belongs to version 6.2; other versions report build 0.
  info->dwBuildNumber = (v.major == 6 && v.minor == 2) ? 9200 : 0;
  info->dwPlatformId = v.platformId;
  {
    std::lock_guard<std::mutex> hold(g_servicePackLock);
    const std::u16string& text = servicePackText();
    // Copies at most 127 of the 128 characters, so the last one stays zero as the terminator.
    const size_t n = text.size() < 127 ? text.size() : 127;
    std::memcpy(info->szCSDVersion, text.data(), n * sizeof(WCHAR));
  }
  if (size == sizeof(OSVERSIONINFOEXW)) {
    auto* ex = reinterpret_cast<LPOSVERSIONINFOEXW>(info);
    ex->wServicePackMajor = v.servicePackMajor;
    ex->wProductType = 1;  // workstation
  }
  return TRUE;
}
