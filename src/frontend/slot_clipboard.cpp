// Installing the system clipboard as the slots' clipboard hooks: read through the paste reader, written through
// the text layer's clipboard.
#include "frontend/slot_clipboard.h"

#include "core/hardware/apple2helpers/clipboard.h"
#include "frontend/clipboard_reader.h"
#include "video/text_layer.h"

namespace kestrodyn::frontend {

void InstallSlotClipboard(ClipboardReader* reader) {
  if (!reader) {
    apple2helpers::SetClipboardReader(nullptr);
    apple2helpers::SetClipboardPrefixReader(nullptr);
    apple2helpers::SetClipboardWriter(nullptr);
    return;
  }
  apple2helpers::SetClipboardReader([reader] { return reader->Read(); });
  apple2helpers::SetClipboardPrefixReader([reader] { return reader->ReadPrefix(); });
  apple2helpers::SetClipboardWriter([](const std::string& text) { return video::SystemClipboard().Write(text); });
}

}  // namespace kestrodyn::frontend
