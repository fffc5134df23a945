#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fmt/kfmt.h"
#include "mos6502/asm/code_blocks.h"
#include "files/file_store.h"
#include "mos6502/asm/slot_output.h"
#include "support/verbose.h"

namespace kestrodyn::kasm {

// The lines of a source written as one text.
inline std::vector<std::string> Lines(std::string_view source) {
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t nl; (nl = source.find('\n', from)) != std::string_view::npos; from = nl + 1)
    lines.emplace_back(source.substr(from, nl - from));
  lines.emplace_back(source.substr(from));
  return lines;
}

// Blocks as "A9 10", a block not at $4000 with its address: "0300: EA";
// blocks are separated by " | ".
inline std::string Describe(const CodeBlocks& blocks) {
  std::string s;
  for (const auto& [start, bytes] : blocks) {
    if (!s.empty()) s += " | ";
    if (start != 0x4000) s += kfmt::Sprintf("%.4X:", start);
    for (size_t i = 0; i < bytes.size(); ++i) {
      if (i > 0 || start != 0x4000) s += ' ';
      s += kfmt::Sprintf("%.2X", bytes[i]);
    }
  }
  return s;
}

using Verbose = kestrodyn::testing::Verbose;

// Records what reaches the slot, in order: "put:<text>" and "set:<addr>=<value>".
class RecordingSlot : public SlotOutput {
 public:
  void PutStr(const std::string& text) override { events.push_back("put:" + text); }
  void SetMemory(int64_t address, uint64_t value) override {
    events.push_back(kfmt::Sprintf("set:%.4X=%.2X", address, value));
  }
  std::vector<std::string> events;
};

// Keeps written files in memory; fails every write from the given one on.
class MemoryFiles : public files::FileStore {
 public:
  struct File {
    std::string path;
    std::string name;
    std::vector<uint8_t> bytes;
  };
  Result<filerecord::FileRecord> ReadBytesViaProvider(const std::string&, const std::string&, size_t) override {
    return Error("not kept");
  }
  Error WriteBytesViaProvider(const std::string& path, const std::string& name,
                              std::span<const uint8_t> bytes) override {
    if (static_cast<int>(files.size()) >= failFrom) return Error("write refused");
    files.push_back({path, name, {bytes.begin(), bytes.end()}});
    return {};
  }
  std::vector<File> files;
  int failFrom = 1 << 30;
};

}  // namespace kestrodyn::kasm
