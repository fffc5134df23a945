// CodeBlocks: the bytes the assembler made from each start address, and their ways out.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/error.h"
#include "files/file_store.h"

namespace kestrodyn::kasm {

class SlotOutput;

// The bytes assembled from each block start address on.
using CodeBlocks = std::map<int64_t, std::vector<uint8_t>>;

// One file per block through the file layer, named basename + the start in
// hexadecimal + "h.s"; stops at the first failing write.
Error DumpFilesNFS(const std::string& basename, const CodeBlocks& blocks, SlotOutput& out, files::FileStore& store);
// Every block into the slot's memory, byte by byte in address order.
void DumpFilesRAM(const CodeBlocks& blocks, SlotOutput& out);
// A hexadecimal listing of every block on the console.
void DumpOutput(const CodeBlocks& blocks);
// One local file per block, named basename + "-0x" + the start + ".o".
Error DumpFiles(const std::string& basename, const CodeBlocks& blocks);

}  // namespace kestrodyn::kasm
