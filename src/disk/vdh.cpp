#include "disk/vdh.h"

#include <algorithm>

#include "disk/poke_to_ascii.h"

namespace kestrodyn::disk {

void VDH::SetData(std::span<const uint8_t> bytes) {
  std::copy_n(bytes.begin(), std::min(bytes.size(), data_.size()), data_.begin());
}

std::string VDH::GetVolumeName() const {
  std::string name;
  for (int i = 0; i < GetNameLength(); i++) name.push_back(static_cast<char>(PokeToAscii(data_[1 + i], false)));
  const size_t first = name.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

}  // namespace kestrodyn::disk
