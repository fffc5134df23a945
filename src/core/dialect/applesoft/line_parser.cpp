// The Applesoft line store: a typed or loaded line becomes a stored program line, extends the last one, or runs as
// the direct program; every change of the stored program is mirrored into the slot's memory.
#include <cmath>
#include <string>

#include "core/dialect/applesoft/dialect_applesoft.h"
#include "core/dialect/applesoft/expression.h"
#include "core/dialect/applesoft/program_image.h"
#include "core/dialect/applesoft/standard_command_load.h"
#include "core/dialect/token_classes.h"
#include "core/interfaces/commander.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::applesoft {

using types::TokenType;

namespace {

const Error kOutOfMemory("OUT OF MEMORY");

// The line number a NUMBER token's text names: a whole number from 0 to 63999, else -1.
int64_t lineNumberOf(const std::string& text) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !std::isfinite(v) || v < 0 || v > kMaxLineNumber || v != std::floor(v))
    return -1;
  return static_cast<int64_t>(v);
}

}  // namespace

Error DialectApplesoft::Parse(interfaces::Interpretable& ent, const std::string& text) {
  auto tokens = Tokenize(runestring::Cast(text));
  if (tokens->Content.empty()) return {};
  const auto& first = *tokens->Content.front();

  // Statements of the tokens, none empty; in a stored line an immediate-only keyword is a name.
  auto statementsOf = [&](bool stored) {
    if (stored) DemoteImmediateOnly(*tokens);
    return dialect::SplitStatements(ent, *tokens, false);
  };
  auto refuse = [&](const Error& err) {
    HandleException(ent, err);
    return err;
  };

  if (first.Type != TokenType::NUMBER && !(first.Type == TokenType::SEPARATOR && first.Content == ":")) {
    types::Algorithm direct;
    direct.Put(kDirectLine, statementsOf(false));
    direct.Changed = true;
    ent.SetDirectAlgorithm(direct);
    ent.SetLPC(std::make_shared<types::CodeRef>(types::CodeRef{.Line = kDirectLine}));
    ent.SetState(types::EntityState::RUNNING_INTERACTIVE);
    return {};
  }

  types::Algorithm program = ent.GetCode();
  int64_t number = lastLineNumber;
  bool remove = false;
  types::Line line;
  if (first.Type == TokenType::SEPARATOR) {
    if (auto [old, found] = program.Get(number); found) line = old;
    for (auto& s : statementsOf(true)) line.Push(std::move(s));
  } else {
    number = lineNumberOf(first.Content);
    if (number < 0) return refuse(kSyntaxError);
    tokens->Shift();
    remove = tokens->Content.empty();
    if (!remove) line = statementsOf(true);
  }

  // The change is made, checked against the memory it needs, and taken back when it does not fit.
  auto [oldLine, hadLine] = program.Get(number);
  const types::Line previous = hadLine ? oldLine : types::Line();
  const uint64_t before = program.C->Generation();
  if (remove) {
    program.Remove(number);
  } else {
    program.Put(number, std::move(line));
  }
  const std::vector<uint64_t>* image = nullptr;
  if (!SkipMemParse()) {
    image = &image_.Changed(program, number, before, statementEncoder());
    if (!remove && FittingImageWords(GetProgramStart(ent), MemSiz(ent), *image) < image->size()) {
      if (hadLine) {
        program.Put(number, previous);
      } else {
        program.Remove(number);
      }
      return refuse(kOutOfMemory);
    }
  }
  if (!remove) {
    lastLineNumber = number;
    ent.SetState(types::EntityState::STOPPED);
  }
  if (image) fixMemoryPtrs(ent, *image, &imagePages_);
  return {};
}

}  // namespace kestrodyn::applesoft
