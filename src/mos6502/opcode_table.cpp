// The NMOS 6502 and 65C02 opcode tables: the rows of the compile-time grids, bound to their instruction functions.
#include <array>
#include <string_view>
#include <utility>

#include "mos6502/core6502.h"
#include "mos6502/opcode_grid.h"
#include "mos6502/tick_task.h"

namespace kestrodyn::mos6502 {

namespace {

using namespace grid;

// The instruction function of a routine, instantiated for one fetcher.
template <R r, int f, unsigned bit>
[[gnu::flatten]] int64_t Exec(Core6502& c, const Op6502& o) {
  // Run is called with constant template arguments, and flattening inlines its whole call tree, so
  // each grid cell gets its own specialised body behind a plain function pointer.
  return Run<r, f, bit>(c, o);
}

// Expands the index pack into one pointer per opcode. The grid is a template parameter rather than
// an argument because each cell's routine, fetch and bit must be constants to select an Exec
// instance. Empty cells become null.
template <const std::array<Cell, 256>& T, size_t... I>
constexpr std::array<OP, 256> MakeExecutes(std::index_sequence<I...>) {
  return {(T[I].empty ? OP{nullptr} : &Exec<T[I].routine, T[I].fetch, T[I].bit>)...};
}

constexpr std::array<OP, 256> kNmosExec = MakeExecutes<kNmos>(std::make_index_sequence<256>{});
constexpr std::array<OP, 256> kCmosExec = MakeExecutes<kCmos>(std::make_index_sequence<256>{});

// Operand text that MakeRows appends to the mnemonic. Modes not listed, such as implied, give an
// empty string, which MakeRows takes as no operand.
std::string_view Template(MODEENUM mode) {
  switch (mode) {
    case MODEENUM::IMMEDIATE: return "#oper";
    case MODEENUM::ZEROPAGE:
    case MODEENUM::ABSOLUTE:
    case MODEENUM::RELATIVE: return "oper";
    case MODEENUM::ZEROPAGE_X:
    case MODEENUM::ABSOLUTE_X: return "oper,X";
    case MODEENUM::ZEROPAGE_Y:
    case MODEENUM::ABSOLUTE_Y: return "oper,Y";
    case MODEENUM::INDIRECT:
    case MODEENUM::INDIRECT_NMOS:
    case MODEENUM::INDIRECT_ZP: return "(oper)";
    case MODEENUM::INDIRECT_X:
    case MODEENUM::INDIRECT_ZP_X: return "(oper,X)";
    case MODEENUM::INDIRECT_ZP_Y: return "(oper),Y";
    default: return "";
  }
}

// The shifts and rotates on A. Their cells carry the implied mode like other operandless
// instructions, so only the opcode tells them apart.
bool IsAccumulatorShift(int opcode) { return opcode == 0x0A || opcode == 0x2A || opcode == 0x4A || opcode == 0x6A; }

// The mode name stored with a documented row.
std::string_view DocumentedModeName(MODEENUM mode, int opcode) {
  switch (mode) {
    case MODEENUM::IMMEDIATE: return "immidiate";
    case MODEENUM::IMPLIED: return IsAccumulatorShift(opcode) ? "accumulator" : "implied";
    case MODEENUM::ZEROPAGE: return "zeropage";
    case MODEENUM::ZEROPAGE_X: return "zeropage,X";
    case MODEENUM::ZEROPAGE_Y: return "zeropage,Y";
    case MODEENUM::ABSOLUTE: return "absolute";
    case MODEENUM::ABSOLUTE_X: return "absolute,X";
    case MODEENUM::ABSOLUTE_Y: return "absolute,Y";
    case MODEENUM::INDIRECT:
    case MODEENUM::INDIRECT_NMOS: return "indirect";
    case MODEENUM::INDIRECT_ZP_X: return "(indirect,X)";
    case MODEENUM::INDIRECT_ZP_Y: return "(indirect),Y";
    case MODEENUM::RELATIVE: return "relative";
    default: return "";
  }
}

bool In(int opcode, std::initializer_list<int> list) {
  for (int o : list)
    if (o == opcode) return true;
  return false;
}

// The dop test comes first because it overrides whatever mode the cell has. The unused opcode
// parameter keeps the signature that MakeRows expects of both naming functions.
std::string_view NmosUndocumentedModeName(const Cell& c, int) {
  if (c.mnemonic == "dop") return "immediate";
  if (c.mode == MODEENUM::IMPLIED) return "implied";
  return Template(c.mode);
}

// Listed opcodes get a fixed name whatever their cell's mode says: 0x7C gives "oper" even if
// Template would give something else. Only unlisted ones fall through to the mode.
std::string_view CmosUndocumentedModeName(const Cell& c, int op) {
  if (In(op, {0x04, 0x14, 0x34, 0x44, 0x54, 0x64, 0x74, 0x80, 0x82, 0x89, 0x9C, 0x9E, 0xC2, 0xD4,
              0xE2, 0xF4}))
    return "immediate";
  if (In(op, {0x02, 0x1A, 0x22, 0x3A, 0x42, 0x5A, 0x62, 0x7A, 0xDA, 0xFA})) return "implied";
  if (In(op, {0x12, 0x32, 0x52, 0x72, 0x92, 0xB2, 0xD2, 0xF2, 0x3C, 0x6B, 0x7C})) return "oper";
  return Template(c.mode);
}

// The rows of one grid, empty cells without one: made once for every processor and never changed afterwards, so
// a processor made afresh builds no table.
using Rows = std::array<std::unique_ptr<const Op6502>, 256>;

// The cells and exec arrays must come from the same grid, since they are paired by index; a
// mismatch could leave a row with a null Execute.
Rows MakeRows(const std::array<Cell, 256>& cells, const std::array<OP, 256>& exec,
              std::string_view (*undocumentedMode)(const Cell&, int)) {
  Rows rows;
  for (int op = 0; op < 256; ++op) {
    const Cell& c = cells[op];
    if (c.empty) continue;
    auto row = std::make_unique<Op6502>();
    // The case of the first letter carries the distinction: an upper-case mnemonic is documented,
    // anything else goes to undocumentedMode. A cell that is not empty therefore needs a mnemonic
    // of at least one character.
    const bool documented = c.mnemonic[0] >= 'A' && c.mnemonic[0] <= 'Z';
    row->Description = std::string(c.mnemonic);
    // A mnemonic "LDA" in immediate mode becomes "LDA #oper", while opcode 0x0A gets "A" in place
    // of its mode's empty text.
    const std::string_view tmpl = IsAccumulatorShift(op) ? "A" : Template(c.mode);
    if (!tmpl.empty()) row->Description += " " + std::string(tmpl);
    row->AddressingMode = std::string(documented ? DocumentedModeName(c.mode, op) : undocumentedMode(c, op));
    row->Opcode = op;
    row->Bytes = c.bytes;
    row->Fetch = kFetchers[c.fetch];
    row->FetchMode = c.mode;
    row->Execute = exec[op];
    row->Cycles = c.cycles;
    rows[op] = std::move(row);
  }
  return rows;
}

// Lays one grid's rows over the table; empty cells leave their entries alone.
void Overlay(std::array<const Op6502*, 256>& table, const Rows& rows) {
  for (int op = 0; op < 256; ++op)
    if (rows[op]) table[op] = rows[op].get();
}

// Built on the first call, with initialisation guarded by the language against concurrent callers.
// Processors keep raw pointers into these rows, so they must never be rebuilt or moved.
const Rows& NmosRows() {
  static const Rows rows = MakeRows(kNmos, kNmosExec, NmosUndocumentedModeName);
  return rows;
}

const Rows& CmosRows() {
  static const Rows rows = MakeRows(kCmos, kCmosExec, CmosUndocumentedModeName);
  return rows;
}

// Whether the table holds exactly the rows of over laid on those of under (none: over alone).
bool HoldsRows(const std::array<const Op6502*, 256>& table, const Rows& over, const Rows* under) {
  for (int op = 0; op < 256; ++op) {
    // Compares row addresses, not contents, so a replaced entry fails the test even if it is an
    // identical copy. Where both grids are empty the entry must be null.
    const Op6502* want = over[op] ? over[op].get() : under != nullptr ? (*under)[op].get() : nullptr;
    if (table[op] != want) return false;
  }
  return true;
}

}  // namespace

// Overlays without clearing, so rows already in Opref survive where the NMOS grid is empty.
// HoldsRows then fails and table 0 is chosen, which makes the window run through the row pointers
// instead of the inlined switch.
void Core6502::InitOpList() {
  Model = "6502";
  cmos_ = false;
  Overlay(Opref, NmosRows());
  MakeDispatch(HoldsRows(Opref, NmosRows(), nullptr) ? kNmosTable : 0);
}

// Expects InitOpList to have run first: the inlined 65C02 switch is built from the combined grid,
// so it is chosen only if NMOS rows fill the gaps.
void Core6502::InitOpListCMOS() {
  Model = "65C02";
  cmos_ = true;
  Overlay(Opref, CmosRows());
  MakeDispatch(HoldsRows(Opref, CmosRows(), &NmosRows()) ? kCmosTable : 0);
}

// Must run again after any change to Opref, because dispatch_ and table_ are derived from it.
// Filling the holes lets the window call Execute without a null test, while Opref keeps its nulls
// for the reference step.
void Core6502::MakeDispatch(int table) {
  // An opcode without a row: the window leaves after it, with no cycles counted.
  static const Op6502 illegal = [] {
    Op6502 row;
    row.Execute = [](Core6502& c, const Op6502&) -> int64_t {
      // WindowEvent reads this flag and either stops with FE_ILLEGALOPCODE or, under IgnoreILL,
      // ends the step as a skipped byte.
      c.illegal_ = true;
      c.LookAfterInstruction();
      return 0;
    };
    return row;
  }();
  for (int op = 0; op < 256; ++op) dispatch_[op] = Opref[op] != nullptr ? Opref[op] : &illegal;
  table_ = table;
}

std::unique_ptr<Core6502> NewCore6502(SlotInterpreter* interp, int64_t a, int64_t x, int64_t y,
                                      int64_t pc, int64_t p, int64_t sp) {
  StartTickTask();
  auto cpu = std::make_unique<Core6502>(interp, a, x, y, pc, p, sp);
  cpu->InitOpList();
  return cpu;
}

std::unique_ptr<Core6502> NewCore65C02(SlotInterpreter* interp, int64_t a, int64_t x, int64_t y,
                                       int64_t pc, int64_t p, int64_t sp) {
  auto cpu = NewCore6502(interp, a, x, y, pc, p, sp);
  // Lays the 65C02 rows over the NMOS ones just installed, so opcodes missing from the 65C02 grid
  // keep their NMOS behaviour.
  cpu->InitOpListCMOS();
  // An opcode with no row in either grid now advances PC by one and counts no cycles instead of
  // halting the processor.
  cpu->IgnoreILL = true;
  return cpu;
}

}  // namespace kestrodyn::mos6502
