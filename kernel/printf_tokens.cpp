// The print-token list: named texts that "$(Name)" in a format writes.
#include "kernel/printf_tokens.h"

long QvPrintF_CopyTokenValue(const WCHAR*, size_t, WCHAR*, size_t) {
  return -1;  // no token list yet
}
