// The Integer BASIC line store: a numbered line is stored (a bare number deletes its line), a line that begins
// with ":" extends the line stored last, and any other line becomes the direct program. Every stored change is
// mirrored into the program image that ends just below $9600, with BASBOT ($CA) at its first word.
#include <cmath>
#include <string>
#include <vector>

#include "core/dialect/appleinteger/dialect_appleinteger.h"
#include "core/dialect/appleinteger/program_image.h"
#include "core/interfaces/interpretable.h"
#include "core/types/entity_state.h"

namespace kestrodyn::appleinteger {

using types::TokenType;

namespace {

const Error kLineRange("RANGE ERR");
const Error kMemFull("MEM FULL ERR");

// The line number a NUMBER token names, floored: 0 to 32767, else -1.
int64_t lineNumberOf(const types::Token& t) {
  const double v = std::floor(t.Parsed());
  if (!std::isfinite(v) || v < 0 || v > kMaxLineNumber) return -1;
  return static_cast<int64_t>(v);
}

}  // namespace

Error DialectAppleInteger::Parse(interfaces::Interpretable& ent, const std::string& text) {
  auto tokens = Tokenize(runestring::Cast(text));
  if (tokens->Content.empty()) return {};
  const types::Token& first = *tokens->Content.front();
  const bool continuation = first.Type == TokenType::SEPARATOR && first.Content == ":";

  auto statementsOf = [&] {
    types::Line line;
    for (auto& part : ent.SplitOnToken(*tokens, *types::NewToken(TokenType::SEPARATOR, ":"))) {
      if (part.Size() == 0) continue;
      part.Open = false;
      line.Push(types::Statement(std::move(part)));
    }
    return line;
  };
  auto refuse = [&](const Error& err) {
    HandleException(ent, err);
    return err;
  };

  if (!continuation && first.Type != TokenType::NUMBER) {
    types::Algorithm direct;
    direct.Put(kDirectLine, statementsOf());
    direct.Changed = true;
    ent.SetDirectAlgorithm(direct);
    ent.SetLPC(std::make_shared<types::CodeRef>(types::CodeRef{.Line = kDirectLine}));
    ent.PreOptimizer();
    ent.SetState(types::EntityState::RUNNING_INTERACTIVE);
    return {};
  }

  types::Algorithm program = ent.GetCode();
  int64_t number = lastLineNumber;
  if (!continuation) {
    number = lineNumberOf(first);
    if (number < 0) return refuse(kLineRange);
    tokens->Shift();
    if (tokens->Content.empty()) {
      if (!program.ContainsKey(number)) return {};
      const uint64_t before = program.C->Generation();
      program.Remove(number);
      // The image is what a save state keeps of the program: the line leaves it too.
      if (!SkipMemParse()) WriteProgramImage(ent, image_.Changed(program, number, before, statementEncoder()), &imagePages_);
      return {};
    }
  }
  DemoteImmediateOnly(*tokens);
  auto [oldLine, hadLine] = program.Get(number);
  const types::Line previous = hadLine ? oldLine : types::Line();
  types::Line line = continuation ? previous : types::Line();
  for (auto& s : statementsOf()) line.Push(std::move(s));
  const uint64_t before = program.C->Generation();
  program.Put(number, std::move(line));

  if (!SkipMemParse()) {
    // The image grows down from $95FF and must stay above the variables.
    const std::vector<uint64_t>& image = image_.Changed(program, number, before, statementEncoder());
    if (!ImageFits(ent, image.size())) {
      if (hadLine) {
        program.Put(number, previous);
      } else {
        program.Remove(number);
      }
      return refuse(kMemFull);
    }
    WriteProgramImage(ent, image, &imagePages_);
  }
  lastLineNumber = number;
  ent.SetState(types::EntityState::STOPPED);
  return {};
}

}  // namespace kestrodyn::appleinteger
