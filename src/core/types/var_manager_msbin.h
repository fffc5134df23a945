// VarManagerMSBIN: Applesoft's variable store, laid out in slot memory as Applesoft lays it out (records,
// arrays, free space and strings growing down).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/memory/device_page.h"
#include "core/types/msbin_record.h"
#include "core/types/token.h"
#include "core/types/var_manager.h"

namespace kestrodyn::types {

// Applesoft's variable store, laid out in the slot's memory as Applesoft lays
// it out: seven-byte records from VARTAB, arrays from ARRTAB to STREND - 1,
// free space, and strings from FRETOP up to MEMSIZ, growing down. The five
// fields name the zero-page cells that hold those addresses, low byte first.
class VarManagerMSBIN : public VarManager {
 public:
  VarManagerMSBIN(memory::MemoryMap& mm, int index, int vartab, int arrtab, int fretop, int strend, int memsiz,
                  VarUndefinedResponse undefResponse, bool useCache);

  memory::MemoryMap& mm;
  const int index;
  const int VARTAB;
  const int ARRTAB;
  const int FRETOP;
  const int STREND;
  const int MEMSIZ;
  VarUndefinedResponse UndefResponse;
  // Addresses of records and array headers by packed name key.
  std::unordered_map<uint16_t, int64_t> Cache;
  std::unordered_map<uint16_t, int64_t> CacheIndexed;
  // Without it nothing found is kept: neither names nor what the string space's walk read.
  bool UseCache;

  int64_t CleanStrings() override;
  void Clear() override;
  bool Contains(const std::string& name) override;
  bool ContainsKey(const std::string& name) override { return Contains(name); }
  Error Create(const std::string& name, VariableType kind, const VariableValue& value) override;
  Error CreateIndexed(const std::string& name, VariableType kind, const std::vector<int64_t>& bounds,
                      const VariableValue& value) override;
  Error CreateString(const std::string& name, const std::string& text) override;
  Error CreateStringIndexed(const std::string& name, const std::vector<int64_t>& bounds,
                            const std::string& text) override;
  // (1) for a simple variable; an unknown name has none.
  std::vector<int64_t> Dimensions(const std::string& name) override;
  bool Exists(const std::string& name) override;
  bool ExistsIndexed(const std::string& name) override;
  std::shared_ptr<Variable> Get(const std::string& name) override;
  VarDriver GetDriver() override { return VarDriver::Applesoft; }
  int64_t GetFree() override;
  int GetIndex() override { return index; }
  memory::MemoryMap& GetMM() override { return mm; }
  Result<VariableValue> GetValue(const std::string& name) override;
  Result<VariableValue> GetValueIndexed(const std::string& name, const std::vector<int64_t>& indices) override;
  std::vector<std::string> GetVarNames() override;
  std::vector<std::string> GetVarNamesIndexed() override;
  void Put(const std::string&, const Variable&) override {}
  void SetHiBound(int64_t address) override;
  void SetLoBound(int64_t address) override;
  Error SetValue(const std::string& name, const VariableValue& value) override;
  Error SetValueIndexed(const std::string& name, const std::vector<int64_t>& indices,
                        const VariableValue& value) override;

  uint64_t Generation() const override { return generation_; }
  // The five pointer cells, the records and arrays from VARTAB to STREND (its word included) and the strings
  // from FRETOP to MEMSIZ.
  std::vector<std::pair<int64_t, int64_t>> Footprint() override;
  // The address of the record of the simple variable the token names, or of the header of its array; -1 when
  // there is none. Found addresses are kept in the token for this generation.
  int64_t FindScalar(const Token& name) { return Find(name, false); }
  int64_t FindArray(const Token& name) { return Find(name, true); }
  // Whether the last FindScalar of the token in this generation found neither a simple variable nor an array
  // of its name.
  bool KnownAbsent(const Token& name) const;

  // The address a pointer cell holds; the high byte is not cut to 8 bits.
  int64_t GetVector(int cell);
  // A negative value is a programming error.
  void SetVector(int cell, int64_t value);

  // Places the text in the string space, collecting it when no gap fits.
  Result<StringPtr3b> allocStringMemory(std::string_view text);
  // Where n characters fit without collecting: the top of the highest gap
  // between strings that holds them, else below the lowest string.
  Result<int64_t> FindStringChunk(int n);
  // Copies from the highest word down, so the target may overlap the source
  // from above.
  void blockMoveUp(int64_t from, int64_t to, int64_t count);

 private:
  struct Search {
    int64_t addr = -1;  // -1 when not found
    MSBINName name;
    int64_t end = 0;  // where a new record or array goes
  };
  // A string descriptor and the address it is stored at.
  struct Descriptor {
    StringPtr3b value{};
    int64_t storedAt = 0;
  };
  // Characters that descriptors share: overlapping strings move as one.
  struct StringRun {
    int64_t start;
    int64_t end;
    std::vector<const Descriptor*> members;
  };

