// A command or function written in the language itself: numbered lines, a
// name, parameter names and the dialect that parses and runs them.
//
//   auto item = NewDynaCodeWithRootDiaS("square", logo, "print :x * :x", false);
//   item->Params.Push(NewToken(TokenType::VARIABLE, "x"));
//   base.AddDynaCommand("square", item);        // found as a DYNAMICKEYWORD
//
// Code files and "${include path}" lines are read through the file layer
// inside the user folder (the "local" volume), never from an arbitrary host
// path; includes nest at most kMaxIncludeDepth deep and a file already being
// included is skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "core/interfaces/dyna_coder.h"
#include "core/types/algorithm.h"
#include "core/types/token_list.h"
#include "core/types/token_type.h"

namespace kestrodyn::dialect {

inline constexpr int kMaxIncludeDepth = 8;
// A code file or an included file longer than this is not read.
inline constexpr size_t kMaxCodeFileBytes = 1 << 20;

class DynaCode : public interfaces::DynaCoder {
 public:
  std::shared_ptr<types::Algorithm> Code = std::make_shared<types::Algorithm>();
  std::string Name;
  // Not owned: the dialect owns its items, so a strong reference would be a
  // cycle. A gone dialect reads as none, and none parses with a bare base.
  std::weak_ptr<interfaces::Dialecter> Dialect;
  bool ReturnOnEnd = false;
  bool Hidden = false;
  types::TokenList Params;
  int64_t ParamCount = 0;  // as a dialect file gives it; Params decides
  std::vector<std::string> RawCode;

  DynaCode();

  std::shared_ptr<types::Algorithm> GetCode() override { return Code; }
  std::shared_ptr<interfaces::Dialecter> GetDialect() override { return Dialect.lock(); }
  std::pair<std::string, types::TokenList> GetFunctionSpec() override { return {Name, Params}; }
  int64_t GetParamCount() override { return Params.Size(); }
  std::vector<std::string> GetRawCode() override { return RawCode; }
  bool HasParams() override { return Params.Size() > 0; }
  void Init() override {}
  bool IsHidden() override { return Hidden; }
  // One line of source: a directive, or a line stored under its number (the
  // count of lines plus 1 when it has none). "Syntax Error" without tokens.
  Error Parse(const std::string& text) override;
  // Each parameter becomes a local string; missing values give "".
  void SeedParams(const types::TokenList& values, interfaces::Interpretable& ent) override;
  // Each parameter becomes a data value; missing values give an empty
  // UNKNOWN token. A failing evaluation panics with its error.
  void SeedParamsData(const types::TokenList& values, interfaces::Interpretable& ent) override;
  void SetDialect(std::shared_ptr<interfaces::Dialecter> dia) override { Dialect = dia; }
  void SetHidden(bool hidden) override { Hidden = hidden; }

  // Whether some token of the code has the type and, ignoring case, the text.
  bool HasToken(types::TokenType type, std::string_view text) const;
  // Parses every line of a code file in the user folder that is not blank;
  // false when it cannot be read.
  bool ParseFile(const std::string& path);

 private:
  std::pair<types::TokenPtr, Error> evaluate(interfaces::Interpretable& ent, const types::TokenList& tokens);

  std::vector<std::string> including_;  // the include chain, outermost first
};

// Lines split at CR LF, each trimmed and parsed (prefixed with its count
// from 1 when numbered); failing lines are left out.
std::shared_ptr<DynaCode> NewDynaCodeWithRootDiaS(const std::string& name, std::shared_ptr<interfaces::Dialecter> dia,
                                                  const std::string& text, bool numbered);
// The lines of a code file in the user folder; an unreadable file gives an
// empty program.
std::shared_ptr<DynaCode> NewDynaCodeWithRootDia(const std::string& name, std::shared_ptr<interfaces::Dialecter> dia,
                                                 const std::string& path);

// The lines of a text file in the user folder (LF ends a line, a CR before
// it is dropped); at most kMaxCodeFileBytes. The key names the file once.
struct UserTextFile {
  std::string key;
  std::vector<std::string> lines;
};
Result<UserTextFile> ReadUserTextFile(const std::string& path);

}  // namespace kestrodyn::dialect
