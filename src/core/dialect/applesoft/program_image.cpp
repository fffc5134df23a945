// The Applesoft program image: one record per line, in ascending order, each linking to the next by position.
//
//   word 0  the line number
//   word 1  the position of the next record (the image's length after the last)
//   2..     the code words of the statements, 58 (":") between two statements
//   last    0
#include "core/dialect/applesoft/program_image.h"

#include <algorithm>
#include <span>

#include "core/dialect/applesoft/dialect_applesoft.h"
#include "core/dialect/applesoft/machine_args.h"
#include "core/dialect/written_pages.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::applesoft {

namespace {

constexpr uint64_t kColon = 58;
constexpr uint64_t kCellMask = 0xFFFF;

}  // namespace

int64_t ProgramStart(interfaces::Interpretable& ent) {
  const int64_t s = static_cast<int64_t>(ent.GetMemory(int64_t{103}) & 0xFF) +
                    256 * static_cast<int64_t>(ent.GetMemory(int64_t{104}) & 0xFF);
  return (s == 0 || s > kMemoryTop) ? kDefaultProgramStart : s;
}

int64_t DialectApplesoft::GetProgramStart(interfaces::Interpretable& ent) { return ProgramStart(ent); }

int64_t MemSiz(interfaces::Interpretable& ent) {
  const uint64_t lo = ent.GetMemory(kMEMSIZ), hi = ent.GetMemory(kMEMSIZ + 1);
  if (lo > 0xFF || hi > 0xFF) return kMemSiz;
  const auto top = static_cast<int64_t>(lo + 256 * hi);
  return top > ProgramStart(ent) && top <= kMemoryTop ? top : kMemSiz;
}

size_t FittingImageWords(int64_t start, int64_t top, const std::vector<uint64_t>& image) {
  // The end word at S, the image, and two zero words at E stay below the top.
  const int64_t room = top - start - 3;
  if (room < 0) return 0;
  if (static_cast<int64_t>(image.size()) <= room) return image.size();
  size_t fit = 0;
  for (size_t p = 0; p + 1 < image.size();) {
    const uint64_t next = image[p + 1];
    if (next <= p || next > image.size() || static_cast<int64_t>(next) > room) break;
    fit = p = static_cast<size_t>(next);
  }
  return fit;
}

int64_t WriteProgramImage(interfaces::Interpretable& ent, const std::vector<uint64_t>& image,
                          dialect::WrittenPages* pages) {
  const int64_t start = ProgramStart(ent), top = MemSiz(ent);
  if (start + 3 > top) return start + 1;
  const size_t words = FittingImageWords(start, top, image);
  const std::span<const uint64_t> fitting(image.data(), words);
  const int64_t end = start + 1 + static_cast<int64_t>(words);
  if (pages) {
    pages->Write(ent, start + 1, fitting, static_cast<uint64_t>(end));
    return end;
  }
  ent.SetMemoryWords(start + 1, fitting);
  ent.SetMemory(start, static_cast<uint64_t>(end));
  return end;
}

std::vector<uint64_t> ReadProgramImage(interfaces::Interpretable& ent) {
  const int64_t start = ProgramStart(ent), top = MemSiz(ent);
  if (start + 1 >= top) return {};
  const int64_t end = std::min<int64_t>(static_cast<int64_t>(ent.GetMemory(start) & kCellMask), top);
  std::vector<uint64_t> image;
  if (end <= start + 1) return image;
  image.reserve(static_cast<size_t>(end - start - 1));
  for (int64_t a = start + 1; a < end; ++a) image.push_back(ent.GetMemory(a) & kCellMask);
  return image;
}

const std::vector<uint64_t>& DialectApplesoft::ProgramImageOf(const types::Algorithm& a) {
  return image_.Of(a, statementEncoder());
}

std::vector<uint64_t> DialectApplesoft::GetMemoryRepresentation(const types::Algorithm& a) {
  if (image_.Holds(a)) return image_.Words();
  std::vector<uint64_t> image;
  for (const auto& [number, line] : *a.C) {
    const size_t start = image.size();
    image.push_back(static_cast<uint64_t>(number));
    image.push_back(0);
    for (size_t s = 0; s < line.size(); ++s) {
      if (s > 0) image.push_back(kColon);
      NTokenizeInto(line[s], image);
    }
    image.push_back(0);
    image[start + 1] = image.size();
  }
  return image;
}

types::Algorithm DialectApplesoft::ParseMemoryRepresentation(const std::vector<uint64_t>& data) {
  types::Algorithm code;
  const auto colon = types::NewToken(types::TokenType::SEPARATOR, ":");
  // A record holds its number, its link and its 0, links past itself, ends inside the image and numbers a line
  // that can be typed; the first that does not ends the walk with the lines before it.
  for (size_t p = 0; p + 1 < data.size();) {
    const uint64_t number = data[p];
    const uint64_t next = data[p + 1];
    if (number > static_cast<uint64_t>(kMaxLineNumber) || next < p + 3 || next > data.size()) break;
    auto tokens = UnNTokenize(std::span<const uint64_t>(data).subspan(p + 2, static_cast<size_t>(next) - p - 3));
    types::Line line;
    for (auto& piece : SplitOnToken(*tokens, *colon)) {
      piece.Open = false;
      if (piece.Content.empty()) piece.Push(types::NewToken(types::TokenType::KEYWORD, "REM"));
      line.Push(types::Statement(std::move(piece)));
    }
    code.Put(static_cast<int64_t>(number), std::move(line));
    p = static_cast<size_t>(next);
  }
  code.Changed = true;
  return code;
}

}  // namespace kestrodyn::applesoft
