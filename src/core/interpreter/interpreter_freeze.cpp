// The raw slot image: every word of the slot's area, eight bytes each, most
// significant first, read and written without notifications.
#include <algorithm>
#include <bit>
#include <cstring>
#include <istream>
#include <ostream>
#include <string>

#include "base/private_writes.h"
#include "core/interfaces/dialecter.h"
#include "core/interpreter/interpreter.h"
#include "core/memory/cells.h"
#include "core/memory/memory_map.h"
#include "core/types/layer_record_mapped.h"
#include "core/types/pack_name.h"
#include "core/types/text_buffer.h"
#include "utils/files.h"

namespace kestrodyn::interpreter {

namespace {

constexpr int kImageWords = static_cast<int>(memory::kSlotWords);
constexpr size_t kImageBytes = size_t{memory::kSlotWords} * 8;
// The profile name the image was taken under.
constexpr int kProfileWords = 0x1FFF8;


void MarkAllDirty(const hardware::LayerList& hud, const hardware::LayerList& gfx) {
  for (const auto& l : gfx)
    if (l) l->SetDirty(true);
  for (const auto& l : hud)
    if (l) l->SetDirty(true);
}

}  // namespace

void Interpreter::FreezeStreamLayers(std::ostream&) {}
Error Interpreter::ThawStreamLayers(std::istream&) { return {}; }

Result<std::vector<uint8_t>> Interpreter::FreezeBytes() {
  if (children_) return children_->FreezeBytes();
  std::vector<uint8_t> out(kImageBytes);
  uint8_t* p = out.data();
  const int slot = static_cast<int>(memIndex_);
  const PrivateWrites fresh;
  for (int i = 0; i < kImageWords; i++, p += 8) {
    uint64_t w = memory_.ReadInterpreterMemorySilent(slot, i);
    if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap64(w);
    std::memcpy(p, &w, 8);
  }
  return out;
}

Error Interpreter::Freeze(const std::string& filename) {
  if (children_) return children_->Freeze(filename);
  dialect_->PreFreeze(*this);
  auto bytes = FreezeBytes();
  if (!bytes) return bytes.Err();
  // Through a temporary file: a full disk must not leave a cut image behind
  // that reads as a good one.
  return utils::WriteBinaryFile(filename, *bytes);
}

// Whole words only; a short image writes the words it holds and is an error,
// so that no later word is shifted onto the wrong offset.
Error Interpreter::thawImage(std::span<const uint8_t> data) {
  const int slot = static_cast<int>(memIndex_);
  const size_t words = std::min(data.size() / 8, size_t{kImageWords});
  const uint8_t* p = data.data();
  for (size_t i = 0; i < words; i++, p += 8) {
    uint64_t w = 0;
    for (int b = 0; b < 8; b++) w = (w << 8) | p[b];
    const int off = static_cast<int>(i);
    if (!memory::cell::ViewerOwned(off)) memory_.WriteInterpreterMemorySilent(slot, off, w);
  }
  if (data.size() != kImageBytes)
    return Error("slot image is " + std::to_string(data.size()) + " bytes, not " + std::to_string(kImageBytes));
  MarkAllDirty(hudLayers_, gfxLayers_);
  return {};
}

Error Interpreter::ThawBytesNoPost(const std::vector<uint8_t>& data) {
  if (children_) return children_->ThawBytesNoPost(data);
  return thawImage(data);
}

Error Interpreter::ThawBytes(const std::vector<uint8_t>& data) {
  if (children_) return children_->ThawBytes(data);
  Error err = thawImage(data);
  uint64_t words[8];
  for (int i = 0; i < 8; i++) words[i] = GetMemory(kProfileWords + i);
  const std::string profile = types::UnpackName(words);
  if (!profile.empty()) {
    types::WarmStart = true;
    (void)LoadSpec(profile);
    types::WarmStart = false;
  }
  dialect_->PostThaw(*this);
  return err;
}

Error Interpreter::Thaw(const std::string& filename) {
  if (children_) return children_->Thaw(filename);
  auto bytes = utils::ReadBinaryFile(filename, kImageBytes);
  if (!bytes) return bytes.Err();
  return ThawBytes(*bytes);
}

}  // namespace kestrodyn::interpreter
