// Writing assembled blocks out: to files through the file layer, into the slot's memory, to the console, or to
// local files.
#include "mos6502/asm/code_blocks.h"

#include "fmt/kfmt.h"
#include "mos6502/asm/slot_output.h"
#include "utils/files.h"

namespace kestrodyn::kasm {

// The map yields the blocks in ascending address order, so files written before a failing one stay
// in place. With basename "prog", the block at 0x300 becomes "prog0300h.s".
Error DumpFilesNFS(const std::string& basename, const CodeBlocks& blocks, SlotOutput& out, files::FileStore& store) {
  for (const auto& [start, bytes] : blocks) {
    const std::string name = kfmt::Sprintf("%s%.4xh.s", basename, start);
    out.PutStr(kfmt::Sprintf("Writing %s...\r\n", name));
    if (Error err = store.WriteBytesViaProvider(files::GetPath(name), files::GetFilename(name), bytes)) return err;
  }
  return {};
}

void DumpFilesRAM(const CodeBlocks& blocks, SlotOutput& out) {
  for (const auto& [start, bytes] : blocks) {
    out.PutStr(kfmt::Sprintf("Writing block to RAM at $%.4x...\r\n", start));
    // The address is a plain sum and does not wrap at 64 K: the second byte of a block at $FFFF
    // goes to $10000.
    for (size_t i = 0; i < bytes.size(); ++i) out.SetMemory(start + static_cast<int64_t>(i), bytes[i]);
  }
}

void DumpOutput(const CodeBlocks& blocks) {
  std::string listing;
  for (const auto& [start, bytes] : blocks) {
    for (size_t i = 0; i < bytes.size(); ++i) {
      // Rows count from the block's start, not from multiples of 16: a block at $0305 has rows
      // 0305, 0315 and so on. An empty block adds just the newline below.
      if (i % 16 == 0) listing += kfmt::Sprintf("\n%.4X:", start + static_cast<int64_t>(i));
      listing += kfmt::Sprintf(" %.2X", bytes[i]);
    }
    listing += "\n";
  }
  kfmt::RPrintf("%s", listing);
}

Error DumpFiles(const std::string& basename, const CodeBlocks& blocks) {
  for (const auto& [start, bytes] : blocks) {
    const std::string name = kfmt::Sprintf("%s-0x%.4x.o", basename, start);
    kfmt::RPrintf("Writing %s...", name);
    if (Error err = utils::WriteBinaryFile(name, bytes)) {
      // Ends the line that the progress message left open, before the error goes back.
      kfmt::RPrintln("FAIL");
      return err;
    }
    kfmt::RPrintln("OK!");
  }
  return {};
}

}  // namespace kestrodyn::kasm
