// The Logo test slot with the turtle in reach: its track, its vector words read from slot memory, the text layer
// and what the process printed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/console.h"
#include "core/types/layer_record_mapped.h"
#include "core/types/turtle.h"
#include "core/types/vector.h"
#include "core/types/vector_buffer.h"
#include "logo_fixture.h"

namespace kestrodyn::logo::testing {

class LogoTurtleTest : public LogoRealTest {
 protected:
  types::Turtle& Turtle() { return *apple2helpers::VECTOR(*ent).Turtle; }
  types::TurtleCommand Last() { return Turtle().Track.empty() ? types::TurtleCommand{-1} : Turtle().Track.back(); }

  // The vector layer's block as the slot's memory holds it.
  uint64_t VectorWord(int64_t i) {
    const auto base = static_cast<int64_t>(apple2helpers::GETGFX(*ent, "VCTR")->GetBase());
    return mm->ReadGlobal(memory::MemoryMap::MEMBASE(static_cast<int>(ent->GetMemIndex())) + base + i);
  }
  // The count, the change flag and the vectors' words.
  std::vector<uint64_t> VectorWords() {
    std::vector<uint64_t> words;
    const uint64_t n = VectorWord(0);
    for (uint64_t i = 0; i < 2 + 8 * n && i < 0x10000; i++) words.push_back(VectorWord(static_cast<int64_t>(i)));
    return words;
  }
  types::VectorList Vectors() {
    types::VectorList list;
    list.UnmarshalBinary(VectorWords());
    return list;
  }

  bool VectorLayerOn() { return apple2helpers::IsVectorLayerEnabled(*ent); }
  std::shared_ptr<types::LayerSpecMapped> TextLayer() { return apple2helpers::GETHUD(*ent, "TEXT"); }
  types::TextBuffer& Text() { return apple2helpers::TEXT(*ent); }
  // The text cell of the text row counted from 1, in the current font.
  int RowCell(int row) { return (row - 1) * (types::TextBuffer::kRows / apple2helpers::GetFullRows(*ent)); }

  // The errors the line reported, after it ran on a clear report list.
  std::vector<std::string> Errors(const std::string& line) {
    dialect->reported.clear();
    Type(line);
    return dialect->reported;
  }
  std::string Reported(const std::string& expression) {
    auto [v, err] = Eval(expression);
    return err ? err.Text() : Shown(*v);
  }

  ConsoleCapture out;
};

}  // namespace kestrodyn::logo::testing
