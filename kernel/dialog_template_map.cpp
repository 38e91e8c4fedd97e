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
#include "platform/memory.h"
#include "platform/string_compare.h"

namespace {

const DWORD kSetFont = 0x40;  // DS_SETFONT

struct Reader {
  const BYTE* base;
  size_t size;
  size_t pos = 0;
  bool ok = true;

  bool need(size_t n) {
    if (!ok || n > size - pos) ok = false;
    return ok;
  }
  WORD word() {
    WORD v = 0;
    if (need(2)) std::memcpy(&v, base + pos, 2), pos += 2;
    return v;
  }
  DWORD dword() {
    DWORD v = 0;
    if (need(4)) std::memcpy(&v, base + pos, 4), pos += 4;
    return v;
  }
  BYTE byte() {
    BYTE v = 0;
    if (need(1)) v = base[pos++];
    return v;
  }
  void align4() {
    const size_t next = (pos + 3) & ~size_t(3);
    if (next > size)
      ok = false;
    else
      pos = next;
  }
  // A zero-terminated text inside the template: its offset and length in characters.
  bool text(size_t* offset, size_t* chars) {
    *offset = pos;
    size_t n = 0;
    for (;;) {
      const WORD c = word();
      if (!ok) return false;
      if (!c) break;
      ++n;
    }
    *chars = n;
    return true;
  }
};

// Copies into the block's text area after the records.
struct Store {
  BYTE* block;
  size_t pos;

  const WCHAR* text(const Reader& r, size_t offset, size_t chars) {
    pos = (pos + 1) & ~size_t(1);
    WCHAR* p = reinterpret_cast<WCHAR*>(block + pos);
    std::memcpy(p, r.base + offset, chars * sizeof(WCHAR));  // the terminator is the block's zero
    pos += (chars + 1) * sizeof(WCHAR);
    return p;
  }
  const void* bytes(const Reader& r, size_t offset, size_t n) {
    void* p = block + pos;
    std::memcpy(p, r.base + offset, n);
    pos += n;
    return p;
  }
};

const WCHAR* asNumber(WORD v) { return reinterpret_cast<const WCHAR*>(static_cast<uintptr_t>(v)); }

// A menu, class or title array: absent (0), the number form (0xFFFF, number) or a text.
// emptyIsNull: an empty text stays null.
const WCHAR* nameOrNumber(Reader& r, Store& s, bool emptyIsNull) {
  const size_t start = r.pos;
  const WORD first = r.word();
  if (!r.ok) return nullptr;
  if (first == 0xFFFF) return asNumber(r.word());
  if (first == 0) return emptyIsNull ? nullptr : s.text(r, start, 0);
  r.pos = start;
  size_t offset = 0, chars = 0;
  if (!r.text(&offset, &chars)) return nullptr;
  return s.text(r, offset, chars);
}

}  // namespace

QV_API INT32 QvMapDialogTemplate(const void* dialogTemplate, INT32 size, _qvdlghdrcreateex** out) {
  if (out) *out = nullptr;
  if (!dialogTemplate || size <= 0 || !out) return 0;
  Reader r{static_cast<const BYTE*>(dialogTemplate), static_cast<size_t>(size)};
  const bool extended = size >= 4 && r.base[2] == 0xFF && r.base[3] == 0xFF;

  // The fixed part first, for the count.
  DWORD helpId = 0, exStyle = 0, style = 0;
  if (extended) {
    r.word();
    r.word();
    helpId = r.dword();
    exStyle = r.dword();
    style = r.dword();
  } else {
    style = r.dword();
    exStyle = r.dword();
  }
  const WORD count = r.word();
  if (!r.ok) return 0;

  // Texts and creation data are copied at most once each and are no longer than in the
  // template; each copy may add a byte to align it and a terminator of 2 bytes.
  const size_t records = QVDLG_MAPPED_HEADER + size_t(QVDLG_MAPPED_CONTROL) * count;
  const size_t bytes = records + size_t(size) + 3 * (4 + 3 * size_t(count)) + 8;
  HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
  if (!handle) return 0;
  BYTE* block = static_cast<BYTE*>(GlobalLock(handle));
  auto* h = reinterpret_cast<_qvdlghdrcreateex*>(block);
  auto* c = reinterpret_cast<_qvdlgctrlcreateex*>(block + QVDLG_MAPPED_HEADER);
  Store s{block, records};

  h->helpId = helpId;
  h->exStyle = exStyle;
  h->style = style;
  h->count = count;
  h->x = static_cast<SHORT>(r.word());
  h->y = static_cast<SHORT>(r.word());
  h->cx = static_cast<SHORT>(r.word());
  h->cy = static_cast<SHORT>(r.word());
  h->menu = nameOrNumber(r, s, true);
  h->windowClass = nameOrNumber(r, s, true);
  size_t offset = 0, chars = 0;
  if (r.text(&offset, &chars) && chars) h->title = s.text(r, offset, chars);
  if (style & kSetFont) {
    h->pointSize = static_cast<SHORT>(r.word());
    if (extended) {
      h->weight = r.word();
      h->italic = r.byte();
      h->charset = r.byte();
    } else {
      h->weight = 400;
      h->italic = 0;
      h->charset = 1;
    }
    if (r.text(&offset, &chars)) {
      const WCHAR* face = s.text(r, offset, chars);
      if (h->pointSize == 8 && lstrcmpW(face, u"MS Sans Serif") == 0) face = nullptr;  // rebuilt with the default face
      h->face = face;
    }
  }

  for (WORD i = 0; i < count && r.ok; ++i) {
    r.align4();
    if (extended) {
      c[i].helpId = r.dword();
      c[i].exStyle = r.dword();
      c[i].style = r.dword();
    } else {
      c[i].style = r.dword();
      c[i].exStyle = r.dword();
    }
    c[i].x = static_cast<SHORT>(r.word());
    c[i].y = static_cast<SHORT>(r.word());
    c[i].cx = static_cast<SHORT>(r.word());
    c[i].cy = static_cast<SHORT>(r.word());
    c[i].id = extended ? static_cast<WORD>(r.dword()) : r.word();
    c[i].windowClass = nameOrNumber(r, s, false);
    c[i].title = nameOrNumber(r, s, true);
    size_t data = r.word();
    if (!extended) data = data > 2 ? data - 2 : 0;  // the plain count includes its own 2 bytes
    if (data && r.need(data)) {
      c[i].dataSize = static_cast<DWORD>(data);
      c[i].data = s.bytes(r, r.pos, data);
      r.pos += data;
    }
  }
  if (!r.ok) {
    GlobalUnlock(handle);
    GlobalFree(handle);
    return 0;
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