  Search getAddressOfVar(std::string_view name);
  Search getAddressOfArray(std::string_view name);
  Error extendVarMemory(int n);
  Error extendArrayMemory(int64_t n);
  // Empties both caches and moves to a new generation.
  void ClearCaches();
  void NewGeneration();
  // A token's word: the generation above bit 18, the address in bits 1 to 17, bit 0 set for an array header.
  static constexpr int kGenerationShift = 18;
  static constexpr int64_t kCachedAddressLimit = 0x1FFFE;
  // The address of a name known to be neither a simple variable nor an array.
  static constexpr int64_t kAbsent = 0x1FFFF;
  [[gnu::always_inline]] int64_t Find(const Token& name, bool array) {
    const uint64_t w = name.Found.Load();
    if (w >> kGenerationShift == generation_ && (w & 1) == (array ? 1u : 0u)) [[likely]] {
      const auto addr = static_cast<int64_t>(w >> 1 & 0x1FFFF);
      return addr == kAbsent ? -1 : addr;
    }
    return FindAndKeep(name, array);
  }
  int64_t FindAndKeep(const Token& name, bool array);
  Result<VariableValue> Undefined(const std::string& name, const MSBINName& key, const std::vector<int64_t>* indices);

  // The pointer cells' values, read once for one operation on the string space.
  struct Cells {
    int64_t vartab, arrtab, strend, fretop, memsiz;
  };
  Cells readCells();
  // Every string descriptor of the variables and arrays, into descriptors_, with what the walk read kept.
  void walkDescriptors(const Cells& c);
  // Whether a walk now would find descriptors at the places the last one found them: every byte it read but the
  // descriptors' own is as it read it. The descriptors changed since are taken into descriptors_, their strings
  // into sorting_. False, with the walk to be made again, otherwise.
  bool walkStands(const Cells& c);
  // The bounds of descriptor at's string, its value changing from was to now, moved in sorting_.
  void moveBound(uint32_t at, const StringPtr3b& was, const StringPtr3b& now);
  static std::vector<StringRun> stringRuns(const std::vector<Descriptor>& descriptors, bool withEmpty);
  // The strings of the non-empty descriptors of descriptors_, in address order, into sorting_.
  void stringBounds();
  // f(start, end) for each run of addresses that overlapping strings of sorting_ share, lowest first, while it
  // answers true.
  template <class F>
  void forRuns(F f) const;
  // Below this, no live character is in the way of a new string.
  int64_t freeTop(const Cells& c) const;
  Result<int64_t> findChunk(int n, const Cells& c);

  // Scratch of the string-space walks, kept so that a string assignment makes no allocation.
  std::vector<Descriptor> descriptors_;
  // Where the pointer cells' page keeps their words, read and written, by cell (the last for any other cell).
  memory::DevicePage& VectorPage(int cell, bool write);
  std::array<memory::DevicePage, 12> vectorPages_;
  // The five cells' words read in one go when they lie close together in one page: from cellsLo_, cellsCount_
  // words (none when they do not).
  static constexpr int kCellsSpan = 16;
  memory::DevicePage cellsPage_;
  int cellsLo_ = 0;
  int cellsCount_ = 0;
  // The strings in address order (at one address the longest first), each with its descriptor's place in
  // descriptors_, and those places in the order stringBounds last left them (the empty strings' last).
  struct Bound {
    int64_t start, end;
    uint32_t at;
  };
  std::vector<Bound> sorting_;
  std::vector<uint32_t> boundOrder_;
  // What the last walk read: the cells it walked by, and its reads as spans: header bytes (n of them, kept from
  // walkBytes_[from]), descriptors (n bytes, three each, kept in descriptors_ from [from]), or the n simple
  // records, each read for its two name bytes (kept from walkBytes_[from]) and, for a string, its descriptor
  // (kept in descriptors_ from the first). POKE and machine code may change any of them, so the next placing
  // reads them again to compare.
  enum class WalkRead : uint8_t { Bytes, Descriptors, Records };
  struct WalkSpan {
    int64_t at;
    uint32_t n;
    uint32_t from;
    WalkRead read;
  };
  std::vector<WalkSpan> walkSpans_;
  std::vector<uint8_t> walkBytes_;
  Cells walked_{};
  bool walkKept_ = false;  // descriptors_ and sorting_ are of the walk walkSpans_ describe

  uint64_t generation_ = 0;
};

std::shared_ptr<VarManagerMSBIN> NewVarManagerMSBIN(memory::MemoryMap& mm, int index, int vartab, int arrtab,
                                                    int fretop, int strend, int memsiz,
                                                    VarUndefinedResponse undefResponse, bool useCache);

}  // namespace kestrodyn::types
