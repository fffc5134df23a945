// Integer BASIC variable records in memory: names encoded, records read and written, integer and string values.
#include "core/types/vrim_var_record.h"

#include <algorithm>

#include "core/types/slot_bytes.h"
#include "utils/text.h"

namespace kestrodyn::types {

namespace {

// Converts between a variable record in memory and its fields: encoded name, a DSP byte, a
// two-byte link to the next record, then the data. The name has no stored length; it ends at the
// first byte below 2, which is the DSP byte. The data has none either, so its length follows from
// the link. The value methods work on the VData copy alone, and WriteMemory must be called to put
// a change into memory.
const Error kRecordSyntaxErr("SYNTAX ERR");
const Error kRecordRangeErr("RANGE ERR");
// Stored characters have the top bit set, so this value cannot be mistaken for one of them.
constexpr uint8_t kEndMark = 0x1E;

}  // namespace

// A name longer than kBytes is cut to that length. "AB$" becomes C1 C2 40 in hex, and the dollar
// sign also makes the kind String.
VRIMName GetVRIMVariableName(std::string_view name) {
  VRIMName n;
  n.Length = static_cast<int>(std::min<std::size_t>(name.size(), VRIMName::kBytes));
  for (int p = 0; p < n.Length; p++) {
    const char c = utils::UpperASCII(name[p]);
    if (c == '$') {
      n.Bytes[p] = 0x40;
      n.Kind = VariableType::String;
    } else {
      n.Bytes[p] = static_cast<uint8_t>(c | 0x80);
    }
  }
  return n;
}

// Reads everything but the data. For "AB$" at 2048 the name ends at 2050, DSP is at 2051, the link
// at 2052 and 2053, and the data starts at 2054; a link to 2086 then means 32 data bytes.
VRIMVarRecord::Extent VRIMVarRecord::ReadHeader(memory::MemoryMap& mm, int slot, int addr) {
  Name = {};
  VData.clear();
  int64_t p = addr;
  for (int taken = 0; taken < VRIMName::kBytes; taken++, p++) {
    const uint8_t b = PeekByte(mm, slot, p);
    if (b < 2) break;
    Name[taken] = b;
  }
  DSP = PeekByte(mm, slot, p);
  NextLo = PeekByte(mm, slot, p + 1);
  NextHi = PeekByte(mm, slot, p + 2);
  // A link overwritten to point inside the header gives no data.
  return {p + 3, std::max<int64_t>(0, GetNextAddress() - p - 3)};
}

VRIMVarRecord::Extent VRIMVarRecord::ReadMemory(memory::MemoryMap& mm, int slot, int addr) {
  const Extent e = ReadHeader(mm, slot, addr);
  VData.resize(e.DataLength);
  for (int64_t i = 0; i < e.DataLength; i++) VData[i] = PeekByte(mm, slot, e.DataAddr + i);
  return e;
}

void VRIMVarRecord::WriteMemory(memory::MemoryMap& mm, int slot, int addr) const {
  int64_t p = addr;
  for (uint8_t b : Name) {
    // Unused name bytes are zero and are skipped, so the fields that follow move up directly
    // behind the name.
    if (b > 1) PokeWord(mm, slot, p++, b);
  }
  // Masked to 0 or 1 because a larger value would be read back as another name byte.
  PokeWord(mm, slot, p++, DSP & 1);
  PokeWord(mm, slot, p++, NextLo);
  PokeWord(mm, slot, p++, NextHi);
  for (uint8_t b : VData) PokeWord(mm, slot, p++, b);
}

std::string VRIMVarRecord::GetName() const {
  std::string name;
  for (uint8_t b : Name) {
    if (b & 0x80) {
      name += static_cast<char>(b - 0x80);
    } else if (b == 0x40) {
      name += '$';
    }
  }
  return name;
}

VariableType VRIMVarRecord::GetType() const {
  // The name's last character decides, as GetName would spell it ("$" is $40), without spelling it on every read;
  // the bytes after the name are zero.
  VariableType kind = VariableType::Integer;
  for (const uint8_t b : Name) {
    if (b == 0) break;
    if (b & 0x80) {
      kind = VariableType::Integer;
    } else if (b == 0x40) {
      kind = VariableType::String;
    }
  }
  return kind;
}

// Counts one byte per name character plus three for DSP and the link: "AB$" with 32 data bytes
// takes 38.
int64_t VRIMVarRecord::GetSize() const { return static_cast<int64_t>(VData.size() + GetName().size() + 3); }

int64_t VRIMVarRecord::ItemSize() const {
  // A string gives up one byte of its data to the end mark, so 32 bytes hold at most 31
  // characters.
  return GetType() == VariableType::String ? static_cast<int64_t>(VData.size()) - 1 : 2;
}

Result<Integer2b> VRIMVarRecord::GetIntValueIndexed(int64_t i) const {
  if (GetType() != VariableType::Integer) return kRecordSyntaxErr;
  if (i < 0 || i >= DataCount()) return kRecordRangeErr;
  // Integers lie low byte first, two bytes apiece, so element 3 is in bytes 6 and 7.
  return Integer2b{.hi = VData[2 * i + 1], .lo = VData[2 * i]};
}

Error VRIMVarRecord::SetIntValueIndexed(int64_t i, const Integer2b& v) {
  if (GetType() != VariableType::Integer) return kRecordSyntaxErr;
  if (i < 0 || i >= DataCount()) return kRecordRangeErr;
  VData[2 * i] = v.lo;
  VData[2 * i + 1] = v.hi;
  return {};
}

Result<std::string> VRIMVarRecord::GetStringValue() const {
  if (GetType() != VariableType::String) return kRecordSyntaxErr;
  std::string text;
  // The last byte is never taken as text, which ends the loop even when no mark is found. Writing
  // the test as i + 1 also avoids an unsigned wrap on empty data.
  for (std::size_t i = 0; i + 1 < VData.size() && VData[i] != kEndMark; i++) {
    text += static_cast<char>(VData[i] & 0x7F);
  }
  return text;
}

Error VRIMVarRecord::SetStringValue(const std::string& s) {
  if (GetType() != VariableType::String) return kRecordSyntaxErr;
  // The mark needs room too: ten characters require eleven bytes. A text that is too long is
  // refused before anything is changed.
  if (s.size() + 1 > VData.size()) return Error("STR OVFL ERR");
  for (std::size_t i = 0; i < s.size(); i++) VData[i] = static_cast<uint8_t>(s[i] | 0x80);
  // Bytes beyond the mark keep their old contents, which GetStringValue does not reach.
  VData[s.size()] = kEndMark;
  return {};
}

}  // namespace kestrodyn::types
