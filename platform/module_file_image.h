// The resource image inside a module's file, read without loading the module.
//
// The resource compiler puts the image it links into a module into the module's ELF
// section ".qv.resources" as well, behind a 16-byte header: the mark "QVRES1" with two
// zero bytes, the image's size (u32, little-endian) and four zero bytes. A module's file
// is read as data through that section, as Windows reads a DLL's resources from its file
// (LoadLibraryExW with LOAD_LIBRARY_AS_DATAFILE): nothing of the module is run.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/types.h"

namespace platform {

#define QV_RESOURCE_SECTION ".qv.resources"
const size_t kResourceSectionHeader = 16;
extern const BYTE kResourceSectionMark[8];

enum class ModuleFileImage {
  NotAModule,  // the file is no 64-bit little-endian ELF file
  NoImage,     // a module without resources
  Found,       // *image holds the image
  Damaged,     // headers or section that do not lie within the file, or a wrong header
};

// Reads the image of the module file open as fd (fileSize bytes long). Every offset and
// length read from the file is checked against the file's size.
ModuleFileImage readModuleFileImage(int fd, uint64_t fileSize, std::vector<BYTE>* image);

}  // namespace platform
