// VarManagerVRIM: Integer BASIC's variable store, a chain of records in slot memory below the program text.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/types/token.h"
#include "core/types/var_manager.h"
#include "core/types/vrim_var_record.h"

namespace kestrodyn::memory {
class MemoryManagementUnit;
}

namespace kestrodyn::types {

// Integer BASIC's variable store: a chain of records in the slot's memory
// from the address in the VARBOT cell up to the one in the VARTOP cell, below
// the program text that starts at the address in the BASBOT cell. Values are
// text for strings and Integer2b for integers.
class VarManagerVRIM : public VarManager {
 public:
  VarManagerVRIM(memory::MemoryMap& mm, int index, int varbot, int vartop, int basbot, int bastop,
                 VarUndefinedResponse undefResponse);

  memory::MemoryMap& mm;
  const int index;
  const int VARBOT;
  const int VARTOP;
  const int BASBOT;
  const int BASTOP;  // for the dialect; the store never reads it
  VarUndefinedResponse UndefResponse;
  // Record addresses by encoded name.
  std::unordered_map<std::string, int64_t> Cache;

  int64_t CleanStrings() override { return GetFree(); }
  void Clear() override;
  bool Contains(const std::string& name) override { return Exists(name); }
  bool ContainsKey(const std::string& name) override { return Exists(name); }
  Error Create(const std::string& name, VariableType kind, const VariableValue& value) override;
  Error CreateIndexed(const std::string& name, VariableType kind, const std::vector<int64_t>& bounds,
                      const VariableValue& value) override;
  Error CreateString(const std::string& name, const std::string& text) override;
  Error CreateStringIndexed(const std::string&, const std::vector<int64_t>&, const std::string&) override;
  // The element count; none for an unknown name.
  std::vector<int64_t> Dimensions(const std::string& name) override;
  bool Exists(const std::string& name) override;
  bool ExistsIndexed(const std::string& name) override;
  std::shared_ptr<Variable> Get(const std::string& name) override;
  VarDriver GetDriver() override { return VarDriver::IntegerBasic; }
  int64_t GetFree() override;
  int GetIndex() override { return index; }
  memory::MemoryMap& GetMM() override { return mm; }
  Result<VariableValue> GetValue(const std::string& name) override;
  Result<VariableValue> GetValueIndexed(const std::string& name, const std::vector<int64_t>& indices) override;
  std::vector<std::string> GetVarNames() override { return names(false); }
  std::vector<std::string> GetVarNamesIndexed() override { return names(true); }
  void Put(const std::string&, const Variable&) override {}
  void SetHiBound(int64_t address) override { SetVector(BASBOT, address); }
  void SetLoBound(int64_t address) override;
  Error SetValue(const std::string& name, const VariableValue& value) override;
  Error SetValueIndexed(const std::string& name, const std::vector<int64_t>& indices,
                        const VariableValue& value) override;

  int64_t GetVector(int base);
  void SetVector(int base, int64_t value);

  struct Search {
    int64_t addr = -1;  // -1 when not found
    VariableType kind{};
  };
  Search GetVariableAddress(const std::string& name);

  uint64_t Generation() const override { return generation_; }
  // The four pointer cells and the records from VARBOT to VARTOP.
  std::vector<std::pair<int64_t, int64_t>> Footprint() override;
  // Where the store keeps the 16 bits of the integer scalar (or element 0) the token names; -1 when it has no
  // integer record of that name. The address is kept in the token for this generation, and checked against its
  // record's link each time, as a search of the name would.
  [[gnu::always_inline]] int64_t IntegerCellOf(const Token& name) {
    const uint64_t w = name.Found.Load();
    if (w >> kGenerationShift == generation_) [[likely]] {
      const auto at = static_cast<int64_t>(w >> 1 & 0xFFFF);
      if (linkHolds(at)) [[likely]]
        return at;
    }
    return findIntegerCell(name);
  }

 private:
  // A token's word as the Applesoft store packs it (the generation above bit 18, the address from bit 1), so
  // that no word one store kept matches another's.
  static constexpr int kGenerationShift = 18;
  // Whether the link before the data at at still gives it two bytes or more.
  bool linkHolds(int64_t at);
  int64_t findIntegerCell(const Token& name);
  // Moves to a new generation: every address kept in a token is looked up again.
  void renew();

  // A new record at VARTOP: a string of the capacity size, or size integers,
  // holding the value. Records end below the program text.
  Error appendNew(const std::string& name, VariableType kind, const VariableValue& value, int64_t size);
  Result<VariableValue> undefined(VariableType kind) const;
  std::vector<std::string> names(bool arraysOnly);

  // Every name of the records from VARBOT to VARTOP with the record a walk finds first for it, so that a name
  // with no record is known without a walk. It holds while VARBOT and VARTOP are as it left them, the slot's pages
  // map as they did, and no write reached a page of the records since it watched them: the store's own appends
  // and stores watch their pages again.
  struct PageWatch {
    const std::atomic<uint32_t>* stampCell = nullptr;
    uint32_t stamp = 0;
    int page = 0;
  };
  bool indexHolds(int64_t bottom, int64_t top);
  void dropIndex();
  void buildIndex(int64_t bottom, int64_t top);
  // After the store's own write from..to: the index, when it held before, watches those pages again.
  void wroteOwn(bool held, int64_t from, int64_t to);
  void watchPage(int page);
  bool indexed_ = false;
  int64_t indexBottom_ = 0, indexTop_ = 0;
  std::unordered_map<std::string, int64_t> index_;
  std::vector<PageWatch> watches_;
  const memory::MemoryManagementUnit* unitSeen_ = nullptr;
  uint32_t layoutSeen_ = 0;
  uint64_t changesSeen_ = 0;
  // Lookups the index answered since it was built, and full walks to let pass before the next build after an
  // index that answered none (a program that stores into its records between new names).
  uint64_t answered_ = 0;
  int skipBuilds_ = 0, skipped_ = 0;

  uint64_t generation_ = 0;
  // The encoded name the last search missed, and VARTOP when that walk went through every record (else -1): a
  // record of that name appended there is what the next walk would find.
  std::string missed_;
  int64_t missedTop_ = -1;
};

std::shared_ptr<VarManagerVRIM> NewVarManagerVRIM(memory::MemoryMap& mm, int index, int varbot, int vartop, int basbot,
                                                  int bastop, VarUndefinedResponse undefResponse);

}  // namespace kestrodyn::types
