// The dialect's tables of user-defined code: registration, hiding and
// removal by name, a user-defined function run to its result, and dialect
// files.
#include <algorithm>
#include <string>
#include <utility>

#include "base/panic.h"
#include "core/dialect/base_dialecter.h"
#include "core/dialect/dialect.h"
#include "core/dialect/dyna_code.h"
#include "core/dialect/token_classes.h"
#include "core/interfaces/call_stack.h"
#include "core/interfaces/dyna_coder.h"
#include "core/interfaces/interpretable.h"
#include "core/types/entity_state.h"
#include "utils/number.h"
#include "utils/tini_file.h"

namespace kestrodyn::dialect {

using types::NewToken;
using types::TokenType;
using interfaces::TimePoint;

// The view is shared, so coders that hold it can outlive this object, and it has to be detached
// before its target goes. A view that targets another Dialect is left alone.
Dialect::~Dialect() {
  if (baseView_ && baseView_->Target() == this) baseView_->Detach();
}

// Made on first use and then shared by later calls. If the held view targets a different Dialect,
// this one gets a view of its own and the other is not altered.
std::shared_ptr<interfaces::Dialecter> Dialect::BaseView() {
  if (!baseView_ || baseView_->Target() != this) baseView_ = std::make_shared<BaseDialecter>(*this);
  return baseView_;
}

// An item that already has a dialect keeps it; only one without gets this one's view. Names are
// stored in lower case, so adding the same name in other letter case replaces the earlier entry.
void Dialect::AddDynaCommand(const std::string& name, std::shared_ptr<interfaces::DynaCoder> item) {
  if (item && !item->GetDialect()) item->SetDialect(BaseView());
  DynaCommands[Lower(name)] = std::move(item);
}

void Dialect::AddDynaFunction(const std::string& name, std::shared_ptr<interfaces::DynaCoder> item) {
  if (item && !item->GetDialect()) item->SetDialect(BaseView());
  DynaFunctions[Lower(name)] = std::move(item);
}

// Unlike the two methods above, this sets the item's dialect even when it already has one.
void Dialect::AddUserCommand(const std::string& name, std::shared_ptr<interfaces::DynaCoder> item) {
  if (item) item->SetDialect(BaseView());
  UserCommands[Lower(name)] = std::move(item);
}

// A name is dropped from both commands and functions, whichever holds it. UserCommands is not
// touched, and unknown names do nothing.
void Dialect::CleanDynaCommandsByName(const std::vector<std::string>& names) {
  for (const auto& n : names) {
    const std::string key = Lower(n);
    DynaCommands.erase(key);
    DynaFunctions.erase(key);
  }
}

namespace {

// Hiding only sets a flag on the item: the entry stays in its map, and the function runner below
// finds it all the same. Unknown names and null entries are passed over.
void SetHidden(DynaMap& map, const std::vector<std::string>& names, bool hidden) {
  for (const auto& n : names) {
    const auto it = map.find(Lower(n));
    if (it != map.end() && it->second) it->second->SetHidden(hidden);
  }
}

}  // namespace

void Dialect::HideDynaCommandsByName(const std::vector<std::string>& names) {
  SetHidden(DynaCommands, names, true);
  SetHidden(DynaFunctions, names, true);
}

void Dialect::UnhideDynaCommandsByName(const std::vector<std::string>& names) {
  SetHidden(DynaCommands, names, false);
  SetHidden(DynaFunctions, names, false);
}

// Runs the function to its end inside this call and hands back the token it left. Failures found
// here return a "0" token with an error. After a Panic the error has already gone to
// HandleException, so the pair holds a null token and an empty error, and callers must check the
// token before using it.
std::pair<types::TokenPtr, Error> Dialect::ExecuteDynamicFunction(interfaces::Interpretable& ent,
                                                                  const std::string& name,
                                                                  const types::TokenList& args) {
  const auto zero = NewToken(TokenType::UNKNOWN, "0");
  const auto it = DynaFunctions.find(Lower(name));
  if (it == DynaFunctions.end() || !it->second) return {zero, Error("Undefined function: " + name)};
  const auto& item = it->second;
  const int64_t n = item->GetParamCount();
  if (n > args.Size()) return {zero, Error("Syntax Error")};
  types::TokenList values;
  values.Open = true;
  // The last n arguments are taken: with 5, 6, 7 and two parameters the function gets 6 and 7. The
  // size check above keeps end() - n inside the list.
  values.Content.assign(args.Content.end() - n, args.Content.end());
  try {
    auto code = item->GetCode();
    if (!code || code->GetLowIndex() == -1) return {zero, Error("Dynamic Code Hook has no content")};
    ent.Call(types::CodeRef{.Line = code->GetLowIndex()}, code, ent.GetState(), false, name + ent.GetVarPrefix(),
             values, item->GetDialect());
    auto stack = ent.GetStack();
    // Measured after Call, so it counts the function's own frame. If Call leaves 3 frames, the
    // loop runs while there are 3 or more, nested calls included, and stops once the return brings
    // it to 2.
    const int depth = stack ? stack->Size() : 0;
    // The value is needed now: the function's statements are not paced one
    // by one (a pending wait would make this loop spin), and the latest
    // deadline they set holds afterwards. The break key still halts them.
    TimePoint latest = ent.GetWaitUntil();
    while ((stack = ent.GetStack()) && stack->Size() >= depth) {
      if (!ent.IsRunning() && !ent.IsRunningDirect()) break;
      // The deadline must be read before the next line clears it, or a wait set by the previous
      // statement would be lost. The last statement's deadline is picked up after the loop.
      latest = std::max(latest, ent.GetWaitUntil());
      ent.SetWaitUntil(TimePoint{});
      if (ent.GetState() == types::EntityState::RUNNING) {
        ent.RunStatement();
      } else {
        ent.RunStatementDirect();
      }
    }
    ent.SetWaitUntil(std::max(latest, ent.GetWaitUntil()));
  } catch (const Panic& p) {
    Dialect::HandleException(ent, Error(p.what()));
    return {nullptr, {}};
  }
  auto returned = ent.GetTokenStack();
  if (returned && returned->Size() > 0) return {returned->Shift(), {}};
  return {zero, Error("Expected token")};
}

// Entries are added to the tables already there, replacing those of the same name; nothing is
// cleared first.
void Dialect::LoadFromFile(const std::string& path, std::shared_ptr<interfaces::Dialecter> dia) {
  const utils::TINIFile ini = utils::NewTINIFile(path);
  Title = ini.ReadString("Definition", "Title", "untitled");
  // Splits at commas without trimming, so "A, B" gives "A" and " B". An empty list gives no names
  // rather than one empty name.
  auto names = [](const std::string& list) {
    std::vector<std::string> out;
    if (list.empty()) return out;
    for (size_t at = 0;;) {
      const size_t comma = list.find(',', at);
      out.push_back(list.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
      if (comma == std::string::npos) return out;
      at = comma + 1;
    }
  };
  for (const auto& name : names(ini.ReadString("Definition", "Keywords", ""))) {
    const std::string file = ini.ReadString("Keyword", name, "");
    if (!file.empty()) AddDynaCommand(name, NewDynaCodeWithRootDia(name, dia, file));
  }
  for (const auto& name : names(ini.ReadString("Definition", "Functions", ""))) {
    std::string file = ini.ReadString("Function", name, "");
    int64_t count = 0;
    // The value may carry a parameter count after its first colon: "sq:2" means file "sq" with two
    // parameters, and no colon means none. The count is read before resize cuts it off, and the
    // empty test comes after the cut, so ":2" is skipped.
    if (const size_t colon = file.find(':'); colon != std::string::npos) {
      count = utils::StrToInt(file.substr(colon + 1));
      file.resize(colon);
    }
    if (file.empty()) continue;
    auto item = NewDynaCodeWithRootDia(name, dia, file);
    item->ParamCount = count;
    AddDynaFunction(name, item);
  }
}

}  // namespace kestrodyn::dialect
