// The dialog template builders: compact records to DLGTEMPLATE and DLGTEMPLATEEX.
//
// Each template is written twice by one writer: first without a block, to measure the
// exact length, then into a zero-filled block of that length, so the block always holds
// what is written whatever the texts' lengths.
#include <cstdint>
#include <cstring>
#include <string>

#include "kernel/dialog_templates.h"
#include "kernel/globals.h"
#include "platform/memory.h"

namespace {

const WCHAR kDefaultFace[] = u"MS Shell Dlg";
const DWORD kSetFont = 0x40;  // DS_SETFONT

// Windows keeps the lowest 64 KB of addresses unmapped, so a value below 0x10000 cannot be a real
// text pointer. Null passes this test too, as number 0, which is why callers that treat null as
// absent check for it first.
bool isNumber(const void* p) { return reinterpret_cast<uintptr_t>(p) < 0x10000; }

// A text reference resolved in the handle's language; never null.
const WCHAR* resolve(HQVLANG lang, const WCHAR* text) {
  const WCHAR* s = isNumber(text) ? QvGetString(lang, static_cast<UINT>(reinterpret_cast<uintptr_t>(text)))
                                  : QvGetStringSmart(lang, text);
  // Writer::text measures what it is given, so an unresolved reference becomes an empty text
  // instead of null.
  return s ? s : u"";
}

// Appends fields at pos. pos advances in the same way with or without a block, which is what makes
// the measured length match the written one; a new method here must keep to that.
struct Writer {
  BYTE* block = nullptr;  // null: measure only
  size_t pos = 0;

