/*
 * Finds the resource section of an ELF file by name and copies out the image behind its header,
 * using positioned reads alone. The steps go from the ELF header to the section table, the section
 * names and then the section itself, and each range is checked against the file size before it is
 * read. The caller keeps ownership of fd, whose file position does not move.
 */
#include "platform/module_file_image.h"

#include <elf.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace platform {

const BYTE kResourceSectionMark[8] = {'Q', 'V', 'R', 'E', 'S', '1', 0, 0};

namespace {

// Reads exactly size bytes at offset; false for anything short.
bool readAt(int fd, uint64_t offset, void* buffer, size_t size) {
  // pread may deliver less than asked, so the loop goes on from what has arrived. An interrupted
  // call is repeated; end of file counts as failure.
  size_t done = 0;
  while (done < size) {
    const ssize_t n = pread(fd, static_cast<char*>(buffer) + done, size - done, off_t(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

// Subtracts instead of adding offset and size, since a sum of two values from the file could wrap
// around. With a file of 100 bytes, offset 90 and size 20 fail because 20 > 10.
bool within(uint64_t offset, uint64_t size, uint64_t fileSize) {
  return offset <= fileSize && size <= fileSize - offset;
}

}  // namespace

ModuleFileImage readModuleFileImage(int fd, uint64_t fileSize, std::vector<BYTE>* image) {
  image->clear();
  Elf64_Ehdr header;
  if (fileSize < sizeof header || !readAt(fd, 0, &header, sizeof header)) return ModuleFileImage::NotAModule;
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
      header.e_ident[EI_DATA] != ELFDATA2LSB)
    return ModuleFileImage::NotAModule;
  if (header.e_shnum == 0) return ModuleFileImage::NoImage;
  // The name table's index is checked here because it selects an element of sections below.
  // e_shnum has 16 bits, so the product cannot overflow.
  if (header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shstrndx >= header.e_shnum ||
      !within(header.e_shoff, uint64_t(header.e_shnum) * sizeof(Elf64_Shdr), fileSize))
    return ModuleFileImage::Damaged;
  std::vector<Elf64_Shdr> sections(header.e_shnum);
  if (!readAt(fd, header.e_shoff, sections.data(), sections.size() * sizeof(Elf64_Shdr)))
    return ModuleFileImage::Damaged;
  const Elf64_Shdr& names = sections[header.e_shstrndx];
  // The 16 MiB limit keeps a wrong size from causing a huge allocation.
  if (!within(names.sh_offset, names.sh_size, fileSize) || names.sh_size > (uint64_t(1) << 24))
    return ModuleFileImage::Damaged;
  std::string table(size_t(names.sh_size), '\0');
  if (!readAt(fd, names.sh_offset, &table[0], table.size())) return ModuleFileImage::Damaged;
  const std::string wanted = QV_RESOURCE_SECTION;
  for (const Elf64_Shdr& s : sections) {
    // Comparing one character more takes in the terminating zero, so a longer name with the same
    // beginning does not match.
    if (s.sh_name >= table.size() || table.compare(s.sh_name, wanted.size() + 1, wanted.c_str(), wanted.size() + 1))
      continue;
    // Requiring the full header here also keeps the subtraction below from wrapping.
    if (s.sh_type != SHT_PROGBITS || !within(s.sh_offset, s.sh_size, fileSize) || s.sh_size < kResourceSectionHeader)
      return ModuleFileImage::Damaged;
    BYTE head[kResourceSectionHeader];
    if (!readAt(fd, s.sh_offset, head, sizeof head) || std::memcmp(head, kResourceSectionMark, 8) != 0)
      return ModuleFileImage::Damaged;
    const uint32_t size =
        uint32_t(head[8]) | uint32_t(head[9]) << 8 | uint32_t(head[10]) << 16 | uint32_t(head[11]) << 24;
    if (size > s.sh_size - kResourceSectionHeader) return ModuleFileImage::Damaged;
    image->resize(size);
    if (size && !readAt(fd, s.sh_offset + kResourceSectionHeader, image->data(), size)) {
      // Drops a partly read image, so that a failure leaves the vector empty.
      image->clear();
      return ModuleFileImage::Damaged;
    }
    return ModuleFileImage::Found;
  }
  return ModuleFileImage::NoImage;
}

}  // namespace platform
