/*
 * Walks a dialog template front to back with one cursor, keeping numbers by value and texts by
 * their place in the template. The header comes first, then the items if asked for, and both use
 * one helper for fields that may be absent, a number or a text. The reader's ok flag is tested
 * after the header and after each item, not after each read.
 */
#include "platform/dialog_template.h"

#include "platform/resources.h"
#include "platform/template_reader.h"

namespace platform {

namespace {

// Absent (0x0000), the number form (0xFFFF, number) or a text.
TemplateField field(TemplateReader& r) {
  TemplateField f;
  const size_t start = r.pos;
  const WORD first = r.word();
  if (!r.ok) return f;
  if (first == 0xFFFF) {
    f.kind = TemplateField::Number;
    f.number = r.word();
    return f;
  }
  f.kind = TemplateField::Text;
  if (first == 0) {
    f.offset = start;  // an empty text
    return f;
  }
  // The word just read is the text's first character, so the cursor goes back to include it.
  r.pos = start;
  r.text(&f.offset, &f.chars);
  return f;
}

}  // namespace

bool readDialogTemplate(const void* dialogTemplate, size_t size, bool items, DialogTemplateFields* out) {
  if (!dialogTemplate || !out) return false;
  *out = DialogTemplateFields();
  TemplateReader r{static_cast<const BYTE*>(dialogTemplate), size};
  DialogTemplateFields& t = *out;
  // Bytes 2 and 3 hold the extended signature; the size test must come first, since they are read
  // directly and not through the reader.
  t.extended = size >= 4 && r.base[2] == 0xFF && r.base[3] == 0xFF;
  if (t.extended) {
    r.word();
    r.word();
    t.helpId = r.dword();
    t.exStyle = r.dword();
    t.style = r.dword();
  } else {
    // The plain layout has no help identifier and puts the style before the extended style.
    t.style = r.dword();
    t.exStyle = r.dword();
  }
  t.count = r.word();
  t.x = static_cast<SHORT>(r.word());
  t.y = static_cast<SHORT>(r.word());
  t.cx = static_cast<SHORT>(r.word());
  t.cy = static_cast<SHORT>(r.word());
  t.menu = field(r);
  t.windowClass = field(r);
  t.title.kind = TemplateField::Text;
  r.text(&t.title.offset, &t.title.chars);
  if (t.style & DS_SETFONT) {
    t.pointSize = r.word();
    if (t.extended) {
      t.weight = r.word();
      t.italic = r.byte();
      t.charset = r.byte();
    }
    t.face.kind = TemplateField::Text;
    r.text(&t.face.offset, &t.face.chars);
  }
  if (!r.ok) return false;
  if (!items) return true;

  t.items.resize(t.count);
  for (DialogItemFields& c : t.items) {
    // Items start on a four-byte boundary, so the padding left by texts or creation data is
    // skipped first.
    r.align4();
    if (t.extended) {
      c.helpId = r.dword();
      c.exStyle = r.dword();
      c.style = r.dword();
    } else {
      c.style = r.dword();
      c.exStyle = r.dword();
    }
    c.x = static_cast<SHORT>(r.word());
    c.y = static_cast<SHORT>(r.word());
    c.cx = static_cast<SHORT>(r.word());
    c.cy = static_cast<SHORT>(r.word());
    c.id = t.extended ? r.dword() : r.word();
    c.windowClass = field(r);
    c.title = field(r);
    size_t data = r.word();
    // A plain count of 6 leaves 4 bytes of data; 0 and 2 both leave none.
    if (!t.extended) data = data > 2 ? data - 2 : 0;  // the plain count includes its own 2 bytes
    if (data && r.need(data)) {
      c.dataOffset = r.pos;
      c.dataSize = data;
      r.pos += data;
    }
    if (!r.ok) return false;
  }
  return true;
}

size_t dialogTemplateBound(const void* dialogTemplate) {
  const size_t inResource = resourceBytesFrom(dialogTemplate);
  return inResource ? inResource : QV_DIALOG_TEMPLATE_MAX;
}

}  // namespace platform
