// A second process for the registry tests: reads or writes one value of the current
// user's root and exits with the call's status.
//   registry_probe set-dword <key> <name> <decimal>
//   registry_probe set-sz <key> <name> <text>        (ASCII text)
//   registry_probe get <key> <name>                  prints "<type> <data as hex bytes>"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/registry.h"

namespace {
std::u16string wide(const char* s) { return std::u16string(s, s + std::strlen(s)); }
}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 100;
  const std::string command = argv[1];
  const std::u16string path = wide(argv[2]), name = wide(argv[3]);
  HKEY key = nullptr;
  if (command == "get") {
    LSTATUS e = RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key);
    if (e) return static_cast<int>(e);
    BYTE data[1024];
    DWORD type = 0, size = sizeof data;
    e = RegQueryValueExW(key, name.c_str(), nullptr, &type, data, &size);
    if (!e) {
      std::printf("%u", static_cast<unsigned>(type));
      for (DWORD i = 0; i < size; ++i) std::printf(i ? ",%02x" : " %02x", data[i]);
      std::printf("\n");
    }
    RegCloseKey(key);
    return static_cast<int>(e);
  }
  if (argc < 5) return 100;
  LSTATUS e = RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
  if (e) return static_cast<int>(e);
  if (command == "set-dword") {
    DWORD v = static_cast<DWORD>(std::strtoul(argv[4], nullptr, 10));
    e = RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
  } else if (command == "set-sz") {
    std::u16string text = wide(argv[4]);
    e = RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
  } else {
    e = 100;
  }
  RegCloseKey(key);
  return static_cast<int>(e);
}
