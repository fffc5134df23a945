// The Integer BASIC program image: its records, placed under $9600, and the variable manager over the zero-page
// pointers.
#include "core/dialect/appleinteger/program_image.h"

#include <memory>
#include <span>

#include "core/dialect/appleinteger/dialect_appleinteger.h"
#include "core/dialect/written_pages.h"
#include "core/interfaces/interpretable.h"
#include "core/types/var_manager_vrim.h"
#include "core/types/vrim_var_record.h"

namespace kestrodyn::appleinteger {

namespace {

// A pointer as two byte cells; -1 when a cell holds more than a byte.
int64_t Pointer(interfaces::Interpretable& ent, int cell) {
  // Memory cells are 64-bit words, so a cell can hold more than 255 and then is no half of an
  // address. Low byte first: 0x00 and 0x96 give 0 + 256 * 150 = 38400. The -1 lies below every
  // valid address, so the callers' range checks reject it without a test of its own.
  const uint64_t lo = ent.GetMemory(cell), hi = ent.GetMemory(cell + 1);
  if (lo > 0xFF || hi > 0xFF) return -1;
  return static_cast<int64_t>(lo + 256 * hi);
}

// Takes the pointers as they stand and sets none of them, which lets KeepVariables keep the
// variables and InitVarmap empty them afterwards.
std::shared_ptr<types::VarManagerVRIM> NewManager(interfaces::Interpretable& ent) {
  auto vm = types::NewVarManagerVRIM(ent.GetMemoryMap(), static_cast<int>(ent.GetMemIndex()), kVARBOT, kVARTOP,
                                     kBASBOT, kBASTOP, types::VarUndefinedResponse::Zero);
  return vm;
}

int64_t ImageStart(std::size_t n) { return kProgramTop - static_cast<int64_t>(n); }

}  // namespace

// The extra 1 is the word under the image. With the variables starting at 2048, the largest image
// that fits is 38400 - 1 - 2048 = 36351 words.
bool ImageFitsEmpty(std::size_t n) { return ImageStart(n) - 1 >= kVariableStart; }

bool ImageFits(interfaces::Interpretable& ent, std::size_t n) {
  const int64_t top = Pointer(ent, kVARTOP);
  // An unreadable VARTOP, or one below $0800, counts as an empty variable area.
  const int64_t end = top >= kVariableStart ? top : kVariableStart;
  return ImageStart(n) - 1 >= end;
}

void WriteProgramImage(interfaces::Interpretable& ent, const std::vector<uint64_t>& image,
                       dialect::WrittenPages* pages) {
  const int64_t start = ImageStart(image.size());
  if (pages) {
    pages->Write(ent, start, image, static_cast<uint64_t>(kProgramTop - 1));
  } else {
    ent.SetMemoryWords(start, image);
    ent.SetMemory(start - 1, static_cast<uint64_t>(kProgramTop - 1));
  }
  // BASBOT is stored low byte first, as Pointer reads it: an image of 3 words starts at 38397,
  // $95FD, and gives $FD and $95.
  ent.SetMemory(kBASBOT, static_cast<uint64_t>(start & 0xFF));
  ent.SetMemory(kBASBOT + 1, static_cast<uint64_t>(start >> 8));
}

std::vector<uint64_t> ReadProgramImage(interfaces::Interpretable& ent) {
  const int64_t start = Pointer(ent, kBASBOT);
  // A start equal to kProgramTop is the empty program. A start at $0800 is refused too, since the
  // word under the image would then lie below the variable area.
  if (start <= kVariableStart || start >= kProgramTop) return {};
  std::vector<uint64_t> image;
  image.reserve(static_cast<std::size_t>(kProgramTop - start));
  for (int64_t a = start; a < kProgramTop; ++a) image.push_back(ent.GetMemory(a));
  // Every record holds its two header words and its 0, links past itself, numbers a line above the one before.
  std::size_t p = 0;
  int64_t previous = -1;
  while (p < image.size()) {
    if (p + 2 >= image.size()) return {};
    const uint64_t number = image[p], next = image[p + 1];
    if (number > static_cast<uint64_t>(kMaxLineNumber) || static_cast<int64_t>(number) <= previous) return {};
    if (next < p + 3 || next > image.size() || image[next - 1] != 0) return {};
    previous = static_cast<int64_t>(number);
    p = static_cast<std::size_t>(next);
  }
  return image;
}

bool VariablesWalk(interfaces::Interpretable& ent, int64_t below) {
  const int64_t bottom = Pointer(ent, kVARBOT), top = Pointer(ent, kVARTOP);
  if (bottom < kVariableStart || top < bottom || top > below) return false;
  types::VRIMVarRecord rec;
  for (int64_t at = bottom; at < top;) {
    rec.ReadHeader(ent.GetMemoryMap(), static_cast<int>(ent.GetMemIndex()), static_cast<int>(at));
    const int64_t next = rec.GetNextAddress();
    // A record that does not move forward would loop forever, and one that passes VARTOP is not
    // whole. Equal VARBOT and VARTOP mean no variables, which is accepted.
    if (next <= at || next > top) return false;
    at = next;
  }
  return true;
}

void KeepVariables(interfaces::Interpretable& ent) { ent.SetLocal(NewManager(ent)); }

std::vector<uint64_t> DialectAppleInteger::NTokenize(const types::TokenList& tl) const {
  return Dialect::NTokenize(tl);
}

types::TokenListPtr DialectAppleInteger::UnNTokenize(std::span<const uint64_t> values) {
  return Tokenize(runestring::Cast(UnNTokenizeText(values)));
}

std::vector<uint64_t> DialectAppleInteger::GetMemoryRepresentation(const types::Algorithm& a) {
  // Words already held for this program are returned as a copy, which saves encoding it again.
  if (image_.Holds(a)) return image_.Words();
  return Dialect::GetMemoryRepresentation(a);
}

const std::vector<uint64_t>& DialectAppleInteger::ProgramImageOf(const types::Algorithm& a) {
  return image_.Of(a, statementEncoder());
}

types::Algorithm DialectAppleInteger::ParseMemoryRepresentation(const std::vector<uint64_t>& data) {
  return DecodeImage(data, kMaxLineNumber, [this](std::span<const uint64_t> words) { return UnNTokenize(words); });
}

void DialectAppleInteger::InitVarmap(interfaces::Interpretable& ent, std::shared_ptr<types::VarManager>) {
  auto vm = NewManager(ent);
  // Setting VARBOT and VARTOP to the same address empties the variable area; the manager passed in
  // is ignored.
  vm->SetVector(kVARBOT, kVariableStart);
  vm->SetVector(kVARTOP, kVariableStart);
  // The variables end below the image of the program as it stands.
  vm->SetVector(kBASBOT, ImageStart(ProgramImageOf(ent.GetCode()).size()));
  vm->SetVector(kBASTOP, kProgramTop);
  ent.SetLocal(vm);
}

}  // namespace kestrodyn::appleinteger
