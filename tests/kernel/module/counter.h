// The interface and class of the class-object test module (class_object_module.cpp).
#pragma once

#include "platform/com.h"

struct ICounter : IUnknown {
  virtual int Value() = 0;
};

// {5B1C0E2A-7D43-4F6E-9A21-3C8B5D7E9F10}
const IID kCounterInterface = {0x5B1C0E2A, 0x7D43, 0x4F6E, {0x9A, 0x21, 0x3C, 0x8B, 0x5D, 0x7E, 0x9F, 0x10}};
// {5B1C0E2B-7D43-4F6E-9A21-3C8B5D7E9F10}
const CLSID kCounterClass = {0x5B1C0E2B, 0x7D43, 0x4F6E, {0x9A, 0x21, 0x3C, 0x8B, 0x5D, 0x7E, 0x9F, 0x10}};
// The value every counter of the module answers.
const int kCounterValue = 42;

// The module's own accounts: the working folder when it was loaded, and how many
// factories it handed out that are not yet released.
typedef const char* (*FolderAtLoadEntry)();
typedef int (*LiveFactoriesEntry)();
