#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/memory/memory_map.h"
#include "core/types/var_manager_msbin.h"
#include "core/types/variable.h"

namespace kestrodyn::types::testing {

// An Applesoft store in slot 4 with its variables from $0900 and its strings
// below $9600, on the dialect's zero-page cells.
struct MSBINStore : ::testing::Test {
  static constexpr int kSlot = 4;
  static constexpr int VARTAB = 0x69, ARRTAB = 0x6B, STREND = 0x6D, FRETOP = 0x6F, MEMSIZ = 0x73;

  std::unique_ptr<memory::MemoryMap> mm = memory::NewMemoryMap();
  std::shared_ptr<VarManagerMSBIN> vm =
      NewVarManagerMSBIN(*mm, kSlot, VARTAB, ARRTAB, FRETOP, STREND, MEMSIZ, VarUndefinedResponse::Zero, true);

  MSBINStore() {
    vm->SetLoBound(0x0900);
    vm->SetHiBound(0x9600);
  }

  int64_t Cell(int cell) { return vm->GetVector(cell); }
  std::vector<uint8_t> Read(int addr, int n) {
    std::vector<uint8_t> b;
    for (int i = 0; i < n; i++) b.push_back(static_cast<uint8_t>(mm->ReadInterpreterMemory(kSlot, addr + i)));
    return b;
  }
  // A handle as the dialect makes one, whether or not the variable exists.
  Variable Handle(const std::string& name, VarDriverContext context = VarDriverContext::Scalar) {
    Variable v;
    v.Name = name;
    v.Driver = VarDriver::Applesoft;
    v.Context = context;
    v.Map = vm.get();
    v.Kind = name.ends_with('$')   ? VariableType::String
             : name.ends_with('%') ? VariableType::Integer
                                   : VariableType::Float;
    return v;
  }
  StringPtr3b Descriptor(const std::string& name) { return std::get<StringPtr3b>(*vm->GetValue(name)); }
  std::string Text(const std::string& name) { return *Handle(name).GetContentScalar(); }
};

}  // namespace kestrodyn::types::testing
