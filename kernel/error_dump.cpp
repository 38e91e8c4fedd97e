// Text dumps of exception records, memory bytes, 32-bit words and stack values, in 8-bit
// text buffers. Addresses are written as 16 upper-case hex digits, so every line of a
// kind has one width; unreadable memory is shown as dots and never read.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/error_handler.h"
#include "platform/pointer_check.h"
#include "platform/threads.h"
#include "platform/virtual_memory.h"
#include "platform/wrenfold.h"

namespace {

// Room that must be left before a dump line is begun.
const UINT kLineRoom = 50;
// Not an upper bound: a line with a base, an offset and a module name can be longer, and Text::put
// then refuses it.
const UINT kStackLineRoom = 56;

struct Exception {
  DWORD code;
  const char* name;
};
const Exception kExceptionNames[] = {
    {0x80000001, "guard page violation"},
    {0x80000002, "datatype misalignment"},
    {0x80000003, "breakpoint"},
    {0x80000004, "single step"},
    {0xC0000005, "access violation"},
    {0xC0000006, "in page error"},
    {0xC0000008, "invalid handle"},
    {0xC0000017, "no memory"},
    {0xC000001D, "illegal instruction"},
    {0xC0000025, "noncontinuable exception"},
    {0xC0000026, "invalid disposition"},
    {0xC000008C, "array bounds exceeded"},
    {0xC000008D, "float denormal operand"},
    {0xC000008E, "float divide by zero"},
    {0xC000008F, "float inexact result"},
    {0xC0000090, "float invalid operation"},
    {0xC0000091, "float overflow"},
    {0xC0000092, "float stack check"},
    {0xC0000093, "float underflow"},
    {0xC0000094, "integer divide by zero"},
    {0xC0000095, "integer overflow"},
    {0xC0000096, "privileged instruction"},
    {0xC00000FD, "stack overflow"},
    {0xC000013A, "control+c exit"},
};

// Linear search of the table; a code that is not listed still gets a printable name, so callers
// need no null check.
const char* exceptionName(DWORD code) {
  for (const Exception& e : kExceptionNames)
    if (e.code == code) return e.name;
  return "Unknown Type";
}

// An address as the dumps write it.
std::string address(const void* p) {
  // Sixteen digits and the terminator.
  char text[17];
  snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p)));
  return text;
}
// Lets plain numbers, such as an offset or an exception parameter, print in the same form as
// pointers.
std::string address(ULONG_PTR v) { return address(reinterpret_cast<const void*>(v)); }

// The file name of a path, without its folder.
std::string fileNamePart(const std::string& path) {
  // Accepts both kinds of separator; a path without one is answered unchanged.
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The buffer being written: a line goes in whole or not at all.
struct Text {
  char* buffer;
  UINT size;
  UINT used = 0;

  UINT room() const { return size - used; }
  // The terminator is counted, so with 10 bytes of room a line of 9 characters fits and one of 10
  // is refused. The next line overwrites the previous terminator, and used stays below size, which
  // keeps room() from wrapping around.
  bool put(const std::string& line) {
    if (line.size() + 1 > room()) return false;
    std::memcpy(buffer + used, line.c_str(), line.size() + 1);
    used += UINT(line.size());
    return true;
  }
};

// Cuts the result at 1023 characters, which bounds lines that carry a thread or file name of
// unknown length.
std::string format(const char* f, ...) {
  char text[1024];
  va_list args;
  va_start(args, f);
  vsnprintf(text, sizeof text, f, args);
  va_end(args);
  return text;
}

bool readable(const void* p, size_t bytes) { return !IsBadReadPtr(p, bytes); }

}  // namespace

UINT QvErrorHandler_DumpExceptionRecord(char* buffer, UINT size, const char* threadName, EXCEPTION_POINTERS* pointers,
                                        DWORD parts) {
  // Called before the checks below, so it receives the pointers even when they are null or when
  // there is no buffer to write to.
  Wrenfold_UnmanagedException(pointers);
  if (!buffer || size == 0) return 0;
  buffer[0] = 0;
  if (!pointers || !pointers->ExceptionRecord) return 0;
  const EXCEPTION_RECORD& record = *pointers->ExceptionRecord;
  if (parts == 0) parts = 0xFFFFFFFFu;
  Text out{buffer, size};
  if (parts & 0x1) {
    std::string access;
    // Chosen by the parameter count alone, not by the exception code. The first parameter selects
    // the word and the second is the address: 1 and 0x10 give " WRITE:0x0000000000000010".
    if (record.NumberParameters == 2)
      access = format(" %s:0x%s", record.ExceptionInformation[0] ? "WRITE" : "READ",
                      address(record.ExceptionInformation[1]).c_str());
    if (!out.put(format("Exception 0x%X (%s)%s IP:0x%s\r\n", record.ExceptionCode, exceptionName(record.ExceptionCode),
                        access.c_str(), address(record.ExceptionAddress).c_str())))
      return out.used;
    // With less than this room left the dump ends here, and the later parts are not begun.
    if (out.room() < kLineRoom) return out.used;
  }
  if (parts & 0x2) {
    MEMORY_BASIC_INFORMATION info;
    std::string file;
    // An address outside any mapping, or in a mapping that belongs to no module, gives no module
    // line, and the dump goes on to the next part.
    if (VirtualQuery(record.ExceptionAddress, &info, sizeof info) &&
        platform::moduleFileAt(info.AllocationBase, file)) {
      // For a module based at 0x140000000 and a fault at 0x140001234 the offset is 0x1234, which
      // stays the same wherever the module is loaded.
      const ULONG_PTR offset =
          reinterpret_cast<ULONG_PTR>(record.ExceptionAddress) - reinterpret_cast<ULONG_PTR>(info.AllocationBase);
      if (!out.put(format("In Module '%s' at Address 0x%s + 0x%s\r\n", fileNamePart(file).c_str(),
                          address(info.AllocationBase).c_str(), address(offset).c_str())))
        return out.used;
    }
    if (out.room() < kLineRoom) return out.used;
  }
  if (parts & 0x20)
    out.put(format("Thread: %s ID=0x%X Stack=%s\r\n", threadName ? threadName : "", GetCurrentThreadId(), ""));
  // A refused last line leaves used unchanged, so the answer is right without checking the result
  // of put.
  return out.used;
}

