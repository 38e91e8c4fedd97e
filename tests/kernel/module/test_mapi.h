// What the test mail client (mapi_module.cpp) was handed by its last MAPISendMail, and
// how a test steers it.
#pragma once

#include <string>
#include <vector>

#include "platform/mapi.h"

struct TestMapiMail {
  int calls = 0;
  LHANDLE session = 1;
  ULONG_PTR window = 0;
  FLAGS flags = 0;
  bool hasSubject = false;
  std::string subject;
  struct Recipient {
    ULONG kind;
    std::string name, address;
  };
  std::vector<Recipient> recipients;
  struct File {
    ULONG position;
    std::string path;
    bool hasTitle;
    std::string title;
  };
  std::vector<File> files;
};

// The record of the mails sent so far (cleared by TestMapi_Reset).
typedef TestMapiMail* (*TestMapiMailEntry)();
// What MAPISendMail answers from now on, and a function it calls while "its dialog"
// runs (null: none).
typedef void (*TestMapiSteerEntry)(ULONG answer, void (*during)());
