// The Logo line store: a numbered line is stored in (or, alone, removed from) the slot's program and the program
// image rewritten; any other line becomes the direct line that the executor runs.
#include <cmath>
#include <string>

#include "core/dialect/logo/dialect_logo.h"
#include "core/interfaces/interpretable.h"
#include "core/types/entity_state.h"

namespace kestrodyn::logo {

namespace {

using types::TokenType;

const Error kBadLineNumber("SYNTAX ERROR");
const Error kOutOfSpace("OUT OF SPACE");

// The line number a NUMBER token names, taken down to a whole number; -1 outside 0..kMaxLineNumber.
int64_t lineNumberOf(const types::Token& t) {
  const double v = std::floor(t.Parsed());
  if (!(v >= 0 && v <= static_cast<double>(kMaxLineNumber))) return -1;
  return static_cast<int64_t>(v);
}

}  // namespace

int64_t DialectLogo::ImageStart(interfaces::Interpretable& ent) {
  const int64_t start = GetProgramStart(ent);
  return start < kDefaultProgramStart || start > kImageTop ? kDefaultProgramStart : start;
}

Error DialectLogo::Parse(interfaces::Interpretable& ent, const std::string& text) {
  auto tokens = Tokenize(runestring::Cast(text));
  if (tokens->Content.empty()) return {};
  auto refuse = [&](const Error& err) {
    HandleException(ent, err);
    return err;
  };

  if (tokens->Content.front()->Type != TokenType::NUMBER) {
    types::Algorithm direct;
    direct.Put(kDirectLine, dialect::SplitStatements(ent, *tokens, false));
    direct.Changed = true;
    ent.SetDirectAlgorithm(direct);
    ent.SetLPC(std::make_shared<types::CodeRef>(types::CodeRef{.Line = kDirectLine}));
    ent.SetState(types::EntityState::RUNNING_INTERACTIVE);
    return {};
  }

  const int64_t number = lineNumberOf(*tokens->Content.front());
  if (number < 0) return refuse(kBadLineNumber);
  tokens->Shift();
  const bool remove = tokens->Content.empty();
  types::Algorithm program = ent.GetCode();
  auto [oldLine, hadLine] = program.Get(number);
  const types::Line previous = hadLine ? oldLine : types::Line();
  if (remove) {
    if (hadLine) program.Remove(number);
  } else {
    DemoteImmediateOnly(*tokens);
    program.Put(number, dialect::SplitStatements(ent, *tokens, false));
  }
  program.Changed = true;

  if (!SkipMemParse()) {
    const std::vector<uint64_t> image = GetMemoryRepresentation(program);
    const int64_t start = ImageStart(ent);
    const int64_t end = start + 1 + static_cast<int64_t>(image.size());
    if (end > kImageTop) {
      // The program that fitted stays, in the program and in memory.
      if (hadLine) {
        program.Put(number, previous);
      } else {
        program.Remove(number);
      }
      return refuse(kOutOfSpace);
    }
    for (size_t i = 0; i < image.size(); i++) ent.SetMemory(start + 1 + static_cast<int64_t>(i), image[i]);
    ent.SetMemory(start, static_cast<uint64_t>(end));
  }
  if (!remove) {
    lastLineNumber = number;
    ent.SetState(types::EntityState::STOPPED);
  }
  return {};
}

}  // namespace kestrodyn::logo
