// The line runner of LOAD and EDIT: text cut into lines, each run as a typed line, with the procedures it calls run
// to their end before the next line, and a bound on applies inside one another.
#include <algorithm>
#include <array>

#include "core/dialect/logo/evaluator_state.h"
#include "core/dialect/logo/workspace_files.h"
#include "core/dialect/reported.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/call_stack.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"
#include "core/types/algorithm.h"
#include "core/types/entity_state.h"
#include "runestring/rune_string.h"

namespace kestrodyn::logo {

namespace {

using types::EntityState;

const Error kTooManyNestedLoads("TOO MANY NESTED LOADS");

constexpr size_t kRunnerSlots = 10;
// Applies running on each slot; only that slot's executor task touches its count.
std::array<int, kRunnerSlots> appliesRunning{};

class ApplyCount {
 public:
  explicit ApplyCount(int& count) : count_(count) { ++count_; }
  ~ApplyCount() { --count_; }
  ApplyCount(const ApplyCount&) = delete;
  ApplyCount& operator=(const ApplyCount&) = delete;

 private:
  int& count_;
};

}  // namespace

std::vector<std::string_view> WorkspaceLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); i++) {
    if (i < text.size() && text[i] != '\r' && text[i] != '\n') continue;
    if (i > start) lines.push_back(text.substr(start, i - start));
    if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') i++;
    start = i + 1;
  }
  return lines;
}

Error ApplyLogoText(interfaces::Interpretable& ent, std::string_view text) {
  auto d = ent.GetDialect();
  if (!d) return {};
  int& running = appliesRunning[static_cast<size_t>(ent.GetMemIndex()) % kRunnerSlots];
  if (running >= kMaxNestedApplies) return kTooManyNestedLoads;
  const ApplyCount count(running);
  for (std::string_view line : WorkspaceLines(text)) {
    auto tokens = d->Tokenize(runestring::Cast(line));
    auto stack = ent.GetStack();
    const int depth = stack ? stack->Size() : 0;
    const Error err =
        d->ExecuteDirectCommand(*tokens, ent, std::make_shared<types::Algorithm>(ent.GetDirectAlgorithm()), ent.GetLPC());
    if (err == kTooManyNestedLoads) return err;
    if (FinishCalls(ent, depth) == CallsEnd::Restart) return dialect::Reported();
  }
  return {};
}

}  // namespace kestrodyn::logo
