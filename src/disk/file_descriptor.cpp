// DOS catalog entries: names, types and their extensions.
#include "disk/file_descriptor.h"

#include <algorithm>

#include "disk/poke_to_ascii.h"
#include "utils/text.h"

namespace kestrodyn::disk {

namespace {

struct DOSTypeRow {
  int value;
  const char* description;
  const char* extension;
};
constexpr DOSTypeRow kDOSTypes[] = {
    {0x00, "TEXT file", ".t"},   {0x01, "INTEGER Basic file", ".i"}, {0x02, "APPLESOFT Basic file", ".a"},
    {0x04, "BINARY file", ".s"}, {0x08, "S Type file", ""},          {0x10, "Relocatable object file", ""},
    {0x20, "A Type file", ""},   {0x40, "B Type file", ""},
};

// Only an exact match counts. The type is a 7-bit value, so two bits set together, such as 0x03,
// match no row and give nullptr, which String() and Name() turn into their defaults.
const DOSTypeRow* DOSRow(int value) {
  for (const DOSTypeRow& r : kDOSTypes)
    if (r.value == value) return &r;
  return nullptr;
}

}  // namespace

std::string FileType::String() const {
  const DOSTypeRow* r = DOSRow(value);
  return r ? r->description : "Unknown";
}

std::string FileType::Name() const {
  const DOSTypeRow* r = DOSRow(value);
  return r ? r->extension : "";
}

void FileDescriptor::SetData(std::span<const uint8_t> bytes) {
  // A span shorter than the entry overwrites only its front and leaves the later bytes as they
  // were.
  std::copy_n(bytes.begin(), std::min(bytes.size(), data_.size()), data_.begin());
}

std::string FileDescriptor::NameUnadorned() const {
  std::string name;
  // The normal set maps 0xC1 to 0x40 + 1 = 'A', lower-cased below.
  for (uint8_t b : NameBytes()) name.push_back(static_cast<char>(PokeToAscii(b, false)));
  return utils::LowerASCII(utils::Trim(name));
}

std::string FileDescriptor::Name() const { return NameUnadorned() + Type().Name(); }

bool FileDescriptor::NameOK() const {
  // This tests the raw bytes, before PokeToAscii, so 0x01 fails although it would convert to 'A'.
  return std::all_of(NameBytes().begin(), NameBytes().end(), [](uint8_t b) { return b >= 0x20; });
}

}  // namespace kestrodyn::disk
