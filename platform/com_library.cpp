// Modules loaded for their class objects.
#include "platform/com.h"
#include "platform/library.h"

HINSTANCE CoLoadLibrary(LPOLESTR fileName, BOOL) {
  return fileName ? LoadLibraryExW(fileName, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH) : nullptr;
}

void CoFreeLibrary(HINSTANCE library) {
  if (library) FreeLibrary(library);
}
