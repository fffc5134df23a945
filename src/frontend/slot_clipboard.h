// The system clipboard as the slots' editors, monitor and LOAD reach it: the hooks read through the paste key's
// reader and write as the text layer's mouse copy does.
#pragma once

namespace kestrodyn::frontend {

class ClipboardReader;

// Installs both hooks over reader, which must outlive them; nullptr removes both.
void InstallSlotClipboard(ClipboardReader* reader);

}  // namespace kestrodyn::frontend