UINT QvErrorHandler_DumpHex(char* buffer, UINT size, const void* address_, UINT count) {
  if (!buffer || size == 0) return 0;
  buffer[0] = 0;
  Text out{buffer, size};
  const BYTE* bytes = static_cast<const BYTE*>(address_);
  UINT at = 0;
  // The test comes last, so a count of 0 still writes one line with the address and blank columns.
  // A count of 10 writes two lines, the second with two bytes.
  do {
    if (out.room() < kLineRoom) break;
    std::string line = " " + address(bytes + at) + ": ";
    std::string characters;
    for (UINT column = 0; column < 8; ++column) {
      // Pads the missing bytes with the width of a printed one, so the character column lines up
      // with the lines above.
      if (at + column >= count) {
        line += "   ";
        continue;
      }
      const BYTE* p = bytes + at + column;
      // Each byte is probed on its own, so a line that crosses into unreadable memory still shows
      // its readable bytes.
      if (readable(p, 1)) {
        line += format("%02X ", *p);
        characters += *p >= 32 && *p <= 126 ? char(*p) : '.';
      } else {
        line += ".. ";
        characters += '.';
      }
    }
    if (!out.put(line + characters + "\r\n")) break;
    at += 8;
  } while (at < count);
  return out.used;
}

UINT QvErrorHandler_DumpHexDWords(char* buffer, UINT size, const void* address_, INT32 count) {
  if (!buffer || size == 0) return 0;
  buffer[0] = 0;
  // The count is signed here, and zero or less leaves an empty text, unlike
  // QvErrorHandler_DumpHex, which writes a line for 0.
  if (count < 1) return 0;
  Text out{buffer, size};
  const BYTE* words = static_cast<const BYTE*>(address_);
  for (INT32 at = 0; at < count; at += 4) {
    if (out.room() < kLineRoom) break;
    // The index is widened before it is multiplied, so a large count does not overflow 32-bit
    // arithmetic. A count of 6 gives one line of four words and one of two, without padding.
    std::string line = " " + address(words + size_t(at) * 4) + ": ";
    for (INT32 column = 0; column < 4 && at + column < count; ++column) {
      const BYTE* p = words + size_t(at + column) * 4;
      DWORD value;
      if (readable(p, 4)) {
        std::memcpy(&value, p, 4);  // unaligned words are allowed
        line += format("%08X ", value);
      } else {
        line += "........ ";
      }
    }
    if (!out.put(line + "\r\n")) break;
  }
  return out.used;
}

UINT QvErrorHandler_DumpStackValues(char* buffer, UINT size, const ULONG_PTR* values, UINT count, DWORD* flags,
                                    DWORD* moduleValues) {
  // Cleared before the buffer check, so the caller reads zeros even when nothing can be written.
  if (flags) *flags = 0;
  if (moduleValues) *moduleValues = 0;
  if (!buffer || size == 0) return 0;
  buffer[0] = 0;
  Text out{buffer, size};
  DWORD seen = 0, counted = 0;
  for (UINT i = 0; i < count; ++i) {
    if (out.room() < kStackLineRoom) break;
    const ULONG_PTR* slot = values + i;
    std::string line = " " + address(slot) + ": ";
    // Tests the slot that holds the value, not the address the value may point to; the dump then
    // goes on with the next slot.
    if (!readable(slot, sizeof *slot)) {
      line += "........ ";
      seen |= 1;
    } else {
      ULONG_PTR value;
      std::memcpy(&value, slot, sizeof value);
      // Only the low half is printed here: 0x7F0012345678 shows as 12345678. For a value inside a
      // mapping, the base and offset that follow add up to the whole value.
      line += format("%08X ", unsigned(value & 0xFFFFFFFFu));
      MEMORY_BASIC_INFORMATION info;
      if (VirtualQuery(reinterpret_cast<const void*>(value), &info, sizeof info) && info.AllocationBase) {
        const ULONG_PTR base = reinterpret_cast<ULONG_PTR>(info.AllocationBase);
        line += format(" %s + %llX ", address(base).c_str(), static_cast<unsigned long long>(value - base));
        std::string file;
        // A value in a mapping that is no module, such as heap memory, keeps its base and offset
        // but gets no name and sets no flag.
        if (platform::moduleFileAt(info.AllocationBase, file)) {
          line += "(" + fileNamePart(file) + ")";
          // A module based at 0x00400000 sets 2 and is counted; one at 0x140000000 sets 4 and is
          // not.
          if (base <= 0x10000000u) {
            seen |= 2;
            ++counted;
          } else {
            seen |= 4;
          }
        }
      }
    }
    if (!out.put(line + "\r\n")) break;
  }
  // Both results cover only the values reached before the buffer ran out of room, so a small
  // buffer can hide flags of later values.
  if (flags) *flags = seen;
  if (moduleValues) *moduleValues = counted;
  return out.used;
}

BOOL QvErrorHandler_IsDebuggerPresent() { return IsDebuggerPresent(); }
