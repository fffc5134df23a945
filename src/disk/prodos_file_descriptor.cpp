// ProDOS directory entries, file types and the volume bitmap.
#include "disk/prodos_file_descriptor.h"

#include <algorithm>

#include "disk/poke_to_ascii.h"
#include "utils/text.h"

namespace kestrodyn::disk {

namespace {

struct ProDOSTypeRow {
  int value;
  const char* description;
  // Separate from being listed: type 0x00 has a row and a description but is not valid.
  bool valid;
  const char* extension;
};
constexpr ProDOSTypeRow kProDOSTypes[] = {
    {0x00, "None", false, ""},
    {0x04, "Text file", true, ".t"},
    {0x06, "Binary File", true, ".s"},
    {0x0F, "Directory", true, ""},
    {0xFA, "Integer basic program", true, ".i"},
    {0xFB, "Integer basic variables", true, ""},
    {0xFC, "Applesoft basic program", true, ".a"},
    {0xFD, "Applesoft basic variables", true, ""},
    {0xFE, "Relocatable Object file", true, ""},
    {0xFF, "Prodos system file", true, ".s"},
};

// Exact match over the whole table. Callers must handle nullptr, which stands for a type without a
// row.
const ProDOSTypeRow* ProDOSRow(int value) {
  for (const ProDOSTypeRow& r : kProDOSTypes)
    if (r.value == value) return &r;
  return nullptr;
}

}  // namespace

std::string ProDOSFileType::String() const {
  const ProDOSTypeRow* r = ProDOSRow(value);
  return r ? r->description : "Unknown";
}

bool ProDOSFileType::Valid() const {
  const ProDOSTypeRow* r = ProDOSRow(value);
  // The null test comes first, so an unlisted type is simply not valid.
  return r && r->valid;
}

std::string ProDOSFileType::Name() const {
  const ProDOSTypeRow* r = ProDOSRow(value);
  return r ? r->extension : "";
}

void ProDOSFileDescriptor::SetData(std::span<const uint8_t> bytes) {
  // Bytes beyond a short span keep their former values.
  std::copy_n(bytes.begin(), std::min(bytes.size(), data_.size()), data_.begin());
}

std::string ProDOSFileDescriptor::NameUnadorned() const {
  std::string name;
  // The name starts at byte 1 and only its stated length is read. Plain and high-bit letters come
  // out alike: 0x41 and 0xC1 both give 'A', lower-cased below.
  for (int i = 0; i < GetNameLength(); i++) name.push_back(static_cast<char>(PokeToAscii(data_[1 + i], false)));
  return utils::LowerASCII(utils::Trim(name));
}

std::string ProDOSFileDescriptor::Name() const { return NameUnadorned() + Type().Name(); }

void ProDOSVolumeBitmap::SetData(std::span<const uint8_t> bytes) {
  std::copy_n(bytes.begin(), std::min(bytes.size(), data_.size()), data_.begin());
}

bool ProDOSVolumeBitmap::IsBlockFree(int block) const {
  // A block outside the bitmap counts as not free, which also keeps the index below in range.
  if (block < 0 || block >= kSize * 8) return false;
  // A set bit means free, and the highest bit of each byte is its lowest block. Block 10 is in
  // byte 1, shifted right by 7 - 2 = 5, which is mask 0x20.
  return (data_[block / 8] >> (7 - block % 8)) & 1;
}

}  // namespace kestrodyn::disk
