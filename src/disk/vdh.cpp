// Reading a ProDOS directory header: its bytes and the volume name.
#include "disk/vdh.h"

#include <algorithm>

#include "disk/poke_to_ascii.h"
#include "utils/text.h"

namespace kestrodyn::disk {

void VDH::SetData(std::span<const uint8_t> bytes) {
  std::copy_n(bytes.begin(), std::min(bytes.size(), data_.size()), data_.begin());
}

std::string VDH::GetVolumeName() const {
  std::string name;
  for (int i = 0; i < GetNameLength(); i++) name.push_back(static_cast<char>(PokeToAscii(data_[1 + i], false)));
  return std::string(utils::Trim(name));
}

}  // namespace kestrodyn::disk
