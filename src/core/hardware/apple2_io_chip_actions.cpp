// Per-offset action lists of the I/O page.
#include "core/hardware/apple2_io_chip.h"
#include "core/memory/memory_map.h"
#include "utils/number.h"

namespace kestrodyn::hardware {

namespace {

// Then-value or else-value of a test's three parameters as the access's
// word; two's complement for a negative number.
void Choose(uint64_t& value, const std::vector<std::string>& p, bool condition) {
  // Reads p[1] or p[2] unchecked, so callers first make sure there are three parameters.
  value = static_cast<uint64_t>(static_cast<int64_t>(utils::StrToInt(condition ? p[1] : p[2])));
}

}  // namespace

// Runs the commands in order and returns whether "continue" was among them. Tests overwrite value,
// so the last one wins. An error stops the list, but the effects of earlier commands remain.
Result<bool> Apple2IOChip::ExecuteActions(int, uint64_t& value, const IOChipAction& action) {
  memory::MemoryManagementUnit& unit = mm_->BlockMapper(slot_);
  bool more = false;
  for (const IOActionCommand& c : action.Actions) {
    const std::vector<std::string>& p = c.Params;
    const std::string& name = c.Command;
    if (name == "mem.on") {
      unit.EnableBlocks(p);
    } else if (name == "mem.off") {
      unit.DisableBlocks(p);
    } else if (name == "mem.setread") {
      unit.EnableRead(p);
    } else if (name == "mem.clrread") {
      unit.DisableRead(p);
    } else if (name == "mem.setwrite") {
      unit.EnableWrite(p);
    } else if (name == "mem.clrwrite") {
      unit.DisableWrite(p);
    } else if (name == "mem.ison") {
      // With p = {block, "128", "0"}, an enabled block gives 128 and a disabled one 0. Any other
      // parameter count leaves value unchanged without an error.
      if (p.size() == 3) Choose(value, p, unit.IsEnabled(p[0]));
    } else if (name == "mem.canread") {
      if (p.size() == 3) Choose(value, p, unit.IsReadable(p[0]));
    } else if (name == "mem.canwrite") {
      if (p.size() == 3) Choose(value, p, unit.IsWritable(p[0]));
    } else if (name == "flag.set") {
      if (p.empty()) return Error("flag.set needs a flag name");
      Flags[p[0]] = true;
    } else if (name == "flag.clr") {
      if (p.empty()) return Error("flag.clr needs a flag name");
      // Clearing removes the entry, and flag.isset treats a missing flag as false; it uses find so
      // that a test adds nothing to the map.
      Flags.erase(p[0]);
    } else if (name == "flag.isset") {
      if (p.size() == 3) {
        auto it = Flags.find(p[0]);
        Choose(value, p, it != Flags.end() && it->second);
      }
    } else if (name == "continue") {
      // Only marks the result; commands after it still run.
      more = true;
    } else {
      return Error("unknown IOChip command: " + name);
    }
  }
  return more;
}

}  // namespace kestrodyn::hardware
