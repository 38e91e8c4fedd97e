// The dialog template mapper: a DLGTEMPLATE or DLGTEMPLATEEX read back into the compact
// extended header and controls.
//
// Templates reach the mapper from resources, which may come from files, so every read
// is checked against the template's size, and the block is sized from what it must
// hold (the records, then copies of the texts and creation data, each no longer than
// it is in the template) rather than from the template's size alone.
#include <cstdint>
#include <cstring>

#include "kernel/dialog_templates.h"
#include "kernel/lang_resources.h"
#include "platform/dialog_template.h"
#include "platform/memory.h"
#include "platform/string_compare.h"

namespace {

using platform::TemplateField;

// Copies into the block's text area after the records.
struct Store {
  const BYTE* base;  // the template
  BYTE* block;
  size_t pos;

  const WCHAR* text(const TemplateField& f) {
    pos = (pos + 1) & ~size_t(1);
    WCHAR* p = reinterpret_cast<WCHAR*>(block + pos);
    std::memcpy(p, base + f.offset, f.chars * sizeof(WCHAR));  // the terminator is the block's zero
    pos += (f.chars + 1) * sizeof(WCHAR);
    return p;
  }
  const void* bytes(size_t offset, size_t n) {
    void* p = block + pos;
    std::memcpy(p, base + offset, n);
    pos += n;
    return p;
  }
  // A menu, class or title: absent, a number or a text. emptyIsNull: an empty text
  // stays null.
  const WCHAR* nameOrNumber(const TemplateField& f, bool emptyIsNull) {
    if (f.kind == TemplateField::Number) return reinterpret_cast<const WCHAR*>(static_cast<uintptr_t>(f.number));
    if (f.kind == TemplateField::None || (emptyIsNull && !f.chars)) return nullptr;
    return text(f);
  }
};

}  // namespace

QV_API INT32 QvMapDialogTemplate(const void* dialogTemplate, INT32 size, _qvdlghdrcreateex** out) {
  if (out) *out = nullptr;
  if (!dialogTemplate || size <= 0 || !out) return 0;
  platform::DialogTemplateFields t;
  if (!platform::readDialogTemplate(dialogTemplate, static_cast<size_t>(size), true, &t)) return 0;

  // Texts and creation data are copied at most once each and are no longer than in the
  // template; each copy may add a byte to align it and a terminator of 2 bytes.
  const size_t records = QVDLG_MAPPED_HEADER + size_t(QVDLG_MAPPED_CONTROL) * t.count;
  const size_t bytes = records + size_t(size) + 3 * (4 + 3 * size_t(t.count)) + 8;
  HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
  if (!handle) return 0;
  BYTE* block = static_cast<BYTE*>(GlobalLock(handle));
  auto* h = reinterpret_cast<_qvdlghdrcreateex*>(block);
  auto* c = reinterpret_cast<_qvdlgctrlcreateex*>(block + QVDLG_MAPPED_HEADER);
  Store s{static_cast<const BYTE*>(dialogTemplate), block, records};

  h->helpId = t.helpId;
  h->exStyle = t.exStyle;
  h->style = t.style;
  h->count = t.count;
  h->x = t.x;
  h->y = t.y;
  h->cx = t.cx;
  h->cy = t.cy;
  h->menu = s.nameOrNumber(t.menu, true);
  h->windowClass = s.nameOrNumber(t.windowClass, true);
  if (t.title.chars) h->title = s.text(t.title);
  if (t.style & DS_SETFONT) {
    h->pointSize = static_cast<SHORT>(t.pointSize);
    h->weight = t.weight;
    h->italic = t.italic;
    h->charset = t.charset;
    const WCHAR* face = s.text(t.face);
    if (h->pointSize == 8 && lstrcmpW(face, u"MS Sans Serif") == 0) face = nullptr;  // rebuilt with the default face
    h->face = face;
  }
  for (WORD i = 0; i < t.count; ++i) {
    const platform::DialogItemFields& item = t.items[i];
    c[i].helpId = item.helpId;
    c[i].exStyle = item.exStyle;
    c[i].style = item.style;
    c[i].x = item.x;
    c[i].y = item.y;
    c[i].cx = item.cx;
    c[i].cy = item.cy;
    c[i].id = static_cast<WORD>(item.id);
    c[i].windowClass = s.nameOrNumber(item.windowClass, false);
    c[i].title = s.nameOrNumber(item.title, true);
    if (item.dataSize) {
      c[i].dataSize = static_cast<DWORD>(item.dataSize);
      c[i].data = s.bytes(item.dataOffset, item.dataSize);
    }
  }
  *out = h;
  return static_cast<INT32>(records);
}

QV_API INT32 QvDialogTemplateFromRCID(HQVLANG lang, LPCWSTR name, const void** out) {
  if (!out) return 0;
  *out = nullptr;
  HRSRC r = QvFindResource(lang, name, reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(QV_RT_DIALOG)));
  if (!r) return 0;
  const DWORD size = QvSizeofResource(lang, r);
  const void* t = LockResource(QvLoadResource(lang, r));
  if (!t || !size) return 0;
  *out = t;
  return static_cast<INT32>(size);
}

QV_API INT32 QvMapDialogTemplateFromRCID(HQVLANG lang, LPCWSTR name, _qvdlghdrcreateex** out) {
  if (out) *out = nullptr;
  const void* t = nullptr;
  const INT32 size = QvDialogTemplateFromRCID(lang, name, &t);
  return size ? QvMapDialogTemplate(t, size, out) : 0;
}
