#include "platform/gdi_objects.h"

#include <cstring>
#include <mutex>
#include <unordered_map>

namespace {

struct Objects {
  std::mutex lock;
  std::unordered_map<UINT_PTR, LOGFONTW> fonts;
  UINT_PTR next = 0x10000;  // never reused, so a deleted handle stays unknown
  UINT_PTR systemFont = 0, guiFont = 0;
};

UINT_PTR addFont(Objects& o, const LOGFONTW& font) {
  const UINT_PTR key = o.next;
  o.next += 4;
  LOGFONTW record = font;
  record.lfFaceName[LF_FACESIZE - 1] = 0;  // a face name always ends within its field
  o.fonts.emplace(key, record);
  return key;
}

LOGFONTW stockFont(const char16_t* face) {
  LOGFONTW f = {};
  f.lfHeight = 16;
  f.lfWeight = 400;
  for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i) f.lfFaceName[i] = face[i];
  return f;
}

Objects& objects() {
  static Objects* o = [] {
    Objects* made = new Objects;  // never destroyed: objects may be deleted during exit
    made->systemFont = addFont(*made, stockFont(u"System"));
    made->guiFont = addFont(*made, stockFont(u"GUI"));
    return made;
  }();
  return *o;
}

UINT_PTR keyOf(HGDIOBJ object) { return reinterpret_cast<UINT_PTR>(object); }

}  // namespace

HGDIOBJ GetStockObject(int object) {
  Objects& o = objects();
  if (object == SYSTEM_FONT) return reinterpret_cast<HGDIOBJ>(o.systemFont);
  if (object == DEFAULT_GUI_FONT) return reinterpret_cast<HGDIOBJ>(o.guiFont);
  return nullptr;
}

HFONT CreateFontIndirectW(const LOGFONTW* font) {
  if (!font) return nullptr;
  Objects& o = objects();
  std::lock_guard<std::mutex> guard(o.lock);
  return reinterpret_cast<HFONT>(addFont(o, *font));
}

BOOL DeleteObject(HGDIOBJ object) {
  Objects& o = objects();
  std::lock_guard<std::mutex> guard(o.lock);
  const UINT_PTR key = keyOf(object);
  if (key == o.systemFont || key == o.guiFont) return TRUE;
  return o.fonts.erase(key) ? TRUE : FALSE;
}

int GetObjectW(HGDIOBJ object, int size, LPVOID buffer) {
  LOGFONTW record;
  if (!platform::fontRecord(object, &record)) return 0;
  if (!buffer) return int(sizeof record);
  const int n = size < int(sizeof record) ? (size > 0 ? size : 0) : int(sizeof record);
  std::memcpy(buffer, &record, size_t(n));
  return n;
}

namespace platform {

bool fontRecord(HGDIOBJ font, LOGFONTW* record) {
  Objects& o = objects();
  std::lock_guard<std::mutex> guard(o.lock);
  auto it = o.fonts.find(keyOf(font));
  if (it == o.fonts.end()) return false;
  if (record) *record = it->second;
  return true;
}

int liveGdiObjects() {
  Objects& o = objects();
  std::lock_guard<std::mutex> guard(o.lock);
  return int(o.fonts.size());
}

}  // namespace platform