  void bytes(const void* p, size_t n) {
    if (block && n) std::memcpy(block + pos, p, n);
    pos += n;
  }
  void word(WORD v) { bytes(&v, 2); }
  void dword(DWORD v) { bytes(&v, 4); }
  // The terminator is part of the count: "OK" takes 3 characters, 6 bytes.
  void text(const WCHAR* s) { bytes(s, (std::char_traits<WCHAR>::length(s) + 1) * sizeof(WCHAR)); }
  // Moves to the next multiple of 4, so 30 becomes 32 and 32 stays. The skipped bytes are never
  // written and keep the block's zeros.
  void align4() { pos = (pos + 3) & ~size_t(3); }  // the block is zero-filled
  // A menu or class: a single 0 when absent, 0xFFFF and the number, or the name.
  void nameOrNumber(const WCHAR* v) {
    if (!v) {
      word(0);
    } else if (isNumber(v)) {
      word(0xFFFF);
      word(static_cast<WORD>(reinterpret_cast<uintptr_t>(v)));
    } else {
      text(v);
    }
  }
  void idOrAbsent(WORD id) {
    if (!id) {
      word(0);
    } else {
      word(0xFFFF);
      word(id);
    }
  }
};

WORD usedCount(WORD count) { return count > QVDLG_MAX_CONTROLS ? QVDLG_MAX_CONTROLS : count; }

// Writes the fields in the order of DLGTEMPLATE, whose readers find the variable parts only by
// walking over the earlier ones; no field may be moved or left out. count is the capped one from
// usedCount, not header->count, so that the template names as many items as follow.
void writePlain(Writer& w, HQVLANG lang, const _qvdlghdrcreate* h, const _qvdlgctrlcreate* c, WORD count) {
  w.dword(h->style);
  w.dword(h->exStyle);
  w.word(count);
  w.word(h->x);
  w.word(h->y);
  w.word(h->cx);
  w.word(h->cy);
  w.idOrAbsent(h->menu);
  w.idOrAbsent(h->windowClass);
  w.text(resolve(lang, h->title));
  // The font fields may be present only with this style bit, as a reader decides by it whether to
  // expect them.
  if (h->style & kSetFont) {
    if (h->face) {
      w.word(h->pointSize);
      w.text(resolve(lang, h->face));
    } else {
      // The low 10 bits of a language identifier are its primary language: 0x0411 & 0x3FF = 0x11,
      // Japanese.
      const bool japanese = g_qvKernelLang && (QvLang_GetLCID(g_qvKernelLang) & 0x3FF) == 0x11;
      w.word(japanese ? 9 : 8);
      w.text(kDefaultFace);
    }
  }
  for (WORD i = 0; i < count; ++i) {
    // Each item must start on a 4-byte boundary, and the texts before it can end on any even
    // offset.
    w.align4();
    w.dword(c[i].style);
    w.dword(c[i].exStyle);
    w.word(c[i].x);
    w.word(c[i].y);
    w.word(c[i].cx);
    w.word(c[i].cy);
    w.word(c[i].id);
    // A missing class becomes an empty text, a single zero word.
    w.nameOrNumber(c[i].windowClass ? c[i].windowClass : u"");
    w.text(c[i].title ? resolve(lang, c[i].title) : u"");
    // A zero count: plain items carry no creation data.
    w.word(0);
  }
}

void writeExtended(Writer& w, HQVLANG lang, const _qvdlghdrcreateex* h, const _qvdlgctrlcreateex* c, WORD count) {
  // The version 1 and the signature 0xFFFF mark the extended layout. It also differs from the
  // plain one in order and size: the help identifier and extended style precede the style, and an
  // item's identifier takes 4 bytes instead of 2.
  w.word(1);
  w.word(0xFFFF);
  w.dword(h->helpId);
  w.dword(h->exStyle);
  w.dword(h->style);
  w.word(count);
  w.word(h->x);
  w.word(h->y);
  w.word(h->cx);
  w.word(h->cy);
  w.nameOrNumber(h->menu);
  w.nameOrNumber(h->windowClass);
  w.text(resolve(lang, h->title));
  if (h->style & kSetFont) {
    if (h->face) {
      w.word(h->pointSize);
      w.word(h->weight);
      // Italic and character set are single bytes that share one word; writing each as a word
      // would shift the face name.
      const BYTE tail[2] = {h->italic, h->charset};
      w.bytes(tail, 2);
      w.text(resolve(lang, h->face));
    } else {
      w.word(8);
      w.word(400);
      const BYTE tail[2] = {0, 1};
      w.bytes(tail, 2);
      w.text(kDefaultFace);
    }
  }
  for (WORD i = 0; i < count; ++i) {
    w.align4();
    w.dword(c[i].helpId);
    w.dword(c[i].exStyle);
    w.dword(c[i].style);
    w.word(c[i].x);
    w.word(c[i].y);
    w.word(c[i].cx);
    w.word(c[i].cy);
    w.dword(c[i].id);
    w.nameOrNumber(c[i].windowClass ? c[i].windowClass : u"");
    w.text(c[i].title ? resolve(lang, c[i].title) : u"");
    if (c[i].dataSize && c[i].data) {
      w.word(static_cast<WORD>(c[i].dataSize));
      // The size is cut to 16 bits in the same way for the count and for the copy, so the two
      // agree.
      w.bytes(c[i].data, static_cast<WORD>(c[i].dataSize));
    } else {
      w.word(0);
    }
  }
}

// Measures, allocates and writes; the block rounded up to 4 bytes, or null.
template <typename Write>
void* build(Write write, size_t* length) {
  Writer measure;
  write(measure);
  // A measured length of 45 bytes gives a block of 48.
  const size_t bytes = (measure.pos + 3) & ~size_t(3);
  HGLOBAL block = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, bytes);
  if (!block) return nullptr;
  Writer w;
  // For GMEM_FIXED memory the handle is the pointer itself, so the caller can free the block with
  // the address returned here.
  w.block = static_cast<BYTE*>(GlobalLock(block));
  write(w);
  // The length reported is the one written, before rounding.
  if (length) *length = w.pos;
  return w.block;
}

}  // namespace

QV_API void* QvCreateDialogTemplate(HQVLANG lang, const _qvdlghdrcreate* header, const _qvdlgctrlcreate* controls) {
  if (!header) return nullptr;
  const WORD count = usedCount(header->count);
  // A null array is accepted for a dialog without controls.
  if (count && !controls) return nullptr;
  return build([&](Writer& w) { writePlain(w, lang, header, controls, count); }, nullptr);
}

QV_API void* QvCreateDialogTemplateEx(HQVLANG lang, const _qvdlghdrcreateex* header, const _qvdlgctrlcreateex* controls,
                                      WORD* size) {
  if (!header) return nullptr;
  const WORD count = usedCount(header->count);
  if (count && !controls) return nullptr;
  size_t length = 0;
  void* t = build([&](Writer& w) { writeExtended(w, lang, header, controls, count); }, &length);
  if (t && size) *size = static_cast<WORD>(length);
  return t;
}

// With cch 4, "abcdef" is stored as "abc" and 3 is answered; with cch 1 only the terminator is
// written. A null src leaves dst empty.
QV_API INT32 QvStrCpyNW(WCHAR* dst, const WCHAR* src, INT32 cch) {
  if (cch < 0 || !dst) return 0;
  if (cch == 0) return static_cast<INT32>(std::char_traits<WCHAR>::length(dst));
  INT32 n = 0;
  if (src)
    while (n < cch - 1 && src[n]) {
      dst[n] = src[n];
      ++n;
    }
  dst[n] = 0;
  return n;
}
