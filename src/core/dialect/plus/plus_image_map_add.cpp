// @imagemap.add: one entry of the slot's inline-image table.
#include "core/dialect/plus/plus_image_map_add.h"

#include "core/dialect/plus/support.h"
#include "core/interfaces/interpretable.h"
#include "core/types/inline_image_manager.h"
#include "utils/utf8.h"

namespace kestrodyn::plus {

// Registers a character and its picture source in the slot's inline-image table, which is reached
// through the interpreter's memory map. Both texts are handled as code points between decoding and
// encoding.
PlusImageMapAdd::PlusImageMapAdd() {
  Name = "Activate";
  MinParams = 2;
  MaxParams = 2;
  Stack->Open = true;
}

Error PlusImageMapAdd::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  // The values are shifted off the front in call order, so name must be taken before source.
  const std::u32string name = utils::DecodeUTF8(Stack->Shift()->Content);
  std::u32string source = utils::DecodeUTF8(Stack->Shift()->Content);
  if (interfaces::Interpretable* ent = GetEntity(); ent && !name.empty()) {
    // A longer source would run into the next entry's words.
    constexpr auto kRoom = static_cast<size_t>(types::InlineImageManager::kMaxSourceLength);
    // Cutting before the text is encoded again counts characters, not bytes, and cannot split a
    // multi-byte one.
    if (source.size() > kRoom) source.resize(kRoom);
    types::InlineImageManager(SlotOf(*ent), &ent->GetMemoryMap()).Add(static_cast<int>(name[0]), utils::EncodeUTF8(source));
  }
  PushNumber(*this, 1);
  return {};
}

}  // namespace kestrodyn::plus
