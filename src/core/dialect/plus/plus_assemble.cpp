// @asm.build: reading, splitting, assembling and delivering the code, each failure shown once on the slot's screen.
#include "core/dialect/plus/plus_assemble.h"

#include <memory>

#include "core/dialect/plus/dos_paths.h"
#include "core/dialect/plus/plus_common.h"
#include "core/dialect/plus/support.h"
#include "core/dialect/reported.h"
#include "core/interfaces/interpretable.h"
#include "files/file_store.h"
#include "files/path.h"
#include "fmt/kfmt.h"
#include "mos6502/asm/asm6502.h"
#include "mos6502/asm/slot_output.h"
#include "utils/text.h"

namespace kestrodyn::plus {

namespace {

// The assembler's output goes to the calling slot.
class ToSlot final : public kasm::SlotOutput {
 public:
  // Keeps only a reference, so the interpreter must outlive this object; FunctionExecute makes one
  // on its own stack for a single call.
  explicit ToSlot(interfaces::Interpretable& ent) : ent_(ent) {}
  void PutStr(const std::string& text) override { ent_.PutStr(text); }
  void SetMemory(int64_t address, uint64_t value) override { ent_.SetMemory(address, value); }

 private:
  interfaces::Interpretable& ent_;
};

// Breaks at CR, LF or CR LF. What follows the last break is a line too, so "a\r\nb\n" gives "a",
// "b" and "", and an empty text gives one empty line.
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t at = 0; at < text.size(); at++) {
    if (text[at] != '\r' && text[at] != '\n') continue;
    lines.emplace_back(text.substr(from, at - from));
    // Steps over the LF of a pair, which would otherwise add an empty line and shift the numbering
    // of the lines after it.
    if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') at++;
    from = at + 1;
  }
  lines.emplace_back(text.substr(from));
  return lines;
}

// Searches from the start after each erase, so a part formed by the joined ends goes as well:
// without ".asm", "a.a.asmsm" becomes "a.asm" and then "a". The part must not be empty, since an
// empty one is found forever.
std::string WithoutAll(std::string text, std::string_view part) {
  for (size_t at; (at = text.find(part)) != std::string::npos;) text.erase(at, part.size());
  return text;
}

}  // namespace

PlusAssemble::PlusAssemble() {
  Name = "ASM";
  Named(*this, {{"input", types::NewToken(types::TokenType::STRING, "")},
                {"output", types::NewToken(types::TokenType::STRING, "")},
                {"cpu", types::NewToken(types::TokenType::STRING, "6502")}});
  Stack->Open = true;
}

Error PlusAssemble::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  interfaces::Interpretable* ent = GetEntity();
  if (!ent) return {};
  // Has to stay ahead of the argument checks, so that a call inside an expression prints, reads
  // and writes nothing.
  if (Query) {
    PushNumber(*this, 1);
    return {};
  }
  const std::string input = Value(*this, "input")->Content;
  std::string output = Value(*this, "output")->Content;
  const std::string cpu = Value(*this, "cpu")->Content;
  if (input.empty()) {
    ent->PutStr("input file needed");
    // The message is already on the screen, so Reported() goes back in place of an error with a
    // text of its own.
    return dialect::Reported();
  }
  std::unique_ptr<kasm::Asm6502> assembler;
  if (const std::string kind = utils::UpperASCII(cpu); kind == "6502") {
    assembler = kasm::NewAsm6502();
  } else if (kind == "65C02") {
    assembler = kasm::NewAsm65C02();
  } else {
    return PrintFailure(*ent, "Unknown CPU: " + cpu);
  }
  // "/a/prog.asm" gives "/a/prog". Only the all-lower and all-upper spellings are taken out.
  if (output == "out") output = WithoutAll(WithoutAll(input, ".asm"), ".ASM");
  // Every file name the blocks get begins with the output text.
  if (!PathOK(input) || (!output.empty() && !PathOK(output + "0000h.s"))) return PrintFailure(*ent, kInvalidPath);

  auto store = files::GetFileStore();
  Result<filerecord::FileRecord> source =
      store->ReadBytesViaProvider(files::GetPath(input), files::GetFilename(input), kMaxSourceBytes);
  if (!source.Ok()) return source.Err();
  const std::string text(source->Content.begin(), source->Content.end());
  const kasm::PassResult result = assembler->AssembleMultipass(Lines(text), 0x4000);
  // The line and its text are printed first and PrintFailure adds the reason. Returning here keeps
  // a failed assembly from delivering any block.
  if (result.err) {
    ent->PutStr(kfmt::Sprintf("Assembly failed at line %d:\r\n", result.line));
    ent->PutStr("  " + result.text + "\r\n");
    return PrintFailure(*ent, result.err.Text());
  }
  ToSlot out(*ent);
  if (output.empty()) {
    kasm::DumpFilesRAM(result.blocks, out);
  } else if (Error err = kasm::DumpFilesNFS(output, result.blocks, out, *store)) {
    return PrintFailure(*ent, err.Text());
  }
  // Reached only after the blocks were delivered, so the symbol table does not follow a failure
  // message.
  assembler->DumpSyms(out);
  PushNumber(*this, 1);
  return {};
}

}  // namespace kestrodyn::plus
