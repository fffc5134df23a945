#include "mos6502/op6502.h"

namespace kestrodyn::mos6502 {

std::string String(MODEENUM mode) {
  switch (mode) {
    case MODEENUM::IMMEDIATE: return "imm";
    case MODEENUM::IMPLIED: return "imp";
    case MODEENUM::ABSOLUTE: return "abs";
    case MODEENUM::ABSOLUTE_X: return "abs,x";
    case MODEENUM::ABSOLUTE_Y: return "abs,y";
    case MODEENUM::ZEROPAGE: return "zp";
    case MODEENUM::ZEROPAGE_X: return "zp,x";
    case MODEENUM::ZEROPAGE_Y: return "zp,y";
    case MODEENUM::INDIRECT:
    case MODEENUM::INDIRECT_NMOS: return "ind";
    case MODEENUM::INDIRECT_X: return "ind,x";
    case MODEENUM::INDIRECT_ZP: return "ind_zp";
    case MODEENUM::INDIRECT_ZP_X: return "ind_zp,x";
    case MODEENUM::INDIRECT_ZP_Y: return "ind_zp_y";
    case MODEENUM::RELATIVE: return "rel";
    case MODEENUM::ZP_RELATIVE: return "rel_zp";
  }
  return "unknown";
}

std::string String(FEResponse r) {
  switch (r) {
    case FE_HALTED: return "Halt";
    case FE_BREAKPOINT: return "Breakpoint";
    case FE_MEMORYPROTECT: return "Memory Breakpoint";
    case FE_BREAKINTERRUPT: return "Break Interrupt";
    case FE_ILLEGALOPCODE: return "Illegal Opcode";
    case FE_MEMORYVIOLATION: return "Memory Violation";
    case FE_USERINTERRUPT: return "User Interrupt";
    case FE_SLEEP: return "Sleep";
    default: return "Unknown Event";
  }
}

}  // namespace kestrodyn::mos6502
