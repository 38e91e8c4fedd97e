// A test with a registry of its own: both roots in a fresh folder (QV_REGISTRY_DIR), the
// user no administrator unless a test says so, the registry read again as a new process
// would read it. Everything goes when the test ends.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "tests/tools/temp_folder.h"

struct RegistryTest : ::testing::Test {
  toolstest::TempFolder folder{"qv-kernel-registry"};

  void SetUp() override {
    std::filesystem::create_directories(folder.path);
    setenv("QV_REGISTRY_DIR", folder.path.c_str(), 1);
    administrator(false);
    platform::resetRegistry();
  }
  void TearDown() override {
    platform::resetRegistry();
    unsetenv("QV_REGISTRY_DIR");
    unsetenv("QV_REGISTRY_ADMIN");
  }

  static void administrator(bool on) { setenv("QV_REGISTRY_ADMIN", on ? "1" : "0", 1); }

  static bool keyExists(HKEY root, LPCWSTR path) {
    HKEY k = nullptr;
    if (RegOpenKeyExW(root, path, 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
    RegCloseKey(k);
    return true;
  }
  static void createKey(HKEY root, LPCWSTR path) {
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr), ERROR_SUCCESS);
    RegCloseKey(k);
  }
  static LSTATUS setRaw(HKEY root, LPCWSTR path, LPCWSTR name, DWORD type, const std::vector<BYTE>& data) {
    HKEY k = nullptr;
    LSTATUS e = RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr);
    if (e) return e;
    e = RegSetValueExW(k, name, 0, type, data.data(), DWORD(data.size()));
    RegCloseKey(k);
    return e;
  }
  // The value's type and bytes; false when it is not there.
  static bool getRaw(HKEY root, LPCWSTR path, LPCWSTR name, DWORD* type, std::vector<BYTE>* data) {
    HKEY k = nullptr;
    if (RegOpenKeyExW(root, path, 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
    DWORD size = 0;
    LSTATUS e = RegQueryValueExW(k, name, nullptr, type, nullptr, &size);
    if (!e) {
      data->assign(size, 0);
      e = RegQueryValueExW(k, name, nullptr, type, data->data(), &size);
    }
    RegCloseKey(k);
    return e == ERROR_SUCCESS;
  }
  static std::vector<BYTE> bytesOf(const std::u16string& text) {
    std::vector<BYTE> out;
    for (char16_t c : text) out.push_back(BYTE(c)), out.push_back(BYTE(c >> 8));
    return out;
  }
  static std::vector<BYTE> dword(DWORD v) { return {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)}; }
};
